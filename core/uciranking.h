#ifndef UCIRANKING_H
#define UCIRANKING_H

#include <QString>
#include <QtGlobal>

// The UCI category of a competition (setting ZozozUciRanking): -1 none, 0 CLB, 1 CLA, 2 CN, 3 CC,
// 4 CM, 5 WC, 6 WCF. The translated text of a category; every other index reads as none.
QString uciKategorieText(int index);

// Places in every points table; a 0 ends the listed places.
constexpr int uciRankingPlaetze = 32;
// The whole ranking points of places 1 to 32 of a category (-1, 0 and 2 share one table); nullptr
// for an index outside -1 to 6.
const quint16* uciRankingPunkte(int index);
// The ranking points of a place in the table of the current competition's category; 0 for a place
// below 1 or beyond the listed ones.
int uciPlatzPunkte(int platz);
// The same in the table of category index (getUciRanking), for callers that read it once.
int uciPlatzPunkte(int platz, int index);

// The built-in ETC team-ranking multiplier of a category cell in hundredths (age classes below 5
// count as 5); 100 for a cell without one and for an invalid combinedID.
int etcDefaultMultiplier(int combinedID);
// etcDefaultMultiplier as a factor (1.64 for 164).
double etcDefaultFactor(int combinedID);

#endif
