#include "wettkampfdb.h"

#include <QDebug>
#include <QVector>

namespace {

// The results of one sheet in one competition, in the order they were read.
struct SheetResults
{
    int WbID;
    int WettID;
    QVector<Wertung_t*> items;
};

} // namespace

WettkampfDB::WettkampfDB()
{
    expectedMagic = WertungListeDB::Magic;
}

bool WettkampfDB::getWertung(WertungList& list, const Wertung_t* filter)
{
    if (!WertungListeDB::getWertung(list, filter))
        return false;
    if (list.count() <= 1)
        return true;
    qDebug("WettkampfDB::getWertung: possible duplicates");

    // Keep the newest result per panel within each sheet and competition; a read over several sheets
    // or competitions must not fold them into three results.
    QVector<SheetResults> groups;
    for (Wertung_t* w : list) {
        SheetResults* group = nullptr;
        for (SheetResults& g : groups)
            if (g.WbID == w->WbID && g.WettID == w->WettID)
                group = &g;
        if (!group) {
            groups.append(SheetResults { w->WbID, w->WettID, {} });
            group = &groups.last();
        }
        group->items.append(w);
    }

    QVector<Wertung_t*> kept;
    for (const SheetResults& g : groups) {
        if (g.items.count() == 1) {
            kept.append(g.items.first());
            continue;
        }
        Wertung_t* newest[3] = { nullptr, nullptr, nullptr };
        for (Wertung_t* w : g.items) {
            if (w->Gericht < 1 || w->Gericht > 3)
                continue;
            Wertung_t*& slot = newest[w->Gericht - 1];
            if (!slot || w->timeStamp > slot->timeStamp)
                slot = w;
        }
        for (Wertung_t* w : newest)
            if (w)
                kept.append(w);
    }

    // Take everything out without freeing, free what is not kept, then put the kept ones back.
    QVector<Wertung_t*> all;
    for (Wertung_t* w : list)
        all.append(w);
    const bool owning = list.autoDelete();
    list.setAutoDelete(false);
    list.clear();
    list.setAutoDelete(owning);
    for (Wertung_t* w : all)
        if (!kept.contains(w) && owning)
            delete w;
    for (Wertung_t* w : kept)
        list.append(w);
    return true;
}
