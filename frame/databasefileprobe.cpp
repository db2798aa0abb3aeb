#include "databasefileprobe.h"

#include "core/lumodb.h"
#include "core/lumohelpers.h"

#include <QFile>
#include <sqlite3.h>

namespace {

// What the check of the pages says, told as the database object tells it at opening.
DatabaseFileProbe::State fromCheck(sqlite3* h, QString* error)
{
    const LumoDB::FileState state = LumoDB::checkFile(h, error);
    if (error && state != LumoDB::FileUnreadable)
        *error = LumoDB::stateText(state);
    switch (state) {
    case LumoDB::FileSound:
        return DatabaseFileProbe::Usable;
    case LumoDB::FileLocked:
        return DatabaseFileProbe::Locked;
    case LumoDB::FileDamaged:
        return DatabaseFileProbe::Damaged;
    case LumoDB::FileUnsupported:
        return DatabaseFileProbe::Unsupported;
    case LumoDB::FileNotDatabase:
        return DatabaseFileProbe::Foreign;
    case LumoDB::FileUnreadable:
        break;
    }
    return DatabaseFileProbe::Unreadable;
}

// A refusal the check of the pages did not meet again: only a lock is told apart. The file carries
// SQLite's header by now, so it is never taken for a file of another kind. opening: the file h could
// not open.
DatabaseFileProbe::State fromSqlite(int rc, sqlite3* h, QString* error, const QString& opening = QString())
{
    if (error)
        *error = LumoDB::failureText(h, opening);
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseFileProbe::Locked;
    default:
        return DatabaseFileProbe::Unreadable;
    }
}

} // namespace

DatabaseFileProbe::State DatabaseFileProbe::probe(const QString& fileName, int expectedMagic, QString* error)
{
    if (error)
        error->clear();
    // A folder or a pipe is never set aside as a foreign file, and a pipe is not opened at all; a
    // link to nothing or in a loop is told as such, not as a missing file.
    const QString notFile = notAFileReason(fileName);
    if (!notFile.isEmpty()) {
        if (error)
            *error = notFile;
        return Unreadable;
    }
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
            *error = LumoDB::errorText(LumoDB::ErrWrongType);
        return Foreign;
    }

    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(fileName.toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    State state = Usable;
    if (rc != SQLITE_OK) {
        state = fromSqlite(rc, h, error, fileName);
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
            // The check meets the same refusal and tells what it means.
            state = fromCheck(h, error);
            if (state == Usable)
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
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED || rc == SQLITE_IOERR || rc == SQLITE_CORRUPT) {
                state = fromCheck(h, error);
                if (state == Usable)
                    state = fromSqlite(rc, h, error);
            } else if (magic != expectedMagic) {
                // No descriptor, an empty one, or one of another kind.
                state = Foreign;
                if (error)
                    *error = LumoDB::errorText(LumoDB::ErrWrongType);
            } else {
                // Of the right kind, yet maybe damaged further in: such a file is not taken over.
                state = fromCheck(h, error);
            }
        }
    }
    sqlite3_close(h);
    return state;
}
