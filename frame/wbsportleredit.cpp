/*
 * Shows and edits the athlete slots of the sheet's starter record: a change goes into the record
 * first and the cells are then refilled from the sheet. updateAll sets the usable row count,
 * rebuilds the name list and then the rows, in that order because setCell reads both. A pick in
 * the editor arrives in selected, which stores an athlete ID and redraws the row. Double click,
 * keys and the context menu pass a team check before they can start a change.
 */
#include "wbsportleredit.h"

#include "lumoaction.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "scoring/wertungsbogen.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

const int kRows = 6;

} // namespace

WbSportlerEdit::WbSportlerEdit(Wertungsbogen* sheet, QWidget* parent)
    : WbTable(kRows, 3, parent, sheet)
{
    athletes.setAutoDelete(true);
    setHorizontalHeaderLabels({ Wertungsbogen::caption(4), AddressDB::labelText(14), AddressDB::labelText(15) });
    fitColumns();
    new LumoAction(tr("löschen und aufrücken"), &menu, this, SLOT(delRow()), QKeySequence(), 1);
    updateAll();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The height covers the header and six rows, taken to be as high as row 0, so that the fixed size
// has room for every slot.
QSize WbSportlerEdit::sizeHint() const
{
    return QSize(WbTable::sizeHint().width(), horizontalHeader()->sizeHint().height() + kRows * rowHeight(0) + 5);
}

void WbSportlerEdit::fitColumns()
{
    const QFontMetrics fm = fontMetrics();
    const int w = fm.horizontalAdvance(QLatin1Char('G'));
    setColumnWidth(0, 11 * w);
    horizontalHeader()->setMinimumSectionSize(11 * w);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    horizontalHeader()->setStretchLastSection(false);
    setColumnWidth(2, fm.horizontalAdvance(QStringLiteral("00.00.2000")) + fm.horizontalAdvance(QStringLiteral("---")));
    setMinimumWidth(45 * w);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

bool WbSportlerEdit::event(QEvent* e)
{
    // The base refits the row heights first; the column widths are measured in the font too.
    const bool done = WbTable::event(e);
    if (e->type() == QEvent::FontChange)
        fitColumns();
    return done;
}

void WbSportlerEdit::updateAll()
{
    usable = getSportlerAnzahl(sheet->starter->Diszi);
    closeOpenEditor();
    buildChoice();
    refreshRows(-1);
    WbTable::updateAll();
}

void WbSportlerEdit::buildChoice()
{
    const Starter_t* s = sheet->starter;
    names.clear();
    athletes.clear();
    // For a team sheet the list stays empty, and setCell then makes the name cells read-only.
    if (s->teamID <= 0) {
        // The blank entry lets a slot be emptied and puts athlete i at entry i + 1.
        names << QString();
        if (sheet->db) {
            Sportler_t filter = Sportler_t();
            // A starting community (negative club) takes athletes of every club.
            filter.Verein = s->Verein > 0 ? s->Verein : 0;
            if (sheet->getMixedMode() == 0)
                filter.m_w = s->m_w;
            sheet->db->getSportler(athletes, &filter, 1);
            const bool surnameFirst = getNameFormat();
            for (const Sportler_t* sp : qAsConst(athletes)) {
                const QString vorname = fromUtf8OrLatin1(sp->Vorname, int(qstrnlen(sp->Vorname, sizeof sp->Vorname)));
                const QString nachname
                    = fromUtf8OrLatin1(sp->Nachname, int(qstrnlen(sp->Nachname, sizeof sp->Nachname)));
                names << (surnameFirst ? nachname + QStringLiteral(", ") + vorname
                                       : vorname + QLatin1Char(' ') + nachname);
            }
        }
    }
    columnChoices[0].clear();
    columnChoices[1] = names;
    columnChoices[2].clear();
}

void WbSportlerEdit::refreshRows(int row)
{
    for (int r = 0; r < kRows; ++r) {
        if (row != -1 && r != row)
            continue;
        for (int c = 0; c < 3; ++c)
            setCell(r, c, QString(), kLeft);
    }
    // The rows were blanked first because this list is placed by slot: a slot without a rider
    // stays empty.
    QPtrList<SportlerInfo*> riders;
    sheet->getSportlerList(riders, true, false);
    for (const SportlerInfo* info : qAsConst(riders)) {
        const int r = info->slot;
        if (row != -1 && r != row)
            continue;
        setCell(r, 0, info->lizenz, kCentre);
        setCell(r, 1, info->name, kLeft);
        setCell(r, 2, info->geburtsdatum, kCentre);
    }
}

// The index counts the entries of names: 0 empties the slot, 3 stores the ID of athletes.at(2),
// and an index past the list changes nothing.
void WbSportlerEdit::selected(int row, int index)
{
    if (row < 0 || row >= kRows)
        return;
    Starter_t* s = sheet->starter;
    if (index <= 0) {
        s->setSlot(row, 0);
    } else if (index - 1 < athletes.count()) {
        s->setSlot(row, athletes.at(index - 1)->ID);
    } else {
        return;
    }
    bool anyLeft = false;
    for (int i = 0; i < kRows; ++i)
        anyLeft = anyLeft || s->slot(i) != 0;
    if (!anyLeft && s->Verein != 0) {
        // Without athletes the sheet belongs to no club: every club's athletes are offered again.
        s->Verein = 0;
        s->m_w = 0;
        updateAll();
    }
    refreshRows(row);
    emit valuesChanged();
}

void WbSportlerEdit::delRow()
{
    const int r = currentRow();
    if (r < 0 || r >= kRows)
        return;
    Starter_t* s = sheet->starter;
    // Copies upwards from the deleted row: with r = 2 the slots 3, 4 and 5 move to 2, 3 and 4, and
    // the last one is cleared.
    for (int i = r; i < kRows - 1; ++i)
        s->setSlot(i, s->slot(i + 1));
    s->setSlot(kRows - 1, 0);
    updateAll();
    emit valuesChanged();
}

bool WbSportlerEdit::teamLocked()
{
    if (sheet->starter->teamID <= 0)
        return false;
    LumoPrompt::instance().inform(this, windowTitle(),
        tr("Der Wertungsbogen ist einem <b>Team</b> zugeortnet.<br>Die Sportler können nicht verändert werden!"));
    return true;
}

void WbSportlerEdit::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (teamLocked())
        return;
    WbTable::mouseDoubleClickEvent(e);
}

void WbSportlerEdit::keyPressEvent(QKeyEvent* e)
{
    // Tab and Backtab stay free so that the keyboard can leave a locked table without the message.
    if (e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab && teamLocked())
        return;
    WbTable::keyPressEvent(e);
}

void WbSportlerEdit::contextMenuEvent(QContextMenuEvent* e)
{
    if (teamLocked())
        return;
    menu.exec(e->globalPos());
}
