#ifndef XLSXPACKAGE_H
#define XLSXPACKAGE_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// Read access to the zip package of an xlsx workbook, on the system's minizip (the one the xlsx
// writer library uses too: a second copy of minizip's symbols in the process, as QuaZip brings,
// takes the writer's calls over and crashes it). Every entry is inflated under a size cap and
// its checksum verified, so a damaged or hostile file gives false, never a crash or a memory
// blow-up. A package whose entries share their bytes, claim more than their bytes can hold, or
// would inflate beyond what any workbook needs, is refused when opened.
class XlsxPackage
{
public:
    // The most any one part of a workbook may inflate to unless the caller says otherwise.
    static constexpr qint64 defaultEntryLimit = 64 * 1024 * 1024;
    // A result list of a thousand starters is a part of about 1 MiB, the whole workbook inflates
    // to a few MiB. Far beyond that is no workbook of this office but a zip made to exhaust the
    // memory: such a package is refused when opened, before anything is inflated.
    static constexpr qint64 maxEntrySize = 256 * 1024 * 1024; // stored or inflated, each entry
    static constexpr qint64 maxPackageSize = 512 * 1024 * 1024; // all entries inflated

    XlsxPackage();
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    // False when the file is no readable zip archive, or it is refused (see errorString).
    bool open(const QString& fileName);
    void close();
    bool isOpen() const { return zip != nullptr; }
    QString fileName() const { return path; }
    // Why the last open refused the file, for the user; empty for a file that is no zip at all.
    QString errorString() const { return error; }

    // Entry names as stored, in archive order.
    QStringList entryNames() const { return names; }
    // Part names ignore letter case, as in the package format; a leading "/" is allowed.
    bool contains(const QString& name) const;
    // The inflated entry; false when it is missing, damaged, encrypted or larger than limit.
    bool read(const QString& name, QByteArray* data, qint64 limit = defaultEntryLimit) const;
    // The same, empty on any failure.
    QByteArray entry(const QString& name, qint64 limit = defaultEntryLimit) const;

    // Whether a workbook just written reads back whole: it opens, every entry inflates to its
    // size and checksum, every XML part ends with its root element's end tag, and its style sheet
    // holds each list of formats once. Whatever wrote it, only then is the workbook reported as
    // written.
    static bool readsBack(const QString& path);

private:
    QString storedName(const QString& name) const;
    bool refuse(const QString& why);

    struct Entry
    {
        quint64 directoryOffset; // where minizip finds the entry again
        quint64 number;
        quint64 size;
        bool encrypted;
    };

    void* zip = nullptr; // minizip's unzFile
    QString path;
    QString error;
    QStringList names;
    QHash<QString, QString> byLowerName;
    QHash<QString, Entry> entries;
};

#endif
