#ifndef WERTUNGSBLATTCREATOR_H
#define WERTUNGSBLATTCREATOR_H

#include "wertungsbogencreator.h"

// The judges' scoring sheet of each judged starter with its stored panel results, one landscape
// page each; what cannot be printed is named in one message after the walk.
class WertungsBlattCreator : public WertungsBogenCreator
{
    Q_OBJECT

public:
    WertungsBlattCreator(VararazavIzidaDB* db, ReglementDB* reglement, int wettkampfId);

    QString title() override;
    bool paint(QPainter* painter) override;
};

#endif
