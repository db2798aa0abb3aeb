// lumo-test: veth 2
// lumo-test: timeout 240
// Exactly-once delivery to the office where it is easy to get wrong: a retransmission read before
// its original (two interfaces, the slow one losing), a transmission counter that wraps, and a
// sender that restarts, killed and started again with and without its restart PING arriving. In
// every case each DATA reaches the office once, or its sender learns that it did not; none is
// acknowledged and dropped, none delivered twice.
#include "net/tolkanetio.h"

#include "core/lumoprompt.h"

#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "netpeerprogram.h"
#include "rawnetpeer.h"
#include "receiveddata.h"

#include <QtTest/QtTest>

namespace {

enum Scenario { ReadBeforeOriginal, CounterWraps, RawRestartFromOne, RestartPingHeard, RestartPingLost };

// What the sender of one DATA was told: acknowledged (TxSuccess) or not (TxFailure).
struct Outcome
{
    QByteArray content;
    bool acknowledged = false;
};

const char* const kRawHost = "raw-chief";
const TolkaAddress kChief(Chief, 1, 0);

} // namespace

class TestExactlyOnce : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void exactlyOnce_data();
    void exactlyOnce();

private:
    // The raw sender: one DATA as a list of copies (interface, transmission counter), read by the
    // office in that order; true when the office acknowledged it.
    struct Copy
    {
        RawNetPeer* via;
        quint16 counter;
    };
    bool rawData(quint32 sequence, const QByteArray& content, const QList<Copy>& copies);
    int acksFor(quint32 sequence) const;
    void rawPing(quint16 counter);

    void readBeforeOriginal(QList<Outcome>& sent);
    void counterWraps(QList<Outcome>& sent);
    void rawRestartFromOne(QList<Outcome>& sent);
    void restart(TolkaNetIo& office, bool pingLost, QList<Outcome>& sent);

    QString m_peerHost;
    RawNetPeer m_lo; // the fast interface: loopback broadcast
    RawNetPeer m_slow; // the slow one: the scoring group through lumoa
};

void TestExactlyOnce::initTestCase()
{
    const QStringList hosts = NetnsInterfaces::hosts();
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to open the scoring network on real interfaces");
    m_peerHost = hosts.at(1);
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(NetnsInterfaces::addExternal(QStringLiteral("10.77.0.1")));
    QVERIFY(m_lo.openLoopback());
    QVERIFY(m_slow.openMulticast(QHostAddress(QStringLiteral("10.77.0.1")), true));
}

void TestExactlyOnce::cleanup()
{
    NetnsInterfaces::ip(QStringLiteral("-n %1 link set eth0 up").arg(m_peerHost));
    NetnsInterfaces::ip(QStringLiteral("-n %1 route replace 224.0.0.0/4 dev eth0").arg(m_peerHost));
    m_lo.clear();
    m_slow.clear();
}

void TestExactlyOnce::exactlyOnce_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QList<QByteArray>>("refused"); // left unacknowledged: their sender reports the failure
    QTest::newRow("retransmission read before its original") << int(ReadBeforeOriginal) << QList<QByteArray>();
    QTest::newRow("transmission counter wraps from 65535") << int(CounterWraps) << QList<QByteArray>();
    // Its first DATA uses a counter the ended run used for another: a new run, told at once.
    QTest::newRow("sender numbering from 1 again, restart PING lost") << int(RawRestartFromOne) << QList<QByteArray>();
    QTest::newRow("peer restarted, restart PING heard") << int(RestartPingHeard) << QList<QByteArray>();
    QTest::newRow("peer restarted, restart PING lost") << int(RestartPingLost) << QList<QByteArray>();
}

void TestExactlyOnce::exactlyOnce()
{
    QFETCH(int, scenario);
    QFETCH(QList<QByteArray>, refused);
    TolkaNetIo office(Zevid, 0, 0);
    ReceivedData got(office);
    RawNetPeer::settle(100);
    QList<Outcome> sent;
    switch (scenario) {
    case ReadBeforeOriginal:
        readBeforeOriginal(sent);
        break;
    case CounterWraps:
        counterWraps(sent);
        break;
    case RawRestartFromOne:
        rawRestartFromOne(sent);
        break;
    case RestartPingHeard:
    case RestartPingLost:
        restart(office, scenario == RestartPingLost, sent);
        break;
    }
    if (QTest::currentTestFailed())
        return;
    RawNetPeer::settle(300);

    QVERIFY(!sent.isEmpty());
    for (const Outcome& o : qAsConst(sent)) {
        const int delivered = got.payloads.count(o.content);
        const QString what = QString::fromUtf8(o.content);
        QVERIFY2(delivered <= 1, qPrintable(what + " delivered twice"));
        QVERIFY2(!o.acknowledged || delivered == 1, qPrintable(what + " acknowledged but not delivered"));
        QVERIFY2(o.acknowledged || delivered == 0, qPrintable(what + " delivered but reported failed"));
        QCOMPARE(o.acknowledged, !refused.contains(o.content));
    }
    QCOMPARE(got.payloads.size(), sent.size() - refused.size());
}

int TestExactlyOnce::acksFor(quint32 sequence) const
{
    int n = 0;
    for (const RawNetPeer::Heard& h : m_lo.heardOf(NET_ACK, sequence, false))
        n += h.packet.source == 0x30 && h.packet.destination == kChief.addressByte();
    return n;
}

bool TestExactlyOnce::rawData(quint32 sequence, const QByteArray& content, const QList<Copy>& copies)
{
    const int before = acksFor(sequence);
    for (const Copy& c : copies) {
        c.via->send(RawNetPeer::packet(NET_DATA, kChief, kRawHost, 0x30, 0, sequence, c.counter, content));
        RawNetPeer::settle(40);
    }
    RawNetPeer::settle(150);
    return acksFor(sequence) > before;
}

void TestExactlyOnce::rawPing(quint16 counter)
{
    m_lo.send(RawNetPeer::packet(NET_PING, kChief, kRawHost, 0, 0, 0, counter, RawNetPeer::pingBody(kRawHost)));
    RawNetPeer::settle(50);
}

// The original of "two" travels the slow interface and is read after its retransmission; the
// original of "three" is lost there and read only once "four" was taken in.
void TestExactlyOnce::readBeforeOriginal(QList<Outcome>& sent)
{
    const quint32 s = 5000;
    sent << Outcome { "one", rawData(s, "one", { { &m_lo, 10 } }) };
    sent << Outcome { "two", rawData(s + 1, "two", { { &m_lo, 12 }, { &m_slow, 11 } }) };
    sent << Outcome { "three", rawData(s + 2, "three", { { &m_lo, 14 } }) };
    sent << Outcome { "four", rawData(s + 3, "four", { { &m_lo, 15 } }) };
    rawData(s + 2, "three", { { &m_slow, 13 } });
}

// A long-running sender: its counter passes 65535 while a DATA is in flight, and the PING it sends
// at that moment carries counter 0 like a restart PING.
void TestExactlyOnce::counterWraps(QList<Outcome>& sent)
{
    const quint32 s = 900;
    sent << Outcome { "before the wrap", rawData(s, "before the wrap", { { &m_lo, 65534 } }) };
    rawPing(0);
    // Its acknowledgement lost: the sender sends it again, now with counter 1.
    sent.last().acknowledged &= rawData(s, "before the wrap", { { &m_lo, 1 }, { &m_slow, 1 } });
    sent << Outcome { "after the wrap", rawData(s + 1, "after the wrap", { { &m_lo, 2 } }) };
}

// A sender of an older kind numbers its DATA from 1 again after a restart, and its restart PING is
// lost: what lands just behind its last number is refused (it hears of the failure), the number
// it had reached carries other content and is new.
void TestExactlyOnce::rawRestartFromOne(QList<Outcome>& sent)
{
    for (quint32 seq = 1; seq <= 3; ++seq) {
        const QByteArray content = "old " + QByteArray::number(seq);
        sent << Outcome { content, rawData(seq, content, { { &m_lo, quint16(2 + seq) } }) };
    }
    quint16 counter = 4; // its restart PING had 0, and it has sent a few since

    for (quint32 seq = 1; seq <= 4; ++seq) {
        const QByteArray content = "new " + QByteArray::number(seq);
        // Two transmissions stand for the eleven after which the sender gives up.
        bool acknowledged = false;
        for (int transmission = 0; transmission < 2 && !acknowledged; ++transmission)
            acknowledged = rawData(seq, content, { { &m_lo, counter++ } });
        sent << Outcome { content, acknowledged };
    }
}

static bool sendFromPeer(NetPeerProcess& peer, const QString& text, QList<Outcome>& sent)
{
    peer.command(QStringLiteral("send 3 0 0 ") + text);
    QString queued;
    if (!peer.waitLine(QStringLiteral("queued "), 5000, &queued))
        return false;
    const QString seq = queued.section(' ', 1, 1);
    bool ok = false;
    const bool done = RawNetPeer::waitFor(
        [&] {
            for (const QString& line : peer.linesStartingWith(QStringLiteral("tx"))) {
                if (line == QStringLiteral("txok ") + seq)
                    return ok = true;
                if (line.startsWith(QStringLiteral("txfail %1 ").arg(seq)))
                    return true;
            }
            return false;
        },
        6000);
    sent << Outcome { text.toUtf8(), ok };
    return done;
}

// The real transport as the sender on the other host, killed without a SHUTDOWN and started again
// at once. Without its restart PING: it starts with its link down, so that the PING goes nowhere.
void TestExactlyOnce::restart(TolkaNetIo& office, bool pingLost, QList<Outcome>& sent)
{
    NetPeerProcess chief;
    QVERIFY(chief.start(m_peerHost, QStringLiteral("--net-peer"), Chief, 1, 0, QStringLiteral("chief-one")));
    QVERIFY(chief.waitLine(QStringLiteral("new 3 0 0 "), 5000));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(sendFromPeer(chief, QStringLiteral("before %1").arg(i), sent));

    chief.kill();
    if (pingLost)
        QCOMPARE(NetnsInterfaces::ip(QStringLiteral("-n %1 link set eth0 down").arg(m_peerHost)), 0);
    QVERIFY(chief.start(m_peerHost, QStringLiteral("--net-peer"), Chief, 1, 0, QStringLiteral("chief-one")));
    if (pingLost) {
        RawNetPeer::settle(200);
        QCOMPARE(NetnsInterfaces::ip(QStringLiteral("-n %1 link set eth0 up").arg(m_peerHost)), 0);
        NetnsInterfaces::ip(QStringLiteral("-n %1 route replace 224.0.0.0/4 dev eth0").arg(m_peerHost));
        RawNetPeer::settle(300);
        chief.command(QStringLiteral("rescan"));
        QVERIFY(chief.waitLine(QStringLiteral("rescanned"), 5000));
        office.ping(); // so that the restarted Chief knows the office without waiting for its heartbeat
    }
    QVERIFY(chief.waitLine(QStringLiteral("new 3 0 0 "), 8000));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(sendFromPeer(chief, QStringLiteral("after %1").arg(i), sent));
}

int main(int argc, char** argv)
{
    if (NetPeerProgram::wanted(argc, argv))
        return NetPeerProgram::run(argc, argv);
    QCoreApplication app(argc, argv);
    TestExactlyOnce t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_exactlyonce.moc"
