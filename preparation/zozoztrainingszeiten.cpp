/*
 * Plans the training blocks once from the competition's timetable and then runs them from a single
 * timer. A schedule becomes running in startTraining and finished in sendTraining, when no floor
 * has anything left to send. The timer repeats the running schedules and raises reminders, while
 * the network engine's signals trigger extra sends and report the pause state. The block vector is
 * shared with its callers by pointer, so changes to it are seen by both sides at once.
 */
#include "zozoztrainingszeiten.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "core/zozozschedule.h"
#include "core/zozozsettings.h"

#include <QDebug>
#include <QMessageBox>
#include <QWidget>

#include <cstring>

namespace {

// Non-modal boxes come back to the front on every tick or join while they stay open.
void bringToFront(QWidget* box)
{
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace

ZozozTrainingszeiten::ZozozTrainingszeiten(QWidget* face, VararazavIzidaDB* db, QObject* engine)
    : ZozozTimeStore(db)
    , face(face)
{
    connect(&timer, &LumoTimer::timeout, this, &ZozozTrainingszeiten::timeout);
    setNetEngine(engine);
}

ZozozTrainingszeiten::~ZozozTrainingszeiten()
{
    // dialogFinished clears this pointer when the box closes, so here it is either null or a box
    // still open.
    delete reminderBox;
    delete peerBox.data();
}

void ZozozTrainingszeiten::setNetEngine(QObject* newEngine)
{
    // Connecting the same engine twice would run each slot twice per signal.
    if (newEngine == engine)
        return;
    if (engine)
        disconnect(engine, nullptr, this, nullptr);
    engine = newEngine;
    if (!engine)
        return;
    // The engine is known only as a QObject, so the signals are connected by their text, and the
    // signatures must match it exactly.
    connect(engine, SIGNAL(PauseOnAll(bool)), this, SLOT(PauseOnAll(bool)));
    connect(engine, SIGNAL(newAppPresent(AppLocation)), this, SLOT(newApp(AppLocation)));
    // The first tick comes after one second; timeout then turns the timer into a repeating one.
    timer.setSingleShot(true);
    timer.start(1000);
}

QVector<TrainingBlock>* ZozozTrainingszeiten::trainingBlocks()
{
    if (blocksBuilt)
        return &blocks;
    // A flag, not the vector's size, marks the list as built, so a plan without blocks is not
    // searched again at every call.
    blocksBuilt = true;
    const int before = ZozozSchedule::wholeSeconds(getTrainingBeforeTime());
    ZozozSchedule schedule;
    QDateTime from, to;
    // Each search continues from the end of the block before, passed on in from, and the list
    // stops at ten blocks.
    while (blocks.size() < 10 && nextTrainingBlock(from, to)) {
        const qint64 a = toBase(from.time());
        const qint64 b = toBase(to.time());
        TrainingBlock block;
        int longest = 0;
        for (int i = 0; i < Areas; ++i) {
            int sum = 0;
            for (const StartErgebnisList_t* t : qAsConst(areaBlocks[i])) {
                // Bestleistung is used as a time here, and the block covers the times after a up
                // to and including b. With a = 1000 and b = 4600, an entry at 1000 is skipped, one
                // at 4600 counts and one at 4601 ends the loop, which relies on ascending entries.
                if (t->Bestleistung <= a)
                    continue;
                if (t->Bestleistung > b)
                    break;
                // Pauses are nobody's training.
                if (t->Startnummer < 1)
                    continue;
                if (block.areaRange[i].first == 0)
                    block.areaRange[i].first = t->Startnummer;
                block.areaRange[i].last = t->Startnummer;
                sum += schedule.trainingSeconds(t->combinedID);
            }
            // The floors train side by side, so the longest sum decides: 600, 900 and 300 seconds
            // give a duration of 900 and a start 15 minutes before the block.
            longest = qMax(longest, sum);
        }
        block.inPause.duration = longest;
        block.inPause.start = from.addSecs(-longest);
        // The extra area does not depend on the starters: its duration is the configured lead
        // time, the same for every block.
        block.onTrainingArea.duration = before;
        block.onTrainingArea.start = from.addSecs(-before);
        blocks.append(block);
        from = to;
    }
    return &blocks;
}

// Replaces only the time of day and keeps the date. Clearing the reminder bits lets both reminders
// come again for the new time.
bool ZozozTrainingszeiten::setTrainingAreaStart(int index, const QTime& time)
{
    if (index < 0 || index >= trainingBlocks()->size())
        return false;
    TrainingSchedule& s = blocks[index].onTrainingArea;
    s.start.setTime(time);
    s.reminders = 0;
    return true;
}

bool ZozozTrainingszeiten::startTraining(int index, int kind)
{
    if (index < 0 || index >= trainingBlocks()->size() || kind < 0 || kind > 1)
        return false;
    // The first full minute more than 30 seconds ahead.
    const qint64 s = (qint64(LumoClock::instance().currentTime()) + 90) / 60 * 60;
    // At most one block of a kind runs at a time: the one running so far goes back to planned. The
    // other kind is left alone.
    for (TrainingBlock& block : blocks) {
        if (block.schedule(kind).state == 1)
            block.schedule(kind).state = 0;
    }
    TrainingSchedule& chosen = blocks[index].schedule(kind);
    chosen.state = 1;
    // At 09:00:29 the start is 09:01:00, 31 seconds ahead; at 09:00:30 it is already 09:02:00.
    chosen.start = QDateTime::fromSecsSinceEpoch(s);
    sendTraining(kind);
    emit statusChanged();
    return true;
}

// Rebuilds and sends what is left of the running block, one message per floor. It can be called at
// any time, since it returns at once when nothing of this kind is running.
void ZozozTrainingszeiten::sendTraining(int kind)
{
    const qint64 now = LumoClock::instance().currentTime();
    TrainingBlock* running = nullptr;
    for (TrainingBlock& block : *trainingBlocks()) {
        if (block.schedule(kind).state == 1) {
            running = &block;
            break;
        }
    }
    if (!running)
        return;
    TrainingSchedule& s = running->schedule(kind);
    const qint64 t0 = s.start.toSecsSinceEpoch();
    ZozozSchedule schedule;
    bool sent = false;
    for (int i = 0; i < Areas; ++i) {
        const TrainingBlock::Range range = running->areaRange[i];
        if (range.first == 0)
            continue;
        TrainingsData data;
        // Every floor counts its own time from the common start.
        qint64 t = t0;
        for (const StartErgebnisList_t* block : qAsConst(areaBlocks[i])) {
            if (block->Startnummer < range.first || block->Startnummer < 1)
                continue;
            if (block->Startnummer > range.last)
                break;
            // A number without a sheet has nobody to train; a sheet id of 0 would read every result.
            const int wbId = db->getWbIdByStartNr(block->Startnummer);
            // Leaving here also skips the end of the method, so a locked file is not mistaken for
            // a finished training.
            if (held())
                return;
            if (wbId <= 0)
                continue;
            WertungList results;
            results.setAutoDelete(true);
            db->getSheetResults(results, wbId, getCurrentWettkampf());
            // Nothing goes out of a plan read only in part.
            if (held())
                return;
            // A sheet that already has results is left out and takes no time, so those after it
            // move up.
            if (!results.isEmpty())
                continue;
            const qint64 begin = t;
            t += kind == 0 ? schedule.trainingSeconds(block->combinedID) : schedule.ridingSeconds(block->combinedID);
            // A slot that is over is dropped but has still moved t on. With slots of 300 seconds
            // from 10:00, at 10:06 the first is gone and the second is sent with its begin of
            // 10:05.
            if (t >= now) {
                TrainingsDataEntry entry;
                memset(&entry, 0, sizeof entry);
                entry.time = time_t(begin);
                // Copies no more than the smaller of the two arrays holds; the next line ends the
                // name even when it fills the field.
                memcpy(entry.name, block->WbName, qMin(sizeof entry.name, sizeof block->WbName));
                entry.name[sizeof entry.name - 1] = 0;
                data.entries.append(entry);
            }
        }
        if (data.entries.isEmpty())
            continue;
        data.start = time_t(t0);
        data.end = time_t(t);
        data.third = 600;
        // Set before the sender is checked, so a missing sender does not make the training count
        // as finished.
        sent = true;
        if (!send)
            continue;
        if (kind == 1) {
            send(i + 1, data, nullptr);
        } else {
            // This address lives only until the call returns, so a sender must not keep the
            // pointer.
            const TolkaAddress displays(Anzeige, i + 1, 0);
            send(i + 1, data, &displays);
        }
    }
    if (!sent) {
        s.state = 2;
        emit statusChanged();
    }
}

QMessageBox* ZozozTrainingszeiten::makeBox(int icon, const QString& text)
{
    // Built as every box of the program, titled as the program; it stays open while the day goes on.
    return LumoPrompt::instance().makeBox(face, QMessageBox::Icon(icon), text);
}

bool ZozozTrainingszeiten::held() const
{
    return db && db->failedOnLock();
}

void ZozozTrainingszeiten::timeout()
{
    if (timer.isSingleShot()) {
        timer.setSingleShot(false);
        timer.start(10000);
    }
    // A tick that meets another program holding the file is left out, instead of the windows
    // standing still for it: the next one comes in 10 s.
    const LumoDB::BriefWaits brief(db);
    const bool inBreaks = getTrainingInBreaks();
    if (held())
        return;
    const bool hasArea = getHasTrainingArea();
    if (held() || (!inBreaks && !hasArea))
        return;
    // Ticks come every 10 seconds: the third sends the training area and the sixth the pause
    // training and resets the count, so each goes out once a minute, half a minute apart. Ticks
    // left out because of a lock are not counted.
    if (++tickCount == 3)
        sendTraining(1);
    if (tickCount > 5) {
        tickCount = 0;
        sendTraining(0);
    }
    // Comes after the sending, so an open reminder holds back only further reminders.
    if (reminderBox) {
        bringToFront(reminderBox);
        return;
    }
    QString text;
    // The last seen value starts as false, so the hint appears once when the setting is on and
    // again only after it has been switched off and on.
    if (inBreaks != inBreaksSeen) {
        inBreaksSeen = inBreaks;
        if (inBreaksSeen)
            text = tr("Sie haben <b>Training auf der Wettkampffläche</b> geplant.<br><br>Bitte aktivieren Sie <b>vor "
                      "dem Wettkampf und in den Pause</b> bei ALLEN Obleuten die <b>Pausen-Taste</b>. Nur so kann die "
                      "Trainingszeit automatisch angezeigt werden.<br><br><b>Hinweis:</b><br>Sie können die Pause "
                      "auch über das 'Ergebnisse' Fenster des Wettkampfbüros aktivieren.");
    }
    if (text.isEmpty() && hasArea) {
        const qint64 now = toBase(LumoClock::instance().currentDateTime().time());
        for (TrainingBlock& block : *trainingBlocks()) {
            TrainingSchedule& s = block.onTrainingArea;
            const qint64 f = toBase(s.start.time()) - now;
            if (s.state != 0 || f < 0 || f > 300)
                continue;
            QString word;
            // At 240 seconds before the start the early reminder sets bit 0; at 80 seconds the
            // late one sets both bits, so a block first met that late does not get the early one
            // afterwards.
            if (f > 90 && !(s.reminders & 1)) {
                s.reminders |= 1;
                word = tr("demnächst");
            } else if (f <= 90 && !(s.reminders & 2)) {
                s.reminders |= 3;
                word = QStringLiteral("<b>") + tr("jetzt") + QStringLiteral("</b>");
            } else {
                continue;
            }
            // Placeholders are filled by number, not by position: the last call puts the begin
            // into %3 and the word into %4, although %4 stands earlier in the text.
            text = tr("Das Training für den Bock <b>%1 - %2</b> sollte %4 beginnen.<br><br>Ist der geplante "
                      "<b>Wettkampfbeginn</b> des Blocks <b>%3</b> noch realistisch?")
                       .arg(block.areaRange[0].first)
                       .arg(block.areaRange[0].last)
                       .arg(s.start.addSecs(s.duration).toString(QStringLiteral("hh:mm")), word);
            break;
        }
    }
    if (text.isEmpty())
        return;
    reminderBox = makeBox(QMessageBox::Information, text);
    connect(reminderBox, &QMessageBox::finished, this, &ZozozTrainingszeiten::dialogFinished);
    bringToFront(reminderBox);
}

void ZozozTrainingszeiten::newApp(AppLocation addr)
{
    const int kind = addr.address.kind;
    // A display that joins gets the schedule now instead of waiting up to a minute for its tick.
    if (kind == Anzeige || kind == InfoTerm) {
        sendTraining(0);
        return;
    }
    if (kind != TrainingsZeiten || !getHasTrainingArea())
        return;
    if (addr.address.id != 0) {
        sendTraining(1);
        return;
    }
    // Each join of such a terminal raises the one warning again instead of stacking boxes.
    if (!peerBox) {
        peerBox = makeBox(QMessageBox::Critical,
            tr("Sie haben <b>Training auf extra Trainingsfläche</b> geplant.<br>Zusätzlich haben Sie "
               "<b>TolkaTrainingszeiten</b> im Einsatz!<br><br><b>Das ist nicht erlaubt!!<br>Bitte schalten Sie "
               "TolkaTrainingszeiten aus oder verwenden es in einem getrennten Netzwerk!</b>"));
        // The box deletes itself on closing, which empties the guarded pointer, so the next join
        // can build a new one.
        peerBox->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringToFront(peerBox);
}

void ZozozTrainingszeiten::PauseOnAll(bool on)
{
    qDebug("ZozozTrainingszeiten::PauseOnAll()");
    pauseOnAll = on;
}

void ZozozTrainingszeiten::dialogFinished(int result)
{
    if (reminderBox)
        reminderBox->deleteLater();
    reminderBox = nullptr;
    qDebug("dialogFinished, result=%d", result);
}
