// lumo-test: netns
// The competition search dialog over calendar pages served on 127.0.0.1: its tabs and grid, what
// "OK" takes over, which links ever reach the desktop, and the connectivity check.
#include "calendarfixture.h"
#include "urlhandlerstub.h"

#include "core/lumoprompt.h"
#include "frame/languagelocale.h"
#include "web/competitionbutton.h"
#include "web/httpcompetitionwidget.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QtTest>

// Drives an HttpCompetitionWidget through search() and updateFromHttp() and reads the outcome from
// its child widgets, found by type and position. The tests that search make their own
// CalendarFixture, fill it through servePages() and let CalendarFixture::pump() run until the five
// tabs are there. The pages have to be in place before search() sends its requests. A failed
// connectivity check is answered through LumoPrompt, where the answer has to be pushed before the
// question comes up.
class TestCompetitionSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchShowsOneTabPerCalendar();
    void modesAndGo();
    void onlyWebLinksAreOpened();
    void failedProbeAsks();

private:
    static void servePages(CalendarFixture& fx);
    static QList<QLabel*> labels(QWidget* page);
    static void saveScreenshot(QWidget* widget, const QString& name);
};

void TestCompetitionSearch::initTestCase()
{
    // A skip here leaves out all the tests of the class, not just this function.
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("needs a private network namespace");
}

void TestCompetitionSearch::servePages(CalendarFixture& fx)
{
    // An empty page for each of the five days searched. 12 and 13 March get entries below that
    // replace the empty page, so the loop has to come first.
    for (int d = 10; d <= 14; ++d)
        fx.server.setPage("/tk/query.php?d=2019-03-" + QByteArray::number(d), "");
    // Date, name and place, then three numbers. In mode 0 the link of the first entry ends in
    // ID=17, in mode 1 that of the second in ID=5. The markup in the second entry is there to come
    // out as plain text.
    fx.server.setPage("/tk/query.php?d=2019-03-12",
        "12.03.2019|Hallenpokal|Bremen|17|0|0\n12.03.2019|<img src=x>|<b>Halle</b>|0|5|0\n");
    fx.server.setPage("/tk/query.php?d=2019-03-13", "13.03.2019|Frühjahrscup|Köln|0|0|0\n");
    fx.server.setPage("/?section=Calendar&term=&catid=&from=01.01.2019&till=31.12.2019&search=Suchen",
        "<table><tr><td>11.03.2019</td><td>KR | Schweizer Cup</td><td>Bern</td></tr></table>");
    fx.server.setPage("/index.php/wettbewerbe", "<html></html>");
    fx.server.setPage("/kalendar_2019.htm", "<html></html>");
    fx.server.setPage("/eng/main.html",
        "<table><tr><td>Events</td></tr><tr><td>14.3.2019 <a href='open.html'>Hong Kong Open</a></td></tr></table>");
}

QList<QLabel*> TestCompetitionSearch::labels(QWidget* page)
{
    return page->findChildren<QLabel*>();
}

void TestCompetitionSearch::saveScreenshot(QWidget* widget, const QString& name)
{
    QDir().mkpath(LUMO_BUILD_DIR "/screens");
    widget->grab().save(QStringLiteral(LUMO_BUILD_DIR "/screens/%1.png").arg(name));
}

void TestCompetitionSearch::searchShowsOneTabPerCalendar()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    servePages(fx);
    HttpCompetitionWidget dialog;
    QList<Wettkampf_t> selected;
    connect(&dialog, &HttpCompetitionWidget::WettkampfSelected, this, [&](Wettkampf_t w) { selected << w; });
    auto* tabs = dialog.findChild<QTabWidget*>();
    QVERIFY(tabs);

    // As the competition editor asks for 12 March: two days either side. The dates are written
    // in the language chosen, German here.
    LanguageLocale::apply(LanguageLocale::forLanguage(QStringLiteral("DE"), QStringLiteral("de")));
    // The last argument is the mode: 0 gives the title "Ausschreibungen", 1 "Startlist", and 2,
    // chosen in the mode box by modesAndGo(), "Ergebnisse".
    dialog.search(QDate(2019, 3, 10), QDate(2019, 3, 14), 0);
    QVERIFY(dialog.isVisible());
    QVERIFY(CalendarFixture::pump([&] { return tabs->count() == 5; }));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ausschreibungen"));
    // The date edit takes the middle of the range: 10 to 14 March gives the 12th.
    QCOMPARE(dialog.findChild<QDateEdit*>()->date(), QDate(2019, 3, 12));
    const QString heading = dialog.findChildren<QLabel*>().at(0)->text();
    QCOMPARE(heading, QStringLiteral("<h2>So., 10. März 2019 - Do., 14. März 2019</h2>"));

    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    QCOMPARE(titles.size(), 5);
    QVERIFY(titles.contains("Swiss Cycling") && titles.contains("Pankrac Prag") && titles.contains("127.0.0.1"));
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == "Swiss Cycling")
            QVERIFY(!tabs->tabIcon(i).isNull());
    }

    // The vendor's calendar: three entries, two a row, the stretch below.
    QWidget* page = tabs->widget(0);
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    QVERIFY(grid);
    QCOMPARE(labels(page).size(), 3);
    QVERIFY(grid->itemAtPosition(0, 0) && grid->itemAtPosition(0, 1) && grid->itemAtPosition(1, 0));
    QVERIFY(!grid->itemAtPosition(1, 1));
    // Three entries fill rows 0 and 1, so the first free row, 2, takes the stretch. The single
    // entry in modesAndGo() moves it to row 1.
    QCOMPARE(grid->rowStretch(2), 10);
    const QString base = fx.server.baseUrl();
    QCOMPARE(labels(page).at(0)->text(),
        "<b><a href=\"" + base + "/tk/download.php?ID=17\">Hallenpokal</a></b><br>Bremen<br>Di., 12. März 2019");
    // The label text is rich text, so the served markup must arrive escaped; otherwise it would be
    // read as an image and bold type.
    QVERIFY(labels(page).at(1)->text().startsWith("<b>&lt;img src=x&gt;</b><br>&lt;b&gt;Halle&lt;/b&gt;<br>"));
    QCOMPARE(page->findChildren<CompetitionButton*>().size(), 3);
    tabs->setCurrentIndex(0);
    dialog.resize(700, 360);
    saveScreenshot(&dialog, "competitionsearch");
    LanguageLocale::apply(QLocale::c());

    // The signal is emitted within click(), so selected is already filled on the next line. The
    // date comes back as a QDate, not as the text of the page.
    page->findChildren<CompetitionButton*>().at(0)->click();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).Datum, QDate(2019, 3, 12));
    QCOMPARE(selected.at(0).Name, QStringLiteral("Hallenpokal"));
    QCOMPARE(selected.at(0).Ort, QStringLiteral("Bremen"));
    QVERIFY(selected.at(0).Veranstalter.isEmpty());
    QVERIFY(!dialog.isVisible());
}

void TestCompetitionSearch::modesAndGo()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    servePages(fx);
    HttpCompetitionWidget dialog;
    auto* tabs = dialog.findChild<QTabWidget*>();
    dialog.search(QDate(2019, 3, 10), QDate(2019, 3, 14), 1);
    QVERIFY(CalendarFixture::pump([&] { return tabs->count() == 5; }));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Startlist"));
    QWidget* page = tabs->widget(0);
    QCOMPARE(labels(page).size(), 1); // only the entry with a start list
    QVERIFY(labels(page).at(0)->text().contains(fx.server.baseUrl() + "/tk/download.php?ID=5"));
    QVERIFY(page->findChildren<CompetitionButton*>().isEmpty());
    QCOMPARE(qobject_cast<QGridLayout*>(page->layout())->rowStretch(1), 10);

    // "go" reads the mode box and the date edit; the caches answer at once.
    fx.server.clearLog();
    // The index in the box is the mode number. With the date set to the 13th, "go" searches 11 to
    // 15 March, again two days either side.
    dialog.findChild<QComboBox*>()->setCurrentIndex(2);
    dialog.findChild<QDateEdit*>()->setDate(QDate(2019, 3, 13));
    for (QToolButton* b : dialog.findChildren<QToolButton*>()) {
        if (b->text() == "go")
            b->click();
    }
    QVERIFY(CalendarFixture::pump([&] { return tabs->count() == 5; }));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ergebnisse"));
    QVERIFY(dialog.findChildren<QLabel*>().at(0)->text().contains(HttpCompetitionWidget::dateText(QDate(2019, 3, 11))));
    QVERIFY(dialog.findChildren<QLabel*>().at(0)->text().contains(HttpCompetitionWidget::dateText(QDate(2019, 3, 15))));
    // The third number is 0 in every served line, so mode 2 finds nothing to show.
    QVERIFY(labels(tabs->widget(0)).isEmpty());
    // The log was cleared before "go", so it holds just the second search: the 12th came from the
    // cache, while the 15th lay outside the first range and had to be fetched.
    QVERIFY(!fx.server.paths().contains("/tk/query.php?d=2019-03-12"));
    QVERIFY(fx.server.paths().contains("/tk/query.php?d=2019-03-15"));
}

void TestCompetitionSearch::onlyWebLinksAreOpened()
{
    // The stub also takes the schemes that must be refused, so a link passed on by mistake would
    // turn up in opened.
    UrlHandlerStub catcher({ "http", "https", "file", "smb", "javascript" });
    HttpCompetitionWidget dialog;
    QList<HttpCompetition> list { { QDate(2019, 3, 12), "Pokal", {}, "Ort", "https://example.org/a", {}, {} } };
    dialog.updateFromHttp(list);
    QLabel* label = dialog.findChild<QTabWidget*>()->widget(0)->findChild<QLabel*>();
    QVERIFY(label);
    // Emitting the signal stands in for a click on a link. Only the last two links have an http or
    // https scheme; relativ.html has none at all.
    for (const char* link : { "javascript:alert(1)", "file:///etc/passwd", "smb://h/s", "relativ.html",
             "file:///usr/share/applications/x.desktop", "https://example.org/a", "http://example.org/b" })
        emit label->linkActivated(QString::fromLatin1(link));
    QCOMPARE(catcher.opened, QList<QUrl>({ QUrl("https://example.org/a"), QUrl("http://example.org/b") }));
    QCOMPARE(dialog.findChild<QTabWidget*>()->tabText(0), QStringLiteral("???"));
}

void TestCompetitionSearch::failedProbeAsks()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    servePages(fx);
    QTcpServer closed;
    // Listening for a moment yields a free port number. Once closed, nobody answers there, so the
    // connectivity check fails.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    QSettings().setValue("Kalender/ProbePort", port);

    HttpCompetitionWidget dialog;
    dialog.setWindowTitle("vorher");
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    dialog.search(QDate(2019, 3, 10), QDate(2019, 3, 14), 0);
    dialog.search(QDate(2019, 4, 10), QDate(2019, 4, 14), 0); // while the check runs: ignored
    QVERIFY(CalendarFixture::pump([] { return !LumoPrompt::instance().shown().isEmpty(); }));
    // The condition can't come true, so pump() runs to its limit. A second question, from the
    // time-out or from the ignored search, would then be counted below.
    CalendarFixture::pump([] { return false; }, 60); // past the five seconds
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).title, QStringLiteral("CompetitionReader"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("vorher"));
    QCOMPARE(dialog.findChild<QTabWidget*>()->count(), 0);
    QVERIFY(fx.server.requests().isEmpty());

    // Yes asks the calendars all the same.
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    // The probe port is still closed, so the question comes again. That this search starts also
    // shows that the first one no longer blocks new ones.
    dialog.search(QDate(2019, 3, 10), QDate(2019, 3, 14), 0);
    QVERIFY(CalendarFixture::pump([&] { return dialog.findChild<QTabWidget*>()->count() == 5; }));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ausschreibungen"));
}

QTEST_MAIN(TestCompetitionSearch)
#include "tst_competitionsearch.moc"
