// What the database class costs over plain SQLite: 10,000 settings rows inserted in one transaction,
// and 10,000 single-row writes each committed on its own, once through LumoDB and once as the same
// statements on the SQLite C API (prepared once, bound, stepped, reset). Prints both times and the
// ratio; the last line holds the totals.
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "plainsqlite.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

namespace {

const int rowCount = 10000;
const int insertRounds = 5;
const int writeChunk = 250;
const char* const createSql = "CREATE TABLE LumoProps ( key VARCHAR(64), value VARCHAR(1024));";
const char* const insertSql = "INSERT INTO LumoProps (key, value) VALUES (?, ?);";
const char* const updateSql = "UPDATE LumoProps SET value = ? WHERE rowid = ?;";

QByteArray keyOf(int i)
{
    return "ZozozFactor_" + QByteArray::number(i);
}

QByteArray valueOf(int i, int round)
{
    return QByteArray::number(i * 7 + round) + " Punkte, Fläche " + QByteArray::number(i % 3 + 1);
}

class LumoSide
{
public:
    explicit LumoSide(const QString& file)
    {
        if (!db.open(file) || !db.exec(createSql))
            qFatal("cannot open %s", qPrintable(file));
    }

    void insertAll(int round)
    {
        db.exec("DELETE FROM LumoProps;");
        db.exec("BEGIN TRANSACTION bench;");
        for (int i = 0; i < rowCount; ++i)
            db.exec(insertSql, { keyOf(i), valueOf(i, round) });
        db.exec("COMMIT TRANSACTION bench;");
    }

    void write(int from, int to)
    {
        for (int i = from; i < to; ++i)
            db.exec(updateSql, { valueOf(i, -1), i + 1 });
    }

    LumoDB db;
};

class PlainSide
{
public:
    explicit PlainSide(const QString& file)
    {
        db = openPlainSqlite(file, createSql);
        sqlite3_prepare_v2(db, insertSql, -1, &insert, nullptr);
        sqlite3_prepare_v2(db, updateSql, -1, &update, nullptr);
    }

    ~PlainSide()
    {
        sqlite3_finalize(insert);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    void insertAll(int round)
    {
        sqlite3_exec(db, "DELETE FROM LumoProps;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN TRANSACTION bench;", nullptr, nullptr, nullptr);
        for (int i = 0; i < rowCount; ++i) {
            const QByteArray key = keyOf(i);
            const QByteArray value = valueOf(i, round);
            sqlite3_bind_text(insert, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, value.constData(), value.size(), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT TRANSACTION bench;", nullptr, nullptr, nullptr);
    }

    void write(int from, int to)
    {
        for (int i = from; i < to; ++i) {
            const QByteArray value = valueOf(i, -1);
            sqlite3_bind_text(update, 1, value.constData(), value.size(), SQLITE_TRANSIENT);
            sqlite3_bind_int64(update, 2, i + 1);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
};

template <typename Side, typename Work> double timed(Side& side, Work work)
{
    QElapsedTimer timer;
    timer.start();
    work(side);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary directory");
    LumoSide lumo(dir.filePath("lumo.ldb"));
    PlainSide plain(dir.filePath("plain.ldb"));

    // Both sides take turns, so that a busy disk or CPU weighs on both alike. The inserts count
    // their best round; the writes, which wait for the disk at every commit, are summed.
    double lumoInsert = 1e300, plainInsert = 1e300;
    for (int round = 0; round < insertRounds; ++round) {
        plainInsert = qMin(plainInsert, timed(plain, [round](PlainSide& s) { s.insertAll(round); }));
        lumoInsert = qMin(lumoInsert, timed(lumo, [round](LumoSide& s) { s.insertAll(round); }));
    }
    double lumoWrite = 0, plainWrite = 0;
    for (int from = 0; from < rowCount; from += writeChunk) {
        const int to = qMin(rowCount, from + writeChunk);
        plainWrite += timed(plain, [from, to](PlainSide& s) { s.write(from, to); });
        lumoWrite += timed(lumo, [from, to](LumoSide& s) { s.write(from, to); });
    }

    printf("%d rows inserted in one transaction: LumoDB %.1f ms, plain SQLite %.1f ms, ratio %.2f\n", rowCount,
        lumoInsert, plainInsert, lumoInsert / plainInsert);
    printf("%d single-row writes, each committed: LumoDB %.1f ms, plain SQLite %.1f ms, ratio %.2f\n", rowCount,
        lumoWrite, plainWrite, lumoWrite / plainWrite);
    const double lumoTotal = lumoInsert + lumoWrite;
    const double plainTotal = plainInsert + plainWrite;
    printf("total: LumoDB %.1f ms, plain SQLite %.1f ms, ratio %.2f\n", lumoTotal, plainTotal, lumoTotal / plainTotal);
    return 0;
}
