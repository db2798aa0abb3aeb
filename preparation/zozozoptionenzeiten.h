#ifndef ZOZOZOPTIONENZEITEN_H
#define ZOZOZOPTIONENZEITEN_H

#include "zozozoptionendiszitable.h"

#include <QTime>

class QCheckBox;
class QDoubleSpinBox;

// "Zeiten": planned riding time and training time per category, the common riding time, the gap
// between two starts of one athlete, the begin and the training options. Also shown on its own by
// the starter-list editor.
class ZozozOptionenZeiten : public ZozozOptionenDisziTable
{
    Q_OBJECT

public:
    ZozozOptionenZeiten(QWidget* parent, VararazavIzidaDB* database, ReglementDB* reglement);

    QWidget* createInput(int discipline, int ageClass, int sex) override;

public slots:
    void input(double time);
    void inputCommonTime(double time);
    void inputUseCommon(bool common);
    void inputTraining(double time);
    void doppelStart(double time);
    void beginTime(QTime time);
    void trainingWettkampf(bool on);
    void trainingEinfahrt(bool on);
    void beforeStart(int minutes);

private:
    QWidget* ridingGrid = nullptr;
    QWidget* trainingGrid = nullptr;
    QDoubleSpinBox* commonTime = nullptr;
    QCheckBox* useCommon = nullptr;
    int ridingInputs = 0; // the first inputs are those of the riding grid
    bool trainingMode = false; // read by createInput
};

#endif
