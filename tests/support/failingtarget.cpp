/*
 * Prepares a folder in which an export has to fail and later checks that the failure left no
 * trace. The constructor writes an earlier file, fills the small disk if that variant is asked
 * for, and records the folder's listing. A test goes on only if ready() holds, calls limit() just
 * before the export and then compares with unchanged().
 */
#include "failingtarget.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
// 15 bytes, so it also fits under the 16-byte limit.
const QByteArray earlier("earlier content");
}

FailingTarget::FailingTarget(const QString& at, const QString& name, bool full)
    : folder(at)
    , target(at + QLatin1Char('/') + name)
    , diskFull(full)
{
    if (diskFull) {
        disk.reset(new SmallDisk(folder));
        if (!disk->mounted()) {
            error = disk->error;
            return;
        }
    } else if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot make ") + folder;
        return;
    }
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(earlier) != earlier.size()) {
        error = QStringLiteral("cannot write ") + target;
        return;
    }
    // Closing flushes the buffered text while the disk still has room; fill() comes after it.
    file.close();
    if (diskFull && !disk->fill()) {
        error = QStringLiteral("cannot fill the disk");
        return;
    }
    files = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    isReady = true;
}

void FailingTarget::addRows()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("full disk") << true;
    QTest::newRow("size limit") << false;
}

QString FailingTarget::reason() const
{
    return diskFull ? QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.")
                    : QStringLiteral("Die Datei wäre größer, als das System eine Datei werden lässt.");
}

void FailingTarget::limit()
{
    // A second limit would save the lowered value, and destroying the first would then lift the
    // limit, so a repeated call does nothing.
    if (!diskFull && !sizeLimit)
        sizeLimit.reset(new FileSizeLimit(16));
}

bool FailingTarget::unchanged() const
{
    QFile file(target);
    return file.open(QIODevice::ReadOnly) && file.readAll() == earlier
        && QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name) == files;
}
