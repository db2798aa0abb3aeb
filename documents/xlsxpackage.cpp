#include "xlsxpackage.h"

#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>

XlsxPackage::XlsxPackage() = default;

XlsxPackage::~XlsxPackage()
{
    close();
}

bool XlsxPackage::open(const QString& fileName)
{
    close();
    auto* archive = new QuaZip(fileName);
    if (!archive->open(QuaZip::mdUnzip)) {
        delete archive;
        return false;
    }
    QuaZipFileInfo64 info;
    for (bool more = archive->goToFirstFile(); more; more = archive->goToNextFile()) {
        if (!archive->getCurrentFileInfo(&info))
            break;
        names.append(info.name);
        byLowerName.insert(info.name.toLower(), info.name);
        sizes.insert(
            info.name, qint64(qMin<quint64>(info.uncompressedSize, quint64(std::numeric_limits<qint64>::max()))));
    }
    // A broken central directory ends the walk early with an error: no package then.
    if (archive->getZipError() != UNZ_OK || names.isEmpty()) {
        delete archive;
        names.clear();
        byLowerName.clear();
        sizes.clear();
        return false;
    }
    zip = archive;
    path = fileName;
    return true;
}

void XlsxPackage::close()
{
    if (zip) {
        zip->close();
        delete zip;
        zip = nullptr;
    }
    path.clear();
    names.clear();
    byLowerName.clear();
    sizes.clear();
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
    if (!zip || stored.isEmpty() || sizes.value(stored) > limit)
        return false;
    if (!zip->setCurrentFile(stored, QuaZip::csSensitive))
        return false;
    QuaZipFile file(zip);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The header's size may lie: the cap holds for what actually inflates.
    const qint64 expected = sizes.value(stored);
    QByteArray out;
    out.reserve(int(qMin<qint64>(expected, limit)));
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (out.size() + n > limit) {
            ok = false;
            break;
        }
        out.append(chunk, int(n));
    }
    if (ok && file.getZipError() != UNZ_OK)
        ok = false;
    file.close();
    // Closing after the whole entry checks its CRC.
    if (!ok || file.getZipError() != UNZ_OK || out.size() != expected)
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
