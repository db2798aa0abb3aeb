#include "applocation.h"

#include "netpacket.h"

bool AppLocation::staleData(const PeerSession::Packet& p) const
{
    const quint32 number = p.sequence;
    if (sequence == 0 || number == sequence || nextSequence(sequence) == number)
        return false;
    if (!session.lastDataSure() || session.tookInBefore(p))
        return false;
    // How far behind the last one it lies, and how far ahead across the wrap.
    const qint64 last = sequence;
    const qint64 seq = number;
    const qint64 old = seq < last ? last - seq : last + 0x7FFFFFFF - seq;
    const qint64 wrap = seq < last ? seq + 0x7FFFFFFF - last : seq - last;
    return old <= 9 && old < wrap;
}
