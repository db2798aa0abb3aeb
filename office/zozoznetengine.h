#ifndef ZOZOZNETENGINE_H
#define ZOZOZNETENGINE_H

#include "core/lumotimer.h"
#include "core/meldelistedb.h"
#include "core/wertunglistedb.h"
#include "net/applocation.h"
#include "net/displayrecords.h"
#include "net/tolkaaddress.h"
#include "net/tolkastatusbar.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QVector>
#include <ctime>

class Notification;
class ReglementDB;
class StartErgebnisList;
class StatusLabel;
class TolkaNetIo;
class TolkaProtocol;
class VararazavIzidaDB;
class Wertungsbogen;
struct NetTextMessage;
struct Wettkampf_t;

// What a floor's Chief last announced for the displays, so that a live-results window opened
// later can be brought up to date.
struct FloorMirror
{
    NetStarterLongStruct starter;
    quint8 red; // traffic light: 1 red
    // While running: the wall-clock second the routine clock started; after a stop the seconds it ran.
    qint64 clock;
    quint8 running;
    quint8 pause;
};

// The office's gateway to the scoring network and its status bar. For each floor it brings the
// Chief into step with the office (same competition, qualification thresholds, result lists,
// missing routine sheets) with one state machine per floor, then takes the results. Floor
// numbers 1..3 on the network; the display signals carry the floor index 0..2.
class ZozozNetEngine : public TolkaStatusBar
{
    Q_OBJECT

public:
    enum { Floors = 3, StateUnusable = 10, StateRunning = 9 };

    ZozozNetEngine(VararazavIzidaDB* db, ReglementDB* reglement, QWidget* parent = nullptr);
    ~ZozozNetEngine() override;

    bool isNetworkUsable();
    void replayAreaStates();
    void nextState(int area);
    // Mirror of floor index 0..2, null for any other index.
    const FloorMirror* floorMirror(int area) const;
    void sendQualiList(const TolkaAddress& to);

    void processSendQueue(int WbID);
    void starterNotSent(const QString& reason);

    void sendErgebnisList(StartErgebnisList& list, const TolkaAddress* to);
    void sendAllErgebnisLists(const AppLocation* to);
    void sendDisziErgebnisList(int combinedID, const TolkaAddress* to);
    void sendFactorList(const TolkaAddress* to);
    void sendSiegerehrung(int combinedDiszi, int limit);
    void sendTrainingsZeiten(int flaeche, const TrainingsData& data, const TolkaAddress* to);

    // State of floor index 0..2 (0 outside), for the execution side and tests.
    int floorState(int area) const;
    int floorCounter(int area) const;
    bool isActive() const { return active; }
    // Chiefs' results that could not be stored yet and are kept until the file takes them.
    int waitingResults() const { return keptResults.size(); }
    // Before the office ends: stores what waits if it can; asks whether to end with results still
    // waiting (No keeps the office open). True when it may end.
    bool mayEnd(QWidget* parent);
    TolkaNetIo* netIo() const { return netio; }
    TolkaProtocol* protocol() const { return proto; }

signals:
    void wertungPresent(int WbId);
    void Ampel(bool rot, int flaeche);
    void Platz(int platz, int flaeche);
    void NextStarter(const NetStarterLong* starter, int flaeche);
    void AnzeigeWertung(const NetStarter* starter, int flaeche);
    void startClock(int time, int flaeche);
    void stopClock(int flaeche);
    void resetClock(int flaeche);
    void Pause(bool on, int flaeche);
    void PauseOnAll(bool on);
    void newAppPresent(AppLocation addr);
    void warningToShow(const QString& text);

public slots:
    virtual void languageChanged();
    void Attest(int StartNumber, bool attest);
    // An absence of sheet WbID stored elsewhere (the entries administration): announced and sent to
    // the floor's Chief as Attest does.
    void absenceStored(int WbID);
    void requestWertungen(int fl, int startnummer);
    void requestWertungen(int fl);
    void requestPause(int fl);
    void sendFactors();
    void sendRecord(int StartNr, const QString& name);
    void sendHandwertung(int WbID);
    void enableWarnings(bool enable);
    void slotReconnect();
    void enableRejoin(bool rejoin);
    void displayWarning(const QString& text);
    void sendStarter(int ID);
    void wbResponseReceived(int startnummer, int prufsumme, const char* error, const TolkaAddress& from);
    void wbTxError();
    void wholeWertungReceived(const Starter_t& starter, WertungList& wertungen, const TolkaAddress& from);
    void KampfrichterReceived(
        const QString& Ansager, const QString& Schreiber, const QString& Obmann, const TolkaAddress& from);
    void Ampel(bool rot, const TolkaAddress& from);
    void start(int sec, const TolkaAddress& from);
    void stop(const TolkaAddress& from);
    void resetClock(const TolkaAddress& from);
    void NextStarter(const NetStarterLong* starter, const TolkaAddress& from);
    void AnzeigeWertung(const NetStarter* starter, const TolkaAddress& from);
    void PlatzReceived(int platz, const TolkaAddress& from);
    void PauseReceived(bool on, const TolkaAddress& from);
    void StarterRequest(StarterRequestList& requested, const TolkaAddress& from);
    void ownAddrChanged();
    void newApp(const AppLocation& addr);
    void appLost(const AppLocation& addr);
    void stateMachine();
    void WettkampfReceived(const Wettkampf_t& received, const TolkaAddress& from);
    void sendWettkampf(int area);
    void ErgebnisListReceived(StartErgebnisList& list, const TolkaAddress& from);
    void TextMessage(const NetTextMessage& msg, const TolkaAddress& from);

private:
    // A terminal's text message as a pop-up; none while warnings are off.
    Notification* notify(const NetTextMessage& msg, const TolkaAddress& from);
    // A floor 1..3 that the peer claims, as the index 0..2; -1 for any other.
    static int areaIndexOf(const TolkaAddress& from);
    StatusLabel* lamp(int area) const;
    // The stored results of a sheet in any competition; false when they cannot be read.
    bool readResults(int WbID, WertungList& list);
    enum SheetCheck { SendSheet, SkipSheet, RefuseSheet };
    // Reads sheet id into starter and decides whether it may go to its Chief: refused with a
    // reason, skipped without one, or sent with the results it is to carry. asked: the user has
    // already said to send it although it is scored.
    SheetCheck checkSheet(int id, WertungList& results, QString& reason, bool asked);
    void lockQueue(int line);
    void unlockQueue(int line);
    // The answer of a modal question about floor area is stale when the floor was lost or
    // reconnected while the question was open.
    bool floorChanged(int area, quint32 epoch) const { return floorEpoch[area] != epoch; }
    // Takes the sheets of floor area out of the queue (and the one on the way or asked about) when
    // its Chief is lost; their start numbers, in queue order.
    QList<int> holdBackSheets(int area);
    // Appends sheets to the queue and then drives it once, so that a question about the first
    // cannot let the others reach a floor that changed meanwhile.
    void queueSheets(const QList<int>& ids);
    // A Chief's whole result as it came, with what its rows take from that moment: the officials of
    // its start number's floor and the time stamp.
    struct ReceivedResult
    {
        Starter_t starter;
        QVector<Wertung_t> panels;
        TolkaAddress from;
        qint32 arrivedAt;
        char officials[3][3][32];
    };
    enum class Taken { Stored, Same, Waits, Refused };
    // Checks a result against its sheet and stores it. Waits: the file cannot take it now (another
    // program holds it, or it cannot be used until it is opened again), reason says why. Refused: a
    // warning says why. delivered: the DATA being delivered now, acknowledged once stored.
    Taken takeResult(const ReceivedResult& result, bool delivered, QString& reason);
    // A result the file could not take is left unacknowledged and kept, the newest of each start
    // number only, until it is stored: by a copy the Chief sends again, or by the engine itself as
    // soon as the file takes it. The status line says it waits; one box tells once the Chief's
    // resends are over, and a note when what it told of is stored.
    void keepResult(const ReceivedResult& result, const QString& reason);
    // A result of the start number was stored or found stored: an older one kept is done with.
    void dropKept(int startNr);
    void storeKeptResults();
    void tellWaitingResults();
    void showWaiting();
    // Every kept result is gone: the status line and the box's note are settled.
    void keptSettled();
    // The box of a store that failed for another reason than the file, once for all copies.
    bool failureTold(int startNr);

    VararazavIzidaDB* db;
    ReglementDB* reglement;
    TolkaNetIo* netio;
    TolkaProtocol* proto = nullptr;
    FloorMirror mirrors[Floors];
    char officials[Floors][3][3][32];
    bool active = false;
    int state[Floors] = {};
    int counter[Floors] = {};
    quint32 floorEpoch[Floors] = {};
    // Start numbers of other floors in a Chief's result list that the user accepted it with.
    QList<int> foreignStarters[Floors];
    // Sheets held back when the floor's Chief was lost; queued again after its next result-list
    // comparison.
    QList<int> heldSheets[Floors];
    int tick = 0;
    LumoTimer stateTimer;
    bool warnings = true;

    // The routine-sheet queue: one sheet on the way at a time, for all floors together.
    QList<int> sendQueue;
    LumoTimer replyTimer;
    Starter_t starter;
    Wertungsbogen* sheet = nullptr;
    QMutex queueMutex;
    bool busy = false;
    TolkaAddress sheetDestination;

    struct KeptResult
    {
        ReceivedResult result;
        QString file; // stored only into the file it came for
        QString reason;
        qint64 dueMs; // program clock: the Chief has given it up
        quint64 serial;
    };
    QList<KeptResult> keptResults;
    quint64 keptSerial = 0;
    bool storingKept = false;
    // Program clock of the last store tried on a file that could be written.
    qint64 lastTryMs = 0;
    LumoTimer retryTimer;
    LumoTimer giveUpTimer;
    // The box about waiting results was shown since nothing waited; start numbers stored since.
    bool waitingTold = false;
    QList<int> storedSinceTold;
    QString waitingLine;
    // Program clock until which the copies of a result whose store failed show no further box.
    QHash<int, qint64> failureToldUntil;
};

#endif
