#ifndef RESULTSFIXTURE_H
#define RESULTSFIXTURE_H

#include "core/wertunglistedb.h"

#include <QList>

// Small builders for results tests: a scored panel result and an entry with its athletes.
namespace ResultsFixture {

// A scored (or State) result of one panel, nothing else set.
Wertung_t wertung(int wbId, int wettId, int gericht, qint32 timeStamp, int state = 4);
// Stores an athlete of club and returns its id.
int athlete(MeldeListeDB& db, int club, const char* first, const char* last);
// Stores an entry of discipline with the given athletes and first exercise code; returns its id.
int sheet(MeldeListeDB& db, int diszi, const char* name, const QList<int>& athletes = {}, int club = 0,
    const char* firstCode = "1001a");

}

#endif
