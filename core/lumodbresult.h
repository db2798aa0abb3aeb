#pragma once

#include <QList>
#include <QStringList>

// What a query hands back: the statement's column names and declared types, and every row as texts
// (NULL values read as empty texts).
struct LumoDBResult
{
    QStringList columns;
    QStringList types;
    QList<QStringList> rows;

    void clear()
    {
        columns.clear();
        types.clear();
        rows.clear();
    }
};
