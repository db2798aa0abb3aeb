#ifndef BENCH_PLAINSQLITE_H
#define BENCH_PLAINSQLITE_H

#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <sqlite3.h>

#include <type_traits>

// Milliseconds one write takes; a write that answers false ends the run.
template <typename Work> double timedWrite(Work work)
{
    QElapsedTimer timer;
    timer.start();
    if constexpr (std::is_same_v<decltype(work()), bool>) {
        if (!work())
            qFatal("a write failed");
    } else {
        work();
    }
    return timer.nsecsElapsed() / 1e6;
}

// The baseline's own connection: the plain C API, as durable as the program's (synchronous=FULL),
// with the table made by createSql.
inline sqlite3* openPlainSqlite(const QString& file, const char* createSql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
    sqlite3_exec(db, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, createSql, nullptr, nullptr, nullptr);
    return db;
}

#endif
