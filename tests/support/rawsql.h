#pragma once

#include "rawsqlite.h"

// Short names for the plain SQLite reads of the settings and base tests.
inline QList<QStringList> rawRows(const QString& path, const char* sql)
{
    return RawSqlite::rows(path, sql);
}

inline bool rawExec(const QString& path, const char* sql, QString* error = nullptr)
{
    return RawSqlite::exec(path, sql, error);
}
