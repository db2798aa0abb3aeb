#include "xlsrecords.h"

#include <QtEndian>

XlsRecords::XlsRecords(const QByteArray& data)
    : file(data)
{
    entry = file.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18));
    int at = file.indexOf(QByteArray::fromHex("0908100000060500")); // BOF of the globals, BIFF8
    if (entry < 0 || at < 0 || entry + 124 > file.size())
        return;
    const int end = at + int(qFromLittleEndian<quint32>(file.constData() + entry + 120));
    while (at + 4 <= end && end <= file.size()) {
        records.append(at);
        at += 4 + qFromLittleEndian<quint16>(file.constData() + at + 2);
    }
    if (at != end)
        records.clear();
}

quint16 XlsRecords::type(int record) const
{
    return qFromLittleEndian<quint16>(file.constData() + record);
}

int XlsRecords::first(quint16 wanted) const
{
    for (int r : records)
        if (type(r) == wanted)
            return r;
    return -1;
}

int XlsRecords::last(quint16 wanted) const
{
    for (int i = records.size() - 1; i >= 0; --i)
        if (type(records.at(i)) == wanted)
            return records.at(i);
    return -1;
}

int XlsRecords::lastSharedString() const
{
    const int sst = first(0x00FC);
    if (sst < 0)
        return -1;
    const int end = sst + 4 + qFromLittleEndian<quint16>(file.constData() + sst + 2);
    const quint32 count = qFromLittleEndian<quint32>(file.constData() + sst + 8);
    int at = sst + 12;
    int last = -1;
    quint32 i = 0;
    for (; i < count && at + 3 <= end; ++i) {
        last = at;
        const uchar flags = uchar(file.at(at + 2));
        const int characters = qFromLittleEndian<quint16>(file.constData() + at) * ((flags & 1) ? 2 : 1);
        at += 3;
        int tail = 0;
        if (flags & 8) { // formatting runs, 4 bytes each
            tail += 4 * qFromLittleEndian<quint16>(file.constData() + at);
            at += 2;
        }
        if (flags & 4) { // phonetics
            tail += int(qFromLittleEndian<quint32>(file.constData() + at));
            at += 4;
        }
        at += characters + tail;
    }
    return at == end && i == count ? last : -1;
}

int XlsRecords::rootEntry() const
{
    const int root = int(qFromLittleEndian<quint32>(file.constData() + 48) + 1) * 512;
    return file.mid(root, 20) == QByteArray("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20) ? root : -1;
}

QVector<int> XlsRecords::sheet(int n) const
{
    // Substreams nest (a chart inside a sheet): a sheet ends at the EOF of its own level.
    QVector<int> out;
    int sheets = -1;
    int depth = 0;
    for (int r : records) {
        if (type(r) == 0x0809 && depth++ == 0)
            ++sheets;
        if (sheets == n + 1)
            out.append(r);
        if (type(r) == 0x000A && depth > 0)
            --depth;
    }
    return out;
}

QByteArray XlsRecords::moved(int from, int to) const
{
    const int end = records.isEmpty()
        ? 0
        : records.last() + 4 + qFromLittleEndian<quint16>(file.constData() + records.last() + 2);
    if (!records.contains(from) || (to != -1 && !records.contains(to)))
        return QByteArray();
    if (to == -1)
        to = end;
    const int size = 4 + qFromLittleEndian<quint16>(file.constData() + from + 2);
    const QByteArray record = file.mid(from, size);
    QByteArray out = file;
    if (to > from) {
        out.replace(from, to - from - size, file.mid(from + size, to - from - size));
        out.replace(to - size, size, record);
    } else {
        out.replace(to + size, from - to, file.mid(to, from - to));
        out.replace(to, size, record);
    }
    return out;
}

QByteArray overwritten(const QByteArray& file, int offset, const QByteArray& bytes)
{
    if (offset < 0 || offset + bytes.size() > file.size())
        return QByteArray();
    QByteArray out = file;
    out.replace(offset, bytes.size(), bytes);
    return out;
}
