#ifndef ZOZOZOPTIONENSTARTGELD_H
#define ZOZOZOPTIONENSTARTGELD_H

#include "zozozoptionendiszitable.h"

// "Nenngeld": the entry fee per category, the currency and the postage of a bill.
class ZozozOptionenStartgeld : public ZozozOptionenDisziTable
{
    Q_OBJECT

public:
    ZozozOptionenStartgeld(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);

    QWidget* createInput(int discipline, int ageClass, int sex) override;

public slots:
    // The postage box carries the cell -1.
    void input(double time);
    void valutaChanged(QString text);
};

#endif
