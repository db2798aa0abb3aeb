#ifndef ZOZOZTRAININGSDIALOG_H
#define ZOZOZTRAININGSDIALOG_H

#include "frame/lumodialog.h"

#include <QList>
#include <QTime>
#include <QVector>

class QCheckBox;
class QTableWidget;
class QTimeEdit;
class VararazavIzidaDB;
class ZozozTrainingszeiten;
struct TrainingBlock;

// The execution face's "Training" window: the training blocks with their times and states for
// the training in the pause and on the extra training area; starts and re-plans training.
class ZozozTrainingsDialog : public LumoDialog
{
    Q_OBJECT

public:
    ZozozTrainingsDialog(QWidget* parent, VararazavIzidaDB* db, ZozozTrainingszeiten* service);

    QTableWidget* pauseTrainingTable() const { return pauseTable; }
    QTableWidget* trainingAreaTable() const { return areaTable; }
    QCheckBox* shiftFollowingBox() const { return shiftFollowing; }
    const QList<QTimeEdit*>& competitionBegins() const { return timeEdits; }

public slots:
    void startInPause(int row);
    void startTrainingsflaeche(int row);
    void trainingChanged(const QTime& time);
    void updateStatus();
    void help();

private:
    void startTrainingBlock(int row, int kind);
    QTableWidget* makeTable(const QStringList& headers, int kind);

    ZozozTrainingszeiten* service;
    QVector<TrainingBlock>* blocks;
    QTableWidget* pauseTable = nullptr;
    QTableWidget* areaTable = nullptr;
    QCheckBox* shiftFollowing = nullptr;
    QList<QTimeEdit*> timeEdits;
};

#endif
