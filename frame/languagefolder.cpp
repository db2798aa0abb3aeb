/*
 * Checks language codes against the folders on disk and reads the fallback language from the
 * settings.
 */
#include "languagefolder.h"

#include "core/lumoprops.h"

#include <QFileInfo>

bool isLanguageFolder(const QString& code)
{
    if (code.isEmpty() || code == QLatin1String(".") || code == QLatin1String("..") || code.contains(QLatin1Char('/'))
        || code.contains(QLatin1Char('\\')) || code.contains(QChar(0)))
        return false;
    // Both paths are relative, so the answer depends on the working directory at the time of the
    // call.
    return QFileInfo(code).isDir() && QFileInfo(code + QStringLiteral("/Reglement.ldb")).isFile();
}

QString fallbackLanguage()
{
    const QString stored = LumoProps::instance()->getString("FBS_LANGUAGE", "gb");
    return stored == QLatin1String("de") ? QStringLiteral("de") : QStringLiteral("gb");
}
