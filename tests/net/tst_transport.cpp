// lumo-test: netns
// The transport against hand-made peers on the loopback broadcast of a private namespace: what
// goes on the wire for DATA, acknowledgement and resend, and what the receive path takes in.
#include "net/tolkanetio.h"
#include "net/tolkanetstatistic.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "net/tolkaprotocol.h"

#include "goldenstatistic.h"
#include "netnsinterfaces.h"
#include "rawnetpeer.h"
#include "receiveddata.h"

#include <QRandomGenerator>
#include <QtTest/QtTest>
#include <cerrno>
#include <vector>

class TestTransport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void sendUserDataLimits();
    void destinations_data();
    void destinations();
    void noSuchAppIsSentOnce();
    void resendsThenGivesUp();
    void queueWaitsForEveryAcknowledgement();
    void displaysWaitForInfoTerminals();
    void receivedOnceAcknowledgedAgain();
    void acknowledgedAfterHandling_data();
    void acknowledgedAfterHandling();
    void oldPackets_data();
    void oldPackets();
    void restartedPeer_data();
    void restartedPeer();
    void peerRuns_data();
    void peerRuns();
    void receiveFilter_data();
    void receiveFilter();
    void malformedDatagramsAreDropped();
    void streamOfNewHostNames();
    void fuzzedDatagrams();
    void externalInterfaceAlerts();
    void datagramsOnTwoSocketsAtOnce();
    void headerOnTheWire();
    void handWrittenDatagramsReceived();
    void statisticOnTheWire();
    void cleanupTestCase();

private:
    RawNetPeer m_raw;
};

static bool waitApp(TolkaNetIo& io, const TolkaAddress& a)
{
    return RawNetPeer::waitFor([&] { return io.hasApp(a); }, 3000);
}

// The first transmission of the DATA with that sequence, once the raw peer heard it.
static bool firstData(RawNetPeer& raw, int seq, RawNetPeer::Heard* out)
{
    if (!RawNetPeer::waitFor([&] { return !raw.heardOf(NET_DATA, quint32(seq), false).isEmpty(); }, 2000))
        return false;
    *out = raw.heardOf(NET_DATA, quint32(seq), false).first();
    return true;
}

void TestTransport::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(m_raw.openLoopback());
}

void TestTransport::init()
{
    RawNetPeer::settle(20);
    m_raw.clear();
}

void TestTransport::sendUserDataLimits()
{
    TolkaNetIo io(NetMon, 0, 0);
    const TolkaAddress chief(Chief, 1, 0);
    QCOMPARE(io.sendUserData("x", 1, &chief), -1); // a listener sends no DATA
    QVERIFY(io.setOwnAddress(Zevid, 0, 0));

    const QByteArray big(1025, 'a');
    errno = 0;
    QCOMPARE(io.sendUserData(big.constData(), 1025, &chief), -1);
    QCOMPARE(errno, EINVAL);
    QCOMPARE(io.sendUserData(nullptr, 0, &chief), -1);

    const int seq = io.sendUserData(big.constData(), 1024, &chief);
    QVERIFY(seq > 0);
    RawNetPeer::Heard h;
    QVERIFY(firstData(m_raw, seq, &h));
    QCOMPARE(int(h.packet.size), 1024);
    QCOMPARE(h.length, 1104);
    QCOMPARE(QByteArray(h.packet.payload, 1024), big.left(1024));
    QCOMPARE(int(h.packet.source), 0x30);
}

void TestTransport::destinations_data()
{
    QTest::addColumn<TolkaAddress>("own");
    QTest::addColumn<bool>("training");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<TolkaAddress>("to");
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("id");
    QTest::newRow("office ignores area and id")
        << TolkaAddress(Chief, 1, 0) << false << false << TolkaAddress(Zevid, 5, 7) << 0x30 << 0;
    QTest::newRow("Chief in training") << TolkaAddress(Jury, 1, 2) << true << false << TolkaAddress(Chief, 1, 0) << 0x60
                                       << 0;
    QTest::newRow("Chief without training")
        << TolkaAddress(Jury, 1, 2) << false << false << TolkaAddress(Chief, 1, 0) << 0x11 << 0;
    QTest::newRow("training only for judges")
        << TolkaAddress(Anzeige, 1, 0) << true << false << TolkaAddress(Chief, 1, 0) << 0x11 << 0;
    QTest::newRow("judge by id") << TolkaAddress(Chief, 1, 0) << false << false << TolkaAddress(Jury, 1, 3) << 0x21
                                 << 3;
    QTest::newRow("default: Chief of own area")
        << TolkaAddress(Jury, 3, 1) << false << true << TolkaAddress() << 0x13 << 0;
}

void TestTransport::destinations()
{
    QFETCH(TolkaAddress, own);
    QFETCH(bool, training);
    QFETCH(bool, useDefault);
    QFETCH(TolkaAddress, to);
    QFETCH(int, byte);
    QFETCH(int, id);
    TolkaNetIo io(own.kind, own.area, own.id);
    io.setTrainingMode(training);
    const int seq = io.sendUserData("m", 1, useDefault ? nullptr : &to);
    QVERIFY(seq > 0);
    RawNetPeer::Heard heard;
    QVERIFY(firstData(m_raw, seq, &heard));
    const NetPacket p = heard.packet;
    QCOMPARE(int(p.destination), byte);
    QCOMPARE(int(p.destinationId), id);
}

void TestTransport::noSuchAppIsSentOnce()
{
    TolkaNetIo io(Zevid, 0, 0);
    QSignalSpy failures(&io, SIGNAL(TxFailure(int, QString)));
    const TolkaAddress chief(Chief, 1, 0);
    const int seq = io.sendUserData("x", 1, &chief);
    // Given up inside sendUserData already.
    QCOMPARE(failures.count(), 1);
    QCOMPARE(failures.at(0).at(0).toInt(), seq);
    QCOMPARE(failures.at(0).at(1).toString(), QString("no such app: 1 fl: 1 sub:0 "));
    RawNetPeer::settle(600);
    QCOMPARE(m_raw.heardOf(NET_DATA, quint32(seq), false).size(), 1);
}

void TestTransport::resendsThenGivesUp()
{
    TolkaNetIo io(Zevid, 0, 0);
    const TolkaAddress chief(Chief, 1, 0);
    m_raw.announce(chief, QStringLiteral("silent-chief"));
    QVERIFY(waitApp(io, chief));
    QSignalSpy failures(&io, SIGNAL(TxFailure(int, QString)));
    QSignalSpy successes(&io, SIGNAL(TxSuccess(int)));
    const int seq = io.sendUserData("result", 6, &chief);
    QVERIFY(failures.wait(5000));
    QCOMPARE(failures.at(0).at(0).toInt(), seq);
    QCOMPARE(failures.at(0).at(1).toString(), QString("too many resends"));
    QCOMPARE(successes.count(), 0);

    RawNetPeer::settle(300);
    const QList<RawNetPeer::Heard> sent = m_raw.heardOf(NET_DATA, quint32(seq), false);
    QCOMPARE(sent.size(), 11);
    QSet<quint16> counters;
    for (int i = 0; i < sent.size(); ++i) {
        counters.insert(sent.at(i).packet.counter);
        if (i == 0)
            continue;
        const qint64 gap = sent.at(i).atMs - sent.at(i - 1).atMs;
        QVERIFY2(gap >= 150 && gap <= 800, qPrintable(QString("gap %1 ms").arg(gap)));
        QVERIFY(sent.at(i).packet.delay >= sent.at(i - 1).packet.delay);
    }
    QCOMPARE(counters.size(), 11); // every transmission has its own counter, the same sequence

    const quint32 key = chief.statisticKey();
    bool found = false;
    for (const NetStatistic& s : io.statistic()->rows())
        if (s.key == key) {
            found = true;
            QCOMPARE(int(s.sent), 1);
            QCOMPARE(int(s.resent), 10);
            QCOMPARE(int(s.failed), 1);
        }
    QVERIFY(found);
}

void TestTransport::queueWaitsForEveryAcknowledgement()
{
    TolkaNetIo io(Zevid, 0, 0);
    const TolkaAddress chief(Chief, 1, 0);
    const QString host = QStringLiteral("chief-host");
    m_raw.announce(chief, host);
    QVERIFY(waitApp(io, chief));
    QSignalSpy successes(&io, SIGNAL(TxSuccess(int)));
    const int first = io.sendUserData("first", 5, &chief);
    const int second = io.sendUserData("second", 6, &chief);
    RawNetPeer::Heard data;
    QVERIFY(firstData(m_raw, first, &data));

    // Acknowledgements of others change nothing: a peer that is not pending, the right address
    // from another host, and an ACK addressed elsewhere.
    m_raw.ack(data, TolkaAddress(Jury, 1, 3), host);
    m_raw.ack(data, chief, QStringLiteral("another-host"));
    m_raw.send(RawNetPeer::packet(NET_ACK, chief, host, 0x31, 0, data.packet.sequence, 3));
    RawNetPeer::settle(450);
    QCOMPARE(successes.count(), 0);
    QVERIFY(m_raw.heardOf(NET_DATA, quint32(second), false).isEmpty());

    m_raw.ack(data, chief, host);
    QVERIFY(RawNetPeer::waitFor([&] { return successes.count() == 1; }, 2000));
    QCOMPARE(successes.at(0).at(0).toInt(), first);
    RawNetPeer::Heard next;
    QVERIFY(firstData(m_raw, second, &next));
    m_raw.ack(next, chief, host);
    QVERIFY(RawNetPeer::waitFor([&] { return successes.count() == 2; }, 2000));
    QCOMPARE(successes.at(1).at(0).toInt(), second);
}

void TestTransport::displaysWaitForInfoTerminals()
{
    TolkaNetIo io(Chief, 2, 0);
    const TolkaAddress display(Anzeige, 2, 0), info(InfoTerm, 3, 0), otherDisplay(Anzeige, 1, 0);
    m_raw.announce(display, QStringLiteral("display-host"));
    m_raw.announce(info, QStringLiteral("info-host"));
    m_raw.announce(otherDisplay, QStringLiteral("other-display"));
    QVERIFY(waitApp(io, display) && waitApp(io, info) && waitApp(io, otherDisplay));
    QSignalSpy successes(&io, SIGNAL(TxSuccess(int)));
    const int seq = io.sendUserData("score", 5, &display);
    RawNetPeer::Heard data;
    QVERIFY(firstData(m_raw, seq, &data));
    m_raw.ack(data, display, QStringLiteral("display-host"));
    RawNetPeer::settle(300);
    QCOMPARE(successes.count(), 0);
    m_raw.ack(data, info, QStringLiteral("info-host"));
    QVERIFY(RawNetPeer::waitFor([&] { return successes.count() == 1; }, 2000));
}

void TestTransport::receivedOnceAcknowledgedAgain()
{
    TolkaNetIo io(Zevid, 0, 0);
    ReceivedData got(io);
    const TolkaAddress chief(Chief, 1, 0);
    const QString host = QStringLiteral("sending-chief");
    const NetPacket data = RawNetPeer::packet(NET_DATA, chief, host, 0x30, 0, 1, 5, QByteArray("whole result"));
    m_raw.send(data);
    QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() == 1; }, 2000));
    QCOMPARE(got.payloads.at(0), QByteArray("whole result"));
    QCOMPARE(got.senders.at(0), chief);
    auto acks = [&] {
        int n = 0;
        for (const RawNetPeer::Heard& h : m_raw.heardOf(NET_ACK, 1, false))
            n += h.packet.destination == 0x11 && h.packet.source == 0x30;
        return n;
    };
    QVERIFY(RawNetPeer::waitFor([&] { return acks() == 1; }, 2000));

    // The same datagram again, as through a second interface: nothing at all.
    m_raw.send(data);
    RawNetPeer::settle(300);
    QCOMPARE(acks(), 1);
    // A retransmission (new counter): acknowledged again, not delivered again.
    NetPacket again = data;
    again.counter = 6;
    m_raw.send(again);
    QVERIFY(RawNetPeer::waitFor([&] { return acks() == 2; }, 2000));
    RawNetPeer::settle(100);
    QCOMPARE(got.payloads.size(), 1);
    for (const NetStatistic& s : io.statistic()->rows())
        if (s.key == chief.statisticKey()) {
            QCOMPARE(int(s.received), 1);
            QCOMPARE(int(s.repeated), 1);
        }
}

namespace AckAfterHandling {
enum Verdict { Acknowledge, Refuse, Silent };
}

// A result is acknowledged only by its handler's verdict, a routine message before it is handled.
// A resend read while the handling runs (as inside a modal box) is neither delivered again nor
// acknowledged ahead of the verdict; a refused one is taken in anew when it comes again.
void TestTransport::acknowledgedAfterHandling_data()
{
    using namespace AckAfterHandling;
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("acksWhile");
    QTest::addColumn<int>("acksAfter");
    const QByteArray result = QByteArray::fromHex("05010000") + QByteArray(40, 'r');
    const QByteArray ampel = QByteArray::fromHex("0203000001");
    QTest::newRow("result stored") << result << int(Acknowledge) << 0 << 1;
    QTest::newRow("result without a verdict") << result << int(Silent) << 0 << 1;
    QTest::newRow("result refused") << result << int(Refuse) << 0 << 0;
    // Acknowledged on arrival, and its resend again, as ever.
    QTest::newRow("routine message") << ampel << int(Silent) << 2 << 2;
}

void TestTransport::acknowledgedAfterHandling()
{
    using namespace AckAfterHandling;
    QFETCH(QByteArray, payload);
    QFETCH(int, verdict);
    QFETCH(int, acksWhile);
    QFETCH(int, acksAfter);
    TolkaNetIo io(Zevid, 0, 0);
    TolkaProtocol layer(&io);
    const TolkaAddress chief(Chief, 1, 0);
    const QString host = QStringLiteral("ack-") + QTest::currentDataTag();
    const NetPacket data = RawNetPeer::packet(NET_DATA, chief, host, 0x30, 0, 7, 20, payload);
    NetPacket resend = data;
    resend.counter = 21;
    auto acks = [&] {
        int n = 0;
        for (const RawNetPeer::Heard& h : m_raw.heardOf(NET_ACK, 7, false))
            n += h.packet.destination == 0x11 && h.packet.source == 0x30;
        return n;
    };

    int handled = 0;
    int acksWhileHandling = -1;
    connect(&io, &TolkaNetIo::dataReceived, this, [&](const void*, int, TolkaAddress&) {
        if (++handled > 1) {
            io.acknowledgeDelivery();
            return;
        }
        // Read in the middle of the handling, as a modal box's event loop would.
        const QByteArray bytes = RawNetPeer::datagram(resend);
        io.processDatagram(bytes.constData(), bytes.size(), QHostAddress::LocalHost);
        RawNetPeer::settle(200);
        acksWhileHandling = acks();
        if (verdict == Acknowledge)
            io.acknowledgeDelivery();
        else if (verdict == Refuse)
            io.refuseDelivery();
    });
    m_raw.send(data);
    QVERIFY(RawNetPeer::waitFor([&] { return handled == 1 && acksWhileHandling >= 0; }, 2000));
    RawNetPeer::settle(200);
    QCOMPARE(acksWhileHandling, acksWhile);
    QCOMPARE(handled, 1);
    QCOMPARE(acks(), acksAfter);

    // The next resend: acknowledged again, or, after a refusal, handled again.
    resend.counter = 22;
    m_raw.send(resend);
    QVERIFY(RawNetPeer::waitFor([&] { return acks() == acksAfter + 1; }, 2000));
    RawNetPeer::settle(100);
    QCOMPARE(handled, verdict == Refuse ? 2 : 1);
}

void TestTransport::oldPackets_data()
{
    QTest::addColumn<uint>("last");
    QTest::addColumn<uint>("next");
    QTest::addColumn<bool>("delivered");
    QTest::newRow("5 behind is old") << 20u << 15u << false;
    QTest::newRow("9 behind is still old") << 20u << 11u << false;
    QTest::newRow("10 behind counts as lost") << 20u << 10u << true;
    QTest::newRow("a gap is accepted") << 20u << 25u << true;
    QTest::newRow("15 behind counts as lost") << 20u << 5u << true;
    QTest::newRow("after the top comes 1") << 0x7FFFFFFEu << 1u << true;
    QTest::newRow("old across the wrap") << 3u << 0x7FFFFFFDu << false;
}

void TestTransport::oldPackets()
{
    QFETCH(uint, last);
    QFETCH(uint, next);
    QFETCH(bool, delivered);
    TolkaNetIo io(Zevid, 0, 0);
    ReceivedData got(io);
    const TolkaAddress chief(Chief, 1, 0);
    const QString host = QStringLiteral("chief-") + QTest::currentDataTag();
    m_raw.send(RawNetPeer::packet(NET_DATA, chief, host, 0x30, 0, last, 10, QByteArray("a")));
    QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() == 1; }, 2000));
    m_raw.send(RawNetPeer::packet(NET_DATA, chief, host, 0x30, 0, next, 11, QByteArray("b")));
    if (delivered) {
        QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() == 2; }, 2000));
        QVERIFY(RawNetPeer::waitFor([&] { return !m_raw.heardOf(NET_ACK, next, false).isEmpty(); }, 2000));
    } else {
        RawNetPeer::settle(400);
        QCOMPARE(got.payloads.size(), 1);
        // No acknowledgement: the sender keeps trying and finally reports the failure itself.
        QVERIFY(m_raw.heardOf(NET_ACK, next, false).isEmpty());
    }
}

// A peer that numbers its DATA from 1 again after a restart (its numbers 1..3 were taken in before):
// each new DATA is delivered, or left unacknowledged so that its sender reports the failure; never
// acknowledged and dropped. Its restart PING, or a counter gone far back, makes it a new peer whose
// numbers are its own.
void TestTransport::restartedPeer_data()
{
    QTest::addColumn<bool>("freshPing");
    QTest::addColumn<uint>("sequence");
    QTest::addColumn<int>("counter");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<bool>("acknowledged");
    QTest::newRow("fresh PING, numbering from 1") << true << 1u << 1 << QByteArray("new") << true << true;
    QTest::newRow("fresh PING, last number again") << true << 3u << 2 << QByteArray("new") << true << true;
    QTest::newRow("no PING, counter went back") << false << 3u << 2 << QByteArray("new") << true << true;
    QTest::newRow("no PING, counter ahead") << false << 3u << 250 << QByteArray("new") << true << true;
    QTest::newRow("no PING, next number") << false << 4u << 2 << QByteArray("new") << true << true;
    // The very message already delivered under that number: a copy of it.
    QTest::newRow("no PING, the same message again") << false << 3u << 250 << QByteArray("old") << false << true;
}

void TestTransport::restartedPeer()
{
    QFETCH(bool, freshPing);
    QFETCH(uint, sequence);
    QFETCH(int, counter);
    QFETCH(QByteArray, content);
    QFETCH(bool, delivered);
    QFETCH(bool, acknowledged);
    TolkaNetIo io(Zevid, 0, 0);
    ReceivedData got(io);
    const TolkaAddress chief(Chief, 1, 0);
    const QString host = QStringLiteral("restarting-chief");
    for (quint32 seq = 1; seq <= 3; ++seq)
        m_raw.send(RawNetPeer::packet(NET_DATA, chief, host, 0x30, 0, seq, quint16(200 + seq), QByteArray("old")));
    QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() == 3; }, 2000));
    // The peer has been heard for longer than its copies come: a PING now is no copy of its own.
    LumoClock::instance().advance(3100);

    // The peer starts again: its first transmission is a PING, then its DATA numbering restarts.
    if (freshPing) {
        m_raw.send(RawNetPeer::packet(NET_PING, chief, host, 0, 0, 0, 0, RawNetPeer::pingBody(host)));
        RawNetPeer::settle(100);
    }
    const int acksBefore = m_raw.heardOf(NET_ACK, sequence, false).size();
    m_raw.send(RawNetPeer::packet(NET_DATA, chief, host, 0x30, 0, sequence, quint16(counter), content));
    if (delivered) {
        QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() == 4; }, 2000));
        QCOMPARE(got.payloads.last(), content);
    }
    RawNetPeer::settle(300);
    QCOMPARE(got.payloads.size(), delivered ? 4 : 3);
    QCOMPARE(m_raw.heardOf(NET_ACK, sequence, false).size() > acksBefore, acknowledged);
}

// A peer killed and started again sends no SHUTDOWN: its new run counts its transmissions from 0
// again and begins with a PING, which may be lost. The transport loses the ended run and greets the
// new one as a new peer; copies of the ended run that come late start nothing and are dropped; and
// where the counters tell neither, it says so instead. Steps: "ping C" (a copy of the row's first
// PING numbered C, or a new one), "ping C anew", "pong C" (a heartbeat), "pong C late" (a heartbeat
// sent when the row began), "answer C" (another program of the host answering the row's latest
// PING: that PING's body), "pong C answering" (the answer to a PING of another host, whose clock
// is an hour behind), "data SEQ C" (DATA "dSEQ" to the office), "shutdown C", "wait MS" (the
// program clock), "clock MS" (the peer's clock set ahead, or back), with C the counter.
void TestTransport::peerRuns_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("events"); // what the transport says of the peer
    QTest::addColumn<QString>("delivered");

    QTest::newRow("a run, then its PING") << "pong 1, pong 200, ping 201, pong 202"
                                          << "new"
                                          << "";
    QTest::newRow("started again") << "pong 1, pong 200, ping 0, pong 1"
                                   << "new lost new"
                                   << "";
    QTest::newRow("started again, its PING lost") << "pong 1, pong 200, wait 500, pong 1, pong 2"
                                                  << "new lost new"
                                                  << "";
    QTest::newRow("its PING through two sockets") << "pong 1, pong 200, ping 0, ping 0, pong 1"
                                                  << "new lost new"
                                                  << "";
    QTest::newRow("copies out of order") << "pong 1, pong 200, pong 190, data 7 201, pong 185, pong 202"
                                         << "new"
                                         << "d7";
    QTest::newRow("the counter wraps, a PING at 0") << "pong 65534, ping 0, pong 1, pong 2"
                                                    << "new"
                                                    << "";
    // The ended run's last DATA and heartbeat, read after the new run began: nothing is taken from
    // them, and the new run goes on as before, also once its counters are past theirs.
    QTest::newRow("late copies of the ended run")
        << "pong 1, data 7 199, pong 200, ping 0, data 8 1, data 7 199, pong 201 late, pong 196 late, pong 2, "
           "data 9 240, pong 241"
        << "new lost new"
        << "d7 d8 d9";
    // Its first DATA shows the new run: numbered as the ended run's last, it is still new.
    // Its first word repeats the ended run's last DATA, which may still come late as the ended
    // run's retransmission: acknowledged as the message the office has, not delivered again.
    QTest::newRow("started again, its first word a DATA") << "pong 1, data 5 200, wait 3000, data 5 1"
                                                          << "new lost new"
                                                          << "d5";
    QTest::newRow("started again, its first word another DATA") << "pong 1, data 5 200, wait 3000, data 6 1"
                                                                << "new lost new"
                                                                << "d5 d6";
    // A SHUTDOWN is a run's last transmission: what goes on from it is a new run's, also while
    // late copies of the run that left may still come.
    QTest::newRow("started again after its SHUTDOWN, its PING lost")
        << "pong 1, pong 10, shutdown 11, data 4 12, pong 13"
        << "new lost new"
        << "d4";
    QTest::newRow("a young run started again") << "pong 1, pong 10, ping 0, pong 1"
                                               << "new lost new"
                                               << "";
    // A run of ten transmissions started again, its PING lost: its packet comes back behind one
    // heard longer ago than copies come, among a run's first transmissions.
    QTest::newRow("a young run, its PING lost") << "pong 1, pong 10, wait 6000, pong 1, wait 6000, pong 2, pong 3"
                                                << "new lost new"
                                                << "";
    // Further on, a counter gone back so tells no new run, said once; going on from there while
    // the run known stays silent, it is a run started again.
    QTest::newRow("the counter back, no first transmission")
        << "pong 100, pong 110, wait 6000, pong 101, wait 6000, pong 102, pong 103"
        << "new unclear lost new"
        << "";
    QTest::newRow("a copy read late") << "pong 1, pong 200, pong 199, wait 1000, pong 198, pong 201"
                                      << "new"
                                      << "";
    // A copy of the PING that began the run, read after its next packets (two interfaces, or
    // loopback beside them), is that PING: the run goes on.
    QTest::newRow("a copy of its PING read late") << "ping 0, pong 1, ping 0, pong 2"
                                                  << "new"
                                                  << "";
    QTest::newRow("a copy of its PING at the wrap") << "pong 65534, ping 0, pong 1, ping 0, pong 2"
                                                    << "new"
                                                    << "";
    QTest::newRow("a copy of its PING between copies of a DATA") << "ping 0, data 7 1, ping 0, data 7 1"
                                                                 << "new"
                                                                 << "d7";
    QTest::newRow("a copy of its PING far behind") << "ping 0, pong 1, pong 40, ping 0, data 7 41"
                                                   << "new"
                                                   << "d7";
    QTest::newRow("a long run started again") << "pong 20000, pong 40000, ping 0, pong 1, data 4 2"
                                              << "new lost new"
                                              << "d4";
    QTest::newRow("started again twice") << "pong 1, pong 200, ping 0, pong 1, pong 50, ping 0 anew, pong 1"
                                         << "new lost new lost new"
                                         << "";
    // The new run's progress is its own, also after an outage while it greets its terminals.
    QTest::newRow("started again, then an outage") << "pong 1, pong 200, ping 0, data 9 18, data 9 19, pong 20"
                                                   << "new lost new"
                                                   << "d9";
    // A brief run started again within the time copies come, its PING lost: its first packet
    // carries another time at a counter the brief run used.
    QTest::newRow("a brief run, its PING lost, again at once") << "pong 1, pong 20, wait 1500, pong 1, pong 2, pong 3"
                                                               << "new lost new"
                                                               << "";
    // The peer's clock is set by hand: a restart after it was set back is greeted, and nothing of
    // the new run is dropped.
    QTest::newRow("started again after the clock was set back")
        << "pong 1, pong 200, clock -60000, ping 0, data 8 1, wait 6000, pong 2, wait 6000, pong 3, wait 6000, "
           "pong 4, wait 6000, pong 5, wait 6000, pong 6, data 9 7"
        << "new lost new"
        << "d8 d9";
    QTest::newRow("started again after the clock was set back, its PING lost")
        << "pong 1, pong 200, clock -60000, pong 1, data 8 2, wait 6000, pong 3, wait 6000, pong 4, wait 6000, "
           "pong 5, wait 6000, pong 6, wait 6000, pong 7, data 9 8"
        << "new lost new"
        << "d8 d9";
    // Only the peer's own clock counts: its answer to another host's PING carries that host's time.
    QTest::newRow("its answer to another host's PING")
        << "pong 1, pong 200 answering, ping 0, pong 201 late, pong 1, pong 2"
        << "new lost new"
        << "";
    // One program started twice: each goes on with its own counter, said once, greeted once.
    QTest::newRow("two programs")
        << "pong 500, ping 0, answer 501, answer 1, pong 502, pong 2, data 7 503, data 8 3, pong 504, pong 4"
        << "new lost new doubled"
        << "d7 d8";
    // A Chief killed just after its first message, started again within the time copies come: its
    // new first message says the same. The office has it: acknowledged, not delivered again.
    QTest::newRow("started again, the first message the same")
        << "ping 0, pong 1, data 1 2, wait 500, ping 0 anew, pong 1, pong 2, data 1 3"
        << "new lost new"
        << "d1";
}

void TestTransport::peerRuns()
{
    QFETCH(QString, steps);
    QFETCH(QString, events);
    QFETCH(QString, delivered);
    TolkaNetIo io(Zevid, 0, 0);
    ReceivedData got(io);
    const TolkaAddress chief(Chief, 1, 0);
    static int row = 0;
    const QString host = QStringLiteral("runs-%1").arg(++row);
    QStringList said;
    const auto note = [&](const char* what) {
        return [&said, what, host, chief](const AppLocation& a) {
            if (a.address == chief && QString::fromUtf8(a.host) == host)
                said << what;
        };
    };
    connect(&io, &TolkaNetIo::newApp, this, note("new"));
    connect(&io, &TolkaNetIo::appLost, this, note("lost"));
    connect(&io, &TolkaNetIo::sessionUnclear, this, note("unclear"));
    connect(&io, &TolkaNetIo::twoPrograms, this, note("doubled"));
    // A PING carries its send time: "ping N" is a copy of the row's first PING numbered N, or a
    // PING sent now; "ping N anew" is sent now.
    QMap<quint16, QByteArray> pings;
    QByteArray lastPing;
    const qint64 rowBegan = QDateTime::currentMSecsSinceEpoch();
    qint64 clockSet = 0; // how far the peer's clock was set
    for (const QString& step : steps.split(QStringLiteral(", "))) {
        const QStringList w = step.split(' ');
        if (w[0] == "wait") {
            LumoClock::instance().advance(w[1].toInt());
            continue;
        }
        if (w[0] == "clock") {
            clockSet += w[1].toLongLong();
            continue;
        }
        const qint64 peerNow = QDateTime::currentMSecsSinceEpoch() + clockSet;
        const quint16 counter = quint16(w[w[0] == "data" ? 2 : 1].toUInt());
        if (w[0] == "ping") {
            if (!pings.contains(counter) || w.last() == "anew") {
                QTest::qWait(2); // a later send time than anything sent before
                const QByteArray body = RawNetPeer::pingBody(host, peerNow + 2);
                if (!pings.contains(counter))
                    pings.insert(counter, body);
                lastPing = body;
                m_raw.send(RawNetPeer::packet(NET_PING, chief, host, 0, 0, 0, counter, body));
            } else {
                lastPing = pings.value(counter);
                m_raw.send(RawNetPeer::packet(NET_PING, chief, host, 0, 0, 0, counter, pings.value(counter)));
            }
        } else if (w[0] == "answer") {
            // Another program of the host answers the latest PING: its body, and an address.
            quint32 loopback = 0x7F000001;
            m_raw.send(RawNetPeer::packet(NET_PONG, chief, host, 0, 0, 0, counter,
                lastPing + QByteArray(reinterpret_cast<const char*>(&loopback), int(sizeof loopback))));
        } else if (w[0] == "pong" && w.last() == "answering") {
            const QByteArray body = RawNetPeer::pingBody(QStringLiteral("other-host"), peerNow - 3600000);
            m_raw.send(RawNetPeer::packet(NET_PONG, chief, host, 0, 0, 0, counter,
                body + QByteArray(int(sizeof(NetPongBody) - sizeof(NetPingBody)), '\0')));
        } else if (w[0] == "pong")
            m_raw.announce(chief, host, counter, w.last() == "late" ? rowBegan : peerNow);
        else if (w[0] == "shutdown")
            m_raw.send(RawNetPeer::packet(NET_SHUTDOWN, chief, host, 0, 0, 0, counter));
        else
            m_raw.send(RawNetPeer::packet(NET_DATA, chief, host, 0x30, 0, w[1].toUInt(), counter, "d" + w[1].toUtf8()));
        RawNetPeer::settle(25);
    }
    RawNetPeer::settle(100);
    QCOMPARE(said.join(' '), events);
    QCOMPARE(QString::fromUtf8(got.payloads.join(' ')), delivered);
    // Every DATA of the row is acknowledged: none is left for its sender to give up.
    for (const QString& step : steps.split(QStringLiteral(", ")))
        if (step.startsWith(QLatin1String("data ")))
            QVERIFY2(!m_raw.heardOf(NET_ACK, step.split(' ')[1].toUInt(), false).isEmpty(), qPrintable(step));
}

void TestTransport::receiveFilter_data()
{
    QTest::addColumn<TolkaAddress>("own");
    QTest::addColumn<bool>("training");
    QTest::addColumn<int>("sourceKind");
    QTest::addColumn<TolkaAddress>("to");
    QTest::addColumn<bool>("delivered");
    const TolkaAddress judge(Jury, 1, 3);
    QTest::newRow("judge by its id") << judge << false << int(Chief) << TolkaAddress(Jury, 1, 3) << true;
    QTest::newRow("judge by id 0") << judge << false << int(Chief) << TolkaAddress(Jury, 1, 0) << true;
    QTest::newRow("another judge") << judge << false << int(Chief) << TolkaAddress(Jury, 1, 2) << false;
    QTest::newRow("judge of another floor") << judge << false << int(Chief) << TolkaAddress(Jury, 2, 3) << false;
    QTest::newRow("trainer outside training") << judge << false << int(Ausbilder) << judge << false;
    QTest::newRow("trainer in training") << judge << true << int(Ausbilder) << judge << true;
    QTest::newRow("Chief in training") << judge << true << int(Chief) << judge << false;
    QTest::newRow("info terminal takes any display")
        << TolkaAddress(InfoTerm, 1, 0) << false << int(Chief) << TolkaAddress(Anzeige, 2, 0) << true;
    QTest::newRow("display ignores info terminal")
        << TolkaAddress(Anzeige, 2, 0) << false << int(Chief) << TolkaAddress(InfoTerm, 2, 0) << false;
}

void TestTransport::receiveFilter()
{
    QFETCH(TolkaAddress, own);
    QFETCH(bool, training);
    QFETCH(int, sourceKind);
    QFETCH(TolkaAddress, to);
    QFETCH(bool, delivered);
    TolkaNetIo io(own.kind, own.area, own.id);
    io.setTrainingMode(training);
    ReceivedData got(io);
    const TolkaAddress from(sourceKind, sourceKind == Ausbilder ? 0 : 1, 0);
    m_raw.send(RawNetPeer::packet(
        NET_DATA, from, QStringLiteral("filter-peer"), to.addressByte(), to.id, 1, 1, QByteArray("m")));
    if (delivered) {
        QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() == 1; }, 2000));
    } else {
        RawNetPeer::settle(300);
        QCOMPARE(got.payloads.size(), 0);
        QVERIFY(m_raw.heardOf(NET_ACK, 1, false).isEmpty());
    }
    QVERIFY(io.hasApp(from)); // either way the sender is known now
}

// PINGs each from a new host name, as fast as they come: the office keeps as many peers as a
// venue has and no more, and what it has goes on.
void TestTransport::streamOfNewHostNames()
{
    TolkaNetIo io(Zevid, 0, 0);
    ReceivedData got(io);
    const TolkaAddress chief(Chief, 1, 0);
    QSignalSpy found(&io, &TolkaNetIo::newApp);
    m_raw.announce(chief, QStringLiteral("the-chief"), 100);
    QVERIFY(RawNetPeer::waitFor([&] { return io.hasApp(chief); }, 2000));
    const int flood = 3 * TolkaNetIo::kMaxPeers;
    for (int i = 0; i < flood; ++i) {
        const QString host = QStringLiteral("stranger-%1").arg(i);
        const TolkaAddress as = i % 2 ? chief : TolkaAddress(Anzeige, quint8(1 + i % 15), quint8(i % 250));
        io.processDatagram(
            RawNetPeer::datagram(RawNetPeer::packet(NET_PING, as, host, 0, 0, 0, 0, RawNetPeer::pingBody(host)))
                .constData(),
            qint64(NetHeaderSize + NetPingBodySize), QHostAddress(QStringLiteral("10.213.0.9")));
    }
    QVERIFY(io.appList().size() <= TolkaNetIo::kMaxPeers);
    int chiefs = 0;
    for (const AppLocation* app : io.appList())
        chiefs += app->address == chief ? 1 : 0;
    QCOMPARE(chiefs, TolkaNetIo::kMaxHostsPerAddress);
    QVERIFY(io.refusedPeers() >= flood - TolkaNetIo::kMaxPeers);
    QVERIFY(found.count() <= TolkaNetIo::kMaxPeers + 1);
    // The Chief it had is still served.
    const QByteArray data = RawNetPeer::datagram(
        RawNetPeer::packet(NET_DATA, chief, QStringLiteral("the-chief"), 0x30, 0, 7, 101, "after"));
    io.processDatagram(data.constData(), data.size(), QHostAddress(QStringLiteral("10.213.0.9")));
    QVERIFY(got.payloads.contains("after"));
}

void TestTransport::malformedDatagramsAreDropped()
{
    TolkaNetIo io(Zevid, 0, 0);
    ReceivedData got(io);
    const QByteArray valid = RawNetPeer::datagram(
        RawNetPeer::packet(NET_DATA, TolkaAddress(Chief, 1, 0), QStringLiteral("bad-peer"), 0x30, 0, 1, 1, "xyz"));
    const int before = io.droppedDatagrams();
    const QList<RawNetPeer::Malformed> variants = RawNetPeer::malformedVariants(valid);
    for (const RawNetPeer::Malformed& m : variants)
        m_raw.sendBytes(m.bytes);
    // A PING and a PONG must have their exact body sizes.
    NetPingBody body = {};
    m_raw.send(RawNetPeer::packet(NET_PING, TolkaAddress(Chief, 1, 0), "bad-peer", 0, 0, 0, 9,
        QByteArray(reinterpret_cast<const char*>(&body), 20)));
    m_raw.send(RawNetPeer::packet(NET_PONG, TolkaAddress(Chief, 1, 0), "bad-peer", 0, 0, 0, 9,
        QByteArray(reinterpret_cast<const char*>(&body), sizeof body)));
    // The empty variant cannot travel as a datagram that the socket reports; it is fed directly.
    io.processDatagram("", 0, QHostAddress::LocalHost);
    QVERIFY(RawNetPeer::waitFor([&] { return io.droppedDatagrams() - before >= variants.size() + 2; }, 2000));
    RawNetPeer::settle(200);
    QCOMPARE(got.payloads.size(), 0);
    QVERIFY(!io.hasApp(TolkaAddress(Chief, 1, 0)));
    // No answer to the short PING: every PONG heard carries the transport's own host in its body.
    for (const RawNetPeer::Heard& h : m_raw.heardOf(NET_PONG))
        if (h.packet.source == 0x30)
            QCOMPARE(QString::fromUtf8(h.packet.payload + 8), io.hostName());
}

void TestTransport::fuzzedDatagrams()
{
    TolkaNetIo io(InfoTerm, 1, 0);
    ReceivedData got(io);
    QRandomGenerator rng(20593);
    QList<QByteArray> seeds;
    const TolkaAddress peer(Anzeige, 2, 1);
    NetPongBody pong = {};
    const QByteArray pongBody(reinterpret_cast<const char*>(&pong), sizeof pong);
    seeds << RawNetPeer::datagram(RawNetPeer::packet(NET_DATA, peer, "fuzz", 0x42, 0, 5, 1, QByteArray(40, 'd')))
          << RawNetPeer::datagram(RawNetPeer::packet(NET_PING, peer, "fuzz", 0, 0, 0, 0, pongBody.left(68)))
          << RawNetPeer::datagram(RawNetPeer::packet(NET_PONG, peer, "fuzz", 0, 0, 0, 2, pongBody))
          << RawNetPeer::datagram(RawNetPeer::packet(NET_STATISTIC, peer, "fuzz", 0, 0, 0, 3, QByteArray(100, 's')))
          << RawNetPeer::datagram(RawNetPeer::packet(NET_ACK, peer, "fuzz", 0x51, 0, 5, 4))
          << RawNetPeer::datagram(RawNetPeer::packet(NET_SHUTDOWN, peer, "fuzz", 0, 0, 0, 5))
          << RawNetPeer::datagram(RawNetPeer::packet(9, peer, "fuzz", 0, 0, 0, 6));

    // Thousands of rejected datagrams would flood the log.
    const QtMessageHandler old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (int round = 0; round < 30000; ++round) {
        QByteArray d;
        if (round % 5 == 0) {
            d.resize(int(rng.bounded(1200)));
            for (char& c : d)
                c = char(rng.bounded(256));
        } else {
            d = seeds.at(int(rng.bounded(seeds.size())));
            const int flips = 1 + int(rng.bounded(4));
            for (int i = 0; i < flips && !d.isEmpty(); ++i)
                d[int(rng.bounded(d.size()))] = char(rng.bounded(256));
            if (rng.bounded(3) == 0)
                d.truncate(int(rng.bounded(d.size() + 1)));
            if (d.size() >= NetHeaderSize && rng.bounded(2) == 0) {
                // Repair the checksum, so that the mutation reaches the handlers behind the checks.
                NetPacket p;
                memcpy(&p, d.constData(), size_t(qMin(d.size(), int(sizeof p))));
                if (qFromBigEndian(p.size) <= NetMaxPayload && d.size() >= NetHeaderSize + qFromBigEndian(p.size)) {
                    p.setChecksum();
                    memcpy(d.data(), &p, NetHeaderSize);
                }
            }
        }
        std::vector<char> exact(d.constData(), d.constData() + d.size());
        io.processDatagram(exact.data(), qint64(exact.size()), QHostAddress(QStringLiteral("10.1.2.3")));
        if (round % 1000 == 0)
            QCoreApplication::processEvents();
    }
    // A few through the real socket as well.
    for (int i = 0; i < 200; ++i) {
        QByteArray d = seeds.at(i % seeds.size());
        d[int(rng.bounded(d.size()))] = char(rng.bounded(256));
        m_raw.sendBytes(d);
    }
    RawNetPeer::settle(300);
    qInstallMessageHandler(old);

    // Still working afterwards: a fresh peer's DATA for a display arrives.
    const int before = got.payloads.size();
    m_raw.send(RawNetPeer::packet(NET_DATA, TolkaAddress(Chief, 2, 0), "after-fuzz", 0x42, 0, 1, 1, "ok"));
    QVERIFY(RawNetPeer::waitFor([&] { return got.payloads.size() > before && got.payloads.last() == "ok"; }, 2000));
}

void TestTransport::externalInterfaceAlerts()
{
    TolkaNetIo io(Zevid, 0, 0);
    QSignalSpy alerts(&io, SIGNAL(networkAlert(bool, QString)));
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    io.ifManager()->rescan();
    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.at(0).at(0).toBool(), false);
    QCOMPARE(alerts.at(0).at(1).toString(), QString("Netzwerkverbindung verfügbar"));

    QCOMPARE(NetnsInterfaces::ip("addr del 10.77.0.1/24 dev lumoa"), 0);
    io.ifManager()->rescan();
    QCOMPARE(alerts.count(), 2);
    QCOMPARE(alerts.at(1).at(0).toBool(), true);
    QCOMPARE(alerts.at(1).at(1).toString(), QString("Wahrscheinlich ist die Netzwerkverbindung unterbrochen"));
    NetnsInterfaces::removeExternal();
}

void TestTransport::datagramsOnTwoSocketsAtOnce()
{
    QVERIFY(NetnsInterfaces::addExternal("10.77.0.1"));
    TolkaNetIo io(Zevid, 0, 0); // sockets on lo and on lumoa
    ReceivedData got(io);
    RawNetPeer group;
    QVERIFY(group.openMulticast(QHostAddress(QStringLiteral("10.77.0.1")), true));

    // Both sockets get a datagram before the event loop runs, so one readyRead handler reads
    // both; the other socket's announcement then finds nothing left. Its next datagram must still
    // be announced at once, not only by the once-a-second receive check.
    quint32 seq = 0;
    auto deliver = [&](bool viaLo, bool viaGroup) {
        ++seq;
        const int want = got.payloads.size() + int(viaLo) + int(viaGroup);
        if (viaLo)
            m_raw.send(
                RawNetPeer::packet(NET_DATA, TolkaAddress(Chief, 1, 0), "via-lo", 0x30, 0, seq, quint16(seq), "lo"));
        if (viaGroup)
            group.send(
                RawNetPeer::packet(NET_DATA, TolkaAddress(Chief, 2, 0), "via-group", 0x30, 0, seq, quint16(seq), "g"));
        QThread::msleep(30);
        return RawNetPeer::waitFor([&] { return got.payloads.size() == want; }, 500);
    };
    for (int round = 1; round <= 3; ++round) {
        QVERIFY(deliver(true, true));
        QVERIFY2(deliver(true, false), qPrintable(QString("round %1, loopback").arg(round)));
        QVERIFY(deliver(true, true));
        QVERIFY2(deliver(false, true), qPrintable(QString("round %1, group").arg(round)));
    }
    NetnsInterfaces::removeExternal();
}

static int wire16(const QByteArray& bytes, int offset)
{
    return qFromBigEndian<quint16>(bytes.constData() + offset);
}

// The header of a DATA and of its retransmission as the layout gives it; the delay is the time from
// queuing to each transmission.
void TestTransport::headerOnTheWire()
{
    TolkaNetIo io(Zevid, 0, 0);
    const TolkaAddress chief(Chief, 1, 0);
    m_raw.announce(chief, QStringLiteral("slow-chief"));
    QVERIFY(waitApp(io, chief));
    const int seq = io.sendUserData("sheet", 5, &chief);
    LumoClock::instance().advance(1500); // the chief does not answer for 1.5 s
    QVERIFY(RawNetPeer::waitFor([&] { return m_raw.heardOf(NET_DATA, quint32(seq), false).size() >= 2; }, 2000));
    const QList<RawNetPeer::Heard> sent = m_raw.heardOf(NET_DATA, quint32(seq), false);
    const QByteArray first = sent.at(0).bytes;
    const QByteArray again = sent.at(1).bytes;
    QCOMPARE(first.size(), 85);
    const QByteArray head = QByteArray::fromHex(QByteArray::number(uint(seq), 16).rightJustified(8, '0')) // sequence
        + QByteArray::fromHex("0005" // size
                              "0c" // version 12
                              "30" // source: Zevid, area 0
                              "00" // source id
                              "11" // destination: Chief, area 1
                              "00" // destination id
                              "04"); // DATA
    QCOMPARE(first.mid(4, 12).toHex(), head.toHex());
    QCOMPARE(QByteArray(first.constData() + 16), io.hostName().toUtf8());
    QCOMPARE(first.mid(80), QByteArray("sheet"));
    QCOMPARE(again.mid(4, 12).toHex(), head.toHex());
    QVERIFY2(wire16(first, 76) < 200, qPrintable(QString("first delay %1").arg(wire16(first, 76))));
    QVERIFY2(wire16(again, 76) >= 1500 && wire16(again, 76) < 1900,
        qPrintable(QString("delay of the retransmission %1").arg(wire16(again, 76))));
    QCOMPARE(quint16(wire16(again, 78) - wire16(first, 78)) > 0, true); // a new transmission counter
}

// Datagrams written out byte for byte: a clock start whose delay (2400 ms at 76) the message layer
// adds, answered by an ACK of the layout.
void TestTransport::handWrittenDatagramsReceived()
{
    TolkaNetIo io(Zevid, 0, 0);
    TolkaProtocol protocol(&io);
    int seconds = -1;
    connect(&protocol, &TolkaProtocol::startClockReceived, this, [&](int sec, const TolkaAddress&) { seconds = sec; });
    const QByteArray startClock = QByteArray::fromHex(
        "0000050c" // checksum
        "00000102" // sequence
        "0006" // size
        "0c" // version
        "11"
        "00" // Chief of floor 1
        "30"
        "00" // to the office
        "04" // DATA
        "636c6f636b2d6368696566" // "clock-chief", zeros to 60 bytes
        "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0960" // delay 2400 ms
        "0203" // counter
        "01010000000a"); // 1/1, 10 s
    QCOMPARE(startClock.size(), 86);
    m_raw.sendBytes(startClock);
    QVERIFY(RawNetPeer::waitFor([&] { return seconds >= 0; }, 2000));
    QCOMPARE(seconds, 12);

    QVERIFY(RawNetPeer::waitFor([&] { return !m_raw.heardOf(NET_ACK, 0x102, false).isEmpty(); }, 2000));
    const QByteArray ack = m_raw.heardOf(NET_ACK, 0x102, false).first().bytes;
    QCOMPARE(ack.size(), 80);
    QCOMPARE(ack.mid(4, 12).toHex(), QByteArray("0000010200000c3000110003"));
    QCOMPARE(ack.mid(76, 2).toHex(), QByteArray("0000"));
}

// STATISTIC packets both ways, entries written out by hand: received and delivered DATA at 24 and 26.
void TestTransport::statisticOnTheWire()
{
    TolkaNetIo io(Zevid, 0, 0);
    QList<NetStatisticList> lists;
    connect(&io, &TolkaNetIo::StatisticReceived, this, [&](NetStatisticList l, TolkaAddress&) { lists << l; });
    const QByteArray entry = goldenStatisticEntry();
    const QByteArray own = QByteArray::fromHex("000000000000196400000000005a0000000c00000000000000000000000b0000");
    const QByteArray packet = QByteArray::fromHex("0000090e0000000000400c1200000005"
                                                  "737461742d6368696566" // "stat-chief"
                                                  "0000000000000000000000000000000000000000000000000000000000000000"
                                                  "000000000000000000000000000000000000"
                                                  "00000042")
        + entry.left(30) + QByteArray::fromHex("beef") + own;
    QCOMPARE(packet.size(), 144);
    m_raw.sendBytes(packet);
    QVERIFY(RawNetPeer::waitFor([&] { return lists.size() == 1; }, 2000));
    QCOMPARE(lists.at(0).size(), 2);
    QCOMPARE(statisticText(lists.at(0).at(0)), statisticText(goldenStatistic()));
    QCOMPARE(lists.at(0).at(1).key, 0u);
    QCOMPARE(lists.at(0).at(1).roundTripSum, 6500u);
    QCOMPARE(int(lists.at(0).at(1).pongs), 11);

    m_raw.clear();
    io.sendStatistic(lists.at(0));
    QVERIFY(RawNetPeer::waitFor([&] { return !m_raw.heardOf(NET_STATISTIC).isEmpty(); }, 2000));
    const QByteArray sent = m_raw.heardOf(NET_STATISTIC).first().bytes;
    QCOMPARE(sent.size(), 144);
    QCOMPARE(sent.mid(4, 12).toHex(), QByteArray("0000000000400c3000000005"));
    QCOMPARE(sent.mid(80).toHex(), (entry + own).toHex());
}

void TestTransport::cleanupTestCase()
{
    LumoPrompt::instance().setTestMode(false);
}

QTEST_MAIN(TestTransport)
#include "tst_transport.moc"
