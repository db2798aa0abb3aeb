#ifndef LANGUAGEFOLDER_H
#define LANGUAGEFOLDER_H

#include <QString>

// A language code names a folder below the working directory and ends up in file paths: accept only
// a plain folder name (no "/" or "\", not "." or "..") of a folder that holds "Reglement.ldb". Codes
// come from the settings table of a file that may have been made elsewhere, and from help links.
bool isLanguageFolder(const QString& code);

// The fallback language of partial translations, "FBS_LANGUAGE" of the settings table: "de" or
// "gb"; anything else counts as "gb".
QString fallbackLanguage();

#endif
