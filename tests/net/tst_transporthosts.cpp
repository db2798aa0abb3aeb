// lumo-test: veth 2
// The office and a Chief as two processes on two hosts joined by a bridge: delivery with
// acknowledgement, resend to a peer that never answers, repeats, and a peer that restarts.
#include "net/tolkanetio.h"

#include "core/lumoprompt.h"

#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "netpeerprogram.h"
#include "rawnetpeer.h"
#include "receiveddata.h"

#include <QtTest/QtTest>

// Checks message delivery between the office and a Chief when each runs in its own process and
// network namespace. This process plays the office, or a judge built from raw packets, while main
// lets the same program act as the peer when its arguments ask for that. Payload travels over the
// bridge; the test steers the peer with text commands and reads its text lines back. Each test
// starts its own peer and waits until it has been discovered before sending. The host name and own
// address come from initTestCase, which therefore has to succeed first.
class TestTransportHosts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void deliveredOnceAndAcknowledged();
    void silentPeerSeesElevenTransmissions();
    void repeatedPacketAcknowledgedAgainDeliveredOnce();
    void restartedPeerIsHeard();

private:
    QString m_peerHost;
    QHostAddress m_ownIp;
};

void TestTransportHosts::initTestCase()
{
    const QStringList hosts = NetnsInterfaces::hosts();
    // A skip in initTestCase skips every test of the class, so hosts.at(1) below and in the tests
    // has an entry.
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to open the scoring network on real interfaces");
    m_peerHost = hosts.at(1);
    m_ownIp = QHostAddress(qEnvironmentVariable("LUMO_NETNS_ADDRS").split(' ', Qt::SkipEmptyParts).value(0));
    LumoPrompt::instance().setTestMode(true);
}

void TestTransportHosts::deliveredOnceAndAcknowledged()
{
    TolkaNetIo office(Zevid, 0, 0);
    ReceivedData got(office);
    QSignalSpy successes(&office, SIGNAL(TxSuccess(int)));
    NetPeerProcess chief;
    QVERIFY(chief.start(m_peerHost, "--net-peer", Chief, 1, 0, "chief-one"));
    const TolkaAddress chiefAddress(Chief, 1, 0);
    // Both directions of discovery are awaited: the office must list the Chief before it can
    // address it, and the Chief prints "new 3 0 0" once it knows the office, whose role, area and
    // id these are.
    QVERIFY(RawNetPeer::waitFor([&] { return office.hasApp(chiefAddress); }, 5000));
    QVERIFY(chief.waitLine("new 3 0 0 ", 5000));

    const int seq = office.sendUserData("hello chief", 11, &chiefAddress);
    QVERIFY(seq > 0);
    QVERIFY(chief.waitLine("data 3 0 0 hello chief", 5000));
    QVERIFY(RawNetPeer::waitFor([&] { return successes.count() == 1; }, 5000));
    QCOMPARE(successes.at(0).at(0).toInt(), seq);

    // And back: the Chief's result reaches the office, whatever area it names for it.
    chief.command("send 3 2 9 whole result 17");
    QVERIFY(chief.waitLine("txok ", 5000));
    QCOMPARE(got.lines(), QStringList { "1 1 0 whole result 17" });
    // Half a second for a late duplicate to arrive; without it the two counts below could pass too
    // early.
    RawNetPeer::settle(500);
    QCOMPARE(chief.linesStartingWith("data ").size(), 1);
    QCOMPARE(got.payloads.size(), 1);
}

void TestTransportHosts::silentPeerSeesElevenTransmissions()
{
    TolkaNetIo office(Zevid, 0, 0);
    NetPeerProcess mute;
    QVERIFY(mute.start(m_peerHost, "--net-silent", Chief, 2, 0, "mute-chief"));
    const TolkaAddress muteAddress(Chief, 2, 0);
    QVERIFY(RawNetPeer::waitFor([&] { return office.hasApp(muteAddress); }, 5000));
    QSignalSpy failures(&office, SIGNAL(TxFailure(int, QString)));
    const int seq = office.sendUserData("sheet", 5, &muteAddress);
    // Eleven transmissions leave ten gaps, so the failure comes only after several seconds at
    // most; the spy is created before the send so that it cannot be missed.
    QVERIFY(RawNetPeer::waitFor([&] { return failures.count() == 1; }, 6000));
    QCOMPARE(failures.at(0).at(0).toInt(), seq);
    QCOMPARE(failures.at(0).at(1).toString(), QString("too many resends"));

    RawNetPeer::settle(500);
    QList<qint64> times;
    // Filtering by sequence number leaves out whatever else the peer heard. Word 3, counted from
    // zero, is the time in milliseconds.
    for (const QString& line : mute.linesStartingWith(QStringLiteral("heard %1 ").arg(seq)))
        times << line.section(' ', 3, 3).toLongLong();
    QCOMPARE(times.size(), 11);
    for (int i = 1; i < times.size(); ++i) {
        const qint64 gap = times.at(i) - times.at(i - 1);
        QVERIFY2(gap >= 150 && gap <= 800, qPrintable(QString("gap %1 ms").arg(gap)));
    }
}

void TestTransportHosts::repeatedPacketAcknowledgedAgainDeliveredOnce()
{
    NetPeerProcess chief;
    QVERIFY(chief.start(m_peerHost, "--net-peer", Chief, 1, 0, "chief-one"));
    RawNetPeer judge;
    QVERIFY(judge.openMulticast(m_ownIp));
    const TolkaAddress judgeAddress(Jury, 1, 3);
    NetPacket data = RawNetPeer::packet(NET_DATA, judgeAddress, "raw-judge", 0x11, 0, 1, 1, "marks");
    judge.send(data);
    // Only the counter differs, so the receiver has to recognise the repeat by the remaining
    // fields.
    data.counter = 2; // the same packet once more, as after a lost acknowledgement
    RawNetPeer::settle(100);
    judge.send(data);
    auto acks = [&] {
        int n = 0;
        // Adds 1 for each acknowledgement from the Chief (0x11) to this judge (0x21 with id 3),
        // the address the peer prints as "2 1 3".
        for (const RawNetPeer::Heard& h : judge.heardOf(NET_ACK, 1, false))
            n += h.packet.source == 0x11 && h.packet.destination == 0x21 && h.packet.destinationId == 3;
        return n;
    };
    QVERIFY(RawNetPeer::waitFor([&] { return acks() == 2; }, 5000));
    QVERIFY(chief.waitLine("data 2 1 3 marks", 2000));
    RawNetPeer::settle(300);
    QCOMPARE(chief.linesStartingWith("data ").size(), 1);
}

void TestTransportHosts::restartedPeerIsHeard()
{
    TolkaNetIo office(Zevid, 0, 0);
    ReceivedData got(office);
    NetPeerProcess chief;
    QVERIFY(chief.start(m_peerHost, "--net-peer", Chief, 1, 0, "chief-one"));
    QVERIFY(chief.waitLine("new 3 0 0 ", 5000));
    for (int i = 1; i <= 3; ++i) {
        chief.command(QStringLiteral("send 3 0 0 before %1").arg(i));
        QVERIFY(chief.waitLine("txok ", 5000));
    }
    QCOMPARE(got.payloads.size(), 3);

    // Killed and started again at once: the office still lists the old one.
    chief.kill();
    QVERIFY(chief.start(m_peerHost, "--net-peer", Chief, 1, 0, "chief-one"));
    QVERIFY(chief.waitLine("new 3 0 0 ", 5000));
    chief.command("send 3 0 0 after restart");
    QVERIFY(chief.waitLine("txok ", 5000));
    QCOMPARE(got.lines().last(), QString("1 1 0 after restart"));
    // Three messages before the kill and one after: the new process's message was neither taken
    // for a repeat nor delivered twice.
    QCOMPARE(got.payloads.size(), 4);
}

int main(int argc, char** argv)
{
    // Has to come before qExec, which would reject the peer's arguments as unknown options.
    if (NetPeerProgram::wanted(argc, argv))
        return NetPeerProgram::run(argc, argv);
    QCoreApplication app(argc, argv);
    TestTransportHosts t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_transporthosts.moc"
