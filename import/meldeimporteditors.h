#ifndef MELDEIMPORTEDITORS_H
#define MELDEIMPORTEDITORS_H

#include "core/meldelistedb.h"

class QMdiArea;
class ReglementDB;

// Opens the record editors for the import dialog's hooks. The dialog starts with the program's
// editors; tests install a stand-in that saves or cancels. Each call runs its editor modally (as a
// sub-window of the area when one is given) and returns true when the user saved: the record
// then holds the saved row with its database id.
class MeldeImportEditors
{
public:
    virtual ~MeldeImportEditors() = default;
    // The program's club, athlete and routine-sheet editors.
    static MeldeImportEditors* standard();
    virtual bool editVerein(MeldeListeDB* db, Verein_t& verein, QMdiArea* area) = 0;
    virtual bool editSportler(MeldeListeDB* db, Sportler_t& sportler, QMdiArea* area) = 0;
    virtual bool editStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter, QMdiArea* area) = 0;
};

#endif
