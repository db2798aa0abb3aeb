#ifndef ZOZOZTRAININGSZEITEN_H
#define ZOZOZTRAININGSZEITEN_H

#include "zozoztimestore.h"

#include "core/lumotimer.h"
#include "net/applocation.h"
#include "net/displayrecords.h"
#include "net/tolkaaddress.h"

#include <QMessageBox>
#include <QPointer>
#include <QVector>

#include <functional>

class QWidget;

// One kind of training of a block: planned (0), running (1) or finished (2).
struct TrainingSchedule
{
    QDateTime start;
    int duration = 0; // seconds
    int state = 0;
    quint8 reminders = 0; // bit 0 the early, bit 1 the late reminder was shown
};

// A training block with the start numbers it covers on each floor (0 and 0: none there).
struct TrainingBlock
{
    struct Range
    {
        int first = 0;
        int last = 0;
    } areaRange[ZozozTimeStore::Areas];
    TrainingSchedule inPause;
    TrainingSchedule onTrainingArea;

    // kind 0 training in the pause, 1 on the training area.
    TrainingSchedule& schedule(int kind) { return kind == 0 ? inPause : onTrainingArea; }
    const TrainingSchedule& schedule(int kind) const { return kind == 0 ? inPause : onTrainingArea; }
};

// The training service of the execution face: plans the training before each training block,
// sends the running schedule to the displays (training in the pause) or to the training-time
// terminals (extra training area) and reminds the office staff.
class ZozozTrainingszeiten : public ZozozTimeStore
{
    Q_OBJECT

public:
    // Where a schedule goes: the floor, the data and the address (null: every training-time terminal).
    using Sender = std::function<void(int area, const TrainingsData& data, const TolkaAddress* to)>;

    // face: parent of the boxes; engine: the office network engine (signals PauseOnAll, newAppPresent).
    ZozozTrainingszeiten(QWidget* face, VararazavIzidaDB* db, QObject* engine);
    ~ZozozTrainingszeiten() override;

    void setNetEngine(QObject* engine);
    void setSender(const Sender& sender) { send = sender; }

    QVector<TrainingBlock>* trainingBlocks();
    bool setTrainingAreaStart(int index, const QTime& time);
    // kind 0 training in the pause, 1 on the training area.
    bool startTraining(int index, int kind);
    void sendTraining(int kind);

    bool isPauseOnAll() const { return pauseOnAll; }
    QMessageBox* reminder() const { return reminderBox; }
    QMessageBox* peerWarning() const { return peerBox; }

signals:
    void statusChanged();

public slots:
    void timeout();
    void newApp(AppLocation addr);
    void PauseOnAll(bool on);
    void dialogFinished(int result);

private:
    QMessageBox* makeBox(int icon, const QString& text);
    // The read just made met another program holding the file.
    bool held() const;

    QObject* engine = nullptr;
    QWidget* face;
    LumoTimer timer;
    int tickCount = 0;
    QMessageBox* reminderBox = nullptr;
    // The warning about a training-time terminal beside the training area: one at a time.
    QPointer<QMessageBox> peerBox;
    bool inBreaksSeen = false;
    bool blocksBuilt = false;
    QVector<TrainingBlock> blocks;
    bool pauseOnAll = false;
    Sender send;
};

#endif
