/*
 * Prepares, converts and checks datagrams and computes their fingerprints. For sending, the fields
 * are filled in host order, then convertHeader() and after it setChecksum() must run, because the
 * checksum reads the size in network order. On reception checkDatagram() works on the raw bytes,
 * so it belongs before convertHeader().
 */
#include "netpacket.h"

#include <QtEndian>
#include <cstring>

static const quint8 kProtocolVersion = 12;

int netProtocolVersion()
{
    return kProtocolVersion;
}

void NetPacket::clear(int packetType)
{
    // Only the header is zeroed. The payload keeps its old bytes, which size 0 leaves out of the
    // datagram.
    memset(this, 0, NetHeaderSize);
    version = kProtocolVersion;
    type = quint8(packetType);
}

void NetPacket::convertHeader()
{
    // The same byte swap both ways; on a big-endian host it is a no-op.
    sequence = qToBigEndian(sequence);
    size = qToBigEndian(size);
    delay = qToBigEndian(delay);
    counter = qToBigEndian(counter);
}

void NetPacket::setChecksum()
{
    checksum = qToBigEndian(packetChecksum(reinterpret_cast<const char*>(this)));
}

int NetPacket::datagramSize(bool networkOrder) const
{
    const int n = networkOrder ? qFromBigEndian(size) : size;
    return NetHeaderSize + qMin(n, int(NetMaxPayload));
}

quint32 packetChecksum(const char* datagram)
{
    const quint16 size = qFromBigEndian<quint16>(datagram + 8);
    if (size > NetMaxPayload)
        return 0xFFFFFFFFu;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(datagram);
    quint32 sum = 0;
    // Starts behind the checksum field, which therefore does not count itself. At most 1100 bytes
    // are added, so the sum stays at or below 280500 and cannot equal the error value.
    for (int i = 4; i < NetHeaderSize + size; ++i)
        sum += p[i];
    return sum;
}

NetPacketCheck checkDatagram(const char* datagram, qint64 len)
{
    if (!datagram || len < NetHeaderSize)
        return PacketTooShort;
    const quint16 size = qFromBigEndian<quint16>(datagram + 8);
    // Tested before the checksum, which reads as many bytes as the size field claims. A datagram
    // longer than that passes, and its extra bytes are ignored.
    if (size > NetMaxPayload || len < NetHeaderSize + qint64(size))
        return PacketBadSize;
    if (packetChecksum(datagram) != qFromBigEndian<quint32>(datagram))
        return PacketBadChecksum;
    if (quint8(datagram[10]) != kProtocolVersion)
        return PacketBadVersion;
    return PacketValid;
}

quint32 nextSequence(quint32 sequence)
{
    return sequence >= 0x7FFFFFFEu ? 1u : sequence + 1u;
}

quint32 sequenceStart(qint64 microsSinceEpoch)
{
    const qint64 range = 0x7FFFFFFE; // so that nextSequence() of it is 1 .. 0x7FFFFFFE
    // The remainder of a negative number is negative in C++, hence the added range: -5 gives
    // 0x7FFFFFF9.
    return quint32(((microsSinceEpoch % range) + range) % range);
}

namespace {
// FNV-1a, 64 bits.
const quint64 kFnvStart = 14695981039346656037ull;
inline void fnvAdd(quint64& h, uchar byte)
{
    h ^= byte;
    h *= 1099511628211ull;
}
} // namespace

quint64 datagramDigest(const char* bytes, qint64 length)
{
    quint64 h = kFnvStart;
    for (qint64 i = 0; i < length; ++i)
        fnvAdd(h, uchar(bytes[i]));
    return h | 1; // never 0: that stands for none
}

quint64 dataDigest(const NetPacket& packet)
{
    quint64 h = kFnvStart;
    auto add = [&h](uchar byte) { fnvAdd(h, byte); };
    add(packet.destination);
    add(packet.destinationId);
    // Split by shifts, so that the digest does not depend on the host's byte order.
    add(uchar(packet.size >> 8));
    add(uchar(packet.size));
    const int n = qMin(int(packet.size), int(NetMaxPayload));
    for (int i = 0; i < n; ++i)
        add(uchar(packet.payload[i]));
    return h;
}
