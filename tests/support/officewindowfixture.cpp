/*
 * Sets process-wide state in one call and returns false, with nothing yet stored in the settings,
 * when the languages cannot be installed.
 */
#include "officewindowfixture.h"

#include "languagefixture.h"

#include "core/lumoprompt.h"

#include <QApplication>
#include <QSettings>

bool OfficeWindowFixture::prepare(QString* error)
{
    LumoPrompt::instance().setTestMode(true);
    if (!LanguageFixture::install(error))
        return false;
    // QSettings() finds its store by these names, so they precede the write.
    QCoreApplication::setOrganizationName(QStringLiteral("Ruvo_Tolka"));
    QCoreApplication::setApplicationName(QStringLiteral("TolkaVararazavizida"));
    QSettings().setValue(QStringLiteral("LANGUAGE"), QStringLiteral("DE"));
    QSettings().sync();
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}
