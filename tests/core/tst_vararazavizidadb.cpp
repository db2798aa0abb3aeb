// The office's competition file: creation of the whole chain, upgrade of an old file, refusal of other
// file types, and the start list with its start numbers.
#include "core/lumocommitgroup.h"
#include "core/lumoprompt.h"
#include "core/vararazavizidadb.h"
#include "entryfixtures.h"
#include "rawsqlite.h"
#include "resultsfixture.h"
#include "testdatabase.h"

#include <QSignalSpy>
#include <QtTest>
#include <cstring>

// Runs the competition database against real files and checks most results twice, through its own
// methods and by reading the file by path with RawSqlite. The helpers build the expected column
// list, an old file's SQL and a text dump of a whole file. Each test function, and each data row,
// gets its own database from init() and gives it back in cleanup(), so row counts and start
// numbers never carry over. The metatype declarations let the two start-list structs travel in
// QVector test columns.
Q_DECLARE_METATYPE(StartlistTemplate_t)
Q_DECLARE_METATYPE(StartlistEntry_t)

namespace {

// Column names in the exact order the file must have them, since callers compare whole lists.
// There are 12 fixed names, then five per exercise row; the start, end and tactics columns come
// last. (28, false) gives 12 + 140 = 152 names, (30, true) gives 12 + 150 + 8 + 27 = 197.
QStringList wertungColumnsUpTo(int lastRow, bool withStartEndTactics)
{
    QStringList c { "ID", "WbID", "WettID", "Startnummer", "timeStamp", "State", "Gericht", "Ansager", "Schreiber",
        "Obmann", "AbzugSchw", "AbzugAusf" };
    for (int n = 1; n <= lastRow; ++n)
        for (const char* l : { "X", "W", "S", "O", "P" })
            c << QString("%1%2").arg(l).arg(n);
    if (withStartEndTactics) {
        for (const char* l : { "X", "W", "S", "O" })
            c << QString("A_%1").arg(l);
        for (const char* l : { "X", "W", "S", "O" })
            c << QString("E_%1").arg(l);
        for (int n = 1; n <= 9; ++n)
            for (const char* p : { "LFD", "CNT", "PKT" })
                c << QString("T%1_%2").arg(n).arg(p);
    }
    return c;
}

// A competition file as an older version left it: no names, competitions, teams, times or
// out-of-competition tables, clubs without nation, entries without the last two exercises and team,
// results ending with row 28. One entry and one result are stored.
QString oldFileSql()
{
    // The address tables come from the shared fixture, but with the type number of a competition
    // file, so that open() takes the file as its own kind and upgrades it.
    QString sql = QString::fromUtf8(oldAddressFileSql(640113))
        + "CREATE TABLE starter ( ID INTEGER PRIMARY KEY, Verein INTEGER, WbName VARCHAR(32), s0 INTEGER, "
          "s1 INTEGER, s2 INTEGER, s3 INTEGER, s4 INTEGER, s5 INTEGER, Prufsumme INTEGER, PbDatum INTEGER, "
          "PbOrt VARCHAR(32), m_w CHAR, Diszi CHAR, AK CHAR, Bestleistung INTEGER, aufgestellt INTEGER";
    // Adds u0 to u27 to the still open CREATE TABLE; the bracket is closed only by the next piece
    // of SQL.
    for (int i = 0; i < 28; ++i)
        sql += QString(", u%1 CHAR(8)").arg(i);
    sql += ");INSERT INTO starter (ID, WbName, m_w, Diszi, AK, aufgestellt, u0) "
           "VALUES (5, 'Alt Eintrag', 'w', '1', '4', 1234, '1001a');"
           "CREATE TABLE mannschaft ( s0 INTEGER,s1 INTEGER,s2 INTEGER,s3 INTEGER,s4 INTEGER,s5 INTEGER,"
           "Diszi CHAR,Name VARCHAR(32) ) ;"
           "CREATE TABLE wertung (";
    QStringList cols;
    // The column list doubles as the old table definition. All but the ID are declared INT, even
    // the name columns; SQLite still stores text such as 'An' there unchanged, because it does not
    // look like a number.
    for (const QString& c : wertungColumnsUpTo(28, false))
        cols << (c == "ID" ? "ID INTEGER PRIMARY KEY" : c + " INT");
    sql += cols.join(',') + ");";
    // Sets the first and the last old exercise row (X1, P1, S28, P28), so that a shift of columns
    // at either end would show after the upgrade. Columns not named here stay NULL.
    sql += "INSERT INTO wertung (ID, WbID, WettID, Startnummer, timeStamp, State, Gericht, Ansager, Schreiber, "
           "Obmann, AbzugSchw, AbzugAusf, X1, P1, S28, P28) VALUES (3, 5, 1, 101, 1400000000, 4, 2, 'An', 'Sch', "
           "'Ob', 150, -20, 255, 50, 7, 100);"
           "CREATE TABLE vorlage ( ID INTEGER ,WbId INTEGER ,value INTEGER ,count INTEGER  ) ;"
           "CREATE TABLE starterliste ( WbId INTEGER ,StartNr INTEGER  ) ;"
           "INSERT INTO starterliste VALUES (5, 101);";
    return sql;
}

// Turns the schema and every row into one text, so that two states of a file can be compared at
// once. Sorting by name keeps the order in which tables were created out of the comparison.
QString schemaAndData(const QString& path)
{
    QStringList out;
    for (const QStringList& t : RawSqlite::rows(path, "SELECT name, sql FROM sqlite_master ORDER BY name;")) {
        out << t.join(" | ");
        const QByteArray select = "SELECT * FROM \"" + t.value(0).toUtf8() + "\";";
        for (const QStringList& row : RawSqlite::rows(path, select.constData()))
            out << "  " + row.join(',');
    }
    return out.join('\n');
}

} // namespace

class TestVararazavIzidaDB : public QObject
{
    Q_OBJECT

    TestDatabase<VararazavIzidaDB> t;
    // A shortcut to the object held by t, set anew in init(). It must not be used after cleanup()
    // has closed t.
    VararazavIzidaDB* db = nullptr;
    QString path;

private slots:
    void initTestCase() { LumoPrompt::instance().setTestMode(true); }

    // QtTest calls this before every test function and again for every data row. The trigger and
    // the rows one case leaves behind therefore cannot disturb the next.
    void init()
    {
        QVERIFY2(t.open("office"), qPrintable(t.db->lastError));
        db = t.db;
        path = t.path;
    }

    void cleanup() { t.close(); }

    void freshFileHasTheWholeChain()
    {
        QCOMPARE(RawSqlite::value(path, "SELECT magic FROM Descriptor;"), QString("640113"));
        QStringList tables;
        for (const QStringList& row : RawSqlite::rows(path, "SELECT name FROM sqlite_master WHERE type='table';"))
            tables << row.first();
        // Only asks that these tables exist; further ones would not fail the test. The loop
        // variable hides the member t inside the loop.
        for (const char* t : { "Descriptor", "vereine", "sportler", "namen", "wettkampf", "starter", "Teams",
                 "mannschaft", "wertung", "zeiten", "OOC", "vorlage", "starterliste" })
            QVERIFY2(tables.contains(t), t);
        // Compares names and order, and upgradesAnOldFile() expects the same list. New and
        // upgraded files must therefore end with the same column layout.
        QCOMPARE(RawSqlite::columns(path, "wertung"), wertungColumnsUpTo(30, true));
        QCOMPARE(
            RawSqlite::columns(path, "zeiten"), QStringList({ "ID", "total", "u1", "u2", "u3", "u4", "u5", "u6" }));
        QCOMPARE(RawSqlite::columns(path, "OOC"), QStringList({ "competition", "wb" }));
        QCOMPARE(RawSqlite::columns(path, "mannschaft"),
            QStringList({ "s0", "s1", "s2", "s3", "s4", "s5", "Diszi", "Name" }));
        QCOMPARE(RawSqlite::columns(path, "vorlage"), QStringList({ "ID", "WbId", "value", "count" }));
        QCOMPARE(RawSqlite::columns(path, "starterliste"), QStringList({ "WbId", "StartNr" }));
        // The tactical points of the first five entries carry no declared type; the later ones do.
        QCOMPARE(RawSqlite::rows(path,
                     "SELECT type FROM pragma_table_info('wertung') WHERE name IN "
                     "('T5_PKT', 'T6_PKT', 'ID', 'Ansager') ORDER BY cid;"),
            QList<QStringList>({ { "INTEGER" }, { "VARCHAR(32)" }, { "" }, { "INT" } }));
    }

    void refusesAResultsFile()
    {
        const QString results = t.filePath("plain-results.ldb");
        {
            // The block closes the results file before its bytes are read, so the later comparison
            // starts from a finished file.
            WertungListeDB plain;
            QVERIFY(plain.open(results));
        }
        // The two file types differ in this number alone as far as the test looks: 640112 here,
        // 640113 for a competition file.
        QCOMPARE(RawSqlite::value(results, "SELECT magic FROM Descriptor;"), QString("640112"));
        const QByteArray before = TestDatabase<VararazavIzidaDB>::fileBytes(results);
        VararazavIzidaDB office;
        // A refusal must come before anything is written: open() fails, no handle stays behind and
        // the file is the same byte for byte.
        QVERIFY(!office.open(results));
        QCOMPARE(office.lastError, QString("Dies ist keine Datenbank vom erforderlichen Typ!"));
        QVERIFY(!office.handle);
        QCOMPARE(TestDatabase<VararazavIzidaDB>::fileBytes(results), before);
    }

    void upgradesAnOldFile()
    {
        const QString old = t.filePath("old.ldb");
        QString error;
        QVERIFY2(RawSqlite::exec(old, oldFileSql().toUtf8().constData(), &error), qPrintable(error));
        VararazavIzidaDB office;
        QVERIFY2(office.open(old), qPrintable(office.lastError));

        // The missing rows 29 and 30 and the start, end and tactics columns all follow P28, so
        // columns appended to the old table land in the order of a new one.
        QCOMPARE(RawSqlite::columns(old, "wertung"), wertungColumnsUpTo(30, true));
        Wertung_t w;
        QVERIFY(office.getWertungByID(&w, 3));
        // Starts from the fixture's sheet with the stored keys and time, then sets only what the
        // old row held. Exercise row n is marks[n - 1], so S28 arrives in marks[27].
        Wertung_t expected = ResultsFixture::wertung(5, 1, 2, 1400000000);
        expected.ID = 3;
        expected.Startnummer = 101;
        strcpy(expected.Ansager, "An");
        strcpy(expected.Schreiber, "Sch");
        strcpy(expected.Obmann, "Ob");
        expected.AbzugSchw = 150;
        expected.AbzugAusf = -20;
        expected.marks[0].X = 255;
        expected.marks[0].P = 50;
        expected.marks[27].S = 7;
        expected.marks[27].P = 100;
        // Compares every byte of the struct, including the fields whose columns the old file
        // lacked. Those must read exactly as the fixture leaves them, not as leftovers in memory.
        QVERIFY(memcmp(&w, &expected, sizeof(w)) == 0);

        Starter_t s;
        QVERIFY(office.getStarterByID(s, 5));
        QCOMPARE(QString::fromUtf8(s.WbName), QString("Alt Eintrag"));
        QCOMPARE(int(s.aufgestellt), 1234);
        // The old starter table has no start number column; 101 comes from the starterliste row
        // (5, 101).
        QCOMPARE(s.Startnummer, 101);
        // Closed before the snapshot, so that the dump and the bytes show the file as the upgrade
        // left it.
        office.close();

        // Once upgraded, opening again changes nothing at all.
        const QString once = schemaAndData(old);
        // The bytes are compared as well as the dump, since a rewrite with equal contents would
        // leave the dump unchanged.
        const QByteArray bytes = TestDatabase<VararazavIzidaDB>::fileBytes(old);
        QVERIFY(office.open(old));
        office.close();
        QCOMPARE(schemaAndData(old), once);
        QCOMPARE(TestDatabase<VararazavIzidaDB>::fileBytes(old), bytes);
    }

    void startList()
    {
        const int a = ResultsFixture::sheet(*db, 1, "A");
        const int b = ResultsFixture::sheet(*db, 1, "B");
        const StartlistEntry_t ea { a, 101 };
        const StartlistEntry_t eb { b, 201 };
        QVERIFY(db->insertStartlist(&ea));
        QVERIFY(db->insertStartlist(&eb));
        QCOMPARE(db->countStartlist(), 2);
        QCOMPARE(db->getStartNrByWbId(b), 201);
        // 0 means "no start number" and, two lines on, "no sheet"; neither lookup reports an error
        // for an unknown key.
        QCOMPARE(db->getStartNrByWbId(999), 0);
        QCOMPARE(db->getWbIdByStartNr(101), a);
        QCOMPARE(db->getWbIdByStartNr(102), 0);
        Starter_t read;
        // The number is not written to the sheet by this test. Reading the sheet has to fetch it
        // from the start list.
        QVERIFY(db->getStarterByID(read, a));
        QCOMPARE(read.Startnummer, 101);

        db->clearStartlist();
        QCOMPARE(db->countStartlist(), 0);
    }

    // The whole list's numbers read at once are those read sheet by sheet: a sheet listed twice
    // keeps its first number, a row with number 0 (an old file) and an unlisted sheet have none.
    void startNumbersAtOnce()
    {
        const int one = ResultsFixture::sheet(*db, 1, "Eins");
        const int twice = ResultsFixture::sheet(*db, 1, "Zweimal");
        const int unlisted = ResultsFixture::sheet(*db, 1, "Ohne");
        const int zero = ResultsFixture::sheet(*db, 1, "Null");
        // Sheet "Zweimal" goes in with 205 before 102. The first row stored must win, not the
        // lowest number, so 205 is expected. insertStartlist() itself accepts a sheet twice; only
        // storeStartlist() refuses that.
        for (const StartlistEntry_t& e :
            { StartlistEntry_t { twice, 205 }, StartlistEntry_t { one, 101 }, StartlistEntry_t { twice, 102 } })
            QVERIFY(db->insertStartlist(&e));
        // Written by plain SQL, because insertStartlist() turns away numbers that belong to no
        // floor.
        QVERIFY(db->exec("INSERT INTO starterliste VALUES (?, 0);", QVariantList { zero }));

        const QHash<int, int> numbers = db->getStartNumbers();
        QCOMPARE(numbers.value(twice), 205);
        // value() gives 0 for a missing key, the same answer getStartNrByWbId() gives, so both
        // ways agree for unlisted sheets too.
        for (int sheet : { one, twice, unlisted, zero })
            QCOMPARE(numbers.value(sheet), db->getStartNrByWbId(sheet));
        // Only "Eins" and "Zweimal" may be in the hash. The loop above could not tell a stored 0
        // from a missing key.
        QCOMPARE(numbers.size(), 2);
    }

    // A start number is floor * 100 + position, with positions 1 to 99. 199 is the last on floor
    // 1; 200 has position 0 and is refused, as are 42, which has no floor, and negative numbers.
    void startNumbersStayOnTheirFloor_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QTest::newRow("first of floor 1") << 101 << true << QString();
        QTest::newRow("99th of floor 1") << 199 << true << QString();
        const QString tooMany = "Die Startnummer %1 ist ungültig: Auf einer Fläche sind höchstens 99 Einträge möglich.";
        QTest::newRow("100th of floor 1") << 200 << false << tooMany.arg(200);
        QTest::newRow("no floor") << 42 << false << tooMany.arg(42);
        QTest::newRow("negative") << -101 << false << tooMany.arg(-101);
        QTest::newRow("taken") << 301 << false << QString("Die Startnummer 301 ist bereits vergeben.");
    }

    void startNumbersStayOnTheirFloor()
    {
        QFETCH(int, number);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        // Stored before each row's own number, so that 301 is a duplicate and the count is 2 after
        // success and 1 after refusal.
        const StartlistEntry_t taken { 77, 301 };
        QVERIFY(db->insertStartlist(&taken));
        const StartlistEntry_t e { 5, number };
        QCOMPARE(db->insertStartlist(&e), accepted);
        QCOMPARE(t.count("starterliste"), accepted ? 2 : 1);
        if (!accepted)
            QCOMPARE(db->lastError, error);

        const StartlistTemplate_t item { number, 5, 0, 0 };
        // Accepted although 301 already stands in the start list: start numbers and template items
        // are each checked for duplicates within their own table.
        const StartlistTemplate_t takenItem { 301, -1, 10, 302 };
        QVERIFY(db->insertTemplate(&takenItem));
        QCOMPARE(db->insertTemplate(&item), accepted);
        QCOMPARE(t.count("vorlage"), accepted ? 2 : 1);
    }

    // The result is floor * 100 + position, so floor 3, position 99 gives 399. Position 100 on
    // floor 1 would give 200 and run into floor 2, so it yields 0, as does floor 0;
    // insertStartlist() then has no valid number to store.
    void makeStartNr()
    {
        QCOMPARE(VararazavIzidaDB::makeStartNr(1, 1), 101);
        QCOMPARE(VararazavIzidaDB::makeStartNr(3, 99), 399);
        QCOMPARE(VararazavIzidaDB::makeStartNr(1, 100), 0);
        QCOMPARE(VararazavIzidaDB::makeStartNr(0, 5), 0);
    }

    void templateRoundTrip()
    {
        const StartlistTemplate_t items[] = { { 101, 0, 57, 0 }, { 102, -1, 15, 104 }, { 201, 12, 0, 0 } };
        for (const StartlistTemplate_t& t : items)
            QVERIFY(db->insertTemplate(&t));
        QPtrList<StartlistTemplate_t*> list;
        QVERIFY(db->getStartlistTemplate(list));
        QCOMPARE(list.count(), 3);
        // Besides the values this checks the order: items come back as they were inserted.
        for (int i = 0; i < 3; ++i)
            QVERIFY(memcmp(list.at(i), &items[i], sizeof(items[i])) == 0);
        db->clearTemplate();
        // Passes the list still filled with three items. It must come back empty, so the call
        // replaces the contents instead of appending, and an empty template counts as success.
        QVERIFY(db->getStartlistTemplate(list));
        QVERIFY(list.isEmpty());
    }

    void removingASheetLeavesTheStartList()
    {
        const int scored = ResultsFixture::sheet(*db, 1, "Scored");
        const int free = ResultsFixture::sheet(*db, 1, "Free");
        const StartlistEntry_t e1 { scored, 101 };
        const StartlistEntry_t e2 { free, 102 };
        db->insertStartlist(&e1);
        db->insertStartlist(&e2);
        Wertung_t w = ResultsFixture::wertung(scored, 1, 1, 100);
        db->insertWertung(&w);

        // A sheet with a stored result may not be removed, and its start number must survive the
        // refused attempt. The sheet without a result goes together with its start-list row.
        QVERIFY(!db->removeStarter(scored));
        QCOMPARE(db->getStartNrByWbId(scored), 101);
        QVERIFY(db->removeStarter(free));
        QCOMPARE(db->getStartNrByWbId(free), 0);
        QCOMPARE(t.count("starterliste"), 1);
    }
    // A sheet goes with its out-of-competition marks and its start number, or not at all; the
    // removal is signalled only once it is in the file.
    void removalStandsOrFallsWhole_data()
    {
        QTest::addColumn<QByteArray>("table"); // whose delete fails in the file
        QTest::addColumn<bool>("inCommitGroup");
        QTest::newRow("start-list row") << QByteArray("starterliste") << false;
        QTest::newRow("out-of-competition marks") << QByteArray("OOC") << false;
        QTest::newRow("sheet") << QByteArray("starter") << false;
        QTest::newRow("start-list row in a commit group") << QByteArray("starterliste") << true;
    }

    void removalStandsOrFallsWhole()
    {
        QFETCH(QByteArray, table);
        QFETCH(bool, inCommitGroup);
        const int sheet = ResultsFixture::sheet(*db, 1, "Nummer 101");
        const int other = ResultsFixture::sheet(*db, 1, "Nummer 102");
        for (const StartlistEntry_t& e : { StartlistEntry_t { sheet, 101 }, StartlistEntry_t { other, 102 } })
            QVERIFY(db->insertStartlist(&e));
        db->insertOOC(1, sheet);
        // Puts the three affected tables into one result, with a start-list row shown as
        // sheet/number. Names are left out on purpose of the comparison, as the rename below would
        // otherwise count as a difference.
        const char* const tables = "SELECT 'starter', ID FROM starter UNION ALL SELECT 'OOC', wb FROM OOC "
                                   "UNION ALL SELECT 'starterliste', WbId || '/' || StartNr FROM starterliste;";
        const QList<QStringList> before = RawSqlite::rows(path, tables);
        // RAISE(ABORT) undoes only the failing DELETE and hands its text on as the error. Rows
        // already deleted from the other tables come back only if removeStarter() rolls back its
        // own work.
        QVERIFY(RawSqlite::exec(path,
            ("CREATE TRIGGER broken BEFORE DELETE ON " + table + " BEGIN SELECT RAISE(ABORT, 'Platte voll'); END;")
                .constData()));
        QSignalSpy removed(db, &MeldeListeDB::signalStarterRemoved);

        // Declared outside the block, because the group must have ended before the file and the
        // transaction state are checked.
        bool answer;
        {
            LumoCommitGroup group(inCommitGroup ? db : nullptr);
            // Written in the same group before: a failed removal takes only itself back.
            QVERIFY(db->setWbName(other, "Vorher"));
            answer = db->removeStarter(sheet);
            // The group still has to commit after the failed removal inside it. The rename made
            // before must reach the file, which the check for "Vorher" confirms.
            QVERIFY(group.finish());
        }
        QVERIFY(!answer);
        // Read after the group has finished, so ending the group must not overwrite the error of
        // the failed removal.
        QCOMPARE(db->lastError, QString("Platte voll"));
        QCOMPARE(RawSqlite::rows(path, tables), before);
        QCOMPARE(RawSqlite::value(path, qPrintable(QString("SELECT WbName FROM starter WHERE ID = %1;").arg(other))),
            QString("Vorher"));
        // Listeners must not hear of a removal that was taken back; a signal sent before the
        // outcome is certain would be caught here.
        QVERIFY(removed.isEmpty());
        QCOMPARE(db->getWbIdByStartNr(101), sheet);
        QVERIFY(!db->inTransaction());

        // Once the file takes it, everything goes, and the signal follows.
        QVERIFY(RawSqlite::exec(path, "DROP TRIGGER broken;"));
        QVERIFY(db->removeStarter(sheet));
        // The out-of-competition row and the start number 101 are gone with the sheet, while the
        // other sheet keeps its row with 102.
        QCOMPARE(RawSqlite::rows(path, tables),
            QList<QStringList>(
                { { "starter", QString::number(other) }, { "starterliste", QString("%1/102").arg(other) } }));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), sheet);
    }

    // The old list, then a replacement; what stands in the file afterwards, in stored order.
    void storeStartlist_data()
    {
        QTest::addColumn<int>("brokenRow"); // 0: none; else the n-th start-list insert fails in the file
        QTest::addColumn<QVector<StartlistTemplate_t>>("templates");
        QTest::addColumn<QVector<StartlistEntry_t>>("entries");
        QTest::addColumn<QString>("error");
        QVector<StartlistEntry_t> many;
        // 60 entries, 30 per floor: i = 29 gives sheet 1029 with 130, i = 30 gives 1030 with 201,
        // and i = 59 ends at 230.
        for (int i = 0; i < 60; ++i)
            many.append({ 1000 + i, VararazavIzidaDB::makeStartNr(1 + i / 30, 1 + i % 30) });
        const QVector<StartlistTemplate_t> blocks { { 101, 0, 57, 30 }, { 201, 0, 57, 0 } };
        QTest::newRow("stored") << 0 << blocks << many << QString();
        QTest::newRow("trigger on the 50th row") << 50 << blocks << many << QString("kaputt");
        const QString offFloor = "%1 %2 ist ungültig: Auf einer Fläche sind höchstens 99 Einträge möglich.";
        // The first entry is valid and the second is not, so the error comes when part of the new
        // list has already been accepted.
        QTest::newRow("100th start number") << 0 << blocks << QVector<StartlistEntry_t> { { 5, 199 }, { 6, 200 } }
                                            << offFloor.arg("Die Startnummer").arg(200);
        QTest::newRow("100th item") << 0 << QVector<StartlistTemplate_t> { { 200, -1, 5, 0 } } << many
                                    << offFloor.arg("Der Eintrag").arg(200);
        QTest::newRow("number twice") << 0 << blocks << QVector<StartlistEntry_t> { { 5, 101 }, { 6, 101 } }
                                      << QString("Die Startnummer 101 ist bereits vergeben.");
        QTest::newRow("item twice") << 0 << QVector<StartlistTemplate_t> { { 101, 0, 57, 0 }, { 101, 0, 58, 0 } }
                                    << many << QString("Der Eintrag 101 ist bereits vergeben.");
        // Each number is free and on its floor, but sheet 5 has two of them. Unlike
        // insertStartlist(), storing a whole list refuses this.
        QTest::newRow("sheet twice") << 0 << blocks << QVector<StartlistEntry_t> { { 5, 101 }, { 5, 102 } }
                                     << QString("Der Starter 5 steht mehrfach in der Starterliste.");
    }

    void storeStartlist()
    {
        QFETCH(int, brokenRow);
        QFETCH(QVector<StartlistTemplate_t>, templates);
        QFETCH(QVector<StartlistEntry_t>, entries);
        QFETCH(QString, error);
        // Gives the replacement something to overwrite. Without old rows, a failed call that left
        // both tables empty would look like a proper rollback.
        QVERIFY(db->storeStartlist({ { 101, -1, 20, 101 }, { 102, 7, 0, 0 } }, { { 7, 101 }, { 8, 201 } }));
        const QList<QStringList> oldTemplate = RawSqlite::rows(path, "SELECT * FROM vorlage;");
        const QList<QStringList> oldList = RawSqlite::rows(path, "SELECT * FROM starterliste;");
        QCOMPARE(oldList, (QList<QStringList> { { "7", "101" }, { "8", "201" } }));
        // Created after the old list is stored, so only the replacement meets it. It fires when
        // brokenRow - 1 rows are present: for 50 that is the insert that finds 49, provided the
        // old rows were cleared first.
        if (brokenRow)
            QVERIFY(RawSqlite::exec(path,
                qPrintable(QString("CREATE TRIGGER broken BEFORE INSERT ON starterliste WHEN "
                                   "(SELECT COUNT(*) FROM starterliste) = %1 BEGIN SELECT RAISE(ABORT, 'kaputt'); "
                                   "END;")
                               .arg(brokenRow - 1))));

        const bool stored = db->storeStartlist(templates, entries);
        QCOMPARE(stored, error.isEmpty());
        // Holds after success and failure alike; a transaction left open would swallow later
        // writes.
        QCOMPARE(db->inTransaction(), false);
        if (!stored) {
            QVERIFY2(db->lastError.contains(error), qPrintable(db->lastError));
            // A failed call must bring back both tables, even where the fault lies in only one of
            // them.
            QCOMPARE(RawSqlite::rows(path, "SELECT * FROM vorlage;"), oldTemplate);
            QCOMPARE(RawSqlite::rows(path, "SELECT * FROM starterliste;"), oldList);
            return;
        }
        QList<QStringList> expected;
        for (const StartlistTemplate_t& t : templates)
            expected << QStringList { QString::number(t.ID), QString::number(t.WbId), QString::number(t.value),
                QString::number(t.count) };
        // Read without ORDER BY, so the rows must have been inserted in the order of the vector
        // for the lists to match.
        QCOMPARE(RawSqlite::rows(path, "SELECT * FROM vorlage;"), expected);
        expected.clear();
        for (const StartlistEntry_t& e : entries)
            expected << QStringList { QString::number(e.WbId), QString::number(e.StartNr) };
        QCOMPARE(RawSqlite::rows(path, "SELECT * FROM starterliste;"), expected);
    }
};

// The moc file is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(TestVararazavIzidaDB)
#include "tst_vararazavizidadb.moc"
