#include "capturingprotocol.h"

#include <cstring>
#include <memory>

void CapturingProtocol::receive(const QByteArray& payload, const TolkaAddress& from)
{
    // A heap block of exactly the payload's size, so the sanitizer sees any read past its end.
    const int size = payload.size();
    std::unique_ptr<char[]> buffer(new char[size_t(qMax(size, 1))]);
    if (size > 0)
        memcpy(buffer.get(), payload.constData(), size_t(size));
    TolkaAddress sender = from;
    dataReceived(size > 0 ? buffer.get() : nullptr, size, sender);
}

int CapturingProtocol::transmit(const void* data, int size, const TolkaAddress* to)
{
    Sent s;
    s.payload = QByteArray(static_cast<const char*>(data), size);
    s.hasDestination = to != nullptr;
    if (to)
        s.to = *to;
    sent.append(s);
    return sent.size();
}
