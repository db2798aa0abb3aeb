#ifndef NETPACKET_H
#define NETPACKET_H

#include <QtGlobal>
#include <cstddef>

// Packet types of the scoring network (header byte 15).
enum NetPacketType { NET_PING = 0, NET_PONG = 1, NET_SHUTDOWN = 2, NET_ACK = 3, NET_DATA = 4, NET_STATISTIC = 5 };

// Outcome of the checks on a received datagram, in the order they are made.
enum NetPacketCheck { PacketValid = 0, PacketTooShort, PacketBadSize, PacketBadChecksum, PacketBadVersion };

enum : int {
    NetHeaderSize = 80,
    NetMaxPayload = 1024,
    NetMaxDatagram = NetHeaderSize + NetMaxPayload,
    NetPingBodySize = 68,
    NetPongBodySize = 72,
    NetStatisticEntrySize = 32,
    NetMaxStatisticEntries = NetMaxPayload / NetStatisticEntrySize,
    NetPort = 20593
};

// One UDP datagram: the 80-byte header and up to 1024 bytes of payload. sequence, size, delay and
// counter are big-endian on the wire; the transport keeps them in host order while it works on a
// packet and converts them with convertHeader() around the transmission.
class NetPacket
{
public:
    quint32 checksum;
    quint32 sequence;
    quint16 size;
    quint8 version;
    quint8 source;
    quint8 sourceId;
    quint8 destination;
    quint8 destinationId;
    quint8 type;
    char host[60];
    quint16 delay;
    quint16 counter;
    char payload[NetMaxPayload];

    // A header-only packet of the given type, version set, all other fields zero.
    void clear(int packetType);
    // Host order <-> network order of sequence, size, delay and counter (its own inverse).
    void convertHeader();
    // Computes and stores the checksum; the header must already be in network order.
    void setChecksum();
    int datagramSize(bool networkOrder) const;
};

static_assert(offsetof(NetPacket, sequence) == 4, "wire layout");
static_assert(offsetof(NetPacket, size) == 8, "wire layout");
static_assert(offsetof(NetPacket, version) == 10, "wire layout");
static_assert(offsetof(NetPacket, type) == 15, "wire layout");
static_assert(offsetof(NetPacket, host) == 16, "wire layout");
static_assert(offsetof(NetPacket, delay) == 76, "wire layout");
static_assert(offsetof(NetPacket, counter) == 78, "wire layout");
static_assert(offsetof(NetPacket, payload) == NetHeaderSize, "wire layout");
static_assert(sizeof(NetPacket) == NetMaxDatagram, "wire layout");

// PING body; PONG adds the IPv4 address the PING came from. Written and read in native order.
struct NetPingBody
{
    quint32 seconds;
    quint32 millis;
    char host[60];
};
struct NetPongBody
{
    NetPingBody ping;
    quint32 ipv4;
};
static_assert(sizeof(NetPingBody) == NetPingBodySize, "wire layout");
static_assert(sizeof(NetPongBody) == NetPongBodySize, "wire layout");

int netProtocolVersion();
// Checksum over the datagram bytes whose header is in network order: the byte sum of offsets
// 4 .. 79 + size, or 0xFFFFFFFF when the size field exceeds 1024. The caller guarantees that
// 80 + size bytes are readable (checkDatagram does).
quint32 packetChecksum(const char* datagram);
// The checks on a received datagram of len bytes, in order; never reads past len.
NetPacketCheck checkDatagram(const char* datagram, qint64 len);
// Sequence numbers of DATA run 1 .. 0x7FFFFFFE and then start at 1 again.
quint32 nextSequence(quint32 sequence);
// Where a sender's DATA numbering begins (the number before its first DATA), taken from the
// microseconds since 1970 at its start: a restarted sender must not begin on or just behind the
// numbers of its previous run, and no sender finishes a DATA per microsecond.
quint32 sequenceStart(qint64 microsSinceEpoch);
// Fingerprint of a DATA packet in host order: destination, size and payload. Every transmission
// of one DATA has the same.
quint64 dataDigest(const NetPacket& packet);
// What tells one received datagram from any other: the hash of all its bytes, which its copies
// through other interfaces share.
quint64 datagramDigest(const char* bytes, qint64 length);

#endif // NETPACKET_H
