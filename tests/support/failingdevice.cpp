/*
 * Collects what is written in a byte array until the capacity is used up, then answers with -1 and
 * an error text.
 */
#include "failingdevice.h"

FailingDevice::FailingDevice(qint64 capacity)
    : capacity(capacity)
{ }

qint64 FailingDevice::writeData(const char* data, qint64 len)
{
    const qint64 room = capacity - written.size();
    if (room <= 0) {
        setErrorString(QStringLiteral("device full"));
        return -1;
    }
    // A write may be taken in part: with capacity 10 and 8 bytes held, 5 bytes offered give 2, and
    // the next write fails.
    const qint64 n = qMin(room, len);
    written.append(data, int(n));
    return n;
}
