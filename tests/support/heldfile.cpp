/*
 * Keeps a database file locked through a second connection and ends that transaction on demand or
 * from a thread, after real time, clock time or a waiting commit. The threaded variants all finish
 * in release(), which clears the held flag only if the closing SQL succeeded. FastClock pushes the
 * program's clock forward from a thread of its own, which shortens the waits measured by that
 * clock.
 */
#include "heldfile.h"

#include "core/lumoclock.h"

#include <QElapsedTimer>
#include <sqlite3.h>

HeldFile::HeldFile(const QString& path, const char* statements)
{
    char* message = nullptr;
    held = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, statements, nullptr, nullptr, &message) == SQLITE_OK;
    // SQLite gives no message when the open itself failed; the text then comes from the
    // connection.
    if (!held)
        error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
}

HeldFile::~HeldFile()
{
    // The thread uses this object and its connection, so it has to end before either goes away.
    if (releaser)
        releaser->wait();
    // Autocommit is off only while a transaction is open, so one already ended is not rolled back
    // again.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

bool HeldFile::release(const char* endSql)
{
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, endSql, nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    else
        held = false;
    sqlite3_free(message);
    return ok;
}

void HeldFile::releaseAfter(int ms, const char* endSql)
{
    // The connection is SQLite's serialized kind: the test's thread does not use it meanwhile.
    releaser.reset(QThread::create([this, ms, endSql] {
        QThread::msleep(ulong(ms));
        release(endSql);
    }));
    releaser->start();
}

void HeldFile::releaseAfterClock(int ms, const char* endSql)
{
    // Taken before the thread starts, so its start-up time counts as part of the hold.
    const qint64 due = LumoClock::instance().nowMs() + ms;
    releaser.reset(QThread::create([this, due, endSql] {
        while (LumoClock::instance().nowMs() < due)
            QThread::msleep(1);
        release(endSql);
    }));
    releaser->start();
}

void HeldFile::releaseAfterCommitWaits(int ms, const char* endSql)
{
    const QByteArray path = QByteArray(sqlite3_db_filename(db, "main"));
    releaser.reset(QThread::create([this, ms, endSql, path] {
        // A reader of its own finds the file refused to new readers once the commit waits.
        sqlite3* probe = nullptr;
        bool waiting = false;
        QElapsedTimer real;
        real.start();
        if (sqlite3_open_v2(path.constData(), &probe, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            while (!waiting && real.elapsed() < 30000) {
                // The mask cuts extended result codes down to the basic one. The probe has no busy
                // timeout and returns at once. The held statements must still let readers in, or
                // the first probe would pass for a waiting commit.
                waiting = (sqlite3_exec(probe, "SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr) & 0xff)
                    == SQLITE_BUSY;
                if (!waiting)
                    QThread::msleep(1);
            }
        }
        sqlite3_close(probe);
        // The lock then stays until release() or the destructor.
        if (!waiting)
            return;
        const qint64 due = LumoClock::instance().nowMs() + ms;
        while (LumoClock::instance().nowMs() < due)
            QThread::msleep(1);
        release(endSql);
    }));
    releaser->start();
}

FastClock::FastClock()
{
    mover.reset(QThread::create([this] {
        QElapsedTimer real;
        real.start();
        qint64 moved = 0;
        while (!stop.load()) {
            QThread::msleep(1);
            // After 100 ms of real time due is 900; with the 100 ms that passed by themselves the
            // clock is 1000 ms on. Working from the total makes up for sleeps that last longer
            // than 1 ms.
            const qint64 due = 9 * real.elapsed();
            LumoClock::instance().advance(due - moved);
            moved = qMax(moved, due);
        }
    }));
    mover->start();
}

FastClock::~FastClock()
{
    stop = true;
    mover->wait();
}
