#include "wettkampfdb.h"

#include <QDebug>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

namespace {

// Of the results of a read over several sheets or competitions, one of each panel within each sheet
// and competition: such a read must not fold them into three results. It is the one the result list
// counts for the panel, so that whoever reads the sheet sees what the list shows; a panel without
// such a result keeps its newest. Groups keep the order in which they were first met, and a group's
// panels come in panel order; a group of one result keeps it whatever its panel.
template <typename Record> QVector<Record*> newestPerPanel(const QVector<Record*>& all)
{
    QVector<QVector<Record*>> groups;
    QHash<QPair<int, int>, int> groupOf;
    for (Record* w : all) {
        const QPair<int, int> key(w->WbID, w->WettID);
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, groups.size());
            groups.append(QVector<Record*>());
        }
        groups[found.value()].append(w);
    }

    QVector<Record*> kept;
    kept.reserve(all.size());
    for (const QVector<Record*>& g : qAsConst(groups)) {
        if (g.count() == 1) {
            kept.append(g.first());
            continue;
        }
        Record* newest[3] = { nullptr, nullptr, nullptr };
        PanelVerdict verdict;
        for (Record* w : g) {
            if (w->Gericht < 1 || w->Gericht > 3)
                continue;
            Record*& slot = newest[w->Gericht - 1];
            if (verdict.add(w->Gericht, w->State, w->timeStamp)
                || (!verdict.counts(w->Gericht) && (!slot || w->timeStamp > slot->timeStamp)))
                slot = w;
        }
        for (Record* w : newest)
            if (w)
                kept.append(w);
    }
    return kept;
}

void keepNewestPerPanel(WertungList& list)
{
    QVector<Wertung_t*> all;
    all.reserve(list.size());
    for (Wertung_t* w : list)
        all.append(w);
    const QVector<Wertung_t*> kept = newestPerPanel(all);

    // Take everything out without freeing, free what is not kept, then put the kept ones back.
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
    for (Wertung_t* w : kept)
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

bool WettkampfDB::getWertungHeads(QVector<WertungHead>& heads)
{
    if (!WertungListeDB::getWertungHeads(heads))
        return false;
    QVector<WertungHead*> all;
    all.reserve(heads.size());
    for (WertungHead& h : heads)
        all.append(&h);
    QVector<WertungHead> kept;
    kept.reserve(heads.size());
    for (const WertungHead* h : newestPerPanel(all))
        kept.append(*h);
    heads.swap(kept);
    return true;
}
