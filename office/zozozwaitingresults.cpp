#include "zozozwaitingresults.h"

#include "core/lumoclock.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QWidget>
#include <algorithm>
#include <cstring>

namespace {
// After a Chief's last resend: the copy's way through the network and its handling.
const int resendArrivalMs = 500;
// How often the results are tried while the file does not take them: each try may wait the brief wait.
const int retryMs = 500;

// The same head and panels: a copy the Chief sent again.
bool sameReceived(const ReceivedResult& a, const ReceivedResult& b)
{
    const Starter_t& x = a.starter;
    const Starter_t& y = b.starter;
    if (strncmp(x.WbName, y.WbName, sizeof x.WbName) != 0 || x.m_w != y.m_w || x.AK != y.AK || !sameExercises(x, y)
        || a.panels.size() != b.panels.size())
        return false;
    for (int k = 0; k < a.panels.size(); ++k)
        if (a.panels.at(k).Gericht != b.panels.at(k).Gericht || !samePanel(a.panels.at(k), b.panels.at(k)))
            return false;
    return true;
}

// "<b>101</b> vom Chief 1, <b>102</b> vom Chief 1"
QString startersFrom(const QList<ResultKey>& results)
{
    QStringList names;
    for (const ResultKey& r : results)
        names << ZozozWaitingResults::tr("<b>%1</b> vom Chief %2").arg(r.startNr).arg(r.floor);
    return names.join(QStringLiteral(", "));
}

// "101, 102"
QString numbersOf(const QList<int>& numbers)
{
    QStringList out;
    for (int nr : numbers)
        if (!out.contains(QString::number(nr)))
            out << QString::number(nr);
    return out.join(QStringLiteral(", "));
}

QString nameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The name leads to another file than file now.
bool leadsElsewhere(const QString& name, const LumoFileId& file)
{
    const LumoFileId there = fileIdentity(name);
    return there.exists && !sameFile(there, file);
}

// A file seen gone now was replaced: a name it had (as it was opened, as it was seen under before,
// the last one the system knew) leads to another file now.
bool replacedNow(
    const QString& opened, const LumoFileId& file, const LumoWhereabouts& before, const LumoWhereabouts& now)
{
    return leadsElsewhere(opened, file) || (before.state == LumoWhereabouts::Named && leadsElsewhere(before.path, file))
        || (!now.path.isEmpty() && leadsElsewhere(now.path, file));
}
} // namespace

qint64 ZozozWaitingResults::giveUpMs()
{
    return TolkaNetIo::resendSpanMs() + resendArrivalMs;
}

bool sameExercises(const Starter_t& a, const Starter_t& b)
{
    const int codes = int(sizeof a.u / sizeof a.u[0]);
    for (int k = 0; k < codes; ++k)
        if (strncmp(a.u[k], b.u[k], sizeof a.u[k]) != 0)
            return false;
    return true;
}

bool samePanel(const Wertung_t& a, const Wertung_t& b)
{
    if (a.State != b.State || a.AbzugSchw != b.AbzugSchw || a.AbzugAusf != b.AbzugAusf)
        return false;
    if (memcmp(a.marks, b.marks, sizeof a.marks) != 0)
        return false;
    for (int i = 0; i < Wertung_t::TaktischCount; ++i)
        if (a.taktisch[i].PKT != b.taktisch[i].PKT || a.taktisch[i].LFD != b.taktisch[i].LFD
            || a.taktisch[i].CNT != b.taktisch[i].CNT)
            return false;
    return true;
}
ZozozWaitingResults::ZozozWaitingResults(
    LumoDB* database, const Store& storeResult, const AskChief& askAgain, const Holds& whatItHolds, QObject* parent)
    : QObject(parent)
    , db(database)
    , store(storeResult)
    , askChief(askAgain)
    , holds(whatItHolds)
    , retryTimer(this)
    , giveUpTimer(this)
{
    connect(&giveUpTimer, &LumoTimer::timeout, this, &ZozozWaitingResults::tellWaiting);
    giveUpTimer.setSingleShot(true);
    connect(&retryTimer, &LumoTimer::timeout, this, &ZozozWaitingResults::retry);
    retryTimer.setInterval(retryMs);
    if (db) {
        connect(db, &LumoDB::copied, this, &ZozozWaitingResults::copied);
        connect(db, &LumoDB::closing, this, &ZozozWaitingResults::closing);
    }
}

LumoFileId ZozozWaitingResults::openFile() const
{
    // Also one that another program held as it was opened: it is the user's file, opened again later.
    return db ? db->fileId : LumoFileId();
}

bool ZozozWaitingResults::isOpen(const Target& t) const
{
    const LumoFileId open = openFile();
    return open.exists && sameFile(t.file, open) && !t.letGo;
}

bool ZozozWaitingResults::Where::settledBy(Outcome outcome) const
{
    const bool final = outcome == Outcome::Stored || outcome == Outcome::Same || outcome == Outcome::Rejected;
    if (forOpenFile())
        return final;
    return place == Place::Lost && (outcome == Outcome::Stored || outcome == Outcome::Same);
}

ZozozWaitingResults::Where ZozozWaitingResults::whereOf(const Kept& k) const
{
    Where w { Place::Elsewhere, -1 };
    for (int i = 0; i < k.targets.size() && w.open < 0; ++i)
        if (isOpen(k.targets.at(i)))
            w.open = i;
    if (w.open >= 0) {
        if (!db->movedOnDisk()) {
            w.place = Place::Open;
            return w;
        }
        switch (k.targets.at(w.open).seen.state) {
        case LumoWhereabouts::Named:
            w.place = Place::Moved;
            break;
        case LumoWhereabouts::Gone:
            w.place = Place::Gone;
            break;
        case LumoWhereabouts::Unmounted:
            w.place = Place::Unmounted;
            break;
        case LumoWhereabouts::Unnamed:
        case LumoWhereabouts::Unknown:
            w.place = Place::Unclear;
            break;
        }
        return w;
    }
    bool left = false;
    for (const Target& t : k.targets)
        left = left || t.seen.state != LumoWhereabouts::Gone;
    w.place = left ? Place::Elsewhere : Place::Lost;
    return w;
}

void ZozozWaitingResults::look()
{
    if (!db || !db->handle || kept.isEmpty())
        return;
    if (!db->movedOnDisk()) {
        // The file opened first of those a result may go to, and worked in, is the one it goes to;
        // known by the name it is open by now, as it is there.
        for (Kept& k : kept) {
            for (int i = 0; i < k.targets.size(); ++i) {
                if (!isOpen(k.targets.at(i)))
                    continue;
                Target t = k.targets.at(i);
                t.name = db->fileName;
                t.seen = LumoWhereabouts();
                k.targets = { t };
                break;
            }
        }
        return;
    }
    const LumoWhereabouts now = LumoWhereabouts::of(openFile(), db->fileName);
    if (now.state == LumoWhereabouts::Unknown)
        return;
    for (Kept& k : kept) {
        for (Target& t : k.targets) {
            // Gone is for good; and a file seen gone that is not held any more is not the open one.
            if (t.seen.state == LumoWhereabouts::Gone || !isOpen(t))
                continue;
            // The folder it was seen in cannot be looked into now: it is there still as far as anyone
            // can tell.
            if (now.state == LumoWhereabouts::Unnamed && t.seen.state == LumoWhereabouts::Named
                && fileIdentity(t.seen.path).unreachable)
                continue;
            if (now.state == LumoWhereabouts::Gone)
                t.replaced = replacedNow(t.name, t.file, t.seen, now);
            t.seen = now;
        }
    }
    if (now.state != LumoWhereabouts::Gone)
        return;
    // What it held, while it can still be read (another program may hold it a while): another file
    // opened later may lack it.
    if (!openGone)
        openGone = std::make_shared<GoneFile>();
    if (!openGone->known)
        openGone->known = holds && holds(openGone->held);
    for (Kept& k : kept)
        for (Target& t : k.targets)
            if (t.seen.state == LumoWhereabouts::Gone && isOpen(t))
                t.held = openGone;
}

void ZozozWaitingResults::closing()
{
    look();
    tellStored();
    // A file gone is never open again once its handle is closed, whatever file the system gives its
    // device and inode number later.
    for (Kept& k : kept)
        for (Target& t : k.targets)
            if (t.seen.state == LumoWhereabouts::Gone && isOpen(t))
                t.letGo = true;
    copiesOfOpen.clear();
    openGone.reset();
}

int ZozozWaitingResults::indexOf(const ResultKey& key) const
{
    for (int i = 0; i < kept.size(); ++i) {
        const Kept& k = kept.at(i);
        if (k.result.key() == key && whereOf(k).forOpenFile())
            return i;
    }
    return -1;
}

int ZozozWaitingResults::indexOf(quint64 wanted) const
{
    for (int i = 0; i < kept.size(); ++i)
        if (kept.at(i).serial == wanted)
            return i;
    return -1;
}

void ZozozWaitingResults::keep(const ReceivedResult& result, Outcome waits, const QString& reason)
{
    look();
    const qint64 due = LumoClock::instance().nowMs() + giveUpMs();
    const int i = indexOf(result.key());
    if (i < 0) {
        Kept k { result, { Target { openFile(), db ? db->fileName : QString() } }, waits, reason, due, ++serial,
            QString() };
        // The copies made of the open file since it changed hold all it will ever hold.
        if (db && db->handle && db->movedOnDisk())
            k.targets << copiesOfOpen;
        kept.append(k);
        look();
    } else {
        Kept& k = kept[i];
        // A copy the Chief sends again keeps the moment its resends end; a new result of the sheet
        // is sent anew, and takes the place of the one before.
        if (!sameReceived(k.result, result))
            k.dueMs = due;
        k.result = result;
        k.waits = waits;
        k.reason = reason;
        k.serial = ++serial;
    }
    if (!giveUpTimer.isActive())
        giveUpTimer.start(int(giveUpMs()));
    if (!retryTimer.isActive())
        retryTimer.start();
    showLine();
}

void ZozozWaitingResults::delivered(const ReceivedResult& result, Outcome outcome, const QString& reason)
{
    if (outcome == Outcome::WaitsForFile || outcome == Outcome::WaitsForAnswer) {
        keep(result, outcome, reason);
        return;
    }
    if (outcome == Outcome::NotWritten) {
        // The office holds this result from now on, unacknowledged: tried again until the file
        // takes it (a full disk freed), told once per cause.
        const bool waitedBefore = indexOf(result.key()) >= 0;
        keep(result, outcome, reason);
        tellFailure(kept[indexOf(result.key())], waitedBefore);
        return;
    }
    look();
    QList<int> settle;
    for (int i = 0; i < kept.size(); ++i) {
        const Kept& k = kept.at(i);
        if (k.result.key() == result.key() && whereOf(k).settledBy(outcome))
            settle.append(i);
    }
    if (settle.isEmpty()) {
        // Another file than the one results wait for: the line says which.
        if (!kept.isEmpty())
            showLine();
        return;
    }
    const bool stored = outcome == Outcome::Stored || outcome == Outcome::Same;
    for (int j = settle.size() - 1; j > 0; --j)
        kept.removeAt(settle.at(j));
    done(settle.first(), stored, true);
    settled();
}

void ZozozWaitingResults::done(int index, bool stored, bool acknowledged)
{
    const ResultKey key = kept.at(index).result.key();
    kept.removeAt(index);
    if (!stored)
        return;
    if (waitingTold)
        storedSinceTold.append(key.startNr);
    // The copy just acknowledged may have been the Chief's last, which it gives up as it sends it:
    // asked for it once more, it is told so whatever it made of that copy. A kept one was never
    // acknowledged: asked for it, the Chief sends it again, and that copy is.
    if (!askChief(key) && !acknowledged)
        unaskedChiefs.append(key);
}

void ZozozWaitingResults::tried()
{
    lastTryMs = LumoClock::instance().nowMs();
}

void ZozozWaitingResults::copied(const QString& target)
{
    if (!db || !db->handle || !db->movedOnDisk())
        return;
    look();
    Target copy { fileIdentity(target), target, QFileInfo(db->fileName).fileName() };
    // A copy made over an earlier one takes its place.
    const auto over = [&copy](const Target& t) { return !t.copyOf.isEmpty() && sameFile(t.name, copy.name); };
    copiesOfOpen.erase(std::remove_if(copiesOfOpen.begin(), copiesOfOpen.end(), over), copiesOfOpen.end());
    copiesOfOpen.append(copy);
    bool taken = false;
    for (Kept& k : kept) {
        // Also of a file moved to a name the office knows: the user may go on in the copy as well.
        if (!whereOf(k).forOpenFile())
            continue;
        k.targets.erase(std::remove_if(k.targets.begin(), k.targets.end(), over), k.targets.end());
        k.targets.append(copy);
        taken = true;
    }
    if (taken)
        showLine();
}

void ZozozWaitingResults::retry()
{
    if (retrying || kept.isEmpty() || !db)
        return;
    // A copy from the Chief has just met the same file.
    if (LumoClock::instance().nowMs() - lastTryMs < retryMs / 2 && db->writeRefusal().isEmpty())
        return;
    const QScopedValueRollback<bool> busy(retrying, true);
    look();
    QList<quint64> serials;
    for (const Kept& k : qAsConst(kept))
        if (whereOf(k).tried())
            serials.append(k.serial);
    // Oldest first. A result that waits again ends the round: the others would meet the same, and are
    // told so where the file is the cause (an answer about one Chief's competition is its floor's).
    for (int next = 0; next < serials.size(); ++next) {
        const quint64 s = serials.at(next);
        // A newer copy took its place meanwhile: that one is tried in its turn.
        if (indexOf(s) < 0)
            continue;
        const Kept k = kept.at(indexOf(s));
        const Copy copy = LumoClock::instance().nowMs() < k.dueMs ? Copy::KeptWhileResent : Copy::KeptGivenUp;
        QString reason;
        const Outcome outcome = store(k.result, copy, reason);
        const int i = indexOf(s);
        if (outcome == Outcome::WaitsForFile || outcome == Outcome::WaitsForAnswer || outcome == Outcome::NotWritten) {
            for (int rest = next; rest < serials.size(); ++rest) {
                const int r = indexOf(serials.at(rest));
                if (r < 0 || (rest > next && outcome == Outcome::WaitsForAnswer))
                    continue;
                kept[r].waits = outcome;
                kept[r].reason = reason;
                if (outcome == Outcome::NotWritten)
                    tellFailure(kept[r], true);
            }
            break;
        }
        if (i >= 0)
            done(i, outcome != Outcome::Rejected, false);
    }
    // One that waited for an answer may wait for the file now, its Chief's resends long over; or the
    // open file was moved or replaced on disk meanwhile.
    tellWaiting();
    settled();
}

void ZozozWaitingResults::tellWaiting()
{
    look();
    const qint64 now = LumoClock::instance().nowMs();
    qint64 next = -1;
    // The due results of each place not told yet, in the order they came; one of each for its texts,
    // and what is told with them.
    QStringList places;
    QStringList toldKeys;
    QList<QList<ResultKey>> due;
    QList<const Kept*> examples;
    const bool moved = db && db->handle && db->movedOnDisk();
    // What was told of a file changed on disk is over once the open file is not: it is told again
    // when it is.
    if (!moved)
        for (const QString& told : QStringList(toldPlaces))
            if (told != QLatin1String("open") && !told.startsWith(QLatin1String("lost ")))
                toldPlaces.removeAll(told);
    for (const Kept& k : qAsConst(kept)) {
        if (k.dueMs > now) {
            next = next < 0 ? k.dueMs : qMin(next, k.dueMs);
            continue;
        }
        // One that waits for an answer about its Chief's competition, or that the file refused
        // for another cause (told of its own), waits for no other program.
        if (k.waits != Outcome::WaitsForFile)
            continue;
        const Where where = whereOf(k);
        QString key;
        switch (where.place) {
        case Place::Open:
        case Place::Elsewhere:
            // One box while results wait: those kept later are told by the status line, and by the note.
            key = QStringLiteral("open");
            break;
        case Place::Moved:
            key = QStringLiteral("moved ") + k.targets.at(where.open).seen.path;
            break;
        case Place::Gone:
            key = QStringLiteral("gone");
            break;
        case Place::Unclear:
            key = QStringLiteral("unclear");
            break;
        case Place::Unmounted:
            key = QStringLiteral("unmounted");
            break;
        case Place::Lost: {
            // Two files gone may have had one name.
            const LumoFileId& file = k.targets.first().file;
            key = QStringLiteral("lost %1 %2/%3").arg(k.targets.first().name).arg(file.device).arg(file.inode);
            break;
        }
        }
        if (toldPlaces.contains(key))
            continue;
        // What the gone file held that the open file lacks is told with them: not while another
        // program keeps the open file from being read.
        QHash<int, QString> held;
        if (where.place == Place::Lost && holds && !holds(held) && db && db->failedOnLock())
            continue;
        // Those of each file not open apart.
        const QString group = key + QLatin1Char(' ') + QString::number(int(where.place))
            + (where.place == Place::Elsewhere ? fileText(k) : QString());
        const int g = places.indexOf(group);
        if (g < 0) {
            places.append(group);
            toldKeys.append(key);
            due.append({ k.result.key() });
            examples.append(&k);
        } else {
            due[g].append(k.result.key());
            // The reason of the newest.
            examples[g] = &k;
        }
    }
    if (next >= 0)
        giveUpTimer.start(int(next - now));
    if (places.isEmpty())
        return;
    QStringList texts;
    for (int g = 0; g < places.size(); ++g)
        texts << placeBox(whereOf(*examples.at(g)), *examples.at(g), due.at(g));
    toldPlaces << toldKeys;
    waitingTold = true;
    emit warning(texts.join(QStringLiteral("<br><br>")));
}

QString ZozozWaitingResults::placeBox(const Where& where, const Kept& k, const QList<ResultKey>& due) const
{
    const bool one = due.size() == 1;
    const QString starters = startersFrom(due);
    const QString noAck = one ? tr("Der Chief hat keine Empfangsbestätigung erhalten.")
                              : tr("Die Chiefs haben keine Empfangsbestätigung erhalten.");
    const QString file = fileText(k).toHtmlEscaped();
    const QString failed = (one ? tr("Die Wertung für den Starter %1 konnte nicht gespeichert werden:<br>%2")
                                : tr("Die Wertungen für die Starter %1 konnten nicht gespeichert werden:<br>%2"))
                               .arg(starters);
    const QString changed
        = failed.arg(changedText(k).toHtmlEscaped()) + QStringLiteral("<br><br>") + noAck + QLatin1Char(' ');
    // Several files it may go to: the one opened first takes it.
    const bool several = k.targets.size() > 1;
    switch (where.place) {
    case Place::Moved:
        if (several)
            return changed
                + (one ? tr("Die Wertung wartet auf die Datenbank <b>%1</b>: das Programm speichert sie in der "
                            "Datei, die davon zuerst geöffnet wird, und sagt es dann.")
                       : tr("Die Wertungen warten auf die Datenbank <b>%1</b>: das Programm speichert sie in der "
                            "Datei, die davon zuerst geöffnet wird, und sagt es dann."))
                      .arg(file);
        return changed
            + (one ? tr("Die Wertung wartet auf die Datenbank <b>%1</b>, für die sie bestimmt ist: das Programm "
                        "speichert sie dort, sobald diese unter ihrem neuen Namen geöffnet ist (Datenbank öffnen), "
                        "und sagt es dann.")
                   : tr("Die Wertungen warten auf die Datenbank <b>%1</b>, für die sie bestimmt sind: das Programm "
                        "speichert sie dort, sobald diese unter ihrem neuen Namen geöffnet ist (Datenbank öffnen), "
                        "und sagt es dann."))
                  .arg(file);
    case Place::Unmounted:
        return changed
            + (one ? tr("Die Wertung wartet auf die Datenbank <b>%1</b>, bis ihr Datenträger wieder eingebunden und "
                        "sie erneut geöffnet ist, und auf jede Kopie, die auf der Startseite im Menü \"Datei\" mit "
                        "\"Speichern...\" von ihr gemacht wird: das Programm speichert sie in der Datei, die davon "
                        "zuerst geöffnet wird, und sagt es dann.")
                   : tr("Die Wertungen warten auf die Datenbank <b>%1</b>, bis ihr Datenträger wieder eingebunden und "
                        "sie erneut geöffnet ist, und auf jede Kopie, die auf der Startseite im Menü \"Datei\" mit "
                        "\"Speichern...\" von ihr gemacht wird: das Programm speichert sie in der Datei, die davon "
                        "zuerst geöffnet wird, und sagt es dann."))
                  .arg(nameOf(k.targets.at(where.open).name).toHtmlEscaped());
    case Place::Unclear:
        return changed
            + (k.targets.at(where.open).seen.state == LumoWhereabouts::Unnamed
                    ? tr("Die Datenbank <b>%1</b> ist noch vorhanden, aber unter einem Namen, den das Programm nicht "
                         "kennt.")
                    : tr("Ob die Datenbank <b>%1</b> nur verschoben oder gelöscht wurde, kann das Programm nicht "
                         "feststellen."))
                  .arg(nameOf(k.targets.at(where.open).name).toHtmlEscaped())
            + QLatin1Char(' ')
            + (one ? tr("Die Wertung wartet auf sie, unter welchem Namen sie auch geöffnet wird, und auf jede Kopie, "
                        "die auf der Startseite im Menü \"Datei\" mit \"Speichern...\" von ihr gemacht wird: das "
                        "Programm speichert sie in der Datei, die davon zuerst geöffnet wird, und sagt es dann.")
                   : tr("Die Wertungen warten auf sie, unter welchem Namen sie auch geöffnet wird, und auf jede "
                        "Kopie, die auf der Startseite im Menü \"Datei\" mit \"Speichern...\" von ihr gemacht wird: "
                        "das Programm speichert sie in der Datei, die davon zuerst geöffnet wird, und sagt es dann."));
    case Place::Gone:
        if (several)
            return changed
                + (one ? tr("Die Wertung wartet auf die Kopie <b>%1</b>: öffnen Sie sie auf der Startseite im Menü "
                            "\"Datei\" mit \"Öffnen...\" (Datenbank öffnen). Das Programm speichert die Wertung dann "
                            "dort und sagt es. Wird vorher eine andere Datenbank geöffnet, wartet sie weiter auf "
                            "diese Kopie.")
                       : tr("Die Wertungen warten auf die Kopie <b>%1</b>: öffnen Sie sie auf der Startseite im Menü "
                            "\"Datei\" mit \"Öffnen...\" (Datenbank öffnen). Das Programm speichert die Wertungen "
                            "dann dort und sagt es. Wird vorher eine andere Datenbank geöffnet, warten sie weiter auf "
                            "diese Kopie."))
                      .arg(file);
        return changed
            + (one ? tr("Was in der Datenbank stand, hält das Programm noch: speichern Sie es auf der Startseite im "
                        "Menü \"Datei\" mit \"Speichern...\" unter einem neuen Namen, und öffnen Sie diese Kopie mit "
                        "\"Öffnen...\" (Datenbank öffnen). Das Programm speichert die Wertung dann dort und sagt es. "
                        "Wird vorher eine andere Datenbank geöffnet, muss die Wertung vom Chief noch einmal "
                        "angefordert werden (<b>alle Wertungen</b>).")
                   : tr("Was in der Datenbank stand, hält das Programm noch: speichern Sie es auf der Startseite im "
                        "Menü \"Datei\" mit \"Speichern...\" unter einem neuen Namen, und öffnen Sie diese Kopie mit "
                        "\"Öffnen...\" (Datenbank öffnen). Das Programm speichert die Wertungen dann dort und sagt "
                        "es. Wird vorher eine andere Datenbank geöffnet, müssen die Wertungen vom Chief noch einmal "
                        "angefordert werden (<b>alle Wertungen</b>)."));
    case Place::Elsewhere:
        return (one ? tr("Die Wertung für den Starter %1 konnte noch nicht gespeichert werden: sie gehört zur "
                         "Datenbank <b>%2</b>, die nicht geöffnet ist.<br><br>%3 Die Wertung geht nicht verloren: das "
                         "Programm speichert sie dort, sobald diese wieder geöffnet ist, und sagt es dann.")
                    : tr("Die Wertungen für die Starter %1 konnten noch nicht gespeichert werden: sie gehören zur "
                         "Datenbank <b>%2</b>, die nicht geöffnet ist.<br><br>%3 Die Wertungen gehen nicht verloren: "
                         "das Programm speichert sie dort, sobald diese wieder geöffnet ist, und sagt es dann."))
            .arg(starters, file, noAck);
    case Place::Lost: {
        // The open file as it is now: it may have been changed on disk too.
        Target opened { openFile(), db ? db->fileName : QString() };
        if (db && db->handle && db->movedOnDisk()) {
            opened.seen = LumoWhereabouts::of(openFile(), db->fileName);
            opened.replaced = replacedNow(opened.name, opened.file, {}, opened.seen);
        }
        const QString open = targetText(opened, {}).toHtmlEscaped();
        const QString gone = nameOf(k.targets.first().name).toHtmlEscaped();
        // The results stored in the gone file that the open one lacks: acknowledged, they come again
        // only with all the Chief's results.
        QList<int> lacking;
        QHash<int, QString> now;
        const std::shared_ptr<GoneFile> held = k.targets.first().held;
        if (held && held->known && holds && holds(now)) {
            for (auto it = held->held.cbegin(); it != held->held.cend(); ++it) {
                bool waits = false;
                for (const Kept& other : kept)
                    waits = waits || other.result.starter.Startnummer == it.key();
                if (!waits && now.value(it.key()) != it.value())
                    lacking << it.key();
            }
        }
        std::sort(lacking.begin(), lacking.end());
        const bool unknown = held && !held->known;
        const QString also = unknown
            ? tr(" Welche Wertungen sonst in <b>%1</b> gespeichert waren, konnte das Programm nicht lesen.").arg(gone)
            : lacking.isEmpty() ? QString()
            : lacking.size() == 1
            ? tr(" Auch die Wertung für den Starter <b>%1</b>, die in <b>%2</b> gespeichert war und für die der Chief "
                 "eine Empfangsbestätigung erhalten hat, fehlt in <b>%3</b>.")
                  .arg(numbersOf(lacking), gone, open)
            : tr(" Auch die Wertungen für die Starter <b>%1</b>, die in <b>%2</b> gespeichert waren und für die die "
                 "Chiefs eine Empfangsbestätigung erhalten haben, fehlen in <b>%3</b>.")
                  .arg(numbersOf(lacking).replace(QStringLiteral(", "), QStringLiteral("</b>, <b>")), gone, open);
        const bool all = one && lacking.isEmpty();
        // The open file itself was changed on disk: nothing is stored in it any more either.
        const QString where = db && db->handle && db->movedOnDisk()
            ? (all ? tr("Fordern Sie die Wertung vom Chief noch einmal an (<b>alle Wertungen</b>), sobald die "
                        "Datenbank geöffnet ist, mit der weitergearbeitet werden soll: sie wird dann wie jede Wertung "
                        "dort gespeichert.")
                   : tr("Fordern Sie die Wertungen vom Chief noch einmal an (<b>alle Wertungen</b>), sobald die "
                        "Datenbank geöffnet ist, mit der weitergearbeitet werden soll: sie werden dann wie jede "
                        "Wertung dort gespeichert."))
            : (all ? tr("Fordern Sie die Wertung vom Chief noch einmal an (<b>alle Wertungen</b>): sie wird dann wie "
                        "jede Wertung in der geöffneten Datenbank <b>%1</b> gespeichert.")
                   : tr("Fordern Sie die Wertungen vom Chief noch einmal an (<b>alle Wertungen</b>): sie werden dann "
                        "wie jede Wertung in der geöffneten Datenbank <b>%1</b> gespeichert."))
                  .arg(open);
        return (one ? tr("Die Wertung für den Starter %1 kann nicht mehr gespeichert werden: die Datenbank <b>%2</b>, "
                         "für die sie bestimmt war, gibt es nicht mehr, und von ihr wurde keine Kopie gemacht.")
                    : tr("Die Wertungen für die Starter %1 können nicht mehr gespeichert werden: die Datenbank "
                         "<b>%2</b>, für die sie bestimmt waren, gibt es nicht mehr, und von ihr wurde keine Kopie "
                         "gemacht."))
                   .arg(starters, gone)
            + also + QStringLiteral("<br><br>") + noAck + QLatin1Char(' ') + where;
    }
    case Place::Open:
        break;
    }
    // What the open file's state says, else why the store failed.
    const QString unusable = db ? db->unusableReason() : QString();
    const QString why = (unusable.isEmpty() ? k.reason : unusable).toHtmlEscaped();
    // What the file waits for: nobody holds a file out of reach, it takes the results once it can
    // be reached again; one that cannot be used is taken again only when it is opened again.
    const QString when = !unusable.isEmpty() ? tr("sobald die Datenbank auf der Startseite mit <b>Erneut öffnen</b> "
                                                  "wieder geöffnet ist")
        : db && db->outOfReach()             ? tr("sobald die Datenbank wieder erreichbar ist")
                                             : tr("sobald das andere Programm die Datenbank freigibt");
    return (one ? tr("Die Wertung für den Starter %1 konnte noch nicht gespeichert werden:<br>%2<br><br>Der Chief hat "
                     "keine Empfangsbestätigung erhalten. Die Wertung geht nicht verloren: das Programm speichert sie "
                     "selbst, %3, und sagt es dann.")
                : tr("Die Wertungen für die Starter %1 konnten noch nicht gespeichert werden:<br>%2<br><br>Die Chiefs "
                     "haben keine Empfangsbestätigung erhalten. Die Wertungen gehen nicht verloren: das Programm "
                     "speichert sie selbst, %3, und sagt es dann."))
        .arg(starters, why, when);
}

void ZozozWaitingResults::tellFailure(Kept& k, bool waitedBefore)
{
    if (k.failureTold == k.reason)
        return;
    // One box for the cause while results wait for it to go (a disk full): the others of the cause
    // are told by the status line.
    bool told = false;
    for (const Kept& other : qAsConst(kept))
        told = told || (&other != &k && other.failureTold == k.reason);
    k.failureTold = k.reason;
    if (told)
        return;
    // It says that the store will be told.
    waitingTold = true;
    emit warning((waitedBefore
            ? tr("Die wartende Wertung für den Starter %1 konnte nicht gespeichert werden:<br>%2<br><br>Der Chief hat "
                 "für sie keine Empfangsbestätigung erhalten. Sie wartet weiter: das Programm versucht es wieder, bis "
                 "die Datenbank sie annimmt (etwa wenn auf dem Datenträger wieder Platz ist), und sagt es dann.")
            : tr("Die Wertung für den Starter %1 konnte nicht gespeichert werden:<br>%2<br><br>Der Chief hat für sie "
                 "keine Empfangsbestätigung erhalten. Sie geht nicht verloren: das Programm behält sie und versucht "
                 "es wieder, bis die Datenbank sie annimmt (etwa wenn auf dem Datenträger wieder Platz ist), und "
                 "sagt es dann."))
                     .arg(startersFrom({ k.result.key() }), k.reason.toHtmlEscaped()));
}

QString ZozozWaitingResults::changedText(const Kept& k) const
{
    const Where where = whereOf(k);
    if (where.open < 0)
        return QString();
    const Target& t = k.targets.at(where.open);
    const QString name = QDir::toNativeSeparators(t.name);
    switch (where.place) {
    case Place::Moved:
        return tr("Die Datenbank '%1' hat außerhalb des Programms einen anderen Namen bekommen: sie heißt jetzt "
                  "'%2'. Unter dem alten Namen kann in ihr nichts mehr gespeichert werden.")
            .arg(name, QDir::toNativeSeparators(t.seen.path));
    case Place::Gone:
        return t.replaced ? tr("Die Datenbank '%1' wurde außerhalb des Programms durch eine andere Datei ersetzt: sie "
                               "selbst gibt es nicht mehr, und in ihr kann nichts mehr gespeichert werden.")
                                .arg(name)
                          : tr("Die Datenbank '%1' wurde außerhalb des Programms gelöscht: in ihr kann nichts mehr "
                               "gespeichert werden.")
                                .arg(name);
    case Place::Unmounted:
        return tr("Der Datenträger, auf dem die Datenbank '%1' liegt, ist nicht mehr eingebunden: in ihr kann nichts "
                  "gespeichert werden, bis er wieder eingebunden und sie erneut geöffnet ist.")
            .arg(name);
    case Place::Unclear:
        return db->movedText();
    case Place::Open:
    case Place::Elsewhere:
    case Place::Lost:
        break;
    }
    return QString();
}

QString ZozozWaitingResults::targetText(const Target& t, const QList<Target>& others) const
{
    const QString name = nameOf(t.name);
    const LumoFileId now = fileIdentity(t.name);
    if (t.seen.state == LumoWhereabouts::Gone)
        return t.replaced ? tr("%1 (ersetzt)").arg(name) : tr("%1 (gelöscht)").arg(name);
    // A name it was last seen under while it was held: it may have moved again since, which only a
    // look at that name can tell.
    if (t.seen.state == LumoWhereabouts::Named) {
        const LumoFileId there = fileIdentity(t.seen.path);
        if (sameFile(there, t.file) || there.unreachable) {
            const QString seen = nameOf(t.seen.path);
            return seen == name ? name : tr("%1 (zuvor %2)").arg(seen, name);
        }
    }
    // Its folder cannot be looked into now: nobody can tell what is there.
    if (now.unreachable)
        return tr("%1 (gerade nicht erreichbar)").arg(name);
    if (now.exists && sameFile(now, t.file)) {
        if (t.copyOf.isEmpty())
            return name;
        return name == t.copyOf ? tr("%1 (die Kopie)").arg(name) : tr("%1 (Kopie von %2)").arg(name, t.copyOf);
    }
    switch (t.seen.state) {
    case LumoWhereabouts::Unmounted:
        return tr("%1 (Datenträger nicht eingebunden)").arg(name);
    case LumoWhereabouts::Unnamed: {
        // A name left to it that could not be looked for while it was held (its folder out of reach).
        const QString other = LumoWhereabouts::nameBeside(t.file, t.name);
        if (!other.isEmpty())
            return tr("%1 (zuvor %2)").arg(nameOf(other), name);
        return tr("%1 (unter einem anderen Namen)").arg(name);
    }
    case LumoWhereabouts::Named:
    case LumoWhereabouts::Unknown:
    case LumoWhereabouts::Gone:
        break;
    }
    // Its name leads to another file now: one copied or moved over it, other than a copy of it.
    bool copy = false;
    for (const Target& other : others)
        copy = copy || (now.exists && sameFile(now, other.file));
    if (now.exists && !copy)
        return tr("%1 (vor dem Ersetzen)").arg(name);
    return tr("%1 (verschoben oder gelöscht)").arg(name);
}

QString ZozozWaitingResults::fileText(const Kept& k) const
{
    QStringList left;
    QStringList gone;
    for (const Target& t : k.targets)
        (t.seen.state == LumoWhereabouts::Gone ? gone : left) << targetText(t, k.targets);
    return (left.isEmpty() ? gone : left).join(tr(" oder "));
}

QString ZozozWaitingResults::lineText(const Kept& k) const
{
    const int nr = k.result.starter.Startnummer;
    const int floor = k.result.from.area;
    const Where where = whereOf(k);
    switch (where.place) {
    case Place::Open: {
        const QString why = k.reason == LumoDB::lockedText() ? tr("die Datenbank ist gerade gesperrt")
            : db && k.reason == db->outOfReachText()         ? tr("die Datenbank ist gerade nicht erreichbar")
                                                             : k.reason;
        return tr("Wertungsbogen %1 vom Chief %2 wartet: %3").arg(nr).arg(floor).arg(why);
    }
    case Place::Gone:
        if (k.targets.size() == 1)
            return (k.targets.first().replaced
                    ? tr("Wertungsbogen %1 vom Chief %2 wartet auf eine Kopie der ersetzten Datenbank %3 "
                         "(mit \"Speichern...\")")
                    : tr("Wertungsbogen %1 vom Chief %2 wartet auf eine Kopie der gelöschten Datenbank %3 "
                         "(mit \"Speichern...\")"))
                .arg(nr)
                .arg(floor)
                .arg(nameOf(k.targets.first().name));
        break;
    case Place::Lost:
        return tr("Wertungsbogen %1 vom Chief %2 ist nicht gespeichert: die Datenbank %3 gibt es nicht mehr, der "
                  "Chief muss die Wertung noch einmal senden")
            .arg(nr)
            .arg(floor)
            .arg(nameOf(k.targets.first().name));
    case Place::Moved:
    case Place::Unclear:
    case Place::Unmounted:
    case Place::Elsewhere:
        break;
    }
    return tr("Wertungsbogen %1 vom Chief %2 wartet auf die Datenbank %3").arg(nr).arg(floor).arg(fileText(k));
}

QString ZozozWaitingResults::whyText(const Kept& k) const
{
    const Where where = whereOf(k);
    switch (where.place) {
    case Place::Open: {
        const QString refusal = db ? db->writeRefusal() : QString();
        return refusal.isEmpty() ? k.reason : refusal;
    }
    case Place::Moved:
    case Place::Unclear:
    case Place::Unmounted:
        return tr("sie wartet auf die Datenbank %1. %2").arg(fileText(k), changedText(k));
    case Place::Gone:
        return k.targets.size() > 1 ? tr("sie wartet auf die Kopie %1. %2").arg(fileText(k), changedText(k))
                                    : changedText(k);
    case Place::Elsewhere:
        return tr("sie gehört zur Datenbank %1, die nicht geöffnet ist").arg(fileText(k));
    case Place::Lost:
        return tr("die Datenbank %1, für die sie bestimmt war, gibt es nicht mehr").arg(nameOf(k.targets.first().name));
    }
    return k.reason;
}

void ZozozWaitingResults::showLine()
{
    if (kept.isEmpty()) {
        emit lineChanged(QString());
        return;
    }
    look();
    // The newest of the open file's; else one that waits for its own file to be opened again.
    const Kept* shown = nullptr;
    for (const Kept& k : qAsConst(kept))
        if (whereOf(k).forOpenFile() && (!shown || k.serial > shown->serial))
            shown = &k;
    emit lineChanged(lineText(shown ? *shown : kept.last()));
}

void ZozozWaitingResults::settled()
{
    bool openFileWaits = false;
    for (const Kept& k : qAsConst(kept))
        openFileWaits = openFileWaits || whereOf(k).forOpenFile();
    if (kept.isEmpty()) {
        retryTimer.stop();
        giveUpTimer.stop();
        toldPlaces.clear();
    }
    showLine();
    // What was told is settled once nothing of the open file waits.
    if (!openFileWaits)
        tellStored();
    if (kept.isEmpty() && storedSinceTold.isEmpty() && unaskedChiefs.isEmpty())
        waitingTold = false;
}

void ZozozWaitingResults::tellStored()
{
    if (storedSinceTold.isEmpty() && unaskedChiefs.isEmpty())
        return;
    // What was stored in a file that is gone since went with it: no note says it is stored.
    if (db && db->handle && db->movedOnDisk() && LumoWhereabouts::of(openFile()).state == LumoWhereabouts::Gone) {
        storedSinceTold.clear();
        unaskedChiefs.clear();
        if (kept.isEmpty())
            waitingTold = false;
        return;
    }
    QList<int> numbers = storedSinceTold;
    for (const ResultKey& u : qAsConst(unaskedChiefs))
        numbers << u.startNr;
    const QString all = numbersOf(numbers);
    QString text = all.contains(QLatin1Char(','))
        ? tr("Die wartenden Wertungen für die Starter %1 sind jetzt gespeichert.").arg(all)
        : tr("Die wartende Wertung für den Starter %1 ist jetzt gespeichert.").arg(all);
    // Once for each Chief that was not there to be asked, with its start numbers.
    QList<int> floors;
    for (const ResultKey& u : qAsConst(unaskedChiefs))
        if (!floors.contains(u.floor))
            floors << u.floor;
    for (int floor : qAsConst(floors)) {
        QList<int> its;
        for (const ResultKey& u : qAsConst(unaskedChiefs))
            if (u.floor == floor)
                its << u.startNr;
        const QString nrs = numbersOf(its);
        text += QLatin1Char(' ')
            + (nrs.contains(QLatin1Char(','))
                    ? tr("Der Chief %1 ist nicht verbunden und zeigt die Wertungen für die Starter %2 vielleicht noch "
                         "als nicht übertragen.")
                    : tr("Der Chief %1 ist nicht verbunden und zeigt die Wertung für den Starter %2 vielleicht noch "
                         "als nicht übertragen."))
                  .arg(floor)
                  .arg(nrs);
    }
    storedSinceTold.clear();
    unaskedChiefs.clear();
    if (kept.isEmpty())
        waitingTold = false;
    emit stored(tr("Wertungen gespeichert"), text);
}

QString ZozozWaitingResults::endQuestion() const
{
    if (kept.isEmpty())
        return QString();
    // Each reason with the results it holds back, in the order they came.
    QList<ResultKey> waiting;
    QStringList whys;
    QList<QList<ResultKey>> of;
    for (const Kept& k : qAsConst(kept)) {
        waiting.append(k.result.key());
        const QString why = whyText(k).toHtmlEscaped();
        const int i = whys.indexOf(why);
        if (i < 0) {
            whys << why;
            of.append({ k.result.key() });
        } else {
            of[i].append(k.result.key());
        }
    }
    QStringList reasons;
    for (int i = 0; i < whys.size(); ++i)
        reasons << (whys.size() == 1 ? whys.at(i) : tr("%1: %2").arg(startersFrom(of.at(i)), whys.at(i)));
    return (waiting.size() == 1
            ? tr("Die Wertung für den Starter %1 ist noch nicht gespeichert:<br>%2<br><br>Der Chief hat für sie "
                 "keine Empfangsbestätigung erhalten. Wenn Sie das Programm jetzt beenden, geht sie hier verloren "
                 "und muss vom Chief noch einmal angefordert werden (<b>alle Wertungen</b>).<br><br><b>Wollen Sie "
                 "das Programm trotzdem beenden?</b>")
            : tr("Die Wertungen für die Starter %1 sind noch nicht gespeichert:<br>%2<br><br>Die Chiefs haben für "
                 "sie keine Empfangsbestätigung erhalten. Wenn Sie das Programm jetzt beenden, gehen sie hier "
                 "verloren und müssen vom Chief noch einmal angefordert werden (<b>alle Wertungen</b>).<br><br>"
                 "<b>Wollen Sie das Programm trotzdem beenden?</b>"))
        .arg(startersFrom(waiting), reasons.join(QStringLiteral("<br>")));
}

bool ZozozWaitingResults::mayEnd(QWidget* parent)
{
    // What can be stored now is, however lately a store was tried.
    lastTryMs = 0;
    retry();
    if (kept.isEmpty())
        return true;
    look();
    if (LumoPrompt::instance().ask(parent, parent ? parent->windowTitle() : QString(), endQuestion(),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    for (const Kept& k : qAsConst(kept))
        qWarning("ending with the result of start number %d from Chief %d not stored", k.result.starter.Startnummer,
            k.result.from.area);
    return true;
}
