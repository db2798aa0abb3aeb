// Which run of a peer a packet belongs to, judged from its transmission counter, whether it is a
// PING and the send time it carries, and the time since the newer packets: the rule on its own,
// with rows on both sides of each of its bounds.
#include "net/peersession.h"

#include <QMap>
#include <QRandomGenerator>
#include <QtTest/QtTest>

class TestPeerSession : public QObject
{
    Q_OBJECT

private slots:
    void judge_data();
    void judge();
    void everyPacketTwiceOutOfOrder_data();
    void everyPacketTwiceOutOfOrder();
};

void TestPeerSession::judge_data()
{
    // Steps: "C" (a packet numbered C that carries no send time, as an ACK), "data S C" (DATA
    // number S), "pong C" (a PONG of the peer's host, sent now), "beat C" (a heartbeat, sent now),
    // "pong C at MS" / "beat C at MS" (sent MS after the row began), "ping C" (a copy of the row's
    // first PING numbered C, or one sent now), "ping C anew", "ping C at MS", "answer C" (a PONG
    // that answers the latest PING, carrying its time), "ack C S" (an ACK of
    // our DATA S, which we sent once as the row began), "wait MS", "clock MS" (the peer's clock set
    // MS ahead, or back). Each packet is sent, and heard, 10 ms after the one before. The first
    // packet begins the run; the verdicts are those of the packets after it: s(ame run), e(nded
    // run's late copy), r(estarted), u(nclear), d(oubled: two programs answer).
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("verdicts");

    // Behind a counter heard longer ago than copies come: no copy. Among a run's first
    // transmissions, a new run; else it cannot be told.
    QTest::newRow("63 behind a counter heard 3010 ms before: a new run") << "pong 200, wait 3000, 63"
                                                                         << "r";
    QTest::newRow("64 behind a counter heard 3010 ms before: cannot tell") << "pong 200, wait 3000, 64"
                                                                           << "u";
    QTest::newRow("63 behind a counter heard 10 ms before: a copy") << "pong 200, 63"
                                                                    << "s";
    QTest::newRow("a PING at 63: a new run") << "pong 200, ping 63"
                                             << "r";
    QTest::newRow("a PING at 64: no new run") << "pong 200, ping 64"
                                              << "s";
    QTest::newRow("said once a run") << "pong 200, wait 3000, 100, 99, 98"
                                     << "u s s";
    // How long copies come.
    QTest::newRow("behind after 2990 ms: a copy") << "200, wait 2980, 199"
                                                  << "s";
    QTest::newRow("behind after 3000 ms: a copy") << "200, wait 2990, 199"
                                                  << "s";
    QTest::newRow("behind after 3001 ms: cannot tell") << "200, wait 2991, 199, 198"
                                                       << "u s";
    QTest::newRow("ahead after a long time: the run") << "200, wait 20000, 201"
                                                      << "s";
    QTest::newRow("a copy of a datagram 3000 ms after it") << "200, 201, wait 2980, 200"
                                                           << "s s";
    // One run never sends two datagrams with one counter.
    QTest::newRow("another datagram at a counter of the run, a young one: a new run") << "pong 1, pong 2, pong 1"
                                                                                      << "s r";
    QTest::newRow("another datagram at a counter of the run: cannot tell") << "pong 100, pong 101, pong 100"
                                                                           << "s u";
    // A run's PING is its first transmission, and comes once.
    QTest::newRow("a copy of the run's PING") << "ping 0, pong 1, ping 0, pong 2"
                                              << "s s s";
    QTest::newRow("a copy of the run's PING, far behind and late") << "ping 0, pong 1, 50, wait 5000, ping 0, 51"
                                                                   << "s s s s";
    QTest::newRow("a copy of the run's PING after twenty heartbeats")
        << "ping 0, pong 1, pong 2, pong 3, pong 4, pong 5, pong 6, pong 7, pong 8, pong 9, pong 10, pong 11, "
           "pong 12, pong 13, pong 14, pong 15, pong 16, pong 17, pong 18, pong 19, pong 20, ping 0, pong 21"
        << "s s s s s s s s s s s s s s s s s s s s s s";
    QTest::newRow("a PING sent later: a new run") << "ping 0, pong 1, ping 0 anew, pong 1"
                                                  << "s r s";
    QTest::newRow("a PING sent later, the first PING not heard") << "pong 9, wait 3000, ping 0"
                                                                 << "r";
    QTest::newRow("a PING of the newest counter sent later") << "ping 0, ping 0 anew"
                                                             << "r";
    QTest::newRow("a PING ahead mid-run") << "pong 100, ping 101, pong 102"
                                          << "s s";
    QTest::newRow("its own PING read behind its next packet") << "pong 1, ping 0 at 0, pong 2"
                                                              << "s s";
    QTest::newRow("a PING sent after a packet of the run: not its own") << "pong 1, ping 0 anew, pong 2"
                                                                        << "r s";
    QTest::newRow("its own PING read 3000 ms after its first packet") << "1, wait 2990, ping 0"
                                                                      << "s";
    QTest::newRow("its own PING read 3010 ms after its first packet: a new run's") << "1, wait 3000, ping 0"
                                                                                   << "r";
    // A first-transmission PING ahead: the run's counter went round to it, or a new run began.
    QTest::newRow("a PING 64 ahead: gone round") << "pong 65472, ping 0"
                                                 << "s";
    QTest::newRow("a PING 65 ahead: a new run") << "pong 65471, ping 0"
                                                << "r";
    QTest::newRow("a PING at the wrap, and its copy") << "pong 65534, ping 0, pong 1, ping 0, pong 2"
                                                      << "s s s s";
    QTest::newRow("a long run started again") << "pong 40000, ping 0, pong 1"
                                              << "r s";
    QTest::newRow("behind across the wrap: a copy") << "5, 65530"
                                                    << "s";
    // Late copies of an ended run: within the time copies come after the new run's first packet.
    QTest::newRow("16 ahead of the ended run: its copy") << "pong 200, ping 0, 216"
                                                         << "r e";
    QTest::newRow("17 ahead of the ended run: the new run") << "pong 200, ping 0, 217, 218"
                                                            << "r s s";
    QTest::newRow("its copy within 3 s") << "pong 200, ping 0, wait 2900, 190"
                                         << "r e";
    QTest::newRow("a counter of it a minute later: the new run's") << "pong 200, ping 0, wait 60000, 190, 1"
                                                                   << "r s s";
    QTest::newRow("its heartbeat, sent before the new run's PING") << "pong 200, ping 0, pong 201 at 0"
                                                                   << "r e";
    QTest::newRow("its heartbeat among the new run's counters") << "pong 1, pong 20, ping 0, beat 10 at 0, pong 1"
                                                                << "s r e s";
    QTest::newRow("its last DATA") << "pong 1, data 7 199, pong 200, ping 0, data 7 199, data 8 1, data 7 199"
                                   << "s s r e s e";
    QTest::newRow("its DATA before the last") << "pong 1, data 6 198, data 7 199, pong 200, ping 0, data 6 198, pong 1"
                                              << "s s s r e s";
    QTest::newRow("a copy of the ended run's PING") << "ping 0, pong 200, ping 0 anew, pong 1, pong 30, ping 0"
                                                    << "s r s s e";
    QTest::newRow("the new run's first word the ended run's last DATA")
        << "pong 1, data 5 200, wait 3000, data 5 1, data 5 1, data 5 2"
        << "s r s s";
    QTest::newRow("the new run 16 ahead") << "pong 20, ping 0, 16, 17"
                                          << "r s s";
    QTest::newRow("17 ahead, no word of the new run") << "pong 200, ping 0, 17"
                                                      << "r s";
    QTest::newRow("17 ahead, its DATA after an outage") << "pong 1, pong 200, ping 0, data 9 18, data 9 19, pong 20"
                                                        << "s r s s s";
    QTest::newRow("its heartbeat, its PING lost") << "pong 200, wait 3000, pong 1, pong 30, 31"
                                                  << "r s s";
    QTest::newRow("the new run past the ended run's counters") << "pong 200, ping 0, 1, 240, 210, 241"
                                                               << "r s s s s";
    QTest::newRow("two runs ended") << "pong 200, ping 0, pong 50, ping 0 anew, 201, 51, 1"
                                    << "r s r e s s";
    QTest::newRow("an ended run that went round") << "pong 65530, pong 5, ping 0, 21, 40000"
                                                  << "s r s s";
    QTest::newRow("an ended run forgotten 25 s after it ended") << "pong 200, ping 0, wait 25000, 201"
                                                                << "r s";
    // The peer's clock set back or forward, or one packet with a time far ahead: a copy is the same
    // datagram, so nothing of the new run is dropped, and a restart is told once.
    QTest::newRow("started again after the clock was set back")
        << "pong 1, pong 200, clock -60000, ping 0, pong 1, pong 2, pong 3"
        << "s r s s s";
    QTest::newRow("started again after the clock was set back, its PING lost")
        << "pong 1, pong 200, clock -60000, wait 3000, pong 1, pong 2, pong 3"
        << "s r s s";
    QTest::newRow("the clock set back, then a late copy of the ended run")
        << "pong 1, pong 199, pong 200, clock -60000, ping 0, pong 199 at 20, pong 201 at 35, pong 1, 201"
        << "s s r e e s e";
    QTest::newRow("started again after the clock was set forward")
        << "pong 1, pong 200, clock 3600000, ping 0, pong 1, pong 205 at 25, pong 2"
        << "s r s e s";
    QTest::newRow("started again after the clock was set forward, its PING lost")
        << "pong 1, pong 200, clock 3600000, wait 3000, pong 1, pong 2"
        << "s r s";
    QTest::newRow("the clock set back within the run, then started again")
        << "pong 1, pong 200, clock -60000, pong 201, pong 202, ping 0, pong 1, pong 2"
        << "s s s r s s";
    QTest::newRow("an hour after a restart the clock set back, packets lost meanwhile")
        << "pong 1, pong 200, ping 0, pong 1, wait 3600000, clock -7200000, pong 40, pong 41"
        << "s r s s s";
    QTest::newRow("a young run started again after the clock was set back") << "pong 5, clock -60000, ping 0, pong 1"
                                                                            << "r s";
    QTest::newRow("its PING far ahead, then its clock right again")
        << "pong 1, pong 200, ping 0 at 4294967296000, pong 1, pong 2"
        << "s r s s";
    QTest::newRow("one heartbeat far ahead, then started again")
        << "pong 1, pong 200, pong 201 at 4294967296000, pong 202, ping 0, pong 1, pong 2"
        << "s s s r s s";
    QTest::newRow("one heartbeat far ahead, then started again, its PING lost")
        << "pong 1, pong 200, pong 201 at 4294967296000, pong 202, wait 3000, pong 1, pong 2"
        << "s s s r s";
    QTest::newRow("a PING far ahead in its name, the run going on")
        << "pong 1, pong 100, ping 0 at 4294967296000, wait 5000, pong 101, pong 102, 103, pong 104"
        << "s r s s s s";
    QTest::newRow("the clock set by 2 s between two of the run's heartbeats")
        << "beat 1, wait 5600, clock -2000, beat 2, wait 5600, beat 3"
        << "s s";
    // Two programs with one address and host: each goes on with its own counter.
    QTest::newRow("two programs: the other answers the new one's PING") << "pong 500, ping 0, answer 501, answer 1"
                                                                        << "r d s";
    QTest::newRow("two programs apart, the other going on") << "pong 500, ping 0, answer 1, wait 3000, 501, 2, 502, 3"
                                                            << "r s d s s s";
    QTest::newRow("two programs, their heartbeats 10 ms apart") << "beat 500, wait 5600, beat 30, beat 501"
                                                                << "r d";
    QTest::newRow("two programs, each acknowledges our DATA sent once") << "pong 500, ack 501 7, ack 30 7"
                                                                        << "s d";
    QTest::newRow("one program acknowledges our DATA twice") << "pong 500, ack 501 7, ack 501 7, ack 502 8"
                                                             << "s s s";
    QTest::newRow("two programs, one gone") << "pong 500, ping 0, answer 501, answer 1, wait 26000, pong 2, pong 3"
                                            << "r d s s s";
    QTest::newRow("two programs again after one had gone")
        << "pong 500, ping 0, answer 501, answer 1, wait 26000, pong 2, ping 0 anew, answer 503, answer 1"
        << "r d s s r d s";
    QTest::newRow("a jump of its own, then started again, its PING lost")
        << "pong 1, pong 200, ping 0, pong 1, pong 100, wait 3000, pong 2"
        << "s r s s r";
    // A stranger in the peer's name: a PING of its own costs a restart, no more.
    QTest::newRow("a stranger's PING, the run going on")
        << "pong 1, pong 100, ping 7 anew, wait 3000, pong 101, pong 102, pong 103, wait 5000, pong 1"
        << "s r s s s r";
    QTest::newRow("a stranger's heartbeat off the clock, then the run's own at that counter")
        << "pong 1, pong 100, pong 101 at 99999999, pong 101, pong 102"
        << "s s s s";

    // What review found, each a step of a day that broke the rule before.
    // A Chief killed just after its first message and started again: its first message says the
    // same; the ended run's copy of it is the very datagram, the new run's next transmission is its
    // own (and the office acknowledges it as the message it has).
    QTest::newRow("started again, the first message the same, at another counter")
        << "ping 0, pong 1, data 1 2, wait 500, ping 0 anew, pong 1, pong 2, data 1 3, data 1 4"
        << "s s r s s s s";
    QTest::newRow("started again, the first message the same, at the same counter")
        << "ping 0, pong 1, data 1 2, wait 500, ping 0 anew, pong 1, data 1 2, data 1 3"
        << "s s r s e s";
    // A real restart whose PING is lost, after a young run that lost its first transmissions: a
    // restart, not two programs.
    QTest::newRow("a young run greeted, its first 29 transmissions lost, started again, its PING lost")
        << "pong 1, pong 5, wait 500, ping 0 anew, 30, 31, beat 32, wait 1000, pong 1, pong 2, pong 3"
        << "s r s s s r s s";
    QTest::newRow("two programs started at once") << "ping 0, ping 0 anew, pong 1, pong 2, wait 5600, beat 30, beat 31"
                                                  << "r s s s d";
    // A restart within 2 s, the clock set back 1.5 s between: told, nothing of it dropped.
    QTest::newRow("started again within 2 s, the clock set back 1.5 s")
        << "pong 1, wait 3000, pong 200, ping 0, pong 1, pong 2, wait 1000, clock -1500, ping 0 anew, pong 1, pong 2"
        << "s r s s r s s";
}

void TestPeerSession::judge()
{
    QFETCH(QString, steps);
    QFETCH(QString, verdicts);
    PeerSession run;
    bool begun = false;
    qint64 nowMs = 100000; // the office's clock
    const qint64 rowBegan = 1700000000000;
    qint64 peerMs = rowBegan; // the peer's, a step later for each packet it sends
    QMap<quint16, qint64> pings;
    qint64 lastPingMs = PeerSession::NoSendTime;
    QStringList said;
    for (const QString& step : steps.split(QStringLiteral(", "))) {
        const QStringList w = step.split(' ');
        if (w[0] == "wait") {
            nowMs += w[1].toInt();
            peerMs += w[1].toInt();
            continue;
        }
        if (w[0] == "clock") {
            peerMs += w[1].toLongLong();
            continue;
        }
        peerMs += 10;
        nowMs += 10;
        PeerSession::Packet p;
        p.ping = w[0] == "ping";
        p.counter = quint16((w[0] == "data" ? w[2] : w.size() == 1 ? w[0] : w[1]).toUInt());
        if (w[0] == "data") {
            p.sequence = w[1].toUInt();
            p.digest = 1000 + p.sequence;
        } else if (w[0] == "answer") {
            // Another program of the host answers the latest PING: its time.
            p.sentMs = lastPingMs;
        } else if (w[0] == "ack") {
            p.acknowledges = w[2].toUInt();
            p.sentOnce = true;
            p.notBeforeMs = 100000;
        } else if (w.size() == 4 && w[2] == "at") {
            p.sentMs = rowBegan + w[3].toLongLong();
            p.beat = w[0] == "beat";
        } else if (w[0] == "pong" || w[0] == "beat") {
            p.sentMs = peerMs;
            p.beat = w[0] == "beat";
        } else if (p.ping) {
            if (!pings.contains(p.counter))
                pings.insert(p.counter, peerMs);
            p.sentMs = w.last() == "anew" ? peerMs : pings.value(p.counter);
            lastPingMs = p.sentMs;
        }
        PeerSession::Verdict v = PeerSession::Same;
        if (!begun) {
            run.begin(p, nowMs);
            begun = true;
        } else {
            v = run.judge(p, nowMs);
            said << QString(QLatin1Char("serud"[v]));
            if (v == PeerSession::Restarted)
                run = run.next(p, nowMs);
        }
        if (p.sequence != 0 && (v == PeerSession::Same || v == PeerSession::Restarted))
            run.tookIn(p, nowMs);
    }
    QCOMPARE(said.join(' '), verdicts);
}

void TestPeerSession::everyPacketTwiceOutOfOrder_data()
{
    QTest::addColumn<int>("endedLength"); // transmissions of the first run (the last 3000 heard)
    QTest::addColumn<int>("newLength"); // of the run started again after it, 0: none
    QTest::addColumn<bool>("lateAcross"); // copies of the first run still come after the new run's PING
    QTest::addColumn<qint64>("clockSet"); // the peer's clock set so far ahead (or back) before the new run
    QTest::newRow("one run") << 300 << 0 << false << qint64(0);
    QTest::newRow("one run going round") << 70000 << 0 << false << qint64(0);
    QTest::newRow("a young run started again") << 40 << 120 << false << qint64(0);
    QTest::newRow("started again") << 300 << 120 << true << qint64(0);
    QTest::newRow("a long run started again") << 40000 << 120 << true << qint64(0);
    QTest::newRow("a run that went round, started again") << 65600 << 120 << false << qint64(0);
    QTest::newRow("started again, the clock set back a minute") << 300 << 120 << true << qint64(-60000);
    QTest::newRow("started again, the clock set back a day") << 300 << 120 << true << qint64(-86400000);
    QTest::newRow("started again, the clock set forward an hour") << 300 << 120 << true << qint64(3600000);
    QTest::newRow("a young run started again, the clock set back") << 40 << 120 << true << qint64(-60000);
}

// Every packet comes twice (two interfaces, or loopback beside one), its copy up to 8 packets late;
// a run's packets are heartbeats, DATA and packets without a send time (ACKs), each run begins with
// its PING. Nothing of a run ends it, and a run started again is told once, at its first packet.
void TestPeerSession::everyPacketTwiceOutOfOrder()
{
    QFETCH(int, endedLength);
    QFETCH(int, newLength);
    QFETCH(bool, lateAcross);
    QFETCH(qint64, clockSet);
    for (quint32 seed = 1; seed <= 20; ++seed) {
        QRandomGenerator rng(seed);
        struct Sent
        {
            PeerSession::Packet p;
            int run;
        };
        QVector<Sent> sent;
        qint64 peerMs = 1700000000000;
        quint32 sequence[2] = { 5000, 1500000000 }; // each run numbers its DATA from its clock
        const auto send = [&](int run, int count) {
            for (int i = 0; i < count; ++i) {
                peerMs += 1 + rng.bounded(200);
                Sent s { PeerSession::Packet(), run };
                s.p.counter = quint16(i);
                const int kind = i == 0 ? 0 : 1 + int(rng.bounded(3));
                s.p.ping = kind == 0;
                if (kind <= 1)
                    s.p.sentMs = peerMs;
                if (kind == 2) {
                    s.p.sequence = ++sequence[run];
                    s.p.digest = s.p.sequence * 7919u;
                }
                // Each transmission is a datagram of its own (an ACK names what it acknowledges).
                s.p.datagram = (quint64(run + 1) << 40 | quint64(i) << 8 | quint64(kind)) * 2 + 1;
                sent.append(s);
            }
        };
        send(0, endedLength);
        sent.remove(0, qMax(0, sent.size() - 3000)); // the office came late
        const int endedHeard = sent.size();
        peerMs += clockSet;
        send(1, newLength);
        // Where each copy is read: the original in its place, its copy up to 8 places later, an
        // ended run's copy before the new run's PING unless lateAcross.
        QVector<QPair<double, int>> order;
        for (int i = 0; i < sent.size(); ++i) {
            double late = i + rng.bounded(8.0);
            if (!lateAcross && i < endedHeard)
                late = qMin(late, endedHeard - 0.5);
            order << qMakePair(double(i), i) << qMakePair(late, i);
        }
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

        PeerSession run;
        qint64 nowMs = 0;
        QStringList wrong;
        int restarts = 0;
        for (int k = 0; k < order.size(); ++k) {
            const Sent& s = sent.at(order.at(k).second);
            nowMs += 5;
            PeerSession::Verdict v = PeerSession::Same;
            if (k == 0)
                run.begin(s.p, nowMs);
            else
                v = run.judge(s.p, nowMs);
            if (v == PeerSession::Restarted) {
                ++restarts;
                if (s.run != 1 || s.p.counter != 0)
                    wrong << QString("restarted by run %1 counter %2").arg(s.run).arg(s.p.counter);
                run = run.next(s.p, nowMs);
            }
            if (v == PeerSession::Unclear || (v == PeerSession::Ended && s.run == 1))
                wrong << QString("%1 for run %2 counter %3").arg(int(v)).arg(s.run).arg(s.p.counter);
            if (s.p.sequence != 0 && (v == PeerSession::Same || v == PeerSession::Restarted))
                run.tookIn(s.p, nowMs);
        }
        if (restarts != (newLength > 0 ? 1 : 0))
            wrong << QString("%1 restarts").arg(restarts);
        QVERIFY2(wrong.isEmpty(), qPrintable(QString("seed %1: %2").arg(seed).arg(wrong.join(", "))));
    }
}

QTEST_APPLESS_MAIN(TestPeerSession)
#include "tst_peersession.moc"
