#ifndef WIREBYTES_H
#define WIREBYTES_H

#include <QtEndian>

// Big-endian fields of the message payloads; a value wider than its field leaves its low bits.
inline void put16(uchar* p, int value)
{
    qToBigEndian<quint16>(quint16(value), p);
}

inline void put32(uchar* p, qint64 value)
{
    qToBigEndian<quint32>(quint32(value), p);
}

inline quint16 get16(const uchar* p)
{
    return qFromBigEndian<quint16>(p);
}

inline quint32 get32(const uchar* p)
{
    return qFromBigEndian<quint32>(p);
}

#endif
