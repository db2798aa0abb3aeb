/*
 * Filters and orders result lists and weights results by a category factor, all in integer
 * hundredths. rankByFactor drops unscored entries, stores factor and weighted result in fields of
 * each entry and sorts by the latter. factorPlaces numbers the list in the order it finds, so it
 * has to run after the ranking.
 */
#include "rankbyfactor.h"

#include "core/lumohelpers.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include <QtGlobal>
#include <algorithm>
#include <limits>

int factorHundredths(int combinedId)
{
    // Rounded: 0.29 is 0.28999... in doubles.
    return qRound(getFactor(combinedId) * 100.0);
}

int32_t multipliedByFactor(int hundredths, int factorHundredths)
{
    // The product is formed in 64 bits, so it cannot overflow; the division cuts off: 3333 x 115 =
    // 383295 gives 3832.
    const qint64 product = qint64(hundredths) * factorHundredths / 100;
    return int32_t(qBound<qint64>(std::numeric_limits<int32_t>::min(), product, std::numeric_limits<int32_t>::max()));
}

void sortDescending(QList<StartErgebnisList_t*>& list, int32_t StartErgebnisList_t::*field)
{
    std::stable_sort(list.begin(), list.end(),
        [field](const StartErgebnisList_t* a, const StartErgebnisList_t* b) { return a->*field > b->*field; });
}

void removeUnscored(StartErgebnisList& liste)
{
    // Backwards, so that a removal does not shift entries still to be checked.
    for (int i = liste.count() - 1; i >= 0; --i) {
        const StartErgebnisList_t* e = liste.at(i);
        if (!e || e->Startnummer <= 0 || !isScored(e->Ergebnis))
            liste.remove(i);
    }
}

void removeOutOfCompetition(StartErgebnisList& liste)
{
    for (int i = liste.count() - 1; i >= 0; --i)
        if (liste.at(i)->OOC)
            liste.remove(i);
}

void rankByFactor(StartErgebnisList& liste)
{
    // Goes first because the loop below dereferences each entry without a null check.
    removeUnscored(liste);
    for (StartErgebnisList_t* e : liste) {
        const int factor = factorHundredths(e->combinedID);
        if (e->Ergebnis < 0)
            e->Ergebnis = 0;
        e->Platz = factor;
        e->Bestleistung = multipliedByFactor(e->Ergebnis, factor);
    }
    // Equal weighted results keep the order of the result list.
    sortDescending(liste, &StartErgebnisList_t::Bestleistung);
}

QVector<int> factorPlaces(const StartErgebnisList& ranked)
{
    QVector<int> places;
    places.reserve(ranked.count());
    int place = 0;
    for (const StartErgebnisList_t* e : ranked)
        places << (e->OOC ? 0 : ++place);
    return places;
}
