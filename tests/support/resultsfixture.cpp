/*
 * Builds scored results in memory and stores athletes and entries in a database, returning the new
 * ids for use in later calls.
 */
#include "resultsfixture.h"

#include "entryfixtures.h"

#include <cstring>

namespace ResultsFixture {

Wertung_t wertung(int wbId, int wettId, int gericht, qint32 timeStamp, int state)
{
    Wertung_t w;
    // Clears marks and deductions, so a test sets only what it needs.
    memset(&w, 0, sizeof(w));
    w.WbID = wbId;
    w.WettID = wettId;
    w.Gericht = gericht;
    w.timeStamp = timeStamp;
    w.State = state;
    return w;
}

int athlete(MeldeListeDB& db, int club, const char* first, const char* last)
{
    Sportler_t a = makeSportler(club, first, last, 1);
    return db.insertSportler(&a);
}

int sheet(MeldeListeDB& db, int diszi, const char* name, const QList<int>& athletes, int club, const char* firstCode)
{
    Starter_t s = makeStarter(club, diszi, 1, 4, name);
    // An entry has six slots; further athletes are ignored.
    for (int i = 0; i < athletes.size() && i < 6; ++i)
        s.setSlot(i, athletes.at(i));
    // Sets only the first exercise; a code too long for the field is cut.
    strncpy(s.u[0], firstCode, sizeof(s.u[0]) - 1);
    return db.insertStarter(&s);
}

}
