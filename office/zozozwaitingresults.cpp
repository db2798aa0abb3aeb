#include "zozozwaitingresults.h"

#include "notification.h"

#include "core/lumoclock.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QWidget>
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
    LumoDB* database, const Store& storeResult, const AskChief& askAgain, QObject* parent)
    : QObject(parent)
    , db(database)
    , store(storeResult)
    , askChief(askAgain)
    , retryTimer(this)
    , giveUpTimer(this)
{
    connect(&giveUpTimer, &LumoTimer::timeout, this, &ZozozWaitingResults::tellWaiting);
    giveUpTimer.setSingleShot(true);
    connect(&retryTimer, &LumoTimer::timeout, this, &ZozozWaitingResults::retry);
    retryTimer.setInterval(retryMs);
    if (db)
        connect(db, &LumoDB::copied, this, &ZozozWaitingResults::copied);
}

LumoFileId ZozozWaitingResults::openFile() const
{
    return db ? db->fileId : LumoFileId();
}

bool ZozozWaitingResults::forOpenFile(const Kept& k) const
{
    const LumoFileId open = openFile();
    for (const LumoFileId& copy : k.copies)
        if (sameFile(copy, open))
            return true;
    if (!sameFile(k.file, open))
        return false;
    return k.seen.state != LumoWhereabouts::Gone || LumoWhereabouts::of(open).state == LumoWhereabouts::Gone;
}

ZozozWaitingResults::Place ZozozWaitingResults::placeOf(const Kept& k) const
{
    if (forOpenFile(k)) {
        if (!db || !db->movedOnDisk())
            return Place::Open;
        if (!sameFile(k.file, openFile()))
            return Place::Unclear;
        switch (k.seen.state) {
        case LumoWhereabouts::Named:
            return Place::Moved;
        case LumoWhereabouts::Gone:
            return Place::Gone;
        case LumoWhereabouts::Unnamed:
        case LumoWhereabouts::Unknown:
            break;
        }
        return Place::Unclear;
    }
    return k.seen.state == LumoWhereabouts::Gone && k.copies.isEmpty() ? Place::Lost : Place::Elsewhere;
}

void ZozozWaitingResults::look()
{
    if (!db || !db->handle || kept.isEmpty() || !db->movedOnDisk())
        return;
    const LumoWhereabouts now = LumoWhereabouts::of(openFile());
    if (now.state == LumoWhereabouts::Unknown)
        return;
    for (Kept& k : kept) {
        // Gone is for good; and a file seen gone that is not held any more is not the open one.
        if (k.seen.state == LumoWhereabouts::Gone || !sameFile(k.file, openFile()))
            continue;
        k.seen = now;
        if (now.state == LumoWhereabouts::Gone)
            k.replaced = fileIdentity(k.fileName).exists;
    }
}

int ZozozWaitingResults::indexOf(const ResultKey& key) const
{
    for (int i = 0; i < kept.size(); ++i) {
        const Kept& k = kept.at(i);
        if (k.result.key() == key && forOpenFile(k))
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
    const qint64 due = LumoClock::instance().nowMs() + giveUpMs();
    const int i = indexOf(result.key());
    if (i < 0) {
        Kept k { result, openFile(), db ? db->fileName : QString(), waits, reason, due, ++serial, QString(), {}, false,
            {}, QString() };
        kept.append(k);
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
    // The copy just delivered was the Chief's newest: whatever became of it, the older copy kept for
    // the open file is done with, and no box tells about it again. Stored, it also settles what waits
    // for a file that is gone and no longer open: the user goes on here, and nothing else could
    // take it but a copy.
    const bool stored = outcome == Outcome::Stored || outcome == Outcome::Same;
    QList<int> settle;
    for (int i = 0; i < kept.size(); ++i) {
        const Kept& k = kept.at(i);
        if (!(k.result.key() == result.key()))
            continue;
        if (forOpenFile(k) || (stored && k.seen.state == LumoWhereabouts::Gone))
            settle.append(i);
    }
    if (settle.isEmpty()) {
        // Another file than the one results wait for: the line says which.
        if (!kept.isEmpty())
            showLine();
        return;
    }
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
    if (!db || kept.isEmpty() || !db->movedOnDisk())
        return;
    look();
    const LumoFileId copy = fileIdentity(target);
    bool taken = false;
    for (Kept& k : kept) {
        // Also of a file moved to a name the office knows: the user may go on in the copy as well.
        if (!sameFile(k.file, openFile()) || !forOpenFile(k))
            continue;
        k.copies.append(copy);
        k.copyName = target;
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
    QList<quint64> serials;
    for (const Kept& k : qAsConst(kept))
        if (forOpenFile(k))
            serials.append(k.serial);
    // Oldest first. A result that waits again ends the round: the others would meet the same.
    for (const quint64 s : qAsConst(serials)) {
        // A newer copy took its place meanwhile: that one is tried in its turn.
        if (indexOf(s) < 0)
            continue;
        const Kept k = kept.at(indexOf(s));
        const Copy copy = LumoClock::instance().nowMs() < k.dueMs ? Copy::KeptWhileResent : Copy::KeptGivenUp;
        QString reason;
        const Outcome outcome = store(k.result, copy, reason);
        const int i = indexOf(s);
        if (outcome == Outcome::WaitsForFile || outcome == Outcome::WaitsForAnswer || outcome == Outcome::NotWritten) {
            if (i >= 0) {
                kept[i].waits = outcome;
                kept[i].reason = reason;
                if (outcome == Outcome::NotWritten)
                    tellFailure(kept[i], true);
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
        const Place place = placeOf(k);
        QString key;
        switch (place) {
        case Place::Open:
        case Place::Elsewhere:
            // One box while results wait: those kept later are told by the status line, and by the note.
            key = QStringLiteral("open");
            break;
        case Place::Moved:
            key = QStringLiteral("moved ") + k.seen.path;
            break;
        case Place::Gone:
            key = QStringLiteral("gone");
            break;
        case Place::Unclear:
            key = QStringLiteral("unclear");
            break;
        case Place::Lost:
            key = QStringLiteral("lost ") + k.fileName;
            break;
        }
        if (toldPlaces.contains(key))
            continue;
        // Those of each file not open apart.
        const QString group = key + QLatin1Char(' ') + QString::number(int(place))
            + (place == Place::Elsewhere ? fileText(k) : QString());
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
        texts << placeBox(placeOf(*examples.at(g)), *examples.at(g), due.at(g));
    toldPlaces << toldKeys;
    waitingTold = true;
    emit warning(texts.join(QStringLiteral("<br><br>")));
}

QString ZozozWaitingResults::placeBox(Place place, const Kept& k, const QList<ResultKey>& due) const
{
    const bool one = due.size() == 1;
    const QString starters = startersFrom(due);
    const QString noAck = one ? tr("Der Chief hat keine Empfangsbestätigung erhalten.")
                              : tr("Die Chiefs haben keine Empfangsbestätigung erhalten.");
    const QString file = fileText(k).toHtmlEscaped();
    // What the open file's state says, else why the store failed.
    const QString unusable = db ? db->unusableReason() : QString();
    const QString why = (unusable.isEmpty() ? k.reason : unusable).toHtmlEscaped();
    const QString failed = (one ? tr("Die Wertung für den Starter %1 konnte nicht gespeichert werden:<br>%2")
                                : tr("Die Wertungen für die Starter %1 konnten nicht gespeichert werden:<br>%2"))
                               .arg(starters);
    switch (place) {
    case Place::Moved:
        return failed.arg(why) + QStringLiteral("<br><br>") + noAck + QLatin1Char(' ')
            + (one ? tr("Die Wertung wartet auf die Datenbank <b>%1</b>, für die sie bestimmt ist: das Programm "
                        "speichert sie dort, sobald diese wieder geöffnet ist, und sagt es dann.")
                   : tr("Die Wertungen warten auf die Datenbank <b>%1</b>, für die sie bestimmt sind: das Programm "
                        "speichert sie dort, sobald diese wieder geöffnet ist, und sagt es dann."))
                  .arg(file);
    case Place::Unclear:
        return failed.arg(why) + QStringLiteral("<br><br>") + noAck + QLatin1Char(' ')
            + (k.seen.state == LumoWhereabouts::Unnamed
                    ? tr("Die Datenbank <b>%1</b> ist noch vorhanden, aber unter einem Namen, den das Programm nicht "
                         "kennt.")
                    : tr("Ob die Datenbank <b>%1</b> nur verschoben oder gelöscht wurde, kann das Programm nicht "
                         "feststellen."))
                  .arg(QFileInfo(k.fileName).fileName().toHtmlEscaped())
            + QLatin1Char(' ')
            + (one ? tr("Die Wertung wartet auf sie, unter welchem Namen sie auch geöffnet wird, und auf jede Kopie, "
                        "die auf der Startseite im Menü \"Datei\" mit \"Speichern...\" von ihr gemacht wird: das "
                        "Programm speichert sie in der Datei, die davon zuerst geöffnet wird, und sagt es dann.")
                   : tr("Die Wertungen warten auf sie, unter welchem Namen sie auch geöffnet wird, und auf jede "
                        "Kopie, die auf der Startseite im Menü \"Datei\" mit \"Speichern...\" von ihr gemacht wird: "
                        "das Programm speichert sie in der Datei, die davon zuerst geöffnet wird, und sagt es dann."));
    case Place::Gone:
        return failed.arg(goneText(k).toHtmlEscaped()) + QStringLiteral("<br><br>") + noAck + QLatin1Char(' ')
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
        const QString open = db ? QFileInfo(db->fileName).fileName().toHtmlEscaped() : QString();
        return (one ? tr("Die Wertung für den Starter %1 kann nicht mehr gespeichert werden: die Datenbank <b>%2</b>, "
                         "für die sie bestimmt war, gibt es nicht mehr, und von ihr wurde keine Kopie gemacht.<br><br>"
                         "%3 Fordern Sie die Wertung vom Chief noch einmal an (<b>alle Wertungen</b>): sie wird dann "
                         "wie jede Wertung in der geöffneten Datenbank <b>%4</b> gespeichert.")
                    : tr("Die Wertungen für die Starter %1 können nicht mehr gespeichert werden: die Datenbank "
                         "<b>%2</b>, für die sie bestimmt waren, gibt es nicht mehr, und von ihr wurde keine Kopie "
                         "gemacht.<br><br>%3 Fordern Sie die Wertungen vom Chief noch einmal an (<b>alle "
                         "Wertungen</b>): sie werden dann wie jede Wertung in der geöffneten Datenbank <b>%4</b> "
                         "gespeichert."))
            .arg(starters, QFileInfo(k.fileName).fileName().toHtmlEscaped(), noAck, open);
    }
    case Place::Open:
        break;
    }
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

QString ZozozWaitingResults::goneText(const Kept& k) const
{
    const QString name = QDir::toNativeSeparators(k.fileName);
    return k.replaced ? tr("Die Datenbank '%1' wurde außerhalb des Programms durch eine andere Datei ersetzt: sie "
                           "selbst gibt es nicht mehr, und in ihr kann nichts mehr gespeichert werden.")
                            .arg(name)
                      : tr("Die Datenbank '%1' wurde außerhalb des Programms gelöscht: in ihr kann nichts mehr "
                           "gespeichert werden.")
                            .arg(name);
}

QString ZozozWaitingResults::fileText(const Kept& k) const
{
    const QString name = QFileInfo(k.fileName).fileName();
    // The file itself, as far as the office can tell where it is now.
    const auto itself = [&]() -> QString {
        switch (k.seen.state) {
        case LumoWhereabouts::Named:
            if (sameFile(fileIdentity(k.seen.path), k.file)) {
                const QString now = QFileInfo(k.seen.path).fileName();
                return now == name ? name : tr("%1 (zuvor %2)").arg(now, name);
            }
            break;
        case LumoWhereabouts::Gone:
            return k.replaced ? tr("%1 (ersetzt)").arg(name) : tr("%1 (gelöscht)").arg(name);
        case LumoWhereabouts::Unnamed:
            return tr("%1 (unter einem anderen Namen)").arg(name);
        case LumoWhereabouts::Unknown:
            break;
        }
        const LumoFileId now = fileIdentity(k.fileName);
        if (now.exists && sameFile(now, k.file))
            return name;
        // Its name leads to another file now: one copied or moved over it, other than a copy of it.
        bool copy = false;
        for (const LumoFileId& c : k.copies)
            copy = copy || sameFile(now, c);
        if (now.exists && !copy)
            return tr("%1 (vor dem Ersetzen)").arg(name);
        return tr("%1 (verschoben oder gelöscht)").arg(name);
    };
    if (k.copies.isEmpty())
        return itself();
    // A copy stands in for the file, or for a file that is gone.
    const QString copy = QFileInfo(k.copyName).fileName();
    const QString text = copy == name ? tr("%1 (die Kopie)").arg(copy) : tr("%1 (Kopie von %2)").arg(copy, name);
    return k.seen.state == LumoWhereabouts::Gone ? text : tr("%1 oder %2").arg(itself(), text);
}

QString ZozozWaitingResults::lineText(const Kept& k) const
{
    const int nr = k.result.starter.Startnummer;
    const int floor = k.result.from.area;
    switch (placeOf(k)) {
    case Place::Open: {
        const QString why = k.reason == LumoDB::lockedText() ? tr("die Datenbank ist gerade gesperrt")
            : db && k.reason == db->outOfReachText()         ? tr("die Datenbank ist gerade nicht erreichbar")
                                                             : k.reason;
        return tr("Wertungsbogen %1 vom Chief %2 wartet: %3").arg(nr).arg(floor).arg(why);
    }
    case Place::Gone:
        if (k.copies.isEmpty())
            return (k.replaced ? tr("Wertungsbogen %1 vom Chief %2 wartet auf eine Kopie der ersetzten Datenbank %3 "
                                    "(mit \"Speichern...\")")
                               : tr("Wertungsbogen %1 vom Chief %2 wartet auf eine Kopie der gelöschten Datenbank %3 "
                                    "(mit \"Speichern...\")"))
                .arg(nr)
                .arg(floor)
                .arg(QFileInfo(k.fileName).fileName());
        break;
    case Place::Lost:
        return tr("Wertungsbogen %1 vom Chief %2 ist nicht gespeichert: die Datenbank %3 gibt es nicht mehr, der "
                  "Chief muss die Wertung noch einmal senden")
            .arg(nr)
            .arg(floor)
            .arg(QFileInfo(k.fileName).fileName());
    case Place::Moved:
    case Place::Unclear:
    case Place::Elsewhere:
        break;
    }
    return tr("Wertungsbogen %1 vom Chief %2 wartet auf die Datenbank %3").arg(nr).arg(floor).arg(fileText(k));
}

QString ZozozWaitingResults::whyText(const Kept& k) const
{
    const QString refusal = db ? db->writeRefusal() : QString();
    switch (placeOf(k)) {
    case Place::Open:
        return refusal.isEmpty() ? k.reason : refusal;
    case Place::Moved:
    case Place::Unclear:
        return tr("sie wartet auf die Datenbank %1. %2").arg(fileText(k), refusal);
    case Place::Gone:
        return goneText(k);
    case Place::Elsewhere:
        return tr("sie gehört zur Datenbank %1, die nicht geöffnet ist").arg(fileText(k));
    case Place::Lost:
        return tr("die Datenbank %1, für die sie bestimmt war, gibt es nicht mehr")
            .arg(QFileInfo(k.fileName).fileName());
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
        if (forOpenFile(k) && (!shown || k.serial > shown->serial))
            shown = &k;
    emit lineChanged(lineText(shown ? *shown : kept.last()));
}

void ZozozWaitingResults::settled()
{
    bool openFileWaits = false;
    for (const Kept& k : qAsConst(kept))
        openFileWaits = openFileWaits || forOpenFile(k);
    if (kept.isEmpty()) {
        retryTimer.stop();
        giveUpTimer.stop();
        toldPlaces.clear();
    }
    showLine();
    // What was told is settled once nothing of the open file waits.
    if (openFileWaits || (storedSinceTold.isEmpty() && unaskedChiefs.isEmpty())) {
        if (kept.isEmpty())
            waitingTold = false;
        return;
    }
    QStringList numbers;
    for (int nr : qAsConst(storedSinceTold))
        if (!numbers.contains(QString::number(nr)))
            numbers << QString::number(nr);
    for (const ResultKey& u : qAsConst(unaskedChiefs))
        if (!numbers.contains(QString::number(u.startNr)))
            numbers << QString::number(u.startNr);
    QString text = numbers.size() == 1
        ? tr("Die wartende Wertung für den Starter %1 ist jetzt gespeichert.").arg(numbers.first())
        : tr("Die wartenden Wertungen für die Starter %1 sind jetzt gespeichert.")
              .arg(numbers.join(QStringLiteral(", ")));
    for (const ResultKey& u : qAsConst(unaskedChiefs))
        text += QLatin1Char(' ')
            + tr("Der Chief %1 ist nicht verbunden und zeigt die Wertung für den Starter %2 vielleicht noch als "
                 "nicht übertragen.")
                  .arg(u.floor)
                  .arg(u.startNr);
    Notification::information(tr("Wertungen gespeichert"), text, -1);
    storedSinceTold.clear();
    unaskedChiefs.clear();
    if (kept.isEmpty())
        waitingTold = false;
}

bool ZozozWaitingResults::mayEnd(QWidget* parent)
{
    retry();
    if (kept.isEmpty())
        return true;
    look();
    QList<ResultKey> waiting;
    QStringList whys;
    for (const Kept& k : qAsConst(kept)) {
        waiting.append(k.result.key());
        const QString why = whyText(k).toHtmlEscaped();
        if (!whys.contains(why))
            whys << why;
    }
    const QString text = (waiting.size() == 1
            ? tr("Die Wertung für den Starter %1 ist noch nicht gespeichert:<br>%2<br><br>Der Chief hat für sie "
                 "keine Empfangsbestätigung erhalten. Wenn Sie das Programm jetzt beenden, geht sie hier verloren "
                 "und muss vom Chief noch einmal angefordert werden (<b>alle Wertungen</b>).<br><br><b>Wollen Sie "
                 "das Programm trotzdem beenden?</b>")
            : tr("Die Wertungen für die Starter %1 sind noch nicht gespeichert:<br>%2<br><br>Die Chiefs haben für "
                 "sie keine Empfangsbestätigung erhalten. Wenn Sie das Programm jetzt beenden, gehen sie hier "
                 "verloren und müssen vom Chief noch einmal angefordert werden (<b>alle Wertungen</b>).<br><br>"
                 "<b>Wollen Sie das Programm trotzdem beenden?</b>"))
                             .arg(startersFrom(waiting), whys.join(QStringLiteral("<br>")));
    if (LumoPrompt::instance().ask(parent, parent ? parent->windowTitle() : QString(), text,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    for (const Kept& k : qAsConst(kept))
        qWarning("ending with the result of start number %d from Chief %d not stored", k.result.starter.Startnummer,
            k.result.from.area);
    return true;
}
