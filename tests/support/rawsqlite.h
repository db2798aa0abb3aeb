#ifndef RAWSQLITE_H
#define RAWSQLITE_H

#include <QList>
#include <QString>
#include <QStringList>

// Plain SQLite access to a database file, past the classes under test: what a test reads here is
// what the file really holds.
namespace RawSqlite {

// Every row of a query as texts (NULL as a null QString); empty when the file or statement fails.
QList<QStringList> rows(const QString& path, const char* sql);
// The first value of the first row, or a null QString.
QString value(const QString& path, const char* sql);
// The names of the tables in the order they were created.
QStringList tables(const QString& path);
// The column names of a table in their stored order.
QStringList columns(const QString& path, const char* table);
// Runs statements; false (with the message in *error when given) on failure.
bool exec(const QString& path, const char* sql, QString* error = nullptr);

// A file's bytes ("<missing>" when it cannot be read), to show that something left it untouched.
QByteArray fileBytes(const QString& path);
// Which of SQLite's files beside a database are there ("-journal", "-wal", "-shm").
QStringList companions(const QString& path);

// Damage made in place, for the tests of opening a file.
// Zeroes the root page of a table: every read of the table then fails as malformed.
bool zeroTablePage(const QString& path, const char* table, QString* error = nullptr);
// Cuts the file to half its length, as a copy or a disk that gave up halfway leaves it: SQLite
// then calls it malformed whatever is read.
bool cutToHalf(const QString& path, QString* error = nullptr);
// Marks the file as written in a format newer than SQLite reads: its schema format (header bytes 44
// to 47) 5, or else its read format version (byte 19) 3.
bool markNewerFormat(const QString& path, bool schemaFormat, QString* error = nullptr);
// Marks the file as written in a format newer than SQLite writes: its write format version (byte 18)
// 3. SQLite then reads it, and refuses every write.
bool markNewerWriteVersion(const QString& path, QString* error = nullptr);
// Leaves the file as a writer cut off in the middle of a transaction leaves it: some of the
// transaction's pages in the file, their old contents in a hot "-journal" beside it.
bool leaveHotJournal(const QString& path, QString* error = nullptr);
// Makes the table a view of its rows in which the column of the row with that ID is a blob beyond
// SQLite's limit: every read of it fails ("string or blob too big"), reads of the other rows or
// columns do not.
bool unreadableCell(const QString& path, const char* table, const char* column, int id, QString* error = nullptr);

} // namespace RawSqlite

#endif
