#ifndef ZOZOZNETENGINE_H
#define ZOZOZNETENGINE_H

#include "core/lumotimer.h"
#include "core/meldelistedb.h"
#include "core/wertunglistedb.h"
#include "net/applocation.h"
#include "net/displayrecords.h"
#include "net/tolkaaddress.h"
#include "net/tolkastatusbar.h"
#include "office/zozozwaitingresults.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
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
    // False when the thresholds cannot be read now (another program holds the file): nothing is sent.
    bool sendQualiList(const TolkaAddress& to);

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
    int waitingResults() const { return waiting->count(); }
    // Before the office ends: stores what waits if it can; asks whether to end with results still
    // waiting (No keeps the office open). True when it may end.
    bool mayEnd(QWidget* parent) { return waiting->mayEnd(parent); }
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
    // The transport cannot tell whether the peer started again: for a Chief, the operator is told
    // which floor may stand silent.
    void sessionUnclear(const AppLocation& addr);
    // Two programs answer as one peer (one started twice): told once, and neither is greeted anew.
    void twoPrograms(const AppLocation& addr);
    void stateMachine();
    void WettkampfReceived(const Wettkampf_t& received, const TolkaAddress& from);
    void sendWettkampf(int area);
    void ErgebnisListReceived(StartErgebnisList& list, const TolkaAddress& from);
    void TextMessage(const NetTextMessage& msg, const TolkaAddress& from);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The part of the line about waiting results, cut to its room (its whole text is its tooltip).
    void fitWaitingLine();
    // A terminal's text message as a pop-up; none while warnings are off, unless it is the office's
    // own word that must be read.
    Notification* notify(const NetTextMessage& msg, const TolkaAddress& from, bool always = false);
    // A pop-up of the cause: one that is open and says the same stays, its time running anew (a
    // stream of restarts makes no pop-up each); else a new one takes the place of the older.
    Notification* tell(const NetTextMessage& msg, const TolkaAddress& from, const QString& cause, bool always = false);
    // A floor 1..3 that the peer claims, as the index 0..2; -1 for any other.
    static int areaIndexOf(const TolkaAddress& from);
    // The floors in use, as the file says; all floors while it cannot be read.
    int floorsInUse();
    StatusLabel* lamp(int area) const;
    enum SheetCheck { SendSheet, SkipSheet, RefuseSheet, HeldSheet, NoChief };
    // Reads sheet id into starter and decides whether it may go to its Chief: refused with a
    // reason, skipped without one (also one left to its floor's result-list comparison: it waited
    // for the file while the floor's Chief was still in its handshake), sent with the results it is
    // to carry, held back while another program holds the file, or left for its floor's Chief,
    // which is not connected. asked: the user has already said to send it although it is scored.
    SheetCheck checkSheet(int id, WertungList& results, QString& reason, bool asked);
    void lockQueue(int line);
    void unlockQueue(int line);
    // The answer of a modal question about floor area is stale when the floor was lost or
    // reconnected while the question was open.
    bool floorChanged(int area, quint32 epoch) const { return floorEpoch[area] != epoch; }
    // Takes the sheets of floor area out of the queue (and the one on the way or asked about) when
    // its Chief is lost; their start numbers, in queue order.
    QList<int> holdBackSheets(int area);
    // The queue goes on from the event loop, not inside a timer's slot or a message's handler:
    // a question about a sheet runs the event loop, and that timer would stand still until it is
    // answered.
    void goOnWithTheQueue();
    // Appends sheets to the queue and then drives it once, so that a question about the first
    // cannot let the others reach a floor that changed meanwhile.
    void queueSheets(const QList<int>& ids);
    using Taken = ZozozWaitingResults::Outcome;
    using Copy = ZozozWaitingResults::Copy;
    // Checks a result against its sheet and stores it; the outcome says what its Chief is told
    // (ZozozWaitingResults::Outcome), reason why it waits or was not written. copy: the DATA being
    // delivered now, acknowledged once stored; otherwise a kept result, never acknowledged.
    Taken takeResult(const ReceivedResult& result, Copy copy, QString& reason);
    // A result its checks refuse: one box says why, also for all the copies its Chief still sends
    // of a kept one refused.
    Taken reject(const ReceivedResult& result, Copy copy, const QString& text);
    // Compare now, keep, or refuse: the one rule for a Chief's competition (uncompared[area]),
    // at its handshake, when a result of its floor is to be stored while it is not compared yet
    // (which never asks from there, but has the question asked from the event loop), and when that
    // question is asked late.
    enum class Moment { Handshake, Reception, Late };
    enum class Verdict {
        // The file's competition, or accepted by the user.
        Same,
        // The file cannot be read now: not compared, nothing asked; its results wait for the file.
        FileUnread,
        // The user is asked, or is about to be: its results wait for the answer.
        Asking,
        // The user said No: the floor is set aside (unusable), its results are refused.
        SetAside,
        // The floor's Chief was lost or connected anew while the question was open: the answer
        // counts for nothing.
        Stale
    };
    Verdict judgeCompetition(int area, Moment moment);
    // The comparison that could not be made when the floor's Chief connected, made now that a result
    // of the floor is to be stored; the results wait meanwhile.
    void compareLate(int area);
    // Sheets of a floor without a Chief wait for one, whose result-list comparison sends them: told
    // once for the floor until its Chief comes or goes.
    void tellAbsentChief(int area);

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

    ZozozWaitingResults* waiting = nullptr;
    StatusText* waitingLine = nullptr;
    // A Chief's competition that could not be compared when it came (the file could not be read):
    // compared before the first result of its floor is stored.
    struct Uncompared
    {
        bool pending = false;
        bool asking = false;
        QString name;
        QDate date;
    };
    Uncompared uncompared[Floors];
    // A sheet of the queue met another program holding the file: the queue goes on at the next tick.
    bool queueHeld = false;
    // Sheets that stood in the queue while the file was held, until each is taken from it.
    QSet<int> waitedForFile;
    // Per display address (statisticKey): the first DATA of the greeting it was sent last.
    QHash<quint32, quint32> greetings;
    // Program clock until which the copies of a result whose kept copy was refused while its Chief
    // still sent it show no further box.
    QHash<ResultKey, qint64> rejectionToldUntil;
    // The floor's epoch (floorEpoch + 1) for which "no Chief connected" was told; 0: not told.
    quint32 absentChiefTold[Floors] = {};
};

#endif
