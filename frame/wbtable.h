#ifndef WBTABLE_H
#define WBTABLE_H

#include <QStringList>
#include <QTableWidget>

class WbDelegate;
class Wertungsbogen;

// Base of the routine-sheet tables: edits the sheet's Starter_t directly, offers one choice list per
// column in a combo-box editor, and shows the rows beyond what the discipline allows greyed out.
class WbTable : public QTableWidget
{
    Q_OBJECT

public:
    WbTable(int rows, int columns, QWidget* parent, Wertungsbogen* sheet);

    virtual void setCell(int row, int column, QString text, int alignment);

    int usableRows() const { return usable; }
    const QList<QStringList>& choices() const { return columnChoices; }
    WbDelegate* cellDelegate() const { return delegate; }

    // Item views keep edit() overloaded; the protected one is overridden below.
    using QTableWidget::edit;

public slots:
    virtual void updateAll();
    virtual void delRow();
    virtual void insertRow();
    virtual void selected(int row, int index);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

    // Closes a cell editor left open, without taking its text over: the rows it edits are rebuilt.
    void closeOpenEditor();

    static const int kLeft = Qt::AlignLeft | Qt::AlignVCenter;
    static const int kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
    static const int kRight = Qt::AlignRight | Qt::AlignVCenter;

    int usable = 0;
    Wertungsbogen* sheet;
    QList<QStringList> columnChoices;

private:
    void fitRowHeights();

    WbDelegate* delegate;
};

#endif
