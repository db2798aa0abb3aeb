#include "wettkampfdb.h"

#include <QDebug>
#include <QVector>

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
    // Such a read must not fold a sheet's results into three: one of each panel, the one the result
    // list counts, so that whoever reads the sheet sees what the list shows; a panel without such a
    // result keeps its newest.
    keepPerPanel(list, true);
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
    for (const WertungHead* h : perPanel(all, true))
        kept.append(*h);
    heads.swap(kept);
    return true;
}
