#include "zozozwblisting.h"

#include "core/wertunglistedb.h"
#include "core/zozozsettings.h"

#include <QContextMenuEvent>
#include <QTreeWidget>

namespace {
// Results above "scored" are the absence marks (5 Attest, 6 Fehlt).
const int stateScored = 4;
} // namespace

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
    // Every sheet's results in one read, counted per sheet as absenceState counts one sheet's.
    QHash<int, int> results;
    QHash<int, int> loneState;
    WertungList heads;
    heads.setAutoDelete(true);
    if (db->getWertungHeads(heads))
        for (const Wertung_t* w : qAsConst(heads))
            if (++results[w->WbID] == 1)
                loneState.insert(w->WbID, w->State);
    fillStates.clear();
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        fillStates.insert(it.key(), absenceOf(it.value(), loneState.value(it.key())));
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
    switch (filling ? fillStates.value(sheet.ID) : absenceState(sheet.ID)) {
    case 1: {
        QFont struck = font();
        struck.setStrikeOut(true);
        item->setFont(0, struck);
        break;
    }
    case 2:
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
        break;
    }
    if (filling ? fillOOC.contains(sheet.ID) : db->isOOC(getCurrentWettkampf(), sheet.ID))
        item->setText(0, item->text(0) + QStringLiteral(" (") + tr("AK") + QLatin1Char(')'));
    return item;
}

int ZozozWbListing::absenceState(int sheetId) const
{
    WertungList results;
    results.setAutoDelete(true);
    if (!db || !db->getSheetResults(results, sheetId) || results.isEmpty())
        return 0;
    return absenceOf(results.count(), results.first() ? results.first()->State : 0);
}

int ZozozWbListing::absenceOf(int results, int firstState)
{
    if (results == 0)
        return 0;
    return results == 1 && firstState > stateScored ? 1 : 2;
}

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
    event->accept();
}
