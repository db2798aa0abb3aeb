/*
 * Reads rows from an SQLite file or runs SQL on it, with a connection opened and closed in each
 * call, so none stays open between calls.
 */
#include "rawsql.h"

#include <sqlite3.h>

QList<QStringList> rawRows(const QString& path, const char* sql)
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    // Read-only, so a missing file is not created; it just gives no rows.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
                rows << row;
            }
        }
        sqlite3_finalize(st);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed in either
    // case.
    sqlite3_close(db);
    return rows;
}

bool rawExec(const QString& path, const char* sql, QString* error)
{
    sqlite3* db = nullptr;
    char* message = nullptr;
    int rc = sqlite3_open(path.toUtf8().constData(), &db);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // Without a message from the execution, as when opening failed, the connection's own error
    // text is used.
    if (rc != SQLITE_OK && error)
        *error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}
