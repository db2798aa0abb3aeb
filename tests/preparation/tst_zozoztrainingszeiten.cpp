// The training service on the clock seam: its ticks, what it sends for each kind of training,
// the start times it plans, its reminders and its answers to joining peers.
#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "officefixture.h"
#include "preparation/zozoztrainingsdialog.h"
#include "preparation/zozoztrainingszeiten.h"
#include "rawsqlite.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QWidget>
#include <QtTest>

namespace {

// Stands in for the office network engine: only the two signals the service listens to.
class FakeEngine : public QObject
{
    Q_OBJECT

signals:
    void PauseOnAll(bool on);
    void newAppPresent(AppLocation addr);
};

// One call of the service's sender, recorded in the order of sending so that tests can check
// floor, content and receiver.
struct Sent
{
    int area;
    TrainingsData data;
    bool toDisplays; // kind 0: the displays of the floor; kind 1: every training-time terminal
};

// Only the address is filled in; a joining peer is told apart by its kind and id.
AppLocation peer(int kind, int id)
{
    AppLocation a;
    a.address = TolkaAddress(kind, 1, id);
    return a;
}

QString entryName(const TrainingsDataEntry& e)
{
    return QString::fromUtf8(e.name);
}

} // namespace

class TestZozozTrainingszeiten : public QObject
{
    Q_OBJECT

private slots:
    // Run around every test function and every data row, so each row of dialogTables gets its own
    // database, widget and engine.
    void init();
    void cleanup();
    void ticksSendEachKind();
    void scheduleContents();
    void allScoredFinishes();
    void startRoundsToTheMinute();
    void remindersOneAtATime();
    void joiningPeers();
    void dialogTables_data();
    void dialogTables();
    void dialogShiftsFollowing();

private:
    // Floor 1: starts 101..103 (6 min riding, 5 min training); floor 2: 201. No common pause:
    // one training block beginning at beginAt.
    // pauseAfter101: a 20-minute pause before 102 makes two training blocks.
    void makeService(const QTime& beginAt, bool pauseAfter101 = false);
    // The sender given to the service in makeService appends here. Tests clear it before a step
    // whose messages they want to count.
    QList<Sent> sent;
    QTemporaryDir* dir = nullptr;
    OfficeFixture* f = nullptr;
    QWidget* face = nullptr;
    FakeEngine* engine = nullptr;
    ZozozTrainingszeiten* service = nullptr;
    // Sheet ids in the order 101, 102, 103, 201, so index 1 belongs to start 102.
    QList<int> sheets;
};

void TestZozozTrainingszeiten::init()
{
    // The service is not built here, because each test first chooses the beginning of its day and
    // whether there is a pause.
    sent.clear();
    dir = new QTemporaryDir;
    f = new OfficeFixture;
    face = new QWidget;
    engine = new FakeEngine;
}

void TestZozozTrainingszeiten::cleanup()
{
    // The service goes first, since it was given the widget, the database and the engine. It is
    // also the one pointer init() does not renew: without the reset, a test that stops before
    // creating its service would have cleanup() delete the old one again. The fixture goes before
    // the directory that holds its database file.
    delete service;
    service = nullptr;
    delete engine;
    delete face;
    delete f;
    delete dir;
}

// Beginning, starts and settings have to be in place before the service is constructed, as its
// blocks are checked directly afterwards.
void TestZozozTrainingszeiten::makeService(const QTime& beginAt, bool pauseAfter101)
{
    QVERIFY2(f->create(dir->path() + "/office.db", 2), qPrintable(f->lastError));
    if (pauseAfter101)
        QVERIFY(RawSqlite::exec(f->db.fileName, "INSERT INTO vorlage VALUES (150, -1, 20, 102);"));
    QVERIFY(setBeginTime(beginAt));
    sheets.clear();
    for (int nr : { 101, 102, 103, 201 })
        sheets << f->addStarter(nr, QString("Starter %1").arg(nr));
    QVERIFY(!sheets.contains(-1));
    QVERIFY(setTrainingInBreaks(false));
    QVERIFY(setHasTrainingArea(true));
    service = new ZozozTrainingszeiten(face, &f->db, engine);
    // A null address means the training-time terminals. Otherwise the message must go to the
    // displays of the very floor whose data it carries.
    service->setSender([this](int area, const TrainingsData& data, const TolkaAddress* to) {
        QVERIFY(!to || *to == TolkaAddress(Anzeige, area, 0));
        sent << Sent { area, data, to != nullptr };
    });
    // With the pause, 101 and 201 ride 09:00-09:06 for a beginning at 09:00, and 102 follows at
    // 09:26. Floor 2 has finished by then, so the gap is common and splits the day.
    QCOMPARE(service->trainingBlocks()->size(), pauseAfter101 ? 2 : 1);
}

// A beginning far from now: no reminder is due. The program's clock first goes on to the next
// 02:00, so that neither the day's schedule from then on nor a reminder a few minutes from now
// runs past midnight, whatever the hour the test runs at.
QTime farAway()
{
    // The clock is shared by all tests of the program and only moves forward: a test started at
    // 14:00 goes on to 02:00 the next day, and the next test to 02:00 the day after. The returned
    // beginning is therefore about 14:00.
    LumoClock& clock = LumoClock::instance();
    const QDateTime now = clock.currentDateTime();
    QDateTime night(now.date(), QTime(2, 0));
    if (night <= now)
        night = night.addDays(1);
    clock.advance(now.msecsTo(night));
    return clock.currentDateTime().time().addSecs(12 * 3600);
}

// The clock moves one interval at a time, with events processed after each move, so that single
// ticks can be counted. They fall at 1, 11, 21, 31, 41 and 51 seconds.
void TestZozozTrainingszeiten::ticksSendEachKind()
{
    makeService(farAway());
    QVERIFY(service->startTraining(0, 0));
    QVERIFY(service->startTraining(0, 1));
    // Starting sends immediately instead of waiting for a tick: two kinds for each of the two
    // floors with starts.
    QCOMPARE(sent.size(), 4); // both kinds at once, floors 1 and 2
    sent.clear();
    // First tick after 1 s, then every 10 s: kind 1 at tick 3, kind 0 at tick 6.
    LumoClock::instance().advance(1000);
    QCoreApplication::processEvents();
    LumoClock::instance().advance(10000);
    QCoreApplication::processEvents();
    QVERIFY(sent.isEmpty());
    LumoClock::instance().advance(10000);
    QCoreApplication::processEvents();
    QCOMPARE(sent.size(), 2);
    QVERIFY(!sent.at(0).toDisplays && !sent.at(1).toDisplays);
    sent.clear();
    for (int i = 0; i < 3; ++i) {
        LumoClock::instance().advance(10000);
        QCoreApplication::processEvents();
    }
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).toDisplays && sent.at(1).toDisplays);
}

void TestZozozTrainingszeiten::scheduleContents()
{
    makeService(farAway());
    const TrainingBlock& block = service->trainingBlocks()->at(0);
    QCOMPARE(block.areaRange[0].first, 101);
    QCOMPARE(block.areaRange[0].last, 103);
    QCOMPARE(block.areaRange[1].first, 201);
    // A floor without starts in the block has the range 0 to 0.
    QCOMPARE(block.areaRange[2].first, 0);
    // 102 is scored: skipped without taking time.
    Wertung_t w = Wertung_t();
    w.WbID = sheets.at(1);
    w.WettID = f->wettId;
    w.Startnummer = 102;
    w.Gericht = 1;
    QVERIFY(f->db.insertWertung(&w) > 0);

    QVERIFY(service->startTraining(0, 1));
    QCOMPARE(sent.size(), 2);
    const TrainingsData& d = sent.at(0).data;
    QCOMPARE(sent.at(0).area, 1);
    // Read after startTraining(), which sets a new start for the block.
    const qint64 t0 = service->trainingBlocks()->at(0).onTrainingArea.start.toSecsSinceEpoch();
    QCOMPARE(qint64(d.start), t0);
    QCOMPARE(d.entries.size(), 2);
    QCOMPARE(entryName(d.entries.at(0)), QStringLiteral("Starter 101"));
    QCOMPARE(qint64(d.entries.at(0).time), t0);
    QCOMPARE(entryName(d.entries.at(1)), QStringLiteral("Starter 103"));
    // 103 moves up into the slot of the scored 102: 101 has 0-360 s, 103 has 360-720 s, and the
    // end follows at 720 s.
    QCOMPARE(qint64(d.entries.at(1).time), t0 + 360);
    QCOMPARE(qint64(d.end), t0 + 720);
    QCOMPARE(qint64(d.third), qint64(600));

    // Training in the pause: the training time (5 min) per start, to the floor's displays.
    sent.clear();
    QVERIFY(service->startTraining(0, 0));
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).toDisplays);
    // In the pause a slot lasts 5 minutes, not the 6 minutes of riding, so 103 begins 300 s after
    // 101.
    QCOMPARE(qint64(sent.at(0).data.entries.at(1).time), qint64(sent.at(0).data.start) + 300);

    // An ended slot is not sent: 7 minutes on, 101's 6 minutes are over, and floor 2 (only 201) has
    // nothing left to send.
    sent.clear();
    // Moves the clock to 420 s after the start. The slots of 101 and 201 ended at 360 s, while
    // that of 103 runs until 720 s.
    LumoClock::instance().advance((t0 - LumoClock::instance().currentTime() + 7 * 60) * 1000);
    service->sendTraining(1);
    QCOMPARE(sent.size(), 1);
    // Still running, because one floor has a slot left. The states are 0 for planned, 1 for
    // running and 2 for finished.
    QCOMPARE(service->trainingBlocks()->at(0).onTrainingArea.state, 1);
    QCOMPARE(sent.at(0).data.entries.size(), 1);
    QCOMPARE(entryName(sent.at(0).data.entries.at(0)), QStringLiteral("Starter 103"));
    QCOMPARE(qint64(sent.at(0).data.entries.at(0).time), t0 + 360);
}

void TestZozozTrainingszeiten::allScoredFinishes()
{
    makeService(farAway());
    for (int i = 0; i < sheets.size(); ++i) {
        // The start number is left unset here, so a sheet has to be recognised as scored by its
        // sheet id alone.
        Wertung_t w = Wertung_t();
        w.WbID = sheets.at(i);
        w.WettID = f->wettId;
        w.Gericht = 1;
        QVERIFY(f->db.insertWertung(&w) > 0);
    }
    // The spy must exist before the start, since both status changes happen inside that one call.
    QSignalSpy status(service, &ZozozTrainingszeiten::statusChanged);
    // Starting succeeds even though nobody is left to train. The block goes straight on to
    // finished and sends nothing.
    QVERIFY(service->startTraining(0, 1));
    QVERIFY(sent.isEmpty());
    QCOMPARE(service->trainingBlocks()->at(0).onTrainingArea.state, 2);
    QCOMPARE(status.size(), 2);
    // Refused are a block index past the end, here 1 with a single block, and a kind other than 0
    // and 1.
    QVERIFY(!service->startTraining(1, 1));
    QVERIFY(!service->startTraining(0, 2));
}

void TestZozozTrainingszeiten::startRoundsToTheMinute()
{
    makeService(farAway());
    // Four starts 15 s apart cover the different parts of a minute. At 02:00:00 the start is
    // 02:01:00, 60 s away; at 02:00:15 it is still 02:01:00. At 02:00:30 that would be only 30 s,
    // so it becomes 02:02:00, 90 s away. Starting a running block again is allowed and plans it
    // anew.
    for (int step = 0; step < 4; ++step) {
        const qint64 now = LumoClock::instance().currentTime();
        QVERIFY(service->startTraining(0, 0));
        const qint64 start = service->trainingBlocks()->at(0).inPause.start.toSecsSinceEpoch();
        QCOMPARE(start % 60, 0);
        QVERIFY2(start - now > 30 && start - now <= 90, qPrintable(QString::number(start - now)));
        LumoClock::instance().advance(15000);
    }
}

void TestZozozTrainingszeiten::remindersOneAtATime()
{
    makeService(farAway());
    const QTime now = LumoClock::instance().currentDateTime().time();
    // About 199 s remain at the first tick, early enough for the "demnächst" text.
    QVERIFY(service->setTrainingAreaStart(0, now.addSecs(200)));
    LumoClock::instance().advance(1000);
    QCoreApplication::processEvents();
    QVERIFY(service->reminder());
    QVERIFY(service->reminder()->text().contains(QStringLiteral("sollte demnächst beginnen")));
    QVERIFY(service->reminder()->text().contains(QStringLiteral("<b>101 - 103</b>")));
    // While it is open no other reminder comes, even when the late one is due.
    QMessageBox* first = service->reminder();
    // Brings the start to about 79 s away. The open box has to stay the same object, neither
    // replaced nor joined by a second one.
    LumoClock::instance().advance(120000);
    QCoreApplication::processEvents();
    QCOMPARE(service->reminder(), first);
    // Closing the box clears reminder() at once, but the next reminder waits for the following
    // tick, when about 69 s remain.
    first->done(QMessageBox::Ok);
    QVERIFY(!service->reminder());
    LumoClock::instance().advance(10000);
    QCoreApplication::processEvents();
    QVERIFY(service->reminder());
    QVERIFY(service->reminder()->text().contains(QStringLiteral("sollte <b>jetzt</b> beginnen")));
    service->reminder()->done(QMessageBox::Ok);
    // Each of the two reminders comes once; after the late one is closed, further ticks stay
    // quiet.
    LumoClock::instance().advance(10000);
    QCoreApplication::processEvents();
    QVERIFY(!service->reminder());
}

void TestZozozTrainingszeiten::joiningPeers()
{
    makeService(farAway());
    QVERIFY(service->startTraining(0, 0));
    QVERIFY(service->startTraining(0, 1));
    sent.clear();
    // A joining display gets the running pause training and a joining terminal the training-area
    // one, in both cases for floors 1 and 2, without waiting for the next regular sending.
    emit engine->newAppPresent(peer(Anzeige, 0));
    QCOMPARE(sent.size(), 2);
    QVERIFY(sent.at(0).toDisplays);
    sent.clear();
    emit engine->newAppPresent(peer(TrainingsZeiten, 3));
    QCOMPARE(sent.size(), 2);
    QVERIFY(!sent.at(0).toDisplays);
    sent.clear();
    // A terminal with id 0 gets no data but raises a warning. Joining three times must still leave
    // one visible box, which is looked for among the children of the widget given to the service.
    for (int i = 0; i < 3; ++i)
        emit engine->newAppPresent(peer(TrainingsZeiten, 0));
    QVERIFY(sent.isEmpty());
    int boxes = 0;
    for (QMessageBox* box : face->findChildren<QMessageBox*>())
        boxes += box->icon() == QMessageBox::Critical && box->isVisible();
    QCOMPARE(boxes, 1);
    QVERIFY(service->peerWarning() && service->peerWarning()->isVisible());
    // The signal takes effect directly, with no events processed in between.
    emit engine->PauseOnAll(true);
    QVERIFY(service->isPauseOnAll());
}

void TestZozozTrainingszeiten::dialogTables_data()
{
    QTest::addColumn<bool>("inBreaks");
    QTest::addColumn<bool>("trainingArea");
    QTest::newRow("both") << true << true;
    QTest::newRow("pause only") << true << false;
    QTest::newRow("none") << false << false;
}

void TestZozozTrainingszeiten::dialogTables()
{
    QFETCH(bool, inBreaks);
    QFETCH(bool, trainingArea);
    makeService(QTime(9, 0), true);
    // Changed after the service is built but before the dialog, which decides from these settings
    // which tables it creates.
    QVERIFY(setTrainingInBreaks(inBreaks));
    QVERIFY(setHasTrainingArea(trainingArea));
    ZozozTrainingsDialog dialog(nullptr, &f->db, service);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Training"));
    // A table that is not wanted does not exist at all; its accessor returns null.
    QCOMPARE(bool(dialog.pauseTrainingTable()), inBreaks);
    QCOMPARE(bool(dialog.trainingAreaTable()), trainingArea);
    QStringList labels;
    for (QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    QCOMPARE(labels.contains(QStringLiteral("Es ist kein Training erlaubt (angegeben).<br>Training kann unter "
                                            "<b>'Optionen' - 'Zeiten'</b> konfiguriert werden.")),
        !inBreaks && !trainingArea);
    // Pause training ends when the competition block begins and lasts as long as its longest floor
    // needs. In block 2 floor 1 has two starts of 5 minutes each, and floor 2 has none, shown as
    // "0 - 0".
    if (QTableWidget* t = dialog.pauseTrainingTable()) {
        QCOMPARE(t->rowCount(), 2);
        QCOMPARE(t->columnCount(), 4);
        // Block 1: 101 alone, 5 min training before 09:00; block 2: 102-103, 10 min before 09:26.
        QCOMPARE(qobject_cast<QLabel*>(t->cellWidget(0, 0))->text(), QStringLiteral(" 08:55 - 09:00 "));
        QCOMPARE(qobject_cast<QLabel*>(t->cellWidget(1, 0))->text(), QStringLiteral(" 09:16 - 09:26 "));
        QCOMPARE(qobject_cast<QLabel*>(t->cellWidget(1, 1))->text(), QStringLiteral("102 - 103"));
        QCOMPARE(qobject_cast<QLabel*>(t->cellWidget(0, 2))->text(), QStringLiteral("201 - 201"));
        QCOMPARE(qobject_cast<QLabel*>(t->cellWidget(1, 2))->text(), QStringLiteral("0 - 0"));
    }
    if (QTableWidget* t = dialog.trainingAreaTable()) {
        QCOMPARE(t->columnCount(), 5);
        // The training area starts 30 minutes before the competition: 09:26 gives 08:56.
        QCOMPARE(qobject_cast<QLabel*>(t->cellWidget(1, 0))->text(), QStringLiteral("08:56"));
        QCOMPARE(dialog.competitionBegins().at(1)->time(), QTime(9, 26));
    }
    // The row name goes into the file name so that the pictures don't overwrite each other: "pause
    // only" gives trainingsdialog_pause_only.png.
    const QString name = QString("trainingsdialog_%1.png").arg(QTest::currentDataTag()).replace(' ', '_');
    QVERIFY(dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/") + name));
}

void TestZozozTrainingszeiten::dialogShiftsFollowing()
{
    makeService(QTime(9, 0), true);
    ZozozTrainingsDialog dialog(nullptr, &f->db, service);
    QVERIFY(dialog.trainingAreaTable());
    const QList<QTimeEdit*>& edits = dialog.competitionBegins();
    // Without the box only the row itself moves.
    edits.at(0)->setTime(QTime(9, 10));
    // Editing the competition's beginning moves the training start with it, keeping the 30
    // minutes: 09:10 gives 08:40.
    QCOMPARE(service->trainingBlocks()->at(0).onTrainingArea.start.time(), QTime(8, 40));
    QCOMPARE(qobject_cast<QLabel*>(dialog.trainingAreaTable()->cellWidget(0, 0))->text(), QStringLiteral("08:40"));
    QCOMPARE(edits.at(1)->time(), QTime(9, 26));
    // With it the rows below follow by the same shift.
    dialog.shiftFollowingBox()->setChecked(true);
    edits.at(0)->setTime(QTime(9, 15));
    // The shift is counted from the value before this edit, not from the original plan: 09:10 to
    // 09:15 is 5 minutes, so 09:26 becomes 09:31.
    QCOMPARE(edits.at(1)->time(), QTime(9, 31));
    QCOMPARE(service->trainingBlocks()->at(1).onTrainingArea.start.time(), QTime(9, 1));

    // Starting asks first; No leaves the block planned.
    LumoPrompt::instance().setTestMode(true);
    // The answer has to be queued before the call, because the dialog asks within it.
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    dialog.startTrainingsflaeche(1);
    QCOMPARE(service->trainingBlocks()->at(1).onTrainingArea.state, 0);
    // Forgets the first question, so that entry 0 below belongs to the second attempt.
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    dialog.startTrainingsflaeche(1);
    QCOMPARE(service->trainingBlocks()->at(1).onTrainingArea.state, 1);
    // Block 0 is still only planned, so starting block 1 skips ahead and the question has to say
    // so.
    QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("nicht der zeitlich nächste Block")));
    // Once a block is running, its beginning can no longer be edited.
    QVERIFY(!edits.at(1)->isEnabled());
    QVERIFY(dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/trainingsdialog_running.png")));
}

// The tests create widgets, so this main function has to set up a QApplication. The moc file is
// included because classes with Q_OBJECT are defined in this source file itself.
QTEST_MAIN(TestZozozTrainingszeiten)
#include "tst_zozoztrainingszeiten.moc"
