// lumo-test: netns
// The office network engine alone in a private namespace: its floor states driven through its
// slots as the message layer would call them, the mirrors of the floors and their replay, text
// messages, and the questions it asks through the prompt service.
#include "office/notification.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "net/netchiefrecords.h"
#include "net/statuslabel.h"
#include "net/tolkanetio.h"
#include "scoring/startergebnislist.h"

#include "enginefixture.h"
#include "guistall.h"
#include "heldfile.h"
#include "liveheap.h"
#include "notificationcheck.h"
#include "rawnetpeer.h"

#include <QApplication>
#include <QScreen>
#include <QtTest/QtTest>
#include <cstring>
#include <functional>
#include <memory>

class TestZozozNetEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chiefWalksTheStates();
    void unansweredChiefBecomesUnusable();
    void lampsAndSecondSettling();
    void competitionComparison_data();
    void competitionComparison();
    void competitionOutOfBand();
    void lostWhileAskingStaysLost();
    void onlyChiefsSpeakForFloors();
    void resultListComparison_data();
    void resultListComparison();
    void resultListOutOfBand();
    void floorOutsideCountStaysIdle();
    void floorConnectingDuringAHold_data();
    void floorConnectingDuringAHold();
    void floorGoesOnWhileAHeldSheetIsAsked();
    void floorGetsWhatItsListLacks_data();
    void floorGetsWhatItsListLacks();
    void queueGoesOnAfterTheChiefsLoss();
    void replay_data();
    void replay();
    void mirrorsFollowTheChief();
    void pauseOnAll();
    void textMessages();
    void repeatedTextMessageSupersedes_data();
    void repeatedTextMessageSupersedes();
    void lostPeersPopupGoesWhenHeardAgain();
    void floorThatMayStandSilentIsNamed();
    void chiefLeftOrStartedAgain_data();
    void chiefLeftOrStartedAgain();
    void restartsOneAfterAnother_data();
    void restartsOneAfterAnother();
    void twoProgramsAsOneChief();

private:
    // A panel's result stored for the start number's sheet, so that sending it asks first; its
    // sheet's ID, -1 when it could not be stored.
    int scoredSheet(int startNr);

    EngineFixture f;
    ZozozNetEngine* engine = nullptr;
    OfficeFixture* fx = nullptr;
    const TolkaAddress chief1 { Chief, 1, 0 };
};

int TestZozozNetEngine::scoredSheet(int startNr)
{
    Wertung_t scored;
    memset(&scored, 0, sizeof scored);
    scored.WbID = fx->db.getWbIdByStartNr(startNr);
    scored.WettID = fx->wettId;
    scored.State = 4;
    scored.Gericht = 1;
    return scored.WbID > 0 && fx->db.insertWertung(&scored) > 0 ? scored.WbID : -1;
}

void TestZozozNetEngine::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestZozozNetEngine::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
    engine = f.engine;
    fx = f.fx;
}

void TestZozozNetEngine::cleanup()
{
    f.tearDown();
}

void TestZozozNetEngine::chiefWalksTheStates()
{
    AppLocation chief;
    chief.address = chief1;
    strcpy(chief.host, "chief-one");
    engine->newApp(chief);
    QCOMPARE(engine->currentMessage(), QString("Chief 1 connected."));
    QVERIFY(engine->judgeLamp(1)->isBlinking());

    // Settling: three visits of floor index 0 (ticks 0, 3, 6), then the handshake.
    QList<int> states;
    for (int t = 0; t < 9; ++t) {
        engine->stateMachine();
        if (t % 3 == 0)
            states << engine->floorState(0);
    }
    QCOMPARE(states, QList<int>({ 1, 1, 2 }));

    QVERIFY(f.driveFloor1(9));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    f.visit();
    QVERIFY(!engine->judgeLamp(1)->isBlinking());

    engine->appLost(chief);
    QCOMPARE(engine->floorState(0), 0);
    QCOMPARE(engine->currentMessage(), QString("Chief 1 DISconnected."));
    QCOMPARE(int(engine->floorMirror(0)->starter.starter.Startnummer), 0);
}

void TestZozozNetEngine::unansweredChiefBecomesUnusable()
{
    QVERIFY(f.driveFloor1(2));
    for (int v = 1; v <= 10; ++v) {
        f.visit();
        QCOMPARE(engine->floorState(0), 2);
        QCOMPARE(engine->floorCounter(0), v);
    }
    f.visit();
    QCOMPARE(engine->floorState(0), 10);
    f.visit();
    QVERIFY(engine->judgeLamp(1)->isBlinking());

    // A competition that matches makes the floor usable again.
    WettkampfEintrag_t own;
    QVERIFY(fx->db.getWettkampfByID(&own, fx->wettId));
    engine->WettkampfReceived(own, chief1);
    QCOMPARE(engine->floorState(0), 4);
}

void TestZozozNetEngine::lampsAndSecondSettling()
{
    const QColor green("#00E900"), red("#Ff4040");
    StatusLabel* lamp = engine->judgeLamp(1);
    QVERIFY(f.driveFloor1(2));
    WettkampfEintrag_t own;
    QVERIFY(fx->db.getWettkampfByID(&own, fx->wettId));
    engine->WettkampfReceived(own, chief1);
    QCOMPARE(engine->floorState(0), 4);
    QCOMPARE(lamp->color(), green);
    QVERIFY(lamp->isBlinking());

    // Thresholds sent, then three visits of settling before the result list is asked for.
    QList<int> states;
    for (int v = 0; v < 4; ++v) {
        f.visit();
        states << engine->floorState(0);
    }
    QCOMPARE(states, QList<int>({ 5, 5, 5, 6 }));

    // Without its Chief the floor's lamp turns red and stops blinking on the next visit.
    AppLocation chief;
    chief.address = chief1;
    engine->appLost(chief);
    f.visit();
    QCOMPARE(lamp->color(), red);
    QVERIFY(!lamp->isBlinking());
}

void TestZozozNetEngine::competitionComparison_data()
{
    QTest::addColumn<QString>("chiefName");
    QTest::addColumn<QDate>("chiefDate");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("state");

    const QDate day(2024, 5, 11);
    QTest::newRow("same") << "Landesmeisterschaft" << day << false << 0 << 4;
    QTest::newRow("cut name") << "Landesmeister" << day << false << 0 << 4;
    QTest::newRow("other date, yes") << "Landesmeisterschaft" << day.addDays(1) << true << int(QMessageBox::Yes) << 4;
    QTest::newRow("other date, no") << "Landesmeisterschaft" << day.addDays(1) << true << int(QMessageBox::No) << 10;
    QTest::newRow("longer name") << "Landesmeisterschaft 2" << day << true << int(QMessageBox::No) << 10;
    QTest::newRow("case differs") << "landesmeisterschaft" << day << true << int(QMessageBox::No) << 10;
    QTest::newRow("no answer given") << "Kreispokal" << day << true << int(QMessageBox::NoButton) << 10;
}

void TestZozozNetEngine::competitionComparison()
{
    QFETCH(QString, chiefName);
    QFETCH(QDate, chiefDate);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(int, state);

    QVERIFY(f.driveFloor1(2));
    if (answer != QMessageBox::NoButton)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    Wettkampf_t wk;
    wk.Name = chiefName;
    wk.Datum = chiefDate;
    engine->WettkampfReceived(wk, chief1);
    QCOMPARE(LumoPrompt::instance().shown().size(), asked ? 1 : 0);
    QCOMPARE(engine->floorState(0), state);
    if (asked) {
        const QString text = LumoPrompt::instance().shown().at(0).text;
        QVERIFY(text.contains("<b>Chief 1:</b><br>" + chiefName + " am " + chiefDate.toString("dd.MM.yyyy")));
        // The office's side in bold like the Chief's.
        QVERIFY2(text.contains("<br><br><b>Ruvevevivuded:</b><br>Landesmeisterschaft am 11.05.2024"), qPrintable(text));
    }
}

void TestZozozNetEngine::competitionOutOfBand()
{
    QVERIFY(f.driveFloor1(9));
    WettkampfEintrag_t own;
    QVERIFY(fx->db.getWettkampfByID(&own, fx->wettId));
    engine->WettkampfReceived(own, chief1);
    QCOMPARE(engine->floorState(0), 9);
    QCOMPARE(engine->currentMessage(), QString("Got out-of-band Wettkampf from Chief 1 ..."));

    // A differing competition in the running state asks; a received name is shown as text.
    Wettkampf_t other;
    other.Name = "<b>Kreis</b>pokal";
    other.Datum = QDate(2024, 5, 11);
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    engine->WettkampfReceived(other, chief1);
    QCOMPARE(engine->floorState(0), 10);
    const QString text = LumoPrompt::instance().shown().last().text;
    QVERIFY(text.contains("&lt;b&gt;Kreis&lt;/b&gt;pokal"));
}

void TestZozozNetEngine::lostWhileAskingStaysLost()
{
    AppLocation chief;
    chief.address = chief1;
    strcpy(chief.host, "chief-one");

    // The competition question: the Chief goes away while the user reads it.
    QVERIFY(f.driveFloor1(2));
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown&) { engine->appLost(chief); });
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    Wettkampf_t other;
    other.Name = "Kreispokal";
    other.Datum = QDate(2024, 5, 11);
    engine->WettkampfReceived(other, chief1);
    QCOMPARE(engine->floorState(0), 0);

    // The result-list question: the Chief reconnects meanwhile and starts afresh.
    LumoPrompt::instance().setWhileOpen(nullptr);
    QVERIFY(f.driveFloor1(6));
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown&) { engine->newApp(chief); });
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QScopedPointer<StartErgebnisList> list(EngineFixture::chiefList({ { 101, 1000 }, { 299, 1000 } }));
    engine->ErgebnisListReceived(*list, chief1);
    QCOMPARE(engine->floorState(0), 1);

    // A re-sent sheet that asks ("already scored?"): the Chief goes away meanwhile, and the floor
    // must not go on to ask nobody for all results.
    LumoPrompt::instance().setWhileOpen(nullptr);
    Wertung_t scored;
    memset(&scored, 0, sizeof scored);
    scored.WbID = fx->db.getWbIdByStartNr(103);
    scored.WettID = fx->wettId;
    scored.State = 4;
    scored.Gericht = 1;
    QVERIFY(fx->db.insertWertung(&scored) > 0);
    QVERIFY(f.driveFloor1(6));
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown&) { engine->appLost(chief); });
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QScopedPointer<StartErgebnisList> without103(EngineFixture::chiefList({ { 101, 1000 }, { 102, 1100 } }));
    engine->ErgebnisListReceived(*without103, chief1);
    QCOMPARE(EngineFixture::shown("ask").size(), 1);
    QVERIFY(EngineFixture::shown("ask").first().contains("Der Starter <b>103</b> wurde bereits gewertet!"));
    QCOMPARE(engine->floorState(0), 0);
    f.visit(2);
    QCOMPARE(engine->floorState(0), 0);
}

void TestZozozNetEngine::onlyChiefsSpeakForFloors()
{
    QVERIFY(f.driveFloor1(6));
    WettkampfEintrag_t own;
    QVERIFY(fx->db.getWettkampfByID(&own, fx->wettId));
    QScopedPointer<StartErgebnisList> list(EngineFixture::chiefList({ { 101, 1000 } }));
    for (const TolkaAddress& from : { TolkaAddress(Anzeige, 1, 0), TolkaAddress(Jury, 1, 2) }) {
        engine->ErgebnisListReceived(*list, from);
        engine->WettkampfReceived(own, from);
        QCOMPARE(engine->floorState(0), 6);
    }
    // Floors beyond the count and beyond 3 are ignored as well.
    engine->WettkampfReceived(own, TolkaAddress(Chief, 3, 0));
    engine->WettkampfReceived(own, TolkaAddress(Chief, 5, 0));
    QCOMPARE(engine->floorState(2), 0);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

void TestZozozNetEngine::resultListComparison_data()
{
    QTest::addColumn<QString>("chief"); // "NR:RESULT ..."
    QTest::addColumn<bool>("officeHas205");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<bool>("extraWarning");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("resent"); // start numbers whose sheets go to the Chief again

    QTest::newRow("all scored") << "101:1000 102:1100 103:1200" << true << 0 << QString() << false << 8
                                << QStringList();
    QTest::newRow("missing and unscored")
        << "101:1000 102:-100000" << true << 0 << QString() << false << 8 << QStringList({ "102", "103" });
    QTest::newRow("wrong floor, yes") << "101:1000 102:1100 205:1000" << true << int(QMessageBox::Yes)
                                      << "Der Chief <b>Fläche 1</b> hat falsche Starter:<br><b>205 <br><br></b>"
                                      << false << 8 << QStringList({ "103" });
    QTest::newRow("wrong floor, no") << "101:1000 102:1100 205:1000" << true << int(QMessageBox::No)
                                     << "hat falsche Starter:<br><b>205 " << false << 10 << QStringList();
    QTest::newRow("wrong and extra") << "101:1000 102:1100 205:1000" << false << int(QMessageBox::Yes)
                                     << "205 <br><br></b>Der Chief <b>Fläche 1</b> hat mehr Starter als das "
                                        "Ruvevevivuded:<br><b>205 <br><br></b>Es scheint"
                                     << true << 8 << QStringList({ "103" });
}

void TestZozozNetEngine::resultListComparison()
{
    QFETCH(QString, chief);
    QFETCH(bool, officeHas205);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, extraWarning);
    QFETCH(int, state);
    QFETCH(QStringList, resent);

    if (!officeHas205)
        QVERIFY(fx->db.removeStarter(fx->db.getWbIdByStartNr(205)));
    QVERIFY(f.driveFloor1(6));
    QList<QPair<int, int>> entries;
    for (const QString& e : chief.split(' '))
        entries.append(qMakePair(e.section(':', 0, 0).toInt(), e.section(':', 1).toInt()));
    QScopedPointer<StartErgebnisList> list(EngineFixture::chiefList(entries));
    if (answer)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    engine->ErgebnisListReceived(*list, chief1);
    QCOMPARE(engine->floorState(0), state);

    QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    if (question.isEmpty()) {
        QVERIFY(shown.isEmpty() || shown.first().kind != "ask");
    } else {
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first().kind, QString("ask"));
        QVERIFY2(shown.first().text.contains(question), qPrintable(shown.first().text));
    }
    bool warned = false;
    for (const LumoPrompt::Shown& s : shown)
        warned |= s.kind == "warn" && s.text.contains("Die zusätzlichen Starter");
    QCOMPARE(warned, extraWarning);
    if (state == 8)
        QCOMPARE(engine->floorCounter(0), resent.size() / 3);

    // The Chief is not on the network: each re-sent sheet waits 5 s for its answer, then the next.
    LumoPrompt::instance().clearShown();
    for (int k = 0; k < resent.size() + 1; ++k) {
        LumoClock::instance().advance(5000);
        RawNetPeer::waitFor([] { return false; }, 20);
    }
    QStringList gaveUp;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        if (s.text.contains("Keine Antwort vom Chief"))
            gaveUp << s.text.section("Startnummer <b>", 1).section("</b>", 0, 0);
    QCOMPARE(gaveUp, resent);
}

void TestZozozNetEngine::resultListOutOfBand()
{
    QVERIFY(f.driveFloor1(4));
    QScopedPointer<StartErgebnisList> list(EngineFixture::chiefList({ { 101, 1000 } }));
    engine->ErgebnisListReceived(*list, chief1);
    QCOMPARE(engine->floorState(0), 4);
    QCOMPARE(engine->currentMessage(), QString("Ignoring out-of-band Ergebnislist from Chief 1 ..."));
}

void TestZozozNetEngine::floorOutsideCountStaysIdle()
{
    // Two floors in use: a Chief of floor 3 is greeted but its floor never moves; one of floor 5
    // only shows its text.
    AppLocation third;
    third.address = TolkaAddress(Chief, 3, 0);
    engine->newApp(third);
    QCOMPARE(engine->floorState(2), 0);
    f.visit(5);
    QCOMPARE(engine->floorState(2), 0);
    AppLocation fifth;
    fifth.address = TolkaAddress(Chief, 5, 0);
    engine->newApp(fifth);
    QCOMPARE(engine->currentMessage(), QString("Chief 5 connected."));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(engine->floorState(i), 0);
}

void TestZozozNetEngine::floorConnectingDuringAHold_data()
{
    QTest::addColumn<QByteArray>("hold");
    QTest::addColumn<bool>("readable"); // what the hold lets the office read meanwhile
    QTest::newRow("a reader") << QByteArray("BEGIN; SELECT COUNT(*) FROM wertung;") << true;
    QTest::newRow("held exclusively") << QByteArray("BEGIN EXCLUSIVE;") << false;
}

// A Chief connects while another program holds the file. Its floor goes through the handshake
// as far as the file lets it and waits there, asking nothing, sending nothing made up and never
// set aside however long the hold lasts; once the file is free it runs by itself. A sheet that
// meets the hold stays in the queue and goes out once the file is free. No step keeps the GUI
// thread in the database for more than 300 ms.
void TestZozozNetEngine::floorConnectingDuringAHold()
{
    QFETCH(QByteArray, hold);
    QFETCH(bool, readable);
    const QString file = fx->db.fileName;
    WettkampfEintrag_t own;
    QVERIFY(fx->db.getWettkampfByID(&own, fx->wettId));
    // The Chief has 101 scored and lacks 102 and 103.
    QScopedPointer<StartErgebnisList> list(EngineFixture::chiefList({ { 101, 1000 } }));
    GuiStall stall(fx->db.handle);
    qint64 longest = 0;
    const auto step = [&](const std::function<void()>& call) {
        call();
        longest = qMax(longest, stall.takeDatabaseMs());
    };
    const auto visits = [&](int n) {
        for (int k = 0; k < n; ++k)
            step([&] { f.visit(); });
    };

    std::unique_ptr<HeldFile> other(new HeldFile(file, hold.constData()));
    QVERIFY2(other->holds(), qPrintable(other->error));
    AppLocation chief;
    chief.address = chief1;
    strcpy(chief.host, "chief-one");
    step([&] { engine->newApp(chief); });
    visits(3);
    QCOMPARE(engine->floorState(0), 2);
    step([&] { engine->WettkampfReceived(own, chief1); });
    QCOMPARE(engine->floorState(0), 4);
    // Thirty seconds and more of the hold: the thresholds cannot be read, and nothing goes out.
    const int quali = f.sentTo(chief1);
    if (readable) {
        visits(5);
        QCOMPARE(engine->floorState(0), 6);
        QVERIFY(f.sentTo(chief1) > quali);
    } else {
        visits(15);
        QCOMPARE(engine->floorState(0), 4);
        QCOMPARE(f.sentTo(chief1), quali);
        other.reset();
        visits(4);
        QCOMPARE(engine->floorState(0), 6);
        // Held again when the Chief's lists come, one for each request: nothing to compare with,
        // asked again at the next visit, the floor never set aside.
        other.reset(new HeldFile(file, hold.constData()));
        for (int k = 0; k < 15; ++k) {
            step([&] { engine->ErgebnisListReceived(*list, chief1); });
            visits(1);
        }
        QCOMPARE(engine->floorState(0), 6);
        QCOMPARE(engine->floorCounter(0), 1);
        other.reset();
    }
    step([&] { engine->ErgebnisListReceived(*list, chief1); });
    QCOMPARE(engine->floorState(0), 8);
    // 102 is on the way; the file is held, so that it cannot be read, before 103 is checked.
    other.reset();
    other.reset(new HeldFile(file, "BEGIN EXCLUSIVE;"));
    const auto replyTimeout = [&] {
        step([&] {
            LumoClock::instance().advance(5000);
            EngineFixture::spin(20);
        });
    };
    replyTimeout();
    visits(5);
    QCOMPARE(engine->floorState(0), 9);
    const int beforeFree = f.sentTo(chief1);
    other.reset();
    visits(1);
    // The queue goes on right after the visit.
    step([&] { EngineFixture::spin(20); });
    QVERIFY(f.sentTo(chief1) > beforeFree);
    replyTimeout();
    QStringList gaveUp;
    for (const QString& text : EngineFixture::shown("warn")) {
        QVERIFY2(!text.contains("Wertungsbogen nicht gefunden!"), qPrintable(text));
        if (text.contains("Keine Antwort vom Chief"))
            gaveUp << text.section("Startnummer <b>", 1).section("</b>", 0, 0);
    }
    // Both went to the Chief (which is not on the network, and so does not answer).
    QCOMPARE(gaveUp, QStringList({ "102", "103" }));
    QCOMPARE(EngineFixture::shown("ask"), QStringList());
    QVERIFY2(longest <= 300, qPrintable(QString("a step stayed %1 ms in the database").arg(longest)));
}

// A sheet that met a hold is asked about once the file is free (already scored), and nobody is
// there to answer: meanwhile the floor whose Chief connected during the hold goes on through its
// handshake by itself. The engine's own timer visits the floors here, in real time as in the
// office: a question asked from inside a visit would keep that timer from firing again.
void TestZozozNetEngine::floorGoesOnWhileAHeldSheetIsAsked()
{
    const QString file = fx->db.fileName;
    const int wb102 = scoredSheet(102);
    QVERIFY(wb102 > 0);
    WettkampfEintrag_t own;
    QVERIFY(fx->db.getWettkampfByID(&own, fx->wettId));
    QVERIFY(f.driveFloor1(9));

    std::unique_ptr<HeldFile> other(new HeldFile(file, "BEGIN EXCLUSIVE;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    // 102 is to go to floor 1 again and meets the hold; floor 2's Chief connects meanwhile and
    // waits for the file in its handshake.
    engine->processSendQueue(wb102);
    AppLocation chief2;
    chief2.address = TolkaAddress(Chief, 2, 0);
    strcpy(chief2.host, "chief-two");
    engine->newApp(chief2);
    f.visit(3);
    QCOMPARE(engine->floorState(1), 2);
    engine->WettkampfReceived(own, chief2.address);
    f.visit(2);
    QCOMPARE(engine->floorState(1), 4);
    QCOMPARE(EngineFixture::shown("ask"), QStringList());

    QString asked;
    int whileAsked = -1;
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
        if (box.kind != "ask" || !asked.isEmpty())
            return;
        asked = box.text;
        RawNetPeer::waitFor([&] { return engine->floorState(1) >= 5; }, 8000);
        whileAsked = engine->floorState(1);
    });
    QVERIFY(other->release());
    QVERIFY(RawNetPeer::waitFor([&] { return whileAsked >= 0; }, 8000));
    LumoPrompt::instance().setWhileOpen({});
    QVERIFY2(asked.contains("Der Starter <b>102</b> wurde bereits gewertet!"), qPrintable(asked));
    QVERIFY2(
        whileAsked >= 5, qPrintable(QString("floor 2 stood in state %1 while the question was open").arg(whileAsked)));
}

void TestZozozNetEngine::floorGetsWhatItsListLacks_data()
{
    QTest::addColumn<bool>("queuedInTheHold"); // else: queued before, the hold comes in the handshake
    QTest::newRow("queued while the file is held") << true;
    QTest::newRow("held back as its Chief was lost") << false;
}

// Sheets 103, 101 and 102 (the last two scored in the office) are to go to floor 1, whose Chief
// starts again meanwhile (lost and greeted anew) and goes through its handshake while another
// program holds the file. Once the file is free the floor gets exactly what its Chief's list lacks
// (103), and nothing asks whether to send a sheet its Chief has scored.
void TestZozozNetEngine::floorGetsWhatItsListLacks()
{
    QFETCH(bool, queuedInTheHold);
    const QString file = fx->db.fileName;
    QVERIFY(scoredSheet(101) > 0 && scoredSheet(102) > 0);
    QList<int> sheets;
    for (int nr : { 103, 101, 102 })
        sheets << fx->db.getWbIdByStartNr(nr);
    WettkampfEintrag_t own;
    QVERIFY(fx->db.getWettkampfByID(&own, fx->wettId));
    QVERIFY(f.driveFloor1(9));
    AppLocation chief;
    chief.address = chief1;
    strcpy(chief.host, "chief-one");

    std::unique_ptr<HeldFile> other;
    const auto hold = [&] {
        other.reset(new HeldFile(file, "BEGIN EXCLUSIVE;"));
        return other->holds();
    };
    if (queuedInTheHold)
        QVERIFY(hold());
    // 103 first: while its Chief does not answer, the others wait behind it.
    for (int id : qAsConst(sheets))
        engine->processSendQueue(id);
    engine->appLost(chief);
    engine->newApp(chief);
    if (!queuedInTheHold)
        QVERIFY(hold());
    f.visit(3);
    QCOMPARE(engine->floorState(0), 2);
    engine->WettkampfReceived(own, chief1);
    f.visit(2);
    QCOMPARE(engine->floorState(0), 4);
    other.reset();
    for (int v = 0; v < 4; ++v) {
        f.visit();
        EngineFixture::spin(20);
    }
    QCOMPARE(engine->floorState(0), 6);
    QScopedPointer<StartErgebnisList> list(EngineFixture::chiefList({ { 101, 1000 }, { 102, 1100 } }));
    engine->ErgebnisListReceived(*list, chief1);
    QCOMPARE(engine->floorState(0), 8);

    // The Chief is not on the network: each sheet sent waits 5 s for its answer, then the next.
    for (int k = 0; k < 3; ++k) {
        LumoClock::instance().advance(5000);
        EngineFixture::spin(20);
    }
    QStringList gaveUp;
    for (const QString& text : EngineFixture::shown("warn"))
        if (text.contains("Keine Antwort vom Chief"))
            gaveUp << text.section("Startnummer <b>", 1).section("</b>", 0, 0);
    QCOMPARE(gaveUp, QStringList({ "103" }));
    QCOMPARE(EngineFixture::shown("ask"), QStringList());
}

// The Chief a sheet was on the way to is lost: the other floors' sheets go on, but from the event
// loop after the transport's presence check that reported the loss, not inside it: a question
// about the next sheet (already scored) would hold every presence check until it is answered.
void TestZozozNetEngine::queueGoesOnAfterTheChiefsLoss()
{
    const int wb205 = scoredSheet(205);
    QVERIFY(wb205 > 0);
    QVERIFY(f.driveFloor1(9));
    engine->newApp(EngineFixture::chiefAt(2));
    // A sheet goes to floor 1, whose Chief does not answer; 205 of floor 2 waits behind it.
    engine->processSendQueue(fx->db.getWbIdByStartNr(101));
    engine->processSendQueue(wb205);
    QCOMPARE(EngineFixture::shown("ask"), QStringList());

    AppLocation chief;
    chief.address = chief1;
    strcpy(chief.host, "chief-one");
    engine->appLost(chief);
    // Nothing asked before the check that reported the loss has returned (read without running
    // the event loop).
    for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
        QVERIFY2(box.kind != "ask", qPrintable(box.text));
    EngineFixture::spin(20);
    const QStringList asked = EngineFixture::shown("ask");
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains("Der Starter <b>205</b> wurde bereits gewertet!"), qPrintable(asked.first()));
}

void TestZozozNetEngine::replay_data()
{
    QTest::addColumn<int>("startedAgo"); // -1: reset
    QTest::addColumn<int>("stoppedAfter"); // -1: still running
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("runningAfter");

    QTest::newRow("clock 0") << -1 << -1
                             << QStringList({ "ampel 1", "next 100", "stop", "ampel 1", "reset", "pause 0" }) << false;
    QTest::newRow("running 100 s") << 100 << -1 << QStringList({ "ampel 0", "next 117", "start 100", "pause 1" })
                                   << true;
    QTest::newRow("running 400 s") << 400 << -1
                                   << QStringList({ "ampel 0", "next 117", "start 301", "stop", "ampel 0", "pause 1" })
                                   << false;
    QTest::newRow("stopped after 42 s") << 60 << 42
                                        << QStringList(
                                               { "ampel 0", "next 117", "start 42", "stop", "ampel 0", "pause 1" })
                                        << false;
}

void TestZozozNetEngine::replay()
{
    QFETCH(int, startedAgo);
    QFETCH(int, stoppedAfter);
    QFETCH(QStringList, events);
    QFETCH(bool, runningAfter);

    if (startedAgo >= 0) {
        NetStarterLong next;
        memset(&next, 0, sizeof next);
        next.starter.Startnummer = 117;
        engine->NextStarter(&next, chief1);
        engine->Ampel(false, chief1);
        engine->PauseReceived(true, chief1);
        if (stoppedAfter >= 0) {
            engine->start(0, chief1);
            LumoClock::instance().advance(stoppedAfter * 1000);
            engine->stop(chief1);
            LumoClock::instance().advance((startedAgo - stoppedAfter) * 1000);
        } else {
            engine->start(startedAgo, chief1);
        }
    }

    QStringList seen;
    connect(engine, qOverload<bool, int>(&ZozozNetEngine::Ampel), this, [&](bool r, int f) {
        if (f == 0)
            seen << QString("ampel %1").arg(int(r));
    });
    connect(engine, qOverload<const NetStarterLong*, int>(&ZozozNetEngine::NextStarter), this,
        [&](const NetStarterLong* s, int f) {
            if (f == 0)
                seen << QString("next %1").arg(s->starter.Startnummer);
        });
    connect(engine, &ZozozNetEngine::startClock, this, [&](int t, int f) {
        if (f == 0)
            seen << QString("start %1").arg(t);
    });
    connect(engine, &ZozozNetEngine::stopClock, this, [&](int f) {
        if (f == 0)
            seen << "stop";
    });
    connect(engine, qOverload<int>(&ZozozNetEngine::resetClock), this, [&](int f) {
        if (f == 0)
            seen << "reset";
    });
    connect(engine, &ZozozNetEngine::Pause, this, [&](bool on, int f) {
        if (f == 0)
            seen << QString("pause %1").arg(int(on));
    });
    engine->replayAreaStates();
    QCOMPARE(seen, events);
    QCOMPARE(engine->floorMirror(0)->running != 0, runningAfter);
}

void TestZozozNetEngine::mirrorsFollowTheChief()
{
    const FloorMirror* m = engine->floorMirror(1);
    QVERIFY(m);
    QVERIFY(!engine->floorMirror(3));
    QCOMPARE(int(m->starter.starter.Startnummer), 200);
    QCOMPARE(QString::fromUtf8(m->starter.starter.WbName), QString("Fläche 2"));
    QCOMPARE(QString::fromUtf8(m->starter.Kategorie), QString("Kunstrad- / Einradsport"));
    QCOMPARE(int(m->red), 1);

    const TolkaAddress chief2(Chief, 2, 0);
    QSignalSpy scores(engine, SIGNAL(AnzeigeWertung(const NetStarter*, int)));
    NetStarter score;
    memset(&score, 0, sizeof score);
    score.Startnummer = 203;
    score.Punkte = 4711;
    score.State = 4;
    memset(score.WbName, 'x', sizeof score.WbName); // no NUL inside the field
    engine->AnzeigeWertung(&score, chief2);
    QCOMPARE(int(m->starter.starter.Startnummer), 203);
    QCOMPARE(int(m->starter.starter.Punkte), 4711);
    QCOMPARE(int(m->starter.starter.State), 4);
    QCOMPARE(QByteArray(m->starter.starter.WbName), QByteArray(31, 'x'));
    QCOMPARE(scores.count(), 1);
    QCOMPARE(scores.at(0).at(1).toInt(), 1);

    // The same starter again: the name stays, points and state follow.
    strcpy(score.WbName, "Neu");
    score.Punkte = 5000;
    score.State = 6;
    engine->AnzeigeWertung(&score, chief2);
    QCOMPARE(QByteArray(m->starter.starter.WbName), QByteArray(31, 'x'));
    QCOMPARE(int(m->starter.starter.Punkte), 5000);
    QCOMPARE(int(m->starter.starter.State), 6);

    // Floors 0 and beyond 3 are nobody's.
    engine->AnzeigeWertung(&score, TolkaAddress(Chief, 0, 0));
    engine->AnzeigeWertung(&score, TolkaAddress(Chief, 4, 0));
    QCOMPARE(scores.count(), 2);

    QSignalSpy places(engine, SIGNAL(Platz(int, int)));
    engine->PlatzReceived(3, chief2);
    QCOMPARE(places.count(), 1);
    QCOMPARE(places.at(0).at(0).toInt(), 3);
    QCOMPARE(places.at(0).at(1).toInt(), 1);
}

void TestZozozNetEngine::pauseOnAll()
{
    QSignalSpy all(engine, SIGNAL(PauseOnAll(bool)));
    engine->PauseReceived(true, chief1);
    engine->PauseReceived(true, TolkaAddress(Chief, 2, 0));
    engine->PauseReceived(false, chief1);
    // Floor 3 is outside the two floors in use: its pause never counts.
    engine->PauseReceived(true, chief1);
    QList<bool> values;
    for (const QList<QVariant>& a : all)
        values << a.at(0).toBool();
    QCOMPARE(values, QList<bool>({ false, true, false, true }));
    QCOMPARE(int(engine->floorMirror(0)->pause), 1);
}

void TestZozozNetEngine::textMessages()
{
    NetTextMessage msg;
    msg.time = QTime(9, 5, 7);
    msg.type = 2;
    msg.text = "<b>Akku</b> schwach";
    engine->TextMessage(msg, TolkaAddress(Chief, 2, 0));
    QList<Notification*> shown = EngineFixture::notifications();
    QCOMPARE(shown.size(), 1);
    QStringList texts;
    for (QLabel* l : shown.first()->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            texts << l->text();
    QCOMPARE(texts, QStringList({ "09:05:07  Chief  Fläche2", "<b>Akku</b> schwach" }));
    QCOMPARE(shown.first()->palette().color(QPalette::WindowText), QColor(Qt::white));
    delete shown.first();

    // A lost display reports itself as an error that stays; a lost NetMon says nothing.
    AppLocation display;
    display.address = TolkaAddress(Anzeige, 1, 0);
    engine->appLost(display);
    AppLocation monitor;
    monitor.address = TolkaAddress(NetMon, 0, 0);
    engine->appLost(monitor);
    shown = EngineFixture::notifications();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first()->palette().color(QPalette::WindowText), QColor(Qt::red));
    QVERIFY(!shown.first()->closeTimer().isActive());
    delete shown.first();

    // Warnings off: a lost Chief shows no pop-up, but its floor is still reported.
    engine->enableWarnings(false);
    AppLocation chief;
    chief.address = chief1;
    engine->appLost(chief);
    QVERIFY(EngineFixture::notifications().isEmpty());
    QCOMPARE(engine->currentMessage(), QString("Chief 1 DISconnected."));
}

void TestZozozNetEngine::repeatedTextMessageSupersedes_data()
{
    QTest::addColumn<int>("area"); // of the second message's Chief
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("popups");
    QTest::newRow("the same again") << 2 << 3 << "Akku leer" << 1;
    QTest::newRow("the same from another Chief") << 1 << 3 << "Akku leer" << 2;
    QTest::newRow("another text") << 2 << 3 << "Drucker leer" << 2;
    QTest::newRow("the same as a warning") << 2 << 2 << "Akku leer" << 2;
}

// A Chief that sends its error again: the newer pop-up takes the place of the older one, instead of
// a column of the same error that stays all day.
void TestZozozNetEngine::repeatedTextMessageSupersedes()
{
    QFETCH(int, area);
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, popups);
    NetTextMessage msg;
    msg.time = QTime(9, 5, 7);
    msg.type = 3;
    msg.text = "Akku leer";
    engine->TextMessage(msg, TolkaAddress(Chief, 2, 0));
    msg.time = QTime(9, 6, 0);
    msg.type = type;
    msg.text = text;
    engine->TextMessage(msg, TolkaAddress(Chief, area, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList shown = EngineFixture::notificationTexts();
    QCOMPARE(shown.size(), popups);
    QVERIFY2(shown.join('\n').contains("09:06:00"), qPrintable(shown.join('\n')));
}

// "Chief 3 GETRENNT." stayed on the screen after "Chief 3 verbunden": a lost peer's error stays until
// read, or until that peer is heard again; others' stay.
void TestZozozNetEngine::lostPeersPopupGoesWhenHeardAgain()
{
    AppLocation chief;
    chief.address = chief1;
    AppLocation display;
    display.address = TolkaAddress(Anzeige, 1, 0);
    AppLocation otherChief;
    otherChief.address = TolkaAddress(Chief, 2, 0);
    engine->newApp(chief);
    engine->appLost(chief);
    engine->appLost(display);
    const QList<Notification*> shown = EngineFixture::notifications();
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.at(0)->isVisible() && shown.at(1)->isVisible());
    const QString apart = NotificationCheck::misplaced(shown, QGuiApplication::primaryScreen()->availableGeometry());
    QVERIFY2(apart.isEmpty(), qPrintable(apart));
    // The pop-ups by their titles ("10:00:00  Chief  Fläche1").
    const bool chiefFirst = EngineFixture::notificationTexts().at(0).contains("Chief");
    const QPointer<Notification> chiefLost(shown.at(chiefFirst ? 0 : 1));
    const QPointer<Notification> displayLost(shown.at(chiefFirst ? 1 : 0));
    QVERIFY(EngineFixture::notificationTexts().at(chiefFirst ? 1 : 0).contains("Anzeige"));

    engine->newApp(otherChief);
    engine->newApp(chief);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!chiefLost);
    QVERIFY(displayLost && displayLost->isVisible());
    // Moved up into the place of the one that went.
    QCOMPARE(displayLost->y(), QGuiApplication::primaryScreen()->availableGeometry().top());
    engine->newApp(display);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!displayLost);
}

// A Chief's counter goes back, past its first transmissions, further than copies come: its
// packets show neither that it runs on nor that it is new, so nothing greets it anew. The office
// says which floor may stand silent, also with the terminals' warnings off, until that Chief is
// greeted.
void TestZozozNetEngine::floorThatMayStandSilentIsNamed()
{
    RawNetPeer raw;
    QVERIFY(raw.openLoopback());
    engine->enableWarnings(false);
    const QString host = QStringLiteral("chief-brief");
    raw.announce(chief1, host, 100);
    QVERIFY(RawNetPeer::waitFor([&] { return engine->floorState(0) == 1; }, 3000));
    raw.announce(chief1, host, 109);
    EngineFixture::spin(50);
    LumoClock::instance().advance(6000);
    raw.announce(chief1, host, 101);
    QVERIFY(RawNetPeer::waitFor([] { return !EngineFixture::notifications().isEmpty(); }, 3000));
    const QStringList texts = EngineFixture::notificationTexts();
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains("Chief  Fläche1 |  | Der Chief der Fläche 1 wurde vielleicht neu gestartet"),
        qPrintable(texts.first()));
    QVERIFY2(texts.first().contains("beenden Sie den Chief der Fläche 1 und starten Sie ihn neu."),
        qPrintable(texts.first()));
    const QPointer<Notification> told(EngineFixture::notifications().first());
    const QString cut = NotificationCheck::cut(told);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QCOMPARE(engine->currentMessage(), QString("Chief 1 vielleicht neu gestartet?"));
    if (!qEnvironmentVariableIsEmpty("LUMO_PICTURES"))
        told->grab().save(qEnvironmentVariable("LUMO_PICTURES") + "/silentfloor.png");
    // Said once; another packet at that counter says nothing new.
    raw.announce(chief1, host, 101);
    EngineFixture::spin(50);
    QCOMPARE(EngineFixture::notifications().size(), 1);
    // It goes on from there while the counter it went back from stays silent: a run started again,
    // greeted anew, and the word is gone.
    LumoClock::instance().advance(6000);
    raw.announce(chief1, host, 102);
    QVERIFY(RawNetPeer::waitFor([&] { return !told; }, 3000));
    QCOMPARE(engine->currentMessage(), QString("Chief 1 wurde neu gestartet."));
}

void TestZozozNetEngine::chiefLeftOrStartedAgain_data()
{
    QTest::addColumn<QString>("then"); // what the running Chief's host sends after its first words
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("status"); // none: as it was
    QTest::addColumn<QString>("popup"); // the words of the pop-up left, or none
    QTest::newRow("its SHUTDOWN") << "shutdown" << 1 << "Chief 1 DISconnected."
                                  << "Das Programm ist nicht mehr erreichbar (oder wurde beendet)";
    QTest::newRow("a new run's PING") << "ping anew" << 1 << "Chief 1 wurde neu gestartet."
                                      << "Das Programm wurde neu gestartet, ohne sich abzumelden, und wird neu "
                                         "angemeldet.";
    QTest::newRow("a copy of its own PING, read late") << "ping again" << 0 << ""
                                                       << "";
}

// A Chief that left is told as gone until it is back; one that was started again without its
// SHUTDOWN is told as that, and greeted at once; a late copy of its PING tells nothing.
void TestZozozNetEngine::chiefLeftOrStartedAgain()
{
    QFETCH(QString, then);
    QFETCH(int, lost);
    QFETCH(QString, status);
    QFETCH(QString, popup);
    RawNetPeer raw;
    QVERIFY(raw.openLoopback());
    const QString host = QStringLiteral("chief-again");
    const QByteArray firstPing = RawNetPeer::pingBody(host);
    raw.send(RawNetPeer::packet(NET_PING, chief1, host, 0, 0, 0, 0, firstPing));
    QVERIFY(RawNetPeer::waitFor([&] { return engine->floorState(0) == 1; }, 3000));
    for (quint16 c = 1; c <= 40; c += 13)
        raw.announce(chief1, host, c);
    QVERIFY(f.driveFloor1(9));
    QSignalSpy gone(engine->netIo(), &TolkaNetIo::appLost);
    EngineFixture::spin(30);
    const QString before = engine->currentMessage();
    if (then == "shutdown") {
        raw.send(RawNetPeer::packet(NET_SHUTDOWN, chief1, host, 0, 0, 0, 41));
    } else {
        QTest::qWait(2);
        raw.send(RawNetPeer::packet(
            NET_PING, chief1, host, 0, 0, 0, 0, then == "ping anew" ? RawNetPeer::pingBody(host) : firstPing));
    }
    RawNetPeer::waitFor([&] { return gone.count() > 0; }, lost ? 3000 : 300);
    EngineFixture::spin(50);
    QCOMPARE(gone.count(), lost);
    QCOMPARE(engine->currentMessage(), status.isEmpty() ? before : status);
    QCOMPARE(engine->floorState(0), then == "shutdown" ? 0 : then == "ping anew" ? 1 : 9);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QStringList texts = EngineFixture::notificationTexts();
    QCOMPARE(texts.size(), popup.isEmpty() ? 0 : 1);
    if (!popup.isEmpty()) {
        QVERIFY2(texts.first().endsWith(" | " + popup), qPrintable(texts.first()));
        const QString cut = NotificationCheck::cut(EngineFixture::notifications().first());
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        if (!qEnvironmentVariableIsEmpty("LUMO_PICTURES"))
            EngineFixture::notifications().first()->grab().save(
                qEnvironmentVariable("LUMO_PICTURES") + "/chief-" + then.section(' ', -1) + ".png");
    }
}

void TestZozozNetEngine::restartsOneAfterAnother_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("a Chief") << int(Chief);
    QTest::newRow("a display") << int(Anzeige);
}

// A peer that starts again and again (or datagrams in its name): each restart is greeted as a
// first connection is, one pop-up tells of them all, and what the office holds does not grow with
// their number: a display's greeting that still waits in the send queue is the new run's too.
void TestZozozNetEngine::restartsOneAfterAnother()
{
    QFETCH(int, kind);
    RawNetPeer raw;
    QVERIFY(raw.openLoopback());
    const TolkaAddress peer(kind, 1, 0);
    const QString host = QStringLiteral("again-and-again");
    int lost = 0;
    connect(engine->netIo(), &TolkaNetIo::appLost, this, [&](const AppLocation& a) {
        if (a.address == peer)
            ++lost;
    });
    qint64 sentMs = QDateTime::currentMSecsSinceEpoch();
    QPointer<Notification> popup;
    qint64 heap = 0;
    int widgets = 0;
    for (int restarts = 0; restarts < 2000;) {
        // In bursts, as the transport reads what came meanwhile at once.
        for (int k = 0; k < 50; ++k, ++restarts)
            raw.send(RawNetPeer::packet(NET_PING, peer, host, 0, 0, 0, 0, RawNetPeer::pingBody(host, ++sentMs)));
        QVERIFY(RawNetPeer::waitFor([&] { return lost == restarts - 1; }, 5000));
        EngineFixture::spin(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<Notification*> open = EngineFixture::notifications();
        QVERIFY2(open.size() <= 1, qPrintable(EngineFixture::notificationTexts().join('\n')));
        if (kind == Chief) {
            QCOMPARE(open.size(), 1);
            if (restarts == 50)
                popup = open.first();
            QVERIFY2(open.first() == popup, "a pop-up made anew for a restart");
        }
        raw.clear();
        if (restarts == 200) {
            heap = liveHeapBytes();
            widgets = QApplication::allWidgets().size();
        }
    }
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    // 1800 restarts more: less than 100 bytes each, or the office keeps something of each of them.
    const qint64 grown = liveHeapBytes() - heap;
    QVERIFY2(grown < 180000, qPrintable(QString("%1 bytes more after 1800 restarts").arg(grown)));
    if (kind == Chief) {
        QCOMPARE(engine->currentMessage(), QString("Chief 1 wurde neu gestartet."));
        QVERIFY2(EngineFixture::notificationTexts().first().endsWith(
                     " | Das Programm wurde neu gestartet, ohne sich abzumelden, und wird neu angemeldet."),
            qPrintable(EngineFixture::notificationTexts().first()));
    }
}

// One program started twice on one host with one address: both are the Chief, said once, and
// the floor is not set back for each packet of the other.
void TestZozozNetEngine::twoProgramsAsOneChief()
{
    RawNetPeer raw;
    QVERIFY(raw.openLoopback());
    const QString host = QStringLiteral("chief-twice");
    raw.send(RawNetPeer::packet(NET_PING, chief1, host, 0, 0, 0, 500, RawNetPeer::pingBody(host)));
    QVERIFY(RawNetPeer::waitFor([&] { return engine->floorState(0) == 1; }, 3000));
    QVERIFY(f.driveFloor1(9));
    int lost = 0;
    connect(engine->netIo(), &TolkaNetIo::appLost, this, [&](const AppLocation& a) {
        if (a.address == chief1)
            ++lost;
    });
    // The second program starts: its PING is a restart, as the office cannot tell yet, until the
    // first program answers that PING at a counter of its own.
    QTest::qWait(2);
    const QByteArray secondPing = RawNetPeer::pingBody(host);
    raw.send(RawNetPeer::packet(NET_PING, chief1, host, 0, 0, 0, 0, secondPing));
    QVERIFY(RawNetPeer::waitFor([&] { return lost == 1; }, 3000));
    quint32 loopback = 0x7F000001;
    raw.send(RawNetPeer::packet(NET_PONG, chief1, host, 0, 0, 0, 500,
        secondPing + QByteArray(reinterpret_cast<const char*>(&loopback), int(sizeof loopback))));
    QVERIFY(f.driveFloor1(9));
    for (quint16 k = 1; k <= 40; ++k) {
        raw.announce(chief1, host, quint16(500 + k));
        raw.announce(chief1, host, k);
        RawNetPeer::settle(5);
    }
    EngineFixture::spin(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(lost, 1);
    QCOMPARE(engine->floorState(0), 9);
    QCOMPARE(engine->currentMessage(), QString("Zwei Programme melden sich als Chief 1!"));
    const QStringList texts = EngineFixture::notificationTexts();
    QCOMPARE(texts.size(), 1); // the second program's start was no restart
    QVERIFY2(
        texts.filter("zwei Programme")
            .first()
            .endsWith(
                " | Auf dem Rechner 'chief-twice' melden sich zwei Programme als Chief der Fläche 1. Das Büro kann "
                "sie nicht auseinanderhalten und nimmt beide als diesen Chief.\n\nBeenden Sie eines der beiden "
                "Programme."),
        qPrintable(texts.join('\n')));
    for (Notification* n : EngineFixture::notifications()) {
        const QString cut = NotificationCheck::cut(n);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        if (!qEnvironmentVariableIsEmpty("LUMO_PICTURES"))
            n->grab().save(qEnvironmentVariable("LUMO_PICTURES") + "/two-programs.png");
    }
}

QTEST_MAIN(TestZozozNetEngine)
#include "tst_zozoznetengine.moc"
