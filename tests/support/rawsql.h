#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Plain SQLite access to a file, past the classes under test: what any other program would see.
// rawRows answers the rows of a query (NULL as a null QString), empty when the file cannot be read.
QList<QStringList> rawRows(const QString& path, const char* sql);
// Runs statements; false (with the reason in *error) when one fails.
bool rawExec(const QString& path, const char* sql, QString* error = nullptr);
