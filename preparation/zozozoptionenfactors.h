#ifndef ZOZOZOPTIONENFACTORS_H
#define ZOZOZOPTIONENFACTORS_H

#include "zozozoptionendiszitable.h"

// "Faktoren": the factor per category by which results enter the overall list across disciplines.
// A change is announced once the user leaves the page, never while editing.
class ZozozOptionenFactors : public ZozozOptionenDisziTable
{
    Q_OBJECT

public:
    ZozozOptionenFactors(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);

    QWidget* createInput(int discipline, int ageClass, int sex) override;

signals:
    void factorsChanged();

public slots:
    void input(double factor);
    // Every cell, offered or not, gets its ETC default; one commit.
    void setEtcDefaults();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool modified = false;
};

#endif
