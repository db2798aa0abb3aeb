// UCI categories: texts, points tables, points per place of the stored category, ETC default multipliers.
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/uciranking.h"
#include "core/zozozsettings.h"
#include "lumotestdb.h"

#include <QtTest>

// Checks the UCI category texts, the points tables and the ETC default multipliers against values
// written out here. Each test method takes its rows from the _data method of the same name and
// compares one lookup result per row. The stored category is the only shared state: it goes
// through LumoProps, which initTestCase() must first connect to a test database, while texts,
// tables and multipliers are looked up by index or ID alone.
class TestUciRanking : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void texts_data();
    void texts();
    void tables_data();
    void tables();
    void platzPunkte_data();
    void platzPunkte();
    void etcMultiplier_data();
    void etcMultiplier();

private:
    LumoTestDB* db = nullptr;
};

void TestUciRanking::initTestCase()
{
    db = new LumoTestDB();
    // A failed QVERIFY leaves the method at once, so LumoProps is never pointed at a database that
    // did not open. QtTest still runs cleanupTestCase() afterwards, which deletes the object.
    QVERIFY(db->open("office.ldb"));
    LumoProps::instance()->setDatabase(db);
}

void TestUciRanking::cleanupTestCase()
{
    // LumoProps is a singleton that outlives this test object. It has to let go of the database
    // before the delete, or it would keep a dangling pointer.
    LumoProps::instance()->setDatabase(nullptr);
    delete db;
    db = nullptr;
}

void TestUciRanking::texts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // Expected for every index outside 0..6, so -2, -1 and 7 share one text here, although in the
    // tables below -1 differs from the other two.
    const char* none = "KEIN UCI-Ranking";
    QTest::newRow("-2") << -2 << none;
    QTest::newRow("-1") << -1 << none;
    QTest::newRow("0") << 0 << "Kategorie B (CLB)";
    QTest::newRow("1") << 1 << "Kategorie A (CLA)";
    QTest::newRow("2") << 2 << "Nationale Meisterschaft (CN)";
    QTest::newRow("3") << 3 << "Kontinentalmeisterschaft (CC)";
    QTest::newRow("4") << 4 << "Weltmeisterschaft (CM)";
    QTest::newRow("5") << 5 << "World Cup (WC)";
    QTest::newRow("6") << 6 << "World Cup Finale (WCF)";
    QTest::newRow("7") << 7 << none;
}

void TestUciRanking::texts()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(uciKategorieText(index), text);
}

// Every table in full: the listed places, then zeros up to place 32. No list: no table.
void TestUciRanking::tables_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<bool>("hasTable");
    // Shared by -1, 0 and 2. "No category" thus still has points, and only indexes outside -1..6
    // have no table.
    const QList<int> basic { 30, 25, 20, 18, 16, 14, 12, 10, 8, 6 };
    QTest::newRow("-2") << -2 << QList<int>() << false;
    QTest::newRow("none") << -1 << basic << true;
    QTest::newRow("CLB") << 0 << basic << true;
    QTest::newRow("CLA") << 1 << QList<int> { 50, 45, 40, 35, 30, 25, 20, 18, 16, 14, 12, 10, 8, 6, 4 } << true;
    QTest::newRow("CN") << 2 << basic << true;
    QTest::newRow("CC") << 3 << QList<int> { 40, 35, 30, 25, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 1 } << true;
    QTest::newRow("CM") << 4
                        << QList<int> { 60, 55, 50, 45, 40, 35, 32, 29, 26, 23, 20, 18, 16, 14, 12, 10, 9, 8, 7, 6, 5,
                               4, 3, 2, 1 }
                        << true;
    QTest::newRow("WC") << 5
                        << QList<int> { 100, 80, 70, 65, 60, 55, 50, 45, 40, 35, 33, 31, 29, 27, 25, 23, 21, 19, 17, 15,
                               13, 11, 9, 7, 6, 5, 4, 3, 2, 1 }
                        << true;
    QTest::newRow("WCF") << 6 << QList<int> { 200, 160, 140, 130, 120, 110, 100, 90, 80, 70 } << true;
    QTest::newRow("7") << 7 << QList<int>() << false;
}

void TestUciRanking::tables()
{
    QFETCH(int, index);
    QFETCH(QList<int>, listed);
    QFETCH(bool, hasTable);
    const quint16* table = uciRankingPunkte(index);
    QCOMPARE(table != nullptr, hasTable);
    // Rows without a table are finished here; reading on would dereference a null pointer.
    if (!table)
        return;
    QList<int> all;
    for (int i = 0; i < uciRankingPlaetze; ++i)
        all << table[i];
    QCOMPARE(uciRankingPlaetze, 32);
    // Pads the fetched copy, not the row's data. CLA lists 15 places, so 17 zeros are added to
    // reach 32.
    while (listed.size() < uciRankingPlaetze)
        listed << 0;
    QCOMPARE(all, listed);
    // Compares addresses, not contents: CLB and CN must return the very same table as -1, not an
    // equal copy.
    if (index == 0 || index == 2)
        QCOMPARE(table, uciRankingPunkte(-1));
}

// The stored category (raw setting) decides the table; a value outside -1..6 reads as none.
void TestUciRanking::platzPunkte_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("platz");
    QTest::addColumn<int>("punkte");
    // The places probe both ends of the lookup: 30 is the last World Cup place with points, 31
    // still lies in the table but holds zero, and 0, -5 and 1000 lie outside it and must give 0
    // too.
    QTest::newRow("WC 1") << 5 << 1 << 100;
    QTest::newRow("WC 30") << 5 << 30 << 1;
    QTest::newRow("WC 31") << 5 << 31 << 0;
    QTest::newRow("WC 0") << 5 << 0 << 0;
    QTest::newRow("WC -5") << 5 << -5 << 0;
    QTest::newRow("WC 1000") << 5 << 1000 << 0;
    QTest::newRow("WCF 10") << 6 << 10 << 70;
    QTest::newRow("WCF 11") << 6 << 11 << 0;
    QTest::newRow("CLB 11") << 0 << 11 << 0;
    QTest::newRow("CM 25") << 4 << 25 << 1;
    QTest::newRow("none 1") << -1 << 1 << 30;
    QTest::newRow("stored 7 reads none") << 7 << 1 << 30;
}

void TestUciRanking::platzPunkte()
{
    QFETCH(int, stored);
    QFETCH(int, platz);
    QFETCH(int, punkte);
    // uciPlatzPunkte() is given only the place and takes the category from the setting, so each
    // row stores its own first and does not depend on the row before.
    QVERIFY(setUciRanking(stored));
    QCOMPARE(uciPlatzPunkte(platz), punkte);
}

// All 36 cells as the multiplier table lists them, then the edges of the lookup.
void TestUciRanking::etcMultiplier_data()
{
    QTest::addColumn<int>("combinedID");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<double>("factor");
    struct Line
    {
        int diszi, sex;
        int s, j, e;
    };
    // sex 0: the same values for male and female.
    const Line lines[] = {
        { 1, 1, 157, 113, 100 },
        { 1, 2, 164, 114, 109 },
        { 2, 1, 233, 141, 125 },
        { 2, 2, 243, 166, 131 },
        { 4, 0, 152, 107, 92 },
        { 5, 0, 176, 146, 145 },
        { 6, 0, 164, 122, 118 },
        { 7, 0, 188, 142, 141 },
    };
    // Four lines name one sex and give 3 cells each, four have sex 0 and give 6 each: 12 + 24 = 36
    // rows.
    for (const Line& line : lines) {
        for (int sex = 1; sex <= 2; ++sex) {
            if (line.sex && line.sex != sex)
                continue;
            const int values[] = { line.s, line.j, line.e };
            for (int ak = 5; ak <= 7; ++ak) {
                // Classes 5, 6 and 7 pick s, j and e. For discipline 1, sex 1, class 6 that is
                // values[1] = 113, with factor 1.13. The divisor 100.0 keeps the fraction that
                // integer division would drop.
                const int m = values[ak - 5];
                QTest::addRow("%d%c%c", line.diszi, sexToChar(sex), akToChar(ak))
                    << makeCombinedID(line.diszi, sex, ak) << m << m / 100.0;
            }
        }
    }
    // Class 2 has no column of its own and must give the class 5 value, 164 for this discipline
    // and sex.
    QTest::newRow("1er female class 2 as 5") << makeCombinedID(1, 2, 2) << 164 << 1.64;
    QTest::newRow("2er male class 7") << makeCombinedID(2, 1, 7) << 125 << 1.25;
    // Discipline 3 is not among the lines above. It and the ID 0 fall back to the neutral 100,
    // factor 1.0.
    QTest::newRow("discipline 3") << makeCombinedID(3, 1, 6) << 100 << 1.0;
    QTest::newRow("invalid") << 0 << 100 << 1.0;
}

void TestUciRanking::etcMultiplier()
{
    QFETCH(int, combinedID);
    QFETCH(int, multiplier);
    QFETCH(double, factor);
    QCOMPARE(etcDefaultMultiplier(combinedID), multiplier);
    QCOMPARE(etcDefaultFactor(combinedID), factor);
}

QTEST_GUILESS_MAIN(TestUciRanking)
#include "tst_uciranking.moc"
