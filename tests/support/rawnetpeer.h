#ifndef RAWNETPEER_H
#define RAWNETPEER_H

#include "net/netpacket.h"
#include "net/tolkaaddress.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>
#include <functional>

// A hand-made peer of the scoring network for tests: it sends crafted datagrams and records every
// datagram it hears, without any transport logic of its own.
class RawNetPeer : public QObject
{
    Q_OBJECT

public:
    struct Heard
    {
        NetPacket packet; // header in host order
        QByteArray bytes; // the datagram as it came off the wire
        int length = 0;
        qint64 atMs = 0;
        QHostAddress from;
    };

    // Listens and sends on the loopback broadcast, where the applications of one machine meet.
    bool openLoopback();
    // Listens and sends on the scoring group through the interface that has the given IPv4;
    // with loopback on, applications of this host hear what it sends.
    bool openMulticast(const QHostAddress& interfaceIp, bool loopback = false);

    // A packet in host order, version and host set, checksum left to datagram().
    static NetPacket packet(int type, const TolkaAddress& from, const QString& host, quint8 destination = 0,
        quint8 destinationId = 0, quint32 sequence = 0, quint16 counter = 0, const QByteArray& payload = QByteArray());
    // The wire bytes of a host-order packet: header converted, checksum computed.
    static QByteArray datagram(NetPacket p);

    struct Malformed
    {
        const char* name;
        QByteArray bytes;
        NetPacketCheck check;
    };
    // The ways a received datagram fails the header checks, each made from one valid datagram.
    static QList<Malformed> malformedVariants(const QByteArray& valid);

    void send(const NetPacket& p) { sendBytes(datagram(p)); }
    void sendBytes(const QByteArray& bytes);
    // The body of a PING of that host sent at sentMs since 1970, or now (its send time and host).
    static QByteArray pingBody(const QString& host, qint64 sentMs = -1);
    // A heartbeat PONG that makes the transports list this address and host as a peer, sent at
    // sentMs since 1970, or now.
    void announce(const TolkaAddress& from, const QString& host, quint16 counter = 1, qint64 sentMs = -1);
    void ack(const Heard& data, const TolkaAddress& from, const QString& host);

    QList<Heard> heard;
    QList<Heard> heardOf(int type, quint32 sequence = 0, bool anySequence = true) const;
    void clear() { heard.clear(); }
    // Runs the event loop until cond holds or the time is up.
    static bool waitFor(const std::function<bool()>& cond, int timeoutMs);
    // Runs the event loop for that long.
    static void settle(int ms);

private slots:
    void readPending();

private:
    QUdpSocket m_socket;
    QHostAddress m_target;
};

#endif
