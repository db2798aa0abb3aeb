// lumo-test: timeout 300
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "creatorfixture.h"
#include "documents/statisticscreator.h"
#include "pdftext.h"
#include "recordingdevice.h"
#include "resultsfixture.h"
#include "urlhandlerstub.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// Checks the statistics document by painting it from a small database and reading the result back:
// as a PDF for page count, words and heading, on a recording device for bars and written sums, and
// through LumoPrompt for the error boxes. initTestCase fills the members that the later functions
// share, so it has to succeed first. The painting tests build their own creator over that database
// and call optionsWidget() before pdf() or paint(). A creator without that step refuses to paint,
// which one of the failure cases relies on.
class TestStatisticsCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void barRect_data();
    void barRect();
    void pagesPerCategoryAndCorrelations();
    void headingStaysOnThePage_data();
    void headingStaysOnThePage();
    void barsStayInsideTheirBlocks();
    void failuresShowOneBoxAndPaintNothing();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    // A sheet of that discipline at that start number with one result per entry of tactics
    // (the tactical sum of each panel, deductions 0).
    bool start(int diszi, int number, const QList<int>& tactics);

    // Declared before db and so destroyed after it: the folder outlives the database object whose
    // file lies in it.
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB rules;
    int cup = 0;
    int club = 0;
    // Held as a member so that the stub for file URLs outlives initTestCase and is in place during
    // the pdf() calls.
    QScopedPointer<UrlHandlerStub> urls;
};

// Needs db, cup and club to be set. The sheet goes in first because its id is used by the start
// list entry and the results. { 500 } gives one result on panel 1 with a tactical sum of 5,00; {
// 0, 0 } gives panels 1 and 2; an empty list would enter the starter without a result. Returns
// false at the first insert that fails, and the rows before it stay.
bool TestStatisticsCreator::start(int diszi, int number, const QList<int>& tactics)
{
    const int sheet
        = ResultsFixture::sheet(db, diszi, qPrintable(QStringLiteral("Nr %1").arg(number)), {}, club, "1001a");
    StartlistEntry_t e { sheet, number };
    if (sheet <= 0 || !db.insertStartlist(&e))
        return false;
    for (int panel = 0; panel < tactics.size(); ++panel) {
        Wertung_t r = ResultsFixture::wertung(sheet, cup, panel + 1, 1000 + panel);
        // The fixture call is not given the start number, so it is set here to match the start
        // list entry.
        r.Startnummer = number;
        r.AbzugSchw = 0;
        r.AbzugAusf = 0;
        r.taktisch[0].PKT = tactics.at(panel);
        // The mark differs from panel to panel: 1 on panel 1, 3 on panel 3.
        r.marks[0].X = quint8(panel + 1);
        if (db.insertWertung(&r) <= 0)
            return false;
    }
    return true;
}

void TestStatisticsCreator::initTestCase()
{
    QVERIFY(CreatorFixture::isolate(dir, rules));
    QVERIFY(db.open(path(QStringLiteral("competition.ldb"))));
    LumoProps::instance()->setDatabase(&db);
    cup = CreatorFixture::competition(db, QDate(2024, 6, 1));
    club = CreatorFixture::club(db, QStringLiteral("RV Nord"), QStringLiteral("Hessen"));
    // The hundreds digit follows the discipline. The panel counts decide which correlations the
    // page test expects: in category 1 only 101 has a pair of panels (1 - 2), while in category 2
    // the three panels of 201 give 1 - 2, 1 - 3 and 2 - 3.
    QVERIFY(start(1, 101, { 0, 0 }));
    QVERIFY(start(1, 102, { 500 })); // no deductions: the tactical sum alone sets the scale
    QVERIFY(start(1, 103, { -300 }));
    QVERIFY(start(2, 201, { 0, 0, 0 }));
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
}

void TestStatisticsCreator::init()
{
    // Runs before each data row too, so a box shown by an earlier row is not counted again.
    LumoPrompt::instance().clearShown();
}

void TestStatisticsCreator::barRect_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("bottom");
    // Base line 200, chart top 100; a bar covers top..198.
    QTest::newRow("zero") << 0 << 10 << 199 << 198;
    // Half of the 100 pixels is 50, so the top is 199 - 50 = 149. QRect's bottom is top + height -
    // 1, hence 198. By the same rule "zero" has height 0 and a bottom one above its top.
    QTest::newRow("half") << 5 << 10 << 149 << 198;
    QTest::newRow("full") << 10 << 10 << 99 << 198;
    QTest::newRow("tactics on their own scale") << 500 << 500 << 99 << 198;
    // Unclamped, 500 on a scale of 1 would be 50,000 pixels high; the bar has to stop at the chart
    // top, exactly like "full".
    QTest::newRow("beyond the scale") << 500 << 1 << 99 << 198;
}

void TestStatisticsCreator::barRect()
{
    QFETCH(int, value);
    QFETCH(int, scale);
    QFETCH(int, top);
    QFETCH(int, bottom);
    const QRect bar = StatisticsCreator::barRect(40, 8, value, scale, 200, 100);
    QCOMPARE(bar.left(), 40);
    QCOMPARE(bar.right(), 47);
    QCOMPARE(bar.top(), top);
    QCOMPARE(bar.bottom(), bottom);
    // A negative value gives a null rectangle, without width or height. That differs from zero,
    // which keeps its 8 pixels of width.
    QVERIFY(StatisticsCreator::barRect(40, 8, -300, 500, 200, 100).isNull());
}

void TestStatisticsCreator::pagesPerCategoryAndCorrelations()
{
    StatisticsCreator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    const QString pdfFile = QStringLiteral(LUMO_BUILD_DIR "/tests/documents/statistik.pdf");
    // A file from an earlier run could otherwise satisfy the checks without pdf() having written
    // anything.
    QFile::remove(pdfFile);
    // pdf() takes its target from the name queued here, so the push has to come before the call.
    LumoPrompt::instance().pushFileName(pdfFile);
    creator.pdf();
    const PdfText pdf(pdfFile);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // Per category a page with the title line and the category, then its starters.
    QCOMPARE(pdf.pageCount(), 4);
    // Pages alternate: 0 and 2 open a category, 1 and 3 list its starters.
    for (int page : { 0, 2 }) {
        QVERIFY2(pdf.pages().at(page).contains(QStringLiteral("Cup 2024")), qPrintable(pdf.pages().at(page)));
        QVERIFY(pdf.pages().at(page).contains(QStringLiteral("Erfurt")));
    }
    const QString first = pdf.pages().at(1);
    for (const QString& t : { QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
             QStringLiteral("Korrelation 1 - 2:"), QStringLiteral("FEHL-Korrelation 1 - 2:") })
        QVERIFY2(first.contains(t), qPrintable(t + QStringLiteral(" in ") + first));
    QVERIFY(!first.contains(QStringLiteral("Korrelation 2 - 3:")));
    // One FEHL column: only 101 has two panels.
    QCOMPARE(first.count(QStringLiteral("Korrelation 1 - 2:")), 2);
    const QString second = pdf.pages().at(3);
    for (const QString& t : { QStringLiteral("Korrelation 1 - 2:"), QStringLiteral("Korrelation 1 - 3:"),
             QStringLiteral("Korrelation 2 - 3:") })
        QVERIFY2(second.contains(t), qPrintable(t + QStringLiteral(" in ") + second));
    QVERIFY(!second.contains(QStringLiteral("FEHL")));
}

void TestStatisticsCreator::headingStaysOnThePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("place");
    QTest::newRow("short") << "Cup 2024"
                           << "Erfurt";
    // 14 points of these are wider than A4.
    QTest::newRow("long") << "Landesmeisterschaft Kunstradsport Württemberg"
                          << "Öhringen-Großhöchstadt";
}

void TestStatisticsCreator::headingStaysOnThePage()
{
    QFETCH(QString, name);
    QFETCH(QString, place);
    WettkampfEintrag_t w;
    w.Name = name;
    w.Ort = place;
    w.Datum = QDate(2024, 6, 1);
    // Each data row adds its own competition to the shared database, and its id replaces cup so
    // that the heading shows this name and place.
    const int id = db.insertWettkampf(&w);
    QVERIFY(id > 0);
    StatisticsCreator creator(&db, &rules, id);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    const QString file
        = QStringLiteral(LUMO_BUILD_DIR "/tests/documents/statistik_%1.pdf").arg(QTest::currentDataTag());
    QFile::remove(file);
    LumoPrompt::instance().pushFileName(file);
    creator.pdf();
    const PdfText pdf(file);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));

    // The first category's page: the heading, then the category text below its last line.
    const QList<PdfText::Word> words = pdf.words(0);
    const QString overprint = PdfText::overprintFault(words, pdf.pageSize());
    QVERIFY2(overprint.isEmpty(), qPrintable(overprint));
    QStringList texts;
    for (const PdfText::Word& word : words)
        texts << word.text;
    // The heading's words, a line possibly ending after a hyphen.
    const QString heading = name + QStringLiteral(" am: 01.06.2024 in ") + place;
    int n = 0;
    QString read;
    // Glues the words back together until the heading's length is reached, with a blank between
    // them except after a hyphen, where "Öhringen-" and "Großhöchstadt" may stand on two lines.
    // Afterwards n is the index of the first word behind the heading; the check below makes sure
    // that it exists before it is used.
    while (n < words.size() && read.size() < heading.size())
        read += (read.isEmpty() || read.endsWith(QLatin1Char('-')) ? QString() : QStringLiteral(" ")) + texts.at(n++);
    QVERIFY2(read == heading && n < words.size(), qPrintable(texts.join('|')));
    // Coordinates grow downwards, so the category text must start at or below the bottom of each
    // heading word, with one unit of tolerance.
    for (int i = 0; i < n; ++i)
        QVERIFY2(words.at(n).box.top() >= words.at(i).box.bottom() - 1, qPrintable(words.at(i).text));
}

void TestStatisticsCreator::barsStayInsideTheirBlocks()
{
    StatisticsCreator creator(&db, &rules, cup);
    QScopedPointer<QWidget> parent(new QWidget);
    creator.optionsWidget(parent.data());
    // 1240 x 1754 pixels at 150 dpi are an upright A4 page, 8.27 x 11.69 inches.
    RecordingDevice device(1240, 1754, 150);
    QPainter painter(&device);
    painter.setBrush(Qt::black); // so that the device records the bars
    QVERIFY(creator.paint(&painter));
    painter.end();
    QVERIFY(!device.fills.isEmpty());
    // Each recorded fill has to lie between the page's upper and lower edge; the message gives top
    // and bottom of the one that does not.
    for (const RecordingDevice::Fill& f : qAsConst(device.fills))
        QVERIFY2(f.rect.top() >= 0 && f.rect.bottom() <= device.height(),
            qPrintable(QStringLiteral("%1 %2").arg(f.rect.top()).arg(f.rect.bottom())));
    // 102's tactical 5,00 is written; 103's negative sum is not.
    QVERIFY(device.find(QStringLiteral("5,00")) || device.find(QStringLiteral("5.00")));
    // The -300 of 103 would read -3,00. Both decimal signs are tried, so the check holds whichever
    // one is printed.
    QVERIFY(!device.find(QStringLiteral("-3,00")) && !device.find(QStringLiteral("-3.00")));
}

void TestStatisticsCreator::failuresShowOneBoxAndPaintNothing()
{
    RecordingDevice device(1240, 1754, 150);
    QScopedPointer<QWidget> parent(new QWidget);
    VararazavIzidaDB empty;
    QVERIFY(empty.open(path(QStringLiteral("empty.ldb"))));
    const int emptyCup = CreatorFixture::competition(empty, QDate(2024, 6, 1));
    // Stays without optionsWidget(), which is what provokes the first message.
    StatisticsCreator noSelector(&db, &rules, cup);
    StatisticsCreator noList(&empty, &rules, emptyCup);
    noList.optionsWidget(parent.data());
    // headingStaysOnThePage adds competitions to the same database, so the unknown id is taken
    // well above cup.
    StatisticsCreator noCompetition(&db, &rules, cup + 40);
    noCompetition.optionsWidget(parent.data());
    const QList<QPair<StatisticsCreator*, QString>> cases { { &noSelector,
                                                                QStringLiteral("Creator nicht instanziiert!") },
        { &noList, QStringLiteral("Die Ergebnisliste ist noch leer!") },
        { &noCompetition, QStringLiteral("Wettkampfdaten nicht gefunden!") } };
    for (const auto& c : cases) {
        // Cleared per case, so that the size of 1 below means one box for this paint() alone.
        LumoPrompt::instance().clearShown();
        QPainter painter(&device);
        QVERIFY(!c.first->paint(&painter));
        painter.end();
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("critical"));
        QCOMPARE(shown.first().text, c.second);
    }
    // The device is shared by the three cases, so this one check shows that none of them wrote
    // text before failing.
    QVERIFY(device.texts.isEmpty());
    // Leaves the global pointing at the member database, as initTestCase set it, before the local
    // one goes out of scope.
    LumoProps::instance()->setDatabase(&db);
}

QTEST_MAIN(TestStatisticsCreator)
#include "tst_statisticscreator.moc"
