/*
 * Fills a combo box with the distinct federations of a competition's starters, when built and
 * again on each setWettkampf.
 */
#include "presentfederationselector.h"

#include "core/recordfield.h"
#include "core/vararazavizidadb.h"
#include "scoring/startergebnislist.h"

PresentFederationSelector::PresentFederationSelector(QWidget* parent, VararazavIzidaDB* dbArg, int wettkampfIdArg)
    : QComboBox(parent)
    , db(dbArg)
    , wettkampfId(wettkampfIdArg)
{
    fill();
}

void PresentFederationSelector::setWettkampf(int id)
{
    wettkampfId = id;
    fill();
}

void PresentFederationSelector::fill()
{
    StartErgebnisList list;
    if (db)
        db->getErgebnisListe(list, wettkampfId, 0, QString());
    list.sortByStartnummer();
    QStringList federations;
    for (const StartErgebnisList_t* e : qAsConst(list)) {
        // Only rows with a positive start number count as starters.
        if (e->Startnummer <= 0)
            continue;
        const QString federation = fieldValue(e->Verband);
        if (!federations.contains(federation))
            federations.append(federation);
    }
    // Emptying the box first drops the previous choice; the first federation then becomes current.
    clear();
    addItems(federations);
}
