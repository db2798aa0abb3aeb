// The category grid's geometry: which cells get an input and where, the headers with and without
// youth inputs, the labels a rule book gives (its names shown as text), and the probe's widget.
#include "preparation/zozozoptionendiszitable.h"

#include "core/lumohelpers.h"
#include "core/reglementdb.h"

#include "reglementfixture.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Records every createInput call; a cell's input is a label holding its combinedID.
class RecordingGrid : public ZozozOptionenDisziTable
{
public:
    RecordingGrid(ReglementDB* rules, bool split, bool youth)
        : ZozozOptionenDisziTable(nullptr, nullptr, rules)
        , youth(youth)
    {
        splitBySex = split;
        buildTable(true);
    }

    QWidget* createInput(int discipline, int ageClass, int sex) override
    {
        calls << makeCombinedID(discipline, sex, ageClass);
        if (!youth && ageClass < 5)
            return nullptr;
        auto* w = new QLabel(QStringLiteral("x"), this);
        w->setProperty("combinedID", makeCombinedID(discipline, sex, ageClass));
        if (calls.size() == 1)
            probe = w;
        return w;
    }

    QGridLayout* layout() const { return grid; }
    QList<QWidget*> placed() const { return inputs; }
    QString labelAt(int row, int column) const
    {
        QLayoutItem* item = grid->itemAtPosition(row, column);
        auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        return label ? label->text() : QString();
    }

    QList<int> calls;
    QPointer<QWidget> probe;

private:
    bool youth;
};

int firstRow(int d)
{
    return ZozozOptionenDisziTable::firstRowOfDiscipline(d);
}

} // namespace

class TestZozozOptionenDisziTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void geometry_data();
    void geometry();
    void ruleBookNamesAreText();

private:
    QTemporaryDir dir;
    ReglementDB sample;
};

void TestZozozOptionenDisziTable::initTestCase()
{
    const QString path = dir.filePath(QStringLiteral("sample.ldb"));
    QVERIFY(ReglementFixture::sample().write(path));
    QVERIFY(sample.open(path, true));
}

void TestZozozOptionenDisziTable::geometry_data()
{
    QTest::addColumn<bool>("ruleBook");
    QTest::addColumn<bool>("split");
    QTest::addColumn<bool>("youth");
    QTest::newRow("no rule book, split") << false << true << true;
    QTest::newRow("no rule book, one row") << false << false << true;
    QTest::newRow("rule book, split") << true << true << true;
    QTest::newRow("rule book, one row") << true << false << true;
    QTest::newRow("rule book, no youth inputs") << true << false << false;
    QTest::newRow("no rule book, no youth inputs, split") << false << true << false;
}

void TestZozozOptionenDisziTable::geometry()
{
    QFETCH(bool, ruleBook);
    QFETCH(bool, split);
    QFETCH(bool, youth);
    RecordingGrid table(ruleBook ? &sample : nullptr, split, youth);
    QGridLayout* g = table.layout();

    // The probe comes first and its widget is gone.
    QVERIFY(!table.calls.isEmpty());
    QCOMPARE(table.calls.first(), makeCombinedID(1, 1, 2));
    QVERIFY(table.probe.isNull());

    // The expected calls, in order: disciplines top down, columns left to right, sex 1 before 2.
    QList<int> expected { makeCombinedID(1, 1, 2) };
    QList<QPair<int, int>> positions; // (row, column) of each placed input
    for (int d : { 1, 2, 4, 6, 5, 7 }) {
        for (int ak = 1; ak <= 7; ++ak) {
            // The sample rule book allows every age class in every discipline; without one, teams
            // get the combined youth class, juniors and elite only.
            if (!ruleBook && d > 2 && ak < 5)
                continue;
            const int column = ZozozOptionenDisziTable::columnOfAgeClass(ak);
            expected << makeCombinedID(d, 1, ak);
            if (youth || ak >= 5)
                positions << qMakePair(firstRow(d) + 1, column);
            if (split) {
                expected << makeCombinedID(d, 2, ak);
                if (youth || ak >= 5)
                    positions << qMakePair(firstRow(d) + 2, column);
            }
        }
    }
    QCOMPARE(table.calls, expected);

    const QList<QWidget*> placed = table.placed();
    QCOMPARE(placed.size(), positions.size());
    for (int i = 0; i < placed.size(); ++i) {
        int row, column, rowSpan, columnSpan;
        g->getItemPosition(g->indexOf(placed.at(i)), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(qMakePair(row, column), positions.at(i));
        QCOMPARE(g->itemAtPosition(row, column)->alignment(), Qt::AlignCenter);
    }

    // Youth headers only with youth inputs; without them a stretching column and no spacing.
    QCOMPARE(table.labelAt(1, 3), youth ? QStringLiteral("U9") : QString());
    QCOMPARE(table.labelAt(1, 7), youth ? QStringLiteral("U9 - U15") : QString());
    if (!youth) {
        QCOMPARE(g->columnStretch(12), 10);
        QCOMPARE(g->spacing(), 0);
        for (int d : { 1, 2, 4, 6, 5, 7 })
            for (int column = 3; column <= 6; ++column)
                QVERIFY(!g->itemAtPosition(firstRow(d) + 1, column) && !g->itemAtPosition(firstRow(d) + 2, column));
    } else {
        QCOMPARE(g->columnCount(), 12);
    }
    QCOMPARE(g->verticalSpacing(), 0);
    // One input row: the grid still spans three rows per discipline and ends in a stretching row.
    QCOMPARE(g->rowStretch(20), split ? 0 : 10);
    QCOMPARE(table.labelAt(firstRow(2) + 2, 1), split ? QStringLiteral("<html><b>w</b></html>") : QString());

    // Group labels: the built-in ones, or the sample's names up to the first blank.
    QCOMPARE(table.labelAt(0, 3),
        ruleBook ? QStringLiteral("<b>&nbsp;Jugend&nbsp;</b>") : QStringLiteral("<b>&nbsp;Schüler&nbsp;</b>"));
    QCOMPARE(table.labelAt(0, 11), QStringLiteral("<b>&nbsp;Elite&nbsp;</b>"));
    QCOMPARE(table.labelAt(firstRow(5) + 1, 0), QStringLiteral("<html><b>4er Einrad</b></html>"));
}

void TestZozozOptionenDisziTable::ruleBookNamesAreText()
{
    // A rule book replaced by a user: names with markup are shown as they stand, not interpreted.
    const QString path = dir.filePath(QStringLiteral("odd.ldb"));
    QVERIFY(ReglementFixture()
                .disziplin(1, QStringLiteral("<i>1er</i> & Co"))
                .altersklasse(4, 13, 14, 0, 0, QStringLiteral("U15, Schüler"), QStringLiteral("U15"))
                .altersklasse(6, 17, 18, 0, 0, QStringLiteral("<b>U17"), QStringLiteral("U17"))
                .write(path));
    ReglementDB rules;
    QVERIFY(rules.open(path, true));
    RecordingGrid table(&rules, true, true);

    QCOMPARE(table.labelAt(0, 3), QStringLiteral("<b>&nbsp;U15&nbsp;</b>"));
    QCOMPARE(table.labelAt(0, 9), QStringLiteral("<b>&nbsp;&lt;b&gt;U17&nbsp;</b>"));
    QCOMPARE(table.labelAt(firstRow(1) + 1, 0), QStringLiteral("<html><b>&lt;i&gt;1er&lt;/i&gt; &amp; Co</b></html>"));
    // Disciplines the file lacks keep their built-in labels; the rows of discipline 0 allow U15 to
    // juniors everywhere, so the other classes get no input.
    QCOMPARE(table.labelAt(firstRow(2) + 1, 0), QStringLiteral("<html><b>2er Kunst</b></html>"));
    QVERIFY(!table.layout()->itemAtPosition(firstRow(4) + 1, 11));
    QVERIFY(table.layout()->itemAtPosition(firstRow(4) + 1, 6));
}

QTEST_MAIN(TestZozozOptionenDisziTable)
#include "tst_zozozoptionendiszitable.moc"
