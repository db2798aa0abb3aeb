#ifndef APPLOCATION_H
#define APPLOCATION_H

#include "peersession.h"
#include "tolkaaddress.h"

#include <QMetaType>

#include <cstring>
#include <ctime>

// One known peer. A peer is its address together with its host name: the same address on two
// hosts makes two entries.
class AppLocation
{
public:
    TolkaAddress address;
    char host[60] = {};
    time_t lastPacket = 0; // last PING, PONG, ACK or unknown packet; 0 after each DATA
    time_t lastData = 0; // last DATA, or the first sighting
    quint32 counter = 0; // transmission counter of the last DATA taken in
    quint32 sequence = 0; // sequence number of that DATA; 0 while none was taken in
    quint64 digest = 0; // dataDigest() of that DATA: tells a copy of it from another DATA of that number
    PeerSession session; // which run of the peer its packets come from
    // In appLost and newApp: the run lost was judged ended by a new run of the peer, and the new
    // run is that one (started again without its SHUTDOWN).
    bool startedAgain = false;

    // What a DATA taken in tells of its peer; the peer's run stays as judged.
    void takeIn(const AppLocation& data)
    {
        lastPacket = data.lastPacket;
        lastData = data.lastData;
        counter = data.counter;
        sequence = data.sequence;
        digest = data.digest;
    }
    bool sameApp(const AppLocation& o) const { return address == o.address && strncmp(host, o.host, sizeof host) == 0; }

    // Exactly once: what a DATA for this application comes to, set against the last DATA taken in
    // of the peer (its number and content): the same transmission through another socket, another
    // transmission of it (acknowledged again, never delivered again), or a new DATA.
    enum class DataTake { New, SameTransmission, Resent };
    DataTake dataTake(quint16 transmission, quint32 number, quint64 content) const
    {
        if (sequence == 0 || sequence != number || digest != content)
            return DataTake::New;
        return transmission == quint16(counter) ? DataTake::SameTransmission : DataTake::Resent;
    }
    // A DATA up to 9 numbers behind the last one taken in, where that one was the run's beyond doubt
    // and the run took in none of this number and content: a stale one its sender has finished
    // with, dropped unacknowledged (gaps ahead are accepted).
    bool staleData(const PeerSession::Packet& p) const;
    // A DATA that repeats one taken in (PeerSession::repeats): acknowledged again, never delivered
    // again.
    bool repeatsData(const PeerSession::Packet& p) const { return session.repeats(p); }
    void takeData(quint16 transmission, quint32 number, quint64 content)
    {
        counter = transmission;
        sequence = number;
        digest = content;
    }
};

Q_DECLARE_METATYPE(AppLocation)

#endif // APPLOCATION_H
