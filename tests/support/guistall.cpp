/*
 * Adds up the time SQLite reports for finished statements and, at each timer tick, keeps the
 * longest sum and the longest stretch between ticks. The trace callback feeds the atomic counter,
 * so statements may finish on another thread than the one that ticks.
 */
#include "guistall.h"

#include <sqlite3.h>

GuiStall::GuiStall(sqlite3* connection)
    : db(connection)
{
    timer.setInterval(5);
    connect(&timer, &QTimer::timeout, this, &GuiStall::tick);
    if (db)
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &GuiStall::traced, this);
}

GuiStall::~GuiStall()
{
    if (db)
        sqlite3_trace_v2(db, 0, nullptr, nullptr);
}

int GuiStall::traced(unsigned kind, void* self, void*, void* nanoseconds)
{
    if (kind == SQLITE_TRACE_PROFILE && nanoseconds)
        static_cast<GuiStall*>(self)->statementNs += *static_cast<const sqlite3_int64*>(nanoseconds);
    return 0;
}

void GuiStall::start()
{
    statementNs = 0;
    sinceTick.start();
    timer.start();
}

void GuiStall::stop()
{
    timer.stop();
    // Closes the last stretch, which no timer tick would count any more.
    tick();
}

qint64 GuiStall::takeDatabaseMs()
{
    // Reads and clears in one step, so no statement time added in between is lost. Fractions of a
    // millisecond are dropped: 2700000 ns give 2.
    return statementNs.exchange(0) / 1000000;
}

void GuiStall::tick()
{
    longestGap = qMax(longestGap, sinceTick.restart());
    longestDatabase = qMax(longestDatabase, takeDatabaseMs());
}
