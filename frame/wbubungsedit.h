#ifndef WBUBUNGSEDIT_H
#define WBUBUNGSEDIT_H

#include "wbtable.h"

#include <QMenu>

class QDrag;

// The 30 exercise slots of a routine sheet: number, text and value. Exercises are typed or chosen,
// moved within the table and dropped in from the rule book or from another sheet by their number.
class WbUbungsEdit : public WbTable
{
    Q_OBJECT

public:
    WbUbungsEdit(QWidget* parent, Wertungsbogen* sheet);

    QSize sizeHint() const override;
    QMenu* contextMenu() { return &menu; }
    int cutRowIndex() const { return cutRow; }

signals:
    void valuesChanged();

public slots:
    void updateAll() override;
    void delRow() override;
    void insertRow() override;
    void selected(int row, int index) override;
    // Deletes the rows of the selected cells, each once, and closes up.
    void delSelectedRows();
    void cut();
    void paste();
    // Moves the exercise of row a to row b, shifting the filled slots between.
    void moveRow(int a, int b);

protected:
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void startDrag(Qt::DropActions supportedActions) override;
    // Runs the drag; a test replaces it, since a real drag waits for the mouse to be released.
    virtual Qt::DropAction execDrag(QDrag* drag, Qt::DropAction action);

private:
    void refreshRow(int row);
    // Deletes the given slots and closes up; the current cell goes back to row `current`.
    void removeRows(QList<int> rows, int current);
    bool isPairs() const;

    QStringList numbers;
    QStringList texts;
    QMenu menu;
    int cutRow = -1;
    bool dragging = false;
};

#endif
