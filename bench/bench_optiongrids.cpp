// What "ETC Koeffizienten" on the "Faktoren" page costs over plain SQLite: a real competition file
// without a rule book (52 factor cells), every factor set apart from its default before each round,
// then the button's slot, which stores all 52 in one batch. The baseline updates the same 52 rows
// with prepared statements on the SQLite C API in one transaction. Both commit with
// synchronous=FULL. The last line holds the totals and their ratio.
#include "core/lumodbbatch.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/uciranking.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "plainsqlite.h"
#include "preparation/zozozoptionenfactors.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>

namespace {

const int rounds = 20;
const double apart = 3.99; // no default is that high
const char* const createSql = "CREATE TABLE LumoProps ( key VARCHAR(64), value VARCHAR(1024));";

QByteArray factorKey(int combinedID)
{
    int diszi = 0, sex = 0, ak = 0;
    splitCombinedID(&diszi, &sex, &ak, combinedID);
    return QByteArray("ZozozFactor_") + disziToChar(diszi) + akToChar(ak) + sexToChar(sex);
}

class PlainSide
{
public:
    PlainSide(const QString& file, const QList<int>& cells)
    {
        db = openPlainSqlite(file, createSql);
        for (int id : cells)
            keys << factorKey(id);
        for (int id : cells)
            values << QByteArray::number(etcDefaultMultiplier(id));
        sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO LumoProps (key, value) VALUES (?, '399');", -1, &insert, nullptr);
        for (const QByteArray& key : qAsConst(keys)) {
            sqlite3_bind_text(insert, 1, key.constData(), key.size(), SQLITE_STATIC);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "UPDATE LumoProps SET value = ? WHERE key = ?;", -1, &update, nullptr);
    }

    ~PlainSide()
    {
        sqlite3_finalize(update);
        sqlite3_close(db);
    }

    void setApart() { sqlite3_exec(db, "UPDATE LumoProps SET value = '399';", nullptr, nullptr, nullptr); }

    bool write()
    {
        bool ok = sqlite3_exec(db, "BEGIN TRANSACTION;", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 0; i < keys.size(); ++i) {
            sqlite3_bind_text(update, 1, values.at(i).constData(), values.at(i).size(), SQLITE_STATIC);
            sqlite3_bind_text(update, 2, keys.at(i).constData(), keys.at(i).size(), SQLITE_STATIC);
            ok = sqlite3_step(update) == SQLITE_DONE && ok;
            sqlite3_reset(update);
        }
        return sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

private:
    sqlite3* db = nullptr;
    sqlite3_stmt* update = nullptr;
    QList<QByteArray> keys;
    QList<QByteArray> values;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Boxes are answered at once: a benchmark runs unattended.
    LumoPrompt::instance().setTestMode(true);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary directory");

    VararazavIzidaDB db;
    if (!db.open(dir.filePath("office.ldb")))
        qFatal("cannot open the competition file");
    LumoProps::instance()->setDatabase(&db);
    ZozozOptionenFactors page(nullptr, &db, nullptr);
    const QList<QDoubleSpinBox*> boxes = page.findChildren<QDoubleSpinBox*>();
    QList<int> cells;
    for (QDoubleSpinBox* box : boxes)
        if (box->property("combinedID").isValid())
            cells << box->property("combinedID").toInt();
    if (cells.size() != 52)
        qFatal("%d factor cells, not 52", int(cells.size()));

    PlainSide plain(dir.filePath("plain.ldb"), cells);

    // Every factor stored and shown apart from its default, so that the button writes all of them.
    auto setApart = [&]() {
        LumoDBBatch batch(&db);
        for (QDoubleSpinBox* box : boxes) {
            const QSignalBlocker quiet(box);
            box->setValue(apart);
            setFactor(box->property("combinedID").toInt(), apart);
        }
        plain.setApart();
    };

    double lumoTotal = 0, plainTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        setApart();
        // Both sides take turns going first, so that a busy disk weighs on both alike.
        const double p1 = round % 2 ? timedWrite([&] { return plain.write(); }) : 0;
        lumoTotal += timedWrite([&] {
            page.setEtcDefaults();
            return getFactor(makeCombinedID(2, 2, 5)) == 2.43;
        });
        const double p2 = round % 2 ? 0 : timedWrite([&] { return plain.write(); });
        plainTotal += p1 + p2;
    }
    printf("\"ETC Koeffizienten\", %d cells, %d rounds: page %.1f ms, plain SQLite %.1f ms, ratio %.2f\n",
        int(cells.size()), rounds, lumoTotal, plainTotal, lumoTotal / plainTotal);
    return 0;
}
