#ifndef PROGRAMIMPORTEDITORS_H
#define PROGRAMIMPORTEDITORS_H

#include "meldeimporteditors.h"

class QDialog;

// The program's record editors behind the import's hooks: the club editor, the athlete editor and
// the routine-sheet editor, each filled with the imported record and run modally. Saving in the
// editor stores the record and copies the stored row, with its id, back into the run's record.
class ProgramImportEditors : public MeldeImportEditors
{
public:
    bool editVerein(MeldeListeDB* db, Verein_t& verein, QMdiArea* area) override;
    bool editSportler(MeldeListeDB* db, Sportler_t& sportler, QMdiArea* area) override;
    bool editStarter(MeldeListeDB* db, ReglementDB* reglement, Starter_t& starter, QMdiArea* area) override;

    // Runs the editor until it is closed, as a dialog sub-window of the area when one is given, else
    // as a window of its own; the editor and its sub-window are gone afterwards.
    static void runModal(QDialog* editor, QMdiArea* area);
};

#endif
