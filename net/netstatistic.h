#ifndef NETSTATISTIC_H
#define NETSTATISTIC_H

#include <QList>
#include <QMetaType>

// One row of the traffic statistics; the fields in this order are the 32-byte wire entry
// (big-endian) of a STATISTIC packet.
class NetStatistic
{
public:
    quint32 key = 0; // kind * 4096 + area * 256 + id of the peer; 0 = own row
    quint32 roundTripSum = 0; // ms
    quint32 deliverySum = 0; // ms
    quint16 roundTripMax = 0;
    quint16 deliveryMax = 0;
    quint16 sent = 0;
    quint16 resent = 0;
    quint16 failed = 0;
    quint16 spare = 0;
    quint16 received = 0;
    quint16 repeated = 0;
    quint16 pongs = 0;

    void toWire(char* entry) const;
    static NetStatistic fromWire(const char* entry);
};

typedef QList<NetStatistic> NetStatisticList;

Q_DECLARE_METATYPE(NetStatistic)
Q_DECLARE_METATYPE(NetStatisticList)

#endif // NETSTATISTIC_H
