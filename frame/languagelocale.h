#ifndef LANGUAGELOCALE_H
#define LANGUAGELOCALE_H

#include <QLocale>
#include <QString>

// Dates and numbers follow the language the user chose, not the machine's settings: the locale of
// a language folder becomes the default locale and stands in for the system locale, which Qt's own
// dialogs (the file dialog's dates) and the program's date texts read.
class LanguageLocale
{
public:
    // The locale of a language folder, named by its country code ("DE" German in Germany, "GB"
    // English in the United Kingdom); for a code that names no country, that of the fallback
    // language of partial translations ("de" or "gb").
    static QLocale forLanguage(const QString& code, const QString& fallback);
    // Makes the locale the default and the system locale of the process.
    static void apply(const QLocale& locale);
};

#endif
