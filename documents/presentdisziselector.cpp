/*
 * Offers the categories found in a competition's results and reads the results for the chosen one.
 * setWettkampf, also run by the constructor, has rebuildEntries fill the entries from the header
 * rows and then calls refresh. getErgebnisListe turns the current entry into category ids, reads
 * each from the database and joins the parts.
 */
#include "presentdisziselector.h"

#include "core/vararazavizidadb.h"
#include "scoring/startergebnislist.h"

PresentDisziSelector::PresentDisziSelector(
    QWidget* parent, VararazavIzidaDB* dbArg, ReglementDB* reglementArg, int wettkampfIdArg, bool withAllEntry)
    : LumoDBSelector(parent, 0, -1)
    , db(dbArg)
    , reglement(reglementArg)
    , wettkampfId(wettkampfIdArg)
{
    if (withAllEntry)
        allText = tr("alle Disziplinen");
    // The list is handed to the base before setWettkampf calls refresh; allText is set earlier
    // still, because rebuildEntries reads it.
    setList(&entries);
    setWettkampf(wettkampfId);
}

PresentDisziSelector::~PresentDisziSelector()
{
    // The list goes before the base: nothing may read it from there on.
    list = nullptr;
}

void PresentDisziSelector::setWettkampf(int id)
{
    wettkampfId = id;
    rebuildEntries();
    refresh();
}

void PresentDisziSelector::rebuildEntries()
{
    entries.clear();
    entries.setAutoDelete(true);
    if (!allText.isEmpty())
        entries.append(new LumoDBString(allText, -1));

    // This local list hides the base's member of the same name.
    StartErgebnisList list;
    read = !db || db->getErgebnisListe(list, wettkampfId, 0, QString());
    list.sortByStartnummer();
    // The category texts come from the rule book; without one no categories are offered. Part of a
    // list is no answer.
    if (!read || list.isEmpty() || !reglement)
        return;
    list.setDisziTexts(reglement);
    for (const StartErgebnisList_t* e : qAsConst(list)) {
        if (e->Startnummer != StartErgebnisList_t::Header)
            continue;
        bool known = false;
        for (const LumoDBString* entry : qAsConst(entries))
            known = known || entry->ID == e->combinedID;
        if (!known)
            entries.append(new LumoDBString(StartErgebnisList::disziText(e), e->combinedID));
    }
}

// Category 0 reads the whole competition, as in rebuildEntries, and serves when nothing is chosen.
// With entries -1, 5 and 9, choosing -1 reads 5 and then 9. When a part fails, out keeps the parts
// read before it, so a caller has to heed the false.
bool PresentDisziSelector::getErgebnisListe(StartErgebnisList& out, const QString& federation)
{
    out.clear();
    out.setAutoDelete(true);
    QList<int> categories;
    const LumoDBString* current = currentEntry();
    if (!current) {
        categories.append(0);
    } else if (current->ID < 0) {
        for (const LumoDBString* entry : qAsConst(entries)) {
            if (entry->ID >= 0)
                categories.append(entry->ID);
        }
    } else {
        categories.append(current->ID);
    }
    if (!db)
        return true;
    if (categories.isEmpty()) {
        // Nothing to list; still tell an empty competition from one that cannot be read.
        StartErgebnisList probe;
        return db->getErgebnisListe(probe, wettkampfId, 0, federation);
    }
    for (int combinedID : qAsConst(categories)) {
        StartErgebnisList part;
        if (!db->getErgebnisListe(part, wettkampfId, combinedID, federation))
            return false;
        if (part.isEmpty())
            continue;
        part.setDisziTexts(reglement);
        out.takeAll(part);
    }
    return true;
}
