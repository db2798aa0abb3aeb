/*
 * Edits the exercise codes in the starter's u array and shows them with text and value from the
 * discipline's exercise list. Edits, menu actions and drops change u first; refreshRow or
 * updateAll then redraws from it, and valuesChanged is emitted. Redrawing can also write, because
 * a code the list does not know is erased from u. Paste and drops within the table go through
 * moveRow, deletions through removeRows.
 */
#include "wbubungsedit.h"

#include "basetext.h"
#include "fixedfield.h"
#include "lumoaction.h"

#include "core/lumoprops.h"
#include "scoring/wertungsbogen.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMimeData>

#include <algorithm>
#include <cstring>

namespace {

// The array u is handled as 30 fields of 8 bytes, and removeRows copies the whole block at once,
// so both constants must match Starter_t.
const int kSlots = 30;
const int kCodeBytes = 8;

// The leading number of a slot ("1025a" -> 1025).
int slotNumber(const char* code)
{
    int n = 0;
    for (int i = 0; i < kCodeBytes && code[i] >= '0' && code[i] <= '9'; ++i)
        n = n * 10 + (code[i] - '0');
    return n;
}

} // namespace

WbUbungsEdit::WbUbungsEdit(QWidget* parent, Wertungsbogen* sheet)
    : WbTable(kSlots, 3, parent, sheet)
{
    setHorizontalHeaderLabels({ Wertungsbogen::caption(18).remove(QLatin1Char('\n')), Wertungsbogen::caption(19),
        Wertungsbogen::caption(42) });
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setStretchLastSection(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    updateAll();
    setToolTip(tr("<b>Eingabe der Übungen</b><br>Sie können die Übungen direkt eingeben, oder durch 'Doppelklick' mit "
                  "der <b> linken Maustaste</b> die Auswahl öffnen.<p>Mit der <b>linken Maustaste</b> können Sie "
                  "Übungen per Drag&Drop verschieben, oder aus dem Reglement (oder anderen Wertungsbögen) "
                  "einfügen<p>Mit der <b>rechten Maustaste</b> stehen zusätzliche Funktionen wie: verschieben, "
                  "löschen ... zur Verfügung.</p>"));
    resizeColumnsToContents();
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(true);
    setAcceptDrops(true);
    setDragEnabled(true);

    new LumoAction(tr("löschen und aufrücken"), &menu, this, SLOT(delRow()), QKeySequence(), 1);
    new LumoAction(
        tr("markierte Übungen löschen und aufrücken"), &menu, this, SLOT(delSelectedRows()), QKeySequence(), 2);
    new LumoAction(tr("Übunge(n) nach unten verschieben"), &menu, this, SLOT(insertRow()), QKeySequence(), 3);
    menu.addSeparator();
    new LumoAction(baseText(6), &menu, this, SLOT(cut()), QKeySequence(), 4);
    new LumoAction(baseText(7), &menu, this, SLOT(paste()), QKeySequence(), 5);
}

QSize WbUbungsEdit::sizeHint() const
{
    return QSize(WbTable::sizeHint().width(), horizontalHeader()->sizeHint().height() + kSlots * rowHeight(0) + 10);
}

bool WbUbungsEdit::event(QEvent* e)
{
    const bool done = WbTable::event(e);
    if (e->type() == QEvent::FontChange) {
        setColumnWidth(0, sizeHintForColumn(0) + qMax(QApplication::globalStrut().width(), 20));
        setColumnWidth(2, sizeHintForColumn(2));
    }
    return done;
}

bool WbUbungsEdit::isPairs() const
{
    return sheet->starter->Diszi == 2;
}

void WbUbungsEdit::updateAll()
{
    usable = qBound(0, sheet->getUebungCount(), kSlots);
    // Both lists start with a blank entry and grow together, so one index names the same exercise
    // in the number and the text column.
    numbers = QStringList(QString());
    texts = QStringList(QString());
    const UebungenList& known = sheet->getDisziUebungen();
    for (const Uebung_t* u : known) {
        numbers << fromUtf8OrLatin1(u->Nr, int(qstrnlen(u->Nr, sizeof u->Nr)));
        texts << fromUtf8OrLatin1(u->Text, int(qstrnlen(u->Text, sizeof u->Text)));
    }
    columnChoices[0] = numbers;
    columnChoices[1] = texts;
    columnChoices[2].clear();
    for (int r = 0; r < kSlots; ++r)
        refreshRow(r);
}

void WbUbungsEdit::refreshRow(int row)
{
    char* code = sheet->starter->u[row];
    if (slotNumber(code) > 0) {
        const UebungenList& known = sheet->getDisziUebungen();
        for (const Uebung_t* u : known) {
            // Compares the whole field, so 1025a does not pass for 1025b.
            if (strncmp(u->Nr, code, kCodeBytes) != 0)
                continue;
            setCell(row, 0, fromUtf8OrLatin1(u->Nr, int(qstrnlen(u->Nr, sizeof u->Nr))), kCentre);
            setCell(row, 1, fromUtf8OrLatin1(u->Text, int(qstrnlen(u->Text, sizeof u->Text))), kLeft);
            // The format writes a decimal point in every locale, 4.5 as 4.50 with a leading space;
            // the point is replaced when a separator is set.
            QString value = QString::asprintf("%5.2f", u->Ziffer);
            if (const char separator = getDezimalSeparator())
                value.replace(QLatin1Char('.'), QLatin1Char(separator));
            setCell(row, 2, value, kRight);
            return;
        }
    }
    // An exercise the discipline's list does not hold leaves the sheet.
    for (int c = 0; c < 3; ++c)
        setCell(row, c, QString(), kLeft);
    memset(code, 0, kCodeBytes);
}

void WbUbungsEdit::selected(int row, int index)
{
    if (row < 0 || row >= kSlots || index < 0 || index >= numbers.size())
        return;
    setFixedField(sheet->starter->u[row], kCodeBytes, numbers.at(index));
    if (isPairs())
        updateAll();
    else
        refreshRow(row);
    emit valuesChanged();
}

void WbUbungsEdit::insertRow()
{
    const int r = currentRow();
    if (r < 0 || r >= kSlots)
        return;
    Starter_t* s = sheet->starter;
    // Works from the bottom so that no slot is overwritten before it is copied: with r = 27, slot
    // 28 goes to 29 and 27 to 28. The old last exercise drops out.
    for (int k = kSlots - 1; k > r; --k)
        memcpy(s->u[k], s->u[k - 1], kCodeBytes);
    memset(s->u[r], 0, kCodeBytes);
    updateAll();
    clearSelection();
    emit valuesChanged();
}

void WbUbungsEdit::delRow()
{
    const int r = currentRow();
    if (r < 0 || r >= kSlots)
        return;
    removeRows({ r }, r);
}

void WbUbungsEdit::delSelectedRows()
{
    QList<int> rows;
    for (const QModelIndex& index : selectedIndexes()) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    if (rows.isEmpty())
        return;
    const int r = currentRow() >= 0 ? currentRow() : *std::min_element(rows.begin(), rows.end());
    removeRows(rows, r);
}

// Collects the slots to keep in order and writes them back as one block: removing rows 1 and 3
// from A B C D E leaves A C E. The buffer starts zeroed, so the freed slots at the end are empty.
void WbUbungsEdit::removeRows(QList<int> rows, int current)
{
    Starter_t* s = sheet->starter;
    char kept[kSlots][kCodeBytes];
    memset(kept, 0, sizeof kept);
    int n = 0;
    for (int k = 0; k < kSlots; ++k) {
        if (!rows.contains(k))
            memcpy(kept[n++], s->u[k], kCodeBytes);
    }
    memcpy(s->u, kept, sizeof kept);
    const int column = qMax(0, currentColumn());
    updateAll();
    clearSelection();
    setCurrentCell(current, column);
    emit valuesChanged();
}

// A filled target takes the exercise and the slots between shift: in A B C D, moving 0 to 2 gives
// B C A D, and 2 to 0 gives C A B D. An empty target just receives it and the old slot becomes a
// gap. Emits nothing itself; paste and dropEvent report the change.
void WbUbungsEdit::moveRow(int a, int b)
{
    if (a < 0 || a >= kSlots || b < 0 || b >= kSlots || a == b)
        return;
    Starter_t* s = sheet->starter;
    char moved[kCodeBytes];
    memcpy(moved, s->u[a], kCodeBytes);
    if (s->u[b][0]) {
        if (a < b) {
            for (int k = a; k < b; ++k)
                memcpy(s->u[k], s->u[k + 1], kCodeBytes);
        } else {
            for (int k = a; k > b; --k)
                memcpy(s->u[k], s->u[k - 1], kCodeBytes);
        }
        memcpy(s->u[b], moved, kCodeBytes);
        updateAll();
    } else {
        memcpy(s->u[b], moved, kCodeBytes);
        refreshRow(b);
        memset(s->u[a], 0, kCodeBytes);
        refreshRow(a);
    }
    if (isPairs())
        updateAll();
}

void WbUbungsEdit::cut()
{
    // Nothing leaves the sheet yet; paste does the move.
    cutRow = currentRow();
}

void WbUbungsEdit::paste()
{
    const int r = currentRow();
    if (cutRow >= 0 && cutRow < kSlots && r >= 0 && cutRow != r) {
        moveRow(cutRow, r);
        emit valuesChanged();
    }
    // Reset in either case, so one cut serves one paste at most.
    cutRow = -1;
}

void WbUbungsEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // Without a selection the cell under the mouse becomes current, since the menu's actions start
    // from the current row.
    if (selectedIndexes().isEmpty() || currentRow() < 0) {
        if (QTableWidgetItem* under = itemAt(viewport()->mapFromGlobal(e->globalPos())))
            setCurrentItem(under);
    }
    menu.exec(e->globalPos());
}

void WbUbungsEdit::startDrag(Qt::DropActions)
{
    const int r = currentRow();
    if (r < 0 || r >= kSlots || !item(r, 0))
        return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(item(r, 0)->text());
    drag->setMimeData(mime);
    // The drag returns after the drop, so dropEvent runs while the flag is set and can recognise a
    // move within the table.
    dragging = true;
    execDrag(drag, Qt::MoveAction);
    dragging = false;
}

Qt::DropAction WbUbungsEdit::execDrag(QDrag* drag, Qt::DropAction action)
{
    return drag->exec(action);
}

void WbUbungsEdit::dragEnterEvent(QDragEnterEvent* e)
{
    // Plain text is what startDrag sends, so a source that offers an exercise number as text can
    // be dropped here too.
    if (e->mimeData() && e->mimeData()->hasFormat(QStringLiteral("text/plain"))) {
        setState(DraggingState);
        e->acceptProposedAction();
    } else {
        e->ignore();
    }
}

void WbUbungsEdit::dragMoveEvent(QDragMoveEvent* e)
{
    WbTable::dragMoveEvent(e);
    // The base scrolls and marks the position but may refuse the event, as it looks for its own
    // item format; accepting keeps the drop possible.
    e->accept();
}

void WbUbungsEdit::dropEvent(QDropEvent* e)
{
    // The base dropEvent is not called, so ending the scrolling, the drag state and the drop mark
    // is done here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();

    const int row = rowAt(qRound(e->posF().y()));
    const bool fromHere = dragging || e->source() == this;
    const QString text = e->mimeData() ? e->mimeData()->text() : QString();
    // The length test also rejects the blank entry, which numbers contains.
    if (row < 0 || (fromHere && row == currentRow()) || text.size() <= 4 || !numbers.contains(text)) {
        e->ignore();
        return;
    }
    if (fromHere) {
        moveRow(currentRow(), row);
    } else {
        // A drop from outside overwrites the slot instead of shifting the others.
        setFixedField(sheet->starter->u[row], kCodeBytes, text);
        refreshRow(row);
        if (isPairs())
            updateAll();
    }
    emit valuesChanged();
    e->setDropAction(Qt::MoveAction);
    e->accept();
}
