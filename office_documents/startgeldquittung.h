#ifndef STARTGELDQUITTUNG_H
#define STARTGELDQUITTUNG_H

#include <QString>
#include <QStringList>

class LumoDBString;

// The entry-fee receipt of one club: what its entries cost and one line per category run.
class StartgeldQuittung
{
public:
    // A receipt for a club entry of the selector: no fees yet.
    explicit StartgeldQuittung(const LumoDBString& entry);
    // A receipt for a club name as stored (UTF-8, or ISO-8859-1 where it is none).
    explicit StartgeldQuittung(const char* verein);

    // In currency units.
    double sum = 0.0;
    // "2x " and the category text, per run of the club's entries in start-number order.
    QStringList lines;
    // The club text as the result list gives it ("SG ..." for a start community).
    QString club;
};

#endif
