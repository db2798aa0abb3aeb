// lumo-test: netns
// The competition editor's globe button with the office's calendar search over pages served on
// 127.0.0.1: the search opens around the editor's day, and a taken entry fills the editor.
#include "calendarfixture.h"
#include "testdatabase.h"

#include "core/lumoclock.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "frame/lumodbselector.h"
#include "preparation/wettkampfedit.h"
#include "web/competitionbutton.h"
#include "web/httpcompetitionsearch.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest/QtTest>

// Runs the way from the editor's search button to its filled fields with the real
// HttpCompetitionSearch in between. initTestCase() registers the maker for the search, so it has
// to run before an editor needs one. The click opens the search on the day in the date field, and
// a click on an entry's button hands that entry back to the editor.
class TestHttpCompetitionSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void globeButtonSearchesAndFills();
};

void TestHttpCompetitionSearch::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("needs a private network namespace");
    // As the office registers it.
    CompetitionSearch::setMaker([](QWidget* parent) { return new HttpCompetitionSearch(parent); });
}

void TestHttpCompetitionSearch::globeButtonSearchesAndFills()
{
    CalendarFixture fx;
    QVERIFY2(fx.setUp(), qPrintable(fx.error));
    // A day of next year: never before the editor's first allowed day.
    const QDate day(LumoClock::instance().currentDateTime().date().year() + 1, 3, 12);
    const QByteArray year = QByteArray::number(day.year());
    // Steps of -2 to 2 days cover 10 to 14 March. The page for the 12th is replaced below, so the
    // order matters.
    for (int d = -2; d <= 2; ++d)
        fx.server.setPage("/tk/query.php?d=" + day.addDays(d).toString(Qt::ISODate).toLatin1(), "");
    fx.server.setPage("/tk/query.php?d=" + day.toString(Qt::ISODate).toLatin1(),
        day.toString(QStringLiteral("dd.MM.yyyy")).toLatin1() + "|Hallenpokal|Bremen|17|0|0\n");
    // This and the other three calendars stay without entries. They still get their tabs, five in
    // all, and the entry to take is on tab 0.
    fx.server.setPage("/?section=Calendar&term=&catid=&from=01.01." + year + "&till=31.12." + year + "&search=Suchen",
        "<table></table>");
    fx.server.setPage("/index.php/wettbewerbe", "<html></html>");
    fx.server.setPage("/kalendar_" + year + ".htm", "<html></html>");
    fx.server.setPage("/eng/main.html", "<table><tr><td>Events</td></tr></table>");

    TestDatabase<VararazavIzidaDB> file;
    QVERIFY(file.open(QStringLiteral("office")));
    LumoProps::instance()->setDatabase(file.db);
    WettkampfEdit editor(nullptr, file.db, true, false);
    editor.show();
    QVERIFY(editor.searchButton()->isEnabled());
    // The date has to be set before the click, which takes it as the middle of the range.
    editor.dateField()->setDate(day);
    editor.searchButton()->click();

    auto* search = qobject_cast<HttpCompetitionSearch*>(editor.search());
    QVERIFY(search && search->widget());
    // As a child of the editor, the dialog is deleted with it. The cast gives both sides the same
    // type, which QCOMPARE needs.
    QCOMPARE(search->widget()->parentWidget(), static_cast<QWidget*>(&editor));
    auto* tabs = search->widget()->findChild<QTabWidget*>();
    QVERIFY(CalendarFixture::pump([&] { return tabs->count() == 5; }));
    QVERIFY(fx.server.paths().contains("/tk/query.php?d=" + day.addDays(-2).toString(Qt::ISODate).toLatin1()));
    QVERIFY(fx.server.paths().contains("/tk/query.php?d=" + day.addDays(2).toString(Qt::ISODate).toLatin1()));
    QCOMPARE(search->widget()->windowTitle(), QStringLiteral("Ausschreibungen"));
    search->widget()->resize(700, 360);
    QDir().mkpath(LUMO_BUILD_DIR "/screens");
    search->widget()->grab().save(QStringLiteral(LUMO_BUILD_DIR "/screens/wettkampfedit_search.png"));

    QList<CompetitionButton*> buttons = tabs->widget(0)->findChildren<CompetitionButton*>();
    QCOMPARE(buttons.size(), 1);
    buttons.at(0)->click();
    QCOMPARE(editor.selector()->currentText(), QStringLiteral("Hallenpokal"));
    QCOMPARE(editor.placeField()->text(), QStringLiteral("Bremen"));
    QCOMPARE(editor.dateField()->date(), day);
    // Taking an entry only fills the fields: the editor's ID is still 0 and the table wettkampf
    // stays empty.
    QCOMPARE(editor.currentID(), 0);
    QCOMPARE(file.count("wettkampf"), 0);
    QVERIFY(!search->widget()->isVisible());
    // The singleton outlives this function, so it must let go of the database before file is
    // destroyed.
    LumoProps::instance()->setDatabase(nullptr);
}

QTEST_MAIN(TestHttpCompetitionSearch)
#include "tst_httpcompetitionsearch.moc"
