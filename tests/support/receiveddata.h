#ifndef RECEIVEDDATA_H
#define RECEIVEDDATA_H

#include "net/tolkaaddress.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class TolkaNetIo;

// Records what a transport delivers (its dataReceived argument is a reference and cannot be
// queued, so a signal spy cannot take it).
class ReceivedData : public QObject
{
    Q_OBJECT

public:
    explicit ReceivedData(TolkaNetIo& io);

    QList<QByteArray> payloads;
    QList<TolkaAddress> senders;
    // "KIND AREA ID PAYLOAD" per delivery.
    QStringList lines() const;
};

#endif
