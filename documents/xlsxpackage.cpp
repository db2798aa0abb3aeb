#include "xlsxpackage.h"

#include "spreadsheetml.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QVector>
#include <algorithm>
#include <cstring>
#include <limits>
#include <minizip/unzip.h>

namespace {

const int kLocalHeader = 30;
const int kCentralHeader = 46;
const int kEndRecord = 22;
const int kZip64Locator = 20;
const int kZip64Record = 56;
// minizip looks for the end records in the last 64 KiB of the file.
const int kEndSearch = 0xffff;
// No deflate stream inflates to more than 1032 bytes per byte it holds: a match of 258 bytes
// takes two bits at the least.
const quint64 kDeflateRatio = 1032;

quint64 littleEndian(const char* p, int bytes)
{
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uchar(p[i]);
    return v;
}

// Where the central directory lies in the file, found as minizip finds it: the zip64 record that
// the locator nearest the end points to, else the end record nearest the end; the directory ends
// where that record begins. False when there is neither.
bool centralDirectory(QFile& file, qint64* start, qint64* size)
{
    const qint64 fileSize = file.size();
    const qint64 window = qMin<qint64>(fileSize, kEndSearch + kEndRecord);
    if (!file.seek(fileSize - window))
        return false;
    const QByteArray tail = file.read(window);
    if (tail.size() != window)
        return false;
    const char* t = tail.constData();
    int at = tail.lastIndexOf(QByteArray("PK\x06\x07", 4));
    if (at >= 0 && at + kZip64Locator <= tail.size() && littleEndian(t + at + 4, 4) == 0
        && littleEndian(t + at + 16, 4) == 1) {
        const quint64 record = littleEndian(t + at + 8, 8);
        char head[kZip64Record];
        if (record > 0 && record <= quint64(fileSize - kZip64Record) && file.seek(qint64(record))
            && file.read(head, kZip64Record) == kZip64Record && std::memcmp(head, "PK\x06\x06", 4) == 0) {
            const quint64 length = littleEndian(head + 40, 8);
            if (length > record)
                return false;
            *size = qint64(length);
            *start = qint64(record - length);
            return true;
        }
    }
    at = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (at < 0 || at + kEndRecord > tail.size())
        return false;
    *size = qint64(littleEndian(t + at + 12, 4));
    *start = fileSize - window + at - *size;
    return *start >= 0;
}

// Whether an XML part holds its root element whole: it ends with the root's end tag (or is one
// empty root element), then at most comments, processing instructions and white space. A part is
// written front to back, so one cut short lacks its end. A part in UTF-16, which no writer of
// this office makes, is left to its checksum.
bool wholePart(const QByteArray& xml)
{
    if (xml.size() >= 2 && (xml.startsWith("\xff\xfe") || xml.startsWith("\xfe\xff") || !xml.at(0) || !xml.at(1)))
        return true;
    // The root is the first element; the declaration and comments go before it.
    int root = xml.indexOf('<');
    while (root >= 0 && root + 1 < xml.size() && (xml.at(root + 1) == '?' || xml.at(root + 1) == '!'))
        root = xml.indexOf('<', root + 1);
    if (root < 0)
        return false;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    int nameEnd = root + 1;
    while (nameEnd < xml.size() && !space(xml.at(nameEnd)) && xml.at(nameEnd) != '/' && xml.at(nameEnd) != '>')
        ++nameEnd;
    const int startTagEnd = xml.indexOf('>', nameEnd);
    if (nameEnd == root + 1 || startTagEnd < 0)
        return false;
    int end = xml.size();
    for (;;) {
        while (end > startTagEnd && space(xml.at(end - 1)))
            --end;
        const QByteArray rest = QByteArray::fromRawData(xml.constData(), end);
        const int misc = rest.endsWith("-->") ? rest.lastIndexOf("<!--")
            : rest.endsWith("?>")             ? rest.lastIndexOf("<?")
                                              : -1;
        if (misc <= startTagEnd)
            break;
        end = misc;
    }
    if (xml.at(startTagEnd - 1) == '/')
        return startTagEnd == end - 1;
    return QByteArray::fromRawData(xml.constData(), end).endsWith("</" + xml.mid(root + 1, nameEnd - root - 1) + '>');
}

} // namespace

XlsxPackage::XlsxPackage() = default;

XlsxPackage::~XlsxPackage()
{
    close();
}

bool XlsxPackage::refuse(const QString& why)
{
    close();
    error = why;
    qWarning().noquote() << "xlsx package refused:" << why;
    return false;
}

bool XlsxPackage::open(const QString& fileName)
{
    close();
    error.clear();
    QFile file(fileName);
    qint64 directoryStart = 0;
    qint64 directorySize = 0;
    if (!file.open(QIODevice::ReadOnly) || !centralDirectory(file, &directoryStart, &directorySize))
        return false;
    file.close();
    unzFile archive = unzOpen64(QFile::encodeName(fileName).constData());
    if (!archive)
        return false;
    zip = archive;
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) {
        close();
        return false;
    }
    // Where each entry lies, local header to the end of its data, to find entries sharing bytes.
    struct Span
    {
        quint64 start;
        quint64 end;
    };
    QVector<Span> spans;
    quint64 total = 0;
    quint64 firstHeader = 0;
    quint64 walked = 0; // where the directory headers read so far end
    int rc = unzGoToFirstFile(archive);
    while (rc == UNZ_OK) {
        unz_file_info64 info;
        char name[1024];
        unz64_file_pos pos;
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.size_filename >= sizeof name || unzGetFilePos64(archive, &pos) != UNZ_OK) {
            rc = UNZ_BADZIPFILE;
            break;
        }
        if (names.isEmpty())
            firstHeader = pos.pos_in_zip_directory;
        walked = pos.pos_in_zip_directory + kCentralHeader + info.size_filename + info.size_file_extra
            + info.size_file_comment;
        // Bit 11 marks UTF-8 names; package part names are ASCII anyway.
        const QString entry = (info.flag & 0x800) ? QString::fromUtf8(name, int(info.size_filename))
                                                  : QString::fromLatin1(name, int(info.size_filename));
        if (info.uncompressed_size > quint64(maxEntrySize) || info.compressed_size > quint64(maxEntrySize))
            return refuse(QCoreApplication::translate(
                "XlsxPackage", "Die Arbeitsmappe ist zu groß: ihr Teil \"%1\" ergäbe entpackt mehr als %2 MiB.")
                              .arg(entry)
                              .arg(maxEntrySize >> 20));
        // A size no data of the entry can give is allocated for nothing when the entry is read.
        if ((info.compression_method == 0 && info.uncompressed_size > info.compressed_size)
            || (info.compression_method == Z_DEFLATED
                && info.uncompressed_size > info.compressed_size * kDeflateRatio + 1024))
            return refuse(QCoreApplication::translate("XlsxPackage",
                "Die Arbeitsmappe ist beschädigt: ihr Teil \"%1\" gibt mehr Daten an, als er enthalten kann.")
                              .arg(entry));
        total += info.uncompressed_size;
        if (total > quint64(maxPackageSize))
            return refuse(QCoreApplication::translate(
                "XlsxPackage", "Die Arbeitsmappe ist zu groß: sie ergäbe entpackt mehr als %1 MiB.")
                              .arg(maxPackageSize >> 20));
        // An entry whose local header minizip cannot read can never be inflated either.
        int method = 0;
        int level = 0;
        if (unzOpenCurrentFile2(archive, &method, &level, 1) == UNZ_OK) {
            const quint64 data = unzGetCurrentFileZStreamPos64(archive);
            const quint64 header
                = kLocalHeader + info.size_filename + quint64(qMax(0, unzGetLocalExtrafield(archive, nullptr, 0)));
            unzCloseCurrentFile(archive);
            if (data < header) {
                rc = UNZ_BADZIPFILE;
                break;
            }
            spans.append({ data - header, data + info.compressed_size });
        }
        names.append(entry);
        byLowerName.insert(entry.toLower(), entry);
        entries.insert(
            entry, { pos.pos_in_zip_directory, pos.num_of_file, info.uncompressed_size, (info.flag & 1) != 0 });
        rc = unzGoToNextFile(archive);
    }
    // The walk ends with "end of list"; anything else is a broken central directory. With 65,535
    // entries the end record's count reads 0xFFFF, which minizip takes for "too many to count"
    // and walks on past the last entry: then the walk has ended where the directory does.
    const bool ended = rc == UNZ_END_OF_LIST_OF_FILE
        || (rc == UNZ_BADZIPFILE && global.number_entry == 0xffff && walked - firstHeader == quint64(directorySize));
    if (!ended || names.isEmpty()) {
        close();
        return false;
    }
    // Entries made to share one compressed part would each inflate it anew: a small file could
    // cost any time and memory. No entry lies in another or in the central directory.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    bool shared = false;
    quint64 reach = 0;
    for (const Span& s : qAsConst(spans)) {
        shared = shared || s.start < reach;
        reach = qMax(reach, s.end);
    }
    if (shared || reach > quint64(directoryStart))
        return refuse(QCoreApplication::translate(
            "XlsxPackage", "Die Arbeitsmappe ist beschädigt: mehrere ihrer Teile überlappen sich in der Datei."));
    path = fileName;
    return true;
}

void XlsxPackage::close()
{
    if (zip)
        unzClose(static_cast<unzFile>(zip));
    zip = nullptr;
    path.clear();
    names.clear();
    byLowerName.clear();
    entries.clear();
}

QString XlsxPackage::storedName(const QString& name) const
{
    QString key = name.toLower();
    if (key.startsWith(QLatin1Char('/')))
        key.remove(0, 1);
    return byLowerName.value(key);
}

bool XlsxPackage::contains(const QString& name) const
{
    return !storedName(name).isEmpty();
}

bool XlsxPackage::read(const QString& name, QByteArray* data, qint64 limit) const
{
    data->clear();
    const QString stored = storedName(name);
    if (!zip || stored.isEmpty())
        return false;
    // QByteArray holds at most 2 GiB.
    limit = qBound<qint64>(0, limit, std::numeric_limits<int>::max() - 1);
    const Entry e = entries.value(stored);
    if (e.encrypted || e.size > quint64(limit))
        return false;
    unzFile archive = static_cast<unzFile>(zip);
    const unz64_file_pos pos { e.directoryOffset, e.number };
    if (unzGoToFilePos64(archive, &pos) != UNZ_OK || unzOpenCurrentFile(archive) != UNZ_OK)
        return false;
    // minizip stops at the size the directory gives, and the checksum on closing catches an
    // entry that inflates to anything else.
    QByteArray out(int(e.size), Qt::Uninitialized);
    qint64 done = 0;
    bool ok = true;
    while (done < qint64(e.size)) {
        const unsigned chunk = unsigned(qMin<qint64>(qint64(e.size) - done, 1 << 20));
        const int n = unzReadCurrentFile(archive, out.data() + done, chunk);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    char probe;
    if (ok && unzReadCurrentFile(archive, &probe, 1) != 0)
        ok = false;
    if (unzCloseCurrentFile(archive) != UNZ_OK || !ok)
        return false;
    *data = out;
    return true;
}

QByteArray XlsxPackage::entry(const QString& name, qint64 limit) const
{
    QByteArray data;
    read(name, &data, limit);
    return data;
}

bool XlsxPackage::readsBack(const QString& path)
{
    XlsxPackage package;
    if (!package.open(path))
        return false;
    for (const QString& name : package.entryNames()) {
        QByteArray data;
        if (!package.read(name, &data, std::numeric_limits<int>::max()))
            return false;
        if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) && !wholePart(data)) {
            qWarning() << "xlsx: part written incompletely:" << name;
            return false;
        }
        // Readers would give the cells different formats.
        if (name.endsWith(QLatin1String(".xml")) && data.contains("styleSheet")
            && !SpreadsheetMl::repeatedStyleList(data).isEmpty()) {
            qWarning() << "xlsx: a list of the style sheet twice:" << name;
            return false;
        }
    }
    return true;
}
