/*
 * Keeps a copy of what a transport delivers in two parallel lists, payload and sender under one
 * index, and prints them as text.
 */
#include "receiveddata.h"

#include "net/tolkanetio.h"

#include <QStringList>

ReceivedData::ReceivedData(TolkaNetIo& io)
{
    connect(&io, &TolkaNetIo::dataReceived, this, [this](const void* data, int size, TolkaAddress& from) {
        // The bytes are copied, since the pointer belongs to the transport's call.
        payloads.append(QByteArray(static_cast<const char*>(data), size));
        senders.append(from);
    });
}

QStringList ReceivedData::lines() const
{
    QStringList out;
    for (int i = 0; i < payloads.size(); ++i)
        out << QStringLiteral("%1 %2 %3 ").arg(senders.at(i).kind).arg(senders.at(i).area).arg(senders.at(i).id)
                + QString::fromUtf8(payloads.at(i));
    return out;
}
