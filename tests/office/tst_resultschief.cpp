// lumo-test: veth 3
// lumo-test: timeout 300
// Routine sheets out and results in between the office network engine and a scripted Chief in
// another network namespace, with a display in a third: one sheet on the way at a time, whole
// results with the officials' names stored once, and the result lists the displays get.
#include "office/notification.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumodb.h"
#include "core/lumoprompt.h"
#include "net/tolkanetio.h"

#include "enginefixture.h"
#include "heldfile.h"
#include "netpeerprocess.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest/QtTest>
#include <cstring>
#include <memory>

class TestResultsChief : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sheetsWaitForTheChiefsAnswer();
    void resultWithOfficialsStoredOnce();
    void unstoredResultIsNotAcknowledged();
    void resultIsAcknowledgedWhileAQuestionIsOpen();
    void resultWhileAnotherProgramReads_data();
    void resultWhileAnotherProgramReads();
    void displaysFollowTheRunningFloor();
    void chiefGoneWhileAsked();

private:
    bool startPeer(NetPeerProcess& peer, int host, int kind, int floor);
    // The Chief of floor 1 holding the sheet of 101, its answer to it acknowledged.
    bool chiefWithSheet101(NetPeerProcess& chief);
    // One second of the program clock, with the peers kept heard (see tst_enginechief).
    void tick(int n = 1);
    bool tickUntil(const std::function<bool()>& cond, int maxTicks);
    static QStringList lines(NetPeerProcess& peer, const QString& prefix);

    QStringList hosts;
    EngineFixture f;
    ZozozNetEngine* engine = nullptr;
};

void TestResultsChief::initTestCase()
{
    hosts = qEnvironmentVariable("LUMO_NETNS_HOSTS").split(' ', Qt::SkipEmptyParts);
    if (hosts.size() < 3)
        QSKIP("not inside the three-host test namespaces: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestResultsChief::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
    engine = f.engine;
}

void TestResultsChief::cleanup()
{
    f.tearDown();
}

bool TestResultsChief::startPeer(NetPeerProcess& peer, int host, int kind, int floor)
{
    if (!peer.start(hosts.at(host), QStringLiteral("--scripted-chief"), kind, floor, 0,
            QStringLiteral("peer-%1-%2").arg(kind).arg(floor)))
        return false;
    return RawNetPeer::waitFor([&] { return engine->netIo()->hasApp(TolkaAddress(kind, floor, 0)); }, 10000);
}

bool TestResultsChief::chiefWithSheet101(NetPeerProcess& chief)
{
    if (!startPeer(chief, 1, Chief, 1))
        return false;
    engine->processSendQueue(f.fx->db.getWbIdByStartNr(101));
    const bool sent = chief.waitLine("sent 4/9 101", 5000);
    EngineFixture::spin(200);
    return sent;
}

void TestResultsChief::tick(int n)
{
    for (int k = 0; k < n; ++k) {
        engine->netIo()->ping();
        EngineFixture::spin(15);
        LumoClock::instance().advance(1000);
        EngineFixture::spin(40);
    }
}

bool TestResultsChief::tickUntil(const std::function<bool()>& cond, int maxTicks)
{
    for (int k = 0; k < maxTicks && !cond(); ++k)
        tick();
    return cond();
}

QStringList TestResultsChief::lines(NetPeerProcess& peer, const QString& prefix)
{
    return peer.linesStartingWith(prefix);
}

void TestResultsChief::sheetsWaitForTheChiefsAnswer()
{
    NetPeerProcess chief;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    // The floor stays in its handshake, so nothing but the changed sheets goes to the Chief.
    chief.command("wettkampf none");
    chief.command("answer silent");
    EngineFixture::spin(100);
    for (int nr : { 101, 102, 103 }) {
        Starter_t s;
        QVERIFY(f.fx->db.getStarterByID(s, f.fx->db.getWbIdByStartNr(nr)));
        s.Bestleistung = quint16(nr);
        QVERIFY(f.fx->db.updateStarter(&s) > 0);
    }
    QVERIFY(chief.waitLine("got 4/3 101 ", 5000));
    // Unanswered, the next sheet waits: half a second of real time brings nothing.
    EngineFixture::spin(500);
    QCOMPARE(lines(chief, "got 4/3").size(), 1);

    tick(5);
    QVERIFY(chief.waitLine("got 4/3 102 ", 5000));
    QVERIFY(EngineFixture::shown("warn").join(' ').contains("Startnummer <b>101</b>"));
    QVERIFY(EngineFixture::shown("warn").join(' ').contains("Keine Antwort vom Chief"));
    chief.command("answer ok");
    EngineFixture::spin(100);
    tick(5);
    // 102 went unanswered as well; 103 is answered and nothing is left.
    QVERIFY(chief.waitLine("sent 4/9 103", 5000));
    QVERIFY(RawNetPeer::waitFor(
        [&] { return engine->currentMessage() == QString("Wertungsbogen 103 an den Chief gesendet"); }, 3000));
    QCOMPARE(EngineFixture::shown("warn").size(), 2);
    QStringList order;
    for (const QString& l : lines(chief, "got 4/3"))
        order << l.section(' ', 2, 2);
    QCOMPARE(order, QStringList({ "101", "102", "103" }));
}

void TestResultsChief::resultWithOfficialsStoredOnce()
{
    NetPeerProcess chief;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    // The Chief knows the sheet of 101.
    engine->processSendQueue(f.fx->db.getWbIdByStartNr(101));
    QVERIFY(chief.waitLine("sent 4/9 101", 5000));

    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    chief.command("officials Otto Anna1 Sven1 Anna2 Sven2 Anna3 Sven3");
    chief.command("result 101 3 6");
    QVERIFY(present.wait(5000));
    chief.command("result 101 3 6");
    QVERIFY(chief.waitLine("sent 5/1 101", 5000));
    QVERIFY(chief.waitLine("sent 5/1 101", 5000));
    QVERIFY(RawNetPeer::waitFor(
        [&] { return engine->currentMessage() == QString("Wertungsbogen 101 identisch zum Chief"); }, 5000));
    QCOMPARE(present.count(), 1);

    const QList<QStringList> rows = RawSqlite::rows(f.fx->db.fileName,
        "SELECT Gericht, Ansager, Schreiber, Obmann, AbzugSchw, Startnummer FROM wertung ORDER BY Gericht;");
    QCOMPARE(rows.size(), 3);
    for (int p = 1; p <= 3; ++p) {
        const Wertung_t w = ScriptedChief::panelWertung(6, p);
        QCOMPARE(rows.at(p - 1),
            QStringList({ QString::number(p), QString("Anna%1").arg(p), QString("Sven%1").arg(p), "Otto",
                QString::number(w.AbzugSchw), "101" }));
    }
}

void TestResultsChief::unstoredResultIsNotAcknowledged()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;
    QVERIFY(RawSqlite::exec(
        file, "CREATE TRIGGER nostore BEFORE INSERT ON wertung BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;"));

    // Every resend is handled anew and fails again: the Chief gives up and says so.
    const int acked = lines(chief, "acked").size();
    chief.command("result 101 3 6");
    QVERIFY(chief.waitLine("failed ", 10000));
    QCOMPARE(lines(chief, "acked").size(), acked);
    QCOMPARE(RawSqlite::value(file, "SELECT count(*) FROM wertung;"), QString("0"));
    QVERIFY(EngineFixture::shown("warn").join(' ').contains("konnte nicht gespeichert werden"));

    // Once the file takes it again, the same result is stored and acknowledged.
    QVERIFY(RawSqlite::exec(file, "DROP TRIGGER nostore;"));
    chief.command("result 101 3 6");
    QVERIFY(RawNetPeer::waitFor([&] { return lines(chief, "acked").size() == acked + 1; }, 5000));
    QCOMPARE(RawSqlite::value(file, "SELECT count(*) FROM wertung;"), QString("3"));
    QCOMPARE(lines(chief, "failed").size(), 1);
}

void TestResultsChief::resultIsAcknowledgedWhileAQuestionIsOpen()
{
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;

    // The result comes in while the box waits for the user: stored and acknowledged meanwhile.
    bool acked = false;
    QString rows;
    const int before = lines(chief, "acked").size();
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown&) {
        chief.command("result 101 3 6");
        acked = RawNetPeer::waitFor([&] { return lines(chief, "acked").size() == before + 1; }, 5000);
        rows = RawSqlite::value(file, "SELECT count(*) FROM wertung;");
    });
    engine->displayWarning(QStringLiteral("Bitte bestätigen"));
    LumoPrompt::instance().setWhileOpen({});
    QVERIFY(acked);
    QCOMPARE(rows, QString("3"));
    QVERIFY(lines(chief, "failed").isEmpty());
}

void TestResultsChief::resultWhileAnotherProgramReads_data()
{
    QTest::addColumn<int>("readMs"); // real time the other program reads the file; -1: until the Chief gave up
    // A resend stores the result and is acknowledged.
    QTest::newRow("read 0.3 s") << 300;
    QTest::newRow("read 1.7 s") << 1700;
    // As long as the Chief resends: its last copy, given up as it goes out, meets the read's end.
    // Stored once and no box, or not stored and the box.
    QTest::newRow("read 2 s") << 2000;
    QTest::newRow("read longer than the resends") << -1;
}

// Another program reads the file while a Chief's result comes in (another office comparing with
// it): the result is not acknowledged until it is stored, the status line says it waits, a resend
// stores it once, the windows never stand still for more than 100 ms, and a box comes only when
// the Chief's resends are over without it stored, saying how to get it.
void TestResultsChief::resultWhileAnotherProgramReads()
{
    QFETCH(int, readMs);
    NetPeerProcess chief;
    QVERIFY(chiefWithSheet101(chief));
    const QString file = f.fx->db.fileName;
    const int acked = lines(chief, "acked").size();
    QStringList status;
    connect(engine, &QStatusBar::messageChanged, this, [&status](const QString& text) { status << text; });
    std::unique_ptr<HeldFile> reader(new HeldFile(file, "BEGIN; SELECT COUNT(*) FROM wertung;"));
    QVERIFY2(reader->holds(), qPrintable(reader->error));
    // The longest time the event loop went without its timer while the file was held all along, in
    // real time (the seam cannot see a thread standing still). Once it is free, a store takes as
    // long as the disk does.
    qint64 stall = 0;
    bool heldAtTick = true;
    QElapsedTimer sinceTick;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, [&] {
        const qint64 gap = sinceTick.restart();
        const bool held = reader->holds();
        if (held && heldAtTick)
            stall = qMax(stall, gap);
        heldAtTick = held;
    });
    if (readMs >= 0)
        reader->releaseAfter(readMs);
    sinceTick.start();
    ticker.start(5);
    chief.command("result 101 3 6");
    QString sent;
    QVERIFY(chief.waitLine("sent 5/1 101 ", 5000, &sent));
    const QString seq = sent.section(' ', 3);
    QVERIFY(RawNetPeer::waitFor(
        [&] { return lines(chief, "acked " + seq).size() + lines(chief, "failed " + seq).size() > 0; }, 10000));
    // No box while the Chief still sends it again; the box follows its last resend.
    const QStringList early = EngineFixture::shown("warn");
    EngineFixture::spin(800);
    ticker.stop();
    reader.reset();

    const QString rows = RawSqlite::value(file, "SELECT count(*) FROM wertung;");
    const QStringList warnings = EngineFixture::shown("warn");
    QVERIFY2(status.contains("Wertungsbogen 101 vom Chief 1 wartet: die Datenbank ist gerade gesperrt"),
        qPrintable(status.join(" | ")));
    QVERIFY2(stall < 100, qPrintable(QString("the event loop stood still for %1 ms").arg(stall)));
    if (readMs >= 0 && (readMs < 2000 || rows == "3")) {
        QCOMPARE(rows, QString("3"));
        QCOMPARE(warnings, QStringList());
        QVERIFY2(status.lastIndexOf("Wertungsbogen 101 vom Chief erhalten")
                > status.indexOf("Wertungsbogen 101 vom Chief 1 wartet: die Datenbank ist gerade gesperrt"),
            qPrintable(status.join(" | ")));
        if (readMs < 2000)
            QCOMPARE(lines(chief, "acked " + seq).size(), 1);
    } else {
        QCOMPARE(rows, QString("0"));
        QCOMPARE(lines(chief, "acked").size(), acked);
        QCOMPARE(early, QStringList());
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings.first(),
            QString(
                "Die Wertung für den Starter <b>101</b> vom Chief 1 konnte nicht gespeichert werden:<br>%1<br><br>Der "
                "Chief hat keine Empfangsbestätigung erhalten. Bitte fordern Sie die Wertung noch einmal vom "
                "Chief 1 an (<b>alle Wertungen</b>), sobald das andere Programm die Datenbank freigibt.")
                .arg(LumoDB::lockedText().toHtmlEscaped()));
    }
    // The Chief's resend by hand, the file free again: stored once more over the same rows.
    LumoPrompt::instance().clearShown();
    chief.command("result 101 3 7");
    QVERIFY(chief.waitLine("sent 5/1 101 ", 5000, &sent));
    QVERIFY(chief.waitLine("acked " + sent.section(' ', 3), 5000));
    QCOMPARE(RawSqlite::value(file, "SELECT count(*) FROM wertung;"), QString("3"));
    // Nothing is left to be given up later.
    LumoClock::instance().advance(5000);
    EngineFixture::spin(100);
    QCOMPARE(EngineFixture::shown("warn"), QStringList());
}

void TestResultsChief::displaysFollowTheRunningFloor()
{
    NetPeerProcess chief, display;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    chief.command("list 101:1000 102:1100 103:1200");
    for (int nr : { 101, 102, 103 })
        engine->processSendQueue(f.fx->db.getWbIdByStartNr(nr));
    QVERIFY(chief.waitLine("sent 4/9 103", 5000));
    // A display is greeted with the competition, the factors and the result lists.
    QVERIFY(startPeer(display, 2, Anzeige, 1));
    QVERIFY(display.waitLine("got 4/1 Landesmeisterschaft", 5000));
    QVERIFY(display.waitLine("got 2/10 98", 5000));
    QVERIFY(display.waitLine("got 2/5 4", 5000));

    // While the floor is still settling a result is stored but no list goes out.
    QVERIFY(tickUntil([&] { return engine->floorState(0) == 5; }, 30));
    QSignalSpy present(engine, SIGNAL(wertungPresent(int)));
    chief.command("result 101 2 1");
    QVERIFY(present.wait(5000));
    EngineFixture::spin(300);
    QCOMPARE(lines(display, "got 2/5").size(), 1);

    // Running: each result is followed by the new list of its category.
    QVERIFY(tickUntil([&] { return engine->floorState(0) == 9; }, 40));
    chief.command("result 102 2 2");
    QVERIFY(present.wait(5000));
    QVERIFY(display.waitLine("got 2/5 ", 5000));
    chief.command("result 103 3 3");
    QVERIFY(present.wait(5000));
    QVERIFY(display.waitLine("got 2/5 ", 5000));
    QCOMPARE(present.count(), 3);
    QCOMPARE(lines(display, "got 2/5").size(), 3);

    // A display asks for starters: the one that exists, then the whole list.
    display.command("request 101 999");
    QVERIFY(display.waitLine("got 2/7 101 ", 5000));
    QVERIFY(display.waitLine("got 2/5 4", 5000));
    QCOMPARE(lines(display, "got 2/7").size(), 1);

    // A hand-scored result goes to its floor's display the same way; factors go to every display.
    engine->sendHandwertung(f.fx->db.getWbIdByStartNr(103));
    QVERIFY(display.waitLine("got 2/7 103 ", 5000));
    QVERIFY(display.waitLine("got 2/5 4", 5000));
    engine->sendFactors();
    QVERIFY(display.waitLine("got 2/10 98", 5000));
}

void TestResultsChief::chiefGoneWhileAsked()
{
    // The office restarted with every start of floor 1 scored; its Chief comes with an empty list,
    // so each sheet is asked about before it goes. The Chief ends while the first question is open.
    for (int nr : { 101, 102, 103 }) {
        Wertung_t w;
        memset(&w, 0, sizeof w);
        w.WbID = f.fx->db.getWbIdByStartNr(nr);
        w.WettID = f.fx->wettId;
        w.State = 4;
        w.Gericht = 1;
        QVERIFY(f.fx->db.insertWertung(&w) > 0);
    }
    NetPeerProcess chief;
    QVERIFY(startPeer(chief, 1, Chief, 1));
    chief.command("list");
    bool gone = false;
    int sentBefore = -1;
    LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
        if (box.kind != "ask" || sentBefore >= 0)
            return;
        chief.command("quit");
        gone = RawNetPeer::waitFor([&] { return !engine->netIo()->hasApp(f.chief1); }, 5000)
            && engine->floorState(0) == 0;
        sentBefore = f.sentTo(f.chief1);
    });
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QVERIFY(tickUntil([&] { return sentBefore >= 0; }, 40));
    LumoPrompt::instance().setWhileOpen({});
    QVERIFY(gone);
    QVERIFY(chief.linesStartingWith("got 4/3").isEmpty());

    // Answered after it had gone: nothing more goes out to it, and no box per sheet says so.
    tick(20);
    QCOMPARE(f.sentTo(f.chief1), sentBefore);
    QCOMPARE(EngineFixture::shown("ask").size(), 1);
    QStringList failures;
    for (const QString& t : EngineFixture::shown("warn"))
        if (t.contains("konnte nicht an den Chief gesendet werden"))
            failures << t;
    QCOMPARE(failures, QStringList());
    const QStringList notes = EngineFixture::notificationTexts();
    QCOMPARE(notes.size(), 1);
    QVERIFY2(notes.first().contains("101, 102, 103"), qPrintable(notes.first()));
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    QApplication app(argc, argv);
    TestResultsChief t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_resultschief.moc"
