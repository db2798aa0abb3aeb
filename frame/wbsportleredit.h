#ifndef WBSPORTLEREDIT_H
#define WBSPORTLEREDIT_H

#include "wbtable.h"

#include "core/addressdb.h"
#include "core/qptrlist.h"

#include <QMenu>

// The athletes of a routine sheet, six rows: UCI-ID, name and birth. A name is chosen among the
// athletes of the sheet's club and sex; a sheet that belongs to a team keeps its athletes.
class WbSportlerEdit : public WbTable
{
    Q_OBJECT

public:
    WbSportlerEdit(Wertungsbogen* sheet, QWidget* parent);

    QSize sizeHint() const override;
    QMenu* contextMenu() { return &menu; }

signals:
    void valuesChanged();

public slots:
    void updateAll() override;
    void delRow() override;
    void selected(int row, int index) override;

protected:
    bool event(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // Shows the team message and answers true when the sheet's athletes are fixed by its team.
    bool teamLocked();
    void buildChoice();
    void refreshRows(int row);
    void fitColumns();

    QStringList names;
    QPtrList<Sportler_t*> athletes;
    QMenu menu;
};

#endif
