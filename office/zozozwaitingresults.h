#ifndef ZOZOZWAITINGRESULTS_H
#define ZOZOZWAITINGRESULTS_H

#include "core/lumohelpers.h"
#include "core/lumotimer.h"
#include "core/lumowhereabouts.h"
#include "core/wertunglistedb.h"
#include "net/tolkaaddress.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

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
// Each is kept for the file it came for (the file itself, however it was named) and its ResultKey;
// of each key only the newest result is kept for a file. It is stored only into a file it is kept
// for: its own, or a copy "Speichern unter" made of that file after it was moved, deleted or
// replaced on disk or its disk unmounted while it was open (the user may go on in the copy). Whichever of those files
// is opened first takes it; one kept for files that are all gone can only come again from its Chief, and a copy of its
// key that the Chief delivers and that is stored settles it. Every half second the results of the open file are tried
// again; a box tells once the Chiefs' resends are over, once more for each way the open file was changed on disk, and
// once when the files a result waits for are gone for good; the status line says while any waits, a note tells once
// they are stored, and ending the office with results waiting is asked first. Where one is to go, what settles it and
// what is said of it is one rule (whereOf), which every one of these reads.
//
// What the office cannot tell, it says so and keeps the result for whatever it may be: a hard link
// left to a deleted file in another folder than its names had is "unter einem anderen Namen" (the
// file under any name it is opened by, or a copy, takes it). A file a network share gives a hidden
// name as it is deleted (".nfs…") is gone. Without names for open handles (no /proc) the office
// cannot tell a file moved from one deleted: a result then waits for the file under any name it is
// opened by and for a copy of it, whichever is opened first, and a file made later that the system
// gives a gone file's device and inode number is taken for that file there.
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
    // What the open file holds of the Chiefs' results: for each start number, a text that tells one
    // result from another; false when it cannot be read now.
    using Holds = std::function<bool(QHash<int, QString>& byStartNr)>;

    ZozozWaitingResults(
        LumoDB* db, const Store& store, const AskChief& askChief, const Holds& holds = {}, QObject* parent = nullptr);

    int count() const { return kept.size(); }
    // From a result's arrival until its Chief has given it up: its resends and the last copy's way.
    static qint64 giveUpMs();
    // What came of the copy the Chief delivered just now into the open file. Waiting (for the file
    // or for an answer), or NotWritten: kept for the open file in the place of an older one of its key
    // (NotWritten told once per cause). Any other outcome settles what whereOf says it settles.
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
    // What that question says now of the results that wait; empty when none does.
    QString endQuestion() const;

signals:
    // A box to be shown (queued by the receiver).
    void warning(const QString& text);
    // The status line's part about waiting results; empty when none waits.
    void lineChanged(const QString& text);
    // The note that results which waited are stored now, in the file that is open as it is given.
    void stored(const QString& title, const QString& text);

private:
    // What a file seen gone while it was open held then: the results stored in it that another file
    // opened later lacks are told with those kept for it.
    struct GoneFile
    {
        QHash<int, QString> held;
        bool known = false;
    };
    // A file a kept result may be stored in: the one it came for, or a copy "Speichern unter" made of
    // a file it was kept for after that file was changed on disk.
    struct Target
    {
        Target(const LumoFileId& id, const QString& named, const QString& of = QString())
            : file(id)
            , name(named)
            , copyOf(of)
        { }
        LumoFileId file;
        // As it was named when it was opened, or made.
        QString name;
        // The name of the file it is a copy of; empty for the file the result came for.
        QString copyOf;
        // Where it was last seen while the office held it open and it was changed on disk: moved (to
        // which name), on a disk no longer mounted, or gone for good, then replaced (another file took
        // its name) or not.
        LumoWhereabouts seen;
        bool replaced = false;
        // Seen gone, and closed since: no file opened later is it.
        bool letGo = false;
        // Seen gone: what it held.
        std::shared_ptr<GoneFile> held;
    };
    struct Kept
    {
        ReceivedResult result;
        // The files it may be stored in, the file it came for first; once one of them is opened, that
        // one alone.
        QList<Target> targets;
        Outcome waits; // WaitsForFile, WaitsForAnswer or NotWritten
        QString reason;
        qint64 dueMs; // program clock: the Chief has given it up
        quint64 serial;
        // The reason of the last failure told in a box (another cause than a lock).
        QString failureTold;
    };
    // What a result is to its files now, as the office can tell.
    enum class Place {
        // One of its files is open and usable as far as moves go: it is tried there.
        Open,
        // Its file is open and was moved: it waits for the file under its new name.
        Moved,
        // Its file is open and gone: it waits for a copy of it to be made and opened.
        Gone,
        // Its file is open and moved or gone, which the office cannot tell: it waits for either.
        Unclear,
        // Its file is open and its disk no longer mounted: it waits for the file on the disk mounted
        // again, or for a copy.
        Unmounted,
        // None of its files is open: it waits for one of them to be opened.
        Elsewhere,
        // Its files are all gone: it can only come again from its Chief.
        Lost
    };
    // The one rule for a kept result: where it is to go, as the office can tell now.
    struct Where
    {
        Place place;
        // Its file that is open, or -1.
        int open;
        // Tried in the open file now.
        bool tried() const { return place == Place::Open; }
        // One of its files is open: a copy of its key that the Chief delivers is for that file.
        bool forOpenFile() const { return open >= 0; }
        // What a copy of its key that its Chief delivered into the open file, and that came to
        // outcome there, does to it: the newest copy for the open file takes its place whatever
        // became of it; one stored settles a result whose files are all gone; a result that waits for
        // another file waits on.
        bool settledBy(Outcome outcome) const;
    };
    Where whereOf(const Kept& k) const;
    // The target is the open file: a target seen gone is that file only until the office lets its
    // handle go (a file made later may be given its device and inode number).
    bool isOpen(const Target& t) const;
    // Notes where the open file is now for each result that waits for it, and that a result whose
    // file is open waits for that one alone.
    void look();
    LumoFileId openFile() const;
    // The result of the key kept for the open file, or -1.
    int indexOf(const ResultKey& key) const;
    int indexOf(quint64 serial) const;
    // Kept in the place of an older one of its key, for the open file.
    void keep(const ReceivedResult& result, Outcome waits, const QString& reason);
    // Done with: its Chief is asked for it once more where it was stored (the copy just delivered
    // was acknowledged already, a kept one never was).
    void done(int index, bool stored, bool acknowledged);
    // The Chief's resends are over for some that wait for the file: one box while results wait.
    void tellWaiting();
    // A result the file refused for another cause than a lock: it stays, told once per cause;
    // waitedBefore: it was kept before this refusal.
    void tellFailure(Kept& k, bool waitedBefore);
    // A file named as it is now, as far as the office can tell; others: the files the result may go to
    // beside it.
    QString targetText(const Target& t, const QList<Target>& others) const;
    // The files a result waits for, as the line, the boxes and the question name them: those that are
    // not gone, else the gone ones.
    QString fileText(const Kept& k) const;
    // What the status line says of it.
    QString lineText(const Kept& k) const;
    // Why it is not stored, as the question at the end says.
    QString whyText(const Kept& k) const;
    // Why the open file changed on disk cannot be written, in German, by where it is now.
    QString changedText(const Kept& k) const;
    // The box about due results of one place, for the group of them.
    QString placeBox(const Where& where, const Kept& k, const QList<ResultKey>& due) const;
    void showLine();
    // Nothing is kept any more: timers stopped, the line cleared, the note about what was told.
    void settled();
    // The note about what was stored since the box, now (the file it was stored in is open).
    void tellStored();
    // The open file is let go: what it is seen as, and what is stored in it, is told now.
    void closing();

    LumoDB* db;
    Store store;
    AskChief askChief;
    Holds holds;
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
    // The copies made of the open file since it was changed on disk: a result kept for it later may
    // go there too, since nothing is written into it any more.
    QList<Target> copiesOfOpen;
    // The open file's, once it is seen gone.
    std::shared_ptr<GoneFile> openGone;
};

#endif
