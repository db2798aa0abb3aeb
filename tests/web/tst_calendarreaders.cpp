// lumo-test: netns
// The five calendar readers against pages served on 127.0.0.1 in the test's own namespace:
// which pages they ask for, what they read from them, what the caches spare, and what they
// deliver when pages fail or internet access is off.
#include "calendarfixture.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "web/httpaustriareader.h"
#include "web/httphongkongreader.h"
#include "web/httppankracreader.h"
#include "web/httpparvolindreader.h"
#include "web/httpswissreader.h"

#include <QtTest/QtTest>

// The tests share one pattern: pages are set at the fixture's server, a reader is asked for a
// range, and the event loop is pumped until the sink has a list. Then both sides are compared, the
// paths that reached the server and the entries delivered. Pages have to be set before the
// request, and the sink connected before it too, since cached answers come within the call.
class TestCalendarReaders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parvolindDayByDay();
    void parvolindDefaultDays();
    void swissYearFromQuery();
    void pankracYearPages();
    void austriaAndHongKongPages();
    void austriaAndHongKongFallBack();
    void accessOffDeliversIncomplete();

private:
    // The path asked for one day, such as /tk/query.php?d=2019-03-11.
    static QByteArray day(const QDate& d) { return "/tk/query.php?d=" + d.toString("yyyy-MM-dd").toLatin1(); }
};

void TestCalendarReaders::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("needs a private network namespace");
}

void TestCalendarReaders::parvolindDayByDay()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    const QString base = fx.server.baseUrl() + '/';
    // One entry comes from this page. The first line has no date, and reading stops at the empty
    // line. "Kurz" has just date, name and place, so its links must stay empty rather than be read
    // from fields that are not there.
    fx.server.setPage(day(QDate(2019, 3, 11)), "x|y\n11.03.2019|Kurz|Ort\n\nnach der Leerzeile|wird|nicht|gelesen\n");
    // Two lines with the same date, name and place become one entry that gathers the links of
    // both: announcement 17 from the first, results 42 from the second. A 0 means no document, so
    // the start list, 0 in both, stays empty.
    fx.server.setPage(day(QDate(2019, 3, 12)),
        "12.03.2019|Hallenpokal Nord|Bremen|17|0|0\n12.03.2019|Hallenpokal Nord|Bremen|0|0|42\n");
    // A word where a number belongs gives no link either.
    fx.server.setPage(day(QDate(2019, 3, 13)), "13.03.2019|Frühjahrscup|Köln|0|keine|0\n");
    // Days without competitions need a page as well: the list is delivered once, after all five
    // days were answered.
    fx.server.setPage(day(QDate(2019, 3, 10)), "");
    fx.server.setPage(day(QDate(2019, 3, 14)), "");

    HttpParvolindReader reader;
    DeliverySink sink(&reader);
    reader.request(QDate(2019, 3, 10), QDate(2019, 3, 14));
    QVERIFY(CalendarFixture::pump([&] { return !sink.lists.isEmpty(); }));
    // The condition never holds, so this waits out its limit and lets a second, unwanted delivery
    // show itself before the count is checked.
    CalendarFixture::pump([] { return false; }, 5);
    QCOMPARE(sink.lists.size(), 1);
    // The days are asked in order, both ends of the range included.
    QCOMPARE(fx.server.paths(),
        QList<QByteArray>({ day(QDate(2019, 3, 10)), day(QDate(2019, 3, 11)), day(QDate(2019, 3, 12)),
            day(QDate(2019, 3, 13)), day(QDate(2019, 3, 14)) }));

    const QList<HttpCompetition> list = sink.lists.at(0);
    QCOMPARE(sink.names(), QStringList({ "Kurz", "Hallenpokal Nord", "Frühjahrscup" }));
    QCOMPARE(list.at(0).date, QDate(2019, 3, 11));
    QCOMPARE(list.at(0).place, QStringLiteral("Ort"));
    QVERIFY(list.at(0).announcementLink.isEmpty() && list.at(0).resultsLink.isEmpty());
    QCOMPARE(list.at(1).announcementLink, base + "tk/download.php?ID=17");
    QCOMPARE(list.at(1).startListLink, QString());
    QCOMPARE(list.at(1).resultsLink, base + "tk/download.php?ID=42");
    QVERIFY(list.at(2).announcementLink.isEmpty() && list.at(2).startListLink.isEmpty());

    // Cached days are not asked again; the answer comes within the call.
    fx.server.clearLog();
    // Both days lie within the range read before. No pump is needed before the next check, as the
    // list arrives during the call.
    reader.request(QDate(2019, 3, 11), QDate(2019, 3, 12));
    QCOMPARE(sink.lists.size(), 2);
    QCOMPARE(sink.names(), QStringList({ "Kurz", "Hallenpokal Nord" }));
    // A request sent by mistake would reach the server only later, so it is given time before the
    // log is checked.
    CalendarFixture::pump([] { return false; }, 3);
    QVERIFY(fx.server.requests().isEmpty());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

// Without dates the reader asks for yesterday, today and tomorrow.
void TestCalendarReaders::parvolindDefaultDays()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    HttpParvolindReader reader;
    DeliverySink sink(&reader);
    // The expected days are counted from the program's own clock, so they follow it if it differs
    // from the system's.
    const QDate today = LumoClock::instance().currentDateTime().date();
    for (int i = -1; i <= 1; ++i)
        fx.server.setPage(day(today.addDays(i)), "");
    reader.request(QDate(), QDate());
    QVERIFY(CalendarFixture::pump([&] { return !sink.lists.isEmpty(); }));
    QCOMPARE(fx.server.paths(), QList<QByteArray>({ day(today.addDays(-1)), day(today), day(today.addDays(1)) }));
}

void TestCalendarReaders::swissYearFromQuery()
{
    // A port that looks like a year must not be read as the year of the page.
    CalendarFixture fx;
    // The port ends in 2017, while the dates of the page are in 2019. The links expected below
    // start with https and carry this port.
    QVERIFY2(fx.setUp(42017, true), qPrintable(fx.error));
    // The request covers March alone, but the reader asks for the whole year, which is what lets
    // the second request below be served from the cache.
    const QByteArray path = "/?section=Calendar&term=&catid=&from=01.01.2019&till=31.12.2019&search=Suchen";
    // Just the first row may give an entry. The others have another sport, no bar after KR, a
    // different first part or no date, and the second table has two columns instead of three.
    fx.server.setPage(path,
        "<html><body><table>"
        "<tr><td><b>16.03.2019</b></td><td><a href='/termin/17'>KR | Schweizermeisterschaft</a></td><td>Bern</td></tr>"
        "<tr><td>17.03.2019</td><td>Strasse | Kriterium</td><td>Basel</td></tr>"
        "<tr><td>18.03.2019</td><td>KR Nachwuchscup</td><td>Zug</td></tr>"
        "<tr><td>19.03.2019</td><td>Kunstrad | Cup | <a href='javascript:alert(1)'>Final</a></td><td>Chur</td></tr>"
        "<tr><td>kein Datum</td><td>KR | Ohne Datum</td><td>Chur</td></tr>"
        "</table><table><tr><td>16.03.2019</td><td>KR | zwei Spalten</td></tr></table></body></html>");
    HttpSwissReader reader;
    DeliverySink sink(&reader);
    reader.request(QDate(2019, 3, 1), QDate(2019, 3, 31));
    QVERIFY(CalendarFixture::pump([&] { return !sink.lists.isEmpty(); }));
    QCOMPARE(fx.server.paths(), QList<QByteArray>({ path }));
    // The name is all that follows the bar, with its leading space.
    QCOMPARE(sink.names(), QStringList({ " Schweizermeisterschaft" }));
    const HttpCompetition entry = sink.lists.at(0).at(0);
    QCOMPARE(entry.date, QDate(2019, 3, 16));
    QCOMPARE(entry.place, QStringLiteral("Bern"));
    // The page has one link per row, and it serves as announcement, start list and results alike.
    const QString link = "https://127.0.0.1:42017/termin/17";
    QCOMPARE(entry.announcementLink, link);
    QCOMPARE(entry.startListLink, link);
    QCOMPARE(entry.resultsLink, link);

    fx.server.clearLog();
    // The year is cached by now, although March was asked before. The list must still hold one
    // entry, not the same one added again.
    reader.request(QDate(2019, 1, 1), QDate(2019, 12, 31));
    QCOMPARE(sink.lists.size(), 2);
    QCOMPARE(sink.lists.at(1).size(), 1); // not read twice
    CalendarFixture::pump([] { return false; }, 3);
    QVERIFY(fx.server.requests().isEmpty());
}

// The columns and the ending of the address change from year to year (.htm, .html, .htm), so three
// years in one request cover two special layouts and the general one.
void TestCalendarReaders::pankracYearPages()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    // Columns: 2019 name 7, place 4, links 9; 2020 name 4, place 6, links 10; else 6, 4, 8.
    auto row = [](const QString& date, const QString& kind, const QMap<int, QString>& cells, int columns) {
        QString html = "<tr><td>" + date + "</td><td></td><td>" + kind + "</td>";
        for (int c = 3; c < columns; ++c)
            html += "<td>" + cells.value(c) + "</td>";
        return html + "</tr>";
    };
    // The word of a link decides its use: Rozpis is the announcement, Výsledky the results,
    // Program the start list.
    const QString links = "<a href='rozpis.pdf'>Rozpis</a> <a href='https://example.org/v'>Výsledky</a>"
                          " <a href='file:///etc/passwd'>Program</a>";
    // The dates have no year; it has to come from the page asked. The second row is a road race
    // and must be left out.
    fx.server.setPage("/kalendar_2019.htm",
        CalendarFixture::cp1250("<html><meta charset='windows-1250'><table>"
            + row("16.3.", "KR", { { 7, "Velká cena Prahy" }, { 4, "Praha" }, { 9, links } }, 10)
            + row("17.3.", "silniční závod", { { 7, "Silnice" }, { 4, "Brno" } }, 10) + "</table></html>"));
    // This page names no character set, yet its Czech letters must come out right.
    fx.server.setPage("/kalendar_2020.html",
        CalendarFixture::cp1250("<table>"
            + row("14.3.", "krasojízda", { { 4, "Pohár Čech" }, { 6, "Plzeň" }, { 10, "<a href='k.pdf'>Kolová</a>" } },
                11)
            + "</table>"));
    // The first table is too narrow to hold a name or a place and must be passed over without an
    // entry.
    fx.server.setPage("/kalendar_2021.htm",
        CalendarFixture::cp1250("<table><tr><td>1.5.</td><td>KR</td></tr></table><table>"
            + row("1.5.", "SC", { { 6, "Jarní cena" }, { 4, "Ostrava" } }, 9) + "</table>"));

    HttpPankracReader reader;
    DeliverySink sink(&reader);
    reader.request(QDate(2019, 1, 1), QDate(2021, 12, 31));
    QVERIFY(CalendarFixture::pump([&] { return !sink.lists.isEmpty(); }));
    QCOMPARE(
        fx.server.paths(), QList<QByteArray>({ "/kalendar_2019.htm", "/kalendar_2020.html", "/kalendar_2021.htm" }));
    // Three pages, but one delivery, made when the last year has been read.
    QCOMPARE(sink.lists.size(), 1);
    QCOMPARE(sink.names(), QStringList({ "Velká cena Prahy", "Pohár Čech", "Jarní cena" }));
    const QList<HttpCompetition> list = sink.lists.at(0);
    QCOMPARE(list.at(0).date, QDate(2019, 3, 16));
    QCOMPARE(list.at(0).place, QStringLiteral("Praha"));
    QCOMPARE(list.at(0).announcementLink, fx.server.baseUrl() + "/rozpis.pdf");
    QCOMPARE(list.at(0).resultsLink, QStringLiteral("https://example.org/v"));
    QCOMPARE(list.at(0).startListLink, QString()); // file: is never kept
    QCOMPARE(list.at(1).date, QDate(2020, 3, 14));
    QCOMPARE(list.at(1).place, QStringLiteral("Plzeň"));
    // Kolová is another word for the start list.
    QCOMPARE(list.at(1).startListLink, fx.server.baseUrl() + "/k.pdf");
    QCOMPARE(list.at(2).date, QDate(2021, 5, 1));
    QCOMPARE(list.at(2).place, QStringLiteral("Ostrava"));
}

// One page for two readers, each of which must find its own part. The Austrian one reads rows of
// name, date, place and links, as in the first table. The one for Hong Kong reads lines within a
// cell, each starting with a date, as in the last. The table between them fits neither.
static const char* const austriaPage
    = "<html><body><table>"
      "<tr><td>Landesmeisterschaft</td><td>14.03.2019</td><td>Wien</td><td>"
      "<a href='/docs/lm.pdf'>Ausschreibung</a> <a href='javascript:x()'>Startliste</a> "
      "<a href='smb://h/s'>Ergebnis</a></td></tr>"
      "<tr><td>Kein Datum</td><td>bald</td><td>Graz</td><td></td></tr>"
      "</table><table><tr><td>x</td><td>15.03.2019</td></tr><tr><td>y</td><td>16.03.2019</td></tr></table>"
      "<table><tr><td>Calendar</td></tr><tr><td>15.3.2019 <a href='open.html'>Hong Kong Open</a><br>"
      "16.3.2019 Spring Cup<br><br>17.3.2019</td></tr></table></body></html>";

void TestCalendarReaders::austriaAndHongKongPages()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    fx.server.setPage("/index.php/wettbewerbe", austriaPage);
    fx.server.setPage("/eng/main.html", austriaPage);
    HttpAustriaReader austria;
    HttpHongKongReader hongKong;
    DeliverySink austriaSink(&austria);
    DeliverySink hongKongSink(&hongKong);
    austria.request(QDate(2019, 3, 1), QDate(2019, 3, 31));
    hongKong.request(QDate(2019, 3, 1), QDate(2019, 3, 31));
    QVERIFY(CalendarFixture::pump([&] { return !austriaSink.lists.isEmpty() && !hongKongSink.lists.isEmpty(); }));

    // The row with "bald" in place of a date gives no entry.
    QCOMPARE(austriaSink.names(), QStringList({ "Landesmeisterschaft" }));
    const HttpCompetition a = austriaSink.lists.at(0).at(0);
    QCOMPARE(a.place, QStringLiteral("Wien"));
    QCOMPARE(a.announcementLink, fx.server.baseUrl() + "/docs/lm.pdf");
    // The row has links for both, but javascript: and smb: are not web pages and are dropped.
    QVERIFY(a.startListLink.isEmpty() && a.resultsLink.isEmpty());

    // A line that has nothing but a date is still an entry, with the date's text as its name.
    QCOMPARE(hongKongSink.names(), QStringList({ "Hong Kong Open", "Spring Cup", "17.3.2019" }));
    const QList<HttpCompetition> hk = hongKongSink.lists.at(0);
    QCOMPARE(hk.at(0).date, QDate(2019, 3, 15));
    // These lines have no place of their own, so the name fills it.
    QCOMPARE(hk.at(0).place, QStringLiteral("Hong Kong Open"));
    // A relative link counts from the folder of the page, /eng/, not from the root of the server.
    QCOMPARE(hk.at(0).announcementLink, fx.server.baseUrl() + "/eng/open.html");
    QVERIFY(hk.at(1).announcementLink.isEmpty());

    // One page per run while it gave entries.
    fx.server.clearLog();
    // Open dates ask for everything, and the page read before still answers them within the call.
    austria.request(QDate(), QDate());
    hongKong.request(QDate(), QDate());
    QCOMPARE(austriaSink.lists.size(), 2);
    QCOMPARE(hongKongSink.lists.size(), 2);
    QVERIFY(fx.server.requests().isEmpty());
}

// The server has no page for either reader. Each asks three times, then reads the local file,
// delivers its entries and says that data is missing.
void TestCalendarReaders::austriaAndHongKongFallBack()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    // The local page lies at "../http/Wettbewerbe.html" from the working folder.
    QVERIFY(QDir(fx.dir.path()).mkpath("work") && QDir(fx.dir.path()).mkpath("http"));
    QFile local(fx.dir.filePath("http/Wettbewerbe.html"));
    QVERIFY(local.open(QIODevice::WriteOnly));
    local.write(austriaPage);
    local.close();
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(fx.dir.filePath("work")));

    HttpAustriaReader austria;
    HttpHongKongReader hongKong;
    DeliverySink austriaSink(&austria);
    DeliverySink hongKongSink(&hongKong);
    // One answer for each reader's message, both without the tick.
    LumoPrompt::instance().pushCheck(false);
    LumoPrompt::instance().pushCheck(false);
    austria.request(QDate(2019, 3, 1), QDate(2019, 3, 31));
    hongKong.request(QDate(2019, 3, 1), QDate(2019, 3, 31));
    // The result is kept instead of checked at once: a failing QVERIFY leaves the function, and
    // the later tests would then run in a folder that is about to be deleted.
    const bool done
        = CalendarFixture::pump([&] { return !austriaSink.lists.isEmpty() && !hongKongSink.lists.isEmpty(); });
    QDir::setCurrent(oldCurrent);
    QVERIFY(done);
    QCOMPARE(fx.server.count("/index.php/wettbewerbe"), 3);
    QCOMPARE(fx.server.count("/eng/main.html"), 3);
    QCOMPARE(austriaSink.names(), QStringList({ "Landesmeisterschaft" }));
    QCOMPARE(hongKongSink.names(), QStringList({ "Hong Kong Open", "Spring Cup", "17.3.2019" }));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 2);
    // The message names the host that did not answer.
    QVERIFY(shown.at(0).text.contains("<b>127.0.0.1</b>"));
}

// With access off a reader must neither ask the server nor leave its caller waiting: it delivers
// at once what it has and says that this is incomplete.
void TestCalendarReaders::accessOffDeliversIncomplete()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    // After setUp(), so that the fixture's own settings do not come later and replace it.
    CalendarFixture::setAccess(false);
    HttpParvolindReader parvolind;
    HttpSwissReader swiss;
    HttpAustriaReader austria;
    HttpPankracReader pankrac;
    HttpHongKongReader hongKong;
    QList<HttpCompetitionReader*> readers { &parvolind, &swiss, &austria, &pankrac, &hongKong };
    QList<DeliverySink*> sinks;
    for (HttpCompetitionReader* r : readers)
        sinks << new DeliverySink(r);
    // One ticked answer per reader, as each shows its message once.
    for (int i = 0; i < 5; ++i)
        LumoPrompt::instance().pushCheck(true);
    for (HttpCompetitionReader* r : readers)
        r->request(QDate(), QDate());
    // The engine answers each page within the call: one delivery per page asked.
    QCOMPARE(sinks.at(0)->lists.size(), 3);
    for (int i = 1; i < 5; ++i)
        QCOMPARE(sinks.at(i)->lists.size(), 1);
    // Seven deliveries, but five messages: the tick on the first message of the day-by-day reader
    // already silences its other two.
    QCOMPARE(LumoPrompt::instance().shown().size(), 5);
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        QCOMPARE(s.kind, QStringLiteral("informCheck"));
    // Ticked: the message stays away, the readers still deliver.
    for (HttpCompetitionReader* r : readers)
        r->request(QDate(), QDate());
    QCOMPARE(LumoPrompt::instance().shown().size(), 5);
    // Three more deliveries from the second round.
    QCOMPARE(sinks.at(0)->lists.size(), 6);
    QVERIFY(fx.server.requests().isEmpty());
    // The sinks go before the readers they listen to, which live until the end of the function.
    qDeleteAll(sinks);
}

QTEST_MAIN(TestCalendarReaders)
#include "tst_calendarreaders.moc"
