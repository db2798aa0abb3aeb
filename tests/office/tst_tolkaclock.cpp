/*
 * Runs the competition clock through its display, signals, sounds, presets and mouse control
 * without waiting in real time. advanceTicks() pushes the program's own clock forward in half
 * seconds and lets the events of each step run, so a test of five minutes takes moments. That
 * clock is shared and keeps its advanced time from test to test, so the tests count from their own
 * start(). One database serves the whole run and keeps the settings that the configuration window
 * stores. Sounds are checked through the log messages they leave, which a message handler
 * collects.
 */
#include "office/labelbutton.h"
#include "office/tolkaclock.h"
#include "office/tolkaclockconfig.h"

#include "core/lumoclock.h"
#include "core/lumoprops.h"
#include "lumotestdb.h"
#include "rawsql.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace {
// Collects messages from the whole run, so a test that reads it has to clear it first.
QStringList s_log;
QtMessageHandler s_old = nullptr;
// Logs each message and passes it on, so that the test's normal output stays. The handler before
// it is null until initTestCase() has stored it.
void capture(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    s_log << msg;
    if (s_old)
        s_old(type, ctx, msg);
}
}

class TestTolkaClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void blinkingSeparator_data();
    void blinkingSeparator();
    void warnsCountsMinutesAndStopsItself_data();
    void warnsCountsMinutesAndStopsItself();
    void stopWhileBlankShowsColon();
    void maxTime_data();
    void maxTime();
    void resetOnRunningClock();
    void runsAcrossMidnight();
    void minuteSound_data();
    void minuteSound();
    void presetStartsClock_data();
    void presetStartsClock();
    void compactDisplayDrivesClock();
    void grabStandAlone();

private:
    // Moves the clock in ticks, so that every 500 ms tick sees its own time.
    static void advanceTicks(int ms)
    {
        // The last step takes only what is left: 750 ms would run as 500 and 250. One big jump
        // would give the clock a single late tick and skip the states between.
        for (int done = 0; done < ms; done += 500) {
            LumoClock::instance().advance(qMin(500, ms - done));
            QCoreApplication::processEvents();
        }
    }

    QTemporaryDir dir;
    // Owned here. LumoProps uses it from initTestCase() until cleanupTestCase() takes it away
    // again.
    LumoTestDB* db = nullptr;
};

void TestTolkaClock::initTestCase()
{
    QVERIFY(QDir::setCurrent(dir.path()));
    db = new LumoTestDB();
    QVERIFY(db->open(dir.filePath("clock.ldb")));
    // Comes before the first clock is built, as the clock's settings are read and stored through
    // LumoProps.
    LumoProps::instance()->setDatabase(db);
    s_old = qInstallMessageHandler(capture);
}

void TestTolkaClock::cleanupTestCase()
{
    qInstallMessageHandler(s_old);
    // LumoProps has to let go of the database before it is deleted, or it would keep a dangling
    // pointer.
    LumoProps::instance()->setDatabase(nullptr);
    delete db;
}

// The colon is blank in the first half of each new second and back in the second half: "0 01" at
// 1000 ms, "0:01" at 1500 ms. Second 0 starts with the colon shown.
void TestTolkaClock::blinkingSeparator_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0 s") << 0 << "0:00";
    QTest::newRow("0.5 s") << 500 << "0:00";
    QTest::newRow("1.0 s blank") << 1000 << "0 01";
    QTest::newRow("1.5 s") << 1500 << "0:01";
}

void TestTolkaClock::blinkingSeparator()
{
    QFETCH(int, ms);
    QFETCH(QString, text);
    QLabel label;
    TolkaClock clock(&label);
    QCOMPARE(label.text(), QString("0:00"));
    clock.start(0);
    advanceTicks(ms);
    QCOMPARE(label.text(), text);
}

// Both directions stop at the same moment, but counting down holds at 0:00 while counting up shows
// the extra second, 5:01.
void TestTolkaClock::warnsCountsMinutesAndStopsItself_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::newRow("down") << true << "5:00"
                          << "0:00";
    QTest::newRow("up") << false << "0:00"
                        << "5:01";
}

void TestTolkaClock::warnsCountsMinutesAndStopsItself()
{
    QFETCH(bool, down);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QLabel label;
    TolkaClock clock(&label);
    clock.setCountDown(down);
    QSignalSpy warn(&clock, &TolkaClock::Achtung);
    QSignalSpy minutes(&clock, &TolkaClock::minute);
    QSignalSpy stops(&clock, &TolkaClock::stopped);
    clock.start(0);
    QCOMPARE(label.text(), startText);

    // One tick short of 285 s. The warning is due there, 15 s before the five minutes are up.
    advanceTicks(284500);
    QCOMPARE(warn.count(), 0);
    advanceTicks(500);
    QCOMPARE(warn.count(), 1);
    // Minutes 1 to 4 have passed at 285 s, and the fifth follows with the next 15 s.
    QCOMPARE(minutes.count(), 4);
    advanceTicks(15000);
    QCOMPARE(minutes.count(), 5);
    QCOMPARE(minutes.last().at(0).toInt(), 5);
    // At exactly 300 s the clock still runs: it stops itself one second later, at 301.
    QVERIFY(clock.running());
    QCOMPARE(stops.count(), 0);
    advanceTicks(1000);
    QVERIFY(!clock.running());
    QCOMPARE(stops.count(), 1);
    QCOMPARE(label.text(), endText);
    // seconds() gives the time run, not the time shown, so it is 301 for the clock that counts
    // down too.
    QCOMPARE(clock.seconds(), 301);
}

void TestTolkaClock::stopWhileBlankShowsColon()
{
    QLabel label;
    TolkaClock clock(&label);
    clock.start(0);
    // A whole second, which is the blank half of the blink. stop() must redraw, or the display
    // would stay without its colon.
    advanceTicks(3000);
    QCOMPARE(label.text(), QString("0 03"));
    clock.stop();
    QCOMPARE(label.text(), QString("0:03"));
}

// One setter takes two units: the small value 4 is read as minutes and gives 240 s, while 90 is
// taken as seconds.
void TestTolkaClock::maxTime_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("seconds");
    QTest::newRow("minutes") << 4 << 240;
    QTest::newRow("seconds") << 90 << 90;
}

void TestTolkaClock::maxTime()
{
    QFETCH(int, value);
    QFETCH(int, seconds);
    QLabel label;
    TolkaClock clock(&label);
    clock.setMaxTime(value);
    QCOMPARE(clock.maximumTime(), seconds);
}

void TestTolkaClock::resetOnRunningClock()
{
    QLabel label;
    TolkaClock clock(&label);
    QSignalSpy stops(&clock, &TolkaClock::stopped);
    clock.start(0);
    advanceTicks(5500);
    // On a running clock resetClock() changes neither the run nor the display, whereas reset()
    // below stops it and returns to 0:00. Neither emits stopped().
    clock.resetClock();
    QVERIFY(clock.running());
    QCOMPARE(label.text(), QString("0:05"));
    clock.reset();
    QVERIFY(!clock.running());
    QCOMPARE(label.text(), QString("0:00"));
    QCOMPARE(stops.count(), 0);
}

void TestTolkaClock::runsAcrossMidnight()
{
    // A routine that starts ten seconds before midnight must not stop at midnight.
    const QDateTime now = LumoClock::instance().currentDateTime();
    QDateTime target(now.date(), QTime(23, 59, 50));
    // If today's 23:59:50 is already over, the next day's is taken, so the clock is only ever
    // moved forward.
    if (target <= now)
        target = target.addDays(1);
    LumoClock::instance().advance(now.msecsTo(target));
    QLabel label;
    TolkaClock clock(&label);
    QSignalSpy stops(&clock, &TolkaClock::stopped);
    clock.start(0);
    // Midnight passes after 10 s. The odd half second ends the run with the colon shown, so the
    // text is "0:20" and not "0 20".
    advanceTicks(20500);
    QVERIFY(clock.running());
    QCOMPARE(stops.count(), 0);
    QCOMPARE(label.text(), QString("0:20"));
}

void TestTolkaClock::minuteSound_data()
{
    QTest::addColumn<bool>("soundOn");
    QTest::addColumn<int>("mode"); // 0 beep, 1 file
    QTest::addColumn<QStringList>("lines");
    const QString beep = "QApplication::beep()";
    QTest::newRow("files") << true << 1
                           << QStringList { "Soundfile=WAVE/1.wav", "Soundfile=WAVE/2.wav", "Soundfile=WAVE/3.wav",
                                  "Soundfile=WAVE/4.wav", "Soundfile=WAVE/5.wav" };
    QTest::newRow("beep") << true << 0 << QStringList { beep, beep, beep, beep, beep };
    // At the maximum a clock with buttons sounds even with the sound off.
    QTest::newRow("off") << false << 0 << QStringList { beep };
}

void TestTolkaClock::minuteSound()
{
    QFETCH(bool, soundOn);
    QFETCH(int, mode);
    QFETCH(QStringList, lines);
    TolkaClock clock(nullptr, true, 0);
    clock.config();
    clock.configWindow()->soundToggled(soundOn);
    clock.configWindow()->setMode(mode);
    // Reads the database file with plain SQL, past LumoProps, to show that the choice was really
    // stored. The order by key puts the sound switch before the mode.
    QCOMPARE(rawRows(db->fileName,
                 "SELECT value FROM LumoProps WHERE key IN ('ClockSoundOn','ClockUseWav') "
                 "ORDER BY key;"),
        QList<QStringList>({ { QString::number(soundOn ? 1 : 0) }, { QString::number(mode) } }));
    // A new clock reads the stored choice.
    TolkaClock again(nullptr, true, 0);
    again.config();
    QCOMPARE(again.configWindow()->sounds()->isEnabled(), soundOn);

    // Drops what the configuration above and earlier tests have logged, so that only this run's
    // sounds are counted.
    s_log.clear();
    clock.start(0);
    // Covers all five minutes and the second after them in which the clock stops itself.
    advanceTicks(301000);
    QStringList sounds;
    for (const QString& l : qAsConst(s_log))
        if (l.startsWith("Soundfile=") || l == "QApplication::beep()")
            sounds << l;
    QCOMPARE(sounds, lines);
}

// A bare number counts as seconds, so 90 shows as 1:30. Text without digits gives 0:00, and the
// clock starts all the same.
void TestTolkaClock::presetStartsClock_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("shown");
    QTest::newRow("4:45 counting down") << true << "4:45"
                                        << "4:45";
    QTest::newRow("typed 90 counting up") << false << "90"
                                          << "1:30";
    QTest::newRow("no digits") << false << "x"
                               << "0:00";
}

void TestTolkaClock::presetStartsClock()
{
    QFETCH(bool, down);
    QFETCH(QString, preset);
    QFETCH(QString, shown);
    TolkaClock clock(nullptr, true, 0);
    clock.setCountDown(down);
    clock.config();
    // The list follows the direction, set before config(): entry 1 is 15 s into the run, shown as
    // 4:45 counting down and 0:15 counting up.
    QCOMPARE(clock.configWindow()->presets()->itemText(1), down ? QString("4:45") : QString("0:15"));
    clock.configWindow()->presets()->setEditText(preset);
    clock.configWindow()->startClock();
    QVERIFY(clock.running());
    QVERIFY(!clock.configWindow()->isVisible());
    // Half a tick on, past the blank of the new second.
    advanceTicks(500);
    QCOMPARE(clock.button()->text(), shown);
}

void TestTolkaClock::compactDisplayDrivesClock()
{
    TolkaClock clock(nullptr, true, 1);
    clock.show();
    // Sent straight to the button, the way a right click would reach it. The test makes no
    // config() call here, so the window must come from this event.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(clock.button(), &menu);
    QVERIFY(menu.isAccepted());
    QVERIFY(clock.configWindow() && clock.configWindow()->isVisible());
    // The compact clock's window has no sound choice, unlike that of the clocks built with 0.
    QVERIFY(!clock.configWindow()->sounds());
    clock.configWindow()->hide();
    // The press itself switches the clock, before any release. The release in between makes the
    // next press a separate one, which stops it.
    QTest::mousePress(clock.button(), Qt::LeftButton);
    QVERIFY(clock.running());
    QTest::mouseRelease(clock.button(), Qt::LeftButton);
    QTest::mousePress(clock.button(), Qt::LeftButton);
    QVERIFY(!clock.running());
}

void TestTolkaClock::grabStandAlone()
{
    TolkaClock clock(nullptr, true, 0);
    clock.resize(260, 140);
    clock.show();
    clock.start(0);
    // 83 s is 1:23 and falls on the blank half of the blink; stop() brings the colon back for the
    // picture.
    advanceTicks(83000);
    clock.stop();
    QVERIFY(clock.grab().save(LUMO_BUILD_DIR "/tolkaclock.png"));
    clock.config();
    QVERIFY(clock.configWindow()->grab().save(LUMO_BUILD_DIR "/tolkaclockconfig.png"));
}

QTEST_MAIN(TestTolkaClock)
#include "tst_tolkaclock.moc"
