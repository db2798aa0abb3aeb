// What saving the starter list costs over plain SQLite: three floors of 99 starters each in 33 blocks
// of three with 7 pauses (417 rows), saved by the starter-list editor (rows from its trees, the
// database's checks, one transaction), against the same deletes and inserts on the SQLite C API in
// one transaction (prepared once, bound, stepped, reset). Prints both times and the ratio; the last
// line holds the totals.
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "plainsqlite.h"
#include "preparation/zozozstarterlisteedit.h"
#include "preparation/zozozstartlisttree.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidgetItem>

#include <cstdio>

namespace {

const int floors = 3;
const int blocksPerFloor = 33;
const int perBlock = 3;
const int pausesPerFloor = 7;
const int rounds = 20;
const char* const createSql = "CREATE TABLE vorlage ( ID INTEGER ,WbId INTEGER ,value INTEGER ,count INTEGER  ) ;"
                              "CREATE TABLE starterliste ( WbId INTEGER ,StartNr INTEGER  ) ;";

QTreeWidgetItem* item(int wbId, int key, int value)
{
    auto* i = new QTreeWidgetItem;
    i->setData(0, Qt::UserRole, wbId);
    i->setData(1, Qt::UserRole, key);
    i->setData(2, Qt::UserRole, value);
    return i;
}

// A floor: every fifth item a pause while pauses are left, the blocks' keys repeating across floors.
void fill(ZozozStartlistTree* tree, int floor)
{
    int blocks = 0, pauses = 0, sheet = floor * 1000;
    while (blocks < blocksPerFloor || pauses < pausesPerFloor) {
        if (pauses < pausesPerFloor && (blocks % 5 == 4 || blocks == blocksPerFloor)) {
            tree->addTopLevelItem(item(0, ZozozStartlistTree::PauseKey, 15));
            ++pauses;
        }
        if (blocks == blocksPerFloor)
            continue;
        QTreeWidgetItem* block = item(0, 25 + blocks % 20, 0);
        for (int s = 0; s < perBlock; ++s)
            block->addChild(item(++sheet, 25 + blocks % 20, 100 * s));
        tree->addTopLevelItem(block);
        ++blocks;
    }
}

class PlainSide
{
public:
    explicit PlainSide(const QString& file)
    {
        db = openPlainSqlite(file, createSql);
        sqlite3_prepare_v2(db, "INSERT INTO vorlage VALUES (  ?, ?, ?, ? );", -1, &insertTemplate, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO starterliste VALUES (  ?, ? );", -1, &insertEntry, nullptr);
    }

    ~PlainSide()
    {
        sqlite3_finalize(insertTemplate);
        sqlite3_finalize(insertEntry);
        sqlite3_close(db);
    }

    void save(const QVector<StartlistTemplate_t>& templates, const QVector<StartlistEntry_t>& entries)
    {
        sqlite3_exec(db, "BEGIN TRANSACTION bench;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "DELETE FROM vorlage;DELETE FROM starterliste;", nullptr, nullptr, nullptr);
        for (const StartlistTemplate_t& t : templates) {
            sqlite3_bind_int(insertTemplate, 1, t.ID);
            sqlite3_bind_int(insertTemplate, 2, t.WbId);
            sqlite3_bind_int(insertTemplate, 3, t.value);
            sqlite3_bind_int(insertTemplate, 4, t.count);
            sqlite3_step(insertTemplate);
            sqlite3_reset(insertTemplate);
        }
        for (const StartlistEntry_t& e : entries) {
            sqlite3_bind_int(insertEntry, 1, e.WbId);
            sqlite3_bind_int(insertEntry, 2, e.StartNr);
            sqlite3_step(insertEntry);
            sqlite3_reset(insertEntry);
        }
        sqlite3_exec(db, "COMMIT TRANSACTION bench;", nullptr, nullptr, nullptr);
    }

    sqlite3* db = nullptr;
    sqlite3_stmt* insertTemplate = nullptr;
    sqlite3_stmt* insertEntry = nullptr;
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
    ReglementDB reglement;
    if (!db.open(dir.filePath("office.ldb"))
        || !reglement.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true))
        qFatal("cannot open the office file or the rule book");
    LumoProps::instance()->setDatabase(&db);
    setAreaCount(floors);
    ZozozStarterlisteEdit editor(nullptr, &db, &reglement);
    for (int floor = 1; floor <= floors; ++floor)
        fill(editor.tree(floor), floor);
    QVector<StartlistTemplate_t> templates;
    QVector<StartlistEntry_t> entries;
    QString error;
    if (!editor.startlistRows(templates, entries, error))
        qFatal("%s", qPrintable(error));
    PlainSide plain(dir.filePath("plain.ldb"));

    // Both sides take turns, so that a busy disk or CPU weighs on both alike; the best round counts.
    double lumo = 1e300, baseline = 1e300;
    for (int round = 0; round < rounds; ++round) {
        baseline = qMin(baseline, timedWrite([&] { plain.save(templates, entries); }));
        lumo = qMin(lumo, timedWrite([&] {
            if (!editor.save())
                qFatal("save failed: %s", qPrintable(db.lastError));
        }));
    }
    const int rows = templates.size() + entries.size();
    if (db.countRows("vorlage") + db.countRows("starterliste") != rows)
        qFatal("the saved rows are not all there");
    printf("%d starters on %d floors, %d rows saved in one transaction\n", int(entries.size()), floors, rows);
    printf("total: editor save %.2f ms, plain SQLite %.2f ms, ratio %.2f\n", lumo, baseline, lumo / baseline);
    return 0;
}
