#ifndef ZOZOZOPTIONENQUALI_H
#define ZOZOZOPTIONENQUALI_H

#include "zozozoptionendiszitable.h"

// "Quali": the points a starter needs to qualify, per category (qualification competitions only).
class ZozozOptionenQuali : public ZozozOptionenDisziTable
{
    Q_OBJECT

public:
    ZozozOptionenQuali(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);

    QWidget* createInput(int discipline, int ageClass, int sex) override;

public slots:
    void input(double points);

protected:
    // Only the cells offered on "Disziplinen" keep their inputs.
    void showEvent(QShowEvent* event) override;
};

#endif
