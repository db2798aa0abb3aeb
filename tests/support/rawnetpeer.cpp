/*
 * Sends hand-built packets on the scoring network and records what arrives. One of the open
 * methods comes first, as it binds the socket and sets the target for all sends. Outgoing packets
 * are built in host order by packet() and turned into wire form by datagram(); incoming ones go
 * through readPending() into heard. Reception depends on the event loop, so tests wait with
 * waitFor() or settle() before they look at heard.
 */
#include "rawnetpeer.h"

#include "core/lumohelpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkInterface>
#include <QThread>
#include <cstring>
#include <sys/socket.h>

static const char* kGroup = "239.255.5.97";

bool RawNetPeer::openLoopback()
{
    m_target = QHostAddress(QStringLiteral("127.255.255.255"));
    // Sharing the address lets this peer and the applications under test use the same port on one
    // machine.
    if (!m_socket.bind(m_target, NetPort, QUdpSocket::ShareAddress))
        return false;
    const int on = 1;
    // Linux refuses to send to a broadcast address on a socket without this option.
    setsockopt(int(m_socket.socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    connect(&m_socket, &QUdpSocket::readyRead, this, &RawNetPeer::readPending);
    return true;
}

bool RawNetPeer::openMulticast(const QHostAddress& interfaceIp, bool loopback)
{
    m_target = QHostAddress(QString::fromLatin1(kGroup));
    // Stays invalid, and the call fails, when no interface has the given address.
    QNetworkInterface iface;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip() == interfaceIp)
                iface = i;
    if (!iface.isValid() || !m_socket.bind(m_target, NetPort, QUdpSocket::ShareAddress))
        return false;
    // Needs the bound socket, so it cannot move above the bind.
    m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, loopback ? 1 : 0);
    if (!m_socket.joinMulticastGroup(m_target, iface))
        return false;
    // Joining only selects where to listen; this selects the interface for sending, which would
    // otherwise follow the routing table.
    m_socket.setMulticastInterface(iface);
    connect(&m_socket, &QUdpSocket::readyRead, this, &RawNetPeer::readPending);
    return true;
}

NetPacket RawNetPeer::packet(int type, const TolkaAddress& from, const QString& host, quint8 destination,
    quint8 destinationId, quint32 sequence, quint16 counter, const QByteArray& payload)
{
    NetPacket p;
    // Clears unused payload and padding too, so equal arguments give equal bytes.
    memset(&p, 0, sizeof p);
    p.clear(type);
    p.source = from.addressByte();
    p.sourceId = from.id;
    p.destination = destination;
    p.destinationId = destinationId;
    p.sequence = sequence;
    p.counter = counter;
    toUtf8Buffer(p.host, host, sizeof p.host);
    // A payload longer than NetMaxPayload is cut, and the size field states what was really
    // copied.
    p.size = quint16(qMin(payload.size(), int(NetMaxPayload)));
    memcpy(p.payload, payload.constData(), p.size);
    return p;
}

QByteArray RawNetPeer::datagram(NetPacket p)
{
    // The length is taken before the conversion swaps the size field: on a little-endian machine a
    // size of 3 would read as 768 afterwards. The checksum comes last because it covers the
    // converted header. The packet is a copy, so the caller's stays in host order.
    const int length = NetHeaderSize + p.size;
    p.convertHeader();
    p.setChecksum();
    return QByteArray(reinterpret_cast<const char*>(&p), length);
}

// The valid datagram needs at least one payload byte; without one, cutting off its last byte would
// make it shorter than a header instead of giving a wrong size.
QList<RawNetPeer::Malformed> RawNetPeer::malformedVariants(const QByteArray& valid)
{
    QList<Malformed> out;
    out.append({ "79 bytes", valid.left(NetHeaderSize - 1), PacketTooShort });
    out.append({ "empty", QByteArray(), PacketTooShort });

    // The checksum no longer fits either, yet the expected result is the size error, so the size
    // has to be checked before the checksum.
    QByteArray tooBig = valid;
    tooBig[8] = char(0x04); // size field 1025
    tooBig[9] = char(0x01);
    out.append({ "size field 1025", tooBig, PacketBadSize });

    out.append({ "size beyond the datagram", valid.left(valid.size() - 1), PacketBadSize });

    // The checksum is deliberately not redone, so the changed bit is what gets noticed.
    QByteArray flipped = valid;
    flipped[20] = char(flipped[20] ^ 0x10);
    out.append({ "one flipped bit", flipped, PacketBadChecksum });

    NetPacket other;
    memcpy(&other, valid.constData(), size_t(valid.size()));
    other.version = 11;
    other.convertHeader(); // back to host order, so datagram() can redo the wire form
    out.append({ "another version", datagram(other), PacketBadVersion });
    return out;
}

void RawNetPeer::sendBytes(const QByteArray& bytes)
{
    m_socket.writeDatagram(bytes, m_target, NetPort);
}

QByteArray RawNetPeer::pingBody(const QString& host, qint64 sentMs)
{
    NetPingBody body;
    memset(&body, 0, sizeof body);
    // A negative time stands for now. A time of 1500 ms is split into 1 second and 500 millis.
    const qint64 ms = sentMs >= 0 ? sentMs : QDateTime::currentMSecsSinceEpoch();
    body.seconds = quint32(ms / 1000);
    body.millis = quint32(ms % 1000);
    toUtf8Buffer(body.host, host, sizeof body.host);
    return QByteArray(reinterpret_cast<const char*>(&body), sizeof body);
}

void RawNetPeer::announce(const TolkaAddress& from, const QString& host, quint16 counter, qint64 sentMs)
{
    // A PONG of the sender's own host, answering its PING of the moment as heard on loopback: it
    // carries the sender's time. (A heartbeat names no address; the office takes two heartbeats
    // closer together than a program sends them for two programs.)
    quint32 loopback = 0x7F000001;
    QByteArray address(reinterpret_cast<const char*>(&loopback), int(sizeof loopback));
    const QByteArray body = pingBody(host, sentMs) + address;
    send(packet(NET_PONG, from, host, 0, 0, 0, counter, body));
}

void RawNetPeer::ack(const Heard& data, const TolkaAddress& from, const QString& host)
{
    // Addressed to the source of the heard packet and with its sequence number, which ties the
    // answer to that packet.
    send(packet(NET_ACK, from, host, data.packet.source, data.packet.sourceId, data.packet.sequence, 7));
}

QList<RawNetPeer::Heard> RawNetPeer::heardOf(int type, quint32 sequence, bool anySequence) const
{
    QList<Heard> out;
    // With anySequence left at its default of true, the sequence argument is ignored; pass false
    // to filter by it.
    for (const Heard& h : heard)
        if (h.packet.type == type && (anySequence || h.packet.sequence == sequence))
            out.append(h);
    return out;
}

bool RawNetPeer::waitFor(const std::function<bool()>& cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time, so one that already holds succeeds without running
    // any events.
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void RawNetPeer::settle(int ms)
{
    // The condition never holds, so events are handled for the whole time.
    waitFor([] { return false; }, ms);
}

void RawNetPeer::readPending()
{
    // Empties the queue, because one readyRead may stand for several datagrams.
    while (m_socket.hasPendingDatagrams()) {
        Heard h;
        memset(&h.packet, 0, sizeof h.packet);
        const qint64 n = m_socket.readDatagram(reinterpret_cast<char*>(&h.packet), sizeof h.packet, &h.from);
        // Also drops a failed read, which gives -1.
        if (n < NetHeaderSize)
            continue;
        h.length = int(n);
        // Copied before the header is converted, so bytes keeps the wire order while packet is in
        // host order.
        h.bytes = QByteArray(reinterpret_cast<const char*>(&h.packet), int(n));
        h.packet.convertHeader();
        h.atMs = QDateTime::currentMSecsSinceEpoch();
        heard.append(h);
    }
}
