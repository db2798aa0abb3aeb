/*
 * Plays an office's day as short text steps on real database files and holds a model of what must
 * be true beside it. For each step perform acts on the files and on the code under test and moves
 * the model; check then compares the waiting results, the texts shown and the files' contents, and
 * counts each difference under a property. run plays one list of steps, generate makes such lists
 * from a seed, and shrink plays a failing one again and again with fewer steps. Clock, prompt and
 * current database belong to the whole process, so only one day can run at a time.
 */
#include "waitingday.h"

#include "asuser.h"
#include "heldfile.h"
#include "officefixture.h"
#include "smalldisk.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "office/zozozresultfile.h"
#include "office/zozozwaitingresults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start numbers of each Chief's floor; the backup lacks 103, so that a result for it is refused there.
const QList<int> startNumbers { 101, 102, 103, 201, 202 };
const int missingInBackup = 103;
// A step that lets the office look, as it does in its next round.
const int roundMs = 600;
// The user who acts in the day where the process is root: the rights of its folders hold for it.
const uid_t nobody = 65534;

// The keys used in Outcome::broken. "day" stands apart: it counts days that could not be set up
// and steps whose copy or open went otherwise than the model expects.
const QStringList propertyNames { QStringLiteral("listed"), QStringLiteral("stored"), QStringLiteral("elsewhere"),
    QStringLiteral("note"), QStringLiteral("names"), QStringLiteral("lacking"), QStringLiteral("day") };

// One panel of the result with seed: its difficulty deduction tells the seed back.
Wertung_t panel(int seed, int p)
{
    Wertung_t w;
    memset(&w, 0, sizeof w);
    w.State = 4;
    w.Gericht = p;
    // Seed 7 gives panel 1 a deduction of 71, and readHeld gets 7 back as (71 - 1) / 10 from the
    // row with Gericht 1.
    w.AbzugSchw = 10 * seed + p;
    w.AbzugAusf = 3 * seed + p;
    for (int g = 0; g < Wertung_t::MarkGroups; ++g)
        w.marks[g] = WertungMarks_t { quint8((seed + g) % 5), quint8(g % 3), quint8(p), 0, 0 };
    return w;
}

// Start number -> seed of what a file holds, read past the classes under test (read-only); false
// when it cannot be read now.
bool readHeld(const QString& path, QMap<int, int>& held)
{
    // Emptied before anything can fail, so that rows of an earlier call never mix with those of
    // this one.
    held.clear();
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands out a handle even when opening fails, and it has to be closed as well.
        sqlite3_close(h);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(h,
                  "SELECT l.StartNr, w.AbzugSchw FROM wertung w JOIN starterliste l ON l.WbId = w.WbID WHERE "
                  "w.Gericht = 1;",
                  -1, &st, nullptr)
        == SQLITE_OK;
    // Only a walk that ends with SQLITE_DONE counts. A lock or read error ends the loop with
    // another code, and the part read so far is then answered with false instead of passing for
    // the whole file.
    int rc = SQLITE_DONE;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const int nr = sqlite3_column_int(st, 0);
        // Seeds start at 1, so -1 matches none and a doubled row shows up as a difference in
        // check.
        if (held.contains(nr))
            held[nr] = -1; // more than one result of a start number
        else
            held.insert(nr, (sqlite3_column_int(st, 1) - 1) / 10);
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(st);
    sqlite3_close(h);
    return ok;
}

QString unescaped(QString text)
{
    // The ampersand comes last: "&amp;lt;" has to become the text "&lt;"; replaced first, it would
    // end up as "<".
    return text.replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
}

} // namespace

// Two halves side by side: the model (files, promises and the flags about the open file) and the
// office itself (db, waiting, lock). perform moves both, the office first, and check compares
// them, so a new kind of step has to change both halves.
struct WaitingDay::Impl
{
    // While it lives, the program's clock runs forty times as fast as real time: a brief wait for a
    // file another program holds ends within a millisecond, as it would in its 30 ms.
    class ClockMover
    {
    public:
        ClockMover()
            : mover(QThread::create([this] {
                // 10 ms of program time for each 0.25 ms slept gives the factor forty, so 30 ms
                // pass in about 0.75 ms. A sleep may last longer than asked, which only makes the
                // clock slower.
                while (!stop.load()) {
                    QThread::usleep(250);
                    LumoClock::instance().advance(10);
                }
            }))
        {
            mover->start();
        }
        ~ClockMover()
        {
            // The thread uses this object, so it is told to stop and waited for before the members
            // go.
            stop = true;
            mover->wait();
        }

    private:
        // Declared before the thread: the flag is then set up before the thread can read it and is
        // still there when the thread object is destroyed.
        std::atomic<bool> stop { false };
        std::unique_ptr<QThread> mover;
    };

    // ---- what the test knows of the files ----
    struct FileM
    {
        // The file's lasting identity in the model, since its names come and go. Numbers start at
        // 1 and files are not taken out of the list during a day, so 0 can mean "none" in openId
        // and lockedId.
        int id = 0;
        // The paths that lead to it now.
        QStringList names;
        // The name of the file it is a copy of; empty for none.
        QString copyOf;
        // Start number to seed: what the file has to hold. check reports a result that differs
        // from this as "stored" and one that is not listed here as "elsewhere".
        QMap<int, int> results;
        bool backupStarters = false; // lacks 103
        // Lies below "disk/", so it shares the room that "fill" takes and vanishes when that disk
        // is unmounted.
        bool onDisk = false;
        // Was open in the office: it saw what became of it while it held it.
        bool wasOpen = false;
        // Held open by the office while the disk it lies on was unmounted.
        bool unmounted = false;
        // What the system knew it by when it was made.
        LumoFileId identity;
        // How it lost its last name while it was open: the name it was opened by was replaced (leads to
        // another file), or not (whatever became of a later name, which the office may not have seen);
        // the name it was opened by.
        enum Gone { No, Deleted, Replaced } gone = No;
        // Stays the name the file was opened by, even if it lost its last name under a later one.
        QString goneName;
        // The office could read what it held while it was gone and open.
        bool heldKnown = false;
        // Checked against the disk when its name's file last was as now.
        QString seenStamp;
    };
    // One file a waiting result may go into. The file is held by its number, as its names may
    // change while the result waits.
    struct TargetM
    {
        int file;
        QString recorded; // the name the office knows it by
    };
    // A result the office has accepted but not stored. It waits until a file among its targets is
    // open and takes it, or until its Chief sends again.
    struct PromiseM
    {
        int floor;
        int nr;
        int seed;
        // Not empty: the first is the file that was open on arrival, and copies made after that
        // file changed on disk follow. Once one of them is opened, it alone remains.
        QList<TargetM> targets;
    };
    // Where a waiting result stands, as whereOf finds it. The first four are about the file open
    // now: unchanged, changed but still with a name, without a name, or on a disk that was
    // unmounted. Elsewhere means that another file which still exists can take it, Lost that none
    // is left.
    enum class Where { Open, Moved, Gone, Unmounted, Elsewhere, Lost };

    QString base;
    QString error;
    // Null where the process is not root or could not mount. "disk/" is then a plain folder, and
    // the steps that need a disk of their own are refused.
    std::unique_ptr<SmallDisk> disk;
    QString templateA;
    QString templateB;
    int dayNumber = 0;

    // ---- the day ----
    QString diskDay;
    QString otherDay;
    QList<FileM> files;
    int nextFile = 1;
    int openId = 0;
    // The path given to open, kept unchanged when the file is renamed. noteChange and the checks
    // of the office's texts compare the present names with it.
    QString openedAs;
    // Once set it stays until a file is opened again, even if the old name should lead to the file
    // once more.
    bool changed = false;
    int lockedId = 0;
    // The absolute path of the folder whose rights were taken away; empty when all can be entered.
    // One folder at a time.
    QString unreached;
    bool full = false;
    // Copies made since the open file changed on disk. A result arriving later gets them as
    // targets too.
    QList<TargetM> copiesOfOpen;
    QList<PromiseM> promises;
    // Floor and start number to the seed its Chief sent last: "send" repeats that seed, "correct"
    // takes a new one.
    QMap<QPair<int, int>, int> chiefSeed;
    // Indexed by floor, 1 and 2; index 0 only catches numbers below the range.
    bool chiefThere[3] = { true, true, true };
    int nextSeed = 1;

    // ---- the office ----
    std::unique_ptr<VararazavIzidaDB> db;
    std::unique_ptr<ZozozWaitingResults> waiting;
    std::unique_ptr<HeldFile> lock;
    std::unique_ptr<ClockMover> mover;
    QString line;
    QStringList boxes;
    QStringList notesWrong;

    Outcome outcome;
    QString step;
    // Who acts in the day: a user without rights where the process is root.
    std::unique_ptr<AsUser> user;
    // Runs fn as the process's own user (root: mounts).
    bool asRoot(const std::function<bool()>& fn)
    {
        // Remembers whether another user was acting, so that fn leaves behind the same state:
        // without one it simply runs, and no new user is set up afterwards.
        const bool acting = user != nullptr;
        user.reset();
        const bool ok = fn();
        if (acting)
            user.reset(new AsUser(nobody, nobody));
        return ok;
    }
    // A new small disk in the place of the one mounted (that one unmounted, gone once nothing holds
    // it); device: the device number it must have, where one is asked for.
    bool newDisk(quint64 device = 0)
    {
        const QString point = base + QStringLiteral("/disk");
        return asRoot([&] {
            // The old disk has to leave the folder first, or the new one would be mounted on top
            // of it.
            disk.reset();
            // Shared pointers, because QList copies its elements and a SmallDisk cannot be copied.
            QList<std::shared_ptr<SmallDisk>> spares;
            for (int k = 0; k < 40; ++k) {
                std::unique_ptr<SmallDisk> fresh(new SmallDisk(point, 4096));
                // Asked after mounting, so that it tells the device of the new file system and not
                // that of the folder beneath.
                const LumoFileId id = fileIdentity(point);
                if (!fresh->mounted())
                    return false;
                if (device == 0 || id.device == device) {
                    disk = std::move(fresh);
                    break;
                }
                // Another number: kept while the next is taken, so that the next is another.
                const QString aside = QStringLiteral("%1/spare%2").arg(base).arg(k);
                // Given up before the spare is mounted, so that the spare can take the number just
                // seen. Looking for 52 and getting 50, the spare holds 50, the next try may get
                // 51, and the one after that 52.
                fresh.reset();
                QDir().mkpath(aside);
                spares << std::make_shared<SmallDisk>(aside, 64);
                // The number looked for lies below the one just given, so going on upwards is
                // pointless. disk stays null and the answer is false.
                if (device < id.device)
                    break;
            }
            spares.clear();
            if (!disk)
                return false;
            ::chmod(QFile::encodeName(point).constData(), 0777);
            // The day's folder is made after this, outside asRoot, so that it belongs to the user
            // who acts in the day and has to write there.
            return true;
        }) && QDir().mkpath(diskDay);
    }
    // Every file of the disk is gone with it, but one the office holds, which the system keeps.
    void diskGone()
    {
        for (FileM& f : files) {
            if (!f.onDisk || f.names.isEmpty())
                continue;
            // Files that are not open lose their names and nothing more, so alive says no for
            // them. The open one is marked as unmounted and goes on counting as alive.
            f.names.clear();
            if (f.id == openId)
                f.unmounted = true;
        }
        // The ballast went with the old disk.
        full = false;
    }

    void broke(const QString& property, const QString& what)
    {
        // Each breach is counted, but only the first twelve of a day are put into words, whatever
        // their property.
        outcome.broken[property] += 1;
        if (outcome.said.size() < 12)
            outcome.said << QStringLiteral("[%1] step %2 \"%3\": %4").arg(property).arg(outcome.steps).arg(step, what);
    }

    FileM* file(int id)
    {
        // Use the pointer only until files grows: perform reads what it needs from the open file
        // before it adds another. Null for an unknown number, which is why open() needs an openId
        // that startDay or the step "open" has set.
        for (FileM& f : files)
            if (f.id == id)
                return &f;
        return nullptr;
    }
    FileM* fileAt(const QString& path)
    {
        // In the model a path leads to one file at most, as "replace" takes the name from the old
        // file before it gives it to the new one.
        for (FileM& f : files)
            if (f.names.contains(path))
                return &f;
        return nullptr;
    }
    FileM& open() { return *file(openId); }
    QString pathOf(const QString& relative) const
    {
        // Cuts the first word but keeps its slash: "disk/k5.ldb" on the first day becomes the
        // day's disk folder, ending in "/disk/d1", followed by "/k5.ldb".
        return relative.startsWith(QLatin1String("disk/")) ? diskDay + relative.mid(4) : otherDay + relative.mid(5);
    }
    // A name leads to it, or it lies on a disk that may be mounted again.
    bool alive(const FileM& f) const { return !f.names.isEmpty() || f.unmounted; }

    // ---- the model's rule ----
    bool targetOpen(const PromiseM& p) const
    {
        for (const TargetM& t : p.targets)
            if (t.file == openId)
                return true;
        return false;
    }
    Where whereOf(const PromiseM& p)
    {
        // The open file decides first. A result whose file is gone but still open counts as Gone
        // even if copies of it exist; those only turn it into Elsewhere once another file is open.
        if (targetOpen(p)) {
            if (!changed)
                return Where::Open;
            if (open().unmounted)
                return Where::Unmounted;
            return alive(open()) ? Where::Moved : Where::Gone;
        }
        for (const TargetM& t : p.targets)
            if (alive(*file(t.file)))
                return Where::Elsewhere;
        return Where::Lost;
    }
    // Why the open file cannot take a result now; empty when it can.
    QString obstacle()
    {
        // The order matters where several hold: a file changed on disk takes nothing more, whether
        // or not it could be reached or locked. A full disk is not listed here, because only a
        // result that needs room meets it; outcomeFor sees to that.
        if (changed)
            return QStringLiteral("changed");
        if (!unreached.isEmpty() && QFileInfo(openedAs).absolutePath() == unreached)
            return QStringLiteral("unreached");
        if (lockedId == openId)
            return QStringLiteral("locked");
        return QString();
    }
    enum class Result { Stored, Same, Rejected, Waits, NotWritten };
    Result outcomeFor(int nr, int seed)
    {
        if (!obstacle().isEmpty())
            return Result::Waits;
        // The order is the rule: a start number the file lacks is refused, and a result it already
        // holds is found to be the same, before room is asked for. Thus neither has to wait on a
        // full disk.
        FileM& o = open();
        if (o.backupStarters && nr == missingInBackup)
            return Result::Rejected;
        // -2 stands for "holds none"; it is neither a seed nor the -1 that readHeld gives for
        // doubled rows.
        if (o.results.value(nr, -2) == seed)
            return Result::Same;
        if (full && o.onDisk)
            return Result::NotWritten;
        return Result::Stored;
    }
    void modelDelivered(int floor, int nr, int seed)
    {
        // Mirrors one arrival: a result that cannot be stored now becomes a promise, another
        // settles the promises it makes needless.
        const Result r = outcomeFor(nr, seed);
        if (r == Result::Waits || r == Result::NotWritten) {
            for (PromiseM& p : promises)
                if (p.floor == floor && p.nr == nr && targetOpen(p)) {
                    // In the place of the older one.
                    p.seed = seed;
                    // The promise keeps its place in the order and its targets; only the seed is
                    // newer. So there is one promise at most for a floor, a start number and the
                    // open file.
                    return;
                }
            PromiseM p { floor, nr, seed, { TargetM { openId, openedAs } } };
            // Copies made before this result arrived do not hold it, but they may be what the user
            // opens next.
            if (changed)
                p.targets << copiesOfOpen;
            promises.append(p);
            return;
        }
        if (r == Result::Stored)
            open().results[nr] = seed;
        const bool stored = r != Result::Rejected;
        // Walked from the end, so that removing one does not shift those still to be looked at.
        for (int i = promises.size() - 1; i >= 0; --i) {
            const PromiseM& p = promises.at(i);
            if (p.floor != floor || p.nr != nr)
                continue;
            const Where w = whereOf(p);
            // For the open file any answer settles the promise, a refusal too. One whose files are
            // all gone is settled only if the result is now held somewhere. One that waits for
            // another existing file stays, since that file still lacks it.
            if (targetOpen(p) || (w == Where::Lost && stored))
                promises.removeAt(i);
        }
    }
    // The office's next round: the open file's results, oldest first, while it takes them.
    void modelRound()
    {
        // A copy is walked because the loop below removes from promises.
        QList<PromiseM> before = promises;
        for (const PromiseM& p : before) {
            if (!targetOpen(p))
                continue;
            const Result r = outcomeFor(p.nr, p.seed);
            // The first that cannot be stored holds back those after it, even one that the file
            // would accept as the same. So results go in by the order of their arrival.
            if (r == Result::Waits || r == Result::NotWritten)
                break;
            if (r == Result::Stored)
                open().results[p.nr] = p.seed;
            // Looked up again by its key: earlier removals have moved the places, so the position
            // in the copy no longer fits.
            for (int i = 0; i < promises.size(); ++i)
                if (promises.at(i).floor == p.floor && promises.at(i).nr == p.nr && targetOpen(promises.at(i))) {
                    promises.removeAt(i);
                    break;
                }
        }
    }
    // The office reads what a gone file held as it looks at it with results waiting, unless another
    // program holds it.
    void officeLooks()
    {
        // Stays true once set. lackingOf relies on it to know whether a box must name what the
        // gone file held or say that this could not be read.
        FileM& o = open();
        if (changed && o.names.isEmpty() && !o.unmounted && lockedId != o.id && !promises.isEmpty())
            o.heldKnown = true;
    }
    // The open file changed on disk: nothing more is written into it until it is opened again.
    void noteChange()
    {
        // A second name from "link" leaves openedAs in the list, so it is no change. After "move
        // m4.ldb" the list holds only m4.ldb and the file counts as changed.
        if (!open().names.contains(openedAs))
            changed = true;
    }
    // Its last name gone: replaced where the name it was opened by leads to another file now.
    void lostName(FileM& f)
    {
        // The first loss counts. Example: "link l1.ldb", "replace", "delete" leaves Tolka.ldb
        // leading to the new file, so the old one is noted as Replaced, with Tolka.ldb as its lost
        // name although l1.ldb went last.
        if (!f.names.isEmpty() || f.gone != FileM::No)
            return;
        const FileM* there = fileAt(openedAs);
        f.gone = there && there->id != f.id ? FileM::Replaced : FileM::Deleted;
        f.goneName = openedAs;
    }

    // ---- checks ----
    // What the office says of a file is true of f: item as fileText gives one of its files;
    // recorded, the name the office knows it by.
    bool describes(const QString& item, const FileM& f, const QString& recorded)
    {
        // Splits a name from the remark behind it: "k5.ldb (Kopie von Tolka.ldb)" gives "k5.ldb"
        // and "Kopie von Tolka.ldb". Only file names are compared, without their folders.
        static const QRegularExpression form(QStringLiteral("^(.+?)(?: \\((.*)\\))?$"));
        const QRegularExpressionMatch m = form.match(item);
        const QString name = m.captured(1);
        const QString how = m.captured(2);
        QStringList now;
        for (const QString& n : f.names)
            now << QFileInfo(n).fileName();
        const QString was = QFileInfo(recorded).fileName();
        // A bare name claims that the file is called so at this moment.
        if (how.isEmpty())
            return now.contains(name);
        if (how == QStringLiteral("gelöscht"))
            return f.names.isEmpty() && f.gone == FileM::Deleted && name == was;
        // Also where a later name of it was replaced, which the office may have seen.
        if (how == QStringLiteral("ersetzt"))
            return f.names.isEmpty() && f.gone != FileM::No && name == was;
        // "m4.ldb (zuvor Tolka.ldb)" is true if the file is now m4.ldb and was recorded as
        // Tolka.ldb; naming the same name twice is refused.
        if (how.startsWith(QStringLiteral("zuvor ")))
            return now.contains(name) && how.mid(6) == was && name != was;
        if (how == QStringLiteral("die Kopie"))
            return f.copyOf == name && now.contains(name);
        if (how.startsWith(QStringLiteral("Kopie von ")))
            return f.copyOf == how.mid(10) && now.contains(name);
        if (how == QStringLiteral("gerade nicht erreichbar"))
            return name == was && QFileInfo(recorded).absolutePath() == unreached;
        if (how == QStringLiteral("Datenträger nicht eingebunden"))
            return name == was && f.unmounted;
        // Told as not found where it was: only of a file the office never held, which it saw nothing of.
        if (how == QStringLiteral("verschoben oder gelöscht") || how == QStringLiteral("vor dem Ersetzen"))
            return name == was && !f.names.contains(recorded) && !f.wasOpen;
        // A remark that is not listed above counts as untrue, so a new wording in the program has
        // to be added here.
        return false;
    }
    // Each file named in text (as fileText names them) is one of targets as it is now.
    QString filesWrong(const QString& text, const QList<TargetM>& targets)
    {
        // As in the other methods ending in Wrong, an empty answer means that the text is right
        // and anything else says what is not. Only what the text names is judged; a target it
        // leaves out is not reported.
        for (const QString& item : text.split(QStringLiteral(" oder "))) {
            bool found = false;
            for (const TargetM& t : targets)
                found = found || describes(item, *file(t.file), t.recorded);
            if (!found)
                return QStringLiteral("\"%1\" is none of its files as they are now").arg(item);
        }
        return QString();
    }
    QList<TargetM> allFiles()
    {
        // Each file under each name the office may know it by: its present names, the one it was
        // opened by, the one it lost and those recorded with waiting results. A file can appear
        // several times.
        QList<TargetM> all;
        for (const FileM& f : qAsConst(files)) {
            QStringList known = f.names;
            if (f.id == openId)
                known << openedAs;
            if (!f.goneName.isEmpty())
                known << f.goneName;
            for (const PromiseM& p : qAsConst(promises))
                for (const TargetM& t : p.targets)
                    if (t.file == f.id)
                        known << t.recorded;
            for (const QString& n : known)
                all << TargetM { f.id, n };
        }
        return all;
    }
    // The sentences about a file changed on disk, wherever they stand, are true of the open file.
    QString changedWrong(const QString& text)
    {
        // That it was moved, deleted or replaced, which of these the office cannot tell: only where
        // its handle has no name it can look at.
        if (text.contains(QStringLiteral("verschoben, gelöscht oder durch eine andere Datei ersetzt"))
            && (open().unmounted || (unreached.isEmpty() || QFileInfo(openedAs).absolutePath() != unreached)))
            return QStringLiteral("told moved, deleted or replaced, which the office can tell apart");
        static const QRegularExpression renamed(
            QStringLiteral("Die Datenbank '([^']+)' hat außerhalb des Programms einen anderen Namen bekommen: sie "
                           "heißt jetzt '([^']+)'"));
        // Both halves are tested: the new name has to lead to a file, and the old name must no
        // longer lead to that same file.
        for (auto it = renamed.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const FileM* f = fileAt(m.captured(2));
            if (!f || f->names.contains(m.captured(1)))
                return QStringLiteral("\"%1\" renamed to \"%2\" is not so").arg(m.captured(1), m.captured(2));
        }
        static const QRegularExpression gone(
            QStringLiteral("Die Datenbank '([^']+)' wurde außerhalb des Programms (gelöscht|durch eine andere Datei "
                           "ersetzt)"));
        for (auto it = gone.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // One fitting file is enough, as several gone files may have had the same name.
            // "Replaced" is accepted for each kind of loss, "deleted" only where the model noted
            // Deleted.
            bool found = false;
            for (const FileM& f : qAsConst(files))
                found = found
                    || (f.names.isEmpty() && f.goneName == m.captured(1)
                        && (f.gone == FileM::Deleted || m.captured(2).startsWith(QStringLiteral("durch"))));
            if (!found)
                return QStringLiteral("\"%1\" %2 is not so").arg(m.captured(1), m.captured(2));
        }
        return QString();
    }
    // Why the question at the end says p waits is true now.
    QString whyWrong(const QString& why, const PromiseM& p)
    {
        const Where w = whereOf(p);
        // Sentences about changes on disk are judged first, whatever the result waits for; the
        // switch then asks for the reason that fits its place.
        const QString wrong = changedWrong(why);
        if (!wrong.isEmpty())
            return wrong;
        switch (w) {
        case Where::Open: {
            const QString o = obstacle();
            // The word has to match the obstacle that holds now: naming a lock while the folder
            // cannot be reached is wrong. "changed" cannot come up, since whereOf then does not
            // answer Open.
            const bool says = (o == QLatin1String("locked") && why.contains(QStringLiteral("gesperrt")))
                || (o == QLatin1String("unreached") && why.contains(QStringLiteral("nicht erreichbar")))
                || (full && open().onDisk && why.contains(QStringLiteral("kein Platz")));
            return says ? QString() : QStringLiteral("it waits for the open file (%1), not: %2").arg(o, why);
        }
        case Where::Moved: {
            static const QRegularExpression form(
                QStringLiteral("^sie wartet auf die Datenbank (.+?)\\. Die Datenbank"));
            const QRegularExpressionMatch m = form.match(why);
            // Where its folder cannot be looked into, the office may not have seen where it went.
            const bool unseen = QFileInfo(openedAs).absolutePath() == unreached
                && why.contains(QStringLiteral("verschoben, gelöscht oder durch eine andere Datei ersetzt"));
            if (!m.hasMatch() || !(why.contains(QStringLiteral("einen anderen Namen bekommen")) || unseen))
                return QStringLiteral("it waits for the moved file, not: ") + why;
            return filesWrong(m.captured(1), p.targets);
        }
        case Where::Unmounted:
            return why.contains(QStringLiteral("ist nicht mehr eingebunden"))
                ? filesWrong(
                    why.section(QStringLiteral("sie wartet auf die Datenbank "), 1).section(QStringLiteral(". "), 0, 0),
                    p.targets)
                : QStringLiteral("its disk is not mounted, not: ") + why;
        case Where::Gone: {
            if (!why.contains(QStringLiteral("durch eine andere Datei ersetzt"))
                && !(open().gone == FileM::Deleted && why.contains(QStringLiteral("gelöscht"))))
                return QStringLiteral("its file is gone, not: ") + why;
            static const QRegularExpression copies(QStringLiteral("^sie wartet auf die Kopie (.+?)\\. Die Datenbank"));
            const QRegularExpressionMatch m = copies.match(why);
            // More than one target means that copies were made after the file changed, and the
            // user has to learn which ones to open.
            if (p.targets.size() > 1 && !m.hasMatch())
                return QStringLiteral("its copies are not named: ") + why;
            return m.hasMatch() ? filesWrong(m.captured(1), p.targets) : QString();
        }
        case Where::Elsewhere: {
            static const QRegularExpression form(
                QStringLiteral("^sie gehört zur Datenbank (.+), die nicht geöffnet ist$"));
            const QRegularExpressionMatch m = form.match(why);
            if (!m.hasMatch())
                return QStringLiteral("it waits for a file not open, not: ") + why;
            // Targets that are gone may no longer be offered, so the names are compared only with
            // those that still exist.
            QList<TargetM> left;
            for (const TargetM& t : p.targets)
                if (alive(*file(t.file)))
                    left << t;
            return filesWrong(m.captured(1), left);
        }
        case Where::Lost: {
            const QString was = QFileInfo(p.targets.first().recorded).fileName();
            return why == QStringLiteral("die Datenbank %1, für die sie bestimmt war, gibt es nicht mehr").arg(was)
                ? QString()
                : QStringLiteral("its files are gone, not: ") + why;
        }
        }
        return QString();
    }
    QString lineWrong(const QString& text, const PromiseM& p)
    {
        const Where w = whereOf(p);
        const QString head = QStringLiteral("Wertungsbogen %1 vom Chief %2 ").arg(p.nr).arg(p.floor);
        // check looks for exactly this answer to pass on to the next promise, so the two texts
        // have to stay alike.
        if (!text.startsWith(head))
            return QStringLiteral("not about it");
        const QString rest = text.mid(head.size());
        if (w == Where::Open) {
            const QString o = obstacle();
            const bool says
                = (o == QLatin1String("locked") && rest == QStringLiteral("wartet: die Datenbank ist gerade gesperrt"))
                || (o == QLatin1String("unreached")
                    && rest == QStringLiteral("wartet: die Datenbank ist gerade nicht erreichbar"))
                || (full && open().onDisk && rest.startsWith(QStringLiteral("wartet: "))
                    && rest.contains(QStringLiteral("kein Platz")));
            return says ? QString() : QStringLiteral("it waits for the open file (%1)").arg(o);
        }
        if (w == Where::Lost)
            return rest
                    == QStringLiteral("ist nicht gespeichert: die Datenbank %1 gibt es nicht mehr, der Chief muss die "
                                      "Wertung noch einmal senden")
                           .arg(QFileInfo(p.targets.first().recorded).fileName())
                ? QString()
                : QStringLiteral("its files are gone");
        // Without a copy the line must ask for one. With copies it falls through to the list of
        // files below.
        if (w == Where::Gone && p.targets.size() == 1) {
            const QString was = QFileInfo(p.targets.first().recorded).fileName();
            const auto says = [&](const QString& how) {
                return rest
                    == QStringLiteral("wartet auf eine Kopie der %1 Datenbank %2 (mit \"Speichern...\")").arg(how, was);
            };
            return says(QStringLiteral("ersetzten"))
                    || (open().gone == FileM::Deleted && says(QStringLiteral("gelöschten")))
                ? QString()
                : QStringLiteral("its file is gone");
        }
        const QString prefix = QStringLiteral("wartet auf die Datenbank ");
        if (!rest.startsWith(prefix))
            return QStringLiteral("it waits for its files");
        QList<TargetM> named;
        // For a gone file with copies this leaves only the copies that still exist, because alive
        // drops the gone file itself.
        for (const TargetM& t : p.targets)
            if (alive(*file(t.file)) || w == Where::Moved)
                named << t;
        return filesWrong(rest.mid(prefix.size()), named);
    }
    // Every file a box names is a file as it is now.
    QString boxWrong(QString box)
    {
        // Works on its own copy of the box: each kind of sentence is cut out once judged, so that
        // the last and strictest pass sees only names that must be those of files as they are.
        const QString wrong = changedWrong(unescaped(box));
        if (!wrong.isEmpty())
            return wrong;
        // The files named where each of the expressions matches, and the box without them.
        const auto namedBy = [&box](const QRegularExpression& where) {
            QStringList named;
            for (auto it = where.globalMatch(box); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                // Only one of the three alternatives can have matched; the other captures are
                // empty, so joining them gives the name.
                named << m.captured(1) + m.captured(2) + m.captured(3);
            }
            // Without this the pass over the bold names would also take a gone file's name for
            // that of a present one.
            box.remove(where);
            return named;
        };
        // A file gone is named by the name it had.
        static const QRegularExpression goneNamed(QStringLiteral(
            "(?:die Datenbank <b>([^<]+)</b>, für die sie bestimmt war|die in <b>([^<]+)</b> gespeichert war|sonst in "
            "<b>([^<]+)</b> gespeichert waren)"));
        for (const QString& named : namedBy(goneNamed)) {
            bool gone = false;
            for (const FileM& f : qAsConst(files))
                gone = gone || (f.names.isEmpty() && QFileInfo(f.goneName).fileName() == named);
            if (!gone)
                return QStringLiteral("\"%1\" is told gone, which it is not").arg(named);
        }
        // The open file named as it was opened, where the office cannot tell where it is now.
        static const QRegularExpression opened(QStringLiteral(
            "(?:Die Datenbank <b>([^<]+)</b> ist noch vorhanden|Ob die Datenbank <b>([^<]+)</b> nur verschoben|auf die "
            "Datenbank <b>([^<]+)</b>, bis ihr Datenträger)"));
        for (const QString& named : namedBy(opened))
            if (named != QFileInfo(openedAs).fileName())
                return QStringLiteral("\"%1\" is not the name the open file was opened by").arg(named);
        static const QRegularExpression bold(QStringLiteral("<b>([^<]*\\.ldb[^<]*)</b>"));
        const QList<TargetM> all = allFiles();
        // Bold start numbers lack ".ldb" and are passed over. Each name left has to be true of
        // some file the office may know.
        for (auto it = bold.globalMatch(box); it.hasNext();) {
            const QString named = unescaped(it.next().captured(1));
            const QString err = filesWrong(named, all);
            if (!err.isEmpty())
                return err;
        }
        return QString();
    }
    // Each box about results only their Chief can send again names those the gone file held that the
    // open file lacks.
    QString lackingWrong(const QString& box)
    {
        // A box tells of each place in a paragraph of its own and those that follow it.
        QStringList groups;
        // A paragraph that starts with "Die Wertung" opens a new group, the others join the one
        // before. Two gone files in one box thus give two groups, each judged against its own
        // file.
        for (const QString& paragraph : box.split(QStringLiteral("<br><br>"))) {
            if (paragraph.startsWith(QStringLiteral("Die Wertung")) || groups.isEmpty())
                groups << paragraph;
            else
                groups.last() += QStringLiteral("<br><br>") + paragraph;
        }
        for (const QString& group : qAsConst(groups)) {
            const QString wrong = lostGroupWrong(group);
            if (!wrong.isEmpty())
                return wrong;
        }
        return QString();
    }
    QString lostGroupWrong(const QString& box)
    {
        static const QRegularExpression lost(
            QStringLiteral("^Die Wertung(?:en)? für (?:den|die) Starter <b>(\\d+)</b> vom Chief (\\d+).* nicht mehr "
                           "gespeichert werden: die Datenbank <b>([^<]+)</b>, für die"));
        const QRegularExpressionMatch m = lost.match(box);
        // Text of another kind is no concern of this check.
        if (!m.hasMatch())
            return QString();
        // The files it may be about: gone files may have had one name.
        QList<const FileM*> candidates;
        for (const PromiseM& p : qAsConst(promises)) {
            const FileM* f = file(p.targets.first().file);
            if (whereOf(p) == Where::Lost && p.nr == m.captured(1).toInt() && p.floor == m.captured(2).toInt()
                && QFileInfo(f->goneName).fileName() == m.captured(3))
                candidates << f;
        }
        if (candidates.isEmpty())
            return QStringLiteral("about none that can only come from its Chief");
        QString wrong;
        // The box gives only a name, so it is right as soon as it fits one of the gone files that
        // had that name.
        for (const FileM* f : qAsConst(candidates)) {
            wrong = lackingOf(box, *f, m.captured(3));
            if (wrong.isEmpty())
                break;
        }
        return wrong;
    }
    QString lackingOf(const QString& box, const FileM& goneFile, const QString& name)
    {
        const FileM* gone = &goneFile;
        // What it held could not be read while it was gone: so the box says.
        if (!gone->heldKnown)
            return box.contains(QStringLiteral("sonst in <b>%1</b> gespeichert waren, konnte das Programm nicht lesen")
                                    .arg(name))
                ? QString()
                : QStringLiteral("does not say that what the gone file held could not be read");
        // Start numbers that still wait are left out of the expected list, whatever file they wait
        // for.
        QSet<int> waits;
        for (const PromiseM& p : qAsConst(promises))
            waits << p.nr;
        QList<int> expected;
        // If the gone file held 101 with seed 3 and 102 with seed 4, and the open one holds 101
        // with seed 3, the box has to name 102 alone. A differing seed counts as lacking too.
        for (auto it = gone->results.cbegin(); it != gone->results.cend(); ++it)
            if (!waits.contains(it.key()) && open().results.value(it.key(), -2) != it.value())
                expected << it.key();
        QList<int> told;
        static const QRegularExpression also(
            QStringLiteral("Auch die Wertung(?:en)? für (?:den|die) Starter (.+?), die in"));
        const QRegularExpressionMatch a = also.match(box);
        if (a.hasMatch())
            for (const QString& nr : QString(a.captured(1))
                                         .remove(QStringLiteral("<b>"))
                                         .remove(QStringLiteral("</b>"))
                                         .split(QStringLiteral(", ")))
                told << nr.toInt();
        // Sorted on both sides, so that the order in the sentence does not matter.
        std::sort(expected.begin(), expected.end());
        std::sort(told.begin(), told.end());
        return expected == told ? QString()
                                : QStringLiteral("names %1 of what the gone file held, the open file lacks %2")
                                      .arg(QString::number(told.size()), QString::number(expected.size()));
    }
    void noteTold(const QString& text)
    {
        // Start numbers said stored, and each Chief not there said once.
        static const QRegularExpression said(QStringLiteral("Starter ([0-9, ]+) (?:ist|sind) jetzt gespeichert"));
        // Runs while the office is telling, before check. What is wrong is therefore only
        // collected in notesWrong.
        const QRegularExpressionMatch m = said.match(text);
        QMap<int, int> held;
        const FileM& o = open();
        // Any name will do for reading, as all of them lead to the same contents.
        const QString path = o.names.isEmpty() ? QString() : o.names.first();
        // Another program holds it, or its folder cannot be looked into: what the test knows it holds.
        const bool unread = lockedId == o.id || (!unreached.isEmpty() && QFileInfo(path).absolutePath() == unreached);
        if (unread)
            held = o.results;
        if (!m.hasMatch() || path.isEmpty() || (!unread && !readHeld(path, held))) {
            notesWrong << QStringLiteral("a note while the open file cannot be read: ") + text;
            return;
        }
        // Only whether the number is there is asked here; check compares the seeds.
        for (const QString& nr : m.captured(1).split(QStringLiteral(", ")))
            if (!held.contains(nr.toInt()))
                notesWrong << QStringLiteral("said stored, the open file lacks %1").arg(nr);
        for (int floor = 1; floor <= 2; ++floor)
            if (text.count(QStringLiteral("Der Chief %1 ist nicht verbunden").arg(floor)) > 1)
                notesWrong << QStringLiteral("Chief %1 said not there more than once").arg(floor);
    }

    void check()
    {
        // listed: the office keeps as many as wait, and the question lists each with a true reason.
        if (waiting->count() != promises.size())
            broke(QStringLiteral("listed"),
                QStringLiteral("the office keeps %1, %2 wait").arg(waiting->count()).arg(promises.size()));
        // The text is taken without asking the question, so looking at it does not end the day.
        const QString asked = unescaped(waiting->endQuestion());
        QMultiMap<QPair<int, int>, QString> whys;
        if (!asked.isEmpty()) {
            // 16 is the length of the text searched for, so from points just behind it, at the
            // first reason; the list ends at the first blank line.
            const int from = asked.indexOf(QStringLiteral("gespeichert:<br>")) + 16;
            const int to = asked.indexOf(QStringLiteral("<br><br>"), from);
            const QStringList reasons = asked.mid(from, to - from).split(QStringLiteral("<br>"));
            static const QRegularExpression key(QStringLiteral("<b>(\\d+)</b> vom Chief (\\d+)"));
            static const QRegularExpression keys(QStringLiteral("^((?:<b>\\d+</b> vom Chief \\d+(?:, )?)+): (.*)$"));
            for (const QString& r : reasons) {
                QString why = r;
                QString who = asked.left(from);
                const QRegularExpressionMatch k = keys.match(r);
                // With several reasons each carries its own start numbers in front of the colon.
                // With a single one they stand in the sentence before the list, which is why who
                // begins as that part.
                if (reasons.size() > 1 && k.hasMatch()) {
                    who = k.captured(1);
                    why = k.captured(2);
                }
                for (auto it = key.globalMatch(who); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    // A multimap, because one start number may wait for two files at once, each
                    // with its own reason.
                    whys.insert({ m.captured(2).toInt(), m.captured(1).toInt() }, why);
                }
            }
        }
        for (const PromiseM& p : qAsConst(promises)) {
            const QStringList said = whys.values({ p.floor, p.nr });
            if (said.isEmpty()) {
                broke(QStringLiteral("listed"), QStringLiteral("%1 of Chief %2 is not listed").arg(p.nr).arg(p.floor));
                continue;
            }
            QString wrong;
            bool right = false;
            // The question does not say which reason belongs to which file, so one that fits this
            // promise is enough.
            for (const QString& why : said) {
                const QString w = whyWrong(why, p);
                right = right || w.isEmpty();
                if (!w.isEmpty())
                    wrong = w;
            }
            if (!right)
                broke(wrong.contains(QStringLiteral("none of its files")) || wrong.contains(QStringLiteral("is not so"))
                        ? QStringLiteral("names")
                        : QStringLiteral("listed"),
                    QStringLiteral("%1: %2").arg(p.nr).arg(wrong));
        }
        // The line: about one that waits, true of it.
        if (promises.isEmpty() != line.isEmpty()) {
            broke(QStringLiteral("listed"),
                QStringLiteral("the line says \"%1\" with %2 waiting").arg(line).arg(promises.size()));
        } else if (!line.isEmpty()) {
            QString wrong = QStringLiteral("about none that waits");
            // It speaks of one result only, so it is right once it fits one promise; the text set
            // before the loop remains if none has its floor and number.
            for (const PromiseM& p : qAsConst(promises)) {
                const QString w = lineWrong(line, p);
                if (w == QLatin1String("not about it"))
                    continue;
                wrong = w;
                if (w.isEmpty())
                    break;
            }
            if (!wrong.isEmpty())
                broke(QStringLiteral("names"), QStringLiteral("line \"%1\": %2").arg(line, wrong));
        }
        for (const QString& box : qAsConst(boxes)) {
            const QString w = boxWrong(box);
            if (!w.isEmpty())
                broke(QStringLiteral("names"), QStringLiteral("box: %1 (%2)").arg(w, box));
            const QString l = lackingWrong(box);
            if (!l.isEmpty())
                broke(QStringLiteral("lacking"), QStringLiteral("%1 (%2)").arg(l, box));
        }
        // Boxes and notes are judged once, against the state right after the step that brought
        // them.
        boxes.clear();
        for (const QString& n : qAsConst(notesWrong))
            broke(QStringLiteral("note"), n);
        notesWrong.clear();
        // stored / elsewhere: what every file holds that can be read.
        for (FileM& f : files) {
            if (f.names.isEmpty())
                continue;
            const QString path = f.names.first();
            if (!unreached.isEmpty() && QFileInfo(path).absolutePath() == unreached)
                continue;
            struct stat st;
            if (::stat(QFile::encodeName(path).constData(), &st) != 0)
                continue;
            // Inode, size and time of the last change: a file that looks as it did at its last
            // check is not opened again, which keeps long days quick.
            const QString stamp = QStringLiteral("%1/%2/%3/%4")
                                      .arg(st.st_ino)
                                      .arg(st.st_size)
                                      .arg(st.st_mtim.tv_sec)
                                      .arg(st.st_mtim.tv_nsec);
            QMap<int, int> held;
            if (stamp == f.seenStamp || !readHeld(path, held))
                continue;
            // Remembered only after a successful read, so that a file locked now is looked at
            // again after the next step.
            f.seenStamp = stamp;
            // First everything the model expects must be there with its seed, then nothing beyond
            // it may be.
            for (auto it = f.results.cbegin(); it != f.results.cend(); ++it)
                if (held.value(it.key(), -2) != it.value())
                    broke(QStringLiteral("stored"),
                        QStringLiteral("%1 holds %2 of %3, must hold %4")
                            .arg(QFileInfo(path).fileName())
                            .arg(held.value(it.key(), -2))
                            .arg(it.key())
                            .arg(it.value()));
            for (auto it = held.cbegin(); it != held.cend(); ++it)
                if (!f.results.contains(it.key()))
                    broke(QStringLiteral("elsewhere"),
                        QStringLiteral("%1 holds %2 of %3")
                            .arg(QFileInfo(path).fileName())
                            .arg(it.value())
                            .arg(it.key()));
        }
    }

    // ---- the office's side of a step ----
    void deliverPosted() { QCoreApplication::sendPostedEvents(); }
    void advance(int ms)
    {
        // The clock alone is not enough: what the office has posted to itself runs only when the
        // events are delivered, and the checks look right afterwards.
        LumoClock::instance().advance(ms);
        deliverPosted();
    }
    void round()
    {
        // A file closed that no name led to gave its room back: the disk is filled again.
        if (full)
            disk->fill();
        // The office acts first and the model follows; check compares them once both are done.
        advance(roundMs);
        modelRound();
    }
    ReceivedResult result(int floor, int nr, int seed)
    {
        ReceivedResult r;
        r.starter = sheets.value(nr);
        // Panels 1 to 3 all come from the one seed, so a correction changes the whole result and
        // panel 1 is enough to tell which was stored.
        for (int p = 1; p <= 3; ++p)
            r.panels.append(panel(seed, p));
        r.from = TolkaAddress(Chief, floor, 0);
        r.arrivedAt = qint32(LumoClock::instance().currentTime());
        memset(r.officials, 0, sizeof r.officials);
        return r;
    }
    ZozozWaitingResults::Outcome store(const ReceivedResult& r, ZozozWaitingResults::Copy copy, QString& reason)
    {
        // Stands in for the office's own judgement: the hundreds of the start number have to be
        // the floor, so 101 fits floor 1 since 101 / 100 is 1.
        const auto judge = [&r](int floors, ZozozResultFile::Taken& taken) {
            const int floor = r.from.area;
            if (floor >= 1 && floor <= floors && r.starter.Startnummer / 100 == floor)
                return true;
            taken.outcome = ZozozWaitingResults::Outcome::Rejected;
            taken.reason = QStringLiteral("refused");
            return false;
        };
        // Newly delivered results and waiting ones tried again take this same way; only copy tells
        // them apart.
        const ZozozResultFile::Taken taken = ZozozResultFile::take(db.get(), nullptr, r, copy, judge);
        if (taken.tried)
            waiting->tried();
        reason = taken.reason;
        return taken.outcome;
    }
    QHash<int, Starter_t> sheets;

    bool startDay()
    {
        // Folders with a number of their own keep the files of one day apart from those of the
        // next, which matters to shrink with its many days.
        ++dayNumber;
        diskDay = QStringLiteral("%1/disk/d%2").arg(base).arg(dayNumber);
        otherDay = QStringLiteral("%1/other/d%2").arg(base).arg(dayNumber);
        files.clear();
        promises.clear();
        copiesOfOpen.clear();
        chiefSeed.clear();
        chiefThere[1] = chiefThere[2] = true;
        nextFile = 1;
        // Starts again each day, so that the same steps give the same seeds.
        nextSeed = 1;
        changed = false;
        lockedId = 0;
        unreached.clear();
        full = false;
        line.clear();
        boxes.clear();
        notesWrong.clear();
        if (!QDir().mkpath(diskDay) || !QDir().mkpath(otherDay))
            return false;
        FileM tolka;
        tolka.id = nextFile++;
        tolka.names << diskDay + QStringLiteral("/Tolka.ldb");
        tolka.onDisk = true;
        FileM backup;
        backup.id = nextFile++;
        backup.names << otherDay + QStringLiteral("/backup.ldb");
        backup.backupStarters = true;
        if (!QFile::copy(templateA, tolka.names.first()) || !QFile::copy(templateB, backup.names.first()))
            return false;
        tolka.identity = fileIdentity(tolka.names.first());
        tolka.wasOpen = true;
        backup.identity = fileIdentity(backup.names.first());
        files << tolka << backup;
        db.reset(new VararazavIzidaDB);
        LumoProps::instance()->setDatabase(db.get());
        if (!db->open(tolka.names.first()))
            return false;
        openId = tolka.id;
        openedAs = tolka.names.first();
        // The four callbacks are what the waiting results know of the office: how to try one
        // again, whether its Chief is connected (as "away" and "back" set it), and what the open
        // file holds by start number.
        waiting.reset(new ZozozWaitingResults(
            db.get(),
            [this](const ReceivedResult& r, ZozozWaitingResults::Copy c, QString& why) { return store(r, c, why); },
            [this](const ResultKey& key) { return chiefThere[qBound(0, key.floor, 2)]; },
            [this](QHash<int, QString>& byStartNr) { return ZozozResultFile::held(db.get(), byStartNr); }));
        QObject::connect(waiting.get(), &ZozozWaitingResults::lineChanged, [this](const QString& text) {
            // Only the latest line is judged; outcome.lines collects each different one for the
            // caller.
            line = text;
            if (!text.isEmpty() && !outcome.lines.contains(text))
                outcome.lines << text;
        });
        QObject::connect(waiting.get(), &ZozozWaitingResults::warning, [this](const QString& text) {
            // boxes is emptied by each check, while the outcome keeps those of the whole day.
            boxes << text;
            outcome.boxes << text;
        });
        QObject::connect(waiting.get(), &ZozozWaitingResults::stored, [this](const QString&, const QString& text) {
            noteTold(text);
            outcome.notes << text;
        });
        return true;
    }
    void endDay()
    {
        // The order counts: the clock's thread ends first, the lock goes, and the folder gets its
        // rights back before it is removed. waiting uses db and so goes before it, and the
        // program's pointer is cleared before the database it leads to is gone.
        mover.reset();
        lock.reset();
        if (!unreached.isEmpty())
            ::chmod(QFile::encodeName(unreached).constData(), 0755);
        // The disk outlives the day, so its room is given back for the next one.
        if (disk)
            QFile::remove(base + QStringLiteral("/disk/.ballast"));
        waiting.reset();
        LumoProps::instance()->setDatabase(nullptr);
        db.reset();
        QDir(diskDay).removeRecursively();
        QDir(otherDay).removeRecursively();
    }
    // The rounds the mover's clock brought are over: what they told is checked as the day is now.
    void stopMover()
    {
        if (!mover)
            return;
        // With the thread joined the clock stands still, so nothing new falls due between
        // delivering the events and checking.
        mover.reset();
        deliverPosted();
        check();
    }
    // The mover runs while the office's file is held by another program.
    void moverFollows()
    {
        if (lockedId == openId && lockedId != 0 && !mover)
            mover.reset(new ClockMover);
        if (lockedId != openId || lockedId == 0)
            stopMover();
    }

    // A step as the user, the Chiefs and the other programs do it; false when it could not be done
    // here (the day goes on as if it was not there).
    bool perform(const QStringList& w)
    {
        const QString what = w.value(0);
        FileM& o = open();
        // The name through which the steps reach the open file: the one it was opened by while
        // that still leads to it, else the first left, and empty when none is.
        const QString name = o.names.isEmpty() ? QString() : (o.names.contains(openedAs) ? openedAs : o.names.first());
        const QString folder = QFileInfo(name).absolutePath();
        const auto renamed = [](const QString& from, const QString& to) {
            return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
        };
        if (what == QLatin1String("send") || what == QLatin1String("correct")) {
            const int floor = w.value(1).toInt();
            const int nr = w.value(2).toInt();
            // The hundreds of the number have to be the floor, so "send 1 201" is refused before
            // it reaches the office.
            if (floor < 1 || floor > 2 || !startNumbers.contains(nr) || nr / 100 != floor)
                return false;
            const QPair<int, int> key { floor, nr };
            // A first "send" needs a seed as well; later ones repeat it, which the file then
            // recognises as the same result.
            if (what == QLatin1String("correct") || !chiefSeed.contains(key))
                chiefSeed[key] = nextSeed++;
            const int seed = chiefSeed.value(key);
            const ReceivedResult r = result(floor, nr, seed);
            QString reason;
            const ZozozWaitingResults::Outcome outcome = store(r, ZozozWaitingResults::Copy::Delivered, reason);
            waiting->delivered(r, outcome, reason);
            deliverPosted();
            modelDelivered(floor, nr, seed);
            return true;
        }
        if (what == QLatin1String("away") || what == QLatin1String("back")) {
            chiefThere[qBound(0, w.value(1).toInt(), 2)] = what == QLatin1String("back");
            return true;
        }
        if (what == QLatin1String("wait")) {
            // At least one round. A single round of the model is enough even for 3000 ms, because
            // it stores all that can go in and nothing on disk changes meanwhile.
            advance(qMax(roundMs, w.value(1).toInt()));
            modelRound();
            return true;
        }
        if (what == QLatin1String("end")) {
            LumoPrompt::instance().clearShown();
            // The answer is laid ready first, since in test mode mayEnd takes it from there. Texts
            // of earlier prompts are cleared so that only this question is recorded.
            LumoPrompt::instance().pushAnswer(w.value(1) == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No);
            waiting->mayEnd(nullptr);
            for (const LumoPrompt::Shown& asked : LumoPrompt::instance().shown())
                outcome.questions << asked.text;
            LumoPrompt::instance().clearShown();
            deliverPosted();
            modelRound();
            return true;
        }
        if (what == QLatin1String("lock")) {
            // One lock at a time, and it needs a name by which another connection can open the
            // file.
            if (name.isEmpty() || lockedId != 0)
                return false;
            lock.reset(new HeldFile(name, "BEGIN EXCLUSIVE;"));
            if (!lock->holds()) {
                lock.reset();
                return false;
            }
            lockedId = o.id;
            // Started before the round, so that the office's waits for the held file run on the
            // fast clock.
            moverFollows();
            round();
            return true;
        }
        if (what == QLatin1String("unlock")) {
            if (!lock)
                return false;
            // What the mover's clock brought is over while the file is still held, and checked as such.
            stopMover();
            lock.reset();
            lockedId = 0;
            round();
            return true;
        }
        if (what == QLatin1String("copy")) {
            const QString target = pathOf(w.value(1));
            // Refused as a step where the model could not foretell the result: a locked source, a
            // name already taken or a folder that cannot be entered.
            if (lockedId == openId || fileAt(target) || QFileInfo::exists(target)
                || (!unreached.isEmpty() && QFileInfo(target).absolutePath() == unreached))
                return false;
            const bool onDisk = w.value(1).startsWith(QLatin1String("disk/"));
            if (!db->backupRefusal(target).isEmpty())
                return false;
            const bool made = db->backup(target);
            deliverPosted();
            // A copy has to fail exactly when it would go to the full disk; both other outcomes
            // count as a broken day.
            if (made != !(full && onDisk)) {
                broke(QStringLiteral("day"), QStringLiteral("the copy was %1made").arg(made ? "" : "not "));
                return made;
            }
            if (!made)
                return false;
            FileM c;
            c.id = nextFile++;
            c.names << target;
            // The name the office opened it by, even if the file is called otherwise now, as that
            // is what the office can tell.
            c.copyOf = QFileInfo(openedAs).fileName();
            c.results = o.results;
            c.backupStarters = o.backupStarters;
            c.onDisk = onDisk;
            c.identity = fileIdentity(target);
            files << c;
            // While the open file is unchanged it takes its results itself, so a copy becomes a
            // target only after a change.
            if (changed) {
                const TargetM t { c.id, target };
                copiesOfOpen << t;
                for (PromiseM& p : promises)
                    if (targetOpen(p))
                        p.targets << t;
            }
            round();
            return true;
        }
        if (what == QLatin1String("open")) {
            const QString path = pathOf(w.value(1));
            FileM* f = fileAt(path);
            if (!f || f->id == lockedId || (!unreached.isEmpty() && QFileInfo(path).absolutePath() == unreached))
                return false;
            const int id = f->id;
            // The last chance to read a gone file: once db opens another, nothing holds it any
            // more.
            officeLooks();
            // What the mover's clock brought is over while the file is still open, and checked as such.
            stopMover();
            // The office lets the file go (and tells what was stored in it) before the other is open.
            if (!db->open(path)) {
                broke(QStringLiteral("day"), QStringLiteral("cannot open %1: %2").arg(path, db->lastError));
                return false;
            }
            openId = id;
            openedAs = path;
            f->wasOpen = true;
            changed = false;
            copiesOfOpen.clear();
            // The file opened first of those a result may go to takes it.
            for (PromiseM& p : promises)
                for (const TargetM& t : QList<TargetM>(p.targets))
                    if (t.file == openId) {
                        p.targets = { TargetM { t.file, path } };
                        break;
                    }
            moverFollows();
            round();
            return true;
        }
        if (what == QLatin1String("unmount")) {
            // The disk unmounted under the office, and another mounted in its place.
            if (!disk || !o.onDisk || lockedId != 0 || !newDisk())
                return false;
            diskGone();
            changed = true;
            round();
            return true;
        }
        if (what == QLatin1String("reuse")) {
            // Another disk in the place of the one of a gone file, with a file of that file's device
            // and inode number.
            const FileM* gone = nullptr;
            // Has to be a file of the disk that is gone and not open, so that nothing but the
            // office's memory still knows its device and inode number.
            for (const FileM& f : qAsConst(files))
                if (f.onDisk && f.names.isEmpty() && f.gone != FileM::No && f.id != openId && f.id != lockedId)
                    gone = &f;
            if (!disk || !gone || o.onDisk)
                return false;
            const LumoFileId was = gone->identity;
            if (!newDisk(was.device))
                return false;
            diskGone();
            const QString made = pathOf(QStringLiteral("disk/") + w.value(1));
            QString probe;
            // Makes and removes files until one gets the wanted inode number or a higher one. With
            // 9 wanted, those given 7 and 8 are removed again; a file given 10 stops the search,
            // and the step fails below.
            for (int k = 0; k < 100000; ++k) {
                probe = diskDay + QStringLiteral("/probe%1").arg(k);
                QFile f(probe);
                if (!f.open(QIODevice::WriteOnly))
                    return false;
                const LumoFileId id = fileIdentity(probe);
                if (id.inode >= was.inode)
                    break;
                f.close();
                QFile::remove(probe);
            }
            QFile from(templateA);
            QFile to(probe);
            // Written into the probe itself and then renamed, since both keep the inode number; a
            // copied file would get another.
            if (fileIdentity(probe).inode != was.inode || !from.open(QIODevice::ReadOnly)
                || !to.open(QIODevice::WriteOnly) || to.write(from.readAll()) <= 0 || !to.flush()
                || !renamed(probe, made))
                return false;
            FileM n;
            n.id = nextFile++;
            n.names << made;
            n.onDisk = true;
            n.identity = fileIdentity(made);
            files << n;
            round();
            return true;
        }
        if (what == QLatin1String("reach")) {
            if (unreached.isEmpty() || ::chmod(QFile::encodeName(unreached).constData(), 0755) != 0)
                return false;
            unreached.clear();
            round();
            return true;
        }
        if (what == QLatin1String("fill") || what == QLatin1String("free")) {
            // Also refused when the disk is already in the state asked for.
            if (!disk || full == (what == QLatin1String("fill")))
                return false;
            if (what == QLatin1String("fill") ? !disk->fill() : !QFile::remove(base + QStringLiteral("/disk/.ballast")))
                return false;
            full = what == QLatin1String("fill");
            round();
            return true;
        }
        // Changes on disk, all of the open file by the name the office knows.
        if (name.isEmpty() || (!unreached.isEmpty() && folder == unreached))
            return false;
        if (what == QLatin1String("delete")) {
            if (::unlink(QFile::encodeName(name).constData()) != 0)
                return false;
            o.names.removeAll(name);
            lostName(o);
        } else if (what == QLatin1String("move") || what == QLatin1String("link")) {
            const QString to = folder + QLatin1Char('/') + w.value(1);
            if (fileAt(to) || QFileInfo::exists(to))
                return false;
            if (what == QLatin1String("move")) {
                if (!renamed(name, to))
                    return false;
                // Takes the old name's place in the list, so the order of the names stays.
                o.names.replace(o.names.indexOf(name), to);
            } else {
                if (::link(QFile::encodeName(name).constData(), QFile::encodeName(to).constData()) != 0)
                    return false;
                o.names << to;
            }
        } else if (what == QLatin1String("replace")) {
            // Prepared beside the file and renamed over it, so the name is never without a file
            // while the office still holds the old one.
            const QString fresh = folder + QStringLiteral("/.neu.ldb");
            if (!QFile::copy(templateA, fresh) || !renamed(fresh, name)) {
                QFile::remove(fresh);
                return false;
            }
            o.names.removeAll(name);
            lostName(o);
            FileM n;
            n.id = nextFile++;
            n.names << name;
            n.onDisk = o.onDisk;
            n.identity = fileIdentity(name);
            files << n;
        } else if (what == QLatin1String("hide")) {
            // What a network share does with a file deleted while it is open.
            const QString hidden
                = folder + QStringLiteral("/.nfs00000000%1").arg(outcome.steps, 8, 10, QLatin1Char('0'));
            // Only with a single name, as the file is to be without one afterwards. The hidden
            // name is not entered in the model, so the file counts as gone although its contents
            // still lie in the folder.
            if (o.names.size() != 1 || !renamed(name, hidden))
                return false;
            o.names.clear();
            lostName(o);
        } else if (what == QLatin1String("unreach")) {
            if (!unreached.isEmpty() || ::chmod(QFile::encodeName(folder).constData(), 0) != 0)
                return false;
            // Root passes by a folder's rights: the day runs as a user without them.
            struct stat st;
            // If the file can still be seen, the rights had no effect on this user; they are set
            // back and the step counts as not done.
            if (::stat(QFile::encodeName(name).constData(), &st) == 0) {
                ::chmod(QFile::encodeName(folder).constData(), 0755);
                return false;
            }
            unreached = folder;
        } else {
            return false;
        }
        // Each change on disk ends here: first the model decides whether the open file counts as
        // changed, then both sides get a round.
        noteChange();
        round();
        return true;
    }
};

WaitingDay::WaitingDay(const QString& folder)
    : d(new Impl)
{
    d->base = folder;
    // Prompts are answered from the prepared answers from now on, so no step waits for a user.
    LumoPrompt::instance().setTestMode(true);
    QDir().mkpath(folder + QStringLiteral("/disk"));
    QDir().mkpath(folder + QStringLiteral("/other"));
    // The user who acts may pass into the folders.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    ::chmod(QFile::encodeName(folder + QStringLiteral("/other")).constData(), 0777);
    // Mounting needs root. A disk that cannot be mounted is no error: the days then run without
    // the steps that need one.
    if (::geteuid() == 0) {
        d->disk.reset(new SmallDisk(folder + QStringLiteral("/disk"), 4096));
        if (!d->disk->mounted())
            d->disk.reset();
    }
    ::chmod(QFile::encodeName(folder + QStringLiteral("/disk")).constData(), 0777);
    // The competition, with the two floors' starters, and a backup of it without one of them.
    d->templateA = folder + QStringLiteral("/Tolka-template.ldb");
    d->templateB = folder + QStringLiteral("/backup-template.ldb");
    {
        // Has a block of its own, so that the file is closed before it is copied below.
        OfficeFixture fx;
        if (!fx.create(d->templateA, 2)) {
            d->error = fx.lastError;
            return;
        }
        const QStringList names { "Anna Alt", "Berta Bach", "Carla Cramer", "Dora Dorn", "Eva Ernst" };
        for (int i = 0; i < startNumbers.size(); ++i) {
            if (fx.addStarter(startNumbers.at(i), names.at(i)) <= 0) {
                d->error = fx.lastError;
                return;
            }
            Starter_t s = Starter_t();
            // Read back from the file instead of built here, so that each result sent carries the
            // entry as the database knows it.
            fx.db.getStarterByID(s, fx.db.getWbIdByStartNr(startNumbers.at(i)));
            d->sheets.insert(startNumbers.at(i), s);
        }
        // The program's pointer must not lead to the database of fx, which ends with this block.
        LumoProps::instance()->setDatabase(nullptr);
        fx.db.close();
    }
    if (!QFile::copy(d->templateA, d->templateB)) {
        d->error = QStringLiteral("cannot copy the template");
        return;
    }
    sqlite3* h = nullptr;
    sqlite3_open(QFile::encodeName(d->templateB).constData(), &h);
    sqlite3_exec(h, "DELETE FROM starterliste WHERE StartNr = 103;", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    ::chmod(QFile::encodeName(d->templateA).constData(), 0644);
    ::chmod(QFile::encodeName(d->templateB).constData(), 0644);
}

WaitingDay::~WaitingDay() = default;

bool WaitingDay::ready() const
{
    return d->error.isEmpty();
}

QString WaitingDay::error() const
{
    return d->error;
}

bool WaitingDay::diskFull() const
{
    // Tells whether there is a disk that can be filled, not whether it is full now. generate
    // leaves out "fill" and "free" without it.
    return d->disk != nullptr;
}

QStringList WaitingDay::properties()
{
    return propertyNames;
}

QStringList WaitingDay::generate(quint32 seed, int steps) const
{
    // The same seed and count give the same steps, as long as diskFull answers the same.
    QRandomGenerator random(seed);
    QStringList out;
    const auto pick = [&random](const QStringList& from) { return from.at(int(random.bounded(from.size()))); };
    // Names that may exist by then. The choice for "open" can fall on one that was not made or is
    // gone; perform refuses it, and the day goes on.
    QStringList made { QStringLiteral("disk/Tolka.ldb"), QStringLiteral("other/backup.ldb") };
    for (int i = 0; i < steps; ++i) {
        // The bounds are shares of a hundred: below 22 is "send", 22 to 29 "correct", so 22 and 8
        // percent. Without a disk, 67 to 71 fall through to "copy".
        const int roll = int(random.bounded(100));
        const int floor = 1 + int(random.bounded(2));
        const int nr = floor == 1 ? 101 + int(random.bounded(3)) : 201 + int(random.bounded(2));
        // The step's number goes into each new name, so no two steps of a day ask for the same
        // one.
        const QString n = QString::number(i + 1);
        QString step;
        if (roll < 22)
            step = QStringLiteral("send %1 %2").arg(floor).arg(nr);
        else if (roll < 30)
            step = QStringLiteral("correct %1 %2").arg(floor).arg(nr);
        else if (roll < 38)
            step = QStringLiteral("wait %1").arg(pick({ "600", "1500", "3000" }));
        else if (roll < 46)
            step = pick({ "lock", "unlock", "unlock" });
        else if (roll < 50)
            step = QStringLiteral("delete");
        else if (roll < 54) {
            step = QStringLiteral("move m%1.ldb").arg(n);
            // The file moves within its own folder, and which one that is will only be known in
            // the run, so both are offered.
            made << QStringLiteral("disk/m%1.ldb").arg(n) << QStringLiteral("other/m%1.ldb").arg(n);
        } else if (roll < 57)
            step = QStringLiteral("replace");
        else if (roll < 60) {
            step = QStringLiteral("link l%1.ldb").arg(n);
            made << QStringLiteral("disk/l%1.ldb").arg(n) << QStringLiteral("other/l%1.ldb").arg(n);
        } else if (roll < 62)
            step = QStringLiteral("hide");
        else if (roll < 67)
            step = pick({ "unreach", "reach", "reach" });
        else if (roll < 72 && diskFull())
            step = pick({ "fill", "free", "free" });
        else if (roll < 80) {
            const QString target = QStringLiteral("%1/k%2.ldb").arg(pick({ "disk", "other" }), n);
            step = QStringLiteral("copy ") + target;
            made << target;
        } else if (roll < 92)
            step = QStringLiteral("open ") + pick(made);
        else if (roll < 96)
            step = QStringLiteral("%1 %2").arg(pick({ "away", "back" })).arg(floor);
        else
            step = pick({ "end no", "end no", "end yes" });
        out << step;
    }
    return out;
}

WaitingDay::Outcome WaitingDay::run(const QStringList& steps)
{
    d->outcome = Outcome();
    if (::geteuid() == 0) {
        // Set before startDay, so that the day's files belong to the user who works on them.
        d->user.reset(new AsUser(nobody, nobody));
        if (!d->user->active) {
            d->user.reset();
            d->outcome.broken[QStringLiteral("day")] = 1;
            d->outcome.said << QStringLiteral("cannot act as another user");
            return d->outcome;
        }
    }
    if (!d->startDay()) {
        d->outcome.broken[QStringLiteral("day")] = 1;
        d->outcome.said << QStringLiteral("cannot make the day's files in ") + d->diskDay
                + (d->db ? QStringLiteral(": ") + d->db->lastError : QString());
        d->endDay();
        d->user.reset();
        return d->outcome;
    }
    for (const QString& s : steps) {
        d->step = s;
        ++d->outcome.steps;
        // A refused step is counted as played but not as done, and nothing is checked after it.
        if (!d->perform(s.split(QLatin1Char(' '))))
            continue;
        d->outcome.done[s.section(QLatin1Char(' '), 0, 0)] += 1;
        // Before check, which judges the boxes by whether the office could read what a gone file
        // held.
        d->officeLooks();
        d->check();
        if (s == QLatin1String("end yes"))
            break;
    }
    // The files are removed while the user they belong to still acts.
    d->endDay();
    d->user.reset();
    return d->outcome;
}

QStringList WaitingDay::shrink(const QStringList& steps, const QString& property)
{
    QStringList now = steps;
    // Plays a whole day for each question, on fresh files, so the answer depends only on the
    // steps.
    const auto fails = [&](const QStringList& s) { return run(s).broken.value(property) > 0; };
    // Steps that do not break the property come back unchanged.
    if (!fails(now))
        return now;
    // Pieces ever smaller, each left out while the day still breaks the property.
    for (int piece = qMax(1, now.size() / 2); piece >= 1; piece /= 2) {
        for (int at = 0; at + piece <= now.size();) {
            QStringList fewer = now;
            fewer.erase(fewer.begin() + at, fewer.begin() + at + piece);
            // After a piece is gone, the next one lies at the same place, so at moves on only when
            // the piece is needed.
            if (fails(fewer))
                now = fewer;
            else
                at += piece;
        }
    }
    // Once more step by step, until no step can go.
    for (bool again = true; again;) {
        again = false;
        for (int at = 0; at < now.size(); ++at) {
            QStringList fewer = now;
            fewer.removeAt(at);
            if (fails(fewer)) {
                now = fewer;
                again = true;
                break;
            }
        }
    }
    return now;
}
