// lumo-test: veth 2
// lumo-test: timeout 300
// Peers on two hosts finding and losing each other, and the claim of an address that another
// host holds. One test waits for the real 25 s of silence.
#include "net/tolkanetio.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"

#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "netpeerprogram.h"
#include "rawnetpeer.h"

#include <QtTest/QtTest>
#include <sched.h>
#include <unistd.h>

class TestHeartbeatHosts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void peersFindEachOtherAndSeeTheStop();
    void claimRefusedNamingTheOtherHost();
    void duplicateWarnedOnBothHosts();
    void killedPeerLostAfter25Seconds();

private:
    QString m_peerNetns;
};

static const char* kOwnHost = "office-host";

void TestHeartbeatHosts::initTestCase()
{
    const QStringList hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to open the scoring network on real interfaces");
    m_peerNetns = hosts.at(1);
    // A host name of this process's own, so that warnings can name it.
    QCOMPARE(unshare(CLONE_NEWUTS), 0);
    QCOMPARE(sethostname(kOwnHost, strlen(kOwnHost)), 0);
    LumoPrompt::instance().setTestMode(true);
}

void TestHeartbeatHosts::peersFindEachOtherAndSeeTheStop()
{
    // Two copies of the peer program, one on each host.
    NetPeerProcess a, b;
    QVERIFY(a.start(QString(), "--net-peer", Chief, 1, 0, "peer-a"));
    QVERIFY(b.start(m_peerNetns, "--net-peer", Chief, 2, 0, "peer-b"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(a.waitLine("new 1 2 0 peer-b", 5600));
    QVERIFY(b.waitLine("new 1 1 0 peer-a", qMax<qint64>(1, 5600 - clock.elapsed())));
    a.command("quit");
    QVERIFY(b.waitLine("lost 1 1 0 peer-a", 1500)); // its SHUTDOWN, not the 25 s of silence
}

void TestHeartbeatHosts::claimRefusedNamingTheOtherHost()
{
    NetPeerProcess other;
    QVERIFY(other.start(m_peerNetns, "--net-peer", Zevid, 0, 0, "other-office"));
    TolkaNetIo office(NetMon, 0, 0);
    QVERIFY(RawNetPeer::waitFor([&] { return office.hasApp(TolkaAddress(Zevid, 0, 0)); }, 7000));
    QSignalSpy warnings(&office, SIGNAL(Warning(QString)));
    QVERIFY(office.ping());
    QVERIFY(!office.setOwnAddress(Zevid, 0, 0));
    QCOMPARE(warnings.count(), 1);
    QCOMPARE(warnings.at(0).at(0).toString(),
        QString("<b>duplicated Application</b><br><br>Das gleiche Programm läuft auch auf dem Rechner Namens "
                "'<b>other-office</b>'!"));
    QCOMPARE(office.getOwnAddress(), TolkaAddress(NetMon, 0, 0));
}

void TestHeartbeatHosts::duplicateWarnedOnBothHosts()
{
    NetPeerProcess other;
    QVERIFY(other.start(m_peerNetns, "--net-peer", Chief, 1, 0, "chief-b"));
    TolkaNetIo chief(Chief, 1, 0); // the same address, started on this host regardless
    QSignalSpy warnings(&chief, SIGNAL(Warning(QString)));
    // Each hears the other's heartbeat (or the answer to its PING) and names the other host.
    QVERIFY(other.waitLine(QStringLiteral("warn <b>duplicated Application</b>"), 8000));
    QVERIFY(other.linesStartingWith("warn ").first().contains(QStringLiteral("'<b>%1</b>'").arg(kOwnHost)));
    QVERIFY(RawNetPeer::waitFor([&] { return warnings.count() > 0; }, 8000));
    QVERIFY(warnings.at(0).at(0).toString().contains("'<b>chief-b</b>'"));
}

void TestHeartbeatHosts::killedPeerLostAfter25Seconds()
{
    TolkaNetIo office(Zevid, 0, 0);
    NetPeerProcess chief;
    QVERIFY(chief.start(m_peerNetns, "--net-peer", Chief, 3, 0, "doomed-chief"));
    const TolkaAddress address(Chief, 3, 0);
    QVERIFY(RawNetPeer::waitFor([&] { return office.hasApp(address); }, 7000));
    QList<AppLocation> lost;
    QList<time_t> lostAt;
    connect(&office, &TolkaNetIo::appLost, this, [&](AppLocation app) {
        if (app.address == address) {
            lost << app;
            lostAt << LumoClock::instance().currentTime();
        }
    });
    chief.kill(); // SIGKILL: no SHUTDOWN
    QVERIFY(RawNetPeer::waitFor([&] { return !lost.isEmpty(); }, 40000));
    const time_t lastHeard = qMax(lost.at(0).lastData, lost.at(0).lastPacket);
    const qint64 silence = qint64(lostAt.at(0) - lastHeard);
    QVERIFY2(silence >= 26 && silence <= 27, qPrintable(QString("lost after %1 s of silence").arg(silence)));
    QCOMPARE(lost.size(), 1);
}

int main(int argc, char** argv)
{
    if (NetPeerProgram::wanted(argc, argv))
        return NetPeerProgram::run(argc, argv);
    QCoreApplication app(argc, argv);
    TestHeartbeatHosts t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_heartbeathosts.moc"
