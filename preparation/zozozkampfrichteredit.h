#ifndef ZOZOZKAMPFRICHTEREDIT_H
#define ZOZOZKAMPFRICHTEREDIT_H

#include "frame/lumodialog.h"

class CommissairAssign;
class CommissairSelection;

// "Kommissäre einteilen": the commissaires of the competition, each under a letter, and per area a
// grid to type their letters into. Nothing of it is stored, so the dialog offers no save: its bar
// has help and close only, and closing never asks.
class ZozozKampfrichterEdit : public LumoDialog
{
    Q_OBJECT

public:
    ZozozKampfrichterEdit(QWidget* parent, QObject* db, void* ruleBook);

    QSize sizeHint() const override;

    CommissairSelection* commissaires() const { return selection; }
    // The grid of area 1 to 3; null for an area the competition does not have.
    CommissairAssign* assign(int area) const { return area >= 1 && area <= 3 ? assigns[area] : nullptr; }

private:
    QObject* db; // not owned
    CommissairSelection* selection;
    CommissairAssign* assigns[4] = {};
};

#endif
