/*
 * Takes the workbook stream of a compound file apart into record offsets, and builds such streams
 * and files from nothing. The constructor fills the list of offsets once; the look-ups read the
 * file through it, and the changing functions return altered copies, so the offsets stay true for
 * the object. In the other direction the Biff functions make single records, biffWorkbook() joins
 * them into a stream with its sheet offsets worked out, and compoundFile() lays that stream out in
 * sectors behind a header.
 */
#include "xlsrecords.h"

#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstring>

XlsRecords::XlsRecords(const QByteArray& data)
    : file(data)
{
    // The directory holds the name in UTF-16 with its terminator: 9 units, 18 bytes. The length
    // must be given, as the first zero byte would otherwise end the text.
    entry = file.indexOf(QByteArray("W\0o\0r\0k\0b\0o\0o\0k\0\0\0", 18));
    int at = file.indexOf(QByteArray::fromHex("0908100000060500")); // BOF of the globals, BIFF8
    if (entry < 0 || at < 0 || entry + 124 > file.size())
        return;
    // The entry keeps the stream's size at byte 120; the check above makes sure these four bytes
    // exist.
    const int end = at + int(qFromLittleEndian<quint32>(file.constData() + entry + 120));
    // A record is a 16-bit type, a 16-bit length and the data. The BOF found above has length
    // 0x0010, so the next record starts 4 + 16 = 20 bytes later. If the stream claims to reach
    // past the file, the loop does not run and the list stays empty.
    while (at + 4 <= end && end <= file.size()) {
        records.append(at);
        at += 4 + qFromLittleEndian<quint16>(file.constData() + at + 2);
    }
    // A last record that is cut short or runs over the end makes all the offsets doubtful, so none
    // are kept.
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

// Steps over the texts one after another, since their lengths vary and nothing here points at the
// last one.
int XlsRecords::lastSharedString() const
{
    const int sst = first(0x00FC);
    if (sst < 0)
        return -1;
    const int end = sst + 4 + qFromLittleEndian<quint16>(file.constData() + sst + 2);
    // The SST data begins with two 32-bit counts; the second is the number of texts stored, which
    // follow at byte 12 of the record.
    const quint32 count = qFromLittleEndian<quint32>(file.constData() + sst + 8);
    int at = sst + 12;
    int last = -1;
    quint32 i = 0;
    for (; i < count && at + 3 <= end; ++i) {
        last = at;
        const uchar flags = uchar(file.at(at + 2));
        // The length counts characters, not bytes: with flag 1 each takes two.
        const int characters = qFromLittleEndian<quint16>(file.constData() + at) * ((flags & 1) ? 2 : 1);
        at += 3;
        // The sizes of the optional parts stand before the characters, the parts themselves after
        // them. So the sizes are added up in tail first: 3 one-byte characters with 2 formatting
        // runs take 3 + 2 + 3 + 8 = 16 bytes.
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
    // Both must hold: a text that goes on in a following record leaves at beyond end, and a short
    // table leaves i below count.
    return at == end && i == count ? last : -1;
}

int XlsRecords::rootEntry() const
{
    // The header's field at byte 48 is a sector number. Sector 0 follows the 512-byte header, so
    // sector 2 starts at (2 + 1) * 512 = 1536. The name is compared to catch a number that leads
    // elsewhere.
    const int root = int(qFromLittleEndian<quint32>(file.constData() + 48) + 1) * 512;
    return file.mid(root, 20) == QByteArray("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20) ? root : -1;
}

QVector<int> XlsRecords::sheet(int n) const
{
    // Substreams nest (a chart inside a sheet): a sheet ends at the EOF of its own level.
    QVector<int> out;
    // The globals are the first substream at the outer level and raise this to 0, so sheet n is
    // reached at n + 1.
    int sheets = -1;
    int depth = 0;
    for (int r : records) {
        // The depth grows at every BOF, but the sheet count only when the BOF is not inside
        // another substream.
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
    // Offsets that are not in the list, such as the -1 of a failed look-up for from, are refused
    // here.
    if (!records.contains(from) || (to != -1 && !records.contains(to)))
        return QByteArray();
    if (to == -1)
        to = end;
    const int size = 4 + qFromLittleEndian<quint16>(file.constData() + from + 2);
    const QByteArray record = file.mid(from, size);
    QByteArray out = file;
    // The bytes between slide into the gap, and the record takes the room freed at the other side.
    // With from 100, size 20 and to 150, bytes 120 to 149 go to 100 and the record to 130. Reading
    // from file, not out, keeps the source intact, and the total size does not change.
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
    // The check for a negative offset also catches the -1 the look-ups give when they find
    // nothing.
    if (offset < 0 || offset + bytes.size() > file.size())
        return QByteArray();
    QByteArray out = file;
    out.replace(offset, bytes.size(), bytes);
    return out;
}

namespace Biff {

QByteArray record(quint16 type, const QByteArray& data)
{
    // The length field has 16 bits, so data must stay below 65536 bytes.
    return littleEndian(type) + littleEndian(quint16(data.size())) + data;
}

QByteArray bof(quint16 kind)
{
    // BIFF8, its build and year, no history flags, the lowest version to read it.
    return record(0x0809,
        littleEndian<quint16>(0x0600) + littleEndian(kind) + littleEndian<quint16>(0x0DBB)
            + littleEndian<quint16>(0x07CC) + littleEndian<quint32>(0) + littleEndian<quint32>(6));
}

QByteArray eof()
{
    return record(0x000A);
}

QByteArray dimensions(quint32 rows, quint16 columns)
{
    // The record stores the first row and column used and the ones after the last: cells A1 to B3
    // are rows 3, columns 2.
    return record(0x0200,
        littleEndian<quint32>(0) + littleEndian(rows) + littleEndian<quint16>(0) + littleEndian(columns)
            + littleEndian<quint16>(0));
}

namespace {

// A cell's row, column and cell format (the first one that is no style).
QByteArray cellHead(quint16 row, quint16 column)
{
    return littleEndian(row) + littleEndian(column) + littleEndian<quint16>(15);
}

} // namespace

QByteArray number(quint16 row, quint16 column, double value)
{
    quint64 bits = 0;
    // The bits are copied, not converted: littleEndian() casts its value to an integer, which
    // would turn 1.5 into 1.
    std::memcpy(&bits, &value, sizeof bits);
    return record(0x0203, cellHead(row, column) + littleEndian(bits));
}

QByteArray label(quint16 row, quint16 column, const QString& text)
{
    const QByteArray latin = text.toLatin1();
    // The zero byte after the length says one byte per character, which is why the text is turned
    // into Latin-1.
    return record(0x0204, cellHead(row, column) + littleEndian(quint16(latin.size())) + '\0' + latin);
}

} // namespace Biff

QByteArray biffWorkbook(const QVector<BiffSheet>& sheets)
{
    using namespace Biff;
    QByteArray globals = bof(0x0005) + record(0x0042, littleEndian<quint16>(0x04B0)); // CODEPAGE: UTF-16
    // FONT: 10 points, Arial; five of them, as the fourth has no index.
    const QByteArray font = record(0x0031,
        littleEndian<quint16>(200) + littleEndian<quint16>(0) + littleEndian<quint16>(0x7FFF)
            + littleEndian<quint16>(400) + QByteArray(6, '\0') + char(5) + '\0' + "Arial");
    for (int i = 0; i < 5; ++i)
        globals += font;
    // XF: 15 style formats, then the one of the cells.
    for (int i = 0; i < 16; ++i)
        globals += record(0x00E0,
            littleEndian<quint32>(0) + littleEndian<quint16>(i < 15 ? 0xFFF5 : 0x0001) + littleEndian<quint16>(0x20)
                + QByteArray(10, '\0') + littleEndian<quint16>(0x20C0));
    auto boundSheet = [](quint32 offset, const QString& name) {
        const QByteArray latin = name.toLatin1();
        return record(0x0085, littleEndian(offset) + QByteArray(2, '\0') + char(latin.size()) + '\0' + latin);
    };
    // Each BOUNDSHEET holds its sheet's offset from the start of the stream, yet stands before all
    // sheets. Its size depends on the name alone, so records with offset 0 are measured first; at
    // is then where the first sheet's BOF will lie.
    int at = globals.size() + eof().size();
    for (const BiffSheet& sheet : sheets)
        at += boundSheet(0, sheet.name).size();
    QByteArray body;
    for (const BiffSheet& sheet : sheets) {
        // The body is measured before this sheet joins it. A BOF takes 20 bytes, so after a first
        // sheet with 30 bytes of records the second is listed at at + 50, plus its shift.
        globals += boundSheet(quint32(at + body.size() + sheet.offsetShift), sheet.name);
        body += bof(0x0010) + sheet.records;
    }
    return globals + eof() + body;
}

QByteArray compoundFile(
    const QByteArray& stream, const QVector<quint32>& miniSectors, int sectorSize, const QByteArray& otherStream)
{
    const quint32 end = 0xFFFFFFFE;
    const quint32 none = 0xFFFFFFFF;
    const int perSector = sectorSize / 4;
    const bool mini = stream.size() < 4096;
    QVector<quint32> pieces = miniSectors;
    for (quint32 k = 0; mini && miniSectors.isEmpty() && k < quint32((stream.size() + 63) / 64); ++k)
        pieces.append(k);
    // The mini stream: the workbook's pieces where they are sent, the rest the other stream's.
    QVector<quint32> miniFat;
    QByteArray miniStream;
    QVector<quint32> other;
    if (mini) {
        // The highest mini sector used sets the length of the mini stream. For 100 bytes sent to {
        // 2, 0 } it has 3 sectors: bytes 0 to 63 lie in sector 2, the rest in sector 0, and the
        // chain runs 2, 0, end. Sector 1 is left for the other stream.
        const quint32 count = *std::max_element(pieces.begin(), pieces.end()) + 1;
        miniFat.fill(none, int(count));
        miniStream.fill('\0', int(count) * 64);
        for (int k = 0; k < pieces.size(); ++k) {
            miniStream.replace(int(pieces.at(k)) * 64, 64, stream.mid(k * 64, 64).leftJustified(64, '\0'));
            miniFat[int(pieces.at(k))] = k + 1 < pieces.size() ? pieces.at(k + 1) : end;
        }
        for (quint32 s = 0; s < count; ++s)
            if (!pieces.contains(s))
                other.append(s);
        for (int k = 0; k < other.size(); ++k) {
            miniStream.replace(int(other.at(k)) * 64, 64, otherStream.mid(k * 64, 64).leftJustified(64, '\0'));
            miniFat[int(other.at(k))] = k + 1 < other.size() ? other.at(k + 1) : end;
        }
    }
    // The sectors: the mini stream (or the workbook), the mini table, the directory, the table.
    QVector<QByteArray> sectors;
    QVector<quint32> fat;
    // Appends bytes as a chain of sectors and returns the number of the first. After each append
    // the sector count is the number of the next one, so it serves as the link, and the last link
    // is then overwritten with the end mark. 1000 bytes added at sector 3 give 3 -> 4 -> end.
    // Empty bytes still take one sector.
    auto add = [&](const QByteArray& bytes) {
        const quint32 first = quint32(sectors.size());
        for (int i = 0; i < qMax(1, (bytes.size() + sectorSize - 1) / sectorSize); ++i) {
            sectors.append(bytes.mid(i * sectorSize, sectorSize).leftJustified(sectorSize, '\0'));
            fat.append(quint32(sectors.size()));
        }
        fat.last() = end;
        return first;
    };
    QByteArray table;
    for (quint32 v : qAsConst(miniFat))
        table += littleEndian(v);
    const quint32 content = add(mini ? miniStream : stream);
    // Filled up with 0xFF, the unused places read as free. The header counts one sector of mini
    // table, so mini sector numbers must stay below perSector.
    const quint32 miniTable = mini ? add(table.leftJustified(sectorSize, char(0xFF))) : end;
    // An entry takes 128 bytes, and its name length counts the terminator. There is never a left
    // neighbour.
    auto entry = [](const QString& name, char type, quint32 right, quint32 child, quint32 start, quint32 size) {
        QByteArray e(reinterpret_cast<const char*>(name.utf16()), 2 * name.size());
        e = e.leftJustified(64, '\0');
        e += littleEndian(quint16(2 * name.size() + 2)) + type + char(1) + littleEndian(none) + littleEndian(right)
            + littleEndian(child) + QByteArray(36, '\0') + littleEndian(start) + littleEndian(size)
            + littleEndian<quint32>(0);
        return e;
    };
    QByteArray directory
        = entry(QStringLiteral("Root Entry"), 5, none, 1, mini ? content : end, quint32(miniStream.size()));
    // Entries in a directory are ordered by the length of their names first, so the longer
    // SummaryInformation has to be the right neighbour of Workbook.
    directory += entry(QStringLiteral("Workbook"), 2, other.isEmpty() ? none : 2, none, mini ? pieces.first() : content,
        quint32(stream.size()));
    if (!other.isEmpty())
        directory += entry(
            QStringLiteral("\x05SummaryInformation"), 2, none, none, other.first(), quint32(other.size() * 64));
    const quint32 directoryAt = add(directory);
    const quint32 directorySectors = quint32(sectors.size()) - directoryAt;
    const quint32 fatAt = quint32(sectors.size());
    // The table also lists its own sectors, hence one more than the others need: 128 sectors of
    // 512 bytes give 2 table sectors, whose 256 places hold all 130 entries.
    const int fatSectors = (sectors.size() + perSector - 1) / perSector + 1;
    for (int i = 0; i < fatSectors; ++i) {
        // Empty for now: the table can be written once the entries for its own sectors are in it.
        sectors.append(QByteArray());
        fat.append(0xFFFFFFFD);
    }
    QByteArray fatBytes;
    for (quint32 v : qAsConst(fat))
        fatBytes += littleEndian(v);
    fatBytes = fatBytes.leftJustified(fatSectors * sectorSize, char(0xFF));
    for (int i = 0; i < fatSectors; ++i)
        sectors[int(fatAt) + i] = fatBytes.mid(i * sectorSize, sectorSize);

    // Version 4 counts its directory's sectors, version 3 leaves that 0; its header fills a sector.
    const bool large = sectorSize == 4096;
    QByteArray file = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0') + littleEndian<quint16>(0x3E)
        + littleEndian<quint16>(large ? 4 : 3) + littleEndian<quint16>(0xFFFE) + littleEndian<quint16>(large ? 12 : 9)
        + littleEndian<quint16>(6) + QByteArray(6, '\0') + littleEndian(large ? directorySectors : 0)
        + littleEndian(quint32(fatSectors)) + littleEndian(directoryAt) + littleEndian<quint32>(0)
        + littleEndian<quint32>(4096) + littleEndian(miniTable) + littleEndian<quint32>(mini ? 1 : 0)
        + littleEndian(end) + littleEndian<quint32>(0);
    // The 109 places for the table's sector numbers fill the header from byte 76 to byte 512.
    for (int i = 0; i < 109; ++i)
        file += littleEndian(i < fatSectors ? fatAt + quint32(i) : none);
    // With the header filling a whole sector, sector n starts at (n + 1) * sectorSize.
    file = file.leftJustified(sectorSize, '\0');
    for (const QByteArray& sector : qAsConst(sectors))
        file += sector;
    return file;
}
