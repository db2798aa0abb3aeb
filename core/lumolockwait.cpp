/*
 * Repeats a database attempt while it fails on a lock, until it succeeds, its time budget is
 * spent, or the database or widget is destroyed. Between attempts a local event loop runs, so the
 * program goes on handling events. The first pause also brings up the wait cursor and, given a
 * widget, disables it and lays a label over it. Both ends of run() and the destructor undo this
 * through endWaiting(), which does nothing when no wait is shown.
 */
#include "lumolockwait.h"

#include "lumoclock.h"
#include "lumoreadsnapshot.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWidget>

namespace {

// The widget stays while its data is waited for: its dialog's method is still under way.
class CloseRefusal : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

LumoLockWait::LumoLockWait(LumoDB* database, QWidget* widget)
    : db(database)
    , busy(widget)
    , hadDb(database != nullptr)
    , hadBusy(widget != nullptr)
{ }

LumoLockWait::~LumoLockWait()
{
    endWaiting();
}

QString LumoLockWait::waitingText()
{
    return tr("warte auf die Datenbank …");
}

bool LumoLockWait::gone() const
{
    // The flags from construction tell an object destroyed since then from one that was null from
    // the start, which does not stop the attempts.
    return (hadDb && !db) || (hadBusy && !busy);
}

bool LumoLockWait::run(LumoDB::Wait budget, const std::function<bool()>& attempt)
{
    qint64 since = -1;
    for (;;) {
        if (gone())
            break;
        bool ok;
        {
            // The inner block ends the brief waits before the pause, whose event loop may run
            // other code on the same database.
            const LumoDB::BriefWaits brief(db);
            ok = attempt();
        }
        if (ok) {
            endWaiting();
            return true;
        }
        // A file refused until it is opened again stays refused however long one waits.
        if (!db || !db->failedOnLock() || !db->unusableReason().isEmpty())
            break;
        const qint64 now = LumoClock::instance().nowMs();
        // The budget counts from the end of the first failed attempt, so one that succeeds at once
        // shows no sign of waiting.
        if (since < 0)
            since = now;
        // With a budget of 1000 ms and 990 gone, 10 are left, and the next pause lasts at most 10
        // ms.
        const qint64 left = LumoDB::waitMs(budget) - (now - since);
        if (left <= 0)
            break;
        showWaiting();
        pause(int(qMin<qint64>(pauseMs, left)));
    }
    endWaiting();
    return false;
}

std::unique_ptr<LumoReadSnapshot> LumoLockWait::beginRead()
{
    std::unique_ptr<LumoReadSnapshot> reads;
    run(LumoDB::Wait::Opening, [&] {
        reads.reset(new LumoReadSnapshot(db));
        return reads->ok();
    });
    // No attempt was made because the database or widget had already gone: the caller still gets
    // an object, never a null pointer.
    if (!reads)
        reads.reset(new LumoReadSnapshot(nullptr));
    return reads;
}

void LumoLockWait::pause(int ms)
{
    // By the program's clock, looked at every few milliseconds: a LumoTimer would join the clock's
    // signal anew at every pause, and leave it again, dozens of times in one wait.
    const qint64 due = LumoClock::instance().nowMs() + ms;
    QEventLoop loop;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&loop, due] {
        if (LumoClock::instance().nowMs() >= due)
            loop.quit();
    });
    // Destruction of either object ends the pause early, and gone() then stops run() before
    // another attempt.
    if (db)
        QObject::connect(db.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    if (busy)
        QObject::connect(busy.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    look.start(qMin(ms, 5));
    loop.exec();
}

void LumoLockWait::showWaiting()
{
    if (waiting)
        return;
    waiting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy)
        return;
    // Remembered so that endWaiting() leaves a widget disabled that was so before the wait.
    disabledHere = busy->isEnabled();
    if (disabledHere)
        busy->setEnabled(false);
    closeRefusal.reset(new CloseRefusal);
    busy->installEventFilter(closeRefusal.get());
    line = new QLabel(waitingText(), busy);
    // Readable although its disabled widget draws everything else grey.
    QPalette palette = line->palette();
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Window })
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    line->setFrameStyle(QFrame::Panel | QFrame::Raised);
    line->setMargin(12);
    QFont font = line->font();
    font.setBold(true);
    line->setFont(font);
    line->adjustSize();
    line->move((busy->width() - line->width()) / 2, (busy->height() - line->height()) / 2);
    line->show();
    line->raise();
}

void LumoLockWait::endWaiting()
{
    if (!waiting)
        return;
    waiting = false;
    QApplication::restoreOverrideCursor();
    delete line;
    if (busy) {
        busy->removeEventFilter(closeRefusal.get());
        if (disabledHere)
            busy->setEnabled(true);
    }
    closeRefusal.reset();
    disabledHere = false;
}
