#ifndef ZOZOZWAITINGRESULTS_H
#define ZOZOZWAITINGRESULTS_H

#include "core/lumotimer.h"
#include "core/wertunglistedb.h"
#include "net/tolkaaddress.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>

class LumoDB;
class QWidget;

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

// What tells one result from another: the exercise codes of two sheets (each up to its end), and
// a panel's state, deductions, marks and tactical entries.
bool sameExercises(const Starter_t& a, const Starter_t& b);
bool samePanel(const Wertung_t& a, const Wertung_t& b);

// The Chiefs' results that the file could not take yet, kept in the office until they are stored.
// One key everywhere: the file a result came for, the Chief's floor and the start number; of each
// key only the newest result is kept, and only into its own file is it ever stored. Every half
// second the results of the open file are tried again; a box tells once the Chiefs' resends are
// over, the status line says while any waits, a note tells once they are stored, and ending the
// office with results waiting is asked first.
class ZozozWaitingResults : public QObject
{
    Q_OBJECT

public:
    // What storing a result came to: stored, found stored already, waits for the file (held, or
    // not usable until it is opened again), refused by the file for another reason (it may take it
    // later: a full disk), or refused by its checks (a box has said why; it can never be stored).
    enum class Outcome { Stored, Same, Waits, Failed, Refused };
    // Stores a kept result into the open file; reason says why it waits or failed.
    using Store = std::function<Outcome(const ReceivedResult& result, QString& reason)>;
    // Asks the Chief of the floor for the start number's result again, so that the copy it sends
    // is acknowledged as stored; false when that Chief is not there.
    using AskChief = std::function<bool(int floor, int startNr)>;

    ZozozWaitingResults(LumoDB* db, const Store& store, const AskChief& askChief, QObject* parent = nullptr);

    int count() const { return kept.size(); }
    // From a result's arrival until its Chief has given it up: its resends and the last copy's way.
    static qint64 giveUpMs();
    // A result of the open file that it could not take now (Waits): kept in the place of an
    // older one of its key.
    void keep(const ReceivedResult& result, const QString& reason);
    // A result of the key was stored or found stored in the open file as it came: an older one
    // kept for that file is done with, and its Chief is asked for it once more.
    void storedInOpenFile(int floor, int startNr);
    // A store was just tried on a file that could be written: the next round waits for its time.
    void tried();
    // Tries the open file's results now, oldest first.
    void retry();
    // Before the office ends: stores what waits if it can; asks whether to end with results still
    // waiting (No keeps the office open). True when it may end.
    bool mayEnd(QWidget* parent);

signals:
    // A box to be shown (queued by the receiver).
    void warning(const QString& text);
    // The status line's part about waiting results; empty when none waits.
    void lineChanged(const QString& text);

private:
    struct Kept
    {
        ReceivedResult result;
        QString file;
        QString reason;
        qint64 dueMs; // program clock: the Chief has given it up
        quint64 serial;
        // The reason of the last failure told in a box (another cause than a lock).
        QString failureTold;
        // Its start number and its Chief's floor, as the boxes name them.
        QPair<int, int> starter() const;
    };
    int indexOf(const QString& file, int floor, int startNr) const;
    int indexOf(quint64 serial) const;
    // The Chief's resends are over for some: one box while results wait.
    void tellWaiting();
    // A kept result the file refused for another cause than a lock: it stays, told once per cause.
    void tellFailure(Kept& k);
    void showLine();
    // Nothing is kept any more: timers stopped, the line cleared, the note about what was told.
    void settled();

    LumoDB* db;
    Store store;
    AskChief askChief;
    QList<Kept> kept;
    quint64 serial = 0;
    bool retrying = false;
    // Program clock of the last store tried on a file that could be written.
    qint64 lastTryMs = 0;
    LumoTimer retryTimer;
    LumoTimer giveUpTimer;
    // The box about waiting results was shown since nothing waited; start numbers stored since.
    bool waitingTold = false;
    QList<int> storedSinceTold;
    // Stored by the office itself while their Chief was not there to be asked: floor, start number.
    QList<QPair<int, int>> unaskedChiefs;
};

#endif
