#pragma once

#include "lumodbresult.h"
#include "lumohelpers.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// Base of every database class: one object wraps one SQLite file with its Descriptor row (magic,
// version, read and write password hashes). Every statement runs under the object's own mutex;
// values always travel as bound parameters (QVariant: invalid = NULL, integers, doubles, QByteArray
// as raw text bytes, anything else as its UTF-8 text).
class LumoDB : public QObject
{
    Q_OBJECT

public:
    enum ErrorCode {
        ErrOk = 0,
        ErrNoDatabase = 1,
        ErrProtected = 2,
        ErrReadProtected = 3,
        ErrWriteProtected = 4,
        ErrLayout = 5,
        ErrUnknown = 6,
        ErrResults = 7,
        ErrWrongType = 8,
        ErrBadIndex = 9
    };

    LumoDB();
    ~LumoDB() override;

    // Checks, creates or upgrades the open file for the concrete class; called by open().
    virtual bool setupDatabase();

    // What a statement waits for when another connection holds the file (a commit of another program,
    // a backup tool, another office comparing with it). waitMs is the one rule for every wait of a
    // connection; the program's clock times it.
    enum class Wait {
        // Opening a file and beginning a read snapshot (busyTimeoutMs): far longer than any commit
        // takes, short enough at start-up. A file still held after it is refused as locked.
        Opening,
        // A statement on the open file (busyStatementMs): the GUI thread writes the floors' results
        // and must not stand still, yet another office's comparison reads under a lock for a moment.
        Statement,
        // The commit of a commit group or an all-or-nothing write (busyCommitMs), which keeps its
        // transaction while it waits for a reader to finish.
        Commit,
        // A write whose sender repeats it soon when it is not acknowledged, a floor's result
        // (busyBriefMs): the windows never stand still for it. See BriefWaits.
        Brief,
        // A file found held while it is opened: the reads that follow give up at once.
        None
    };
    static int waitMs(Wait wait);
    static constexpr int busyTimeoutMs = 3000;
    static constexpr int busyStatementMs = 500;
    // Shorter than the 2 s in which a floor's Chief sends an unacknowledged result again: a result
    // arriving while a commit waits is still stored and acknowledged in time.
    static constexpr int busyCommitMs = 1500;
    static constexpr int busyBriefMs = 30;

    // While it lives, no statement or commit of the database waits longer than Wait::Brief. A write
    // that fails for it answers false with failedOnLock() set.
    class BriefWaits
    {
    public:
        explicit BriefWaits(LumoDB* db);
        ~BriefWaits();
        BriefWaits(const BriefWaits&) = delete;
        BriefWaits& operator=(const BriefWaits&) = delete;

    private:
        LumoDB* db;
    };

    // A file that is damaged (a quick check of its pages fails) is not set up and stays open
    // write-protected for reading when it is of the right type, or when too little of it can be read
    // to tell (cut short, say); open answers false and damaged is set. A file that another connection
    // holds for writing past the wait is opened for reading only; open answers false and locked is set.
    bool open(const QString& fileName, bool readOnly = false);
    // For a file of another office, which may be in use there: nothing is created or changed in or
    // beside it. One committed state of it is copied into memory under the file's lock, waiting for a
    // commit under way as open() does, and everything is read from the copy: that office's commits
    // wait only for the copy, however long the reading takes. Refused as locked: a file still held
    // after the wait, one whose writer was cut off, and one with a WAL beside it (beside the real file
    // of a link). Refused as of the wrong type: a file whose tables are not plain stored tables (views,
    // virtual tables, computed columns, CHECK constraints), which run code at every read of a row.
    // Refused too: a file larger than copyLimitBytes.
    bool openUnchanged(const QString& fileName);
    // Far beyond any competition's file; a copy of it is held in memory.
    static constexpr qint64 copyLimitBytes = qint64(256) << 20;
    // Several reads of one committed state: a read transaction. Other connections' commits wait for
    // its end, so keep it short and never across the event loop. Starting waits like opening; false
    // when the file cannot be read now (lastError says why).
    bool beginRead();
    // Ends the read transaction; false without a file.
    bool endRead();
    // The user chose to go on with a damaged file: the damage no longer protects it, and the set-up
    // skipped at opening runs now. False when that set-up fails, or when not even the file's
    // descriptor can be read (nothing then tells what it is, and nothing is written into it).
    bool useDamaged();
    // Whether going on with the damaged open file can be offered: only when its descriptor was read.
    bool mayUseDamaged() const { return handle && damaged && hasDescriptor; }
    void close();

    // Runs one or more ';'-separated statements; each statement takes as many of the remaining
    // values as it has placeholders. rowId receives the last insert row id on success, changes the
    // number of rows the last statement changed.
    bool exec(
        const char* sql, const QVariantList& values = QVariantList(), qint64* rowId = nullptr, int* changes = nullptr);
    bool exec(const QString& sql, const QVariantList& values = QVariantList(), qint64* rowId = nullptr);
    // exec(), then the last insert row id; -1 when the statement failed or was refused.
    int execInsert(const char* sql, const QVariantList& values = QVariantList());
    // All or nothing: runs "BEGIN TRANSACTION name", the statements, then "COMMIT TRANSACTION name".
    // Anything that fails rolls the whole transaction back and answers false; a committed transaction
    // is followed by "VACUUM;" when vacuumAfter is set (its result does not undo the commit). Inside
    // a commit group or another all-or-nothing write it is a savepoint of that transaction: a failure
    // undoes its own statements only, and the vacuum is left out.
    bool execTransaction(
        const char* name, const char* statements, const QVariantList& values = QVariantList(), bool vacuumAfter = true);
    // Commit grouping, for durability only (LumoCommitGroup is the scope to use): every write up to
    // the matching endBatch() reaches the disk in one commit (each commit waits for the disk). It
    // promises nothing about failures: a failed write is undone alone, the others stay. Batches
    // nest; the outermost one commits. Refused while a transaction of another kind is open; inside
    // an all-or-nothing write it is refused too, whose own commit groups the writes already. Never
    // keep a batch open across anything that runs the event loop.
    bool beginBatch();
    // False when the batch could not be committed; everything it wrote is then rolled back. A reader
    // of another connection is waited for (Wait::Commit) with the batch kept open.
    bool endBatch();
    bool inBatch();
    // True while a transaction is open on the connection. A failed write can end a batch by itself
    // (a full disk, a trigger's ROLLBACK): this then answers false and the batch's rows are gone.
    bool inTransaction();

    bool query(const char* sql, LumoDBResult& result);
    bool query(const char* sql, const QVariantList& values, LumoDBResult& result);
    bool query(const QString& sql, const QVariantList& values, LumoDBResult& result);
    // Like query, without the column names: for reads that name their columns themselves.
    bool queryRows(const char* sql, const QVariantList& values, QList<QStringList>& rows);
    // One column of the row a read statement stands on, as the text rows give it (NULL as a null text).
    static QString rowText(sqlite3_stmt* st, int column);
    // A number column as qStringToInt reads its text: clamped to the int range, 0 for none.
    static qint32 rowInt(sqlite3_stmt* st, int column);
    // The row a read gives back after the values were written as bound parameters (integers, and
    // texts into columns of text affinity), with id in place of the value at idColumn: what a
    // writer hands back instead of reading its row again.
    static QStringList storedRow(const QVariantList& values, int idColumn, qint64 id);

    QStringList getTables();
    bool tableExists(const QString& name);
    // table is one of the program's own table names (letters, digits and '_' only).
    bool getColumns(const char* table, LumoDBResult& result);
    // ok (when given) tells a failed count from an empty table.
    int countRows(const char* table, bool* ok = nullptr);
    bool vacuum();

    void readDescriptor();
    int getMagic();
    QString getVersion();
    bool ensureDescriptor();
    bool setMagic(int magic);
    bool setVersion(const QString& version);
    // A null password removes the protection.
    bool setReadPassword(const char* password);
    bool setWritePassword(const char* password);
    // A null password locks; otherwise the protection is lifted exactly when the password matches.
    bool unlockRead(const char* password);
    bool unlockWrite(const char* password);

    // The last statement, commit or beginRead failed because another connection held the file for
    // longer than it could wait, or was refused because another program held the file when it was
    // opened (see refusal()); lastError is then the locked text.
    bool failedOnLock() const { return lockFailure; }
    // Why the file cannot be worked on until it is opened again: it is not open, another program held
    // it at opening, it is damaged and nobody chose to go on with it, or it is written in a format
    // newer than this program writes. Empty otherwise.
    QString unusableReason() const;
    // Why a write is refused now: the reason above, a password or the disk protecting the file, or
    // the file out of reach for now (outOfReach); empty when writes may go ahead. A refused write
    // says the same.
    QString writeRefusal() const;
    // The one rule for "the file the connection holds is no longer where it was opened": moved,
    // deleted, or replaced by another file outside the program: the name SQLite opened leads nowhere,
    // or to another file than was opened (device and inode). A name that cannot be looked at now is
    // no move (outOfReach). Every write goes into that file, where it is lost
    // with it or kept where the user does not look; so nothing more is written until the file is
    // opened again, and every refused write tells movedText().
    bool movedOnDisk() const;
    // What the user is told of the open file moved or replaced: which file, what happened, and
    // what to do.
    QString movedText() const;
    // The file the connection holds cannot be looked at now: a folder on the way may not be searched
    // (its rights taken away), a network share does not answer. That is no move, and nothing to open
    // again for: writes are refused with outOfReachText() while it lasts and go ahead once the file
    // can be reached again; reading goes on meanwhile.
    bool outOfReach() const;
    QString outOfReachText() const;
    // A copy of the open database as its connection reads it, one committed state (SQLite's
    // online backup, whatever the file's name leads to now), written beside target and moved over
    // it once complete and on disk. Refused as backupRefusal() tells; false with lastError set, and
    // failedOnLock() when another program held the file past the wait.
    bool backup(const QString& target);
    // Why target cannot take a copy of the open database: it is the open file itself, by whatever
    // name, or one of the files SQLite keeps beside it (its journal, its WAL and the WAL's index),
    // which SQLite removes or overwrites while it writes. Empty when it can.
    QString backupRefusal(const QString& target) const;

signals:
    // backup() made a whole copy at target: the competition the connection reads, whatever its file
    // became on disk.
    void copied(const QString& target);
    // The connection is about to let its file go (close, or open() of a file in its place): what is
    // to be known of the file while it is held is looked at now.
    void closing();

public:
    static QString errorText(int code);
    static QString sqliteVersion();
    // What the user is told of the last failure SQLite reports for the connection h, in German: what
    // happened, with the system's cause where SQLite met one (a full disk, a folder that may not be
    // written). SQLite's own words only where a trigger of the file gave them, or behind a German
    // sentence where they tell what a statement did wrong. opening: the file h failed to open.
    static QString failureText(sqlite3* h, const QString& opening = QString());

    // SQLite's quick check of every page of the file of a connection nobody else uses yet.
    // error receives SQLite's text when the check could not run.
    // A file that carries SQLite's header is never taken for something else: reported corrupt it is
    // damaged, written in a format newer than this program reads it is unsupported.
    enum FileState { FileSound, FileNotDatabase, FileDamaged, FileLocked, FileUnreadable, FileUnsupported };
    static FileState checkFile(sqlite3* h, QString* error = nullptr);
    // What the user is told about a damaged file, about one that is locked or was left in the
    // middle of a write, and about one in a format this program cannot read.
    static QString damagedText();
    static QString lockedText();
    static QString unsupportedText();
    static QString newerWriteFormatText();
    // What the user is told about a file in that state, wherever it is opened (the start, the
    // comparison): one of the texts above, or the foreign type's; empty for a sound file and for
    // one whose refusal has no state of its own.
    static QString stateText(FileState state);

    // The state of the object; readable by its users (the main window decides from these what to
    // tell the user about a protected file).
    int expectedMagic;
    QString lastError;
    sqlite3* handle;
    QString fileName;
    // The file itself that fileName led to when it was opened (see sameFile).
    LumoFileId fileId;
    bool readProtected;
    bool writeProtected;
    // The quick check at opening found damage; the file is write-protected until useDamaged().
    bool damaged;
    // Opening met another connection holding the file past the wait: it is not open, or open for
    // reading only (another program's write transaction), until it is opened again.
    bool locked;
    // The file's header says it is written in a format newer than this program writes: SQLite reads
    // it, and nothing is written into it until it is opened again.
    bool newerWriteFormat;
    // Why the last open() failed, as its box told it (lastError moves on with later statements);
    // empty after an open() that succeeded.
    QString openFailure;
    bool hasDescriptor;
    int magic;
    QString version;
    QString rdPasswd;
    QString wrPasswd;

protected:
    // The set-up step every class of the chain runs with its own magic. baseSetup is the set-up of
    // the nearest base class (empty for the first class of the chain, which only takes a file without
    // any table as new); createTables makes the class's first tables on a new file; upgrade is the
    // class's own upgrade, run when the file carries ownMagic. A file of another magic is locked and
    // refused with the wrong-type error.
    bool runSetup(int ownMagic, const std::function<bool()>& baseSetup, const std::function<bool()>& createTables,
        const std::function<bool()>& upgrade);

    QMutex mutex;

    // Runs one read statement and hands every row, then (once, after the first step) the columns,
    // to the callbacks; for reads too large to go through text rows. The caller holds mutex. Same
    // refusals, binding and stepping checks as query.
    bool readRows(const char* sql, const QVariantList& values, const std::function<void(sqlite3_stmt*)>& row,
        const std::function<void(sqlite3_stmt*)>& columns = nullptr);

    // A whole list read straight from the statement under the lock: decode (statement, list) adds
    // the row's record. The list starts empty and is emptied again when the read fails, which the
    // log tells under the reader's name.
    template <typename List, typename Decode>
    bool readList(List& list, const char* reader, const char* sql, const QVariantList& values, Decode decode)
    {
        list.clear();
        bool ok;
        {
            QMutexLocker locker(&mutex);
            ok = readRows(sql, values, [&list, &decode](sqlite3_stmt* st) { decode(st, list); });
        }
        if (!ok) {
            list.clear();
            qDebug("%s failed: %s", reader, qPrintable(lastError));
        }
        return ok;
    }

    // A named transaction for writes that must stand or fall together (LumoAllOrNothing is the
    // scope for callers outside the database classes); a savepoint when a batch or another named
    // transaction of this object is open. name: letters, digits and '_' only. Refused while a
    // foreign transaction is open: joining it would commit or roll back foreign work. Every
    // successful begin ends with exactly one commit that answers true or one rollback.
    bool beginTransaction(const char* name);
    bool commitTransaction(const char* name);
    void rollbackTransaction(const char* name);

private:
    friend class LumoAllOrNothing;

    // The refusals of every read, with their text in lastError: no file, read protection. Caller holds mutex.
    bool readRefused();
    // What a statement refused by the file's state tells (reason, or the locked text), with
    // failedOnLock(): a file another program held when it was opened is held for reads and writes
    // alike until it is opened again, whether it was left open for reading (a writer held it) or
    // not open at all (held exclusively). Caller holds mutex.
    QString refusal(const QString& reason);
    // The end of every failed open(): the box with the file name and lastError; false.
    bool failOpen();
    // Whether a write transaction can begin on the file: another connection's write transaction lets
    // this one read, but every write would wait for it and fail; a format newer than SQLite writes
    // leaves it readable only. Waits as opening does; writes nothing.
    enum class WriteProbe { Free, Held, ReadOnly };
    WriteProbe probeWrite();
    // Whether a damaged file may be one of this program's own: its descriptor is of this kind, or
    // too little of the file can be read to show that it is of another.
    bool damagedMayBeOwn();
    static QString storedText(const QVariant& value);
    // Writes are refused while a named transaction has lost its transaction (a full disk, a
    // trigger's ROLLBACK) or an all-or-nothing write given up early is still under way: one by one
    // they would reach the file after all. Caller holds mutex.
    bool writesHeld() const;
    static QString heldWritesText();
    bool runStatements(const char* sql, const QVariantList& values, QString& error);
    // The UTF-8 texts of one statement's values, alive until it has run.
    using TextBuffers = QVarLengthArray<QByteArray, 48>;
    bool bindValues(sqlite3_stmt* st, const QVariantList& values, int& next, TextBuffers& texts, QString& error);
    sqlite3_stmt* cachedStatement(const QByteArray& sql);
    void cacheStatement(const QByteArray& sql, sqlite3_stmt* st);
    void releaseStatement(const QByteArray& sql, sqlite3_stmt* st);
    void clearStatementCache();
    bool setPassword(const char* column, const char* password);
    bool unlock(const char* password, bool write);

    // Set when the file is opened read-only or cannot be written on disk; no password lifts it.
    bool cannotWrite;
    // The object is being destroyed: its file is closed without a word.
    bool destroying = false;
    // movedOnDisk() found it so: it stays so until the file is opened again.
    mutable bool moved = false;
    // The one look behind movedOnDisk() and outOfReach(): where the name SQLite opened leads now.
    enum class OnDisk { There, OutOfReach, Moved };
    OnDisk lookOnDisk() const;
    // What that look refuses a write with: movedText() or outOfReachText(); empty while the file is
    // there.
    QString onDiskRefusal() const;
    // The system's error of the last look that found the file out of reach.
    mutable int reachError = 0;
    // What the write told that made SQLite give the outermost batch's transaction up.
    QString batchFailure;
    // What a failed write tells, with failedOnLock(): another connection held the file past the wait,
    // the file was moved or replaced under the connection or is out of reach, or else failure (what
    // SQLite reported, as failureText tells it). Caller holds mutex.
    QString writeFailure(const QString& failure);
    // How the next open() goes for openUnchanged: on the copy it made, with the plain-table check.
    enum class OpenMode { Normal, Copy };
    OpenMode openMode = OpenMode::Normal;
    // openUnchanged's copy of the file at path into copyPages (from sqlite3_malloc); false with
    // lastError set, and locked when another program holds the file.
    bool copyCommitted(const QString& path);
    // In Copy mode, makes copyPages the read-only database of the connection h, which frees them.
    bool takeCopy(sqlite3* h);
    unsigned char* copyPages = nullptr;
    qint64 copySize = 0;
    // The busy handler: waits while the program's clock has moved less than waitLimit() ms since the
    // lock was first refused.
    static int waitWhileBusy(void* self, int count);
    // waitMs of what the connection waits for now, cut to the brief wait inside BriefWaits.
    int waitLimit() const;
    // What the connection's statements wait for until the scope ends; the caller holds mutex (or
    // opens the file).
    class WaitFor
    {
    public:
        WaitFor(LumoDB* db, Wait wait);
        ~WaitFor();
        WaitFor(const WaitFor&) = delete;
        WaitFor& operator=(const WaitFor&) = delete;

    private:
        LumoDB* db;
        Wait before;
    };
    Wait busyWait = Wait::Statement;
    int briefDepth = 0;
    qint64 busySince = 0;
    bool lockFailure = false;
    // exec() under the caller's lock of mutex.
    bool execLocked(const char* sql, const QVariantList& values, qint64* rowId, int* changes);
    // Statements with placeholders are kept prepared: their texts are fixed, so the same few come
    // back again and again.
    QHash<QByteArray, sqlite3_stmt*> statementCache;
    // Open beginBatch() calls; the outermost one holds the file's transaction.
    int batchDepth = 0;
    // The open named transactions, innermost last: true for a savepoint inside another transaction.
    QVector<bool> transactionLevels;
    // The event-loop levels of all-or-nothing writes that were given up before their end and are
    // still under way: writes on those levels are refused, those of a box's loop above them not.
    QVector<int> heldLevels;
    // Failed and refused statements so far, and the text of the first failure since the outermost
    // all-or-nothing write began: the cause its caller shows.
    quint64 failedWrites = 0;
    QString firstFailedWrite;
};
