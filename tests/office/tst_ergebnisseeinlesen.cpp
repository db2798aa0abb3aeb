// lumo-test: timeout 300
// The live results window without a network: one scoreboard and one result list per floor in use,
// the lists refreshed per floor, and the font of the lists fitted once after a burst of resizes.
#include "office/durchfuehrungfenster.h"
#include "office/resizelabel.h"
#include "office/wertungviewer.h"
#include "office/zozozergebnisseeinlesen.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include "officefixture.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextTable>
#include <QtTest/QtTest>
#include <cstring>
#include <memory>

// Drives the live results window against an office database created anew for each test and each
// data row. The usual path is to store starters and results, open a window on that database,
// refresh it by updateErgebnis, wertungReceived or the database's own signal, then read the views
// back. Two devices recur: a dummy text put into a view shows later whether the view was
// refreshed, and the clock is advanced by hand, followed by processEvents, to let the delayed font
// fitting run. Views and scoreboards are addressed by index from 0, updateErgebnis by floor number
// from 1.
class TestErgebnisseEinlesen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void floorsInUse_data();
    void floorsInUse();
    void listsPerFloor();
    void resultRefreshesItsFloorOnly();
    void changedSheetWithoutStartNumber();
    void refreshSameAsNewList_data();
    void refreshSameAsNewList();
    void resizeBurstRedrawsOnce();
    void ascendingScore();
    void opensShowingEveryColumn_data();
    void opensShowingEveryColumn();

private:
    bool storeResult(int nr, int seed);
    // Three panels, each with the sheet's points and points more.
    bool storeScore(int nr, int points);
    // A window of 700 x 400 pixels, its font fitted and its lists set at that size.
    ZozozErgebnisseEinlesen* openFitted();
    // The points text of start number nr as the floor's list shows it.
    QString shownResult(int nr);

    // Holds the database files of all tests and goes with the test object.
    QTemporaryDir dir;
    // Opened once in initTestCase and shared by the windows of all tests.
    ReglementDB reglement;
    OfficeFixture* fx = nullptr;
    // Deleted in cleanup. Windows a test opens besides it, or in its place, need an owner of their
    // own.
    ZozozErgebnisseEinlesen* window = nullptr;
    // Number of databases created so far. init raises it before use, so the files are office1.ldb,
    // office2.ldb and so on, and no test meets the data of an earlier one.
    int files = 0;
};

void TestErgebnisseEinlesen::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
}

void TestErgebnisseEinlesen::init()
{
    fx = new OfficeFixture;
    QVERIFY(fx->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 2));
    QVERIFY(fx->addStarter(101, "Anna Alt") > 0);
    QVERIFY(fx->addStarter(102, "Berta Bach") > 0);
    // Men ride on floor 2 only; enough starters there for the list to scroll.
    for (int nr = 201; nr <= 230; ++nr)
        QVERIFY(fx->addStarter(nr, QStringLiteral("Mann %1").arg(nr), 1) > 0);
}

void TestErgebnisseEinlesen::cleanup()
{
    // The window goes first because it was given a pointer to the database inside fx. Both
    // pointers are reset so that the next cleanup deletes nothing twice; a test that leaves window
    // null is fine, as deleting null does nothing.
    delete window;
    window = nullptr;
    delete fx;
    fx = nullptr;
}

bool TestErgebnisseEinlesen::storeScore(int nr, int points)
{
    // The list owns the results appended to it and frees them on return; the database only gets to
    // read them during the call.
    WertungList list;
    list.setAutoDelete(true);
    for (int panel = 1; panel <= 3; ++panel) {
        // The seed stays 1 whatever the points, and both deductions are cleared below, so that two
        // calls for the same sheet differ in the points alone. "score corrected" relies on this
        // when it goes from 3000 to 4058.
        Wertung_t* w = new Wertung_t(ScriptedChief::panelWertung(1, panel));
        w->AbzugSchw = 0;
        w->AbzugAusf = 0;
        w->taktisch[0].PKT = points;
        list.append(w);
    }
    return fx->db.replaceWertungen(fx->db.getWbIdByStartNr(nr), fx->wettId, list);
}

// Opens a window the same way every time, so that two of them can be compared down to the pixel.
// The caller owns the result.
ZozozErgebnisseEinlesen* TestErgebnisseEinlesen::openFitted()
{
    auto* w = new ZozozErgebnisseEinlesen(nullptr, &fx->db, &reglement, nullptr);
    w->resize(700, 400);
    w->show();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that has to return one.
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    // The font fitting is delayed on this clock. The advance makes it due and processEvents runs
    // it; only then are the lists set, so that they are laid out with the final font.
    LumoClock::instance().advance(400);
    QCoreApplication::processEvents();
    for (int flaeche = 1; flaeche <= 2; ++flaeche)
        w->updateErgebnis(flaeche);
    return w;
}

// The seed lets a test choose a result; each of the three panels gets its own sheet from it.
bool TestErgebnisseEinlesen::storeResult(int nr, int seed)
{
    WertungList list;
    list.setAutoDelete(true);
    for (int panel = 1; panel <= 3; ++panel)
        list.append(new Wertung_t(ScriptedChief::panelWertung(seed, panel)));
    return fx->db.replaceWertungen(fx->db.getWbIdByStartNr(nr), fx->wettId, list);
}

QString TestErgebnisseEinlesen::shownResult(int nr)
{
    // Worked out from the database, not read from a view, so that a test can search a view for it.
    // A number missing from the list gives an empty string, which every text contains: a caller
    // should also check that the result is not empty.
    StartErgebnisList list;
    fx->db.getErgebnisListe(list, fx->wettId, -1, QString());
    for (const StartErgebnisList_t* e : list)
        if (e->Startnummer == nr)
            return StartErgebnisList::pointsText(StartErgebnisList::ModeProgress, e);
    return QString();
}

void TestErgebnisseEinlesen::floorsInUse_data()
{
    QTest::addColumn<int>("floors");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void TestErgebnisseEinlesen::floorsInUse()
{
    QFETCH(int, floors);
    // Has to come before the window is built, as the window creates its scoreboards and lists for
    // the count it finds then.
    QVERIFY(setAreaCount(floors));
    window = new ZozozErgebnisseEinlesen(nullptr, &fx->db, &reglement, nullptr);
    QCOMPARE(window->windowTitle(), QString("Ergebnisse einlesen"));
    QCOMPARE(window->findChildren<WertungViewer*>().size(), floors);
    QStringList labels, buttons;
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->text().contains("Fläche"))
            labels << l->text();
    for (QPushButton* b : window->findChildren<QPushButton*>())
        buttons << b->text();
    QCOMPARE(labels.size(), floors);
    QCOMPARE(buttons.count("alle Wertungen"), floors);
    QCOMPARE(buttons.count("Pause"), floors);
    // All three possible floors are asked for. With two floors in use, indexes 0 and 1 give
    // objects and index 2 gives null.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(window->scoreboard(i) != nullptr, i < floors);
        QCOMPARE(window->resultView(i) != nullptr, i < floors);
    }
    // Signals of floors not in use, and indexes outside any floor, are dropped.
    const QString shownNumber = window->scoreboard(floors - 1)->number()->text();
    NetStarterLong next;
    memset(&next, 0, sizeof next);
    next.starter.Startnummer = 301;
    // The first index past the floors in use, the first past any floor, a negative and a huge one.
    // updateErgebnis takes a floor number, so -1 becomes floor 0 and 1000 becomes floor 1001.
    for (int index : { floors, 3, -1, 1000 }) {
        window->Ampel(true, index);
        window->NextStarter(&next, index);
        window->startClock(10, index);
        window->Pause(true, index);
        window->updateErgebnis(index + 1);
    }
    // The last floor in use is the nearest neighbour of the first invalid index. Had a call landed
    // there, its number would now read 301.
    QCOMPARE(window->scoreboard(floors - 1)->number()->text(), shownNumber);
}

void TestErgebnisseEinlesen::listsPerFloor()
{
    // One floor more than has starters, so that the third view shows the text for an empty list.
    QVERIFY(setAreaCount(3));
    window = new ZozozErgebnisseEinlesen(nullptr, &fx->db, &reglement, nullptr);
    const QString one = window->resultView(0)->toPlainText();
    const QString two = window->resultView(1)->toPlainText();
    QVERIFY(one.contains("Anna Alt") && one.contains("Berta Bach"));
    QVERIFY(!one.contains("Mann 2"));
    // 201 and 230 are the first and the last man, so the list is complete at both ends.
    QVERIFY(two.contains("Mann 201") && two.contains("Mann 230") && !two.contains("Anna Alt"));
    QCOMPARE(window->resultView(2)->toPlainText(), QString("Zur Zeit stehen noch keine Daten zur Verfügung"));

    // The category headers: the men's only on floor 2, the women's only on floor 1.
    StartErgebnisList list;
    fx->db.getErgebnisListe(list, fx->wettId, -1, QString());
    list.setDisziTexts(&reglement);
    QStringList headers;
    // Headers are rows of the same list as the starters, marked by a special value in place of the
    // start number.
    for (const StartErgebnisList_t* e : list)
        if (e->Startnummer == StartErgebnisList_t::Header)
            headers << StartErgebnisList::disziText(e);
    QCOMPARE(headers.size(), 2);
    // Each category's header stands on the one floor that has its starters.
    for (const QString& h : qAsConst(headers))
        QVERIFY2(one.contains(h) != two.contains(h), qPrintable(h));
    // The loop above would also pass if both headers stood on floor 1. This line rules that out:
    // exactly one of them is there, so the other is on floor 2.
    QVERIFY(one.contains(headers.at(0)) != one.contains(headers.at(1)));
}

void TestErgebnisseEinlesen::resultRefreshesItsFloorOnly()
{
    window = new ZozozErgebnisseEinlesen(nullptr, &fx->db, &reglement, nullptr);
    window->resize(700, 400);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->updateErgebnis(2);
    QScrollBar* bar = window->resultView(1)->verticalScrollBar();
    // Without a range to scroll, the position would stay 0 whatever the refresh did and the check
    // below would prove nothing.
    QVERIFY(bar->maximum() > 0);
    // The middle, so that a jump to the top and a jump to the end would both be noticed.
    bar->setValue(bar->maximum() / 2);
    const int position = bar->value();
    window->resultView(0)->setPlainText("unverändert");

    QVERIFY(storeResult(203, 4));
    // Takes the id of the sheet, not its start number; the window has to find the floor from it.
    window->wertungReceived(fx->db.getWbIdByStartNr(203));
    QCOMPARE(window->resultView(0)->toPlainText(), QString("unverändert"));
    QVERIFY(window->resultView(1)->toPlainText().contains(shownResult(203)));
    QVERIFY(!shownResult(203).isEmpty());
    QCOMPARE(bar->value(), position);

    // A changed sheet of floor 1 refreshes floor 1 through the database's signal.
    window->resultView(1)->setPlainText("unverändert");
    Starter_t s;
    QVERIFY(fx->db.getStarterByID(s, fx->db.getWbIdByStartNr(101)));
    toUtf8Buffer(s.WbName, QStringLiteral("Anna Neu"), sizeof s.WbName);
    // No call to the window follows: the refresh has to have happened by the time updateStarter
    // returns, since no events are processed before the checks.
    QVERIFY(fx->db.updateStarter(&s) > 0);
    QVERIFY(window->resultView(0)->toPlainText().contains("Anna Neu"));
    QCOMPARE(window->resultView(1)->toPlainText(), QString("unverändert"));
}

void TestErgebnisseEinlesen::refreshSameAsNewList_data()
{
    QTest::addColumn<QString>("change");
    // Where only texts of plain cells change, the refresh changes just those cells.
    QTest::addColumn<bool>("cellsOnly");
    QTest::newRow("first score") << "first score" << true;
    QTest::newRow("score corrected") << "score corrected" << true;
    QTest::newRow("score withdrawn") << "score withdrawn" << true;
    QTest::newRow("name with markup characters") << "name" << true;
    // This row and the next are not mere changes of cell text: one alters how a name is drawn, the
    // other adds a starter. For them the text has to be set as a whole.
    QTest::newRow("Attest strikes the name") << "Attest" << false;
    QTest::newRow("new starter") << "new starter" << false;
    // A long list of many tables, set anew just before the score comes.
    QTest::newRow("score on a long new list") << "score on a new list" << true;
}

// Whichever way a refresh goes, the view holds what a newly opened window shows, and as a new text:
// no selection left.
void TestErgebnisseEinlesen::refreshSameAsNewList()
{
    QFETCH(QString, change);
    QFETCH(bool, cellsOnly);
    // The earlier score must be there before the window opens, so that the refresh has something
    // to replace or to remove.
    if (change == "score corrected" || change == "score withdrawn")
        QVERIFY(storeScore(101, 3000));
    // The two remainders spread the 96 starters over the categories: 103 gets 2 and 6, 104 gets 1
    // and 7. All 14 pairs occur.
    if (change == "score on a new list")
        for (int nr = 103; nr <= 198; ++nr)
            QVERIFY(fx->addStarter(nr, QStringLiteral("Fahrer %1").arg(nr), 1 + nr % 2, 1 + nr % 7) > 0);
    window = openFitted();
    QTextEdit* view = window->resultView(0);
    if (change == "score on a new list") {
        QVERIFY(fx->addStarter(199, "Fahrer 199") > 0);
        window->updateErgebnis(1);
    }
    // Gives the refresh a selection to drop; its absence is checked further down.
    view->selectAll();
    bool whole = false;
    int edits = 0;
    // Connected after the window is set up, so that only edits from here on count. Setting the
    // whole text changes the document from position 0, while an edit inside a table cell starts
    // further in; this tells the two ways of refreshing apart.
    connect(view->document(), &QTextDocument::contentsChange, this, [&](int from, int, int) {
        ++edits;
        whole = whole || from == 0;
    });

    const int anna = fx->db.getWbIdByStartNr(101);
    const QString before = shownResult(101);
    if (change == "first score" || change == "score corrected") {
        QVERIFY(storeScore(101, 4058));
        // Makes sure the stored score really changes the displayed text, as otherwise the refresh
        // would have nothing to do.
        QVERIFY(shownResult(101) != before);
    } else if (change == "score on a new list") {
        QVERIFY(storeScore(170, 4058));
    } else if (change == "score withdrawn") {
        QVERIFY(fx->db.deleteWertung(anna));
    } else if (change == "name") {
        Starter_t s;
        QVERIFY(fx->db.getStarterByID(s, anna));
        toUtf8Buffer(s.WbName, QStringLiteral("Anna & <Alt>"), sizeof s.WbName);
        QVERIFY(fx->db.updateStarter(&s) > 0);
    } else if (change == "Attest") {
        WertungList list;
        list.setAutoDelete(true);
        list.append(new Wertung_t(ScriptedChief::panelWertung(1, 1)));
        // State 5 is the Attest. It goes to 102, and a single panel is enough for it.
        list.first()->State = 5;
        QVERIFY(fx->db.replaceWertungen(fx->db.getWbIdByStartNr(102), fx->wettId, list));
    } else {
        QVERIFY(fx->addStarter(103, "Clara Car") > 0);
    }
    // In the "name" case the database's signal has already refreshed the floor. The counters cover
    // both refreshes, so it does not matter which of them made the edits.
    window->updateErgebnis(1);
    QVERIFY(edits > 0);
    QCOMPARE(!whole, cellsOnly);
    QVERIFY(!view->textCursor().hasSelection());

    // Opened after the change, at the same size and with the same fitting. cleanup knows only the
    // member window, so this one is freed by its own pointer.
    std::unique_ptr<ZozozErgebnisseEinlesen> fresh(openFitted());
    QTextEdit* freshView = fresh->resultView(0);
    // Three levels: the content with its formats, the size of the layout, and the visible pixels.
    // The last two catch a cell edit that leaves the right text but a stale layout.
    QCOMPARE(view->document()->toHtml(), freshView->document()->toHtml());
    QCOMPARE(view->document()->size(), freshView->document()->size());
    QCOMPARE(view->grab().toImage(), freshView->grab().toImage());
}

void TestErgebnisseEinlesen::changedSheetWithoutStartNumber()
{
    window = new ZozozErgebnisseEinlesen(nullptr, &fx->db, &reglement, nullptr);
    for (int i = 0; i < 2; ++i)
        window->resultView(i)->setPlainText("unverändert");
    // A sheet outside the start list has start number 0: no floor.
    Starter_t s = Starter_t();
    s.Diszi = 1;
    s.m_w = 2;
    s.AK = 7;
    toUtf8Buffer(s.WbName, QStringLiteral("Ohne Nummer"), sizeof s.WbName);
    const int id = fx->db.insertStarter(&s);
    QVERIFY(id > 0);
    window->wertungReceived(id);
    // An id that belongs to no sheet must not refresh a floor either.
    window->wertungReceived(-5);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(window->resultView(i)->toPlainText(), QString("unverändert"));
}

void TestErgebnisseEinlesen::resizeBurstRedrawsOnce()
{
    window = new ZozozErgebnisseEinlesen(nullptr, &fx->db, &reglement, nullptr);
    window->resize(500, 500);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Lets the first fitting finish before the counters below are connected, so that its redraw is
    // not counted.
    LumoClock::instance().advance(300);
    QCoreApplication::processEvents();
    const int narrow = window->resultView(0)->font().pointSize();

    int redraws[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i)
        connect(window->resultView(i), &QTextEdit::textChanged, this, [&redraws, i] { ++redraws[i]; });
    // A drag: the window widens, and its resize events come one after the other.
    window->resize(1700, 500);
    // sendEvent delivers each event at once, without returning to the event loop. No delayed
    // fitting can run in between, hence the count of 0 just after the loop.
    for (int width : { 1100, 1400, 1600 }) {
        QResizeEvent e(QSize(width + 100, 500), QSize(width, 500));
        QCoreApplication::sendEvent(window, &e);
    }
    QCOMPARE(redraws[0] + redraws[1], 0);
    // The order matters: first the pending resize events are handled, then the clock moves past
    // the delay, then the fitting that became due runs. QTRY_COMPARE allows for further passes of
    // the event loop.
    QCoreApplication::processEvents();
    LumoClock::instance().advance(300);
    QCoreApplication::processEvents();
    QTRY_COMPARE(redraws[0], 1);
    QCOMPARE(redraws[1], 1);
    const int wide = window->resultView(0)->font().pointSize();
    QVERIFY2(wide > narrow, qPrintable(QString("%1 -> %2").arg(narrow).arg(wide)));
    QCOMPARE(window->resultView(1)->font().pointSize(), wide);
    // 55 digits fill floor 1's view without running over.
    const int digits = 55 * QFontMetrics(window->resultView(0)->font()).horizontalAdvance('8');
    QVERIFY(digits <= window->resultView(0)->width());
    QVERIFY(window->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/ergebnisseeinlesen.png")));

    // A height change alone redraws nothing; a narrow window never goes under 6 points.
    window->resize(1700, 700);
    // Longer than the fitting delay, so a redraw set off by the new height would have happened by
    // now and raised the count to 2.
    LumoClock::instance().advance(400);
    QCoreApplication::processEvents();
    QCOMPARE(redraws[0], 1);
    window->resize(120, 700);
    QCoreApplication::processEvents();
    LumoClock::instance().advance(400);
    QCoreApplication::processEvents();
    QCOMPARE(window->resultView(0)->font().pointSize(), 6);
}

void TestErgebnisseEinlesen::ascendingScore()
{
    window = new ZozozErgebnisseEinlesen(nullptr, &fx->db, &reglement, nullptr);
    NetStarterLong next;
    memset(&next, 0, sizeof next);
    next.starter.Startnummer = 101;
    next.starter.UebungCount = 3;
    qstrncpy(next.starter.WbName, "Anna Alt", sizeof next.starter.WbName);
    NetStarter score;
    memset(&score, 0, sizeof score);
    score.Startnummer = 101;
    score.UebungCount = 1;
    score.Punkte = 4058;
    score.Erwirtschaftet = 1210;
    qstrncpy(score.WbName, "Anna Alt", sizeof score.WbName);
    window->NextStarter(&next, 0);
    window->AnzeigeWertung(&score, 0);
    // Points are whole hundredths: Punkte 4058 is shown as 40,58. With the box ticked,
    // Erwirtschaftet 1210 is shown instead, as 12,10.
    QCOMPARE(window->scoreboard(0)->total()->text(), QString("40,58"));
    // Looked up by type alone, so the test relies on the first check box found in the window being
    // this one. The score is sent again afterwards, as the tick itself is not expected to redraw
    // it.
    window->findChild<QCheckBox*>()->setChecked(true);
    window->AnzeigeWertung(&score, 0);
    QCOMPARE(window->scoreboard(0)->total()->text(), QString("12,10"));
}

void TestErgebnisseEinlesen::opensShowingEveryColumn_data()
{
    QTest::addColumn<int>("floors");
    QTest::addColumn<QSize>("face"); // the execution face on a screen of that size
    // In each row the face is 64 pixels lower than the screen named: 1024 becomes 960, 768 becomes
    // 704.
    QTest::newRow("1280x1024, two floors") << 2 << QSize(1280, 960);
    QTest::newRow("1024x768, two floors") << 2 << QSize(1024, 704);
    QTest::newRow("1280x1024, three floors") << 3 << QSize(1280, 960);
    QTest::newRow("1024x768, three floors") << 3 << QSize(1024, 704);
    QTest::newRow("1024x768, one floor") << 1 << QSize(1024, 704);
}

void TestErgebnisseEinlesen::opensShowingEveryColumn()
{
    QFETCH(int, floors);
    QFETCH(QSize, face);
    QVERIFY(setAreaCount(floors));
    // One score on each floor that has starters, so that both points columns hold figures to
    // measure.
    QVERIFY(storeScore(101, 1234));
    QVERIFY(storeScore(230, 987));
    // Parent of everything opened here, and on the stack: leaving the test destroys the results
    // window too, which is why the member window stays null.
    QWidget application;
    auto* execution = new DurchfuehrungFenster(&application, &fx->db, &reglement, nullptr);
    execution->resize(face);
    application.resize(face);
    application.show();
    QVERIFY(QTest::qWaitForWindowExposed(&application));
    execution->Einlesen();
    // value(0) gives null for an empty list, so a window that did not open fails the check below
    // instead of crashing.
    QMdiSubWindow* sub = execution->mdiArea()->subWindowList().value(0);
    QVERIFY(sub);
    auto* opened = qobject_cast<ZozozErgebnisseEinlesen*>(sub->widget());
    QVERIFY(opened);
    // Within the work area.
    const QRect area = execution->mdiArea()->viewport()->rect();
    // The geometry of a subwindow is relative to the viewport of the MDI area, so both rectangles
    // share one origin.
    QVERIFY2(area.contains(sub->geometry()),
        qPrintable(QString("%1,%2 %3x%4 in %5x%6")
                       .arg(sub->x())
                       .arg(sub->y())
                       .arg(sub->width())
                       .arg(sub->height())
                       .arg(area.width())
                       .arg(area.height())));

    // As it first opens, and once its font has been fitted to the width it got.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            LumoClock::instance().advance(400);
            QCoreApplication::processEvents();
        }
        // Size, floors and pass make the name unique, as in ergebnisse-1280x960-2-0.png, so no row
        // overwrites the picture of another.
        const QString name = QStringLiteral("/tests/office/ergebnisse-%1x%2-%3-%4.png")
                                 .arg(face.width())
                                 .arg(face.height())
                                 .arg(floors)
                                 .arg(pass);
        QVERIFY(application.grab().save(QStringLiteral(LUMO_BUILD_DIR) + name));
        // Floor 3 has no starters.
        for (int i = 0; i < qMin(floors, 2); ++i) {
            QTextEdit* view = opened->resultView(i);
            QTextDocument* doc = view->document();
            // Counted so that the checks in the loops cannot pass merely because no table or row
            // was found.
            int titleRows = 0, pointCells = 0;
            for (QTextFrame* frame : doc->rootFrame()->childFrames()) {
                auto* table = qobject_cast<QTextTable*>(frame);
                if (!table)
                    continue;
                const int last = table->columns() - 1;
                for (int r = 0; r < table->rows(); ++r) {
                    const QTextTableCell first = table->cellAt(r, 0);
                    // A table cell has no text of its own to ask for, so its content is selected
                    // from first to last position. A first cell reading "Start" marks a row of
                    // titles.
                    QTextCursor text = first.firstCursorPosition();
                    text.setPosition(first.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    if (text.selectedText() == "Start") {
                        // The titles: each on one line, not broken inside its word.
                        ++titleRows;
                        for (int c = 0; c <= last; ++c) {
                            const QTextTableCell cell = table->cellAt(r, c);
                            for (QTextBlock b = cell.firstCursorPosition().block();
                                 b.isValid() && b.position() <= cell.lastCursorPosition().position(); b = b.next())
                                QVERIFY2(!b.layout() || b.layout()->lineCount() <= 1,
                                    qPrintable(QString("floor %1: \"%2\" on %3 lines")
                                                   .arg(i + 1)
                                                   .arg(b.text())
                                                   .arg(b.layout()->lineCount())));
                        }
                    }
                    // The points column's text ends inside the viewport.
                    const QTextTableCell points = table->cellAt(r, last);
                    // Where cells are merged, cellAt returns the spanning cell, whose column is
                    // the one it starts in. A header across five columns gives 0 rather than 4 and
                    // is skipped, as it has no points.
                    if (points.column() != last)
                        continue;
                    // In viewport coordinates, so a right edge beyond the viewport's width means
                    // that the points are cut off.
                    const QRect end = view->cursorRect(points.lastCursorPosition());
                    QVERIFY2(end.right() <= view->viewport()->width(),
                        qPrintable(QString("floor %1 row %2: points end at %3, viewport %4 wide")
                                       .arg(i + 1)
                                       .arg(r)
                                       .arg(end.right())
                                       .arg(view->viewport()->width())));
                    ++pointCells;
                }
            }
            QVERIFY(titleRows > 0);
            // Title rows have a last column too and are counted with the rest. One title row above
            // 30 starters gives 31 against 1; equal counts would mean that no starter's points
            // were measured.
            QVERIFY(pointCells > titleRows);
        }
    }
}

// The class with Q_OBJECT stands in this source file, so the output of moc has to be included
// here, after the class.
QTEST_MAIN(TestErgebnisseEinlesen)
#include "tst_ergebnisseeinlesen.moc"
