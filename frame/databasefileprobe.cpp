#include "databasefileprobe.h"

#include "core/lumodb.h"

#include <QFile>
#include <sqlite3.h>

namespace {

DatabaseFileProbe::State fromSqlite(int rc, sqlite3* h, QString* error)
{
    if (error)
        *error = QString::fromUtf8(h ? sqlite3_errmsg(h) : sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseFileProbe::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DatabaseFileProbe::Foreign;
    default:
        return DatabaseFileProbe::Unreadable;
    }
}

} // namespace

DatabaseFileProbe::State DatabaseFileProbe::probe(const QString& fileName, int expectedMagic, QString* error)
{
    if (error)
        error->clear();
    QFile file(fileName);
    if (!file.exists())
        return Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return Unreadable;
    }
    static const char header[] = "SQLite format 3";
    const QByteArray head = file.read(sizeof header);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return Unreadable;
    }
    // SQLite makes an empty file a new database.
    if (head.isEmpty())
        return New;
    file.close();
    if (head != QByteArray(header, sizeof header)) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB));
        return Foreign;
    }

    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    State state = Usable;
    if (rc != SQLITE_OK) {
        state = fromSqlite(rc, h, error);
    } else {
        sqlite3_stmt* st = nullptr;
        // Reading the schema is what meets a lock or a damaged file first.
        rc = sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM sqlite_master WHERE type='table';", -1, &st, nullptr);
        int tables = 0;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                tables = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            st = nullptr;
        }
        if (rc != SQLITE_ROW) {
            state = fromSqlite(rc, h, error);
        } else if (tables == 0) {
            state = New;
        } else {
            int magic = -1;
            rc = sqlite3_prepare_v2(h, "SELECT magic FROM Descriptor;", -1, &st, nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(st);
                if (rc == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
                    magic = sqlite3_column_int(st, 0);
                sqlite3_finalize(st);
            }
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_IOERR) {
                state = fromSqlite(rc, h, error);
            } else if (magic != expectedMagic) {
                // No descriptor, an empty one, or one of another kind.
                state = Foreign;
                if (error)
                    *error = LumoDB::errorText(LumoDB::ErrWrongType);
            } else {
                // Of the right kind, yet maybe damaged further in: such a file is not taken over.
                const LumoDB::FileState pages = LumoDB::checkFile(h, error);
                if (pages == LumoDB::FileLocked) {
                    state = Locked;
                    if (error)
                        *error = LumoDB::lockedText();
                } else if (pages == LumoDB::FileUnreadable) {
                    state = Unreadable;
                } else if (pages != LumoDB::FileSound) {
                    state = Foreign;
                    if (error)
                        *error = LumoDB::damagedText();
                } else if (error) {
                    error->clear();
                }
            }
        }
    }
    sqlite3_close(h);
    return state;
}
