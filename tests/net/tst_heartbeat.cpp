// lumo-test: netns
// Heartbeat, liveness, own address and the network warnings of the transport, against hand-made
// peers in a private namespace; the long waits run on the program clock.
#include "net/tolkanetio.h"
#include "net/tolkanetstatistic.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"

#include "netnsinterfaces.h"
#include "rawnetpeer.h"
#include "receiveddata.h"

#include <QtTest/QtTest>

class TestHeartbeat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void intervals_data();
    void intervals();
    void heartbeatFollowsAddressChange();
    void duplicateApplication_data();
    void duplicateApplication();
    void claimingTakenAddress();
    void silentPeerLost();
    void shutdownLosesPeerAtOnce();
    void versionConflictReportedOnce();
    void deadNetworkWarnsOnce();
    void deadNetworkWhenNotEvenLoopback();
    void ownHeartbeatBackThroughExternal();
    void sameHostApplicationHeardOnce();
    void aloneOnWorkingNetworkForAMinute();
    void receiveCheckAfterClockJump();
    void rejoinEvery180Seconds();
    void reconnectOnlyWithRejoin();
    void statisticBothWays();

private:
    RawNetPeer m_raw;
};

static QStringList s_log;
static QMutex s_logLock;
static void captureLog(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    QMutexLocker lock(&s_logLock);
    s_log.append(msg);
}
static int logged(const QString& line)
{
    QMutexLocker lock(&s_logLock);
    return s_log.count(line);
}

static void advance(int ms)
{
    LumoClock::instance().advance(ms);
    RawNetPeer::settle(50); // the timers fire queued
}

void TestHeartbeat::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(m_raw.openLoopback());
}

void TestHeartbeat::init()
{
    RawNetPeer::settle(20);
    m_raw.clear();
    LumoPrompt::instance().clearShown();
    QMutexLocker lock(&s_logLock);
    s_log.clear();
}

void TestHeartbeat::cleanup()
{
    qInstallMessageHandler(nullptr);
    NetnsInterfaces::setLoopback(true);
    NetnsInterfaces::removeExternal();
}

// Steps of one second on the program clock, each with time for the heartbeats it makes due to go
// out and come back; until cond holds or the seconds are up. The seconds taken.
static int runSeconds(
    int seconds, const std::function<bool()>& cond = [] { return false; })
{
    for (int i = 1; i <= seconds; ++i) {
        LumoClock::instance().advance(1000);
        RawNetPeer::settle(30);
        if (cond())
            return i;
    }
    return seconds;
}

void TestHeartbeat::intervals_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("interval");
    QTest::newRow("listener") << int(NetMon) << 0 << 5000;
    QTest::newRow("office") << int(Zevid) << 0 << 6500;
    QTest::newRow("Chief of floor 1") << int(Chief) << 1 << 5600;
    QTest::newRow("timekeeper of floor 15") << int(Timekeeper) << 15 << 10500;
}

void TestHeartbeat::intervals()
{
    QFETCH(int, kind);
    QFETCH(int, area);
    QFETCH(int, interval);
    TolkaNetIo io(kind, area, 0);
    QCOMPARE(io.heartbeatInterval(), interval);
}

void TestHeartbeat::heartbeatFollowsAddressChange()
{
    TolkaNetIo io(NetMon, 0, 0);
    QSignalSpy changed(&io, SIGNAL(ownAddrChanged(TolkaAddress&)));
    QVERIFY(io.setOwnAddress(Chief, 1, 0));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(io.heartbeatInterval(), 5600);
    // Announced on the wire: SHUTDOWN under the old address, then PING under the new one.
    QVERIFY(RawNetPeer::waitFor([&] { return !m_raw.heardOf(NET_PING).isEmpty(); }, 2000));
    const QList<RawNetPeer::Heard> shutdowns = m_raw.heardOf(NET_SHUTDOWN);
    QCOMPARE(shutdowns.size(), 1);
    QCOMPARE(int(shutdowns.at(0).packet.source), 0x00);
    QCOMPARE(int(m_raw.heardOf(NET_PING).last().packet.source), 0x11);
    QVERIFY(shutdowns.at(0).packet.counter < m_raw.heardOf(NET_PING).last().packet.counter);

    // The same address again: no SHUTDOWN, no PING, but the signal.
    m_raw.clear();
    QVERIFY(io.setOwnAddress(Chief, 1, 0));
    QCOMPARE(changed.count(), 2);
    RawNetPeer::settle(200);
    QVERIFY(m_raw.heardOf(NET_SHUTDOWN).isEmpty() && m_raw.heardOf(NET_PING).isEmpty());

    // The heartbeat thread takes the new interval over: beats of the own host, 5600 ms apart.
    auto beats = [&] {
        QList<qint64> at;
        for (const RawNetPeer::Heard& h : m_raw.heardOf(NET_PONG)) {
            NetPongBody body;
            memcpy(&body, h.packet.payload, sizeof body);
            if (h.packet.source == 0x11 && body.ipv4 == 0)
                at << h.atMs;
        }
        return at;
    };
    QVERIFY(RawNetPeer::waitFor([&] { return beats().size() >= 2; }, 14000));
    const qint64 gap = beats().at(1) - beats().at(0);
    QVERIFY2(gap >= 5300 && gap <= 6000, qPrintable(QString("heartbeat gap %1 ms").arg(gap)));
}

void TestHeartbeat::duplicateApplication_data()
{
    QTest::addColumn<int>("ownKind");
    QTest::addColumn<QString>("otherHost");
    QTest::addColumn<QString>("warning"); // empty: none
    const QString text("<b>duplicated Application</b><br><br>Das gleiche Programm läuft auch auf dem Rechner Namens "
                       "'<b>%1</b>'!");
    QTest::newRow("Chief") << int(Chief) << "other-chief" << text.arg("other-chief");
    QTest::newRow("host name escaped") << int(Chief) << "<i>x</i>" << text.arg("&lt;i&gt;x&lt;/i&gt;");
    QTest::newRow("info terminal never warns") << int(InfoTerm) << "other-info" << QString();
    QTest::newRow("listener never warns") << int(NetMon) << "other-monitor" << QString();
}

void TestHeartbeat::duplicateApplication()
{
    QFETCH(int, ownKind);
    QFETCH(QString, otherHost);
    QFETCH(QString, warning);
    TolkaNetIo io(ownKind, 1, 0);
    QSignalSpy warnings(&io, SIGNAL(Warning(QString)));
    RawNetPeer::settle(200); // the own PING and its answer pass without a warning
    QCOMPARE(warnings.count(), 0);
    m_raw.announce(io.getOwnAddress(), otherHost);
    RawNetPeer::settle(300);
    if (warning.isEmpty()) {
        QCOMPARE(warnings.count(), 0);
    } else {
        QCOMPARE(warnings.count(), 1);
        QCOMPARE(warnings.at(0).at(0).toString(), warning);
    }
}

void TestHeartbeat::claimingTakenAddress()
{
    TolkaNetIo io(NetMon, 0, 0);
    m_raw.announce(TolkaAddress(Zevid, 0, 0), "second-office");
    m_raw.announce(TolkaAddress(Chief, 2, 0), "chief-two");
    QVERIFY(RawNetPeer::waitFor([&] { return io.hasApp(TolkaAddress(Zevid, 0, 0)); }, 2000));
    QSignalSpy warnings(&io, SIGNAL(Warning(QString)));
    QSignalSpy changed(&io, SIGNAL(ownAddrChanged(TolkaAddress&)));
    m_raw.clear();
    QVERIFY(!io.setOwnAddress(Zevid, 0, 0));
    QCOMPARE(warnings.count(), 1);
    QVERIFY(warnings.at(0).at(0).toString().contains("'<b>second-office</b>'"));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(io.getOwnAddress(), TolkaAddress(NetMon, 0, 0));
    RawNetPeer::settle(200);
    QVERIFY(m_raw.heardOf(NET_SHUTDOWN).isEmpty()); // the refused change announced nothing

    // A listener's address is never refused.
    QVERIFY(io.setOwnAddress(Chief, 3, 0));
    m_raw.announce(TolkaAddress(NetMon, 0, 0), "other-monitor");
    QVERIFY(RawNetPeer::waitFor([&] { return io.hasApp(TolkaAddress(NetMon, 0, 0)); }, 2000));
    QVERIFY(io.setOwnAddress(NetMon, 0, 0));
}

void TestHeartbeat::silentPeerLost()
{
    TolkaNetIo io(Zevid, 0, 0);
    QSignalSpy lost(&io, SIGNAL(appLost(AppLocation)));
    const TolkaAddress chief(Chief, 1, 0);
    m_raw.announce(chief, "quiet-chief");
    QVERIFY(RawNetPeer::waitFor([&] { return io.hasApp(chief); }, 2000));
    advance(24000);
    QVERIFY(io.hasApp(chief));
    advance(2000);
    QVERIFY(!io.hasApp(chief));
    // The transport's own entry may go the same way on the program clock; the Chief went once.
    QList<AppLocation> gone;
    for (const QList<QVariant>& args : lost)
        if (args.at(0).value<AppLocation>().address == chief)
            gone << args.at(0).value<AppLocation>();
    QCOMPARE(gone.size(), 1);
    QCOMPARE(QString::fromUtf8(gone.at(0).host), QString("quiet-chief"));
}

void TestHeartbeat::shutdownLosesPeerAtOnce()
{
    TolkaNetIo io(Zevid, 0, 0);
    QSignalSpy lost(&io, SIGNAL(appLost(AppLocation)));
    const TolkaAddress display(Anzeige, 1, 0);
    m_raw.announce(display, "display-a");
    m_raw.announce(display, "display-b");
    QVERIFY(RawNetPeer::waitFor([&] { return io.appList().count() >= 3; }, 2000));
    m_raw.send(RawNetPeer::packet(NET_SHUTDOWN, display, "display-a"));
    QVERIFY(RawNetPeer::waitFor([&] { return lost.count() == 1; }, 1000));
    QCOMPARE(QString::fromUtf8(lost.at(0).at(0).value<AppLocation>().host), QString("display-a"));
    QVERIFY(io.hasApp(display)); // the one on the other host stays
}

void TestHeartbeat::versionConflictReportedOnce()
{
    TolkaNetIo io(Zevid, 0, 0);
    QSignalSpy warnings(&io, SIGNAL(Warning(QString)));
    NetPongBody body = {};
    const QByteArray pong(reinterpret_cast<const char*>(&body), sizeof body);
    NetPacket older = RawNetPeer::packet(NET_PONG, TolkaAddress(Chief, 1, 0), "old-chief", 0, 0, 0, 1, pong);
    older.version = 11;
    NetPacket newer = RawNetPeer::packet(NET_PONG, TolkaAddress(Anzeige, 2, 0), "new-display", 0, 0, 0, 1, pong);
    newer.version = 13;
    NetPacket data = RawNetPeer::packet(NET_DATA, TolkaAddress(Jury, 1, 1), "old-judge", 0x30, 0, 1, 1, "x");
    data.version = 11; // only PONGs are listed
    m_raw.send(older);
    m_raw.send(older);
    m_raw.send(newer);
    m_raw.send(data);
    RawNetPeer::settle(200);
    QVERIFY(!io.hasApp(TolkaAddress(Chief, 1, 0))); // dropped, not taken in

    advance(10000); // ten liveness rounds after the interface came up
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(warnings.at(0).at(0).toString(),
        QString("<b>Versions Konflikt!</b><br><br>Folgende Rechner verwenden eine andere, inkompatible "
                "Softwareversion:<br><br>FL=1 Chief (old-chief)  <b>&auml;ltere</b> Version<br>"
                "FL=2 Anzeige (new-display)  <b>neuere</b> Version<br>"));
    advance(20000);
    QCOMPARE(warnings.count(), 1);
}

// A firewall on the external interface: the own heartbeat still arrives through loopback, nothing
// through the interface.
void TestHeartbeat::deadNetworkWarnsOnce()
{
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    TolkaNetIo io(Zevid, 0, 0);
    const time_t start = LumoClock::instance().currentTime();
    time_t warnedAt = 0;
    connect(&io, &TolkaNetIo::Warning, this, [&] { warnedAt = LumoClock::instance().currentTime(); });
    QSignalSpy warnings(&io, SIGNAL(Warning(QString)));
    RawNetPeer::settle(300);
    QVERIFY(NetnsInterfaces::leaveGroup("10.77.0.1") >= 1);
    runSeconds(40, [&] { return warnings.count() > 0; });
    QCOMPARE(warnings.count(), 1);
    // The last external sign of life was at the start; the loopback heartbeat comes every 6.5 s and
    // is more than 25 s later with the fourth.
    QVERIFY2(warnedAt - start >= 26 && warnedAt - start <= 30,
        qPrintable(QString("warned after %1 s").arg(qint64(warnedAt - start))));
    QVERIFY(warnings.at(0).at(0).toString().startsWith("Keine Daten über das externe Netzwerk!<br>"));
    runSeconds(40);
    QCOMPARE(warnings.count(), 1); // quiet until traffic is seen again
}

// Not even the own heartbeat comes back through loopback, while the external interface still
// brings it: the check's second condition alone.
void TestHeartbeat::deadNetworkWhenNotEvenLoopback()
{
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    TolkaNetIo io(Zevid, 0, 0);
    const time_t start = LumoClock::instance().currentTime(); // the own PING's answer came back
    time_t warnedAt = 0;
    connect(&io, &TolkaNetIo::Warning, this, [&] { warnedAt = LumoClock::instance().currentTime(); });
    RawNetPeer::settle(300);
    QVERIFY(NetnsInterfaces::setLoopback(false));
    runSeconds(40, [&] { return warnedAt != 0; });
    QVERIFY(warnedAt != 0);
    QVERIFY2(warnedAt - start >= 25 && warnedAt - start <= 28,
        qPrintable(QString("warned after %1 s").arg(qint64(warnedAt - start))));
}

// The own heartbeat comes back through the external interface: a round-trip sample of the own row.
void TestHeartbeat::ownHeartbeatBackThroughExternal()
{
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    TolkaNetIo io(Zevid, 0, 0);
    auto ownPongs = [&] {
        for (const NetStatistic& s : io.statistic()->rows())
            if (s.key == 0)
                return int(s.pongs);
        return 0;
    };
    runSeconds(7, [&] { return ownPongs() > 0; });
    QVERIFY(RawNetPeer::waitFor([&] { return ownPongs() > 0; }, 500));
    // One heartbeat, one sample: its copy through loopback is not counted as well.
    QCOMPARE(ownPongs(), 1);
}

// Another application of this machine reaches the transport through the loopback broadcast and,
// looped back, through the external interface: it is heard once.
void TestHeartbeat::sameHostApplicationHeardOnce()
{
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    TolkaNetIo io(Zevid, 0, 0);
    ReceivedData got(io);
    QSignalSpy found(&io, SIGNAL(newApp(AppLocation)));
    RawNetPeer group;
    QVERIFY(group.openMulticast(QHostAddress("10.77.0.1"), true));
    RawNetPeer::settle(200);
    m_raw.clear();
    const TolkaAddress chief(Chief, 1, 0);
    NetPingBody body = {};
    toUtf8Buffer(body.host, io.hostName(), sizeof body.host);
    const NetPacket ping = RawNetPeer::packet(
        NET_PING, chief, io.hostName(), 0, 0, 0, 40, QByteArray(reinterpret_cast<const char*>(&body), sizeof body));
    const NetPacket data = RawNetPeer::packet(NET_DATA, chief, io.hostName(), 0x30, 0, 77, 41, "result");
    for (const NetPacket& p : { ping, data }) {
        m_raw.send(p);
        group.send(p);
    }
    QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() == 1; }, 2000));
    RawNetPeer::settle(300);
    QCOMPARE(got.payloads.size(), 1);
    int answers = 0;
    for (const RawNetPeer::Heard& h : m_raw.heardOf(NET_PONG))
        answers += h.packet.source == 0x30 && h.packet.payload[68] != 0; // an answer carries the PING's address
    QCOMPARE(answers, 1);
    QCOMPARE(m_raw.heardOf(NET_ACK, 77, false).size(), 1);
    int chiefFound = 0;
    for (const QList<QVariant>& args : found)
        chiefFound += args.at(0).value<AppLocation>().address == chief;
    QCOMPARE(chiefFound, 1);
}

// An office alone on a working interface for a minute: its own heartbeat keeps the network alive.
void TestHeartbeat::aloneOnWorkingNetworkForAMinute()
{
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    TolkaNetIo io(Zevid, 0, 0);
    io.enableRejoin(true); // with the "Netzwerk Bugfix" on, a warning would also reconnect
    qInstallMessageHandler(captureLog);
    QSignalSpy warnings(&io, SIGNAL(Warning(QString)));
    QSignalSpy periods(io.statistic(), SIGNAL(sendStatistic(NetStatisticList)));
    runSeconds(65);
    QCOMPARE(warnings.count(), 0);
    QCOMPARE(logged("TolkaNetIo::reconnect()"), 0);

    QVERIFY(periods.count() >= 1);
    const NetStatisticList list = periods.at(0).at(0).value<NetStatisticList>();
    NetStatistic own;
    own.key = 1;
    for (const NetStatistic& s : list)
        if (s.key == 0)
            own = s;
    QCOMPARE(own.key, 0u);
    QVERIFY2(own.pongs >= 8, qPrintable(QString("%1 heartbeats came back in a minute").arg(own.pongs)));
    QVERIFY(own.sent >= own.pongs);
    {
        QMutexLocker lock(&s_logLock);
        s_log.clear();
    }
    io.statistic()->printStatistic(NetStatisticList() << own);
    QMutexLocker lock(&s_logLock);
    QCOMPARE(s_log.size(), 1);
    QVERIFY2(s_log.at(0).startsWith("Alive:") && !s_log.at(0).contains("DEAD"), qPrintable(s_log.at(0)));
}

// 25 liveness rounds in one burst (the program clock jumped) while a datagram waits: the read they
// force has not run yet, so they are no 25 rounds of a permanently full receive queue.
void TestHeartbeat::receiveCheckAfterClockJump()
{
    TolkaNetIo io(Zevid, 0, 0);
    QSignalSpy texts(&io, SIGNAL(sendTextMessage(QString)));
    RawNetPeer::settle(200);
    m_raw.announce(TolkaAddress(Chief, 1, 0), "waiting-chief");
    QThread::msleep(50); // in the socket, not yet read
    LumoClock::instance().advance(25000);
    RawNetPeer::settle(300);
    QCOMPARE(texts.count(), 0);
    QVERIFY(io.hasApp(TolkaAddress(Chief, 1, 0)));
}

void TestHeartbeat::rejoinEvery180Seconds()
{
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    TolkaNetIo io(Zevid, 0, 0);
    qInstallMessageHandler(captureLog);
    io.enableRejoin(true);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QString("inform"));
    QCOMPARE(shown.at(0).title, QString("Netzwerk Bugfix"));

    advance(1000);
    QCOMPARE(logged("TolkaNetIo::rejoin()"), 1);
    QCOMPARE(logged("lumoa rejoin Multicast ..."), 1);
    advance(170000);
    QCOMPARE(logged("TolkaNetIo::rejoin()"), 1);
    advance(11000);
    QCOMPARE(logged("TolkaNetIo::rejoin()"), 2);

    // Still a member of the group afterwards.
    RawNetPeer outside;
    QVERIFY(outside.openMulticast(QHostAddress("10.77.0.1"), true));
    ReceivedData got(io);
    outside.send(RawNetPeer::packet(NET_DATA, TolkaAddress(Chief, 1, 0), "outside", 0x30, 0, 1, 1, "joined"));
    QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.contains("joined"); }, 2000));
}

void TestHeartbeat::reconnectOnlyWithRejoin()
{
    TolkaNetIo io(Zevid, 0, 0);
    qInstallMessageHandler(captureLog);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    io.slotReconnect();
    QCOMPARE(logged("TolkaNetIo::reconnect()"), 0);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, QString("ask"));
    QCOMPARE(shown.at(0).title, QString("Netzwerk rücksetzen"));
    QCOMPARE(shown.at(0).text, QString("Wollen Sie die Netzwerkverbidung wirklich neu initialisieren?"));

    io.enableRejoin(true);
    io.slotReconnect(); // no answer queued: the default, No
    QCOMPARE(logged("TolkaNetIo::reconnect()"), 0);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    io.slotReconnect();
    QCOMPARE(logged("TolkaNetIo::reconnect()"), 1);

    // The sockets are open again.
    ReceivedData got(io);
    m_raw.send(RawNetPeer::packet(NET_DATA, TolkaAddress(Chief, 1, 0), "after-reset", 0x30, 0, 1, 1, "again"));
    QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.contains("again"); }, 2000));
}

void TestHeartbeat::statisticBothWays()
{
    TolkaNetIo io(Zevid, 0, 0);
    QList<NetStatisticList> lists;
    QList<TolkaAddress> senders;
    connect(&io, &TolkaNetIo::StatisticReceived, this, [&](NetStatisticList l, TolkaAddress& from) {
        lists << l;
        senders << from;
    });
    QByteArray body(96, '\0');
    for (int i = 0; i < 3; ++i) {
        NetStatistic s;
        s.key = quint32(0x1100 + i);
        s.sent = quint16(i + 1);
        s.toWire(body.data() + 32 * i);
    }
    m_raw.send(RawNetPeer::packet(NET_STATISTIC, TolkaAddress(Chief, 1, 0), "stat-chief", 0, 0, 0, 1, body));
    QVERIFY(RawNetPeer::waitFor([&] { return lists.size() == 1; }, 2000));
    QCOMPARE(lists.at(0).size(), 3);
    QCOMPARE(lists.at(0).at(2).key, 0x1102u);
    QCOMPARE(int(lists.at(0).at(2).sent), 3);
    QCOMPARE(senders.at(0), TolkaAddress(Chief, 1, 0));

    // Every 60 s the own counters go out, the own row (answers to PINGs) among them.
    m_raw.clear();
    advance(60000);
    QVERIFY(RawNetPeer::waitFor([&] { return !m_raw.heardOf(NET_STATISTIC).isEmpty(); }, 2000));
    const NetPacket p = m_raw.heardOf(NET_STATISTIC).first().packet;
    QCOMPARE(int(p.source), 0x30);
    QVERIFY(p.size > 0 && p.size % 32 == 0);
    bool own = false;
    for (int i = 0; i < p.size / 32; ++i) {
        const NetStatistic s = NetStatistic::fromWire(p.payload + 32 * i);
        if (s.key == 0)
            own = s.sent >= 1;
    }
    QVERIFY(own);
}

QTEST_MAIN(TestHeartbeat)
#include "tst_heartbeat.moc"
