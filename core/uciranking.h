#ifndef UCIRANKING_H
#define UCIRANKING_H

#include <QString>

// The UCI category of a competition (setting ZozozUciRanking): -1 none, 0 CLB, 1 CLA, 2 CN, 3 CC,
// 4 CM, 5 WC, 6 WCF. The translated text of a category; every other index reads as none.
QString uciKategorieText(int index);

// The built-in ETC team-ranking multiplier of a category cell in hundredths (age classes below 5
// count as 5); 100 for a cell without one and for an invalid combinedID.
int etcDefaultMultiplier(int combinedID);
// etcDefaultMultiplier as a factor (1.64 for 164).
double etcDefaultFactor(int combinedID);

#endif
