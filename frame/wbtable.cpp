/*
 * Supplies the cell drawing, key handling and editor control that the concrete tables share. Those
 * set usable and columnChoices and then call setCell, which derives colours and edit rights from
 * the two. A value reported by the delegate comes back through the virtual selected; Delete and
 * Insert go to delRow and insertRow, which do nothing here.
 */
#include "wbtable.h"

#include "wbdelegate.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QKeyEvent>

WbTable::WbTable(int rows, int columns, QWidget* parent, Wertungsbogen* sheet)
    : QTableWidget(rows, columns, parent)
    , sheet(sheet)
{
    // Derived tables assign to columnChoices by column index, so the list needs an entry per
    // column from the start.
    for (int c = 0; c < columns; ++c)
        columnChoices.append(QStringList());
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    delegate = new WbDelegate(&columnChoices, this);
    setItemDelegate(delegate);
    // The slot selected is virtual, so the override of the derived table runs even though the base
    // connects it.
    connect(delegate, &WbDelegate::valueChanged, this, &WbTable::selected);
    fitRowHeights();
}

void WbTable::setCell(int row, int column, QString text, int alignment)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setText(text);
    cell->setTextAlignment(alignment);
    // A column with an empty choice list is never editable; a greyed row keeps such a choice cell
    // selectable but loses editing and dropping.
    const bool choice = column < columnChoices.size() && !columnChoices.at(column).isEmpty();
    if (row < usable) {
        cell->setData(Qt::BackgroundRole, QVariant());
        cell->setData(Qt::ForegroundRole, QVariant());
        cell->setFlags(choice ? Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
                    | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled
                              : Qt::ItemIsEnabled);
    } else {
        cell->setBackground(QColor(QStringLiteral("lightgray")));
        cell->setForeground(QColor(QStringLiteral("red")));
        cell->setFlags(choice ? Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled : Qt::ItemIsEnabled);
    }
}

void WbTable::updateAll() { }

void WbTable::delRow() { }

void WbTable::insertRow() { }

void WbTable::selected(int, int) { }

bool WbTable::event(QEvent* e)
{
    const bool done = QTableWidget::event(e);
    if (e->type() == QEvent::FontChange)
        fitRowHeights();
    return done;
}

void WbTable::fitRowHeights()
{
    const int height = qMax(fontMetrics().lineSpacing() + 4, QApplication::globalStrut().height());
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, height);
}

void WbTable::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Delete:
        delRow();
        break;
    case Qt::Key_Insert:
        insertRow();
        break;
    default:
        QTableWidget::keyPressEvent(e);
    }
}

void WbTable::focusOutEvent(QFocusEvent* e)
{
    const Qt::FocusReason reason = e->reason();
    // Other reasons, such as a popup menu opening, keep the selection so that the menu can act on
    // it.
    if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        clearSelection();
    QTableWidget::focusOutEvent(e);
}

bool WbTable::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress && index.isValid()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QTableWidgetItem* cell = item(index.row(), index.column());
        // Keys without text, such as the arrows, and cells that are not editable take the normal
        // path below.
        if (!key->text().isEmpty() && cell && (cell->flags() & Qt::ItemIsEditable)) {
            // The editor starts from the typed character instead of receiving the key.
            setCell(index.row(), index.column(), key->text(), kLeft);
            return QTableWidget::edit(index, trigger, nullptr);
        }
    }
    return QTableWidget::edit(index, trigger, event);
}

void WbTable::closeOpenEditor()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = delegate->currentEditor())
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}
