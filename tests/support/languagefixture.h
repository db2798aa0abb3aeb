#ifndef LANGUAGEFIXTURE_H
#define LANGUAGEFIXTURE_H

#include <QString>

// Makes the working directory look like an installation: the build's language folders DE and GB
// linked in, and "XX", a language with a rule book and only a partial translation (Ruvo_de.qm and
// Ruvo_gb.qm, no Ruvo.qm).
class LanguageFixture
{
public:
    static bool install(QString* error);
    // A further language folder with a rule book of that version date and, when given, a lang.txt.
    static bool addFolder(const QString& code, const QString& version, const QByteArray& langTxt = QByteArray());
};

#endif
