#include "xlsxpackage.h"

#include <QFile>
#include <minizip/unzip.h>

XlsxPackage::XlsxPackage() = default;

XlsxPackage::~XlsxPackage()
{
    close();
}

bool XlsxPackage::open(const QString& fileName)
{
    close();
    unzFile archive = unzOpen64(QFile::encodeName(fileName).constData());
    if (!archive)
        return false;
    zip = archive;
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
        // Bit 11 marks UTF-8 names; package part names are ASCII anyway.
        const QString entry = (info.flag & 0x800) ? QString::fromUtf8(name, int(info.size_filename))
                                                  : QString::fromLatin1(name, int(info.size_filename));
        names.append(entry);
        byLowerName.insert(entry.toLower(), entry);
        entries.insert(
            entry, { pos.pos_in_zip_directory, pos.num_of_file, info.uncompressed_size, (info.flag & 1) != 0 });
        rc = unzGoToNextFile(archive);
    }
    // The walk ends with "end of list"; anything else is a broken central directory.
    if (rc != UNZ_END_OF_LIST_OF_FILE || names.isEmpty()) {
        close();
        return false;
    }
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
