// Ranking all scored starts together by result times the category factor.
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "lumotestdb.h"
#include "office_documents/rankbyfactor.h"
#include "scoring/startergebnislist.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// Checks how scored starts of different categories are ranked together by result times category
// factor. The rows name categories by their index in kCategories, whose factors initTestCase()
// stores in a test database. entry() turns each row item into a zeroed list element with 99 as its
// place, a mark that shows whether a function has rewritten it. rankByFactor() reuses fields:
// afterwards Platz holds the factor in hundredths and Bestleistung the weighted result, so real
// places come from factorPlaces(), which needs the list already ranked.
StartErgebnisList_t* entry(int startNr, int combinedId, int result)
{
    auto* e = new StartErgebnisList_t;
    memset(e, 0, sizeof(*e));
    e->Startnummer = startNr;
    e->combinedID = combinedId;
    e->Ergebnis = result;
    e->Platz = 99;
    return e;
}

} // namespace

// A start: its number, category (index into kCategories) and result.
struct Start
{
    int nr;
    int category;
    int result;
};
// Needed for QList<Start> as a test data column; it has to follow the complete type and stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Start)

class TestRankByFactor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rank_data();
    void rank();
    void places_data();
    void places();
    void removeUnscoredKeepsScoredStarters();

private:
    QTemporaryDir dir;
    // Held by pointer so that cleanupTestCase() decides when it goes.
    LumoTestDB* db = nullptr;
};

namespace {

// Category 0 has no factor (1.00), the others 1.10, 0.85, 0.29, 29.00 and 1.15.
const int kCategories[] = { makeCombinedID(1, 1, 7), makeCombinedID(1, 2, 7), makeCombinedID(2, 1, 6),
    makeCombinedID(4, 1, 5), makeCombinedID(1, 2, 6), makeCombinedID(2, 2, 7) };

} // namespace

void TestRankByFactor::initTestCase()
{
    QVERIFY(dir.isValid());
    db = new LumoTestDB();
    QVERIFY(db->open(dir.filePath(QStringLiteral("factors.ldb"))));
    // setFactor() is given no database, so the opened one is registered before the first factor is
    // stored.
    LumoProps::instance()->setDatabase(db);
    QVERIFY(setFactor(kCategories[1], 1.10));
    QVERIFY(setFactor(kCategories[2], 0.85));
    QVERIFY(setFactor(kCategories[3], 0.29));
    QVERIFY(setFactor(kCategories[4], 29.0));
    QVERIFY(setFactor(kCategories[5], 1.15));
}

void TestRankByFactor::cleanupTestCase()
{
    // Detached first, so the global properties do not keep a pointer to a deleted database.
    LumoProps::instance()->setDatabase(nullptr);
    delete db;
}

void TestRankByFactor::rank_data()
{
    QTest::addColumn<QList<Start>>("starts");
    // After ranking: "number:factor:weighted:result" in list order.
    QTest::addColumn<QString>("expected");

    // 12345 x 110 / 100 is 13579.5, and the half is dropped.
    QTest::newRow("1.1 x 12345 truncates") << QList<Start> { { 101, 1, 12345 } } << "101:110:13579:12345";
    QTest::newRow("0.85 x 15000") << QList<Start> { { 101, 2, 15000 } } << "101:85:12750:15000";
    // As a double, 0.29 x 100 lies just below 29; cutting it off would give factor 28 and 2800
    // instead of 2900.
    QTest::newRow("0.29 rounds to 29") << QList<Start> { { 101, 3, 10000 } } << "101:29:2900:10000";
    QTest::newRow("factor 29") << QList<Start> { { 101, 4, 100 } } << "101:2900:2900:100";
    // In doubles 60.00 x 1.15 is 68.99999...
    QTest::newRow("hundredths: 60,00 x 1.15 is 69,00") << QList<Start> { { 101, 5, 6000 } } << "101:115:6900:6000";
    QTest::newRow("no factor is 1.00") << QList<Start> { { 101, 0, 9999 } } << "101:100:9999:9999";
    // The highest raw result does not decide alone: 15000 x 0.85 = 12750 beats 11000 x 1.10 =
    // 12100 and 12000 x 1.00.
    QTest::newRow("weighted order across categories") << QList<Start> { { 101, 0, 12000 }, { 102, 1, 11000 },
        { 103, 2, 15000 } } << "103:85:12750:15000 102:110:12100:11000 101:100:12000:12000";
    // -500 is raised to 0 and then ties with number 103; the two keep their order in the list.
    QTest::newRow("negative result counts 0, last")
        << QList<Start> { { 101, 0, -500 }, { 102, 1, 1 }, { 103, 0, 0 } } << "102:110:1:1 101:100:0:0 103:100:0:0";
    // -99997 is still a result, one below it is already a state that removes the start.
    QTest::newRow("lowest kept state is a negative result")
        << QList<Start> { { 101, 0, -99997 }, { 102, 0, 50 } } << "102:100:50:50 101:100:0:0";
    // Start numbers 0 and -1 mark lines without a starter and go too, even with a result of 7000.
    QTest::newRow("Fehlt, Attest, not scored and headers go") << QList<Start> { { 0, 0, 0 }, { 101, 0, -99999 },
        { 102, 0, -99998 }, { 103, 0, -100000 }, { 104, 1, 10 }, { -1, 0, 7000 } }
                                                              << "104:110:11:10";
    QTest::newRow("empty list") << QList<Start>() << "";
    // Without overflow: 21,474,836.47 points times 1.10 would not fit an int.
    QTest::newRow("no overflow") << QList<Start> { { 101, 1, 2147483647 } } << "101:110:2147483647:2147483647";
}

void TestRankByFactor::rank()
{
    QFETCH(QList<Start>, starts);
    QFETCH(QString, expected);
    StartErgebnisList list;
    for (const Start& s : starts)
        list.append(entry(s.nr, kCategories[s.category], s.result));
    rankByFactor(list);
    QStringList got;
    // Start number, factor, weighted result and untouched raw result, in ranked order.
    for (const StartErgebnisList_t* e : list)
        got << QStringLiteral("%1:%2:%3:%4").arg(e->Startnummer).arg(e->Platz).arg(e->Bestleistung).arg(e->Ergebnis);
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestRankByFactor::places_data()
{
    QTest::addColumn<QList<Start>>("starts");
    QTest::addColumn<QList<int>>("outOfCompetition"); // start numbers
    // After ranking: "number:place" in list order, "AK" for no place.
    QTest::addColumn<QString>("expected");

    // Weighted these are 9000, 8000 and 8800, so the ranked order is 101, 103, 102.
    const QList<Start> three { { 101, 0, 9000 }, { 102, 0, 8000 }, { 103, 1, 8000 } };
    // 11000 x 1.00 equals 10000 x 1.10, yet the places are 1 and 2: equal products do not share a
    // place.
    QTest::newRow("all in competition, equal products apart") << QList<Start> { { 101, 0, 11000 }, { 102, 1, 10000 },
        { 103, 0, 9000 } } << QList<int>() << "101:1 102:2 103:3";
    QTest::newRow("the best out of competition") << three << QList<int> { 101 } << "101:AK 103:1 102:2";
    QTest::newRow("one in the middle") << three << QList<int> { 103 } << "101:1 103:AK 102:2";
    QTest::newRow("the last") << three << QList<int> { 102 } << "101:1 103:2 102:AK";
    QTest::newRow("all out of competition") << three << QList<int> { 101, 102, 103 } << "101:AK 103:AK 102:AK";
}

// The place every document that ranks by factor gives: a start out of competition takes none and
// the others count on without it.
void TestRankByFactor::places()
{
    QFETCH(QList<Start>, starts);
    QFETCH(QList<int>, outOfCompetition);
    QFETCH(QString, expected);
    StartErgebnisList list;
    for (const Start& s : starts) {
        list.append(entry(s.nr, kCategories[s.category], s.result));
        // Set on the element just appended, before ranking, since factorPlaces() reads the
        // finished list.
        list.last()->OOC = outOfCompetition.contains(s.nr) ? 1 : 0;
    }
    rankByFactor(list);
    // The places run parallel to the ranked list; an index is valid for both as long as the list
    // is not changed.
    const QVector<int> places = factorPlaces(list);
    QCOMPARE(places.size(), list.count());
    QStringList got;
    for (int i = 0; i < list.count(); ++i)
        got << QStringLiteral("%1:%2")
                   .arg(list.at(i)->Startnummer)
                   .arg(places.at(i) > 0 ? QString::number(places.at(i)) : QStringLiteral("AK"));
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
}

void TestRankByFactor::removeUnscoredKeepsScoredStarters()
{
    StartErgebnisList list;
    // A result of 0 with a real start number stays, as does -99997; states from -99998 down and
    // start number 0 are removed.
    for (const Start& s : QList<Start> { { 0, 0, 0 }, { 101, 0, -99999 }, { 102, 0, 0 }, { 0, 1, 0 },
             { 103, 1, -99998 }, { 104, 1, -100000 }, { 105, 1, -99997 }, { 106, 1, 7000 } })
        list.append(entry(s.nr, kCategories[s.category], s.result));
    removeUnscored(list);
    QStringList left;
    for (const StartErgebnisList_t* e : list)
        left << QString::number(e->Startnummer);
    // Nothing is ranked or rewritten.
    QCOMPARE(left.join(QLatin1Char(' ')), QStringLiteral("102 105 106"));
    // The mark 99 set by entry() is still there, so removing does not touch the fields that
    // ranking reuses.
    QCOMPARE(list.last()->Platz, 99);
}

QTEST_MAIN(TestRankByFactor)
#include "tst_rankbyfactor.moc"
