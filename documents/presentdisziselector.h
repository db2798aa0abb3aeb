#ifndef PRESENTDISZISELECTOR_H
#define PRESENTDISZISELECTOR_H

#include "core/lumodbstring.h"
#include "core/qptrlist.h"
#include "frame/lumodbselector.h"

class ReglementDB;
class StartErgebnisList;
class VararazavIzidaDB;

// The categories (discipline, sex, age class) that have entries in a competition's results, in
// start-number order, optionally after an entry for all of them (id -1). Each entry's id is the
// category's combinedID.
class PresentDisziSelector : public LumoDBSelector
{
    Q_OBJECT

public:
    PresentDisziSelector(
        QWidget* parent, VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId, bool withAllEntry);
    ~PresentDisziSelector() override;

    // Reads the categories of that competition again.
    void setWettkampf(int id);
    // Whether the categories were read at the last reading: a file that could not be read leaves
    // the entry for all alone, which is no empty competition.
    bool entriesRead() const { return read; }
    // The results of the chosen category (all of them, one after the other, for the entry for
    // all) of one federation; an empty federation means all. False when a part could not be read.
    bool getErgebnisListe(StartErgebnisList& out, const QString& federation);

private:
    void rebuildEntries();

    VararazavIzidaDB* db; // not owned
    ReglementDB* reglement; // not owned
    QPtrList<LumoDBString*> entries;
    int wettkampfId;
    QString allText;
    bool read = true;
};

#endif
