#ifndef QUEUEPACKET_H
#define QUEUEPACKET_H

#include "netpacket.h"

// One DATA packet of the send queue, in host order, with the clock time it was queued.
class QueuePacket
{
public:
    qint64 queuedMs = 0; // LumoClock::nowMs() at queuing
    NetPacket packet;
};

#endif // QUEUEPACKET_H
