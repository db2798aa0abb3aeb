#ifndef STORINGEDITORS_H
#define STORINGEDITORS_H

#include "import/meldeimporteditors.h"

// Editors that store every record an import brings, as the user saving each would.
class StoringEditors : public MeldeImportEditors
{
public:
    bool editVerein(MeldeListeDB* db, Verein_t& v, QMdiArea*) override { return (v.ID = db->insertVerein(&v)) > 0; }
    bool editSportler(MeldeListeDB* db, Sportler_t& s, QMdiArea*) override
    {
        return (s.ID = db->insertSportler(&s)) > 0;
    }
    bool editStarter(MeldeListeDB* db, ReglementDB*, Starter_t& s, QMdiArea*) override
    {
        return (s.ID = db->insertStarter(&s)) > 0;
    }
};

#endif
