// Which run of a Chief a packet belongs to, proven over generated days: programs killed, stopped
// and started again, two at once, the host's clock set, a stranger in the Chief's name, copies per
// interface lost in bursts and late. The office's side is the transport's own rule; the day knows
// the truth of every datagram and checks, after each, what the office made of it.
#include "peerday.h"

#include <QtTest/QtTest>

namespace {
// Days whose property the rule does not hold yet, each with what breaks: a day not listed that
// breaks one fails the test, and so does a listed one that holds now.
const QMap<quint64, QString>& stillOpen()
{
    static const QMap<quint64, QString> open {
    };
    return open;
}
} // namespace

class TestPeerDays : public QObject
{
    Q_OBJECT

private slots:
    void generatedDays();
    void keptDays_data();
    void keptDays();
    // LUMO_PEERDAY="seed N" or "<day>" prints what happened in that day.
    void traceOfADay();
};

void TestPeerDays::generatedDays()
{
    const quint64 seeds = qEnvironmentVariableIntValue("LUMO_PEERDAYS") > 0
        ? quint64(qEnvironmentVariableIntValue("LUMO_PEERDAYS"))
        : 3000;
    QStringList unexpected;
    QList<quint64> open;
    for (quint64 seed = 1; seed <= seeds; ++seed) {
        const PeerDay::Result r = PeerDay::run(PeerDay::Day::generate(seed));
        if (!r.ok() && qEnvironmentVariableIsSet("LUMO_PEERDAYS_LIST"))
            printf("seed %llu: %s\n", seed, qPrintable(r.first));
        if (r.ok()) {
            if (stillOpen().contains(seed))
                unexpected << QStringLiteral("seed %1 holds now: take it off the open days").arg(seed);
            continue;
        }
        if (stillOpen().contains(seed)) {
            open << seed;
            continue;
        }
        if (unexpected.size() < 3) {
            int property = 0;
            while (r.broken[size_t(property)] == 0)
                ++property;
            const PeerDay::Day cut = PeerDay::cutDown(PeerDay::Day::generate(seed), PeerDay::Property(property));
            unexpected << QStringLiteral("seed %1: %2\n  cut down: %3\n  %4")
                              .arg(seed)
                              .arg(r.first, cut.text(), PeerDay::run(cut).first);
        }
    }
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
    for (quint64 seed : qAsConst(open))
        qWarning("still open: seed %llu: %s", seed, qPrintable(stillOpen().value(seed)));
}

void TestPeerDays::keptDays_data()
{
    // Days that broke the rule as it was, each by the fault it showed.
    QTest::addColumn<QString>("day");
    QTest::newRow("a new run's packet that repeats the ended run's counter with another datagram") << "seed 1";
    QTest::newRow("late copies after a SHUTDOWN taken for a new peer") << "seed 12";
    QTest::newRow("a stranger's PING, the real run going on, told as two programs") << "seed 27";
    QTest::newRow("a restart whose evidence a burst of ACKs pushed out of reach") << "seed 1219";
    QTest::newRow("a late ACK of the ended run at the new run's counter") << "seed 1119";
    QTest::newRow("two programs started 3 ms apart") << "seed 1625";
    QTest::newRow("a twin's answer to the new program's PING read first") << "seed 1124";
    QTest::newRow("the identical first message of the next run") << "seed 9615";
    QTest::newRow("two programs whose greeting ACKs met: a storm of restarts") << "seed 3414";
    QTest::newRow("the clock set back twice between heartbeats") << "seed 2981";
    QTest::newRow("a run's evidence lost to a mark stretch") << "seed 2268";
    QTest::newRow("a restart's first packets lost while two programs were followed") << "seed 1155";
    QTest::newRow("the other program answering the new one's PING, a pair told before") << "seed 299";
    QTest::newRow("two programs after one of three said it left, a pair told before") << "seed 31210";
    QTest::newRow("a new program beside the one left of a pair told before") << "seed 5430";
    QTest::newRow("a new run after a SHUTDOWN taken for the late copies of the one that left") << "seed 22151";
    QTest::newRow("a new run's PING taken for the run before's read late, the next run's for its own") << "seed 50486";
}

void TestPeerDays::keptDays()
{
    QFETCH(QString, day);
    const PeerDay::Day d
        = day.contains(QLatin1Char(':')) ? PeerDay::Day::parse(day) : PeerDay::Day::generate(day.mid(5).toULongLong());
    const PeerDay::Result r = PeerDay::run(d);
    QVERIFY2(r.ok(), qPrintable(r.first));
}

void TestPeerDays::traceOfADay()
{
    const QString text = qEnvironmentVariable("LUMO_PEERDAY");
    if (text.isEmpty())
        QSKIP("no day given");
    QStringList trace;
    const PeerDay::Result r = PeerDay::run(
        text.contains(QLatin1Char(':')) ? PeerDay::Day::parse(text) : PeerDay::Day::generate(text.mid(5).toULongLong()),
        &trace);
    for (const QString& line : qAsConst(trace))
        printf("%s\n", qPrintable(line));
    printf("%s\n", qPrintable(r.first));
}

QTEST_APPLESS_MAIN(TestPeerDays)
#include "tst_peerdays.moc"
