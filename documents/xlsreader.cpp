#include "xlsreader.h"

#include "xlsxreader.h"

#include "core/lumoprivatefolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <freexl.h>
#include <unistd.h>

namespace {

// The workbook stream is read whole; a real one is far smaller. The file around it is held in
// memory while it is checked.
const qint64 maxStreamSize = 64 * 1024 * 1024;
const qint64 maxFileSize = 2 * maxStreamSize;
// The longest BIFF8 record; freexl reads each into a buffer of that size.
const int maxRecordSize = 8224;
// freexl takes 16 bytes for every cell a sheet's DIMENSIONS declares (the last row and column past
// the cells), before it reads any. All sheets together may declare as many as one whole sheet of
// the format holds: 256 MiB of freexl's cells, far more than any workbook of entries or results.
const qint64 maxDeclaredCells = 65536 * 256;

struct Record
{
    quint16 type;
    const uchar* data;
    int size;
};

// The BIFF record at *at, advancing past it; false at the end or when it runs past the stream.
bool nextRecord(const QByteArray& stream, int* at, Record* record)
{
    if (*at < 0 || *at + 4 > stream.size())
        return false;
    const uchar* p = reinterpret_cast<const uchar*>(stream.constData()) + *at;
    const int size = qFromLittleEndian<quint16>(p + 2);
    if (*at + 4 + size > stream.size())
        return false;
    *record = { qFromLittleEndian<quint16>(p), p + 4, size };
    *at += 4 + size;
    return true;
}

// Where the characters of a BIFF8 text of count characters at data[from] start, past its flag
// byte and the run count and size a rich or Far East text carries; -1 when they do not fit.
// *wide tells two bytes per character, *tail the bytes of runs and phonetics after them.
int textStart(const Record& r, int from, int count, bool* wide, qint64* tail)
{
    if (from < 0 || from + 1 > r.size)
        return -1;
    const uchar flags = r.data[from];
    *wide = flags & 1;
    int at = from + 1;
    *tail = 0;
    if (flags & 8) {
        if (at + 2 > r.size)
            return -1;
        *tail += 4 * qint64(qFromLittleEndian<quint16>(r.data + at));
        at += 2;
    }
    if (flags & 4) {
        if (at + 4 > r.size)
            return -1;
        *tail += qFromLittleEndian<quint32>(r.data + at);
        at += 4;
    }
    return at + qint64(count) * (*wide ? 2 : 1) <= r.size ? at : -1;
}

// A BIFF8 text of count characters at data[from], one or two bytes each by its flag byte.
bool unicodeText(const Record& r, int from, int count, QString* text)
{
    bool wide = false;
    qint64 tail = 0;
    const int at = textStart(r, from, count, &wide, &tail);
    if (at < 0)
        return false;
    text->clear();
    text->reserve(count);
    for (int i = 0; i < count; ++i)
        text->append(wide ? QChar(qFromLittleEndian<quint16>(r.data + at + 2 * i)) : QChar(r.data[at + i]));
    return true;
}

QString errorText(uchar code)
{
    switch (code) {
    case 0x00:
        return QStringLiteral("#NULL!");
    case 0x07:
        return QStringLiteral("#DIV/0!");
    case 0x0F:
        return QStringLiteral("#VALUE!");
    case 0x17:
        return QStringLiteral("#REF!");
    case 0x1D:
        return QStringLiteral("#NAME?");
    case 0x24:
        return QStringLiteral("#NUM!");
    default:
        return QStringLiteral("#N/A");
    }
}

// A whole BIFF8 text, its runs and phonetics included, inside the record.
bool textFits(const Record& r, int from, int count)
{
    bool wide = false;
    qint64 tail = 0;
    const int at = textStart(r, from, count, &wide, &tail);
    return at >= 0 && at + qint64(count) * (wide ? 2 : 1) + tail <= r.size;
}

// The shared strings: unique texts in the SST record and the CONTINUE records after it, where a
// text's characters may go on behind a new flag byte and its runs and phonetics simply go on.
bool sstFits(const QVector<Record>& parts)
{
    const Record& sst = parts.first();
    if (sst.size < 8)
        return false;
    const quint32 unique = qFromLittleEndian<quint32>(sst.data + 4);
    int part = 0;
    int at = 8;
    auto skip = [&](qint64 n) {
        while (n > 0) {
            if (at == parts.at(part).size && ++part < parts.size())
                at = 0;
            if (part >= parts.size())
                return false;
            const int take = int(qMin<qint64>(n, parts.at(part).size - at));
            at += take;
            n -= take;
        }
        return true;
    };
    for (quint32 i = 0; i < unique; ++i) {
        // A text's head is never split; a full record sends it to the next one.
        if (at == parts.at(part).size) {
            if (++part >= parts.size())
                return false;
            at = 0;
        }
        const Record& r = parts.at(part);
        if (at + 3 > r.size)
            return false;
        int count = qFromLittleEndian<quint16>(r.data + at);
        bool wide = false;
        qint64 tail = 0;
        at = textStart(r, at + 2, 0, &wide, &tail);
        if (at < 0)
            return false;
        while (count > 0) {
            const int fit = qMin(count, (parts.at(part).size - at) / (wide ? 2 : 1));
            at += fit * (wide ? 2 : 1);
            count -= fit;
            if (count == 0)
                break;
            if (fit == 0 && at < parts.at(part).size)
                return false; // half a character left
            if (++part >= parts.size() || parts.at(part).size < 1)
                return false;
            wide = parts.at(part).data[0] & 1;
            at = 1;
        }
        if (!skip(tail))
            return false;
    }
    return true;
}

// An 8-bit text of BIFF5 with a length of lengthBytes bytes at data[from].
bool byteTextFits(const Record& r, int from, int lengthBytes)
{
    if (from + lengthBytes > r.size)
        return false;
    const int count = lengthBytes == 1 ? r.data[from] : qFromLittleEndian<quint16>(r.data + from);
    return from + lengthBytes + count <= r.size;
}

// Whether a number in RK form (the top 30 bits of a double, or an integer) is finite.
bool rkFinite(const uchar* rk)
{
    const quint32 v = qFromLittleEndian<quint32>(rk);
    return (v & 2) || ((v >> 20) & 0x7FF) != 0x7FF;
}

bool finiteNumber(const uchar* data)
{
    return std::isfinite(qFromLittleEndian<double>(data));
}

// The records that hold a cell of a worksheet.
bool isCellRecord(quint16 type)
{
    switch (type) {
    case 0x0006: // FORMULA
    case 0x00BD: // MULRK
    case 0x00BE: // MULBLANK
    case 0x00D6: // RSTRING
    case 0x00FD: // LABELSST
    case 0x0201: // BLANK
    case 0x0203: // NUMBER
    case 0x0204: // LABEL
    case 0x0205: // BOOLERR
    case 0x027E: // RK
        return true;
    default:
        return false;
    }
}

// A sheet of the workbook as its BOUNDSHEET record lists it.
struct SheetStart
{
    quint32 offset; // of its BOF in the workbook stream
    QString name;
};

// Every record of the workbook stream inside it, and inside every record what freexl reads from
// it: freexl trusts the lengths it finds and reads past its buffers on a damaged file. A number
// that is none (an infinity, not a number) is damage too: the cell would have no value.
// Every sheet must be a substream of its own, closed by its EOF: freexl runs a sheet left open
// into the next one, reads it as empty and, with the next one's DIMENSIONS, past its buffers.
// damagedSheet gets the name of the sheet whose records are unsound, when they lie in one; refusal
// the reason when the sheets declare more cells than freexl may take for them.
bool biffSound(const QByteArray& stream, QString* damagedSheet, QString* refusal)
{
    damagedSheet->clear();
    refusal->clear();
    Record r;
    int at = 0;
    if (!nextRecord(stream, &at, &r) || r.type != 0x0809 || r.size < 4)
        return false;
    const quint16 version = qFromLittleEndian<quint16>(r.data);
    if (version != 0x0600 && version != 0x0500)
        return false;
    const bool biff8 = version == 0x0600;
    // In stream order; the globals before them list them all.
    QVector<SheetStart> sheets;
    // The first sheet starting past offset.
    const auto after = [&](quint32 offset) {
        return std::upper_bound(
            sheets.begin(), sheets.end(), offset, [](quint32 o, const SheetStart& sheet) { return o < sheet.offset; });
    };
    // The sheet a record at offset belongs to.
    const auto damagedAt = [&](int offset) {
        const auto next = after(quint32(offset));
        if (next != sheets.begin())
            *damagedSheet = (next - 1)->name;
        return false;
    };
    quint32 sharedStrings = 0;
    qint64 declaredCells = 0;
    // The substreams open at a record, the outermost first: the globals, then a sheet, and inside a
    // sheet a chart. freexl sizes a sheet's cells by its DIMENSIONS, a second one makes it free them
    // twice; a sheet with cells and no DIMENSIONS would be read empty.
    struct Substream
    {
        int offset; // of its BOF
        bool cells;
        int dimensions;
    };
    QVector<Substream> substreams { { 0, false, 0 } };
    // The BOFs outside any other substream: where a sheet may start.
    QSet<int> outermost;
    while (at < stream.size()) {
        const int start = at;
        if (!nextRecord(stream, &at, &r) || r.size > maxRecordSize)
            return damagedAt(start);
        // A sheet's own records, not those of the globals or of a chart inside it.
        const bool sheetLevel = substreams.size() == 1 && substreams.first().offset != 0;
        bool ok = true;
        if (sheetLevel && isCellRecord(r.type))
            substreams.last().cells = true;
        switch (r.type) {
        case 0x002F: // FILEPASS: what follows is encrypted, and freexl cannot read it either
            return false;
        case 0x0809: // BOF
            if (substreams.isEmpty())
                outermost.insert(start);
            substreams.append({ start, false, 0 });
            ok = r.size >= 2;
            break;
        case 0x000A: { // EOF
            if (substreams.isEmpty())
                break;
            const Substream closed = substreams.takeLast();
            ok = !sheetLevel || !closed.cells || closed.dimensions > 0;
            break;
        }
        case 0x0022: // DATEMODE
        case 0x0042: // CODEPAGE
            ok = r.size >= 2;
            break;
        case 0x0085: { // BOUNDSHEET
            SheetStart sheet { 0, QString() };
            if (biff8) {
                ok = r.size >= 7 && textFits(r, 7, r.data[6]) && unicodeText(r, 7, r.data[6], &sheet.name);
            } else {
                // In the workbook's code page, most often one that Latin-1 reads alike.
                ok = r.size >= 7 && byteTextFits(r, 6, 1);
                if (ok)
                    sheet.name = QString::fromLatin1(reinterpret_cast<const char*>(r.data + 7), r.data[6]);
            }
            if (ok) {
                sheet.offset = qFromLittleEndian<quint32>(r.data);
                sheets.insert(after(sheet.offset), sheet);
            }
            break;
        }
        case 0x041E: // FORMAT, BIFF8
            ok = r.size >= 5 && textFits(r, 4, qFromLittleEndian<quint16>(r.data + 2));
            break;
        case 0x001E: // FORMAT, BIFF5
            ok = byteTextFits(r, 2, 1);
            break;
        case 0x00E0: // XF
            ok = r.size >= (biff8 ? 20 : 16);
            break;
        case 0x0200: { // DIMENSIONS
            ok = r.size >= (biff8 ? 14 : 10) && (substreams.isEmpty() || ++substreams.last().dimensions == 1);
            // Each one freexl is handed counts: those of charts inside sheets are left out of its copy.
            if (!ok || substreams.size() > 1)
                break;
            const qint64 rows = biff8 ? qFromLittleEndian<quint32>(r.data + 4) : qFromLittleEndian<quint16>(r.data + 2);
            const qint64 columns = qFromLittleEndian<quint16>(r.data + (biff8 ? 10 : 6));
            declaredCells += rows * columns;
            if (declaredCells > maxDeclaredCells) {
                damagedAt(start);
                if (!damagedSheet->isEmpty())
                    *refusal
                        = ExcelReader::oversizedSheet(*damagedSheet, rows, columns, rows * columns <= maxDeclaredCells);
                return false;
            }
            break;
        }
        case 0x0201: // BLANK
            ok = r.size >= 6;
            break;
        case 0x0203: // NUMBER
            ok = r.size >= 14 && finiteNumber(r.data + 6);
            break;
        case 0x027E: // RK
            ok = r.size >= 10 && rkFinite(r.data + 6);
            break;
        case 0x0205: // BOOLERR
            ok = r.size >= 8;
            break;
        case 0x0006: // FORMULA
            ok = r.size >= 20;
            break;
        case 0x00BD: // MULRK: first and last column around six bytes per cell
        case 0x00BE: { // MULBLANK: two per cell
            const int each = r.type == 0x00BD ? 6 : 2;
            ok = r.size >= 6 + each && (r.size - 6) % each == 0;
            if (ok) {
                const int first = qFromLittleEndian<quint16>(r.data + 2);
                const int last = qFromLittleEndian<quint16>(r.data + r.size - 2);
                ok = last >= first && last - first + 1 == (r.size - 6) / each;
            }
            // A cell's number follows its XF index.
            for (int cell = 4; ok && r.type == 0x00BD && cell + 6 <= r.size - 2; cell += 6)
                ok = rkFinite(r.data + cell + 2);
            break;
        }
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            ok = r.size >= 8
                && (biff8 ? textFits(r, 8, qFromLittleEndian<quint16>(r.data + 6)) : byteTextFits(r, 6, 2));
            break;
        case 0x00FD: // LABELSST
            ok = biff8 && r.size >= 10 && qFromLittleEndian<quint32>(r.data + 6) < sharedStrings;
            break;
        case 0x00FC: { // SST, with the CONTINUE records that follow it
            if (!biff8 || r.size < 8)
                return damagedAt(start);
            sharedStrings = qFromLittleEndian<quint32>(r.data + 4);
            QVector<Record> parts { r };
            int next = at;
            Record c;
            while (nextRecord(stream, &next, &c) && c.type == 0x003C && c.size <= maxRecordSize) {
                parts.append(c);
                at = next;
            }
            ok = sstFits(parts);
            break;
        }
        default:
            break;
        }
        // A record running over the start of the next sheet spoils both.
        const auto following = after(quint32(start));
        if (!ok || (following != sheets.end() && following->offset < quint32(at)))
            return damagedAt(start);
    }
    // A substream the stream ends in: the globals, or the sheet it lies in.
    if (!substreams.isEmpty()) {
        if (substreams.first().offset != 0)
            damagedAt(substreams.first().offset);
        return false;
    }
    // Every sheet starts at a BOF of its own, outside the globals and every other sheet.
    for (int i = 0; i < sheets.size(); ++i) {
        const quint32 offset = sheets.at(i).offset;
        if (!outermost.contains(int(qMin<quint32>(offset, quint32(stream.size()))))
            || (i > 0 && sheets.at(i - 1).offset == offset)) {
            *damagedSheet = sheets.at(i).name;
            return false;
        }
    }
    return true;
}

// The workbook stream as freexl reads it whole. freexl keeps a sheet's cells only from the sheet's
// DIMENSIONS record on, the cells before it read as none, and it reads no workbook in which a sheet
// holds a substream of its own (a chart). Moves each sheet's DIMENSIONS record before the sheet's
// first cell, which changes no sheet's offset (those inside a sheet, of its INDEX and DBCELL
// records, freexl does not read), and leaves out the substreams inside sheets, moving the sheets'
// offsets with them; false when the stream needs neither. The stream is one biffSound found sound.
bool preparedForFreexl(QByteArray* stream)
{
    // The substream a record belongs to, its BOF and EOF included: 1 the globals and the sheets, 2
    // a chart inside a sheet.
    int depth = 0;
    const auto levelOf = [&depth](const Record& r) {
        if (r.type == 0x0809)
            return ++depth;
        const int level = depth;
        if (r.type == 0x000A && depth > 0)
            --depth;
        return level;
    };
    // Whether a record of a sheet's own, at start, is the sheet's first DIMENSIONS after a cell.
    int sheet = -1; // the offset of the BOF, 0 the globals'
    bool cells = false;
    bool dimensions = false;
    const auto late = [&](const Record& r, int start) {
        if (r.type == 0x0809) {
            sheet = start;
            cells = dimensions = false;
        } else if (sheet > 0 && r.type == 0x0200 && !dimensions) {
            dimensions = true;
            return cells;
        } else if (sheet > 0 && isCellRecord(r.type)) {
            cells = true;
        }
        return false;
    };
    // Where each sheet's BOF goes once the substreams before it are left out.
    QHash<quint32, quint32> moved;
    int left = 0;
    bool change = false;
    int at = 0;
    Record r;
    for (int start = at; nextRecord(*stream, &at, &r); start = at) {
        const int level = levelOf(r);
        if (level > 1)
            left += at - start;
        else if (level == 1 && r.type == 0x0809)
            moved.insert(quint32(start), quint32(start - left));
        change = (level == 1 && late(r, start)) || change;
    }
    if (!change && left == 0)
        return false;
    QByteArray out;
    out.reserve(stream->size() - left);
    int firstCell = -1; // in out
    depth = 0;
    sheet = -1;
    at = 0;
    for (int start = at; nextRecord(*stream, &at, &r); start = at) {
        const int level = levelOf(r);
        if (level > 1)
            continue;
        QByteArray record = stream->mid(start, at - start);
        if (level == 1 && r.type == 0x0809) {
            firstCell = -1;
        } else if (level == 1 && r.type == 0x0085 && left > 0) {
            uchar* offset = reinterpret_cast<uchar*>(record.data()) + 4;
            qToLittleEndian(moved.value(qFromLittleEndian<quint32>(offset)), offset);
        }
        if (level == 1 && late(r, start)) {
            out.insert(firstCell, record);
            continue;
        }
        if (level == 1 && sheet > 0 && firstCell < 0 && isCellRecord(r.type))
            firstCell = out.size();
        out.append(record);
    }
    *stream = out;
    return true;
}

// A compound file of version 3 that holds stream alone, under name (the UTF-16 of its entry, its
// end included), laid out as freexl reads it: a small stream in the mini stream from its first
// sector on, in order. In the file after the header: the stream's sectors (of a small one the mini
// stream and the mini table), the directory, the allocation table and the DIFAT sectors listing
// the table's sectors beyond the header's 109.
QByteArray compoundFile(const QByteArray& stream, const QByteArray& name)
{
    const int sectorSize = 512;
    const int perSector = sectorSize / 4;
    const quint32 endOfChain = 0xFFFFFFFE;
    const quint32 noStream = 0xFFFFFFFF;
    const bool mini = stream.size() < 4096;
    const int miniSectors = mini ? (stream.size() + 63) / 64 : 0;
    const QByteArray content = mini ? stream.leftJustified(miniSectors * 64, '\0') : stream;
    const quint32 data = quint32((content.size() + sectorSize - 1) / sectorSize);
    const quint32 miniFat = quint32((miniSectors + perSector - 1) / perSector);
    const quint32 directory = data + miniFat;
    quint32 fat = 1;
    quint32 difat = 0;
    while (quint64(fat) * perSector < directory + 1 + fat + difat) {
        ++fat;
        difat = fat > 109 ? (fat - 109 + perSector - 2) / (perSector - 1) : 0;
    }
    const quint32 sectors = directory + 1 + fat + difat;
    QByteArray file(int((qint64(sectors) + 1) * sectorSize), '\0');
    uchar* base = reinterpret_cast<uchar*>(file.data());
    auto sector = [&](quint32 n) { return base + (qint64(n) + 1) * sectorSize; };
    auto put = [](uchar* at, quint32 value) { qToLittleEndian(value, at); };

    std::memcpy(base, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<quint16>(0x003E, base + 24);
    qToLittleEndian<quint16>(3, base + 26);
    qToLittleEndian<quint16>(0xFFFE, base + 28);
    qToLittleEndian<quint16>(9, base + 30);
    qToLittleEndian<quint16>(6, base + 32);
    put(base + 44, fat);
    put(base + 48, directory);
    put(base + 56, 4096);
    put(base + 60, miniFat > 0 ? data : endOfChain);
    put(base + 64, miniFat);
    put(base + 68, difat > 0 ? directory + 1 + fat : endOfChain);
    put(base + 72, difat);
    for (quint32 i = 0; i < 109; ++i)
        put(base + 76 + 4 * i, i < fat ? directory + 1 + i : noStream);
    for (quint32 d = 0; d < difat; ++d) {
        uchar* s = sector(directory + 1 + fat + d);
        for (quint32 i = 0; i < quint32(perSector - 1); ++i) {
            const quint32 listed = 109 + d * (perSector - 1) + i;
            put(s + 4 * i, listed < fat ? directory + 1 + listed : noStream);
        }
        put(s + 4 * (perSector - 1), d + 1 < difat ? directory + 2 + fat + d : endOfChain);
    }

    std::memcpy(sector(0), content.constData(), size_t(content.size()));
    for (int i = 0; i < miniSectors; ++i)
        put(sector(data) + 4 * i, i + 1 < miniSectors ? quint32(i + 1) : endOfChain);
    for (int i = miniSectors; i < int(miniFat) * perSector; ++i)
        put(sector(data) + 4 * i, noStream);

    uchar* dir = sector(directory);
    auto entry = [&](int index, const QByteArray& entryName, uchar type, quint32 child, quint32 start, quint32 size) {
        uchar* e = dir + 128 * index;
        std::memcpy(e, entryName.constData(), size_t(qMin(64, entryName.size())));
        qToLittleEndian<quint16>(quint16(qMin(64, entryName.size())), e + 64);
        e[66] = type;
        e[67] = 1; // black
        put(e + 68, noStream);
        put(e + 72, noStream);
        put(e + 76, child);
        put(e + 116, start);
        put(e + 120, size);
    };
    const QByteArray root("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0\0\0", 22);
    entry(0, root, 5, 1, mini ? 0 : endOfChain, quint32(mini ? content.size() : 0));
    entry(1, name, 2, noStream, 0, quint32(stream.size()));
    entry(2, QByteArray(), 0, noStream, endOfChain, 0);
    entry(3, QByteArray(), 0, noStream, endOfChain, 0);

    // The allocation table: each chain in order, then the table's own sectors and the DIFAT's.
    QVector<quint32> table(int(fat) * perSector, noStream);
    for (quint32 i = 0; i < data; ++i)
        table[int(i)] = i + 1 < data ? i + 1 : endOfChain;
    for (quint32 i = data; i < directory; ++i)
        table[int(i)] = i + 1 < directory ? i + 1 : endOfChain;
    table[int(directory)] = endOfChain;
    for (quint32 i = 0; i < fat; ++i)
        table[int(directory + 1 + i)] = 0xFFFFFFFD;
    for (quint32 i = 0; i < difat; ++i)
        table[int(directory + 1 + fat + i)] = 0xFFFFFFFC;
    for (int i = 0; i < table.size(); ++i)
        put(sector(directory + 1 + quint32(i / perSector)) + 4 * (i % perSector), table.at(i));
    return file;
}

// The workbook stream of a compound file ("Workbook", or "Book" of Excel 95) as freexl reads it
// (preparedForFreexl), empty when the file is none or damaged. freexl reads the compound file on
// its own and trusts its tables, so every table it reads is checked here: header, allocation tables
// and their chains, directory and the workbook stream's sectors. damagedSheet and refusal as
// biffSound tells them. freexlFile gets the file freexl is to read: a compound file of that stream
// alone (compoundFile) when freexl cannot read the file as it is, else the very bytes checked here.
// Every size, count and sector number read from the file is taken in 64 bits and checked against
// the file before it is used.
QByteArray workbookStream(
    const QString& fileName, QString* damagedSheet, QByteArray* freexlFile, QString* refusal = nullptr)
{
    QString tooLarge;
    if (!refusal)
        refusal = &tooLarge;
    refusal->clear();
    freexlFile->clear();
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    // No further than the size checked: a file still being written may grow meanwhile.
    const qint64 found = in.size();
    if (found < 512 || found > maxFileSize)
        return QByteArray();
    const QByteArray file = in.read(found);
    const qint64 fileSize = file.size();
    const uchar* base = reinterpret_cast<const uchar*>(file.constData());
    if (fileSize < 512 || !file.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return QByteArray();
    const quint16 major = qFromLittleEndian<quint16>(base + 26);
    const quint16 shift = qFromLittleEndian<quint16>(base + 30);
    if (qFromLittleEndian<quint16>(base + 28) != 0xFFFE || qFromLittleEndian<quint16>(base + 32) != 6
        || !((major == 3 && shift == 9) || (major == 4 && shift == 12))
        || qFromLittleEndian<quint32>(base + 56) != 4096)
        return QByteArray();
    const qint64 sectorSize = qint64(1) << shift;
    // The header fills the first sector; a file shorter than that (a download cut short) is none.
    // A sector counts only when the file holds all of it.
    if (fileSize < sectorSize)
        return QByteArray();
    const qint64 sectors = fileSize / sectorSize - 1;
    const qint64 perSector = sectorSize / 4;
    // The n-th sector after the header, null when the file does not hold it.
    auto sector
        = [&](qint64 n) -> const uchar* { return n >= 0 && n < sectors ? base + (n + 1) * sectorSize : nullptr; };
    const quint32 endOfChain = 0xFFFFFFFE;
    const quint32 noStream = 0xFFFFFFFF;

    // The allocation table, its sectors listed in the header and the chain of DIFAT sectors.
    const qint64 fatSectors = qFromLittleEndian<quint32>(base + 44);
    if (fatSectors > sectors)
        return QByteArray();
    QVector<quint32> fatList;
    for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
        fatList.append(qFromLittleEndian<quint32>(base + 76 + 4 * i));
    qint64 difat = qFromLittleEndian<quint32>(base + 68);
    for (qint64 hops = 0; fatList.size() < fatSectors; ++hops) {
        const uchar* d = sector(difat);
        if (!d || hops >= sectors)
            return QByteArray();
        for (qint64 i = 0; i < perSector - 1 && fatList.size() < fatSectors; ++i)
            fatList.append(qFromLittleEndian<quint32>(d + 4 * i));
        difat = qFromLittleEndian<quint32>(d + 4 * (perSector - 1));
    }
    // At most one entry for each four bytes of the file.
    QVector<quint32> fat;
    fat.reserve(int(fatSectors * perSector));
    for (quint32 s : qAsConst(fatList)) {
        const uchar* t = sector(s);
        if (!t)
            return QByteArray();
        for (qint64 i = 0; i < perSector; ++i)
            fat.append(qFromLittleEndian<quint32>(t + 4 * i));
    }
    // A chain of sectors (or mini sectors) below limit, with no loop: at most limit long.
    auto chain = [&](const QVector<quint32>& table, quint32 start, qint64 limit, QVector<quint32>* out) {
        out->clear();
        for (quint32 s = start; s != endOfChain; s = table.at(int(s))) {
            if (s >= limit || s >= quint32(table.size()) || out->size() >= limit)
                return false;
            out->append(s);
        }
        return true;
    };
    // The first size bytes of a checked chain of units; the file's sectors count after its header,
    // the mini stream's from its start. Empty when the chain or from is too short.
    auto gather = [](const QVector<quint32>& list, qint64 unit, const QByteArray& from, qint64 skip, qint64 size) {
        QByteArray out;
        if (size < 0 || list.size() * unit < size)
            return out;
        out.reserve(int(size));
        for (int i = 0; i < list.size() && out.size() < size; ++i) {
            const qint64 at = (list.at(i) + skip) * unit;
            const qint64 take = qMin(unit, size - out.size());
            if (at + take > from.size())
                return QByteArray();
            out.append(from.constData() + at, int(take));
        }
        return out;
    };

    // The directory: 128 bytes an entry, the root first.
    QVector<quint32> list;
    if (!chain(fat, qFromLittleEndian<quint32>(base + 48), sectors, &list) || list.isEmpty())
        return QByteArray();
    const QByteArray directory = gather(list, sectorSize, file, 1, list.size() * sectorSize);
    const qint64 entries = directory.size() / 128;
    const uchar* dir = reinterpret_cast<const uchar*>(directory.constData());
    auto streamSize = [&](const uchar* e) {
        // Version 3 files may leave anything in the upper half.
        return major == 3 ? qint64(qFromLittleEndian<quint32>(e + 120)) : qFromLittleEndian<qint64>(e + 120);
    };
    QVector<quint32> workbooks;
    for (qint64 i = 0; i < entries; ++i) {
        const uchar* e = dir + 128 * i;
        const int nameBytes = qFromLittleEndian<quint16>(e + 64);
        const uchar type = e[66];
        if (nameBytes > 64 || nameBytes % 2 != 0 || type > 5 || (type == 5) != (i == 0))
            return QByteArray();
        for (int link = 68; link <= 76; link += 4) {
            const quint32 to = qFromLittleEndian<quint32>(e + link);
            if (to != noStream && to >= entries)
                return QByteArray();
        }
        if (type != 2 || nameBytes < 2)
            continue;
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0) {
            if (streamSize(e) < 0 || streamSize(e) > maxStreamSize)
                return QByteArray();
            workbooks.append(quint32(i));
        }
    }
    if (entries == 0 || dir[66] != 5 || workbooks.isEmpty())
        return QByteArray();

    // Small streams live in 64-byte pieces of the root's stream, listed in the mini table.
    QByteArray miniStream;
    QVector<quint32> miniFat;
    const qint64 rootSize = streamSize(dir);
    if (rootSize < 0 || rootSize > maxStreamSize || !chain(fat, qFromLittleEndian<quint32>(dir + 116), sectors, &list))
        return QByteArray();
    miniStream = gather(list, sectorSize, file, 1, rootSize);
    if (miniStream.size() != rootSize)
        return QByteArray();
    const qint64 miniFatSectors = qFromLittleEndian<quint32>(base + 64);
    if (miniFatSectors > 0) {
        if (!chain(fat, qFromLittleEndian<quint32>(base + 60), sectors, &list) || list.size() < miniFatSectors)
            return QByteArray();
        for (qint64 k = 0; k < miniFatSectors; ++k) {
            const uchar* t = sector(list.at(int(k)));
            if (!t)
                return QByteArray();
            for (qint64 i = 0; i < perSector; ++i)
                miniFat.append(qFromLittleEndian<quint32>(t + 4 * i));
        }
    }

    // The entries beside the workbook stream in the root storage: siblings of the root's child.
    QSet<quint32> topLevel;
    QVector<quint32> pending { qFromLittleEndian<quint32>(dir + 76) };
    while (!pending.isEmpty()) {
        const quint32 i = pending.takeLast();
        if (i == noStream || topLevel.contains(i))
            continue;
        topLevel.insert(i);
        pending << qFromLittleEndian<quint32>(dir + 128 * i + 68) << qFromLittleEndian<quint32>(dir + 128 * i + 72);
    }
    // The stream freexl picks is not known here: every workbook stream must be sound. The one
    // returned is the root storage's, "Workbook" before "Book".
    std::stable_sort(workbooks.begin(), workbooks.end(), [&](quint32 a, quint32 b) {
        auto rank = [&](quint32 i) {
            // "Workbook" and its end are 18 bytes.
            return (topLevel.contains(i) ? 0 : 2) + (qFromLittleEndian<quint16>(dir + 128 * i + 64) == 18 ? 0 : 1);
        };
        return rank(a) < rank(b);
    });
    QByteArray first;
    QByteArray firstName;
    bool copy = false;
    for (quint32 i : qAsConst(workbooks)) {
        const uchar* e = dir + 128 * i;
        const qint64 size = streamSize(e);
        const quint32 start = qFromLittleEndian<quint32>(e + 116);
        const bool mini = size < 4096;
        QByteArray stream;
        if (mini) {
            if (!chain(miniFat, start, rootSize / 64, &list))
                return QByteArray();
            stream = gather(list, 64, miniStream, 0, size);
        } else {
            if (!chain(fat, start, sectors, &list))
                return QByteArray();
            stream = gather(list, sectorSize, file, 1, size);
        }
        if (stream.size() != size || size == 0 || !biffSound(stream, damagedSheet, refusal))
            return QByteArray();
        // freexl reads a small stream from the mini stream's first sector on, in order.
        for (int k = 0; mini && k < list.size(); ++k)
            copy = copy || list.at(k) != quint32(k);
        copy = preparedForFreexl(&stream) || copy;
        if (first.isEmpty()) {
            first = stream;
            firstName = QByteArray(reinterpret_cast<const char*>(e), qFromLittleEndian<quint16>(e + 64));
        }
    }
    *freexlFile = copy ? compoundFile(first, firstName) : file;
    return first;
}

} // namespace

namespace {

QString copyText(const char* source)
{
    return QCoreApplication::translate("ExcelReader", source);
}

QString nativeName(const QByteArray& path)
{
    return QDir::toNativeSeparators(QFile::decodeName(path.isEmpty() ? QByteArray("/") : path));
}

// The copy freexl opens, by a name that leads to nothing else while it opens it: an unnamed file
// read through its open handle where the system names handles, so that not even a swap of a name
// can reach it; elsewhere a file in a private folder, which only goes where no other user may
// rename anything on the way, as for the saves. Gone when this goes.
class LibraryCopy
{
public:
    LibraryCopy() = default;
    LibraryCopy(const LibraryCopy&) = delete;
    LibraryCopy& operator=(const LibraryCopy&) = delete;
    ~LibraryCopy()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // A copy that cannot be made is no fault of the file: error names the folder.
    bool write(const QByteArray& bytes, QString* error)
    {
        const int root = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
        const bool handlesNamed = root >= 0 && !LumoPrivateFolder::nameOfHandle(root).isEmpty();
        if (root >= 0)
            ::close(root);
        if (handlesNamed) {
            // Qt names no folder for a TMPDIR that does not exist; the copy would land in the working one.
            const QString temporary = QDir::tempPath();
            unnamed.setFileTemplate(QDir(temporary).filePath(QStringLiteral("lumo-xls-XXXXXX")));
            if (!temporary.isEmpty() && unnamed.open() && unnamed.write(bytes) == bytes.size() && unnamed.flush())
                name = LumoPrivateFolder::nameOfHandle(unnamed.handle());
            if (name.isEmpty())
                *error = notInTemporaries();
            return !name.isEmpty();
        }
        // Where the folder for temporary files is not safe from other users, the user's home.
        const QByteArray home = QFile::encodeName(QDir::homePath());
        QByteArray homePath;
        int code = 0;
        bool homeShared = true;
        const int fallback = LumoPrivateFolder::openNamed(home, &homePath, &code, &homeShared);
        const bool made = folder.make(".lumo-xls-", fallback, homePath, homeShared);
        if (fallback >= 0)
            ::close(fallback);
        if (made) {
            fd = ::openat(folder.handle(), "workbook.xls", O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            qint64 done = 0;
            for (ssize_t n = 0; fd >= 0 && done < bytes.size() && (n >= 0 || errno == EINTR);) {
                n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                done += qMax<ssize_t>(n, 0);
            }
            if (fd >= 0 && done == bytes.size()) {
                name = folder.path() + "/workbook.xls";
                return true;
            }
        }
        const QString temporaries = nativeName(LumoPrivateFolder::temporaries());
        if (folder.failure() == LumoPrivateFolder::OthersMayRename && fallback >= 0)
            *error = copyText("Die Datei kann nicht sicher gelesen werden: im Ordner für temporäre Dateien (%1) wie im "
                              "persönlichen Ordner (%2), oder in einem Ordner darüber, können andere Benutzer "
                              "Einträge umbenennen.")
                         .arg(temporaries, nativeName(homePath));
        else if (folder.failure() != LumoPrivateFolder::TemporariesUnusable && !folder.inTemporaries())
            *error = copyText("Die Datei kann nicht gelesen werden: im Ordner für temporäre Dateien (%1), oder in "
                              "einem Ordner darüber, können andere Benutzer Einträge umbenennen, und im persönlichen "
                              "Ordner (%2) lässt sich keine Kopie zum Lesen anlegen.")
                         .arg(temporaries, QDir::toNativeSeparators(QDir::homePath()));
        else
            *error = notInTemporaries();
        return false;
    }

    QByteArray name; // what freexl is handed

private:
    static QString notInTemporaries()
    {
        const QString temporary = QDir::tempPath();
        return copyText("Die Datei kann nicht gelesen werden: im Ordner für temporäre Dateien (%1) lässt sich keine "
                        "Kopie zum Lesen anlegen.")
            .arg(QDir::toNativeSeparators(temporary.isEmpty() ? qEnvironmentVariable("TMPDIR") : temporary));
    }

    QTemporaryFile unnamed;
    LumoPrivateFolder folder;
    int fd = -1;
};

} // namespace

std::function<void()> XlsReader::beforeLibraryOpens;

XlsReader::~XlsReader()
{
    close();
}

bool XlsReader::open(const QString& fileName)
{
    close();
    error.clear();
    // freexl is handed only a file whose tables and records were found sound here.
    QString damagedSheet;
    QString refusal;
    QByteArray prepared;
    const QByteArray stream = workbookStream(fileName, &damagedSheet, &prepared, &refusal);
    if (stream.isEmpty()) {
        error = !refusal.isEmpty()   ? refusal
            : damagedSheet.isEmpty() ? unreadableFile()
                                     : unreadableSheet(damagedSheet);
        return false;
    }
    // freexl reads by name, so it is handed a private copy of what was checked here: the file itself
    // may change meanwhile. The copy is gone when open returns.
    LibraryCopy copy;
    if (!copy.write(prepared, &error))
        return false;
    const QString readName = QFile::decodeName(copy.name);
    // The copy must read back as itself: the stream checked, handed over as freexl reads it.
    QByteArray again;
    if (workbookStream(readName, &damagedSheet, &again) != stream || again != prepared) {
        error = unreadableFile();
        return false;
    }
    if (beforeLibraryOpens)
        beforeLibraryOpens();
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(readName).constData(), &handle);
    unsigned int count = 0;
    unsigned int password = 0;
    unsigned int dateMode = 0;
    // freexl wants its handle closed even when opening failed.
    if (rc != FREEXL_OK || freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK
        || freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &password) != FREEXL_OK
        || freexl_get_info(handle, FREEXL_BIFF_DATEMODE, &dateMode) != FREEXL_OK || password == FREEXL_BIFF_OBFUSCATED
        || count > 0xFFFF) {
        if (handle)
            freexl_close(handle);
        error = unreadableFile();
        return false;
    }
    QStringList found;
    for (unsigned int i = 0; i < count; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, static_cast<unsigned short>(i), &name) != FREEXL_OK || !name) {
            freexl_close(handle);
            error = unreadableFile();
            return false;
        }
        found.append(QString::fromUtf8(name));
    }
    xls = handle;
    names = found;
    mode1904 = dateMode == FREEXL_BIFF_DATEMODE_1904;
    // Only where the two readings agree on the worksheets are the extras used.
    if (!readExtras(stream, &extras) || extras.size() != names.size())
        extras.clear();
    return true;
}

void XlsReader::close()
{
    if (xls)
        freexl_close(xls);
    xls = nullptr;
    names.clear();
    current = -1;
    currentName.clear();
    rows = 0;
    columns = 0;
    mode1904 = false;
    extras.clear();
}

int XlsReader::sheetCount() const
{
    return xls ? names.size() : -1;
}

bool XlsReader::isWorksheet(int index) const
{
    // freexl lists worksheets only.
    return xls && index >= 0 && index < names.size();
}

bool XlsReader::selectSheet(int index)
{
    if (!xls || index < 0 || index >= names.size())
        return false;
    error.clear();
    unsigned int r = 0;
    unsigned short c = 0;
    if (freexl_select_active_worksheet(xls, static_cast<unsigned short>(index)) != FREEXL_OK
        || freexl_worksheet_dimensions(xls, &r, &c) != FREEXL_OK) {
        // Keep freexl's active sheet in step with ours.
        if (current >= 0)
            freexl_select_active_worksheet(xls, static_cast<unsigned short>(current));
        error = unreadableSheet(names.at(index));
        return false;
    }
    current = index;
    currentName = names.at(index);
    // The format holds at most 65536 rows and 256 columns; more is a damaged header.
    rows = qMin(r, 65536u);
    columns = qMin<unsigned short>(c, 256);
    return true;
}

bool XlsReader::selectSheet(const QString& name)
{
    const int index = names.indexOf(name);
    return index >= 0 && selectSheet(index);
}

int XlsReader::rowCount() const
{
    // freexl answers counts here, whatever its header says about the last index.
    return current < 0 ? -1 : int(rows);
}

int XlsReader::columnCount() const
{
    return current < 0 ? -1 : int(columns);
}

QVariant XlsReader::cell(int row, int column) const
{
    if (current < 0 || row < 0 || column < 0 || unsigned(row) >= rows || unsigned(column) >= columns)
        return QVariant();
    FreeXL_CellValue value;
    std::memset(&value, 0, sizeof value);
    if (freexl_get_cell_value(xls, unsigned(row), static_cast<unsigned short>(column), &value) != FREEXL_OK)
        return QVariant();
    switch (value.type) {
    case FREEXL_CELL_NULL:
        if (current < extras.size()) {
            const QVariant extra = extras.at(current).value(quint32(row) << 8 | quint32(column));
            if (extra.isValid())
                return extra;
        }
        // freexl keeps no difference between a blank cell and none inside the sheet.
        return QString(QLatin1String(""));
    case FREEXL_CELL_INT:
        return double(value.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return std::isfinite(value.value.double_value) ? QVariant(value.value.double_value) : QVariant();
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return value.value.text_value ? QVariant(QString::fromUtf8(value.value.text_value)) : QVariant();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? dateCell(value.type, value.value.text_value) : QVariant();
    default:
        return QVariant();
    }
}

namespace {

// Digits of a fixed width at text[from]; -1 when any is missing.
int digits(const char* text, int length, int from, int width)
{
    if (from + width > length)
        return -1;
    int n = 0;
    for (int i = from; i < from + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

QTime timeAt(const char* text, int length, int from)
{
    if (from + 8 != length || text[from + 2] != ':' || text[from + 5] != ':')
        return QTime();
    return QTime(digits(text, length, from, 2), digits(text, length, from + 3, 2), digits(text, length, from + 6, 2));
}

} // namespace

QVariant XlsReader::dateCell(int type, const char* text) const
{
    const int length = int(strnlen(text, 32));
    if (type == FREEXL_CELL_TIME) {
        const QTime time = timeAt(text, length, 0);
        return time.isValid() ? QVariant(time) : QVariant();
    }
    if (length < 10 || text[4] != '-' || text[7] != '-')
        return QVariant();
    const QDate date(digits(text, length, 0, 4), digits(text, length, 5, 2), digits(text, length, 8, 2));
    QTime time(0, 0);
    if (type == FREEXL_CELL_DATETIME) {
        if (length != 19 || text[10] != ' ')
            return QVariant();
        time = timeAt(text, length, 11);
    } else if (length != 10) {
        return QVariant();
    }
    if (!date.isValid() || !time.isValid())
        return QVariant();
    // freexl turned the stored day number into a date; recover it, the 1900 system counting
    // its non-existent 29 February 1900.
    qint64 day;
    if (mode1904)
        day = QDate(1904, 1, 1).daysTo(date);
    else
        day = QDate(1899, 12, 30).daysTo(date) - (date < QDate(1900, 3, 1) ? 1 : 0);
    const QVariant value = dateValue(double(day));
    if (value.type() != QVariant::DateTime)
        return value;
    // The year rule aside, the date is freexl's own (in the 1904 system the numbers differ).
    return QDateTime(date, time, Qt::UTC);
}

QVariant XlsReader::dateValue(double day)
{
    if (!std::isfinite(day))
        return QVariant();
    const double n = std::trunc(day);
    if (n >= 1 && n <= 2100)
        return QDate(int(n), 1, 1);
    // Excel's last day is 31 December 9999.
    if (n < 0 || n > 2958465)
        return QVariant();
    return QDateTime::fromSecsSinceEpoch(qint64(n) * 86400 - 2209161600LL, Qt::UTC);
}

bool XlsReader::readExtras(const QByteArray& stream, QVector<Extra>* sheets)
{
    sheets->clear();
    Record r;
    int at = 0;
    // Only BIFF8 workbooks: the older formats store their texts otherwise.
    if (!nextRecord(stream, &at, &r) || r.type != 0x0809 || r.size < 2 || qFromLittleEndian<quint16>(r.data) != 0x0600)
        return false;
    QVector<int> xfFormats;
    QHash<int, QString> formatTexts;
    QVector<int> sheetOffsets;
    while (nextRecord(stream, &at, &r) && r.type != 0x000A) {
        if (r.type == 0x00E0 && r.size >= 4) { // XF
            xfFormats.append(qFromLittleEndian<quint16>(r.data + 2));
        } else if (r.type == 0x041E && r.size >= 5) { // FORMAT
            QString text;
            if (unicodeText(r, 4, qFromLittleEndian<quint16>(r.data + 2), &text))
                formatTexts.insert(qFromLittleEndian<quint16>(r.data), text);
        } else if (r.type == 0x0085 && r.size >= 6 && r.data[5] == 0) { // BOUNDSHEET of a worksheet
            sheetOffsets.append(int(qMin<quint32>(qFromLittleEndian<quint32>(r.data), quint32(stream.size()))));
        }
    }
    for (int offset : qAsConst(sheetOffsets)) {
        Extra extra;
        at = offset;
        if (!nextRecord(stream, &at, &r) || r.type != 0x0809)
            return false;
        auto valueOf = [&](double number, int xf) {
            int format = 0;
            if (xf < xfFormats.size())
                format = xfFormats.at(xf);
            else
                qWarning() << "XF not found!";
            return formatted(number, format, formatTexts.value(format));
        };
        while (nextRecord(stream, &at, &r) && r.type != 0x000A) {
            if (r.size < 6 || (r.type != 0x0006 && r.type != 0x0205))
                continue;
            const quint16 row = qFromLittleEndian<quint16>(r.data);
            const quint16 column = qFromLittleEndian<quint16>(r.data + 2);
            const quint16 xf = qFromLittleEndian<quint16>(r.data + 4);
            if (column > 255)
                continue;
            const quint32 key = quint32(row) << 8 | column;
            if (r.type == 0x0205) { // BOOLERR
                if (r.size >= 8)
                    extra.insert(key, r.data[7] ? QVariant(errorText(r.data[6])) : QVariant(r.data[6] != 0));
                continue;
            }
            if (r.size < 14) // FORMULA without its cached result
                continue;
            const uchar* result = r.data + 6;
            if (result[6] != 0xFF || result[7] != 0xFF) {
                const double number = qFromLittleEndian<double>(result);
                if (std::isfinite(number))
                    extra.insert(key, valueOf(number, xf));
                continue;
            }
            if (result[0] == 0) { // a text, in the STRING record that follows
                Record text;
                int next = at;
                QString value;
                if (nextRecord(stream, &next, &text) && text.type == 0x0207 && text.size >= 3
                    && unicodeText(text, 2, qFromLittleEndian<quint16>(text.data), &value))
                    extra.insert(key, value);
            } else if (result[0] == 1) {
                extra.insert(key, result[2] != 0);
            } else if (result[0] == 2) {
                extra.insert(key, errorText(result[2]));
            } else if (result[0] == 3) {
                extra.insert(key, QString(QLatin1String("")));
            }
        }
        sheets->append(extra);
    }
    return true;
}

QVariant XlsReader::formatted(double value, int format, const QString& formatText)
{
    const double fraction = value - std::floor(value);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(qMin(qRound64(fraction * 86400000.0), 86399999LL)));
    if ((format >= 18 && format <= 21) || format == 45 || format == 46)
        return time;
    if (format == 22) {
        const QVariant day = dateValue(value);
        if (day.type() != QVariant::DateTime)
            return day;
        return QDateTime(day.toDateTime().date(), time, Qt::UTC);
    }
    if (format >= 14 && format <= 17)
        return dateValue(value);
    if (!formatText.isEmpty() && XlsxReader::isDateFormat(formatText))
        return value >= 0 && value < 1 ? QVariant(time) : dateValue(value);
    return value;
}
