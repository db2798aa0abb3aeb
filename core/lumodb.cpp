#include "lumodb.h"
#include "lumoclock.h"
#include "lumohelpers.h"
#include "lumosavefile.h"
#include "lumowhereabouts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QMutexLocker>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <crypt.h>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const createDescriptorSql
    = "DROP TABLE IF EXISTS Descriptor;\n"
      "CREATE TABLE Descriptor (magic INTEGER, version VARCHAR(128), rdPasswd VARCHAR(16), wrPasswd VARCHAR(16));\n"
      "INSERT INTO Descriptor (magic, version, rdPasswd, wrPasswd) VALUES (?, ?, ?, ?);";

// Statement texts from the cache key on: keep the cache small, the hot statements are few.
const int statementCacheLimit = 128;

bool isIdentifier(const char* name)
{
    if (!name || !*name || !(isalpha(uchar(*name)) || *name == '_'))
        return false;
    for (const char* p = name; *p; ++p) {
        if (!(isalnum(uchar(*p)) || *p == '_'))
            return false;
    }
    return true;
}

bool onlyWhitespace(const char* text)
{
    for (; text && *text; ++text) {
        if (!isspace(uchar(*text)))
            return false;
    }
    return true;
}

// Whether the process may write the file. access() lets root write anything; a file whose owner took
// away every write bit is still meant to stay unchanged, so root honours the bits too.
bool fileWritable(const QString& fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    if (::access(path.constData(), W_OK) != 0)
        return false;
    if (::geteuid() == 0) {
        struct stat st;
        if (::stat(path.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return false;
    }
    return true;
}

// Traditional DES crypt(3) with the password's first two characters as salt (the file format keeps
// these hashes). A one-character password doubles its character as salt. Salts outside ./0-9A-Za-z
// make libcrypt fail: such a password has no hash, which callers must treat as an error, never as
// a match.
bool hashPassword(const char* password, QByteArray& hash)
{
    const size_t length = strlen(password);
    if (length == 0)
        return false;
    const char salt[3] = { password[0], length > 1 ? password[1] : password[0], 0 };
    std::unique_ptr<crypt_data> data(new crypt_data());
    const char* result = crypt_r(password, salt, data.get());
    if (!result || result[0] == '*' || strlen(result) != 13)
        return false;
    hash = QByteArray(result);
    return true;
}

// The value types bound as integers.
bool boundAsInteger(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Whether a schema text declares a CHECK constraint: the word, in any letter case, outside quoted
// names, texts and comments.
bool declaresCheck(const QByteArray& sql)
{
    const char* p = sql.constData();
    const char* const end = p + sql.size();
    while (p < end) {
        const char c = *p;
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            for (++p; p < end && *p != close; ++p) { }
            ++p;
        } else if (c == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            for (p += 2; p + 1 < end && !(p[0] == '*' && p[1] == '/'); ++p) { }
            p += 2;
        } else if (isalpha(uchar(c)) || c == '_') {
            const char* word = p;
            while (p < end && (isalnum(uchar(*p)) || *p == '_' || *p == '$'))
                ++p;
            if (p - word == 5 && qstrnicmp(word, "CHECK", 5) == 0)
                return true;
        } else {
            ++p;
        }
    }
    return false;
}

// What the first bytes of a connection's file say of a file that SQLite refuses: no SQLite file at
// all, one in a format newer than this SQLite reads or writes (its read or write version above 2,
// its schema format above 4), or else one of SQLite's own that is refused for another reason.
LumoDB::FileState headerState(const QString& path, LumoDB::FileState otherwise)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return otherwise;
    const QByteArray head = file.read(100);
    if (!head.startsWith(QByteArray("SQLite format 3", 16)))
        return LumoDB::FileNotDatabase;
    if (head.size() < 48)
        return otherwise;
    const auto byte = [&head](int at) { return uchar(head.at(at)); };
    const quint32 schemaFormat = quint32(byte(44)) << 24 | quint32(byte(45)) << 16 | quint32(byte(46)) << 8 | byte(47);
    if (byte(18) > 2 || byte(19) > 2 || schemaFormat > 4)
        return LumoDB::FileUnsupported;
    return otherwise;
}

LumoDB::FileState headerState(sqlite3* h, LumoDB::FileState otherwise)
{
    const char* path = sqlite3_db_filename(h, "main");
    return headerState(QString::fromUtf8(path ? path : ""), otherwise);
}

// Whether SQLite's answer means that another connection holds the file.
bool heldElsewhere(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

enum class Schema { Plain, NotPlain, Unread };

// Whether every table of the file is a plain table of stored values, as this program makes them. A
// view, a virtual table, a computed column or a CHECK constraint runs code for every row read, and
// the quick check of the pages computes NOT NULL computed columns and CHECK constraints row by row:
// a small file of that kind can keep a reader busy for minutes. Unread: the schema cannot be read
// at all, which the check of the pages then tells.
Schema plainSchema(sqlite3* h)
{
    // SQLite reads key words and the schema's types in any letter case, so no text of the schema is
    // compared here but the CHECK of a table's text; the rest is asked of what SQLite made of it.
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master;", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return Schema::Unread;
    bool plain = true;
    while (plain && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const QByteArray sql(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
        plain = !declaresCheck(sql);
    }
    sqlite3_finalize(st);
    if (!plain)
        return Schema::NotPlain;
    if (rc != SQLITE_DONE)
        return Schema::Unread;
    // Views and virtual tables by their kind, computed columns as the hidden ones of a table, under
    // the names SQLite gave them. The list connects no virtual table.
    rc = sqlite3_prepare_v2(h,
        "SELECT COUNT(*) FROM pragma_table_list AS t WHERE t.schema = 'main' AND (t.type <> 'table' OR EXISTS "
        "(SELECT 1 FROM pragma_table_xinfo(t.name, 'main') WHERE hidden <> 0));",
        -1, &st, nullptr);
    // What cannot be asked is not known to be plain.
    Schema result = Schema::NotPlain;
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0)
        result = Schema::Plain;
    else if (rc != SQLITE_OK && rc != SQLITE_ROW)
        qWarning("the tables' kinds cannot be read: %s", sqlite3_errmsg(h));
    sqlite3_finalize(st);
    return result;
}

// What changes when a file's bytes are written: its identity, size and change times.
QByteArray fileStamp(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArrayLiteral("gone");
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':'
        + QByteArray::number(qint64(st.st_size)) + ':' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.'
        + QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

// A file in WAL mode carries 2 as its read and write format version.
bool inWalMode(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    return head.size() == 20 && head.startsWith("SQLite format 3") && head.at(18) == 2 && head.at(19) == 2;
}

// The pages of a database, copied in memory.
struct PageCopy
{
    int rc = SQLITE_OK;
    QString error; // what the user is told when rc is not SQLITE_OK
    qint64 bytes = 0; // the database's size by its pages
    sqlite3* target = nullptr; // the private file in memory the pages were copied into
    unsigned char* pages = nullptr; // from sqlite3_malloc; none when bytes are beyond the limit
    qint64 size = 0;
};

// Every page of source's database into target's with SQLite's backup API, in one step: one committed
// state, read under the lock the step takes (or the read transaction source has open). SQLite's code.
int backupInto(sqlite3* target, sqlite3* source)
{
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return sqlite3_errcode(target);
    const int step = sqlite3_backup_step(backup, -1);
    const int rc = sqlite3_backup_finish(backup);
    // A lock that was not had ends the step, not the backup.
    return step != SQLITE_DONE ? step : rc;
}

// Copies the database that source reads in an open read transaction with the backup API, which copies
// one committed state, into a private file in memory (copy.target); nothing when it takes more than
// limit bytes.
PageCopy copyDatabase(sqlite3* source, qint64 limit)
{
    PageCopy copy;
    sqlite3_stmt* st = nullptr;
    copy.rc = sqlite3_prepare_v2(
        source, "SELECT page_count * page_size FROM pragma_page_count(), pragma_page_size();", -1, &st, nullptr);
    if (copy.rc == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        copy.bytes = sqlite3_column_int64(st, 0);
    copy.rc = copy.rc == SQLITE_OK ? sqlite3_finalize(st) : copy.rc;
    if (copy.rc != SQLITE_OK || copy.bytes > limit) {
        copy.error = LumoDB::failureText(source);
        return copy;
    }
    // The backup API writes into a file, and the pages come out whole.
    copy.rc = sqlite3_open_v2("file:copy?vfs=memdb", &copy.target,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (copy.rc == SQLITE_OK)
        copy.rc = backupInto(copy.target, source);
    if (copy.rc != SQLITE_OK)
        copy.error = LumoDB::failureText(copy.target);
    return copy;
}

// The copied pages out of the file in memory, which is closed; after the source's lock is let go.
void takePages(PageCopy& copy)
{
    if (copy.rc == SQLITE_OK && copy.target) {
        sqlite3_int64 size = 0;
        copy.pages = sqlite3_serialize(copy.target, "main", &size, 0);
        copy.size = size;
        copy.rc = copy.pages ? SQLITE_OK : SQLITE_NOMEM;
        if (!copy.pages)
            copy.error = LumoDB::failureText(nullptr);
    }
    sqlite3_close(copy.target);
    copy.target = nullptr;
    // A WAL file's header says so; its copy has all its pages, and read from memory it has no WAL.
    if (copy.size >= 20 && copy.pages[18] == 2) {
        copy.pages[18] = 1;
        copy.pages[19] = 1;
    }
}

} // namespace

LumoDB::LumoDB()
    : expectedMagic(0)
    , handle(nullptr)
    , readProtected(false)
    , writeProtected(false)
    , damaged(false)
    , locked(false)
    , newerWriteFormat(false)
    , hasDescriptor(false)
    , magic(-1)
    , cannotWrite(false)
{ }

LumoDB::~LumoDB()
{
    // The classes built on this one are gone already: nobody reads the file through them any more.
    destroying = true;
    close();
}

bool LumoDB::setupDatabase()
{
    return true;
}

bool LumoDB::open(const QString& name, bool readOnly)
{
    if (handle)
        close();
    lastError = errorText(ErrOk);
    fileName = name;
    fileId = fileIdentity(name);
    damaged = false;
    locked = false;
    newerWriteFormat = false;
    moved = false;
    openFailure.clear();
    // A file held by another connection for its commit is waited for; whatever way open() ends, the
    // statements after it wait as before.
    const WaitFor opening(this, Wait::Opening);

    int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE
                         : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE;
    // SQLite would call a folder "unable to open" and a pipe a disk error.
    const QString notFile = openMode == OpenMode::Copy ? QString() : notAFileReason(name);
    if (!notFile.isEmpty()) {
        lastError = notFile;
        return failOpen();
    }
    // openUnchanged's copy is read in memory, not from the file it came from.
    const QByteArray path = openMode == OpenMode::Copy ? QByteArrayLiteral(":memory:") : name.toUtf8();
    sqlite3* h = nullptr;
    const bool opened = sqlite3_open_v2(path.constData(), &h, flags, nullptr) == SQLITE_OK;
    // Made by the opening when it was missing.
    if (openMode != OpenMode::Copy)
        fileId = fileIdentity(name);
    if (!opened || !takeCopy(h)) {
        if (h) {
            lastError = failureText(h, opened ? QString() : name);
            sqlite3_close(h);
        }
        handle = nullptr;
    } else {
        handle = h;
        sqlite3_busy_handler(handle, waitWhileBusy, this);
        // Before anything reads a row: the check of the pages below would run a foreign file's code.
        if (openMode == OpenMode::Copy && plainSchema(handle) == Schema::NotPlain) {
            qDebug("not plain tables: %s", qUtf8Printable(name));
            close();
            readProtected = true;
            writeProtected = true;
            lastError = errorText(ErrWrongType);
            return failOpen();
        }
        // Every page is read once: a damaged file is told now, not by lists that quietly come out
        // empty later.
        QString checkError;
        const FileState state = checkFile(handle, &checkError);
        damaged = state == FileDamaged;
        locked = state == FileLocked;
        // Waited long enough: the reads that follow on a file still held give up at once.
        if (locked)
            busyWait = Wait::None;
        // A crash or power cut during a competition must not corrupt the file: SQLite waits for the
        // disk at each commit. Writes that belong together share one transaction to keep this cheap.
        // (After the first read: the pragma reads the file's tables, and would wait once more.)
        sqlite3_exec(handle, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);

        cannotWrite = readOnly || !fileWritable(name);
        readProtected = false;
        writeProtected = false;
        readDescriptor();
        readProtected = !rdPasswd.isEmpty();
        // Nothing is written into a damaged file, not even its upgrade, unless the user goes on with it.
        writeProtected = !wrPasswd.isEmpty() || cannotWrite || damaged;

        if (state != FileSound && !damaged) {
            // Nothing of such a file can be read: say why rather than calling it protected, and lock
            // it like a file of a foreign type.
            lastError = state == FileUnreadable ? checkError : stateText(state);
            qDebug("cannot read %s: %s", qUtf8Printable(name), qUtf8Printable(checkError));
            readProtected = true;
            writeProtected = true;
        } else if ((cannotWrite || damaged) && !hasDescriptor) {
            // Never set up a file that cannot be written. An empty file asked for read-only is no
            // database of this program; one that the disk keeps read-only could have become one.
            lastError = !readOnly && getTables().isEmpty() ? errorText(ErrWriteProtected) : errorText(ErrWrongType);
        } else if (const WriteProbe probe = !cannotWrite && !damaged ? probeWrite() : WriteProbe::Free;
                   probe != WriteProbe::Free) {
            // What is committed can be read; nothing is written until the file is opened again.
            if (probe == WriteProbe::Held) {
                qDebug("%s is held for writing elsewhere", qUtf8Printable(name));
                locked = true;
                lastError = lockedText();
            } else {
                qDebug("%s is written in a newer format", qUtf8Printable(name));
                newerWriteFormat = true;
                lastError = newerWriteFormatText();
            }
        } else if (setupDatabase() && !damaged) {
            return true;
        }
        if (damaged)
            lastError = damagedText();
        if (damaged ? damagedMayBeOwn() : getMagic() == expectedMagic) {
            writeProtected = true;
        } else {
            close();
        }
    }
    return failOpen();
}

LumoDB::WriteProbe LumoDB::probeWrite()
{
    const int rc = sqlite3_exec(handle, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK;", nullptr, nullptr, nullptr);
    if (heldElsewhere(rc))
        return WriteProbe::Held;
    // The file and its folder are writable (cannotWrite is not set), and it was read: only a write
    // version newer than SQLite writes can refuse now. SQLite lets a transaction begin on such a file
    // once it has read it, and refuses only its first write: the header tells.
    return headerState(handle, FileSound) == FileUnsupported ? WriteProbe::ReadOnly : WriteProbe::Free;
}

bool LumoDB::damagedMayBeOwn()
{
    if (getMagic() == expectedMagic)
        return true;
    if (hasDescriptor)
        return false;
    const QString reason = lastError;
    const QStringList tables = getTables();
    lastError = reason;
    return tables.isEmpty() || tables.contains(QStringLiteral("Descriptor"), Qt::CaseInsensitive);
}

bool LumoDB::failOpen()
{
    openFailure = lastError;
    const QString text = fileName.toHtmlEscaped() + QStringLiteral("<br>") + lastError.toHtmlEscaped();
    showMessage(text, QMessageBox::Critical);
    return false;
}

bool LumoDB::openUnchanged(const QString& name)
{
    if (handle)
        close();
    fileName = name;
    fileId = fileIdentity(name);
    damaged = false;
    locked = false;
    newerWriteFormat = false;
    openFailure.clear();
    // Before anything opens it: a pipe would keep the reading waiting for a writer.
    lastError = notAFileReason(name);
    if (!lastError.isEmpty())
        return failOpen();
    // SQLite keeps its journal and WAL files beside the real file of a link.
    const QString canonical = QFileInfo(name).canonicalFilePath();
    const QString real = canonical.isEmpty() ? name : canonical;
    // A program that has a WAL file open keeps its latest pages beside it, in files a reader would
    // have to write to as well.
    for (const char* suffix : { "-wal", "-shm" }) {
        if (QFileInfo::exists(real + QLatin1String(suffix))) {
            lastError = lockedText();
            locked = true;
            qDebug("%s lies beside %s", suffix, qUtf8Printable(real));
            return failOpen();
        }
    }
    if (!copyCommitted(real))
        return failOpen();
    openMode = OpenMode::Copy;
    const bool ok = open(name, true);
    openMode = OpenMode::Normal;
    // Still here when open() failed before it took them.
    sqlite3_free(copyPages);
    copyPages = nullptr;
    return ok;
}

bool LumoDB::copyCommitted(const QString& path)
{
    // A reader of a WAL file makes the WAL and its index beside it and leaves them there; with no
    // writer around (nothing beside it), the file is read without a lock, and its state on disk
    // after the copy tells whether it stayed as it was.
    const bool withoutLock = inWalMode(path);
    const QByteArray stamp = withoutLock ? fileStamp(path) : QByteArray();
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(path, "/") + (withoutLock ? "?immutable=1" : "");
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &source,
        SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE, nullptr);
    if (rc == SQLITE_OK) {
        // The lock for the copy, with the wait of opening for a commit under way.
        sqlite3_busy_handler(source, waitWhileBusy, this);
        const WaitFor opening(this, Wait::Opening);
        rc = sqlite3_exec(source, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    PageCopy copy;
    if (rc == SQLITE_OK) {
        copy = copyDatabase(source, copyLimitBytes);
    } else {
        copy.rc = rc;
        copy.error = failureText(source);
    }
    // The other program's commits go on from here.
    sqlite3_close(source);
    takePages(copy);

    const int primary = copy.rc & 0xff;
    // Written while it was read without a lock, whatever the copy made of that.
    const bool changed = withoutLock && fileStamp(path) != stamp;
    if (changed)
        qDebug("%s changed while it was copied", qUtf8Printable(path));
    if (changed || heldElsewhere(copy.rc) || primary == SQLITE_READONLY) {
        // Or busy beyond the wait, or a journal left by a writer that was cut off, which only a
        // writer may roll back.
        lastError = lockedText();
        locked = true;
    } else if (copy.rc == SQLITE_OK && !copy.pages) {
        lastError = tr("Die Datenbank ist %1 MB groß, weit mehr als ein Wettkampf braucht: sie wird nicht gelesen.")
                        .arg(copy.bytes >> 20);
    } else if (primary == SQLITE_NOTADB || primary == SQLITE_ERROR || primary == SQLITE_CORRUPT) {
        // Told as at the start, not in SQLite's words ("unsupported file format"): the header tells
        // a format newer than this program reads from a foreign file.
        const FileState state = primary == SQLITE_CORRUPT
            ? FileDamaged
            : headerState(path, primary == SQLITE_NOTADB ? FileNotDatabase : FileUnreadable);
        const QString told = stateText(state);
        lastError = told.isEmpty() ? copy.error : told;
    } else if (copy.rc != SQLITE_OK) {
        lastError = copy.error;
    } else {
        copyPages = copy.pages;
        copySize = copy.size;
        return true;
    }
    sqlite3_free(copy.pages);
    return false;
}

bool LumoDB::takeCopy(sqlite3* h)
{
    if (openMode != OpenMode::Copy)
        return true;
    unsigned char* pages = copyPages;
    copyPages = nullptr;
    // SQLite frees the pages with the connection, and never writes them.
    return sqlite3_deserialize(
               h, "main", pages, copySize, copySize, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        == SQLITE_OK;
}

bool LumoDB::beginRead()
{
    QMutexLocker locker(&mutex);
    if (readRefused())
        return false;
    if (!sqlite3_get_autocommit(handle)) {
        lastError = errorText(ErrUnknown);
        qWarning("read transaction: another transaction is open");
        return false;
    }
    lastError = errorText(ErrOk);
    int rc;
    {
        // The lock is taken at once, with the wait of opening for a commit under way.
        const WaitFor snapshot(this, Wait::Opening);
        rc = sqlite3_exec(handle, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    lockFailure = heldElsewhere(rc);
    if (rc == SQLITE_OK)
        return true;
    lastError = lockFailure ? lockedText() : failureText(handle);
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK;", nullptr, nullptr, nullptr);
    return false;
}

bool LumoDB::endRead()
{
    QMutexLocker locker(&mutex);
    if (!handle)
        return false;
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "COMMIT;", nullptr, nullptr, nullptr);
    return true;
}

int LumoDB::waitMs(Wait wait)
{
    switch (wait) {
    case Wait::Opening:
        return busyTimeoutMs;
    case Wait::Statement:
        return busyStatementMs;
    case Wait::Commit:
        return busyCommitMs;
    case Wait::Brief:
        return busyBriefMs;
    case Wait::None:
        break;
    }
    return 0;
}

int LumoDB::waitLimit() const
{
    const int ms = waitMs(busyWait);
    return briefDepth > 0 ? qMin(ms, busyBriefMs) : ms;
}

LumoDB::WaitFor::WaitFor(LumoDB* database, Wait wait)
    : db(database)
    , before(database->busyWait)
{
    db->busyWait = wait;
}

LumoDB::WaitFor::~WaitFor()
{
    db->busyWait = before;
}

LumoDB::BriefWaits::BriefWaits(LumoDB* database)
    : db(database)
{
    if (!db)
        return;
    QMutexLocker locker(&db->mutex);
    ++db->briefDepth;
}

LumoDB::BriefWaits::~BriefWaits()
{
    if (!db)
        return;
    QMutexLocker locker(&db->mutex);
    --db->briefDepth;
}

int LumoDB::waitWhileBusy(void* self, int count)
{
    auto* db = static_cast<LumoDB*>(self);
    const qint64 now = LumoClock::instance().nowMs();
    if (count == 0)
        db->busySince = now;
    const int limit = db->waitLimit();
    if (now - db->busySince >= limit) {
        if (limit > 0)
            qDebug("%s stays locked", qUtf8Printable(db->fileName));
        return 0;
    }
    // Short steps at first: most commits end within milliseconds.
    QThread::msleep(ulong(qMin(count + 1, 20)));
    return 1;
}

bool LumoDB::useDamaged()
{
    if (!handle || !damaged)
        return handle != nullptr;
    if (!mayUseDamaged()) {
        lastError = damagedText();
        return false;
    }
    qDebug("going on with the damaged file %s", qUtf8Printable(fileName));
    damaged = false;
    writeProtected = !wrPasswd.isEmpty() || cannotWrite;
    if (setupDatabase())
        return true;
    // As at opening: a file whose set-up failed is only read.
    writeProtected = true;
    return false;
}

void LumoDB::close()
{
    // Before the lock: the receivers may read the file a last time.
    if (handle && !destroying)
        emit closing();
    QMutexLocker locker(&mutex);
    clearStatementCache();
    if (handle) {
        sqlite3_close_v2(handle);
        handle = nullptr;
    }
    moved = false;
    // An open batch or transaction ends with the file (SQLite rolls it back).
    batchDepth = 0;
    transactionLevels.clear();
    qDebug("LumoDB::close()");
}

bool LumoDB::exec(const char* sql, const QVariantList& values, qint64* rowId, int* changes)
{
    QMutexLocker locker(&mutex);
    return execLocked(sql, values, rowId, changes);
}

bool LumoDB::execLocked(const char* sql, const QVariantList& values, qint64* rowId, int* changes)
{
    lockFailure = false;
    if (!handle) {
        lastError = refusal(errorText(ErrNoDatabase));
        return false;
    }
    const auto failed = [this](const QString& error) {
        lastError = error;
        ++failedWrites;
        if (firstFailedWrite.isNull())
            firstFailedWrite = error;
        return false;
    };
    if (readProtected || writeProtected)
        return failed(refusal(writeRefusal()));
    // Asked where a write transaction begins, as SQLite asks it; SQLite itself lets a file in WAL mode
    // be written, and a statement that changes nothing.
    if (sqlite3_get_autocommit(handle)) {
        const QString notThere = onDiskRefusal();
        if (!notThere.isEmpty())
            return failed(notThere);
    }
    if (writesHeld()) {
        qDebug("SQL REFUSED: '%s': its transaction is gone", sql);
        return failed(heldWritesText());
    }
    const bool wasAutocommit = sqlite3_get_autocommit(handle) != 0;
    QString error;
    if (!runStatements(sql, values, error)) {
        qDebug("SQL FAILED: '%s': %s", sql, qPrintable(error));
        error = writeFailure(error);
        // A text that opened a transaction and then failed must not leave it open.
        if (wasAutocommit && !sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK;", nullptr, nullptr, nullptr);
        // SQLite gave the batch's transaction up with this write (a full disk, a disk error).
        if (batchDepth > 0 && !wasAutocommit && sqlite3_get_autocommit(handle))
            batchFailure = error;
        return failed(error);
    }
    if (rowId)
        *rowId = sqlite3_last_insert_rowid(handle);
    if (changes)
        *changes = sqlite3_changes(handle);
    return true;
}

bool LumoDB::exec(const QString& sql, const QVariantList& values, qint64* rowId)
{
    // The whole text: a statement cut short could still run and do something else than meant.
    const QByteArray text = sql.toUtf8();
    return exec(text.constData(), values, rowId);
}

int LumoDB::execInsert(const char* sql, const QVariantList& values)
{
    qint64 id = -1;
    if (!exec(sql, values, &id))
        return -1;
    return int(id);
}

bool LumoDB::execTransaction(const char* name, const char* statements, const QVariantList& values, bool vacuumAfter)
{
    if (!beginTransaction(name))
        return false;
    bool nested;
    {
        QMutexLocker locker(&mutex);
        nested = !transactionLevels.isEmpty() && transactionLevels.last();
    }
    if (!exec(statements, values) || !commitTransaction(name)) {
        const QString error = lastError;
        rollbackTransaction(name);
        lastError = error;
        return false;
    }
    // VACUUM cannot run inside the enclosing transaction; that one is a bulk write anyway.
    if (vacuumAfter && !nested && !exec("VACUUM;"))
        qDebug("VACUUM after %s failed: %s", name, qPrintable(lastError));
    return true;
}

bool LumoDB::writesHeld() const
{
    if (!transactionLevels.isEmpty() && handle && sqlite3_get_autocommit(handle))
        return true;
    if (heldLevels.isEmpty())
        return false;
    const int level = QThread::currentThread()->loopLevel();
    return std::any_of(heldLevels.cbegin(), heldLevels.cend(), [level](int held) { return held >= level; });
}

QString LumoDB::heldWritesText()
{
    return tr("Die zusammengehörigen Änderungen wurden zurückgenommen.");
}

bool LumoDB::beginTransaction(const char* name)
{
    if (!isIdentifier(name)) {
        lastError = errorText(ErrUnknown);
        qWarning("invalid transaction name");
        return false;
    }
    bool savepoint;
    {
        QMutexLocker locker(&mutex);
        savepoint = handle && !sqlite3_get_autocommit(handle);
        if (savepoint && batchDepth == 0 && transactionLevels.isEmpty()) {
            lastError = errorText(ErrUnknown);
            qWarning("transaction %s: another transaction is open", name);
            return false;
        }
    }
    const QByteArray sql = (savepoint ? QByteArray("SAVEPOINT ") : QByteArray("BEGIN TRANSACTION ")) + name + ";";
    if (!exec(sql.constData()))
        return false;
    QMutexLocker locker(&mutex);
    transactionLevels.append(savepoint);
    return true;
}

bool LumoDB::commitTransaction(const char* name)
{
    bool savepoint;
    {
        QMutexLocker locker(&mutex);
        if (transactionLevels.isEmpty()) {
            lastError = errorText(ErrUnknown);
            qWarning("commit of %s: no transaction is open", name);
            return false;
        }
        savepoint = transactionLevels.last();
    }
    const QByteArray sql = (savepoint ? QByteArray("RELEASE ") : QByteArray("COMMIT TRANSACTION ")) + name + ";";
    QMutexLocker locker(&mutex);
    // A failed commit stays open for the rollback that follows it.
    const WaitFor commit(this, Wait::Commit);
    if (!execLocked(sql.constData(), QVariantList(), nullptr, nullptr))
        return false;
    transactionLevels.removeLast();
    return true;
}

void LumoDB::rollbackTransaction(const char* name)
{
    QMutexLocker locker(&mutex);
    if (transactionLevels.isEmpty())
        return;
    const bool savepoint = transactionLevels.takeLast();
    if (!handle || sqlite3_get_autocommit(handle) || !isIdentifier(name))
        return;
    // A savepoint takes only its own statements back; the enclosing transaction goes on.
    const QByteArray sql = savepoint ? QByteArray("ROLLBACK TO ") + name + "; RELEASE " + name + ";"
                                     : QByteArray("ROLLBACK TRANSACTION ") + name + ";";
    if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        qDebug("SQL FAILED: '%s': %s", sql.constData(), sqlite3_errmsg(handle));
}

bool LumoDB::beginBatch()
{
    {
        QMutexLocker locker(&mutex);
        if (batchDepth > 0) {
            ++batchDepth;
            return true;
        }
        // The all-or-nothing write's own commit groups these writes; a batch's would break it up.
        if (!transactionLevels.isEmpty())
            return false;
    }
    if (inTransaction()) {
        lastError = errorText(ErrUnknown);
        qWarning("batch: another transaction is open");
        return false;
    }
    if (!exec("BEGIN TRANSACTION;"))
        return false;
    QMutexLocker locker(&mutex);
    batchDepth = 1;
    batchFailure.clear();
    return true;
}

bool LumoDB::endBatch()
{
    QMutexLocker locker(&mutex);
    if (batchDepth <= 0)
        return false;
    if (--batchDepth > 0)
        return true;
    lockFailure = false;
    if (!handle)
        return false;
    if (sqlite3_get_autocommit(handle)) {
        // SQLite gave the transaction up after an error (disk full, I/O): the batch is lost.
        lastError = tr("Die Änderungen wurden nicht gespeichert. %1")
                        .arg(batchFailure.isEmpty() ? tr("Die Datenbank hat sie nach einem Fehler zurückgenommen.")
                                                    : batchFailure);
        qWarning("batch: its transaction was rolled back");
        return false;
    }
    int rc;
    {
        // A reader of another connection is waited for with the batch kept open.
        const WaitFor commit(this, Wait::Commit);
        rc = sqlite3_exec(handle, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        return true;
    qDebug("SQL FAILED: 'COMMIT' of a batch: %s", sqlite3_errmsg(handle));
    lastError = writeFailure(failureText(handle));
    sqlite3_exec(handle, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr);
    return false;
}

bool LumoDB::inBatch()
{
    QMutexLocker locker(&mutex);
    return batchDepth > 0 && handle && !sqlite3_get_autocommit(handle);
}

bool LumoDB::query(const char* sql, LumoDBResult& result)
{
    return query(sql, QVariantList(), result);
}

bool LumoDB::query(const QString& sql, const QVariantList& values, LumoDBResult& result)
{
    const QByteArray text = sql.toUtf8();
    return query(text.constData(), values, result);
}

bool LumoDB::query(const char* sql, const QVariantList& values, LumoDBResult& result)
{
    QMutexLocker locker(&mutex);
    result.clear();
    const bool ok = readRows(
        sql, values,
        [&result](sqlite3_stmt* st) {
            const int columnCount = result.columns.size();
            QStringList row;
            row.reserve(columnCount);
            for (int i = 0; i < columnCount; ++i)
                row.append(rowText(st, i));
            result.rows.append(row);
        },
        [&result](sqlite3_stmt* st) {
            const int columnCount = sqlite3_column_count(st);
            for (int i = 0; i < columnCount; ++i) {
                result.columns.append(QString::fromLatin1(sqlite3_column_name(st, i)));
                result.types.append(QString::fromLatin1(sqlite3_column_decltype(st, i)));
            }
        });
    // Stepping broke off: what was read is not the whole answer.
    if (!ok)
        result.rows.clear();
    return ok;
}

QString LumoDB::rowText(sqlite3_stmt* st, int column)
{
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    if (!text)
        return QString();
    return fromUtf8OrLatin1(text, sqlite3_column_bytes(st, column));
}

qint32 LumoDB::rowInt(sqlite3_stmt* st, int column)
{
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return qint32(qBound<sqlite3_int64>(INT_MIN, sqlite3_column_int64(st, column), INT_MAX));
    case SQLITE_NULL:
        return 0;
    default:
        return qStringToInt(rowText(st, column));
    }
}

bool LumoDB::queryRows(const char* sql, const QVariantList& values, QList<QStringList>& rows)
{
    QMutexLocker locker(&mutex);
    rows.clear();
    const bool ok = readRows(sql, values, [&rows](sqlite3_stmt* st) {
        const int columnCount = sqlite3_column_count(st);
        QStringList row;
        row.reserve(columnCount);
        for (int i = 0; i < columnCount; ++i)
            row.append(rowText(st, i));
        rows.append(row);
    });
    if (!ok)
        rows.clear();
    return ok;
}

QStringList LumoDB::storedRow(const QVariantList& values, int idColumn, qint64 id)
{
    QStringList row;
    row.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        row.append(i == idColumn ? QString::number(id) : storedText(values.at(i)));
    return row;
}

QString LumoDB::storedText(const QVariant& value)
{
    // Integers are bound as integers, whatever the column's affinity.
    if (boundAsInteger(value.userType()))
        return QString::number(value.toLongLong());
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::QString: {
        // Bound as UTF-8 and read back by rowText; ASCII without a zero comes back as it is.
        const QString& text = *static_cast<const QString*>(value.constData());
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() - 1u < 0x7Fu; }))
            return text;
        const QByteArray bytes = text.toUtf8();
        return fromUtf8OrLatin1(bytes.constData(), bytes.size());
    }
    default: {
        const QByteArray bytes
            = value.userType() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
        return fromUtf8OrLatin1(bytes.constData(), bytes.size());
    }
    }
}

bool LumoDB::readRefused()
{
    if (handle && !readProtected)
        return false;
    lastError = refusal(errorText(handle ? ErrReadProtected : ErrNoDatabase));
    return true;
}

QString LumoDB::refusal(const QString& reason)
{
    lockFailure = locked;
    return locked ? lockedText() : reason;
}

bool LumoDB::readRows(const char* sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row,
    const std::function<void(sqlite3_stmt*)>& columns)
{
    lockFailure = false;
    if (readRefused())
        return false;
    lastError = errorText(ErrOk);
    // Another connection held the file longer than the wait: told as such, not as a fault.
    const auto failed = [this]() {
        lockFailure = heldElsewhere(sqlite3_errcode(handle));
        lastError = lockFailure ? lockedText() : failureText(handle);
    };

    // A raw view of the text: the cache copies it only when it keeps a new statement.
    const QByteArray key = QByteArray::fromRawData(sql, int(strlen(sql)));
    sqlite3_stmt* st = cachedStatement(key);
    if (!st) {
        if (sqlite3_prepare_v2(handle, sql, -1, &st, nullptr) != SQLITE_OK) {
            failed();
            return false;
        }
        if (!st)
            return true;
    }
    QByteArray keep = key;
    if (sqlite3_bind_parameter_count(st) == 0 && !statementCache.contains(key))
        keep.clear();
    int next = 0;
    QString error;
    TextBuffers texts;
    if (!bindValues(st, values, next, texts, error)) {
        lastError = error;
        releaseStatement(keep, st);
        return false;
    }
    int rc = sqlite3_step(st);
    // Read the columns after the first step: a kept statement is prepared anew there when the
    // schema changed, and only then names the current columns.
    if (columns)
        columns(st);
    while (rc == SQLITE_ROW) {
        row(st);
        rc = sqlite3_step(st);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        failed();
    releaseStatement(keep, st);
    return ok;
}

QStringList LumoDB::getTables()
{
    QStringList tables;
    LumoDBResult result;
    if (query("SELECT name, sql FROM sqlite_master WHERE type='table';", result)) {
        for (const QStringList& row : qAsConst(result.rows)) {
            if (!row.isEmpty())
                tables.append(row.first());
        }
    }
    return tables;
}

bool LumoDB::tableExists(const QString& name)
{
    return getTables().contains(name, Qt::CaseSensitive);
}

bool LumoDB::getColumns(const char* table, LumoDBResult& result)
{
    result.clear();
    if (!isIdentifier(table)) {
        lastError = errorText(ErrUnknown);
        return false;
    }
    const QByteArray sql = QByteArray("SELECT *  FROM ") + table + "  LIMIT 0;";
    return query(sql.constData(), result);
}

int LumoDB::countRows(const char* table, bool* ok)
{
    if (ok)
        *ok = false;
    if (!isIdentifier(table))
        return 0;
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table + ";";
    LumoDBResult result;
    if (!query(sql.constData(), result) || result.rows.isEmpty() || result.rows.first().isEmpty())
        return 0;
    if (ok)
        *ok = true;
    return qStringToInt(result.rows.first().first());
}

bool LumoDB::vacuum()
{
    if (!handle || readProtected || writeProtected) {
        lastError = errorText(ErrWriteProtected);
        return false;
    }
    return exec("VACUUM;");
}

void LumoDB::readDescriptor()
{
    const bool wasReadProtected = readProtected;
    const QString previousError = lastError;
    hasDescriptor = false;
    readProtected = false;
    LumoDBResult result;
    query("SELECT * FROM Descriptor;", result);
    readProtected = wasReadProtected;
    lastError = previousError;

    if (!result.rows.isEmpty() && result.rows.first().size() == 4) {
        const QStringList& row = result.rows.first();
        magic = qStringToInt(row.at(0));
        version = row.at(1);
        rdPasswd = row.at(2);
        wrPasswd = row.at(3);
        hasDescriptor = true;
    } else {
        magic = -1;
        version.clear();
        rdPasswd.clear();
        wrPasswd.clear();
    }
}

int LumoDB::getMagic()
{
    readDescriptor();
    return magic;
}

QString LumoDB::getVersion()
{
    readDescriptor();
    return version;
}

bool LumoDB::ensureDescriptor()
{
    if (!handle || readProtected || writeProtected) {
        lastError = errorText(ErrWriteProtected);
        return false;
    }
    if (hasDescriptor)
        return true;
    const QVariantList values { magic, version, rdPasswd, wrPasswd };
    if (!execTransaction("descriptor", createDescriptorSql, values, false))
        return false;
    // The row exists now; without reading it back, the next setter would create it once more and
    // lose what the previous one wrote.
    readDescriptor();
    return true;
}

bool LumoDB::setMagic(int value)
{
    if (!ensureDescriptor())
        return false;
    return exec("UPDATE Descriptor SET magic = ?;", { value });
}

bool LumoDB::setVersion(const QString& text)
{
    if (!ensureDescriptor())
        return false;
    char buffer[129];
    toUtf8Buffer(buffer, text, sizeof(buffer));
    return exec("UPDATE Descriptor SET version = ?;", { QByteArray(buffer) });
}

bool LumoDB::setPassword(const char* column, const char* password)
{
    if (!ensureDescriptor())
        return false;
    QByteArray hash("");
    if (password && !hashPassword(password, hash)) {
        lastError = tr("Das Kennwort kann nicht verschlüsselt werden.");
        return false;
    }
    const QByteArray sql = QByteArray("UPDATE Descriptor SET ") + column + " = ?;";
    return exec(sql.constData(), { hash });
}

bool LumoDB::setReadPassword(const char* password)
{
    return setPassword("rdPasswd", password);
}

bool LumoDB::setWritePassword(const char* password)
{
    return setPassword("wrPasswd", password);
}

bool LumoDB::unlock(const char* password, bool write)
{
    bool& flag = write ? writeProtected : readProtected;
    QByteArray hash;
    if (!password) {
        flag = true;
        return false;
    }
    if (!hashPassword(password, hash)) {
        flag = true;
        lastError = tr("Das Kennwort kann nicht verschlüsselt werden.");
        return false;
    }
    readDescriptor();
    const QString& stored = write ? wrPasswd : rdPasswd;
    flag = stored != QString::fromLatin1(hash);
    // No password makes a file writable that the disk or the caller keeps read-only, or that is
    // damaged.
    if (write && (cannotWrite || damaged))
        flag = true;
    return !flag;
}

bool LumoDB::unlockRead(const char* password)
{
    return unlock(password, false);
}

bool LumoDB::unlockWrite(const char* password)
{
    return unlock(password, true);
}

QString LumoDB::errorText(int code)
{
    switch (code) {
    case ErrOk:
        return QStringLiteral("Ok");
    case ErrNoDatabase:
        return tr("Keine Datenbank geöffnet.");
    case ErrProtected:
        return tr("Die Datenbank ist zugriffsgeschützt.");
    case ErrReadProtected:
        return tr("Die Datenbank ist lesegeschützt.");
    case ErrWriteProtected:
        return tr("Die Datenbank ist schreibgeschützt.");
    case ErrLayout:
        return tr("Das Layout konnte nicht gelesen werden.");
    case ErrResults:
        return tr("Die Ergebnisse konnten nicht gelesen werden.");
    case ErrWrongType:
        return tr("Dies ist keine Datenbank vom erforderlichen Typ!");
    case ErrBadIndex:
        return tr("Der angegebene Index ist ungültig (<=0).");
    case ErrUnknown:
        return tr("Die Datenbank kann diesen Schritt jetzt nicht ausführen (ein Fehler des Programms).");
    default:
        return QStringLiteral("????");
    }
}

LumoDB::FileState LumoDB::checkFile(sqlite3* h, QString* error)
{
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(h, "PRAGMA quick_check;", -1, &st, nullptr);
    int findings = 0;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (text && strcmp(text, "ok") == 0)
                continue;
            // The check lists up to a hundred findings; a few tell enough.
            if (findings++ < 5)
                qDebug("quick_check: %s", text ? text : "");
        }
    }
    if (error)
        *error = failureText(h);
    sqlite3_finalize(st);
    switch (rc & 0xff) {
    case SQLITE_DONE:
        return findings > 0 ? FileDamaged : FileSound;
    case SQLITE_NOTADB:
        return headerState(h, FileDamaged);
    case SQLITE_CORRUPT:
        return FileDamaged;
    // Among others a schema format that this SQLite does not know.
    case SQLITE_ERROR:
        return headerState(h, FileUnreadable);
    // A read-only connection cannot finish what an interrupted writer left in the journal.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
        return FileLocked;
    default:
        return FileUnreadable;
    }
}

QString LumoDB::damagedText()
{
    return tr("Die Datenbank ist beschädigt: ein Teil ihrer Daten kann nicht gelesen werden.");
}

QString LumoDB::newerWriteFormatText()
{
    return tr("Die Datenbank ist in einem neueren Format gespeichert, in das dieses Programm nicht schreiben kann: "
              "sie kann nur gelesen werden.");
}

QString LumoDB::unusableReason() const
{
    if (!handle)
        return locked ? lockedText() : openFailure.isEmpty() ? errorText(ErrNoDatabase) : openFailure;
    if (movedOnDisk())
        return movedText();
    if (locked)
        return lockedText();
    if (damaged)
        return damagedText();
    if (newerWriteFormat)
        return newerWriteFormatText();
    return QString();
}

bool LumoDB::movedOnDisk() const
{
    return lookOnDisk() == OnDisk::Moved;
}

bool LumoDB::outOfReach() const
{
    return lookOnDisk() == OnDisk::OutOfReach;
}

LumoDB::OnDisk LumoDB::lookOnDisk() const
{
    if (moved || !handle)
        return moved ? OnDisk::Moved : OnDisk::There;
    // The path SQLite took at opening, absolute; none for a copy in memory (openUnchanged).
    const char* path = sqlite3_db_filename(handle, "main");
    if (!path || !*path)
        return OnDisk::There;
    // SQLite's own check takes any failed look at the name for a move, a folder that may not be
    // searched for a moment too, and compares inode numbers only, which another disk mounted over
    // the folder may give as well: the program looks itself. Only a name that leads nowhere, or to
    // another file, is a move.
    const QString opened = QString::fromUtf8(path);
    const LumoFileId now = fileIdentity(opened);
    if (now.unreachable) {
        // The file's own handle may still tell that it was moved or deleted before.
        const LumoWhereabouts where = LumoWhereabouts::of(fileId, opened);
        moved = where.state == LumoWhereabouts::Gone || where.state == LumoWhereabouts::Unmounted
            || where.state == LumoWhereabouts::Unnamed
            || (where.state == LumoWhereabouts::Named && where.path != opened);
        if (!moved) {
            reachError = now.unreachable;
            return OnDisk::OutOfReach;
        }
    } else if (fileId.exists) {
        moved = !sameFile(now, fileId);
    } else {
        // Nothing was known of the file at opening: SQLite's word is all there is.
        int hasMoved = 0;
        if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &hasMoved) != SQLITE_OK)
            hasMoved = 0;
        moved = hasMoved != 0;
    }
    if (moved)
        qWarning("%s was moved or replaced on disk: nothing more is written into it", qUtf8Printable(fileName));
    return moved ? OnDisk::Moved : OnDisk::There;
}

QString LumoDB::onDiskRefusal() const
{
    switch (lookOnDisk()) {
    case OnDisk::Moved:
        return movedText();
    case OnDisk::OutOfReach:
        return outOfReachText();
    case OnDisk::There:
        break;
    }
    return QString();
}

QString LumoDB::movedText() const
{
    return tr("Die Datenbank '%1' wurde außerhalb des Programms verschoben, gelöscht oder durch eine andere Datei "
              "ersetzt. In ihr kann nichts mehr gespeichert werden. Öffnen Sie die Datei, mit der weitergearbeitet "
              "werden soll, erneut: auf der Startseite im Menü \"Datei\" mit \"Öffnen...\" (Datenbank öffnen).")
        .arg(QDir::toNativeSeparators(fileName));
}

QString LumoDB::outOfReachText() const
{
    const QString why = reachError == EACCES || reachError == EPERM
        ? tr("Der Ordner, in dem sie liegt, oder ein Ordner darüber darf gerade nicht geöffnet werden: es fehlen "
             "die Rechte dazu.")
        : reachError != 0 ? LumoSaveFile::reason(reachError)
                          : tr("Ihr Ordner war eben nicht erreichbar.");
    return tr("Die Datenbank '%1' ist gerade nicht erreichbar. %2 Bis sie wieder erreichbar ist, kann nichts in "
              "ihr gespeichert werden.")
        .arg(QDir::toNativeSeparators(fileName), why);
}

QString LumoDB::writeFailure(const QString& failure)
{
    const int rc = sqlite3_extended_errcode(handle);
    // Another connection held the file longer than the wait: told as such, not as a fault.
    lockFailure = (rc & 0xff) == SQLITE_BUSY;
    if (lockFailure)
        return lockedText();
    const QString notThere = onDiskRefusal();
    if (!notThere.isEmpty())
        return notThere;
    // SQLite could not look at the name a moment ago, which it takes for a move; it is there again.
    return rc == SQLITE_READONLY_DBMOVED ? outOfReachText() : failure;
}

bool LumoDB::backup(const QString& target)
{
    QMutexLocker locker(&mutex);
    lockFailure = false;
    if (!handle) {
        lastError = refusal(unusableReason());
        return false;
    }
    const QString refused = backupRefusal(target);
    if (!refused.isEmpty()) {
        lastError = refused;
        return false;
    }
    LumoSaveFile file;
    if (!file.open(target, LumoSaveFile::ByName)) {
        lastError = file.errorString();
        return false;
    }
    sqlite3* copy = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file.temporaryName()).constData(), &copy,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_PRIVATECACHE, nullptr);
    // The copy goes into place only whole and on disk: no journal beside it, no wait for the disk at
    // each page.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(copy, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = backupInto(copy, handle);
    QString copyFailure = failureText(copy);
    // The last pages go out as the copy is closed.
    if (sqlite3_close(copy) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_IOERR;
        copyFailure = LumoSaveFile::reason(EIO);
    }
    if (file.finish(rc == SQLITE_OK)) {
        // Its receivers may read the database.
        locker.unlock();
        emit copied(target);
        return true;
    }
    lockFailure = heldElsewhere(rc);
    lastError = lockFailure ? lockedText() : !file.errorString().isEmpty() ? file.errorString() : copyFailure;
    qDebug(
        "backup of %s to %s failed: %s", qUtf8Printable(fileName), qUtf8Printable(target), qUtf8Printable(lastError));
    return false;
}

QString LumoDB::backupRefusal(const QString& target) const
{
    // Replaced by its copy, the open file would be left without a name, and every later write lost.
    const LumoFileId id = fileIdentity(target);
    if (sameFile(id, fileId))
        return tr("'%1' ist die geöffnete Datenbank selbst.").arg(target);
    const char* path = handle ? sqlite3_db_filename(handle, "main") : nullptr;
    if (!path || !*path)
        return QString();
    // Where the copy would land, by its folder and its name: a companion is made and removed as SQLite
    // writes, so most of the time nothing is there to compare with.
    const QString lands = LumoSaveFile::writtenAt(target);
    const auto samePlace = [](const QString& a, const QString& b) {
        const QFileInfo x(a), y(b);
        const LumoFileId folder = fileIdentity(x.path());
        return x.fileName() == y.fileName() && folder.exists && sameFile(folder, fileIdentity(y.path()));
    };
    for (const char* suffix : { "-journal", "-wal", "-shm" }) {
        const QString companion = QString::fromUtf8(path) + QLatin1String(suffix);
        const LumoFileId there = fileIdentity(companion);
        const QString at = LumoSaveFile::writtenAt(companion);
        if ((there.exists && sameFile(id, there)) || (!lands.isEmpty() && !at.isEmpty() && samePlace(lands, at)))
            return tr("'%1' ist eine Hilfsdatei der geöffneten Datenbank, die das Programm beim Speichern neben ihr "
                      "anlegt und wieder löscht: eine Sicherung dort ginge verloren.")
                .arg(target);
    }
    return QString();
}

QString LumoDB::writeRefusal() const
{
    const QString reason = unusableReason();
    if (!reason.isEmpty())
        return reason;
    if (readProtected || writeProtected)
        return errorText(ErrProtected);
    return onDiskRefusal();
}

QString LumoDB::stateText(FileState state)
{
    switch (state) {
    case FileNotDatabase:
        return errorText(ErrWrongType);
    case FileDamaged:
        return damagedText();
    case FileLocked:
        return lockedText();
    case FileUnsupported:
        return unsupportedText();
    case FileSound:
    case FileUnreadable:
        break;
    }
    return QString();
}

QString LumoDB::unsupportedText()
{
    return tr("Die Datenbank ist in einem Format gespeichert, das dieses Programm nicht lesen kann.");
}

QString LumoDB::lockedText()
{
    return tr("Die Datenbank ist gesperrt: ein anderes Programm bearbeitet sie gerade, oder ein Schreibvorgang in "
              "ihr wurde nicht abgeschlossen.");
}

QString LumoDB::sqliteVersion()
{
    return QStringLiteral(SQLITE_VERSION);
}

QString LumoDB::failureText(sqlite3* h, const QString& opening)
{
    // Without a connection SQLite had no memory for one.
    if (!h)
        return LumoSaveFile::reason(ENOMEM);
    const int rc = sqlite3_extended_errcode(h);
    // SQLite keeps the system's error only of a failed read, write or opening of a file.
    const int system = sqlite3_system_errno(h);
    const QString own = QString::fromUtf8(sqlite3_errmsg(h));
    const auto folderOf = [h] {
        const char* name = sqlite3_db_filename(h, "main");
        return QFileInfo(QString::fromUtf8(name ? name : "")).absolutePath();
    };
    const auto folderRefused = [&folderOf](int code) {
        const QString folder = folderOf();
        return tr("Im Ordner '%1' der Datenbank kann das Programm die Datei nicht anlegen, die es zum Speichern "
                  "braucht: %2")
            .arg(QDir::toNativeSeparators(folder), LumoSaveFile::reason(code));
    };
    switch (rc & 0xff) {
    case SQLITE_OK:
        return errorText(ErrUnknown);
    case SQLITE_FULL:
        return LumoSaveFile::reason(ENOSPC);
    case SQLITE_IOERR:
        if (rc == SQLITE_IOERR_NOMEM)
            return LumoSaveFile::reason(ENOMEM);
        if (system == EACCES || system == EPERM)
            return tr("Das System verweigert den Zugriff auf die Datenbank.");
        // A read cut short has no system error.
        return LumoSaveFile::reason(system > 0 ? system : EIO);
    case SQLITE_CANTOPEN:
        // Refused to make the file, SQLite tries to open it for reading, and tells why that failed:
        // a missing file, though its folder is there.
        if (!opening.isEmpty())
            return system > 0 && !(system == ENOENT && QFileInfo(QFileInfo(opening).absolutePath()).isDir())
                ? tr("Die Datei kann nicht geöffnet oder angelegt werden: %1").arg(LumoSaveFile::reason(system))
                : tr("Die Datei kann nicht geöffnet oder angelegt werden.");
        // Writing, SQLite opens the file beside the database that keeps what a change replaces. Refused
        // for another cause than the folder's rights (a disk mounted read-only), it tries to open that
        // file for reading, and keeps the error of that try: the file is not there. The folder tells.
        if (system == ENOENT && ::access(QFile::encodeName(folderOf()).constData(), W_OK | X_OK) != 0
            && errno != ENOENT)
            return folderRefused(errno);
        return folderRefused(system > 0 ? system : EACCES);
    case SQLITE_READONLY:
        if (rc == SQLITE_READONLY_DIRECTORY)
            return folderRefused(EACCES);
        // A write left unfinished that only a writer may take back.
        if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY)
            return lockedText();
        return errorText(ErrWriteProtected);
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return tr("Das System verweigert den Zugriff auf die Datenbank.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return lockedText();
    case SQLITE_CORRUPT:
        return damagedText();
    case SQLITE_NOTADB:
        return errorText(ErrWrongType);
    case SQLITE_NOMEM:
        return LumoSaveFile::reason(ENOMEM);
    case SQLITE_NOLFS:
        return LumoSaveFile::reason(EFBIG);
    case SQLITE_TOOBIG:
        return tr("Ein Wert in der Datenbank ist zu groß, um gelesen oder gespeichert zu werden.");
    case SQLITE_INTERRUPT:
        return tr("Der Zugriff auf die Datenbank wurde abgebrochen.");
    case SQLITE_CONSTRAINT:
        // The words of the file's own trigger, as whoever made it wrote them.
        if (rc == SQLITE_CONSTRAINT_TRIGGER)
            return own;
        return tr("Die Datenbank hat die Änderung abgelehnt (%1).").arg(own);
    default:
        return tr("Die Datenbank meldet einen Fehler (%1).").arg(own);
    }
}

bool LumoDB::runSetup(int ownMagic, const std::function<bool()>& baseSetup, const std::function<bool()>& createTables,
    const std::function<bool()>& upgrade)
{
    if (getMagic() == -1) {
        bool isNew;
        if (baseSetup) {
            baseSetup();
            isNew = getMagic() != -1;
        } else {
            // Only a file without any table is new; one that cannot even be read is not.
            LumoDBResult tables;
            isNew = query("SELECT name FROM sqlite_master WHERE type='table';", tables) && tables.rows.isEmpty();
        }
        if (isNew) {
            qDebug("this is a new Database, setting up for usage ...");
            bool ok = setMagic(ownMagic);
            if (ok && createTables)
                ok = createTables();
            if (!ok)
                setMagic(-1);
        }
    }
    if (getMagic() == ownMagic)
        return upgrade ? upgrade() : true;

    unlockRead(nullptr);
    unlockWrite(nullptr);
    lastError = errorText(ErrWrongType);
    qDebug("%s", qPrintable(lastError));
    return false;
}

bool LumoDB::runStatements(const char* sql, const QVariantList& values, QString& error)
{
    int next = 0;
    const char* tail = sql;
    while (tail && *tail) {
        const bool first = tail == sql;
        QByteArray key;
        sqlite3_stmt* st = nullptr;
        const char* rest = nullptr;
        if (first) {
            key = QByteArray::fromRawData(sql, int(strlen(sql)));
            st = cachedStatement(key);
            if (st)
                rest = sql + key.size();
        }
        if (!st) {
            if (sqlite3_prepare_v2(handle, tail, -1, &st, &rest) != SQLITE_OK) {
                error = failureText(handle);
                return false;
            }
            if (!st) {
                tail = rest;
                continue;
            }
            // Only a text that is one statement can come back whole, and only with placeholders
            // is it a fixed text rather than one with values written into it.
            if (!(first && onlyWhitespace(rest) && sqlite3_bind_parameter_count(st) > 0))
                key.clear();
        }
        TextBuffers texts;
        bool ok = bindValues(st, values, next, texts, error);
        if (ok) {
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) { }
            if (rc != SQLITE_DONE) {
                error = failureText(handle);
                ok = false;
            }
        }
        releaseStatement(key, st);
        if (!ok)
            return false;
        tail = rest;
    }
    if (next != values.size())
        qWarning("SQL '%s': %d values given, %d used", sql, int(values.size()), next);
    return true;
}

bool LumoDB::bindValues(sqlite3_stmt* st, const QVariantList& values, int& next, TextBuffers& texts, QString& error)
{
    const int count = sqlite3_bind_parameter_count(st);
    if (next + count > values.size()) {
        error = QStringLiteral("%1 values for %2 placeholders").arg(values.size()).arg(next + count);
        return false;
    }
    for (int i = 1; i <= count; ++i) {
        const QVariant& v = values.at(next++);
        int rc;
        if (boundAsInteger(v.userType())) {
            rc = sqlite3_bind_int64(st, i, v.toLongLong());
        } else {
            switch (v.userType()) {
            case QMetaType::UnknownType:
                rc = sqlite3_bind_null(st, i);
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                // The bytes live in the caller's list until the statement has run; every run binds anew.
                const QByteArray* bytes = static_cast<const QByteArray*>(v.constData());
                rc = sqlite3_bind_text(st, i, bytes->constData(), bytes->size(), SQLITE_STATIC);
                break;
            }
            default: {
                // Kept by the caller until the statement has run, so SQLite need not copy it.
                texts.append(v.toString().toUtf8());
                rc = sqlite3_bind_text(st, i, texts.last().constData(), texts.last().size(), SQLITE_STATIC);
                break;
            }
            }
        }
        if (rc != SQLITE_OK) {
            error = failureText(handle);
            return false;
        }
    }
    return true;
}

sqlite3_stmt* LumoDB::cachedStatement(const QByteArray& sql)
{
    return statementCache.value(sql, nullptr);
}

void LumoDB::cacheStatement(const QByteArray& sql, sqlite3_stmt* st)
{
    if (statementCache.size() >= statementCacheLimit)
        clearStatementCache();
    // A deep copy: the key handed in may only view the caller's text.
    statementCache.insert(QByteArray(sql.constData(), sql.size()), st);
}

// Hands a statement back after use: a kept one is reset for the next run (so it holds no lock),
// any other is finalized. An empty key means "do not keep".
void LumoDB::releaseStatement(const QByteArray& sql, sqlite3_stmt* st)
{
    if (sql.isEmpty()) {
        sqlite3_finalize(st);
        return;
    }
    sqlite3_reset(st);
    // Bound texts point into buffers of the last run; a kept statement must not hold on to them.
    sqlite3_clear_bindings(st);
    if (!statementCache.contains(sql))
        cacheStatement(sql, st);
}

void LumoDB::clearStatementCache()
{
    for (sqlite3_stmt* st : qAsConst(statementCache))
        sqlite3_finalize(st);
    statementCache.clear();
}

bool LumoDB::inTransaction()
{
    QMutexLocker locker(&mutex);
    return handle && !sqlite3_get_autocommit(handle);
}
