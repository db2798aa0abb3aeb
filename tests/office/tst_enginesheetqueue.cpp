// lumo-test: netns
// The routine-sheet queue of the office network engine, alone in a private namespace: what keeps
// a sheet back, and who may release the queue. Floor 1's Chief is connected as far as the engine
// knows but not on the network, so every sheet that goes out waits for its answer until the reply
// timer gives up.
#include "office/notification.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "net/tolkanetio.h"
#include "scoring/startergebnislist.h"

#include "enginefixture.h"
#include "notificationcheck.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"

#include <QtTest/QtTest>
#include <cstring>

class TestEngineSheetQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusals_data();
    void refusals();
    void scoredSheet_data();
    void scoredSheet();
    void oneSheetOnTheWay();
    void onlyTheAddressedChiefReleases();
    void chiefErrorIsShownAsText();
    void nothingQueuedWhileInactive();
    void chiefLostWhileAsked();
    void chiefLostWithASheetOnTheWay();
    void floorWithoutChief();

private:
    // Texts of the warnings naming a sheet that could not be sent: "NR: reason".
    static QStringList notSent();
    // After a clock advance: lets the timers it made due run until n such warnings stand (a loaded
    // machine may need more than one pass of the event loop), then a little longer for any extra.
    static void settleTo(int n);
    int wbOf(int startNr) { return f.fx->db.getWbIdByStartNr(startNr); }
    bool storeScored(int startNr);
    AppLocation chief1() const;

    EngineFixture f;
    ZozozNetEngine* engine = nullptr;
};

void TestEngineSheetQueue::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestEngineSheetQueue::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
    engine = f.engine;
    // Running, so that no visit of the floors moves it while the clock is advanced.
    QVERIFY(f.driveFloor1(9));
    engine->clearMessage();
    LumoPrompt::instance().clearShown();
}

bool TestEngineSheetQueue::storeScored(int startNr)
{
    Wertung_t w;
    memset(&w, 0, sizeof w);
    w.WbID = wbOf(startNr);
    w.WettID = f.fx->wettId;
    w.State = 4;
    w.Gericht = 1;
    return f.fx->db.insertWertung(&w) > 0;
}

AppLocation TestEngineSheetQueue::chief1() const
{
    return EngineFixture::chiefAt(1);
}

void TestEngineSheetQueue::cleanup()
{
    f.tearDown();
}

void TestEngineSheetQueue::settleTo(int n)
{
    RawNetPeer::waitFor([n] { return notSent().size() >= n; }, 10000);
    EngineFixture::spin(20);
}

QStringList TestEngineSheetQueue::notSent()
{
    QStringList out;
    for (const QString& t : EngineFixture::shown("warn"))
        if (t.contains("konnte nicht an den Chief gesendet werden"))
            out << t.section("Startnummer <b>", 1).section("</b>", 0, 0) + ": "
                    + t.section("<br><br><b>", 1).section("</b>", 0, 0);
    return out;
}

void TestEngineSheetQueue::refusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("startNr"); // the sheet queued first
    QTest::addColumn<int>("follower"); // a sheet queued after it, that goes out
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<bool>("informed");

    QTest::newRow("unknown sheet") << "none" << 9999 << 102 << QStringList({ "0: Wertungsbogen nicht gefunden!" })
                                   << false;
    QTest::newRow("not in the start list") << "unlisted" << 0 << 102 << QStringList() << false;
    QTest::newRow("hand-scored, floor without Chief") << "hand" << 205 << 102 << QStringList() << false;
    QTest::newRow("hand-scored, Chief present") << "hand chief" << 103 << 102 << QStringList() << true;
    QTest::newRow("floor beyond the count")
        << "one floor" << 205 << 102 << QStringList({ "205: Starter nicht in Starterliste!" }) << false;
    QTest::newRow("unusable Chief") << "unusable" << 101 << 205
                                    << QStringList({ "101: Der Chief kann nicht verwendet werden!" }) << false;
    QTest::newRow("called up") << "called" << 101 << 102
                               << QStringList({ "101: Der Starter wurde bereits aufgerufen!" }) << false;
    QTest::newRow("scored, user says no") << "scored" << 101 << 102 << QStringList() << false;
}

void TestEngineSheetQueue::refusals()
{
    QFETCH(QString, setup);
    QFETCH(int, startNr);
    QFETCH(int, follower);
    QFETCH(QStringList, warnings);
    QFETCH(bool, informed);

    int wb = startNr == 9999 ? 9999 : wbOf(startNr);
    if (setup == "unlisted") {
        wb = f.fx->addStarter(150, "Emil Ernst");
        QVERIFY(f.fx->db.deleteStartlistEntry(wb));
    } else if (setup.startsWith("hand")) {
        Starter_t s;
        QVERIFY(f.fx->db.getStarterByID(s, wb));
        memset(s.u, 0, sizeof s.u);
        s.Prufsumme = 0;
        QVERIFY(f.fx->db.updateStarter(&s) > 0);
        if (setup == "hand chief")
            QVERIFY(f.driveFloor1(1));
    } else if (setup == "one floor") {
        QVERIFY(setAreaCount(1));
    } else if (setup == "unusable") {
        QVERIFY(f.driveFloor1(2));
        f.visit(11);
        QCOMPARE(engine->floorState(0), 10);
        // The follower's floor has a Chief.
        engine->newApp(EngineFixture::chiefAt(2));
    } else if (setup == "called") {
        NetStarterLong next;
        memset(&next, 0, sizeof next);
        next.starter.Startnummer = 101;
        engine->NextStarter(&next, f.chief1);
    } else if (setup == "scored") {
        Wertung_t w;
        memset(&w, 0, sizeof w);
        w.WbID = wb;
        w.WettID = f.fx->wettId;
        w.State = 4;
        w.Gericht = 1;
        QVERIFY(f.fx->db.insertWertung(&w) > 0);
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
    }
    LumoPrompt::instance().clearShown();

    engine->processSendQueue(wb);
    engine->processSendQueue(wbOf(follower));
    QCOMPARE(notSent(), warnings);
    QCOMPARE(EngineFixture::shown("inform").size(), informed ? 1 : 0);
    if (informed)
        QVERIFY(EngineFixture::shown("inform").first().contains("<b>103, Carla Cramer</b> steht nur als"));
    if (setup == "scored")
        QVERIFY(EngineFixture::shown("ask").first().contains("Der Starter <b>101</b> wurde bereits gewertet!"));

    // Whatever became of the first, the follower went out at once and waits for its answer.
    // The clock also runs in real time: leave a second of slack for a slow, loaded machine.
    LumoClock::instance().advance(4000);
    EngineFixture::spin(20);
    QCOMPARE(notSent(), warnings);
    LumoClock::instance().advance(1000);
    settleTo(warnings.size() + 1);
    QCOMPARE(notSent(), warnings + QStringList({ QString("%1: Keine Antwort vom Chief").arg(follower) }));
}

void TestEngineSheetQueue::scoredSheet_data()
{
    QTest::addColumn<int>("state"); // of the stored result
    QTest::addColumn<QString>("meanwhile"); // what happens while the question is open
    QTest::addColumn<QStringList>("warnings");

    const QStringList noAnswer { "101: Keine Antwort vom Chief" };
    QTest::newRow("Yes, send anyway") << 4 << "" << noAnswer;
    QTest::newRow("Attest goes without asking") << 5 << "" << noAnswer;
    QTest::newRow("Fehlt goes without asking") << 6 << "" << noAnswer;
    QTest::newRow("corrected meanwhile") << 4 << "renamed" << noAnswer;
    QTest::newRow("called up meanwhile") << 4 << "called"
                                         << QStringList({ "101: Der Starter wurde bereits aufgerufen!" });
    QTest::newRow("Chief unusable meanwhile")
        << 4 << "unusable" << QStringList({ "101: Der Chief kann nicht verwendet werden!" });
    QTest::newRow("second sheet while asking waits")
        << 4 << "queue 102" << noAnswer + QStringList({ "102: Keine Antwort vom Chief" });
}

void TestEngineSheetQueue::scoredSheet()
{
    QFETCH(int, state);
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, warnings);

    const int wb = wbOf(101);
    Wertung_t w;
    memset(&w, 0, sizeof w);
    w.WbID = wb;
    w.WettID = f.fx->wettId;
    w.State = state;
    w.Gericht = 1;
    QVERIFY(f.fx->db.insertWertung(&w) > 0);
    if (meanwhile == "unusable")
        QVERIFY(f.driveFloor1(2));
    const QString file = f.fx->db.fileName;
    const QList<QStringList> stored = RawSqlite::rows(file, "SELECT * FROM wertung;");

    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
        if (box.kind != "ask")
            return;
        if (meanwhile == "renamed") {
            QVERIFY(f.fx->db.setWbName(wb, "Anna Neu"));
        } else if (meanwhile == "called") {
            NetStarterLong next;
            memset(&next, 0, sizeof next);
            next.starter.Startnummer = 101;
            engine->NextStarter(&next, f.chief1);
        } else if (meanwhile == "unusable") {
            f.visit(11);
        } else if (meanwhile == "queue 102") {
            engine->processSendQueue(wbOf(102));
        }
    });
    const bool scored = state == 4;
    if (scored)
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    LumoPrompt::instance().clearShown();

    engine->processSendQueue(wb);
    QCOMPARE(EngineFixture::shown("ask").size(), scored ? 1 : 0);
    if (meanwhile == "unusable")
        QCOMPARE(engine->floorState(0), 10);
    for (int k = 0; k < 2; ++k) {
        LumoClock::instance().advance(5000);
        // A queued sheet leaves only once the first has timed out: its own timer starts then.
        settleTo(qMin(k + 1, int(warnings.size())));
    }
    QCOMPARE(notSent(), warnings);
    // The sheet that went out is the one read after the question.
    if (meanwhile == "renamed")
        QVERIFY(EngineFixture::shown("warn").first().contains("'<b>Anna Neu</b>'"));
    // Sending never changes the stored results.
    QCOMPARE(RawSqlite::rows(file, "SELECT * FROM wertung;"), stored);
}

void TestEngineSheetQueue::oneSheetOnTheWay()
{
    // Three sheets changed at once: one on the way, the others wait their turn.
    for (int nr : { 101, 102, 103 }) {
        Starter_t s;
        QVERIFY(f.fx->db.getStarterByID(s, wbOf(nr)));
        s.Bestleistung = 12345;
        QVERIFY(f.fx->db.updateStarter(&s) > 0);
    }
    QStringList expected;
    for (int nr : { 101, 102, 103 }) {
        QCOMPARE(notSent(), expected);
        LumoClock::instance().advance(5000);
        settleTo(expected.size() + 1);
        expected << QString("%1: Keine Antwort vom Chief").arg(nr);
    }
    QCOMPARE(notSent(), expected);
    LumoClock::instance().advance(20000);
    EngineFixture::spin(20);
    QCOMPARE(notSent(), expected);
}

void TestEngineSheetQueue::onlyTheAddressedChiefReleases()
{
    engine->processSendQueue(wbOf(101));
    engine->processSendQueue(wbOf(102));
    // Answers for the sheet on the way from anyone but its floor's Chief, and the Chief's answer for
    // another sheet, change nothing.
    engine->wbResponseReceived(101, 0, "", TolkaAddress(Chief, 2, 0));
    engine->wbResponseReceived(101, 0, "", TolkaAddress(Anzeige, 1, 0));
    engine->wbResponseReceived(102, 0, "", f.chief1);
    QVERIFY(engine->currentMessage().isEmpty());
    engine->wbResponseReceived(101, 0, "", f.chief1);
    QCOMPARE(engine->currentMessage(), QString("Wertungsbogen 101 an den Chief gesendet"));
    // 102 is on the way now, with a reply timer of its own.
    LumoClock::instance().advance(5000);
    settleTo(1);
    QCOMPARE(notSent(), QStringList({ "102: Keine Antwort vom Chief" }));
}

void TestEngineSheetQueue::chiefErrorIsShownAsText()
{
    engine->processSendQueue(wbOf(101));
    engine->wbResponseReceived(101, 0, "03: <i>Übung 1011b</i> doppelt", f.chief1);
    QCOMPARE(notSent(), QStringList({ "101: 03: &lt;i&gt;Übung 1011b&lt;/i&gt; doppelt" }));
}

void TestEngineSheetQueue::nothingQueuedWhileInactive()
{
    delete f.engine;
    f.engine = engine = new ZozozNetEngine(&f.fx->db, &f.reglement, nullptr);
    QVERIFY(!engine->isActive());
    Starter_t s;
    QVERIFY(f.fx->db.getStarterByID(s, wbOf(101)));
    s.Bestleistung = 1;
    QVERIFY(f.fx->db.updateStarter(&s) > 0);
    LumoClock::instance().advance(6000);
    EngineFixture::spin(20);
    QVERIFY(notSent().isEmpty());
}

void TestEngineSheetQueue::chiefLostWhileAsked()
{
    // The office restarted: the Chief reports an empty list, and the floor's sheets, all scored here,
    // go to it again, each after the question.
    for (int nr : { 101, 102, 103 })
        QVERIFY(storeScored(nr));
    QVERIFY(f.driveFloor1(6));
    int sentBefore = -1;
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
        if (box.kind != "ask" || sentBefore >= 0)
            return;
        // The Chief goes while the first question is open.
        engine->appLost(chief1());
        sentBefore = f.sentTo(f.chief1);
    });
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    LumoPrompt::instance().clearShown();
    QScopedPointer<StartErgebnisList> empty(EngineFixture::chiefList({}));
    engine->ErgebnisListReceived(*empty, f.chief1);
    LumoPrompt::instance().setWhileOpen({});

    QCOMPARE(EngineFixture::shown("ask").size(), 1);
    QCOMPARE(engine->floorState(0), 0);
    for (int k = 0; k < 3; ++k) {
        LumoClock::instance().advance(5000);
        EngineFixture::spin(20);
    }
    // Nothing went to the lost Chief after the answer, and no box says so sheet by sheet: one
    // notification names what waits for it.
    QCOMPARE(f.sentTo(f.chief1), sentBefore);
    QCOMPARE(notSent(), QStringList());
    const QStringList shown = EngineFixture::notificationTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains("Die Wertungsbögen 101, 102, 103 werden gesendet, sobald der Chief wieder "
                                    "verbunden ist, soweit er sie dann noch nicht hat."),
        qPrintable(shown.first()));

    // Back again, with every start scored on its side: its list lacks nothing, so nothing of what
    // was held back goes to it, and nothing is asked.
    LumoPrompt::instance().clearShown();
    QVERIFY(f.driveFloor1(8));
    QCOMPARE(EngineFixture::shown("ask"), QStringList());
    LumoClock::instance().advance(5000);
    EngineFixture::spin(20);
    QCOMPARE(notSent(), QStringList());
}

void TestEngineSheetQueue::chiefLostWithASheetOnTheWay()
{
    QVERIFY(f.driveFloor(2, 9, { { 205, 1000 } }));
    LumoPrompt::instance().clearShown();
    engine->processSendQueue(wbOf(101));
    engine->processSendQueue(wbOf(102));
    engine->processSendQueue(wbOf(205));
    engine->processSendQueue(wbOf(103));
    const int sent = f.sentTo(f.chief1);
    engine->appLost(chief1());
    // The other floor's sheet goes on at once; floor 1's wait for their Chief.
    for (int k = 0; k < 3; ++k) {
        LumoClock::instance().advance(5000);
        EngineFixture::spin(20);
    }
    QCOMPARE(notSent(), QStringList({ "205: Keine Antwort vom Chief" }));
    QCOMPARE(f.sentTo(f.chief1), sent);
    QCOMPARE(EngineFixture::notificationTexts().size(), 1);
    QVERIFY2(EngineFixture::notificationTexts().first().contains("Die Wertungsbögen 101, 102, 103 werden"),
        qPrintable(EngineFixture::notificationTexts().first()));
    // Its end was cut off in a pop-up of fixed size; it goes once the Chief is back.
    const QPointer<Notification> lost(EngineFixture::notifications().first());
    const QString cut = NotificationCheck::cut(lost);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QVERIFY(f.driveFloor1(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!lost);
}

// Sheets of a floor whose Chief never connected, marked in the last changes: nothing could answer
// them, so none waits for a reply; one box says that no Chief of the floor is connected, and they
// go to its Chief once it comes. The other floor's sheets go on meanwhile.
void TestEngineSheetQueue::floorWithoutChief()
{
    QVERIFY(f.fx->addStarter(206, "Erna Eck") > 0);
    engine->Attest(205, true);
    engine->Attest(206, false);
    engine->processSendQueue(wbOf(102));
    const QStringList told { "205: Mit der Fläche 2 ist kein Chief verbunden." };
    QCOMPARE(notSent(), told);
    const QString box = EngineFixture::shown("warn").first();
    QVERIFY2(box.contains("Er und die weiteren Wertungsbögen der Fläche 2 werden gesendet, sobald ihr Chief verbunden "
                          "ist, soweit er sie dann noch nicht hat."),
        qPrintable(box));
    for (int k = 0; k < 4; ++k) {
        LumoClock::instance().advance(5000);
        EngineFixture::spin(20);
    }
    QCOMPARE(notSent(), told + QStringList({ "102: Keine Antwort vom Chief" }));

    // Its Chief comes with none of them: they go to it one after the other.
    const TolkaAddress chief2(Chief, 2, 0);
    QVERIFY(f.driveFloor(2, 8, {}));
    engine->wbResponseReceived(205, 0, "", chief2);
    QCOMPARE(engine->currentMessage(), QString("Wertungsbogen 205 an den Chief gesendet"));
    engine->wbResponseReceived(206, 0, "", chief2);
    QCOMPARE(engine->currentMessage(), QString("Wertungsbogen 206 an den Chief gesendet"));
    QCOMPARE(notSent(), told + QStringList({ "102: Keine Antwort vom Chief" }));
}

QTEST_MAIN(TestEngineSheetQueue)
#include "tst_enginesheetqueue.moc"
