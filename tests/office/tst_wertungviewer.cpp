/*
 * Drives a WertungViewer with hand-built network records and checks what its labels show:
 * announcement, running score, final score, pause, record text, traffic light and clock. A case
 * calls NextStarter() to put a starter on the panel and AnzeigeWertung() to score it; state 4
 * counts as final and holds the panel for a while against the next announcement. Time comes from
 * the LumoClock singleton, which the cases move on by hand, so holds of many seconds pass without
 * waiting. That clock is shared by all cases, so time one of them leaves pending would reach into
 * the next.
 */
#include "office/lumotextview.h"
#include "office/resizelabel.h"
#include "office/tolkaclock.h"
#include "office/wertungviewer.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"

#include <QApplication>
#include <QProgressBar>
#include <QtTest/QtTest>
#include <cstring>

namespace {
// Zeroed first, so fields not set here, such as State and Erwirtschaftet, are 0 and not stack
// leftovers. qstrncpy cuts a text that is too long and still ends it with NUL; the case about
// unterminated fields therefore fills its record by hand. The category is the same for every
// starter, which the case of the unannounced score relies on.
NetStarterLong announcement(int nr, const char* name, const char* club, int points = 23300, int count = 20)
{
    NetStarterLong s;
    memset(&s, 0, sizeof(s));
    s.starter.Startnummer = quint16(nr);
    s.starter.UebungCount = quint8(count);
    s.starter.Punkte = points;
    qstrncpy(s.starter.WbName, name, sizeof(s.starter.WbName));
    qstrncpy(s.Verein, club, sizeof(s.Verein));
    qstrncpy(s.Kategorie, "1er Kunstradsport Frauen", sizeof(s.Kategorie));
    qstrncpy(s.Nation, "GER", sizeof(s.Nation));
    return s;
}

// The short record that follows an announcement. The cases pass state 4 for a final score and 1 or
// 2 for one that is not; earned is read only where useErwirtschaftet() is on, so it is 0 by
// default.
NetStarter score(int nr, const char* name, int points, int count, int state, int earned = 0)
{
    NetStarter s;
    memset(&s, 0, sizeof(s));
    s.Startnummer = quint16(nr);
    s.State = quint8(state);
    s.UebungCount = quint8(count);
    s.Punkte = points;
    s.Erwirtschaftet = earned;
    qstrncpy(s.WbName, name, sizeof(s.WbName));
    return s;
}

// Expected totals go through punkteToText() too, so the cases compare values and do not pin down
// how points are written.
QString points(int p)
{
    return QString::fromLatin1(punkteToText(p));
}

// Asks the palette for the role the widget itself uses as background. The colour is there even if
// the widget does not paint it, so cases about a light being off check autoFillBackground()
// instead.
QColor background(QWidget* w)
{
    return w->palette().color(w->backgroundRole());
}
}

class TestWertungViewer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row, so every row
    // starts with the hold expired.
    void init();
    void announcementWaitsForFinalScore_data();
    void announcementWaitsForFinalScore();
    void scoreWithinHoldIsStoredNotShown();
    void earnedPointsNeverNegative();
    void finalScoreTurnsYellow_data();
    void finalScoreTurnsYellow();
    void unannouncedScoreBecomesAnnouncement();
    void pausePanel();
    void recordForShownNumberOnly();
    void unterminatedRecordStaysInFields();
    void receivedTextsStayText();
    void clockColoursAndRedLight();
    void grabStates();

private:
    // Moves the clock in steps of 500 ms, the last one shorter if need be, and handles events
    // after each, so that queued work and timers run in between as they would in real time. One
    // big jump would skip those intermediate states.
    static void advance(int ms)
    {
        for (int done = 0; done < ms; done += 500) {
            LumoClock::instance().advance(qMin(500, ms - done));
            QCoreApplication::processEvents();
        }
    }
    // A starter announced and scored final, so that the next announcement has to wait.
    static void finishStarter(WertungViewer& v, int nr, const char* name, int pts)
    {
        // The announcement has to come first: a score for a number not announced takes another
        // path, with a debug message and no club.
        const NetStarterLong a = announcement(nr, name, "RV Beispiel");
        v.NextStarter(&a);
        const NetStarter s = score(nr, name, pts, 20, 4);
        v.AnzeigeWertung(&s);
    }
};

void TestWertungViewer::init()
{
    // Leave any final-score hold of an earlier case behind.
    advance(20000);
}

void TestWertungViewer::announcementWaitsForFinalScore_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("waitMs"); // 0: shown at once
    // The hold is 15 s from the final score: 5 s have passed when the announcement comes, so 10 s
    // are left. The other row announces after 20 s, when nothing is left to wait for.
    QTest::newRow("5 s after final") << 5000 << 10000;
    QTest::newRow("20 s after final") << 20000 << 0;
}

void TestWertungViewer::announcementWaitsForFinalScore()
{
    QFETCH(int, afterMs);
    QFETCH(int, waitMs);
    WertungViewer v;
    // The first announcement after construction shows at once.
    finishStarter(v, 101, "Anna Erste", 15012);
    QCOMPARE(v.name()->text(), QString("Anna Erste"));
    QCOMPARE(v.total()->text(), points(15012));

    advance(afterMs);
    const NetStarterLong next = announcement(102, "Berta Zweite", "RSV Nord", 16000);
    v.NextStarter(&next);
    if (waitMs > 0) {
        QCOMPARE(v.name()->text(), QString("Anna Erste"));
        // Checks both sides of the limit with some slack for the 500 ms steps: 5 + 8.5 = 13.5 s
        // after the final score the old name still stands, at 15.5 s the new one must be there.
        advance(waitMs - 1500);
        QCOMPARE(v.name()->text(), QString("Anna Erste"));
        advance(2000);
    }
    QCOMPARE(v.name()->text(), QString("Berta Zweite"));
    QCOMPARE(v.club()->text(), QString("RSV Nord"));
    QCOMPARE(v.number()->text(), QString("102"));
    QCOMPARE(v.submitted()->text(), points(16000));
    // The finished starter stays in the bottom row.
    const QString bottom = v.info()->toPlainText();
    QVERIFY2(
        bottom.contains("101") && bottom.contains("Anna Erste") && bottom.contains(points(15012)), qPrintable(bottom));
}

void TestWertungViewer::scoreWithinHoldIsStoredNotShown()
{
    WertungViewer v;
    finishStarter(v, 101, "Anna Erste", 15012);
    advance(10000);
    // Arrives 10 s into the 15 s hold. The total keeps the final 15012, while announcedStarter()
    // already has the 9000 points and state 2.
    const NetStarter late = score(101, "Anna Erste", 9000, 5, 2);
    v.AnzeigeWertung(&late);
    QCOMPARE(v.total()->text(), points(15012));
    QCOMPARE(v.announcedStarter().starter.Punkte, 9000);
    QCOMPARE(int(v.announcedStarter().starter.State), 2);
}

void TestWertungViewer::earnedPointsNeverNegative()
{
    WertungViewer v;
    const NetStarterLong a = announcement(105, "Clara", "RV");
    v.NextStarter(&a);
    // From here the total shows the earned points, not Punkte: 4200 and not 5000. The second score
    // earns -300, which must come out as 0.
    v.useErwirtschaftet(true);
    NetStarter s = score(105, "Clara", 5000, 3, 2, 4200);
    v.AnzeigeWertung(&s);
    QCOMPARE(v.total()->text(), points(4200));
    s = score(105, "Clara", 5000, 4, 2, -300);
    v.AnzeigeWertung(&s);
    QCOMPARE(v.total()->text(), points(0));
}

void TestWertungViewer::finalScoreTurnsYellow_data()
{
    QTest::addColumn<QColor>("bg");
    QTest::addColumn<QColor>("fg");
    QTest::addColumn<bool>("yellowBackground");
    QTest::newRow("dark") << QColor(Qt::black) << QColor(Qt::white) << false;
    // On a light background yellow text would be hard to read, so there the background turns
    // yellow; on a dark one the text does.
    QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black) << true;
}

void TestWertungViewer::finalScoreTurnsYellow()
{
    QFETCH(QColor, bg);
    QFETCH(QColor, fg);
    QFETCH(bool, yellowBackground);
    WertungViewer v;
    const NetStarterLong a = announcement(110, "Dora", "RV");
    v.NextStarter(&a);
    // Sets the light to green first, so that its going out with the final score and its return
    // with the next starter can both be seen.
    v.Ampel(false);
    QCOMPARE(background(v.number()), QColor("#00E900"));
    QPalette pal = v.palette();
    pal.setColor(QPalette::All, v.backgroundRole(), bg);
    pal.setColor(QPalette::All, v.foregroundRole(), fg);
    v.setPalette(pal);

    const NetStarter s = score(110, "Dora", 12000, 20, 4);
    v.AnzeigeWertung(&s);
    QCOMPARE(v.autoFillBackground(), yellowBackground);
    QCOMPARE(yellowBackground ? background(&v) : v.palette().color(v.foregroundRole()), QColor("yellow"));
    QVERIFY(!v.number()->autoFillBackground());

    // The light is held while the final score shows, and comes back with the next starter.
    v.Ampel(true);
    v.Ampel(false);
    QVERIFY(!v.number()->autoFillBackground());
    advance(20000);
    const NetStarterLong next = announcement(111, "Emma", "RV");
    v.NextStarter(&next);
    QVERIFY(v.number()->autoFillBackground());
    QCOMPARE(background(v.number()), QColor("#00E900"));
    QVERIFY(!v.autoFillBackground());
}

void TestWertungViewer::unannouncedScoreBecomesAnnouncement()
{
    WertungViewer v;
    const NetStarterLong a = announcement(202, "Frieda", "RV West");
    v.NextStarter(&a);
    // The message is expected: ignoreMessage() fails the case if it does not come.
    QTest::ignoreMessage(QtDebugMsg, "NextStarter LOST for 203");
    const NetStarter s = score(203, "Greta Dritte", 0, 0, 1);
    v.AnzeigeWertung(&s);
    QCOMPARE(v.number()->text(), QString("203"));
    QCOMPARE(v.name()->text(), QString("Greta Dritte"));
    // The short record brings no club, so the field is emptied and does not keep "RV West" of
    // starter 202. The category is carried over from that announcement, the nation is not.
    QCOMPARE(v.club()->text(), QString());
    QCOMPARE(int(v.announcedStarter().starter.Startnummer), 203);
    QCOMPARE(QString(v.announcedStarter().Kategorie), QString("1er Kunstradsport Frauen"));
    QCOMPARE(QString(v.announcedStarter().Nation), QString());
}

void TestWertungViewer::pausePanel()
{
    WertungViewer v;
    const NetStarterLong a = announcement(120, "Hanna", "RV Süd");
    v.NextStarter(&a);
    v.setPause(2);
    QCOMPARE(v.name()->text(), QString("Fläche 2"));
    QCOMPARE(v.club()->text(), QString("Pause"));
    QVERIFY(v.total()->isHidden());
    QVERIFY(v.info()->isHidden());
    QVERIFY(!v.club()->isHidden());
    // 0 ends the pause and brings the starter back. The club label holds its text again but is
    // hidden, as the total takes over once more.
    v.setPause(0);
    QCOMPARE(v.name()->text(), QString("Hanna"));
    QCOMPARE(v.club()->text(), QString("RV Süd"));
    QVERIFY(!v.total()->isHidden());
    QVERIFY(v.club()->isHidden());

    // With scores not allowed, the end of a pause must not bring the total back; the club stays
    // visible in its place.
    v.allowWertung(false);
    v.setPause(3);
    v.setPause(0);
    QVERIFY(v.total()->isHidden());
    QVERIFY(!v.club()->isHidden());
}

void TestWertungViewer::recordForShownNumberOnly()
{
    WertungViewer v;
    const NetStarterLong a = announcement(130, "Ida", "RV");
    v.NextStarter(&a);
    v.displayRecord(130, "Neuer Rekord 190,50");
    QCOMPARE(v.info()->toPlainText(), QString("Neuer Rekord 190,50"));
    // A record for another number is only logged, and the text already shown stays.
    QTest::ignoreMessage(QtDebugMsg, "startnumber differ: 130 != 555");
    v.displayRecord(555, "Anderer Rekord");
    QCOMPARE(v.info()->toPlainText(), QString("Neuer Rekord 190,50"));
}

void TestWertungViewer::unterminatedRecordStaysInFields()
{
    // Every text field full to its last byte: no NUL anywhere in the 176 bytes.
    NetStarterLong r;
    memset(&r, 'Z', sizeof(r));
    // The numeric fields get sensible values again after the fill with 'Z'; only the texts stay
    // without an end.
    r.starter.Startnummer = 140;
    r.starter.State = 1;
    r.starter.UebungCount = 10;
    r.starter.Punkte = 1000;
    r.starter.Erwirtschaftet = 0;
    memset(r.starter.WbName, 'N', sizeof(r.starter.WbName));
    memset(r.Verein, 'C', sizeof(r.Verein));
    memset(r.Kategorie, 'K', sizeof(r.Kategorie));
    memset(r.Verband, 'V', sizeof(r.Verband));
    memset(r.Nation, 'X', sizeof(r.Nation));
    r.combinedID = 7;
    WertungViewer v;
    v.setLogoType(WertungViewer::LogoNone);
    v.NextStarter(&r);
    // The expected lengths are the full field sizes, 32, 32 and 52 bytes. A read that went on to
    // the next NUL would run into the neighbouring field and give a longer text.
    QCOMPARE(v.name()->text(), QString(32, 'N'));
    QCOMPARE(v.club()->text(), QString(32, 'C'));
    QCOMPARE(v.category()->text(), QString(52, 'K'));

    NetStarter fin;
    memcpy(&fin, &r.starter, sizeof(fin));
    fin.State = 4;
    v.AnzeigeWertung(&fin);
    advance(20000);
    NetStarterLong next = announcement(141, "Jana", "RV");
    v.NextStarter(&next);
    const QString bottom = v.info()->toPlainText();
    // The bottom row is built from the stored record when the next starter appears, so it needs
    // its own check: exactly 32 'N', and nothing of the club's 'C'.
    QVERIFY2(bottom.contains(QString(32, 'N')) && !bottom.contains(QString(33, 'N')) && !bottom.contains('C'),
        qPrintable(bottom));
}

void TestWertungViewer::receivedTextsStayText()
{
    WertungViewer v;
    const char* evil = "<b>Kim</b> & <i>Co</i>";
    finishStarter(v, 150, evil, 10000);
    QCOMPARE(v.name()->textFormat(), Qt::PlainText);
    QCOMPARE(v.name()->text(), QString(evil));
    advance(20000);
    const NetStarterLong next = announcement(151, "Lea", "RV");
    v.NextStarter(&next);
    // Were the name taken as HTML here, toPlainText() would return it without its tags and the
    // comparison would fail.
    QVERIFY2(v.info()->toPlainText().contains(QString(evil)), qPrintable(v.info()->toPlainText()));
    v.displayRecord(151, "<u>Rekord</u>");
    QCOMPARE(v.info()->toPlainText(), QString("<u>Rekord</u>"));
}

void TestWertungViewer::clockColoursAndRedLight()
{
    WertungViewer v;
    const NetStarterLong a = announcement(160, "Mia", "RV");
    v.NextStarter(&a);
    v.Ampel(false);
    // Starting the clock puts the green light out, which the next line checks.
    v.clock->start(0);
    QVERIFY(!v.number()->autoFillBackground());
    // The clock display turns yellow at 285 s and red at 300 s. Number and name turn red only once
    // the clock has stopped, seen at 301 s, so the check at 300 s still finds the number unlit.
    advance(285000);
    QCOMPARE(background(v.clockDisplay()), QColor("yellow"));
    advance(15000);
    QCOMPARE(background(v.clockDisplay()), QColor("#Ff4040"));
    QVERIFY(!v.number()->autoFillBackground());
    advance(1000);
    QVERIFY(!v.clock->running());
    QCOMPARE(background(v.number()), QColor("#Ff4040"));
    QCOMPARE(background(v.name()), QColor("#Ff4040"));
}

// Saves pictures of the panel for looking at; only the saving is checked, not what they show.
// Starter 101 is finished first so that the bottom row has something in it, and the 20 s let 102
// appear at once.
void TestWertungViewer::grabStates()
{
    WertungViewer v;
    v.showProgress(true);
    v.resize(960, 600);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    finishStarter(v, 101, "Anna Beispiel", 15012);
    advance(20000);
    const NetStarterLong a = announcement(102, "Sophie Musterfrau", "RSV Musterstadt 1899", 18250);
    v.NextStarter(&a);
    v.Ampel(false);
    const NetStarter running = score(102, "Sophie Musterfrau", 9120, 9, 2);
    v.AnzeigeWertung(&running);
    QCoreApplication::processEvents();
    QVERIFY(v.grab().save(LUMO_BUILD_DIR "/wertungviewer_running.png"));

    const NetStarter fin = score(102, "Sophie Musterfrau", 17833, 20, 4);
    v.AnzeigeWertung(&fin);
    v.Platz(3);
    QCoreApplication::processEvents();
    QVERIFY(v.grab().save(LUMO_BUILD_DIR "/wertungviewer_final.png"));

    // Carries the number on the panel, 102, as any other would be ignored and the picture would
    // show no record.
    v.displayRecord(102, "Neuer Deutscher Rekord: 178,33");
    QCoreApplication::processEvents();
    QVERIFY(v.grab().save(LUMO_BUILD_DIR "/wertungviewer_record.png"));

    v.setPause(2);
    QCoreApplication::processEvents();
    QVERIFY(v.grab().save(LUMO_BUILD_DIR "/wertungviewer_pause.png"));
}

QTEST_MAIN(TestWertungViewer)
#include "tst_wertungviewer.moc"
