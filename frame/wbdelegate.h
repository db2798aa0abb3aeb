#ifndef WBDELEGATE_H
#define WBDELEGATE_H

#include <QItemDelegate>
#include <QPointer>
#include <QStringList>

// Edits a cell of the routine-sheet tables through a WbSelector over the column's choice, and
// reports the chosen entry by its index in that choice.
class WbDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    // The list is the table's column choices, one per column; it stays the table's.
    WbDelegate(QList<QStringList>* list, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(
        QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The editor made last, while it exists.
    QWidget* currentEditor() const { return lastEditor; }

signals:
    void valueChanged(int row, int index);

private:
    const QStringList& choice(int column) const;

    QList<QStringList>* choices;
    mutable QPointer<QWidget> lastEditor;
};

#endif
