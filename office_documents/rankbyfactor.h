#ifndef RANKBYFACTOR_H
#define RANKBYFACTOR_H

#include <QList>
#include <QVector>
#include <cstdint>

class StartErgebnisList;
struct StartErgebnisList_t;

// Highest value of the field first; equal ones keep their order.
void sortDescending(QList<StartErgebnisList_t*>& list, int32_t StartErgebnisList_t::*field);

// The category's factor in whole hundredths (1.15 is 115).
int factorHundredths(int combinedId);
// Points in hundredths times a factor in hundredths, in hundredths (60,00 x 1.15 is 69,00, not
// 68,99), kept within int32.
int32_t multipliedByFactor(int hundredths, int factorHundredths);

// Keeps only scored starters: header and pause entries go, and so do "Fehlt" (-99999), "Attest"
// (-99998) and not scored (-100000); results from -99997 up stay.
void removeUnscored(StartErgebnisList& liste);

// Out of competition: shown in the result list, but ranked nowhere else (no place, no points).
void removeOutOfCompetition(StartErgebnisList& liste);

// Ranks all scored starts of a result list together by result times the category's factor.
// Afterwards the list holds scored starters only, best weighted result first; in every entry
// Platz is the factor in hundredths and Bestleistung the weighted result in hundredths. A negative
// result counts as 0.
void rankByFactor(StartErgebnisList& liste);
// The places of a list ranked by rankByFactor, one per entry in list order: 1, 2, 3 and so on
// over the starts in competition (equal weighted results get consecutive places); 0 for a start
// out of competition, which takes no place and keeps its position. Every document that places
// starts by factor asks this, so that they agree.
QVector<int> factorPlaces(const StartErgebnisList& ranked);

#endif
