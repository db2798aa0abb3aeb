#ifndef WETTKAMPFDB_H
#define WETTKAMPFDB_H

#include "wertunglistedb.h"

// A results database whose reads hand out only one result of each judging panel (the one the result
// list counts, else its newest), for each sheet in each competition: a floor that sent a result twice
// must not count twice.
class WettkampfDB : public WertungListeDB
{
public:
    WettkampfDB();

    bool getWertung(WertungList& list, const Wertung_t* filter) override;
    bool getWertungHeads(QVector<WertungHead>& heads) override;
};

#endif
