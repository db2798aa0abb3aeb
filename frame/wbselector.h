#ifndef WBSELECTOR_H
#define WBSELECTOR_H

#include <QComboBox>

// The cell editor of the routine-sheet tables: a combo box over a column's choice. An entry picked
// from the list takes effect at once; the empty first entry only when the editor commits.
class WbSelector : public QComboBox
{
    Q_OBJECT

public:
    explicit WbSelector(QWidget* parent);

    int row = -1;
    int lastIndex = -1;

signals:
    void valueChanged(int row, int index);

public slots:
    void changed(int index);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

#endif
