// lumo-test: timeout 300
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "entryfixtures.h"
#include "failingtarget.h"
#include "office_documents/medaillendoccreator.h"
#include "pdftext.h"
#include "recordingdevice.h"
#include "reglementfixture.h"
#include "resultsfixture.h"
#include "scoring/lumoprint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Checks the medal overview document by writing entries into a test database, letting the creator
// render them and reading the result back. Output is read in two ways: as words with positions
// from a finished PDF, or as texts recorded while painting on a device. initTestCase() fills the
// database, rule book and competition that several tests share, so their expected totals depend on
// its exact entries; tests that need other entries open a database of their own. Dialogs are
// answered from a queue filled before the creator runs, and the boxes it showed are inspected
// afterwards.
const QString medalHeading = QStringLiteral("Medaillen und Sportler pro Disziplin:");

// An entry of that category under that start number: state 0 leaves it unscored, else one panel
// result with that state (4 scored, 5 Attest, 6 Fehlt).
int entry(VararazavIzidaDB& db, int cup, int club, int diszi, int sex, int ak, int number, const QList<int>& athletes,
    int state = 4)
{
    // The result value is 1000 plus the start number, so starters of one category never tie:
    // number 101 gets 1101, number 102 gets 1102. The return value is the starter id, or 0 as soon
    // as one insert fails, which lets callers wrap the call in QVERIFY.
    Starter_t s = makeStarter(club, diszi, sex, ak, qPrintable(QStringLiteral("Nr %1").arg(number)));
    // A starter is filled up to six slots; further ids in the list would be ignored.
    for (int i = 0; i < athletes.size() && i < 6; ++i)
        s.setSlot(i, athletes.at(i));
    const int id = db.insertStarter(&s);
    if (id <= 0)
        return 0;
    // An unscored start still needs its start list line, otherwise it would not belong to the
    // competition's starts at all.
    if (state == 0) {
        StartlistEntry_t e { id, number };
        return db.insertStartlist(&e) ? id : 0;
    }
    return CreatorFixture::startAndScore(db, id, cup, number, 1000 + number, state) ? id : 0;
}

// The values of one row of the medal page, by the column heading each is centred under ("" where
// a column is left empty).
QStringList medalRow(const QList<PdfText::Word>& words, qreal y, const QList<PdfText::Word>& headings)
{
    // One empty string per heading comes first, so a column without a number keeps its index and
    // the row can be compared with a fixed list.
    QStringList row;
    for (int i = 0; i < headings.size(); ++i)
        row << QString();
    // Whole numbers only: this drops the category name and the sum label, which share the line
    // with the values.
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (const PdfText::Word& w : words) {
        // Words of one printed line may differ slightly in height, hence the tolerance of 2 around
        // the given centre.
        if (qAbs(w.box.center().y() - y) > 2 || !number.match(w.text).hasMatch())
            continue;
        for (int i = 0; i < headings.size(); ++i) {
            // Numbers are centred under their heading, so equal centres identify the column even
            // for widths as different as "2" and "12". Appending instead of assigning makes a
            // second number in the same cell visible: "1" and "2" give "12" and fail the
            // comparison.
            if (qAbs(headings.at(i).box.center().x() - w.box.center().x()) < 3)
                row[i] += w.text;
        }
    }
    return row;
}

// The medal table with a step right after the document is made, before its file is written.
class StepCreator : public MedaillenDocCreator
{
public:
    using MedaillenDocCreator::MedaillenDocCreator;
    void createDocument() override
    {
        // The base class must finish first; the hook is meant to act on a document that is
        // complete but not yet written.
        MedaillenDocCreator::createDocument();
        // Calling an empty std::function throws, so a creator without a hook skips it.
        if (afterCreate)
            afterCreate();
    }
    std::function<void()> afterCreate;
};

} // namespace

// Holds the shared competition. The tests read it without adding entries, so they may run in any
// order.
class TestMedaillenDocCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void medalTable_data();
    void medalTable();
    void totalsAndDoubleStarters();
    void firstPageColumns_data();
    void firstPageColumns();
    void repaintShowsCurrentEntries();
    void competitionNotFoundPaintsNothing();
    void failureBoxNamesTheCause_data();
    void failureBoxNamesTheCause();

private:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Declared ahead of the databases because members are destroyed in reverse order: the
    // databases inside this directory go first, the directory last.
    QTemporaryDir dir;
    ReglementDB rules;
    VararazavIzidaDB db; // three clubs
    // Id of the shared competition; cup + 40 later serves as an id that does not exist.
    int cup = 0;
};

// Builds ten starts of twelve athletes in six categories. Changing one entry here shifts the
// totals in totalsAndDoubleStarters() and the cell counts in firstPageColumns().
void TestMedaillenDocCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY(db.open(path(QStringLiteral("three-clubs.ldb"))));
    LumoProps::instance()->setDatabase(&db);
    // The date reappears on the first page as 01.06.2024.
    cup = CreatorFixture::competition(db, QDate(2024, 6, 1));
    const int nord = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    const int sued = CreatorFixture::club(db, QStringLiteral("RSV Süd"), QStringLiteral("Bayern"));
    const int ost = CreatorFixture::club(db, QStringLiteral("SC Ost"), QStringLiteral("Sachsen"));
    QHash<QString, int> a;
    for (const char* name : { "Anna Berg", "Clara Dorn", "Eva Funk", "Ben Kurz", "Dirk Lang", "Gina Haas", "Hanna Igel",
             "Ida Jung", "Jan Kern", "Kai Lenz", "Lars Mohr", "Max Noll" }) {
        // The first name is the key for the entries below, so first names must stay unique in this
        // list.
        const QStringList parts = QString::fromUtf8(name).split(QLatin1Char(' '));
        // Every athlete is registered with the first club, even those who start for another one;
        // the club of a start comes from the entry.
        a[parts.first()] = ResultsFixture::athlete(db, nord, qPrintable(parts.first()), qPrintable(parts.last()));
    }
    // Anna starts three times, Clara, Eva, Ben, Dirk and Gina twice each.
    QVERIFY(entry(db, cup, nord, 1, 2, 4, 101, { a["Anna"] }));
    // Attest here and unscored in the next entry: both still count as starters, which makes the
    // girls' 1er category come to three.
    QVERIFY(entry(db, cup, sued, 1, 2, 4, 102, { a["Clara"] }, 5));
    QVERIFY(entry(db, cup, ost, 1, 2, 4, 103, { a["Eva"] }, 0));
    QVERIFY(entry(db, cup, nord, 1, 1, 5, 104, { a["Ben"] }));
    QVERIFY(entry(db, cup, ost, 1, 1, 5, 105, { a["Dirk"] }));
    QVERIFY(entry(db, cup, nord, 2, 2, 4, 201, { a["Anna"], a["Clara"] }));
    QVERIFY(entry(db, cup, ost, 2, 2, 4, 202, { a["Eva"], a["Gina"] }));
    QVERIFY(entry(db, cup, nord, 2, 1, 5, 203, { a["Ben"], a["Dirk"] }));
    QVERIFY(entry(db, cup, sued, 4, 2, 7, 301, { a["Anna"], a["Gina"], a["Hanna"], a["Ida"] }));
    QVERIFY(entry(db, cup, sued, 5, 1, 6, 401, { a["Jan"], a["Kai"], a["Lars"], a["Max"] }));
}

void TestMedaillenDocCreator::init()
{
    // Qt Test runs this before each data row too. Without it, boxes from an earlier row would
    // spoil the checks on how many were shown.
    LumoPrompt::instance().clearShown();
}

void TestMedaillenDocCreator::medalTable_data()
{
    // Each row describes a single category; its sums therefore repeat the row's values, except
    // that an empty cell turns into 0 in the sum line.
    QTest::addColumn<int>("diszi");
    QTest::addColumn<QList<int>>("states"); // one per starter: 0 unscored, 4 scored, 5 Attest, 6 Fehlt
    QTest::addColumn<QStringList>("values"); // Starter, Sportler, Gold, Silber, Bronze, weitere
    QTest::addColumn<QStringList>("sums"); // Sportler to weitere
    // Medals are counted per athlete, not per start: five pairs are 10 athletes, the first three
    // pairs take 2 medals each and the remaining two pairs make 4 further athletes.
    QTest::newRow("2er Kunst, five starters")
        << 2 << QList<int> { 4, 4, 4, 4, 4 } << QStringList { "5", "10", "2", "2", "2", "4" }
        << QStringList { "10", "2", "2", "2", "4" };
    QTest::newRow("one starter") << 1 << QList<int> { 4 } << QStringList { "1", "1", "1", "", "", "" }
                                 << QStringList { "1", "1", "0", "0", "0" };
    QTest::newRow("two starters") << 1 << QList<int> { 4, 4 } << QStringList { "2", "2", "1", "1", "", "" }
                                  << QStringList { "2", "1", "1", "0", "0" };
    QTest::newRow("4er Kunst, three starters")
        << 4 << QList<int> { 4, 4, 4 } << QStringList { "3", "12", "4", "4", "4", "" }
        << QStringList { "12", "4", "4", "4", "0" };
    // Four single starters with one scored: the other three still fill silver, bronze and the
    // further places.
    QTest::newRow("Attest, Fehlt and unscored count")
        << 1 << QList<int> { 4, 5, 6, 0 } << QStringList { "4", "4", "1", "1", "1", "1" }
        << QStringList { "4", "1", "1", "1", "1" };
    // An empty value list tells the test to expect no category row at all, just the sum line with
    // zeros.
    QTest::newRow("no entries") << 1 << QList<int>() << QStringList() << QStringList { "0", "0", "0", "0", "0" };
}

void TestMedaillenDocCreator::medalTable()
{
    QFETCH(int, diszi);
    QFETCH(QList<int>, states);
    QFETCH(QStringList, values);
    QFETCH(QStringList, sums);
    // A fresh database per data row, named after the row's tag, so that counts start at nothing.
    VararazavIzidaDB own;
    QVERIFY(own.open(path(QStringLiteral("%1.ldb").arg(QTest::currentDataTag()))));
    LumoProps::instance()->setDatabase(&own);
    const int ownCup = CreatorFixture::competition(own, QDate(2024, 6, 1));
    const int club = CreatorFixture::club(own, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    int athlete = 0;
    for (int i = 0; i < states.size(); ++i) {
        QList<int> athletes;
        // Each entry gets new athletes, as many as the discipline needs, with a running number as
        // last name. Nobody starts twice, which is why the page must show Doppelstarter: 0.
        for (int j = 0; j < getSportlerAnzahl(diszi); ++j)
            athletes << ResultsFixture::athlete(own, club, "A", qPrintable(QString::number(++athlete)));
        // Sex 2 and class 5 are fixed, so all entries fall into one category; numbers run from
        // 101.
        QVERIFY(entry(own, ownCup, club, diszi, 2, 5, 100 + i + 1, athletes, states.at(i)));
    }

    MedaillenDocCreator creator(&own, &rules, ownCup);
    const QString pdfFile = path(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    {
        // The inner block ends the printer's life before the file is read, so the PDF is complete
        // by then.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfFile);
        printer.setPageSize(QPageSize(QPageSize::A4));
        creator.createDocument();
        creator.print(&printer);
    }
    // The shared database is put back before the checks, since each of them can leave the function
    // early and own is destroyed on return.
    LumoProps::instance()->setDatabase(&db);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());

    const PdfText pdf(pdfFile);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // The medals always begin a page of their own.
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(!pdf.pages().at(0).contains(medalHeading));
    QVERIFY2(pdf.pages().at(1).trimmed().startsWith(medalHeading), qPrintable(pdf.pages().at(1)));
    const QString first = pdf.pages().at(0).simplified();
    QVERIFY2(first.contains(QStringLiteral("Starter: %1").arg(states.size())), qPrintable(first));
    // One category at most exists here, and without entries none is counted.
    QVERIFY(first.contains(QStringLiteral("Disziplinen: %1").arg(states.isEmpty() ? 0 : 1)));
    QVERIFY(first.contains(QStringLiteral("Doppelstarter: 0")));

    const QList<PdfText::Word> words = pdf.words(1);
    QList<PdfText::Word> headings;
    // -1 stands for not found. A missing heading line then yields no headings and fails the size
    // check; a missing sum line fails the comparison of the two heights.
    qreal headingY = -1, sumY = -1;
    for (const PdfText::Word& w : words) {
        if (w.text == QLatin1String("weitere"))
            headingY = w.box.center().y();
        if (w.text == QLatin1String("SUMME:"))
            sumY = w.box.center().y();
    }
    for (const PdfText::Word& w : words) {
        // The word "weitere" marks the heading line; whatever lies at its height is a column
        // heading.
        if (qAbs(w.box.center().y() - headingY) < 2)
            headings << w;
    }
    QCOMPARE(headings.size(), 6);
    QCOMPARE(headings.first().text, QStringLiteral("Starter"));
    // Heights grow downwards, so the sum must have the larger value.
    QVERIFY(sumY > headingY);

    // The rows between the headings and the sum: one per category.
    QList<qreal> rowsY;
    for (const PdfText::Word& w : words) {
        const qreal y = w.box.center().y();
        // A word left of the first heading belongs to a category name, and a name of several words
        // shares one height, so each row is entered once.
        if (y > headingY + 2 && y < sumY - 2 && w.box.left() < headings.first().box.left() && !rowsY.contains(y))
            rowsY << y;
    }
    if (values.isEmpty()) {
        QVERIFY(rowsY.isEmpty());
    } else {
        QCOMPARE(rowsY.size(), 1);
        QCOMPARE(medalRow(words, rowsY.first(), headings), values);
    }
    // The sum line leaves the Starter column empty, hence the empty string in front: for five
    // pairs the row reads "", 10, 2, 2, 2, 4.
    QCOMPARE(medalRow(words, sumY, headings), QStringList { QString() } + sums);
}

void TestMedaillenDocCreator::totalsAndDoubleStarters()
{
    MedaillenDocCreator creator(&db, &rules, cup);
    QCOMPARE(creator.title(), QStringLiteral("Medaillenübersicht"));
    QCOMPARE(creator.supportedOutputs(), 7);
    const QString pdfFile = QStringLiteral(LUMO_BUILD_DIR "/tests/office_documents/medaillen.pdf");
    // This file lies in the build directory and outlives the run; a leftover must not be mistaken
    // for the new output.
    QFile::remove(pdfFile);
    // The queued name answers the file dialog that pdf() opens, so it has to be there before the
    // call.
    LumoPrompt::instance().pushFileName(pdfFile);
    creator.pdf();
    const PdfText pdf(pdfFile);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 2);
    const QString first = pdf.pages().at(0).simplified();
    // Disziplinen counts categories, not disciplines: four disciplines split by sex and class give
    // 6. Doppelstarter counts further starts, not people: Anna adds 2, and Clara, Eva, Ben, Dirk
    // and Gina add 1 each, together 7.
    for (const QString& t :
        { QStringLiteral("Übersicht Cup 2024"), QStringLiteral("Erfurt 01.06.2024"), QStringLiteral("Disziplinen: 6"),
            QStringLiteral("Starter: 10"), QStringLiteral("Sportler: 12"), QStringLiteral("Doppelstarter: 7") })
        QVERIFY2(first.contains(t), qPrintable(t + QStringLiteral(" in ") + first));
    // Anna's two further starts make one name with their count; a second start has none.
    QCOMPARE(first.count(QStringLiteral("Anna Berg")), 1);
    QVERIFY(first.contains(QStringLiteral("Anna Berg (2)")));
    QVERIFY(first.contains(QStringLiteral("Clara Dorn")) && !first.contains(QStringLiteral("Clara Dorn (")));
    QVERIFY(!first.contains(QStringLiteral("Hanna Igel")));
    // The sum of six categories: 1er with 2 and 3 starters, 2er with 1 and 2, 4er Kunst and 4er Einrad with 1.
    const QString second = pdf.pages().at(1).simplified();
    // Athletes are 2 + 3 + 2 x (1 + 2) + 4 + 4 = 19, each start counted anew. Gold is 1 + 1 + 2 +
    // 2 + 4 + 4 = 14, silver 1 + 1 + 2 = 4, and bronze comes from the single category with three
    // starters.
    QVERIFY2(second.contains(QStringLiteral("SUMME: 19 14 4 1 0")), qPrintable(second));
}

void TestMedaillenDocCreator::firstPageColumns_data()
{
    QTest::addColumn<bool>("sparse");
    QTest::addColumn<QStringList>("labels");
    const QStringList under { "U9", "U11", "U13", "U15" };
    QTest::newRow("sample rule book") << false << under + QStringList { "Jugend", "Junioren", "Elite" };
    // Class 5 only for 1er Kunst, 6 for 4er Kunst, 7 nowhere: each column keeps a label of its own.
    QTest::newRow("4er list without 5 and 7") << true << under + QStringList { "Jugend", "Junioren", "AK 7" };
}

void TestMedaillenDocCreator::firstPageColumns()
{
    QFETCH(bool, sparse);
    QFETCH(QStringList, labels);
    ReglementDB sparseRules;
    if (sparse) {
        ReglementFixture f;
        const char* const names[] = { "1er Kunst", "2er Kunst", "4er Kunst", "4er Einrad", "6er Kunst", "6er Einrad" };
        const int arts[] = { 1, 2, 4, 5, 6, 7 };
        for (int i = 0; i < 6; ++i)
            f.disziplin(arts[i], QString::fromUtf8(names[i]));
        for (int ak = 1; ak <= 4; ++ak)
            f.altersklasse(ak, 0, 99, 0, 0, QStringLiteral("Schüler %1").arg(ak), QStringLiteral("S %1").arg(ak));
        // Both classes are bound to one discipline, 1 and 4, and class 7 is left out. The header
        // still has to shorten "Jugend, männlich" to "Jugend" and to fall back to "AK 7".
        f.altersklasse(5, 15, 16, 1, 0, QStringLiteral("Jugend, männlich"), QStringLiteral("Jugend weiblich"));
        f.altersklasse(6, 17, 18, 4, 0, QStringLiteral("Junioren"), QStringLiteral("Juniorinnen"));
        QVERIFY2(f.write(path(QStringLiteral("sparse.ldb"))), qPrintable(f.errorText()));
        QVERIFY(sparseRules.open(path(QStringLiteral("sparse.ldb")), true));
    }
    MedaillenDocCreator creator(&db, sparse ? &sparseRules : &rules, cup);
    const int dpi = 150;
    // 1240 x 1754 pixels are an A4 page at 150 dpi.
    RecordingDevice device(1240, 1754, dpi);
    QPainter painter(&device);
    QVERIFY(creator.paint(&painter));
    painter.end();

    // The first page's texts: the recording device has no page breaks, the second lies over it.
    int medals = 0;
    while (medals < device.texts.size() && device.texts.at(medals).text != medalHeading)
        ++medals;
    // Without the medal heading the split into pages would be meaningless, so the test stops here.
    QVERIFY(medals < device.texts.size());
    const QList<RecordingDevice::Text> page1 = device.texts.mid(0, medals);
    // Texts at one height within a pixel, sorted from left to right because they are recorded in
    // paint order.
    const auto onLine = [&page1](qreal y) {
        QList<RecordingDevice::Text> found;
        for (const RecordingDevice::Text& t : page1)
            if (qAbs(t.pos.y() - y) <= 1)
                found << t;
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.pos.x() < b.pos.x(); });
        return found;
    };
    // A recorded position is where the text starts, so half its width is added. The metrics are
    // taken for the device to get the width in its pixels.
    const auto centre = [&device](const RecordingDevice::Text& t) {
        QFont font;
        font.setPointSize(t.pointSize);
        font.setBold(t.bold);
        return t.pos.x() + QFontMetricsF(font, &device).horizontalAdvance(t.text) / 2;
    };

    // The page and the columns as the printed sheets measure them.
    RecordingDevice other(1240, 1754, dpi);
    // A second device takes the page setup, so nothing is added to the texts under test.
    QPainter otherPainter(&other);
    LumoPrint page;
    int pageNo = 0;
    QRect P;
    QVERIFY(page.startPage(&otherPainter, &pageNo, &P));
    otherPainter.end();
    // A fifth of the width holds the discipline names; the rest is split into eight columns,
    // number 0 for the sex and 1 to 7 for the classes.
    const int M = P.width() / 5;
    const int Q = (P.width() - M) / 8;
    // Neighbouring columns overlap by one pixel, hence the step of Q - 1. With a width of 1000, M
    // is 200 and Q is 100, so column 1 is centred 200 + 99 + 50 = 349 from the left edge.
    const auto columnCentre = [&](int column) { return P.left() + M + column * (Q - 1) + Q / 2.0; };
    // Distance between the rows of the two sexes: 10 points at 150 dpi give 24.5, cut to 24, and
    // one and a half times that is 36 pixels.
    const int N = int(int(10 * dpi / 25.4 * 0.415) * 1.5);

    // The header row: the labels in bold 10 points, each centred over its column.
    const RecordingDevice::Text* u9 = nullptr;
    for (const RecordingDevice::Text& t : page1)
        if (t.text == QLatin1String("U9"))
            u9 = &t;
    QVERIFY(u9);
    const QList<RecordingDevice::Text> header = onLine(u9->pos.y());
    QCOMPARE(header.size(), 7);
    for (int ak = 1; ak <= 7; ++ak) {
        const RecordingDevice::Text& t = header.at(ak - 1);
        QCOMPARE(t.text, labels.at(ak - 1));
        QCOMPARE(t.pointSize, 10);
        QVERIFY(t.bold);
        QVERIFY2(qAbs(centre(t) - columnCentre(ak)) <= 2, qPrintable(t.text));
    }

    // One number in normal 10 points per category cell, on its discipline's row of that sex.
    struct Cell
    {
        QString diszi;
        int sex;
        int ak;
        QString count;
    };
    // Sex 1 prints as m and 2 as w. The counts are starts, not athletes: three girls' singles are
    // 3, one foursome is 1.
    const QList<Cell> cells { { "1er Kunst", 2, 4, "3" }, { "1er Kunst", 1, 5, "2" }, { "2er Kunst", 2, 4, "2" },
        { "2er Kunst", 1, 5, "1" }, { "4er Kunst", 2, 7, "1" }, { "4er Einrad", 1, 6, "1" } };
    int numbers = 0;
    // Counts numbers below the header and right of the sex column. Comparing with the number of
    // cells proves that empty categories print no 0.
    for (const RecordingDevice::Text& t : page1)
        numbers += t.pos.y() > u9->pos.y() && t.pos.x() > P.left() + M + Q
            && QRegularExpression("^\\d+$").match(t.text).hasMatch();
    QCOMPARE(numbers, cells.size());
    for (const Cell& c : cells) {
        const RecordingDevice::Text* name = nullptr;
        for (const RecordingDevice::Text& t : page1)
            if (t.text == c.diszi)
                name = &t;
        QVERIFY2(name, qPrintable(c.diszi));
        // The discipline name stands on the line of sex 1; sex 2 follows one row lower.
        const QList<RecordingDevice::Text> row = onLine(name->pos.y() + (c.sex - 1) * N);
        // The name adds a text to the first line: name, sex and count make three, the second line
        // has just sex and count.
        QVERIFY2(row.size() == (c.sex == 1 ? 3 : 2), qPrintable(c.diszi));
        const RecordingDevice::Text& sex = row.at(c.sex == 1 ? 1 : 0);
        QCOMPARE(sex.text, QString(c.sex == 1 ? "m" : "w"));
        QVERIFY(qAbs(centre(sex) - columnCentre(0)) <= 2);
        const RecordingDevice::Text& count = row.last();
        QCOMPARE(count.text, c.count);
        QCOMPARE(count.pointSize, 10);
        QVERIFY(!count.bold);
        QVERIFY2(qAbs(centre(count) - columnCentre(c.ak)) <= 2, qPrintable(c.diszi));
    }
}

void TestMedaillenDocCreator::repaintShowsCurrentEntries()
{
    VararazavIzidaDB own;
    QVERIFY(own.open(path(QStringLiteral("repaint.ldb"))));
    const int ownCup = CreatorFixture::competition(own, QDate(2024, 6, 1));
    const int club = CreatorFixture::club(own, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    MedaillenDocCreator creator(&own, &rules, ownCup);
    // What a preview shows after each change: the starter total, as often as it repaints.
    const auto starters = [&creator]() {
        // A new device for each call, so texts of the previous painting cannot be found again.
        RecordingDevice device(1240, 1754, 150);
        QPainter painter(&device);
        if (!creator.paint(&painter))
            return QString();
        painter.end();
        const RecordingDevice::Text* label = device.find(QStringLiteral("Starter:"));
        // The total is the rightmost text on the label's line. A missing label gives an empty
        // string, which matches neither expected number.
        return label ? device.line(label->pos.y()).last().text : QString();
    };
    QCOMPARE(starters(), QStringLiteral("0"));
    // The creator already exists and has painted once, so it passes only if paint() reads the
    // entries anew.
    QVERIFY(entry(own, ownCup, club, 1, 1, 4, 101, { ResultsFixture::athlete(own, club, "Ben", "Kurz") }));
    QCOMPARE(starters(), QStringLiteral("1"));
}

void TestMedaillenDocCreator::competitionNotFoundPaintsNothing()
{
    MedaillenDocCreator creator(&db, &rules, cup + 40);
    RecordingDevice device(1240, 1754, 150);
    QPainter painter(&device);
    QVERIFY(!creator.paint(&painter));
    painter.end();
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // Exactly one box: the failure must not be reported again on the way out.
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QStringLiteral("critical"));
    QCOMPARE(shown.first().text, QStringLiteral("Wettkampfdaten nicht gefunden!"));
    QVERIFY(device.texts.isEmpty());
}

void TestMedaillenDocCreator::failureBoxNamesTheCause_data()
{
    // Supplies the diskFull column that the test fetches.
    FailingTarget::addRows();
}

// The medal table's PDF on a full disk or under a file-size limit: the one failure box says why.
void TestMedaillenDocCreator::failureBoxNamesTheCause()
{
    QFETCH(bool, diskFull);
    FailingTarget target(path(QTest::currentDataTag()), QStringLiteral("medaillen.pdf"), diskFull);
    // Not every system can provide such a target, so the row is skipped, not failed.
    if (!target.ready())
        QSKIP(qPrintable(target.error));
    StepCreator creator(&db, &rules, cup);
    // The limit starts once the document is made, so it hits the writing of the file and not the
    // work before it. The target is captured by reference and outlives the creator.
    creator.afterCreate = [&target] { target.limit(); };
    LumoPrompt::instance().pushFileName(target.path());
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    creator.pdf();
    // Lifted before the checks, because a failing check returns at once and would leave the limit
    // in force.
    target.unlimit();

    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // The file dialog is recorded as well, so the failure box is looked for at the end of the
    // list.
    QCOMPARE(shown.last().kind, QStringLiteral("critical"));
    QCOMPARE(shown.last().text,
        QStringLiteral("Die Daten %1 konnten nicht erstellt werden!<br>%2").arg(target.path(), target.reason()));
    QVERIFY(target.unchanged());
}

QTEST_MAIN(TestMedaillenDocCreator)
#include "tst_medaillendoccreator.moc"
