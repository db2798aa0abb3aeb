/*
 * Runs soffice as a child process, blocks until it ends and derives the name of the file it should
 * have written.
 */
#include "officeconvert.h"

#include <QDebug>
#include <QFileInfo>
#include <QProcess>

QString convertWithOffice(const QString& path, const QString& format, const QString& outDir, const QString& profileDir)
{
    QProcess office;
    office.start(QStringLiteral("soffice"),
        { QStringLiteral("-env:UserInstallation=file://") + profileDir, QStringLiteral("--headless"),
            QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir, path });
    // A program that cannot be started also makes waitForFinished() return false.
    if (!office.waitForFinished(180000) || office.exitCode() != 0) {
        qWarning() << "soffice:" << office.readAllStandardError() << office.errorString();
        return QString();
    }
    // Only the last suffix is replaced: "list.v2.xlsx" converted to xls is looked for as
    // "list.v2.xls".
    const QString out = outDir + QLatin1Char('/') + QFileInfo(path).completeBaseName() + QLatin1Char('.') + format;
    return QFileInfo::exists(out) ? out : QString();
}
