#include "wettkampfdb.h"

#include <QDebug>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

namespace {

// The results of one sheet in one competition, in the order they were read.
struct SheetResults
{
    int WbID;
    int WettID;
    QVector<Wertung_t*> items;
};

// Keeps the newest result per panel within each sheet and competition; a read over several sheets
// or competitions must not fold them into three results. Groups keep the order in which they were
// first met, and a group's panels come in panel order.
void keepNewestPerPanel(WertungList& list)
{
    QVector<SheetResults> groups;
    QHash<QPair<int, int>, int> groupOf;
    for (Wertung_t* w : list) {
        const QPair<int, int> key(w->WbID, w->WettID);
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, groups.size());
            groups.append(SheetResults { w->WbID, w->WettID, {} });
        }
        groups[found.value()].items.append(w);
    }

    QVector<Wertung_t*> kept;
    for (const SheetResults& g : qAsConst(groups)) {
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
    if (owning) {
        const QSet<Wertung_t*> keep(kept.cbegin(), kept.cend());
        for (Wertung_t* w : qAsConst(all))
            if (!keep.contains(w))
                delete w;
    }
    for (Wertung_t* w : qAsConst(kept))
        list.append(w);
}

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
    keepNewestPerPanel(list);
    return true;
}

bool WettkampfDB::getWertungHeads(WertungList& list)
{
    if (!WertungListeDB::getWertungHeads(list))
        return false;
    keepNewestPerPanel(list);
    return true;
}
