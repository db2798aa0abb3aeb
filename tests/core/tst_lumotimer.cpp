// Long intervals (25 s liveness, 5 s replies) are tested by moving the program clock, so the
// timers must follow it exactly: fire once per passed period, in their own thread.
#include "core/lumoclock.h"
#include "core/lumotimer.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest/QtTest>

// Arms LumoTimer objects, moves the shared LumoClock with advance() and counts the timeouts that
// follow. Timeouts need a running event loop, so a case that expects one waits with a QTRY macro,
// while one that expects none runs processEvents() before it counts. What one case adds to the
// clock stays there for the next, so expected values are relative to a reading or a start() in the
// same case.
class TestLumoTimer : public QObject
{
    Q_OBJECT

private slots:
    void clockAdvances();
    void singleShotFiresOnAdvance();
    void periodicCatchesUpAndRearms();
    void receiverMayStopDuringCatchUp();
    void realTimerStillRuns();
    void firesInItsOwnThread();
};

void TestLumoTimer::clockAdvances()
{
    LumoClock& clock = LumoClock::instance();
    QSignalSpy spy(&clock, &LumoClock::advanced);
    const qint64 ms = clock.nowMs();
    const time_t t = clock.currentTime();
    const QDateTime dt = clock.currentDateTime();
    clock.advance(3600 * 1000);
    clock.advance(-5000); // the clock never runs backwards
    // Real time goes on between the two readings, so the difference may exceed the hour but not
    // fall short of it.
    QVERIFY(clock.nowMs() >= ms + 3600 * 1000);
    QVERIFY(clock.currentTime() >= t + 3600);
    QVERIFY(dt.msecsTo(clock.currentDateTime()) >= 3600 * 1000);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toLongLong(), 3600 * 1000);
}

void TestLumoTimer::singleShotFiresOnAdvance()
{
    LumoTimer timer;
    timer.setSingleShot(true);
    QSignalSpy spy(&timer, &LumoTimer::timeout);
    timer.start(60000);
    // Leaves 1000 ms of the 60000, which the next advance uses up.
    LumoClock::instance().advance(59000);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
    LumoClock::instance().advance(1000);
    QTRY_COMPARE(spy.count(), 1);
    QVERIFY(!timer.isActive());
    LumoClock::instance().advance(120000);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

void TestLumoTimer::periodicCatchesUpAndRearms()
{
    LumoTimer timer;
    timer.setInterval(1000);
    QSignalSpy spy(&timer, &LumoTimer::timeout);
    timer.start();
    LumoClock::instance().advance(3500);
    // 3500 ms hold three full periods of 1000; the remaining 500 count towards the fourth.
    QTRY_COMPARE(spy.count(), 3);
    QVERIFY(timer.isActive());
    LumoClock::instance().advance(400);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 3);
    // 3500 + 400 + 100 reaches 4000, the fourth multiple counted from start(), not from the
    // catch-up.
    LumoClock::instance().advance(100);
    QTRY_COMPARE(spy.count(), 4);
    timer.stop();
    LumoClock::instance().advance(5000);
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 4);
}

void TestLumoTimer::receiverMayStopDuringCatchUp()
{
    LumoTimer timer;
    int fired = 0;
    connect(&timer, &LumoTimer::timeout, this, [&] {
        ++fired;
        // 2000 ms make ten periods of 200 due at once; stopping in the first timeout must drop the
        // other nine.
        timer.stop();
    });
    timer.start(200);
    LumoClock::instance().advance(2000);
    QTRY_COMPARE(fired, 1);
    QCoreApplication::processEvents();
    QCOMPARE(fired, 1);
}

void TestLumoTimer::realTimerStillRuns()
{
    LumoTimer timer;
    QSignalSpy spy(&timer, &LumoTimer::timeout);
    timer.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() >= 3, 5000);
    timer.setSingleShot(true);
    timer.start(10);
    const int before = spy.count();
    QTRY_COMPARE(spy.count(), before + 1);
    QTest::qWait(60);
    QCOMPARE(spy.count(), before + 1);
}

void TestLumoTimer::firesInItsOwnThread()
{
    QThread worker;
    worker.start();
    auto* timer = new LumoTimer;
    timer->moveToThread(&worker);
    QThread* firedIn = nullptr;
    QAtomicInt fired;
    connect(timer, &LumoTimer::timeout, timer, [&] {
        // Written before the ordered increment, so the main thread may read it once loadAcquire()
        // returns 1.
        firedIn = QThread::currentThread();
        fired.fetchAndAddOrdered(1);
    });
    // Blocks until the worker has started the timer; otherwise the clock could move before the
    // timer runs.
    QMetaObject::invokeMethod(
        timer, [timer] { timer->start(25000); }, Qt::BlockingQueuedConnection);
    LumoClock::instance().advance(25000);
    QTRY_COMPARE(fired.loadAcquire(), 1);
    QCOMPARE(firedIn, &worker);
    // The deletion needs the worker's event loop, so it comes before quit().
    QMetaObject::invokeMethod(
        timer, [timer] { delete timer; }, Qt::BlockingQueuedConnection);
    worker.quit();
    QVERIFY(worker.wait(5000));
}

QTEST_MAIN(TestLumoTimer)
#include "tst_lumotimer.moc"
