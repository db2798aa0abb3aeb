/*
 * Marks each sheet's row by its stored result and its out-of-competition entry. A complete fill
 * reads both for all sheets beforehand in beginFill, createItem looks them up there, and endFill
 * drops them. A row renewed outside a fill asks the database for its own sheet instead, so it
 * shows the present state.
 */
#include "zozozwblisting.h"

#include "core/wertunglistedb.h"
#include "core/zozozsettings.h"

#include <QContextMenuEvent>
#include <QTreeWidget>

ZozozWbListing::ZozozWbListing(
    QWidget* parent, WertungListeDB* database, ReglementDB* reglement, bool startNumbers, bool favourites)
    : WbListing(parent, database, reglement, startNumbers, favourites)
    , db(database)
{ }

void ZozozWbListing::beginFill()
{
    WbListing::beginFill();
    if (!db)
        return;
    filling = true;
    QList<int> marked;
    db->getOOC(getCurrentWettkampf(), marked);
    fillOOC = QSet<int>(marked.cbegin(), marked.cend());
    // Every sheet's results in one read, judged per sheet by the same rule as a single sheet.
    QVector<WertungHead> heads;
    fillStates.clear();
    if (db->getWertungHeads(heads))
        fillStates = WertungListeDB::sheetResults(heads);
}

void ZozozWbListing::endFill()
{
    filling = false;
    fillStates.clear();
    fillOOC.clear();
    WbListing::endFill();
}

QTreeWidgetItem* ZozozWbListing::createItem(Starter_t& sheet)
{
    QTreeWidgetItem* item = WbListing::createItem(sheet);
    qDebug("ZozozWbListing::createItem (StartNr=%d)", sheet.Startnummer);
    if (!item || !db)
        return item;
    // A sheet missing from the prepared results counts as not scored.
    const SheetResult result = filling ? fillStates.value(sheet.ID, SheetResult::NotScored) : db->sheetResult(sheet.ID);
    if (WertungListeDB::isAbsent(result)) {
        QFont struck = font();
        struck.setStrikeOut(true);
        item->setFont(0, struck);
    } else if (result == SheetResult::Scored) {
        // Without this flag the user can no longer select the row.
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    if (filling ? fillOOC.contains(sheet.ID) : db->isOOC(getCurrentWettkampf(), sheet.ID))
        item->setText(0, item->text(0) + QStringLiteral(" (") + tr("AK") + QLatin1Char(')'));
    return item;
}

// Finds the sheet behind the result and renews its row.
void ZozozWbListing::updateWertung(int WertungID)
{
    Wertung_t w;
    memset(&w, 0, sizeof w);
    // A removed result cannot be read any more; its sheet's own signal renews the row.
    if (db && db->getWertungByID(&w, WertungID))
        updateItem(w.WbID);
}

void ZozozWbListing::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting the event keeps it from going on to the parent widget.
    event->accept();
}
