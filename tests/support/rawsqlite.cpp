/*
 * Inspects SQLite files without the application's database classes and damages them in controlled
 * ways for error tests. Reading goes through rows(), on which value(), tables() and columns()
 * build; changes by SQL go through exec(). Other helpers overwrite or cut the file's bytes
 * directly. Each SQL call closes its connection before it returns, so the byte-level helpers do
 * not work beside a connection opened here.
 */
#include "rawsqlite.h"

#include <QFile>

#include <sqlite3.h>

namespace RawSqlite {

QList<QStringList> rows(const QString& path, const char* sql)
{
    QList<QStringList> result;
    sqlite3* db = nullptr;
    // Read-only, so looking at a missing file does not create it. The connection is closed after a
    // failed open too.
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
                // NULL becomes a null string, an empty text an empty one. The byte count keeps
                // text after an embedded zero.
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
    // No row, or a query that failed, gives a null string, which toInt() turns into 0;
    // zeroTablePage() relies on this.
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
        // In the result of table_info the name is the second column, after the column's index.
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
    // Runs several statements in turn and stops at the first that fails; earlier ones keep their
    // effect unless they share a transaction.
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(message);
    sqlite3_free(message);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

// Renames the table and puts a view of the same name in its place. The view yields a blob of
// 2,000,000,000 bytes for one cell, above SQLite's default limit of 1,000,000,000, so reading that
// cell fails while other rows stay readable. The table needs a column ID, and writing to the view
// fails as well.
bool unreadableCell(const QString& path, const char* table, const char* column, int id, QString* error)
{
    QStringList names = columns(path, table);
    const int at = names.indexOf(QLatin1String(column));
    if (at < 0) {
        if (error)
            *error = QStringLiteral("no column %1").arg(QLatin1String(column));
        return false;
    }
    // The alias keeps the column's name, so queries written for the table still fit the view.
    names[at]
        = QStringLiteral("CASE WHEN ID = %1 THEN zeroblob(2000000000) ELSE %2 END AS %2").arg(id).arg(names.at(at));
    const QString sql = QStringLiteral("ALTER TABLE %1 RENAME TO %1_rows; CREATE VIEW %1 AS SELECT %2 FROM %1_rows;")
                            .arg(QLatin1String(table), names.join(QStringLiteral(", ")));
    return exec(path, sql.toUtf8().constData(), error);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // The marker keeps a missing file distinct from an empty one when contents are compared.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList companions(const QString& path)
{
    QStringList found;
    for (const char* suffix : { "-journal", "-wal", "-shm" })
        if (QFile::exists(path + QLatin1String(suffix)))
            found << QLatin1String(suffix);
    return found;
}

bool zeroTablePage(const QString& path, const char* table, QString* error)
{
    const QByteArray sql
        = QByteArray("SELECT rootpage FROM sqlite_master WHERE type='table' AND name='") + table + "';";
    // An unknown table gives 0, which the check below refuses. Page 1 is refused too: it holds the
    // file header and the schema.
    const int root = value(path, sql.constData()).toInt();
    const int pageSize = value(path, "PRAGMA page_size;").toInt();
    QFile file(path);
    // Pages count from 1, so with 4096-byte pages root page 3 starts at byte 8192. A page of zeros
    // has no valid b-tree type, so reading the table fails while the schema stays intact.
    if (root < 2 || pageSize <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek(qint64(root - 1) * pageSize)
        || file.write(QByteArray(pageSize, '\0')) != pageSize) {
        if (error)
            *error = QStringLiteral("no root page of %1 in %2 (%3)").arg(table, path, file.errorString());
        return false;
    }
    return true;
}

bool cutToHalf(const QString& path, QString* error)
{
    QFile file(path);
    // The minimum leaves at least 1024 bytes, so the file header survives and the missing half is
    // what SQLite runs into. A missing file has size 0 and is refused.
    if (file.size() < 2 * 1024 || !file.resize(file.size() / 2)) {
        if (error)
            *error = QStringLiteral("cannot cut %1 (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}

namespace {
bool setHeaderByte(const QString& path, int offset, char value, QString* error)
{
    QFile file(path);
    // Opened for reading as well, because opening for writing alone would empty the file.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(offset) || file.write(&value, 1) != 1) {
        if (error)
            *error = QStringLiteral("cannot mark %1 (%2)").arg(path, file.errorString());
        return false;
    }
    return true;
}
} // namespace

bool markNewerFormat(const QString& path, bool schemaFormat, QString* error)
{
    // Byte 47 is the low byte of the schema format, where SQLite knows values up to 4; byte 19 is
    // the read version, known up to 2. One step above either keeps SQLite from reading the file.
    return setHeaderByte(path, schemaFormat ? 47 : 19, schemaFormat ? 5 : 3, error);
}

bool markNewerWriteVersion(const QString& path, QString* error)
{
    // Byte 18 is the write version. A value above 2 leaves the database readable but not writable.
    return setHeaderByte(path, 18, 3, error);
}

bool leaveHotJournal(const QString& path, QString* error)
{
    // A copy is written with a cache too small for the transaction, so SQLite has to move pages
    // into the file before the commit, with their old contents safe in the journal. File and
    // journal are taken over while the transaction is open, and the writer then gives up.
    const QString writer = path + QStringLiteral(".writer");
    const QString journal = QStringLiteral("-journal");
    // Leftovers of an earlier run have to go, since QFile::copy() does not overwrite.
    QFile::remove(writer);
    QFile::remove(writer + journal);
    sqlite3* db = nullptr;
    char* message = nullptr;
    // 300 rows of 900 bytes make about 270,000 bytes, far more than two cached pages hold.
    bool ok = QFile::copy(path, writer) && sqlite3_open(writer.toUtf8().constData(), &db) == SQLITE_OK
        && sqlite3_exec(db,
               "PRAGMA cache_size=2; BEGIN; CREATE TABLE interrupted (x);"
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
               " INSERT INTO interrupted SELECT zeroblob(900) FROM n;",
               nullptr, nullptr, &message)
            == SQLITE_OK;
    // Copied before the rollback below, which would remove the journal. The copy is named after
    // path, so the next connection to it finds the journal and undoes the unfinished transaction.
    // No journal may exist beside path beforehand, or the last copy fails.
    ok = ok && QFile::exists(writer + journal) && QFile::remove(path) && QFile::copy(writer, path)
        && QFile::copy(writer + journal, path + journal);
    if (!ok && error)
        *error = message ? QString::fromUtf8(message) : QStringLiteral("no journal taken over for %1").arg(path);
    sqlite3_free(message);
    // Also reached when the first copy failed and db is still null; SQLite then returns an error
    // from the rollback and ignores the close.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(writer);
    QFile::remove(writer + journal);
    return ok;
}

} // namespace RawSqlite
