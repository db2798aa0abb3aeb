// How closely the judging panels of one start agree, per mark column and pair of panels.
#include "core/wertunglistedb.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"

#include <QtTest/QtTest>
#include <cstring>

namespace {

// A result whose marks of column col (0 X .. 4 P) in the exercise rows are the given values.
Wertung_t* result(int col, const QList<int>& marks)
{
    // The structure is cleared as raw memory, so it has to stay a plain type, and marks that are
    // not given count as 0. The caller takes over the pointer; the tests pass it to a list with
    // setAutoDelete(true).
    auto* w = new Wertung_t;
    memset(w, 0, sizeof *w);
    for (int i = 0; i < marks.size(); ++i) {
        WertungMarks_t& m = w->marks[i];
        quint8* const cols[] = { &m.X, &m.W, &m.S, &m.O, &m.P };
        *cols[col] = quint8(marks.at(i));
    }
    return w;
}

double column(const Korrelation_t& k, int col)
{
    // The order must match the pointer table in result(), or a test would write one mark column
    // and read back another.
    const double v[] = { k.X, k.W, k.S, k.O, k.P };
    return v[col];
}

} // namespace

// The tests put hand-made results into wb.wertungen and let getKorrelation() fill a list with one
// entry per pair of results. An entry holds a figure for each of the five mark columns, from 0 for
// no agreement to 1 for full agreement. No database is involved.
class TestWbKorrelation : public QObject
{
    Q_OBJECT

private slots:
    void agreement_data();
    void agreement();
    void pairOrder();
    void startAndEndMarks();
    void noExercises();
};

void TestWbKorrelation::agreement_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QList<int>>("a");
    QTest::addColumn<QList<int>>("b");
    QTest::addColumn<double>("expected");

    QTest::newRow("identical constant") << 0 << QList<int> { 2, 2, 2 } << QList<int> { 2, 2, 2 } << 1.0;
    QTest::newRow("identical varying") << 1 << QList<int> { 1, 0, 3 } << QList<int> { 1, 0, 3 } << 1.0;
    QTest::newRow("constants one apart") << 0 << QList<int> { 0, 0, 0 } << QList<int> { 1, 1, 1 } << 0.0;
    QTest::newRow("constants more than one apart") << 1 << QList<int> { 0, 0, 0 } << QList<int> { 3, 3, 3 } << 0.0;
    // A constant series has no spread, so a correlation cannot be formed. The figure is then 1
    // minus the distance of the means: 1 - 1/3 = 2/3. It stops at 0, as the rows with means 2 or 3
    // apart show.
    QTest::newRow("one constant series") << 0 << QList<int> { 0, 0, 0 } << QList<int> { 0, 0, 1 } << 2.0 / 3.0;
    QTest::newRow("one constant series, means far apart")
        << 2 << QList<int> { 0, 0, 0 } << QList<int> { 0, 0, 6 } << 0.0;
    // The correlation of these series is -1, but the expected figure is 1.0: the sign does not
    // count.
    QTest::newRow("reversed") << 2 << QList<int> { 1, 2, 3 } << QList<int> { 3, 2, 1 } << 1.0;
    // The deviations from the mean 0.5 multiply to 0.25, -0.25, -0.25 and 0.25, which add up to 0.
    QTest::newRow("uncorrelated") << 3 << QList<int> { 1, 0, 1, 0 } << QList<int> { 1, 1, 0, 0 } << 0.0;
    QTest::newRow("difficulty column") << 4 << QList<int> { 0, 10, 50 } << QList<int> { 0, 10, 50 } << 1.0;
}

void TestWbKorrelation::agreement()
{
    QFETCH(int, col);
    QFETCH(QList<int>, a);
    QFETCH(QList<int>, b);
    QFETCH(double, expected);
    QStringList codes;
    // One filled slot for each mark (1011a, 1012a and so on), because marks in empty slots are not
    // counted.
    for (int i = 0; i < a.size(); ++i)
        codes << QStringLiteral("10%1a").arg(11 + i);
    Starter_t s = SheetFixture::starter(1, 7, 1, codes);
    Wertungsbogen wb(nullptr, &s, nullptr, nullptr);
    wb.wertungen.setAutoDelete(true);
    wb.wertungen.append(result(col, a));
    wb.wertungen.append(result(col, b));
    QList<Korrelation_t> out;
    wb.getKorrelation(out);
    QCOMPARE(out.count(), 1);
    // The other four columns are zero in both results, which is the case of identical constants
    // and gives 1.0. QCOMPARE compares doubles with a relative tolerance, so an expected 0.0 must
    // be met exactly.
    for (int c = 0; c < 5; ++c)
        QCOMPARE(column(out.at(0), c), c == col ? expected : 1.0);
}

void TestWbKorrelation::pairOrder()
{
    Starter_t s = SheetFixture::starter(1, 7, 1, { "1011a", "1012a", "1013a" });
    Wertungsbogen wb(nullptr, &s, nullptr, nullptr);
    wb.wertungen.setAutoDelete(true);
    wb.wertungen.append(result(0, { 0, 0, 0 }));
    wb.wertungen.append(result(0, { 0, 0, 1 }));
    wb.wertungen.append(result(0, { 1, 1, 1 }));
    QList<Korrelation_t> out;
    out.append(Korrelation_t { 9, 9, 9, 9, 9 }); // emptied first
    wb.getKorrelation(out);
    QCOMPARE(out.count(), 3);
    QCOMPARE(out.at(0).X, 2.0 / 3.0); // (0,1)
    // The means 0 and 1 are one apart, so nothing remains: 1 - 1 = 0. Three results give three
    // pairs, the first index running slowest.
    QCOMPARE(out.at(1).X, 0.0); // (0,2)
    QCOMPARE(out.at(2).X, 1.0 / 3.0); // (1,2): d = 2/3

    // one result: no pair
    wb.wertungen.clear();
    wb.wertungen.append(result(0, { 1, 2, 3 }));
    wb.getKorrelation(out);
    QVERIFY(out.isEmpty());
}

// Start and end marks count with the first exercise; only filled slots count as exercises.
void TestWbKorrelation::startAndEndMarks()
{
    Starter_t s = SheetFixture::starter(1, 7, 1, { "1011a", "", "1013a", "1014a" });
    Wertungsbogen wb(nullptr, &s, nullptr, nullptr);
    wb.wertungen.setAutoDelete(true);
    // Slot 2 is empty on the sheet. The 7 against 0 there must not count, which leaves 1, 2, 3 on
    // both sides.
    Wertung_t* a = result(0, { 1, 7, 2, 3 });
    Wertung_t* b = result(0, { 1, 0, 2, 3 }); // differs only in the empty slot
    wb.wertungen.append(a);
    wb.wertungen.append(b);
    QList<Korrelation_t> out;
    wb.getKorrelation(out);
    QCOMPARE(out.at(0).X, 1.0);

    // The first exercise of a now counts 1 + 2 = 3, so 3, 2, 3 stands against 1, 2, 3. Two end
    // marks for b then bring both sides to 3, 2, 3, which shows that start and end marks are added
    // to the same exercise.
    a->marks[Wertung_t::StartGroup].X = 2;
    wb.getKorrelation(out);
    QVERIFY(out.at(0).X < 1.0);
    b->marks[Wertung_t::EndGroup].X = 2;
    wb.getKorrelation(out);
    QCOMPARE(out.at(0).X, 1.0);

    // the difficulty column has no start and end marks
    a->marks[Wertung_t::StartGroup].P = 50;
    wb.getKorrelation(out);
    QCOMPARE(out.at(0).P, 1.0);
}

void TestWbKorrelation::noExercises()
{
    Starter_t s = SheetFixture::starter(1, 7, 1);
    Wertungsbogen wb(nullptr, &s, nullptr, nullptr);
    wb.wertungen.setAutoDelete(true);
    wb.wertungen.append(result(0, { 1 }));
    wb.wertungen.append(result(0, { 2 }));
    QList<Korrelation_t> out;
    // This has to stand before the call and match the text exactly. The test also fails if the
    // message does not appear.
    QTest::ignoreMessage(QtDebugMsg, "keine Uebungen --> keine Korrelation");
    wb.getKorrelation(out);
    QVERIFY(out.isEmpty());
}

QTEST_MAIN(TestWbKorrelation)
#include "tst_wbkorrelation.moc"
