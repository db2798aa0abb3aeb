// What a batch of settings costs over plain SQLite: the 600 settings an options dialog writes at
// once (per-category factors, thresholds, fees, times and flags, and a few common keys), once as
// LumoProps writes inside one LumoCommitGroup, once as the same rows written with prepared statements
// on the SQLite C API in one transaction. Rounds alternate between a fresh table (every key
// inserted) and a full one (every key updated); both sides commit with synchronous=FULL. The last
// line holds the totals and their ratio.
#include "core/lumocommitgroup.h"
#include "core/lumodb.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "plainsqlite.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

namespace {

const int rounds = 20;
const char* const createSql = "CREATE TABLE LumoProps ( key VARCHAR(64), value VARCHAR(1024));";

QList<QByteArray> settingKeys()
{
    QList<QByteArray> keys;
    for (const char* prefix : { "ZozozFactor_", "ZozozQualiPoints_", "ZozozDisziIncluded_", "ZozozStargeld_",
             "ZozozTrainingTime_", "ZozozRidingTime_" })
        for (int diszi = 1; diszi <= 7; ++diszi)
            for (int ak = 1; ak <= 7; ++ak)
                for (int sex = 1; sex <= 2; ++sex)
                    keys << QByteArray(prefix) + disziToChar(diszi) + akToChar(ak) + sexToChar(sex);
    for (const char* key : { "ZozozAreaCount", "ZozozJuryCount", "ZozozIsHandwertung", "ZozozDoubleTime",
             "ZozozSortByClub", "ZozozAutoDisziAdapt", "ZozozForceDisziAdapt", "ZozozForceStrictAk",
             "ZozozQualiWettkampf", "ZozozAutoPrint", "ZozozAutoUrkunden", "ZozozTrainingBeforeTime" })
        keys << key;
    return keys;
}

int valueOf(int i, int round)
{
    return i * 13 + round;
}

class LumoSide
{
public:
    explicit LumoSide(const QString& file)
    {
        if (!db.open(file))
            qFatal("cannot open %s", qPrintable(file));
        LumoProps::instance()->setDatabase(&db);
    }

    void clear() { db.exec("DELETE FROM LumoProps;"); }

    bool write(const QList<QByteArray>& keys, int round)
    {
        LumoProps* props = LumoProps::instance();
        LumoCommitGroup batch(&db);
        bool ok = true;
        for (int i = 0; i < keys.size(); ++i)
            ok = props->setInt(keys.at(i).constData(), valueOf(i, round)) && ok;
        return batch.finish() && ok;
    }

    LumoDB db;
};

class PlainSide
{
public:
    explicit PlainSide(const QString& file)
    {
        db = openPlainSqlite(file, createSql);
        sqlite3_prepare_v2(db, "INSERT INTO LumoProps (key, value) VALUES (?, ?);", -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "UPDATE LumoProps SET value = ? WHERE key = ?;", -1, &update, nullptr);
    }

    ~PlainSide()
    {
        sqlite3_finalize(insert);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    void clear() { sqlite3_exec(db, "DELETE FROM LumoProps;", nullptr, nullptr, nullptr); }

    // The plain side knows whether the rows exist; it needs no lookup.
    bool write(const QList<QByteArray>& keys, int round, bool present)
    {
        bool ok = sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 0; i < keys.size(); ++i) {
            const QByteArray& key = keys.at(i);
            const QByteArray value = QByteArray::number(valueOf(i, round));
            sqlite3_stmt* st = present ? update : insert;
            sqlite3_bind_text(st, present ? 2 : 1, key.constData(), key.size(), SQLITE_STATIC);
            sqlite3_bind_text(st, present ? 1 : 2, value.constData(), value.size(), SQLITE_STATIC);
            ok = sqlite3_step(st) == SQLITE_DONE && ok;
            sqlite3_reset(st);
        }
        return sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;
};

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
    const QList<QByteArray> keys = settingKeys();

    // Both sides take turns, so that a busy disk or CPU weighs on both alike.
    double lumoInsert = 0, plainInsert = 0, lumoUpdate = 0, plainUpdate = 0;
    for (int round = 0; round < rounds; ++round) {
        const bool present = round % 2 == 1;
        if (!present) {
            lumo.clear();
            plain.clear();
        }
        const double p = timedWrite([&] { return plain.write(keys, round, present); });
        const double l = timedWrite([&] { return lumo.write(keys, round); });
        (present ? plainUpdate : plainInsert) += p;
        (present ? lumoUpdate : lumoInsert) += l;
    }

    const int half = rounds / 2;
    printf("%d settings inserted in one batch, %d rounds: LumoProps %.1f ms, plain SQLite %.1f ms, ratio %.2f\n",
        int(keys.size()), half, lumoInsert, plainInsert, lumoInsert / plainInsert);
    printf("%d settings updated in one batch, %d rounds: LumoProps %.1f ms, plain SQLite %.1f ms, ratio %.2f\n",
        int(keys.size()), half, lumoUpdate, plainUpdate, lumoUpdate / plainUpdate);
    const double lumoTotal = lumoInsert + lumoUpdate;
    const double plainTotal = plainInsert + plainUpdate;
    printf(
        "total: LumoProps %.1f ms, plain SQLite %.1f ms, ratio %.2f\n", lumoTotal, plainTotal, lumoTotal / plainTotal);
    return 0;
}
