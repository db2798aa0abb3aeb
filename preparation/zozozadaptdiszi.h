#ifndef ZOZOZADAPTDISZI_H
#define ZOZOZADAPTDISZI_H

#include "core/meldelistedb.h"
#include "scoring/wertungsbogen.h"

#include <QString>

class ReglementDB;

// Moves a routine sheet into the first category of its discipline that the competition offers and
// that its riders fit (female before male, age classes in the rule book's order, the strict-age-class
// option honoured). One object serves one run over one or all sheets.
class ZozozAdaptDiszi
{
public:
    enum Result {
        WriteRefused = -2, // adapt only: the category changed but the database refused the write
        NoFit = -1,
        Unchanged = 0,
        Changed = 1,
    };

    ZozozAdaptDiszi(MeldeListeDB* database, ReglementDB* reglement);

    // The core over any sheet model: changes the model's starter in place (discipline stays; sex and
    // age class may change). Changed, Unchanged (also without rule book) or NoFit (sex and age class
    // as they were).
    static int adaptSheet(Wertungsbogen& sheet);

    // adaptSheet on the member sheet, written back on Changed; WriteRefused when the write failed
    // (lastError then holds the database's text).
    int adapt();
    // NoFit for a sheet that is not stored.
    int adaptById(int sheetId);
    // Every stored sheet in turn; answers how many writes the database refused (named in refused),
    // -1 when the sheets could not be read (lastError).
    int adaptAll();

    const Starter_t& current() const { return starter; }
    QString lastError;
    QStringList refused;

private:
    MeldeListeDB* db; // not owned
    ReglementDB* reglement; // not owned
    Starter_t starter;
    Wertungsbogen sheet;
};

#endif
