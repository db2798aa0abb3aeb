#ifndef CUPROW_H
#define CUPROW_H

#include <QString>

// One athlete or team of the World Cup standings of a category.
struct CupRow
{
    // The riders' full names joined by " / ".
    QString names;
    // The first rider's nation.
    QString nation;
    QString club;
    // Added to a block read from the workbook: new to the series.
    bool isNew = false;
    // Hundredths of points: 0 the total, 1 to 4 the rounds.
    int points[5] = { 0, 0, 0, 0, 0 };
    // Whole UCI ranking points: 0 the total, 1 to 4 the rounds.
    int uciPoints[5] = { 0, 0, 0, 0, 0 };
    // 1 to 4: the round has a ranked result, which may be 0 or below; 0: any round has.
    bool ranked[5] = { false, false, false, false, false };
};

#endif
