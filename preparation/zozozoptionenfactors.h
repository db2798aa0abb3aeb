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
    // The cells as the file holds them, and the box that tells the write failed.
    void showStored();
    void tellUnstored(const QString& error);

    bool modified = false;
    // While the defaults are set: a refused cell is told once, after all of them.
    bool settingDefaults = false;
    QString refusedCell;
};

#endif
