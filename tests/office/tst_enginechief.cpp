// lumo-test: veth 3
// lumo-test: timeout 300
// The office network engine against scripted Chiefs running in other network namespaces on the
// program's own transport and message layer: the handshake of a floor from its first sighting to
// the running state, a Chief that never answers, a competition the user rejects, two floors at
// once, and a second office on the network.
#include "office/notification.h"
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "net/tolkanetio.h"

#include "enginefixture.h"
#include "heldfile.h"
#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "netpeerprogram.h"
#include "officefixture.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

class TestEngineChief : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void handshakeToRunning();
    void silentChiefBecomesUnusable();
    void rejectedCompetition();
    void twoFloorsIndependently();
    void chiefStartedAgain_data();
    void chiefStartedAgain();
    void secondOfficeMakesNetworkUnusable();

private:
    bool startChief(NetPeerProcess& chief, int host, int floor);
    // One second of the program clock: the office pings (so the Chiefs stay heard while the clock
    // runs ahead of real time), the tick runs, the Chiefs answer.
    void tick(int n = 1);
    bool tickUntil(const std::function<bool()>& cond, int maxTicks);
    // The ticks until the first floor runs, or -1 after maxTicks; each tick runs before ("between").
    int ticksUntilRunning(int maxTicks, const std::function<void()>& between = {});
    static QStringList gotLines(NetPeerProcess& chief, const QString& prefix = QStringLiteral("got "));
    // The Chief has printed at least count lines starting with prefix, now or within 5 s.
    static bool gotWithin(NetPeerProcess& chief, const QString& prefix, int count);

    QStringList hosts;
    QTemporaryDir dir;
    int files = 0;
    OfficeFixture* fx = nullptr;
    ZozozNetEngine* engine = nullptr;
};

void TestEngineChief::initTestCase()
{
    hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 3)
        QSKIP("not inside the three-host test namespaces: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestEngineChief::init()
{
    fx = new OfficeFixture;
    QVERIFY2(fx->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 2), qPrintable(fx->lastError));
    QVERIFY(fx->addStarter(101, "Anna Alt") > 0);
    QVERIFY(fx->addStarter(102, "Berta Bach") > 0);
    QVERIFY(fx->addStarter(103, "Carla Cramer") > 0);
    QVERIFY(fx->addStarter(201, "Dora Dorn") > 0);
    engine = new ZozozNetEngine(&fx->db, nullptr, nullptr);
    LumoPrompt::instance().clearShown();
}

void TestEngineChief::cleanup()
{
    for (Notification* n : EngineFixture::notifications())
        delete n;
    delete engine;
    engine = nullptr;
    delete fx;
    fx = nullptr;
}

bool TestEngineChief::startChief(NetPeerProcess& chief, int host, int floor)
{
    if (!chief.start(
            hosts.at(host), QStringLiteral("--scripted-chief"), Chief, floor, 0, QStringLiteral("chief-%1").arg(floor)))
        return false;
    return RawNetPeer::waitFor([&] { return engine->netIo()->hasApp(TolkaAddress(Chief, floor, 0)); }, 10000);
}

void TestEngineChief::tick(int n)
{
    for (int k = 0; k < n; ++k) {
        engine->netIo()->ping();
        RawNetPeer::waitFor([] { return false; }, 15);
        LumoClock::instance().advance(1000);
        RawNetPeer::waitFor([] { return false; }, 40);
    }
}

bool TestEngineChief::tickUntil(const std::function<bool()>& cond, int maxTicks)
{
    for (int k = 0; k < maxTicks; ++k) {
        if (cond())
            return true;
        tick();
    }
    return cond();
}

int TestEngineChief::ticksUntilRunning(int maxTicks, const std::function<void()>& between)
{
    for (int k = 0; k <= maxTicks; ++k) {
        if (engine->floorState(0) == ZozozNetEngine::StateRunning)
            return k;
        if (between)
            between();
        tick();
    }
    return -1;
}

QStringList TestEngineChief::gotLines(NetPeerProcess& chief, const QString& prefix)
{
    QStringList out;
    for (const QString& l : chief.linesStartingWith(prefix))
        out << l.mid(4);
    return out;
}

bool TestEngineChief::gotWithin(NetPeerProcess& chief, const QString& prefix, int count)
{
    return RawNetPeer::waitFor([&] { return chief.linesStartingWith(prefix).size() >= count; }, 5000);
}

void TestEngineChief::handshakeToRunning()
{
    NetPeerProcess chief;
    QVERIFY(startChief(chief, 1, 1));
    // The Chief has scored 101, has 102 unscored and lacks 103.
    chief.command("list 101:1234 102:-100000");
    // A qualification with one threshold of its own; thresholds go out as whole points.
    QVERIFY(setQualiWettkampf(true));
    QVERIFY(setQualiPoints(makeCombinedID(2, 1, 4), 12.99));

    // Heard before the office claims its address: greeted when it does.
    QCOMPARE(engine->floorState(0), 0);
    QVERIFY(engine->isNetworkUsable());
    QCOMPARE(engine->floorState(0), 1);

    QVERIFY(tickUntil([&] { return engine->floorState(0) == 9; }, 60));
    QVERIFY(chief.waitLine("got 3/1 0", 3000));
    QVERIFY(LumoPrompt::instance().shown().isEmpty());

    QStringList handshake;
    for (const QString& l : gotLines(chief))
        if (l.startsWith("3/"))
            handshake << l;
    QCOMPARE(handshake, QStringList({ "3/2", "3/4 98", "3/3", "3/1 0" }));
    // Discipline outermost, then age class, then sex.
    QStringList quali;
    for (int diszi = 1; diszi <= 7; ++diszi)
        for (int ak = 1; ak <= 7; ++ak)
            for (int sex = 1; sex <= 2; ++sex)
                quali << QStringLiteral("%1:%2")
                             .arg(makeCombinedID(diszi, sex, ak))
                             .arg(diszi == 2 && sex == 1 && ak == 4 ? 1200 : 3000);
    QCOMPARE(chief.linesStartingWith("quali "), QStringList({ "quali " + quali.join(' ') }));
    // The sheets the Chief lacks went to it, one after the other as it answered.
    QVERIFY(gotWithin(chief, "got 4/3 ", 2));
    QStringList sheets;
    for (const QString& l : gotLines(chief, "got 4/3 "))
        sheets << l.section(' ', 1, 1);
    QCOMPARE(sheets, QStringList({ "102", "103" }));
    QVERIFY(gotLines(chief, "got 4/1").isEmpty());
}

void TestEngineChief::silentChiefBecomesUnusable()
{
    QVERIFY(engine->isNetworkUsable());
    NetPeerProcess chief;
    QVERIFY(startChief(chief, 1, 1));
    chief.command("wettkampf none");
    QVERIFY(tickUntil([&] { return engine->floorState(0) == 1; }, 5));

    QVERIFY(tickUntil([&] { return engine->floorState(0) == 10; }, 60));
    RawNetPeer::waitFor([] { return false; }, 200);
    QCOMPARE(gotLines(chief, "got 3/2").size(), 11);
    // Every third request comes with the office's competition.
    QCOMPARE(gotLines(chief, "got 4/1 Landesmeisterschaft").size(), 3);
    // Unusable, it gets nothing more.
    tick(9);
    QCOMPARE(gotLines(chief, "got 3/").size(), 11);
}

void TestEngineChief::rejectedCompetition()
{
    QVERIFY(engine->isNetworkUsable());
    NetPeerProcess chief;
    QVERIFY(startChief(chief, 1, 1));
    chief.command("wettkampf 2024-05-11 <i>Kreispokal</i>");
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QVERIFY(tickUntil([&] { return engine->floorState(0) == 10; }, 30));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QString("ask"));
    QVERIFY2(shown.at(0).text.contains("<b>Chief 1:</b><br>&lt;i&gt;Kreispokal&lt;/i&gt; am 11.05.2024"),
        qPrintable(shown.at(0).text));
    tick(6);
    QCOMPARE(engine->floorState(0), 10);
    QVERIFY(gotLines(chief, "got 3/4").isEmpty());
}

void TestEngineChief::twoFloorsIndependently()
{
    QVERIFY(engine->isNetworkUsable());
    NetPeerProcess chief1, chief2;
    QVERIFY(startChief(chief1, 1, 1));
    chief1.command("list 101:1000 102:1000 103:1000");
    // The second floor's Chief connects later and never sends its result list.
    tick(4);
    QVERIFY(startChief(chief2, 2, 2));
    chief2.command("list none");

    QVERIFY(tickUntil([&] { return engine->floorState(0) == 9; }, 60));
    QVERIFY(engine->floorState(1) >= 4 && engine->floorState(1) <= 6);
    QVERIFY(tickUntil([&] { return engine->floorState(1) == 10; }, 60));
    QCOMPARE(engine->floorState(0), 9);

    RawNetPeer::waitFor([] { return false; }, 200);
    QCOMPARE(gotLines(chief1, "got 3/3").size(), 1);
    QCOMPARE(gotLines(chief2, "got 3/3").size(), 11);
    QCOMPARE(gotLines(chief1, "got 3/1").size(), 1);
    QVERIFY(gotLines(chief2, "got 3/1").isEmpty());
    QVERIFY(gotLines(chief1, "got 4/3").isEmpty());
    QVERIFY(gotLines(chief2, "got 4/3").isEmpty());
}

void TestEngineChief::chiefStartedAgain_data()
{
    QTest::addColumn<int>("gapMs"); // by the program's clock, from the kill to the new start
    QTest::addColumn<bool>("resultWaits"); // the ended run's last result met another program holding the file
    QTest::newRow("again after 0.5 s") << 500 << false;
    QTest::newRow("again after 5 s") << 5000 << false;
    QTest::newRow("again after 0.5 s, its result waiting") << 500 << true;
}

// The Chief of floor 1 is killed (no SHUTDOWN reaches the office) and started again on its host,
// well within the presence timeout. Its ended run is lost as if it had left; the new one goes
// through the handshake, gets the sheets its list lacks and runs within the time of a first
// connection, and nothing asks the user. The ended run's result, stored or waiting for the file,
// is stored once; the new run's result is stored and acknowledged. The ended run's last datagrams,
// read once more while the floor runs, start nothing.
void TestEngineChief::chiefStartedAgain()
{
    QFETCH(int, gapMs);
    QFETCH(bool, resultWaits);
    const QString file = fx->db.fileName;
    const QString host = QStringLiteral("chief-1");
    // What reaches the office's host from the Chiefs' ones, and a way to read it there once more.
    RawNetPeer wire, replay;
    QVERIFY(wire.openMulticast(QHostAddress(qEnvironmentVariable("LUMO_NETNS_ADDRS").section(' ', 0, 0))));
    QVERIFY(replay.openLoopback());
    const auto fromChief = [&](const RawNetPeer::Heard& h) {
        return h.packet.source == TolkaAddress(Chief, 1, 0).addressByte() && QByteArray(h.packet.host) == host;
    };

    QVERIFY(engine->isNetworkUsable());
    NetPeerProcess chief;
    QVERIFY(startChief(chief, 1, 1));
    chief.command("list");
    const int firstConnection = ticksUntilRunning(60);
    QVERIFY(firstConnection > 0);
    // The floor runs as its last request goes out: what the Chief got is waited for, not read at once.
    QVERIFY(gotWithin(chief, "got 4/3 ", 3));
    QCOMPARE(gotLines(chief, "got 4/3 ").size(), 3);

    std::unique_ptr<HeldFile> other;
    if (resultWaits) {
        other.reset(new HeldFile(file, "BEGIN EXCLUSIVE;"));
        QVERIFY2(other->holds(), qPrintable(other->error));
    }
    chief.command("result 101 3 6");
    QString sent;
    QVERIFY(chief.waitLine("sent 5/1 101 ", 5000, &sent));
    QVERIFY(chief.waitLine((resultWaits ? "failed " : "acked ") + sent.section(' ', 3), 10000));
    QCOMPARE(engine->waitingResults(), resultWaits ? 1 : 0);
    // A Chief that has run a while: its counters are well ahead of a new run's.
    tick(60);
    QList<QByteArray> lastWords; // its last DATA and its last answer to the office's PING
    for (int type : { NET_DATA, NET_PONG }) {
        QByteArray last;
        for (const RawNetPeer::Heard& h : wire.heardOf(type))
            if (fromChief(h))
                last = h.bytes;
        QVERIFY(!last.isEmpty());
        lastWords << last;
    }

    chief.kill();
    for (int ms = gapMs; ms > 0; ms -= 1000) {
        engine->netIo()->ping();
        EngineFixture::spin(15);
        LumoClock::instance().advance(qMin(ms, 1000));
        EngineFixture::spin(40);
    }
    QSignalSpy lost(engine->netIo(), &TolkaNetIo::appLost);
    QVERIFY(chief.start(hosts.at(1), QStringLiteral("--scripted-chief"), Chief, 1, 0, host));
    // It kept what it had scored; it lacks the other sheets.
    chief.command("list 101:1234");
    QStringList toldAtRestart; // the pop-ups' words once the restart was told
    const int restarted = ticksUntilRunning(60, [&] {
        if (other && engine->floorState(0) >= 4)
            other.reset();
        if (lost.count() == 1 && toldAtRestart.isEmpty())
            for (const QString& text : EngineFixture::notificationTexts())
                toldAtRestart << text.section(QStringLiteral(" | "), -1);
    });
    qDebug("running again after %d ticks, the first connection after %d", restarted, firstConnection);
    QVERIFY2(restarted >= 0 && restarted <= firstConnection,
        qPrintable(QString("running after %1 ticks, first connection %2").arg(restarted).arg(firstConnection)));
    QCOMPARE(lost.count(), 1);
    QStringList handshake;
    const auto handshakeGot = [&] {
        handshake.clear();
        for (const QString& l : gotLines(chief))
            if (l.startsWith("3/") && l != "3/1 101")
                handshake << l;
        return handshake.size() >= 4;
    };
    QVERIFY2(RawNetPeer::waitFor(handshakeGot, 5000), qPrintable(handshake.join(", ")));
    QCOMPARE(handshake, QStringList({ "3/2", "3/4 98", "3/3", "3/1 0" }));
    QVERIFY(gotWithin(chief, "got 4/3 ", 2));
    QStringList sheets;
    for (const QString& l : gotLines(chief, "got 4/3 "))
        sheets << l.section(' ', 1, 1);
    QCOMPARE(sheets, QStringList({ "102", "103" }));
    QCOMPARE(EngineFixture::shown("ask"), QStringList());
    // Nothing says that its floor's Chief is gone: it was started again.
    QCOMPARE(toldAtRestart,
        QStringList({ "Das Programm wurde neu gestartet, ohne sich abzumelden, und wird neu "
                      "angemeldet." }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString& text : EngineFixture::notificationTexts())
        QVERIFY2(!text.contains("nicht mehr erreichbar"), qPrintable(text));

    chief.command("result 102 3 7");
    QVERIFY(chief.waitLine("sent 5/1 102 ", 5000, &sent));
    QVERIFY(chief.waitLine("acked " + sent.section(' ', 3), 5000));
    // The new run's first PING and its last DATA, read once more while its floor runs (through
    // another interface, or loopback beside it): the same PING and the same DATA.
    QByteArray newPing, newData;
    for (const RawNetPeer::Heard& h : wire.heardOf(NET_PING))
        if (fromChief(h))
            newPing = h.bytes;
    for (const RawNetPeer::Heard& h : wire.heardOf(NET_DATA))
        if (fromChief(h))
            newData = h.bytes;
    QVERIFY(!newPing.isEmpty() && !newData.isEmpty());
    int delivered = 0;
    const auto counting = connect(engine->netIo(), &TolkaNetIo::dataReceived, this, [&] { ++delivered; });
    replay.sendBytes(newPing);
    replay.sendBytes(newData);
    tick(2);
    disconnect(counting);
    QCOMPARE(delivered, 0);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(engine->floorState(0), int(ZozozNetEngine::StateRunning));
    QVERIFY(tickUntil([&] { return engine->waitingResults() == 0; }, 5));
    const QString panels = "SELECT group_concat(Gericht || ':' || AbzugSchw, ' ') FROM (SELECT * FROM wertung WHERE "
                           "Startnummer = %1 ORDER BY Gericht);";
    for (int nr : { 101, 102 }) {
        QStringList expected;
        for (int p = 1; p <= 3; ++p)
            expected << QString("%1:%2").arg(p).arg(ScriptedChief::panelWertung(nr == 101 ? 6 : 7, p).AbzugSchw);
        QCOMPARE(RawSqlite::value(file, panels.arg(nr).toUtf8().constData()), expected.join(' '));
    }

    // The ended run's last words, come late. The office may have asked the new run for the kept
    // result once it was stored, which the Chief gets in its own time: that request is not counted.
    QSignalSpy greeted(engine->netIo(), &TolkaNetIo::newApp);
    const auto requestsGot = [&] {
        int n = 0;
        for (const QString& l : gotLines(chief, "got 3/"))
            n += l != "3/1 101";
        return n;
    };
    const int requests = requestsGot();
    for (const QByteArray& bytes : lastWords)
        replay.sendBytes(bytes);
    tick(6);
    QCOMPARE(lost.count(), 1);
    QCOMPARE(greeted.count(), 0);
    QCOMPARE(engine->floorState(0), int(ZozozNetEngine::StateRunning));
    QCOMPARE(requestsGot(), requests);
    QCOMPARE(EngineFixture::shown("ask"), QStringList());
}

void TestEngineChief::secondOfficeMakesNetworkUnusable()
{
    NetPeerProcess other;
    QVERIFY(other.start(hosts.at(1), QStringLiteral("--net-peer"), Zevid, 0, 0, QStringLiteral("office-two")));
    QVERIFY(RawNetPeer::waitFor([&] { return engine->netIo()->hasApp(TolkaAddress(Zevid, 0, 0)); }, 10000));
    QVERIFY(!engine->isNetworkUsable());
    QVERIFY(!engine->isActive());
    QCOMPARE(engine->currentMessage(), QString("Network connection unusable!"));
}

int main(int argc, char** argv)
{
    if (ScriptedChief::wanted(argc, argv))
        return ScriptedChief::run(argc, argv);
    if (NetPeerProgram::wanted(argc, argv))
        return NetPeerProgram::run(argc, argv);
    QApplication app(argc, argv);
    TestEngineChief t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_enginechief.moc"
