#ifndef ZOZOZWAITINGRESULTS_H
#define ZOZOZWAITINGRESULTS_H

#include "core/lumohelpers.h"
#include "core/lumotimer.h"
#include "core/lumowhereabouts.h"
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

// What tells one waiting result of a file from another: the floor of the Chief that sent it and
// the start number. Two floors' results for one start number (a starter moved to another floor
// while a result waits) are two results, each stored or refused as its own.
struct ResultKey
{
    int floor = 0;
    int startNr = 0;
    bool operator==(const ResultKey& o) const { return floor == o.floor && startNr == o.startNr; }
};

inline uint qHash(const ResultKey& key, uint seed = 0)
{
    return ::qHash(qMakePair(key.floor, key.startNr), seed);
}

// A Chief's whole result as it came, with what its rows take from that moment: the officials of
// its start number's floor and the time stamp.
struct ReceivedResult
{
    Starter_t starter;
    QVector<Wertung_t> panels;
    TolkaAddress from;
    qint32 arrivedAt;
    char officials[3][3][32];
    ResultKey key() const { return { int(from.area), int(starter.Startnummer) }; }
};

// What tells one result from another: the exercise codes of two sheets (each up to its end), and
// a panel's state, deductions, marks and tactical entries.
bool sameExercises(const Starter_t& a, const Starter_t& b);
bool samePanel(const Wertung_t& a, const Wertung_t& b);

// The Chiefs' results that the file could not take yet, kept in the office until they are stored.
// One key everywhere: the file a result came for (the file itself, however it was named), and
// its ResultKey; of each key only the newest result is kept, and only into its own file is it ever
// stored, or into a copy "Speichern unter" made of it after it was moved, deleted or replaced on
// disk (the user may go on in the copy). Every half second the results of the open file
// are tried again; a box tells once the Chiefs' resends are over, once more for each way the open
// file was changed on disk, and once when the file a result waits for is gone for good, so that
// only its Chief can send it again; the status line says while any waits, a note tells once they
// are stored, and ending the office with results waiting is asked first.
class ZozozWaitingResults : public QObject
{
    Q_OBJECT

public:
    // What storing a copy of a result came to, and so what its Chief is told: a delivered copy is
    // acknowledged (the Chief counts it as delivered) after Stored, Same and Rejected only.
    enum class Outcome {
        // Written into the file.
        Stored,
        // The file holds it as it came.
        Same,
        // The file cannot take it now: another program holds it, or it cannot be used until it is
        // opened again. Kept.
        WaitsForFile,
        // The Chief's competition is still to be compared with the file's (the user is asked, or
        // is about to be). Kept; nothing about the file is told meanwhile.
        WaitsForAnswer,
        // The file refused the write for another cause (a full disk): kept, and tried again until
        // the cause is gone, told once per cause.
        NotWritten,
        // Its checks refuse it for good, and a box has said why: never stored, the Chief is told
        // it arrived (its result is to be printed there).
        Rejected
    };
    // Which copy a store is for: the one the Chief is delivering now, or a kept one, while its
    // Chief still sends it again (its next copy meets the same) or after it has given it up.
    enum class Copy { Delivered, KeptWhileResent, KeptGivenUp };
    // Stores a kept result into the open file; reason says why it waits or was not written.
    using Store = std::function<Outcome(const ReceivedResult& result, Copy copy, QString& reason)>;
    // Asks the Chief of the floor for the start number's result again, so that the copy it sends
    // is acknowledged as stored; false when that Chief is not there.
    using AskChief = std::function<bool(const ResultKey& key)>;

    ZozozWaitingResults(LumoDB* db, const Store& store, const AskChief& askChief, QObject* parent = nullptr);

    int count() const { return kept.size(); }
    // From a result's arrival until its Chief has given it up: its resends and the last copy's way.
    static qint64 giveUpMs();
    // What came of the copy the Chief delivered just now into the open file. Waiting (for the file
    // or for an answer), or NotWritten: kept in the place of an older one of its key (NotWritten
    // told once per cause). Any other outcome: nothing older of the key stays kept for the open
    // file, and Stored or Same also settles one kept for a file that is gone; Stored or Same asks
    // its Chief for it once more.
    void delivered(const ReceivedResult& result, Outcome outcome, const QString& reason);
    // A store was just tried on a file that could be written: the next round waits for its time.
    void tried();
    // The open database was copied to target ("Speichern unter"): where its file was changed on
    // disk, the copy too is where what waits for it goes.
    void copied(const QString& target);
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
        LumoFileId file;
        QString fileName; // as it was named when the result was kept
        Outcome waits; // WaitsForFile, WaitsForAnswer or NotWritten
        QString reason;
        qint64 dueMs; // program clock: the Chief has given it up
        quint64 serial;
        // The reason of the last failure told in a box (another cause than a lock).
        QString failureTold;
        // Where its file was last seen while the office held it open and it was changed on disk:
        // moved (to which name), or gone for good, then replaced (another file took its name) or not.
        LumoWhereabouts seen;
        bool replaced = false;
        // Copies "Speichern unter" made of its file after it was changed on disk; copyName, the last
        // one's name.
        QList<LumoFileId> copies;
        QString copyName;
    };
    // What a result is to its file now, as the office can tell.
    enum class Place {
        // Its file, or a copy of it, is open and usable as far as moves go: it is tried there.
        Open,
        // Its file is open and was moved: it waits for the file under its new name.
        Moved,
        // Its file is open and gone: it waits for a copy of it to be made and opened.
        Gone,
        // Its file is open and moved or gone, which the office cannot tell: it waits for either.
        Unclear,
        // Its file, or a copy of it, is not open: it waits for that one to be opened.
        Elsewhere,
        // Its file is gone and no copy of it was made: it can only come again from its Chief.
        Lost
    };
    Place placeOf(const Kept& k) const;
    // The open file is the one the result waits for, or a copy of it. A file seen gone is that file
    // only while its own handle holds it: a file made later may be given its inode number.
    bool forOpenFile(const Kept& k) const;
    // Notes where the open file moved on disk is now, for each result that waits for it.
    void look();
    LumoFileId openFile() const;
    // The result of the key kept for the open file (or a copy of it), or -1.
    int indexOf(const ResultKey& key) const;
    int indexOf(quint64 serial) const;
    // Kept in the place of an older one of its key, for the open file.
    void keep(const ReceivedResult& result, Outcome waits, const QString& reason);
    // Done with in the open file: its Chief is asked for it once more where it was stored (the
    // copy just delivered was acknowledged already, a kept one never was).
    void done(int index, bool stored, bool acknowledged);
    // The Chief's resends are over for some that wait for the file: one box while results wait.
    void tellWaiting();
    // A result the file refused for another cause than a lock: it stays, told once per cause;
    // waitedBefore: it was kept before this refusal.
    void tellFailure(Kept& k, bool waitedBefore);
    // The file a result waits for, as the line, the boxes and the question name it.
    QString fileText(const Kept& k) const;
    // What the status line says of it.
    QString lineText(const Kept& k) const;
    // Why it is not stored, as the question at the end says.
    QString whyText(const Kept& k) const;
    // Why a gone file cannot be written, in German.
    QString goneText(const Kept& k) const;
    // The box about due results of one place, for the group of them.
    QString placeBox(Place place, const Kept& k, const QList<ResultKey>& due) const;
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
    // What the boxes told since then, by place (and file): each is told once. What was told of a
    // file changed on disk is forgotten once the open file is not.
    QStringList toldPlaces;
    QList<int> storedSinceTold;
    // Stored by the office itself while their Chief was not there to be asked.
    QList<ResultKey> unaskedChiefs;
};

#endif
