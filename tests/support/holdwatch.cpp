#include "holdwatch.h"

#include "heldfile.h"

#include "core/lumoclock.h"
#include "core/lumolockwait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <memory>

HoldWatch whileHeld(const QString& path, const QByteArray& statements, int holdMs, const std::function<void()>& action,
    QWidget* busy, int realMs)
{
    HoldWatch watch;
    HeldFile other(path, statements.constData());
    if (!other.holds()) {
        watch.error = other.error;
        return watch;
    }
    std::unique_ptr<FastClock> fast;
    bool heldAtTick = true;
    QElapsedTimer real;
    QElapsedTimer sinceTick;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        const bool held = other.holds();
        if (heldAtTick)
            watch.stall = qMax(watch.stall, gap);
        heldAtTick = held;
        if (held && busy && !busy->isEnabled() && QApplication::overrideCursor()
            && QApplication::overrideCursor()->shape() == Qt::WaitCursor) {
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
    ticker.start(5);
    action();
    watch.waited = LumoClock::instance().nowMs() - start;
    ticker.stop();
    if (heldAtTick)
        watch.stall = qMax(watch.stall, sinceTick.elapsed());
    // The rest of a long hold passes by the fast clock: the caller goes on with the file free.
    if (!fast)
        fast.reset(new FastClock);
    while (other.holds())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    fast.reset();
    return watch;
}
