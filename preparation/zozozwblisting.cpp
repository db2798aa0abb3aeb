#include "zozozwblisting.h"

#include "core/wertunglistedb.h"
#include "core/zozozsettings.h"

#include <QContextMenuEvent>
#include <QTreeWidget>

ZozozWbListing::ZozozWbListing(
    QWidget* parent, WertungListeDB* database, ReglementDB* reglement, bool startNumbers, bool favourites)
    : WbListing(parent, database, reglement, startNumbers, favourites)
    , db(database)
{
    // The base filled the rows before this class's createItem was in force: the sheets that carry a
    // mark are made again.
    QPtrList<Starter_t*> sheets;
    sheets.setAutoDelete(true);
    if (!db || !db->getStarter(sheets, nullptr, 0))
        return;
    QList<int> marked;
    db->getOOC(getCurrentWettkampf(), marked);
    WertungList results;
    results.setAutoDelete(true);
    Wertung_t all;
    memset(&all, 0, sizeof all);
    all.WettID = -1;
    if (db->getWertung(results, &all))
        for (const Wertung_t* w : qAsConst(results))
            if (w && !marked.contains(w->WbID))
                marked.append(w->WbID);
    for (int id : qAsConst(marked))
        updateItem(id);
    // The marks widen the names the base sized the column for.
    if (!marked.isEmpty())
        tree->resizeColumnToContents(0);
}

QTreeWidgetItem* ZozozWbListing::createItem(Starter_t& sheet)
{
    QTreeWidgetItem* item = WbListing::createItem(sheet);
    qDebug("ZozozWbListing::createItem (StartNr=%d)", sheet.Startnummer);
    if (!item || !db)
        return item;
    const SheetResult result = db->sheetResult(sheet.ID);
    if (WertungListeDB::isAbsent(result)) {
        QFont struck = font();
        struck.setStrikeOut(true);
        item->setFont(0, struck);
    } else if (result == SheetResult::Scored) {
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    if (db->isOOC(getCurrentWettkampf(), sheet.ID))
        item->setText(0, item->text(0) + QStringLiteral(" (") + tr("AK") + QLatin1Char(')'));
    return item;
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
