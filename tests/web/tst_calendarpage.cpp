// Calendar pages from outside are taken apart by a few helpers: dates in the forms the sites
// write, the text and links of table cells, and the tables of a page. Odd pages must give no
// entry, never a crash (this runs under ASan).
#include "core/lumoprompt.h"
#include "web/httpcompetitionreader.h"

#include <QTextDocument>
#include <QTextTable>
#include <QtTest/QtTest>

namespace {

// A reader without a network: request() hands the filled cache straight to deliver(), so a test
// sees the outcome as soon as the call returns. The markup in its name shows whether messages
// escape it.
class FixedReader : public HttpCompetitionReader
{
public:
    QList<HttpCompetition> cache;
    QString name() override { return QStringLiteral("<b>Test</b>"); }
    void request(const QDate& from, const QDate& to) override
    {
        // Set before deliver(), which gets the whole cache and has nothing but these bounds to
        // choose by.
        m_from = from;
        m_to = to;
        deliver(cache);
    }
    void setIncomplete() { m_incomplete = true; }
};

} // namespace

class TestCalendarPage : public QObject
{
    Q_OBJECT

private slots:
    void parseDate_data();
    void parseDate();
    void boldDateThenText();
    void nestedTableIsNotOuterText();
    void cellOutsideNarrowTable();
    void deliverFilters_data();
    void deliverFilters();
    void incompleteMessageUntilTicked();
    void linksKeepOnlyWebPages_data();
    void linksKeepOnlyWebPages();
};

void TestCalendarPage::parseDate_data()
{
    // A year of -1 means that the page gave none; the expected QDate() is the invalid date for
    // text that is not one.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("range: first word only") << "12.3.2016 - 13.3.2016" << -1 << QDate(2016, 3, 12);
    // The first word alone is looked at, so a weekday in front hides the date behind it.
    QTest::newRow("weekday first") << "Sa 12.3.2016" << -1 << QDate();
    QTest::newRow("iso") << "2016-03-12" << -1 << QDate(2016, 3, 12);
    // Day and month alone need the year from outside; the next row gives the same text without one
    // and gets no date.
    QTest::newRow("day.month. with year") << "12.3." << 2016 << QDate(2016, 3, 12);
    QTest::newRow("day.month. without year") << "12.3." << -1 << QDate();
    QTest::newRow("month-day") << "3-12" << 2016 << QDate(2016, 3, 12);
    // The right form is not enough: the day has to exist in that month.
    QTest::newRow("31 February") << "31.2." << 2016 << QDate();
    QTest::newRow("padded") << "  05.04.2019\t" << -1 << QDate(2019, 4, 5);
    QTest::newRow("text") << "Kunstradsport" << 2016 << QDate();
    QTest::newRow("empty") << "" << 2016 << QDate();
}

void TestCalendarPage::parseDate()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(QDate, expected);
    QCOMPARE(HttpCompetitionReader::parseDate(text, year), expected);
}

// Bold text, plain text and a link differ in their character format, so one cell comes back as
// three fragments, each a pair of text and link target.
void TestCalendarPage::boldDateThenText()
{
    QTextDocument doc;
    doc.setHtml("<table><tr><td><b>12.3.2016</b> Hallenmeisterschaft <a href='a.html'>Ausschreibung</a></td></tr>"
                "</table>");
    const QList<QTextTable*> tables = HttpCompetitionReader::documentTables(&doc);
    QCOMPARE(tables.size(), 1);
    const auto fragments = HttpCompetitionReader::cellFragments(tables.at(0)->cellAt(0, 0));
    QCOMPARE(fragments.size(), 3);
    QCOMPARE(fragments.at(0).first, QStringLiteral("12.3.2016"));
    // Text outside a link has an empty target.
    QCOMPARE(fragments.at(1).second, QString());
    // The target is kept as the page wrote it; making it absolute is the work of absoluteLink().
    QCOMPARE(fragments.at(2), qMakePair(QStringLiteral("Ausschreibung"), QStringLiteral("a.html")));
    // The date brings its own year, so -1 does no harm here.
    QCOMPARE(HttpCompetitionReader::cellDate(tables.at(0)->cellAt(0, 0), -1), QDate(2016, 3, 12));
    QCOMPARE(
        HttpCompetitionReader::joinCellText(fragments), QStringLiteral("12.3.2016 Hallenmeisterschaft Ausschreibung"));
}

// The page has three tables, one inside a cell of another. The inner one must neither be listed
// nor add its text to the cell around it.
void TestCalendarPage::nestedTableIsNotOuterText()
{
    QTextDocument doc;
    doc.setHtml("<table><tr><td>aussen<table><tr><td>innen</td></tr></table></td><td>x</td></tr></table>"
                "<p>dazwischen</p><table><tr><td>zweite</td></tr></table>");
    const QList<QTextTable*> tables = HttpCompetitionReader::documentTables(&doc);
    QCOMPARE(tables.size(), 2);
    const QString outer
        = HttpCompetitionReader::joinCellText(HttpCompetitionReader::cellFragments(tables.at(0)->cellAt(0, 0)));
    QVERIFY(outer.contains("aussen"));
    QVERIFY(!outer.contains("innen"));
    // Index 1 is the table after the paragraph, so the inner table takes no place in the list.
    QCOMPARE(HttpCompetitionReader::joinCellText(HttpCompetitionReader::cellFragments(tables.at(1)->cellAt(0, 0))),
        QStringLiteral("zweite"));
}

void TestCalendarPage::cellOutsideNarrowTable()
{
    QTextDocument doc;
    doc.setHtml("<table><tr><td>12.3.2016</td><td>Name</td></tr></table>");
    // value(0) gives a null pointer for an empty list, so a failure shows at the check below
    // instead of stopping the program in at(0).
    QTextTable* table = HttpCompetitionReader::documentTables(&doc).value(0);
    QVERIFY(table);
    QCOMPARE(table->columns(), 2);
    // The table has one row and two columns. Asked for column 3, or row 5 below, cellAt() returns
    // an invalid cell, which the helpers must take as empty.
    QVERIFY(HttpCompetitionReader::cellFragments(table->cellAt(0, 3)).isEmpty());
    QVERIFY(!HttpCompetitionReader::cellDate(table->cellAt(5, 0), 2016).isValid());
    QVERIFY(HttpCompetitionReader::documentTables(nullptr).isEmpty());
}

// An invalid date leaves its side open. The last row sets both bounds to the day of "b", so it
// fails if either bound is treated as exclusive.
void TestCalendarPage::deliverFilters_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("open both") << QDate() << QDate() << QStringList { "a", "b", "c" };
    QTest::newRow("lower bound only") << QDate(2019, 3, 10) << QDate() << QStringList { "b", "c" };
    QTest::newRow("both, inclusive") << QDate(2019, 3, 10) << QDate(2019, 3, 10) << QStringList { "b" };
}

void TestCalendarPage::deliverFilters()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, names);
    FixedReader reader;
    reader.cache = { { QDate(2019, 3, 9), "a", {}, {}, {}, {}, {} }, { QDate(2019, 3, 10), "b", {}, {}, {}, {}, {} },
        { QDate(2019, 4, 1), "c", {}, {}, {}, {}, {} } };
    QStringList got;
    // The slot runs within request(), so got is complete when the comparison is made.
    connect(&reader, &HttpCompetitionReader::competitionsReceived, this, [&](QList<HttpCompetition>& list) {
        for (const HttpCompetition& c : list)
            got << c.name;
    });
    reader.request(from, to);
    QCOMPARE(got, names);
}

// Three deliveries, two messages: the first message is answered without the tick and comes again,
// the second is ticked and keeps the third request silent. The entries are delivered all the same.
void TestCalendarPage::incompleteMessageUntilTicked()
{
    LumoPrompt& prompt = LumoPrompt::instance();
    prompt.setTestMode(true);
    // The prompt is one object for the whole program, so messages shown earlier would be counted
    // too.
    prompt.clearShown();
    FixedReader reader;
    int delivered = 0;
    connect(&reader, &HttpCompetitionReader::competitionsReceived, this, [&] { ++delivered; });
    reader.setIncomplete();
    // The answer has to be queued before the request that brings up the message.
    prompt.pushCheck(false);
    reader.request(QDate(), QDate());
    prompt.pushCheck(true);
    reader.request(QDate(), QDate());
    reader.request(QDate(), QDate());
    QCOMPARE(delivered, 3);
    const QList<LumoPrompt::Shown> shown = prompt.shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).kind, QStringLiteral("informCheck"));
    QCOMPARE(shown.at(0).title, QStringLiteral("CompetitionReader"));
    // The bold tags around the name belong to the message; those within the name must arrive as
    // plain characters.
    QCOMPARE(shown.at(0).text,
        QStringLiteral("Es konnten nicht alle Daten von <b>&lt;b&gt;Test&lt;/b&gt;</b> gelesen werden."));
    prompt.setTestMode(false);
}

// A relative target is joined to the server's address and an https one stays as it is. Other
// schemes give an empty link, as a click on them would leave the web.
void TestCalendarPage::linksKeepOnlyWebPages_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    QTest::newRow("relative") << "docs/a.pdf"
                              << "http://127.0.0.1:8080/docs/a.pdf";
    QTest::newRow("https") << "https://example.org/x"
                           << "https://example.org/x";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("file") << "file:///etc/passwd"
                          << "";
    QTest::newRow("smb") << "smb://h/s"
                         << "";
    QTest::newRow("launcher") << "file:///usr/share/applications/x.desktop"
                              << "";
}

void TestCalendarPage::linksKeepOnlyWebPages()
{
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QCOMPARE(HttpCompetitionReader::absoluteLink("http://127.0.0.1:8080", target, "/"), expected);
}

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestCalendarPage)
#include "tst_calendarpage.moc"
