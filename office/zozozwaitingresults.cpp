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
QString startersFrom(const QList<QPair<int, int>>& results)
{
    QStringList names;
    for (const auto& r : results)
        names << ZozozWaitingResults::tr("<b>%1</b> vom Chief %2").arg(r.first).arg(r.second);
    return names.join(QStringLiteral(", "));
}
} // namespace

qint64 ZozozWaitingResults::giveUpMs()
{
    return TolkaNetIo::resendSpanMs() + resendArrivalMs;
}

QPair<int, int> ZozozWaitingResults::Kept::starter() const
{
    return qMakePair(int(result.starter.Startnummer), int(result.from.area));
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

int ZozozWaitingResults::indexOf(const QString& file, int floor, int startNr) const
{
    for (int i = 0; i < kept.size(); ++i) {
        const Kept& k = kept.at(i);
        if (k.file == file && k.result.from.area == floor && k.result.starter.Startnummer == startNr)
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

void ZozozWaitingResults::keep(const ReceivedResult& result, const QString& reason)
{
    const qint64 due = LumoClock::instance().nowMs() + giveUpMs();
    const QString file = db ? db->fileName : QString();
    const int i = indexOf(file, result.from.area, result.starter.Startnummer);
    if (i < 0) {
        kept.append({ result, file, reason, due, ++serial, QString() });
    } else {
        Kept& k = kept[i];
        // A copy the Chief sends again keeps the moment its resends end; a new result of the sheet
        // is sent anew, and takes the place of the one before.
        if (!sameReceived(k.result, result))
            k.dueMs = due;
        k.result = result;
        k.reason = reason;
        k.serial = ++serial;
    }
    if (!giveUpTimer.isActive())
        giveUpTimer.start(int(giveUpMs()));
    if (!retryTimer.isActive())
        retryTimer.start();
    showLine();
}

void ZozozWaitingResults::storedInOpenFile(int floor, int startNr)
{
    const int i = indexOf(db ? db->fileName : QString(), floor, startNr);
    if (i < 0) {
        // Another file than the one results wait for: the line says which.
        if (!kept.isEmpty())
            showLine();
        return;
    }
    kept.removeAt(i);
    if (waitingTold)
        storedSinceTold.append(startNr);
    // The copy just acknowledged may have been the Chief's last, which it gives up as it sends it:
    // asked for it once more, it is told so whatever it made of that copy.
    askChief(floor, startNr);
    settled();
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
        if (k.file == db->fileName)
            serials.append(k.serial);
    // Oldest first. A result that waits again ends the round: the others would meet the same.
    for (const quint64 s : qAsConst(serials)) {
        // A newer copy took its place meanwhile: that one is tried in its turn.
        if (indexOf(s) < 0)
            continue;
        const Kept k = kept.at(indexOf(s));
        QString reason;
        const Outcome outcome = store(k.result, reason);
        const int i = indexOf(s);
        if (outcome == Outcome::Waits || outcome == Outcome::Failed) {
            if (i >= 0) {
                kept[i].reason = reason;
                if (outcome == Outcome::Failed)
                    tellFailure(kept[i]);
            }
            break;
        }
        if (i >= 0)
            kept.removeAt(i);
        if (outcome == Outcome::Refused)
            continue;
        const int floor = k.result.from.area;
        const int startNr = k.result.starter.Startnummer;
        if (waitingTold)
            storedSinceTold.append(startNr);
        // Its Chief was never acknowledged: asked for it, it sends it again, and that copy is.
        if (!askChief(floor, startNr))
            unaskedChiefs.append(qMakePair(floor, startNr));
    }
    settled();
}

void ZozozWaitingResults::tellWaiting()
{
    const qint64 now = LumoClock::instance().nowMs();
    qint64 next = -1;
    QList<QPair<int, int>> due;
    QString reason;
    for (const Kept& k : qAsConst(kept)) {
        if (k.dueMs > now) {
            next = next < 0 ? k.dueMs : qMin(next, k.dueMs);
            continue;
        }
        due.append(k.starter());
        reason = k.reason;
    }
    if (next >= 0)
        giveUpTimer.start(int(next - now));
    // One box while results wait: those kept later are told by the status line, and by the note.
    if (due.isEmpty() || waitingTold)
        return;
    waitingTold = true;
    // A file that cannot be used is taken again only when it is opened again.
    const QString unusable = db ? db->unusableReason() : QString();
    const QString why = (unusable.isEmpty() ? reason : unusable).toHtmlEscaped();
    QString text;
    if (due.size() == 1)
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
                     .arg(startersFrom({ k.starter() }), k.reason.toHtmlEscaped()));
}

void ZozozWaitingResults::showLine()
{
    if (kept.isEmpty()) {
        emit lineChanged(QString());
        return;
    }
    // The newest of the open file's; else one that waits for its own file to be opened again.
    const QString file = db ? db->fileName : QString();
    const Kept* shown = &kept.last();
    for (const Kept& k : qAsConst(kept))
        if (k.file == file && (shown->file != file || k.serial > shown->serial))
            shown = &k;
    const int nr = shown->result.starter.Startnummer;
    const int floor = shown->result.from.area;
    if (shown->file != file) {
        emit lineChanged(tr("Wertungsbogen %1 vom Chief %2 wartet auf die Datenbank %3")
                             .arg(nr)
                             .arg(floor)
                             .arg(QFileInfo(shown->file).fileName()));
        return;
    }
    const QString why = shown->reason == LumoDB::lockedText() ? tr("die Datenbank ist gerade gesperrt") : shown->reason;
    emit lineChanged(tr("Wertungsbogen %1 vom Chief %2 wartet: %3").arg(nr).arg(floor).arg(why));
}

void ZozozWaitingResults::settled()
{
    const QString file = db ? db->fileName : QString();
    bool openFileWaits = false;
    for (const Kept& k : qAsConst(kept))
        openFileWaits = openFileWaits || k.file == file;
    if (kept.isEmpty()) {
        retryTimer.stop();
        giveUpTimer.stop();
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
    for (const auto& u : qAsConst(unaskedChiefs))
        if (!numbers.contains(QString::number(u.second)))
            numbers << QString::number(u.second);
    QString text = numbers.size() == 1
        ? tr("Die wartende Wertung für den Starter %1 ist jetzt gespeichert.").arg(numbers.first())
        : tr("Die wartenden Wertungen für die Starter %1 sind jetzt gespeichert.")
              .arg(numbers.join(QStringLiteral(", ")));
    for (const auto& u : qAsConst(unaskedChiefs))
        text += QLatin1Char(' ')
            + tr("Der Chief %1 ist nicht verbunden und zeigt die Wertung für den Starter %2 vielleicht noch als "
                 "nicht übertragen.")
                  .arg(u.first)
                  .arg(u.second);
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
    QList<QPair<int, int>> waiting;
    for (const Kept& k : qAsConst(kept))
        waiting.append(k.starter());
    const Kept& last = kept.last();
    const QString refusal = db ? db->writeRefusal() : QString();
    QString why = refusal.isEmpty() ? last.reason : refusal;
    if (db && last.file != db->fileName)
        why = tr("sie gehört zur Datenbank %1, die nicht geöffnet ist").arg(QFileInfo(last.file).fileName());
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
