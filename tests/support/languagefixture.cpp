/*
 * Fills the current working directory with language folders through relative paths, so a caller
 * must change into its scratch directory first. DE and GB are links into the build, while XX is
 * put together from a generated rule book and copied translations. A failing step ends install()
 * with its reason in error, and what was made before it stays.
 */
#include "languagefixture.h"

#include "reglementfixture.h"

#include <QDir>
#include <QFile>

bool LanguageFixture::install(QString* error)
{
    for (const char* lang : { "DE", "GB" }) {
        const QString target = QStringLiteral(LUMO_BUILD_DIR "/") + QLatin1String(lang);
        // An entry that is already there is kept, so a second install() in the same directory
        // passes.
        if (!QFile::exists(QLatin1String(lang)) && !QFile::link(target, QLatin1String(lang))) {
            *error = QStringLiteral("cannot link %1").arg(target);
            return false;
        }
    }
    if (!addFolder(QStringLiteral("XX"), QStringLiteral("01.01.2022"))) {
        *error = QStringLiteral("cannot make XX");
        return false;
    }
    for (const char* fbs : { "de", "gb" }) {
        const QString name = QStringLiteral("Ruvo_%1.qm").arg(QLatin1String(fbs));
        if (!QFile::exists(QStringLiteral("XX/") + name)
            && !QFile::copy(
                QStringLiteral(LUMO_BUILD_DIR "/tests/languages/XX/") + name, QStringLiteral("XX/") + name)) {
            *error = QStringLiteral("cannot copy %1").arg(name);
            return false;
        }
    }
    return true;
}

bool LanguageFixture::addFolder(const QString& code, const QString& version, const QByteArray& langTxt)
{
    if (!QDir().mkpath(code))
        return false;
    if (!ReglementFixture::sample().version(version).write(code + QStringLiteral("/Reglement.ldb")))
        return false;
    // Only a null array skips lang.txt; an empty one that is not null, such as QByteArray(""),
    // writes an empty file.
    if (!langTxt.isNull()) {
        QFile f(code + QStringLiteral("/lang.txt"));
        if (!f.open(QIODevice::WriteOnly) || f.write(langTxt) != langTxt.size())
            return false;
    }
    return true;
}
