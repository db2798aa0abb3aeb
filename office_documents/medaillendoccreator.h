#ifndef MEDAILLENDOCCREATOR_H
#define MEDAILLENDOCCREATOR_H

#include "documents/lumodoccreator.h"

// The medal table: a painted overview of the starters per category with totals and the double
// starters, then per category the medals and further awards it needs. Everything is read afresh
// on every paint, so a preview shows the current entries.
class MedaillenDocCreator : public LumoDocCreator
{
    Q_OBJECT

public:
    MedaillenDocCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);

    QString title() override;
    int supportedOutputs() override;
    bool paint(QPainter* painter) override;

private:
    // The column label of an age class in the starter table.
    QString akLabel(int ak);
};

#endif
