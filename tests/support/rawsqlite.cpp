#include "rawsqlite.h"

#include <sqlite3.h>

namespace RawSqlite {

QList<QStringList> rows(const QString& path, const char* sql)
{
    QList<QStringList> result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                row << (text ? QString::fromUtf8(text, sqlite3_column_bytes(st, i)) : QString());
            }
            result << row;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return result;
}

QString value(const QString& path, const char* sql)
{
    const QList<QStringList> r = rows(path, sql);
    return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
}

QStringList tables(const QString& path)
{
    QStringList names;
    for (const QStringList& row : rows(path, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid;"))
        names << row.value(0);
    return names;
}

QStringList columns(const QString& path, const char* table)
{
    QStringList names;
    const QByteArray sql = QByteArray("PRAGMA table_info(") + table + ");";
    for (const QStringList& row : rows(path, sql.constData())) {
        if (row.size() > 1)
            names << row.at(1);
    }
    return names;
}

bool exec(const QString& path, const char* sql, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message);
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

} // namespace RawSqlite
