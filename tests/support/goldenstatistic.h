#ifndef GOLDENSTATISTIC_H
#define GOLDENSTATISTIC_H

#include "net/netstatistic.h"

#include <QByteArray>
#include <QString>

// One statistic row with a different value in every field, and its 32-byte wire entry written out
// by hand from the layout.
inline QByteArray goldenStatisticEntry()
{
    return QByteArray::fromHex("00001203" // key
                               "00011170" // round-trip sum 70000
                               "000004d2" // delivery sum 1234
                               "0208" // round-trip maximum 520
                               "0021" // delivery maximum 33
                               "0011" // sent 17
                               "0003" // resent 3
                               "0001" // failed 1
                               "0000" // always 0
                               "0029" // received 41
                               "0007" // repeated 7
                               "0009" // pongs 9
                               "0000"); // padding
}

inline NetStatistic goldenStatistic()
{
    NetStatistic s;
    s.key = 0x1203;
    s.roundTripSum = 70000;
    s.deliverySum = 1234;
    s.roundTripMax = 520;
    s.deliveryMax = 33;
    s.sent = 17;
    s.resent = 3;
    s.failed = 1;
    s.received = 41;
    s.repeated = 7;
    s.pongs = 9;
    return s;
}

// Every field of a row, named, for one comparison that shows which field differs.
inline QString statisticText(const NetStatistic& s)
{
    return QStringLiteral("key=%1 rtt=%2/%3 delivery=%4/%5 sent=%6 resent=%7 failed=%8 received=%9 repeated=%10 "
                          "pongs=%11")
        .arg(s.key, 0, 16)
        .arg(s.roundTripSum)
        .arg(s.roundTripMax)
        .arg(s.deliverySum)
        .arg(s.deliveryMax)
        .arg(s.sent)
        .arg(s.resent)
        .arg(s.failed)
        .arg(s.received)
        .arg(s.repeated)
        .arg(s.pongs);
}

#endif
