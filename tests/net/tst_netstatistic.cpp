/*
 * Checks the network counters from the single count call to the printed report line. Table-driven
 * tests cover the two helpers that format a time and name a row; the others drive a
 * TolkaNetStatistic through its count calls and read back its rows, the list it signals at the end
 * of a period, or the text it prints. The period depends on the program-wide LumoClock, which the
 * test moves by hand, and the printed text is caught by a message handler that writes to a static
 * list.
 */
#include "net/tolkaaddress.h"
#include "net/tolkanetstatistic.h"

#include "core/lumoclock.h"

#include <QtTest/QtTest>

class TestNetStatistic : public QObject
{
    Q_OBJECT

private slots:
    void millis_data();
    void millis();
    void rowNames_data();
    void rowNames();
    void pongsCountOnlyForKnownRows();
    void periodSnapshotsAndClears();
    void reportLines();
};

void TestNetStatistic::millis_data()
{
    QTest::addColumn<uint>("ms");
    QTest::addColumn<uint>("limit");
    QTest::addColumn<QString>("text");
    // The limit itself still counts as good: 250 against 250 stays plain, while 1234 against 250
    // turns red and bold. Milliseconds print as seconds with three decimals, so 5 becomes 0.005.
    QTest::newRow("above the limit") << 1234u << 250u << "<font color=\"red\"><b>1.234</b></font>";
    QTest::newRow("at the limit") << 250u << 250u << "0.250";
    QTest::newRow("small") << 5u << 100u << "0.005";
}

void TestNetStatistic::millis()
{
    QFETCH(uint, ms);
    QFETCH(uint, limit);
    QFETCH(QString, text);
    QCOMPARE(QString::fromLatin1(millisText(ms, limit)), text);
}

void TestNetStatistic::rowNames_data()
{
    QTest::addColumn<uint>("key");
    QTest::addColumn<QString>("name"); // null: not printed
    QTest::newRow("own row") << 0u << "Alive";
    QTest::newRow("Chief of floor 2") << TolkaAddress(Chief, 2, 0).statisticKey() << "Chief_2";
    QTest::newRow("judge 3") << TolkaAddress(Jury, 1, 3).statisticKey() << "Jury_3";
    QTest::newRow("judge without id") << TolkaAddress(Jury, 1, 0).statisticKey() << QString();
    QTest::newRow("display") << TolkaAddress(Anzeige, 4, 0).statisticKey() << "Anzeige";
}

void TestNetStatistic::rowNames()
{
    QFETCH(uint, key);
    QFETCH(QString, name);
    const char* got = statisticRowName(key);
    QCOMPARE(got ? QString::fromLatin1(got) : QString(), name);
}

void TestNetStatistic::pongsCountOnlyForKnownRows()
{
    TolkaNetStatistic stat;
    const quint32 chief = TolkaAddress(Chief, 1, 0).statisticKey();
    // A pong does not create a row. Of the three pongs in this test the first comes before
    // countSent has made the row and is lost, which is why two are counted.
    stat.countPong(chief);
    QVERIFY(stat.rows().isEmpty());
    stat.countSent(chief);
    stat.countPong(chief);
    stat.countPong(chief);
    QCOMPARE(stat.rows().size(), 1);
    QCOMPARE(int(stat.rows().at(0).pongs), 2);
    QCOMPARE(int(stat.rows().at(0).sent), 1);
}

void TestNetStatistic::periodSnapshotsAndClears()
{
    TolkaNetStatistic stat;
    QSignalSpy spy(&stat, SIGNAL(sendStatistic(NetStatisticList)));
    const quint32 chief = TolkaAddress(Chief, 2, 0).statisticKey();
    stat.countSent(chief);
    stat.countResend(chief);
    stat.countRoundTrip(chief, 70000); // beyond 16 bits: the maximum saturates, the sum takes it whole
    stat.countReceived(chief, 30);
    stat.countPongSent();
    // Heartbeat and sent pong go to the row with key 0, the program's own, and not to the Chief's.
    stat.countHeartbeat(4);

    LumoClock::instance().advance(60000);
    QTRY_COMPARE(spy.count(), 1);
    NetStatisticList list = spy.at(0).at(0).value<NetStatisticList>();
    QCOMPARE(list.size(), 2);
    // The order of the rows is left open, so each is told by its key.
    for (const NetStatistic& s : list) {
        if (s.key == 0) {
            QCOMPARE(int(s.sent), 1);
            QCOMPARE(int(s.pongs), 1);
            QCOMPARE(s.roundTripSum, 4u);
        } else {
            QCOMPARE(s.key, chief);
            QCOMPARE(int(s.sent), 1);
            QCOMPARE(int(s.resent), 1);
            QCOMPARE(s.roundTripSum, 70000u);
            QCOMPARE(int(s.roundTripMax), 65535);
            QCOMPARE(int(s.received), 1);
            QCOMPARE(int(s.deliveryMax), 30);
        }
    }
    // The next period sends the same rows, all zero.
    LumoClock::instance().advance(60000);
    QTRY_COMPARE(spy.count(), 2);
    list = spy.at(1).at(0).value<NetStatisticList>();
    QCOMPARE(list.size(), 2);
    for (const NetStatistic& s : list)
        QVERIFY(s.sent == 0 && s.resent == 0 && s.roundTripSum == 0 && s.pongs == 0 && s.received == 0);
}

static QStringList s_lines;
static void capture(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    s_lines.append(msg);
}

void TestNetStatistic::reportLines()
{
    NetStatistic own; // the own heartbeat never came back
    NetStatistic chief;
    chief.key = TolkaAddress(Chief, 2, 0).statisticKey();
    chief.sent = 2;
    // The report shows the average, 600 / 2 = 300 ms as 0.300, beside the maximum 0.520. Counters
    // at zero print as a dash.
    chief.roundTripSum = 600;
    chief.roundTripMax = 520;
    chief.failed = 1;
    NetStatistic judge;
    judge.key = TolkaAddress(Jury, 1, 0).statisticKey();
    // A judge without id has no row name, so three rows go in and two lines come out, although
    // this one has received packets.
    judge.received = 3;

    TolkaNetStatistic stat;
    s_lines.clear();
    QtMessageHandler old = qInstallMessageHandler(capture);
    stat.printStatistic(NetStatisticList() << own << chief << judge);
    // Put back before the checks, because a failing QCOMPARE leaves the function at once and
    // capture would stay installed.
    qInstallMessageHandler(old);
    QCOMPARE(s_lines.size(), 2);
    QCOMPARE(s_lines.at(0),
        QString("Alive:\t -/-/-   <font color=\"red\"><b>DEAD</b></font> \t-/-&nbsp;&nbsp;"
                "<font color=\"red\"><b>0</b></font> "));
    QCOMPARE(s_lines.at(1),
        QString("Chief_2:\t 2/-/<font color=\"red\"><b>1</b></font>   <font color=\"red\"><b>0.300</b></font>/"
                "<font color=\"red\"><b>0.520</b></font> \t-/-&nbsp;&nbsp;<font color=\"red\"><b>0</b></font> "));
}

QTEST_MAIN(TestNetStatistic)
#include "tst_netstatistic.moc"
