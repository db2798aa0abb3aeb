#ifndef CAPTURINGPROTOCOL_H
#define CAPTURINGPROTOCOL_H

#include "net/tolkaprotocol.h"

#include <QByteArray>
#include <QList>

// A message layer without a transport: every payload it sends is kept with its destination, and
// the delay of the "current packet" is whatever the test sets.
class CapturingProtocol : public TolkaProtocol
{
public:
    struct Sent
    {
        QByteArray payload;
        bool hasDestination = false;
        TolkaAddress to;
    };

    CapturingProtocol()
        : TolkaProtocol(nullptr)
    { }

    // Hands a payload to the receive path as the transport would, from the given sender.
    void receive(const QByteArray& payload, const TolkaAddress& from = TolkaAddress(1, 1, 0));

    QList<Sent> sent;
    int delay = 0;

protected:
    int transmit(const void* data, int size, const TolkaAddress* to) override;
    int packetDelay() const override { return delay; }
};

#endif
