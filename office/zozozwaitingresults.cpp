#include "zozozwaitingresults.h"

#include "notification.h"

#include "core/lumoclock.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"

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
}

LumoFileId ZozozWaitingResults::openFile() const
{
    return db ? db->fileId : LumoFileId();
}

int ZozozWaitingResults::indexOf(const LumoFileId& file, const ResultKey& key) const
{
    for (int i = 0; i < kept.size(); ++i) {
        const Kept& k = kept.at(i);
        if (sameFile(k.file, file) && k.result.key() == key)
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
    const int i = indexOf(openFile(), result.key());
    if (i < 0) {
        kept.append({ result, openFile(), db ? db->fileName : QString(), waits, reason, due, ++serial, QString() });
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
    const int i = indexOf(openFile(), result.key());
    if (i < 0) {
        // Another file than the one results wait for: the line says which.
        if (!kept.isEmpty())
            showLine();
        return;
    }
    if (outcome == Outcome::NotWritten) {
        // The office holds this result already: its newest copy waits on for the cause to go.
        keep(result, outcome, reason);
        tellFailure(kept[indexOf(openFile(), result.key())]);
        return;
    }
    // The copy just delivered was the Chief's newest: whatever became of it, the older copy is
    // done with, and no box tells about it again.
    done(i, outcome == Outcome::Stored || outcome == Outcome::Same, true);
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
        if (sameFile(k.file, openFile()))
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
                    tellFailure(kept[i]);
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
    const qint64 now = LumoClock::instance().nowMs();
    qint64 next = -1;
    QList<ResultKey> due;
    QString reason;
    for (const Kept& k : qAsConst(kept)) {
        if (k.dueMs > now) {
            next = next < 0 ? k.dueMs : qMin(next, k.dueMs);
            continue;
        }
        // One that waits for an answer about its Chief's competition, or that the file refused
        // for another cause (told of its own), waits for no other program.
        if (k.waits != Outcome::WaitsForFile)
            continue;
        due.append(k.result.key());
        reason = k.reason;
    }
    if (next >= 0)
        giveUpTimer.start(int(next - now));
    // One box while results wait: those kept later are told by the status line, and by the note. The
    // open file moved or replaced on disk is told once more: then no other program's lock is waited
    // for, and the results wait for the file itself to be opened again.
    const bool moved = db && db->movedOnDisk();
    if (!moved)
        movedTold = false;
    if (due.isEmpty() || (waitingTold && (!moved || movedTold)))
        return;
    waitingTold = true;
    movedTold = moved;
    // A file that cannot be used is taken again only when it is opened again.
    const QString unusable = db ? db->unusableReason() : QString();
    const QString why = (unusable.isEmpty() ? reason : unusable).toHtmlEscaped();
    QString text;
    if (moved) {
        const Kept* own = nullptr;
        for (const Kept& k : qAsConst(kept))
            if (!own && sameFile(k.file, openFile()))
                own = &k;
        const QString file = own ? fileText(*own).toHtmlEscaped() : QString();
        text = due.size() == 1
            ? tr("Die Wertung für den Starter %1 konnte nicht gespeichert werden:<br>%2<br><br>Der Chief hat keine "
                 "Empfangsbestätigung erhalten. Die Wertung wartet auf die Datenbank <b>%3</b>, für die sie bestimmt "
                 "ist: das Programm speichert sie dort, sobald diese wieder geöffnet ist, und sagt es dann.")
            : tr("Die Wertungen für die Starter %1 konnten nicht gespeichert werden:<br>%2<br><br>Die Chiefs haben "
                 "keine Empfangsbestätigung erhalten. Die Wertungen warten auf die Datenbank <b>%3</b>, für die sie "
                 "bestimmt sind: das Programm speichert sie dort, sobald diese wieder geöffnet ist, und sagt es "
                 "dann.");
        emit warning(text.arg(startersFrom(due), why, file));
        return;
    }
    // Nobody holds a file out of reach: it takes the results once it can be reached again.
    if (unusable.isEmpty() && db && db->outOfReach())
        text = due.size() == 1
            ? tr("Die Wertung für den Starter %1 konnte noch nicht gespeichert werden:<br>%2<br><br>Der Chief hat "
                 "keine Empfangsbestätigung erhalten. Die Wertung geht nicht verloren: das Programm speichert sie "
                 "selbst, sobald die Datenbank wieder erreichbar ist, und sagt es dann.")
            : tr("Die Wertungen für die Starter %1 konnten noch nicht gespeichert werden:<br>%2<br><br>Die Chiefs "
                 "haben keine Empfangsbestätigung erhalten. Die Wertungen gehen nicht verloren: das Programm "
                 "speichert sie selbst, sobald die Datenbank wieder erreichbar ist, und sagt es dann.");
    else if (due.size() == 1)
        text = unusable.isEmpty()
            ? tr("Die Wertung für den Starter %1 konnte noch nicht gespeichert werden:<br>%2<br><br>Der Chief hat "
                 "keine Empfangsbestätigung erhalten. Die Wertung geht nicht verloren: das Programm speichert sie "
                 "selbst, sobald das andere Programm die Datenbank freigibt, und sagt es dann.")
            : tr("Die Wertung für den Starter %1 konnte noch nicht gespeichert werden:<br>%2<br><br>Der Chief hat "
                 "keine Empfangsbestätigung erhalten. Die Wertung geht nicht verloren: das Programm speichert sie "
                 "selbst, sobald die Datenbank auf der Startseite mit <b>Erneut öffnen</b> wieder geöffnet ist, und "
                 "sagt es dann.");
    else
        text = unusable.isEmpty()
            ? tr("Die Wertungen für die Starter %1 konnten noch nicht gespeichert werden:<br>%2<br><br>Die Chiefs "
                 "haben keine Empfangsbestätigung erhalten. Die Wertungen gehen nicht verloren: das Programm "
                 "speichert sie selbst, sobald das andere Programm die Datenbank freigibt, und sagt es dann.")
            : tr("Die Wertungen für die Starter %1 konnten noch nicht gespeichert werden:<br>%2<br><br>Die Chiefs "
                 "haben keine Empfangsbestätigung erhalten. Die Wertungen gehen nicht verloren: das Programm "
                 "speichert sie selbst, sobald die Datenbank auf der Startseite mit <b>Erneut öffnen</b> wieder "
                 "geöffnet ist, und sagt es dann.");
    emit warning(text.arg(startersFrom(due), why));
}

void ZozozWaitingResults::tellFailure(Kept& k)
{
    if (k.failureTold == k.reason)
        return;
    k.failureTold = k.reason;
    emit warning(tr("Die wartende Wertung für den Starter %1 konnte nicht gespeichert werden:<br>%2<br><br>Der Chief "
                    "hat für sie keine Empfangsbestätigung erhalten. Sie wartet weiter: das Programm versucht es "
                    "wieder, bis die Datenbank sie annimmt (etwa wenn auf dem Datenträger wieder Platz ist), und "
                    "sagt es dann.")
                     .arg(startersFrom({ k.result.key() }), k.reason.toHtmlEscaped()));
}

QString ZozozWaitingResults::fileText(const Kept& k) const
{
    const QString name = QFileInfo(k.fileName).fileName();
    const LumoFileId now = fileIdentity(k.fileName);
    // Its name leads to another file now: one copied or moved over it.
    if (now.exists && !sameFile(now, k.file))
        return tr("%1 (vor dem Ersetzen)").arg(name);
    if (!now.exists)
        return tr("%1 (verschoben oder gelöscht)").arg(name);
    return name;
}

void ZozozWaitingResults::showLine()
{
    if (kept.isEmpty()) {
        emit lineChanged(QString());
        return;
    }
    // The newest of the open file's; else one that waits for its own file to be opened again.
    const LumoFileId file = openFile();
    const Kept* shown = &kept.last();
    for (const Kept& k : qAsConst(kept))
        if (sameFile(k.file, file) && (!sameFile(shown->file, file) || k.serial > shown->serial))
            shown = &k;
    const int nr = shown->result.starter.Startnummer;
    const int floor = shown->result.from.area;
    // Its file is not open, or no longer where it was opened: the line names the file it waits for.
    if (!sameFile(shown->file, file) || (db && db->movedOnDisk())) {
        emit lineChanged(
            tr("Wertungsbogen %1 vom Chief %2 wartet auf die Datenbank %3").arg(nr).arg(floor).arg(fileText(*shown)));
        return;
    }
    const QString why = shown->reason == LumoDB::lockedText() ? tr("die Datenbank ist gerade gesperrt")
        : db && shown->reason == db->outOfReachText()         ? tr("die Datenbank ist gerade nicht erreichbar")
                                                              : shown->reason;
    emit lineChanged(tr("Wertungsbogen %1 vom Chief %2 wartet: %3").arg(nr).arg(floor).arg(why));
}

void ZozozWaitingResults::settled()
{
    bool openFileWaits = false;
    for (const Kept& k : qAsConst(kept))
        openFileWaits = openFileWaits || sameFile(k.file, openFile());
    if (kept.isEmpty()) {
        retryTimer.stop();
        giveUpTimer.stop();
        movedTold = false;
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
    QList<ResultKey> waiting;
    for (const Kept& k : qAsConst(kept))
        waiting.append(k.result.key());
    const Kept& last = kept.last();
    const QString refusal = db ? db->writeRefusal() : QString();
    QString why = refusal.isEmpty() ? last.reason : refusal;
    if (db && !sameFile(last.file, openFile()))
        why = tr("sie gehört zur Datenbank %1, die nicht geöffnet ist").arg(fileText(last));
    const QString text = (waiting.size() == 1
            ? tr("Die Wertung für den Starter %1 ist noch nicht gespeichert:<br>%2<br><br>Der Chief hat für sie "
                 "keine Empfangsbestätigung erhalten. Wenn Sie das Programm jetzt beenden, geht sie hier verloren "
                 "und muss vom Chief noch einmal angefordert werden (<b>alle Wertungen</b>).<br><br><b>Wollen Sie "
                 "das Programm trotzdem beenden?</b>")
            : tr("Die Wertungen für die Starter %1 sind noch nicht gespeichert:<br>%2<br><br>Die Chiefs haben für "
                 "sie keine Empfangsbestätigung erhalten. Wenn Sie das Programm jetzt beenden, gehen sie hier "
                 "verloren und müssen vom Chief noch einmal angefordert werden (<b>alle Wertungen</b>).<br><br>"
                 "<b>Wollen Sie das Programm trotzdem beenden?</b>"))
                             .arg(startersFrom(waiting), why.toHtmlEscaped());
    if (LumoPrompt::instance().ask(parent, parent ? parent->windowTitle() : QString(), text,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    for (const Kept& k : qAsConst(kept))
        qWarning("ending with the result of start number %d from Chief %d not stored", k.result.starter.Startnummer,
            k.result.from.area);
    return true;
}
