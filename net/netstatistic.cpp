/*
 * Writes a statistics row into its wire entry and reads it back. Each field has a fixed offset
 * that both methods must share, and the caller provides the full 32 bytes.
 */
#include "netstatistic.h"

#include "netpacket.h"

#include <QtEndian>
#include <cstring>

void NetStatistic::toWire(char* e) const
{
    // Bytes 22 and 23 (spare) and the last two bytes are not written below, so they travel as 0.
    memset(e, 0, NetStatisticEntrySize);
    qToBigEndian(key, e);
    qToBigEndian(roundTripSum, e + 4);
    qToBigEndian(deliverySum, e + 8);
    qToBigEndian(roundTripMax, e + 12);
    qToBigEndian(deliveryMax, e + 14);
    qToBigEndian(sent, e + 16);
    qToBigEndian(resent, e + 18);
    qToBigEndian(failed, e + 20);
    qToBigEndian(received, e + 24);
    qToBigEndian(repeated, e + 26);
    qToBigEndian(pongs, e + 28);
}

NetStatistic NetStatistic::fromWire(const char* e)
{
    NetStatistic s;
    s.key = qFromBigEndian<quint32>(e);
    s.roundTripSum = qFromBigEndian<quint32>(e + 4);
    s.deliverySum = qFromBigEndian<quint32>(e + 8);
    s.roundTripMax = qFromBigEndian<quint16>(e + 12);
    s.deliveryMax = qFromBigEndian<quint16>(e + 14);
    s.sent = qFromBigEndian<quint16>(e + 16);
    s.resent = qFromBigEndian<quint16>(e + 18);
    s.failed = qFromBigEndian<quint16>(e + 20);
    // Is 0 in an entry written by toWire().
    s.spare = qFromBigEndian<quint16>(e + 22);
    s.received = qFromBigEndian<quint16>(e + 24);
    s.repeated = qFromBigEndian<quint16>(e + 26);
    s.pongs = qFromBigEndian<quint16>(e + 28);
    return s;
}
