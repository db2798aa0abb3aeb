/*
 * Holds the file through a HeldFile, runs the action and measures from a 5 ms ticker how long the
 * event loop and the office's statements took meanwhile. The ticker fires only while the action
 * lets events run; what is left after its last tick is added at the end. Real time passes first,
 * then a FastClock takes over, and the function returns when the hold has ended.
 */
#include "holdwatch.h"

#include "guistall.h"
#include "heldfile.h"

#include "core/lumoclock.h"
#include "core/lumolockwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <memory>

HoldWatch whileHeld(const QString& path, sqlite3* connection, const QByteArray& statements, int holdMs,
    const std::function<void()>& action, QWidget* busy, int realMs)
{
    HoldWatch watch;
    HeldFile other(path, statements.constData());
    if (!other.holds()) {
        watch.error = other.error;
        return watch;
    }
    std::unique_ptr<FastClock> fast;
    // Its statements' time, taken at each tick; counted from a tick that found the file held.
    GuiStall meter(connection);
    bool heldAtTick = true;
    QElapsedTimer real;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        watch.gap = qMax(watch.gap, sinceTick.restart());
        const qint64 database = meter.takeDatabaseMs();
        const bool held = other.holds();
        // A stretch counts by the state at its beginning: the one in which the file is let go
        // still counts, the next one does not.
        if (heldAtTick)
            watch.stall = qMax(watch.stall, database);
        heldAtTick = held;
        if (held && busy && !busy->isEnabled() && QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::WaitCursor) {
            // Looked for only with busy disabled and the wait cursor set, so all three signs have
            // to be there at the same tick.
            for (QLabel* line : busy->findChildren<QLabel*>())
                watch.toldWaiting
                    = watch.toldWaiting || (line->text() == LumoLockWait::waitingText() && line->isVisible());
        }
        if (!fast && real.elapsed() >= realMs)
            fast.reset(new FastClock);
    });
    const qint64 start = LumoClock::instance().nowMs();
    other.releaseAfterClock(holdMs);
    real.start();
    sinceTick.start();
    // Drops statement time from before the action.
    meter.takeDatabaseMs();
    ticker.start(5);
    action();
    watch.waited = LumoClock::instance().nowMs() - start;
    ticker.stop();
    watch.gap = qMax(watch.gap, sinceTick.elapsed());
    if (heldAtTick)
        watch.stall = qMax(watch.stall, meter.takeDatabaseMs());
    // The rest of a long hold passes by the fast clock: the caller goes on with the file free.
    if (!fast)
        fast.reset(new FastClock);
    // The releasing thread waits for the program's clock, so the FastClock has to run until the
    // hold ends.
    while (other.holds())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    fast.reset();
    return watch;
}
