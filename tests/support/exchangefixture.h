#ifndef EXCHANGEFIXTURE_H
#define EXCHANGEFIXTURE_H

#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"

#include <QList>
#include <QString>

// An office file for the exchange-format tests, with the shipped rule book: one competition, two
// clubs (the first with a contact person whose place holds a "/"), four athletes (a full birth
// date and bare years) and three sheets: a single with a gap at position 2, a pair, and a starting
// community of both clubs. The single carries four results grouped (1,2),(0),(1) with tactical
// entries at positions 0, 1 and 4, one of them negative. Texts hold "<", ">", apostrophes and
// umlauts.
class ExchangeFixture
{
public:
    bool create(const QString& path);
    // Exports the sheets (all three when ids is empty) in that order; false with the exporter's
    // error text in lastError.
    bool exportTo(const QString& fileName, bool compressed, int contactClubId = 0, QList<int> ids = QList<int>());
    // The results of a sheet as the entries administration hands them to the writer.
    void readResults(int sheetId, WertungList& list);

    VararazavIzidaDB db;
    ReglementDB reglement;
    int wettId = 0;
    int clubA = 0;
    int clubB = 0;
    int anna = 0;
    int ben = 0;
    int clara = 0;
    int dora = 0;
    int single = 0;
    int pair = 0;
    int community = 0;
    QString lastError;
};

#endif
