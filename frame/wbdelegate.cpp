/*
 * Gives table cells a combo box editor filled from the entries of their column. The view calls
 * createEditor(), then setEditorData() to show the cell, and setModelData() when editing ends. The
 * model is not written here: the result leaves as valueChanged(row, index), and the receiver has
 * to store it.
 */
#include "wbdelegate.h"

#include "wbselector.h"

#include <QCompleter>
#include <QLineEdit>
#include <QSignalBlocker>

WbDelegate::WbDelegate(QList<QStringList>* list, QObject* parent)
    : QItemDelegate(parent)
    , choices(list)
{ }

const QStringList& WbDelegate::choice(int column) const
{
    // The static empty list gives callers a reference that stays valid when the column is out of
    // range or no choices were given.
    static const QStringList none;
    return choices && column >= 0 && column < choices->size() ? choices->at(column) : none;
}

QWidget* WbDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new WbSelector(parent);
    connect(editor, &WbSelector::valueChanged, const_cast<WbDelegate*>(this), &WbDelegate::valueChanged);
    const QStringList& entries = choice(index.column());
    if (editor->count() == 0) {
        // Filling makes entry 0 current, which reports nothing.
        editor->addItems(entries);
    }
    editor->setEditable(true);
    editor->setInsertPolicy(QComboBox::NoInsert);
    editor->row = index.row();
    editor->setInputMethodHints(Qt::ImhNoPredictiveText);
    // The completer needs the line edit that setEditable(true) creates, so it can only be set
    // after that call. It ignores case, unlike the lookup in setModelData().
    auto* completer = new QCompleter(entries, editor);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    editor->setCompleter(completer);
    lastEditor = editor;
    return editor;
}

void WbDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<WbSelector*>(editor);
    if (!combo || combo->count() == 0)
        return;
    const QString text = index.data(Qt::DisplayRole).toString();
    const int found = choice(index.column()).indexOf(text);
    // Showing what the cell holds is no choice of the user's.
    const QSignalBlocker blocker(combo);
    if (found >= 0) {
        combo->setCurrentIndex(found);
        combo->lastIndex = found;
    } else {
        combo->setEditText(text);
    }
}

void WbDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    auto* combo = qobject_cast<WbSelector*>(editor);
    if (!combo)
        return;
    // Typed text counts only when it equals an entry exactly: "ab" does not find "AB", and the
    // current index is then reported unchanged. Text equal to the cell's content is not looked up
    // at all.
    int chosen = combo->currentIndex();
    if (QLineEdit* line = combo->lineEdit()) {
        const QString typed = line->text();
        if (typed != index.data(Qt::EditRole).toString()) {
            const int found = choice(index.column()).indexOf(typed);
            if (found >= 0)
                chosen = found;
        }
    }
    emit const_cast<WbDelegate*>(this)->valueChanged(combo->row, chosen);
}

void WbDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
