// lumo-test: veth 2
// lumo-test: timeout 180
// The office and a display as two processes on two hosts: clock and result-list messages end to
// end, through real transports, and the display store's request for the starters it lacks.
#include "net/tolkanetio.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"

#include "core/lumoprompt.h"

#include "netnsinterfaces.h"
#include "netpeerprocess.h"
#include "protocolpeerprogram.h"
#include "rawnetpeer.h"

#include <QtTest/QtTest>
#include <cstring>

// Runs one office inside the test process and one display as a separate process on the second
// host. The office side is observed through signals of TolkaProtocol, the display side through the
// lines its process prints, so each step waits for a condition or a line with a 5 s limit instead
// of sleeping.
class TestProtocolHosts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clockAndResultListEndToEnd();

private:
    QString m_peerHost;
};

void TestProtocolHosts::initTestCase()
{
    const QStringList hosts = NetnsInterfaces::hosts();
    // A skip in initTestCase makes QtTest leave out the test functions too, so the TolkaNetIo
    // below is never constructed without the two hosts.
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to open the scoring network on real interfaces");
    m_peerHost = hosts.at(1);
    LumoPrompt::instance().setTestMode(true);
}

void TestProtocolHosts::clockAndResultListEndToEnd()
{
    TolkaNetIo io(Zevid, 0, 0);
    TolkaProtocol office(&io);
    QList<int> clocks;
    // The sender is checked as well as the value: a start clock from any other address is not
    // counted.
    connect(&office, &TolkaProtocol::startClockReceived, [&](int sec, const TolkaAddress& from) {
        if (from == TolkaAddress(Anzeige, 1, 0))
            clocks.append(sec);
    });
    QList<StarterRequestList> requests;
    connect(&office, &TolkaProtocol::StarterRequestReceived,
        [&](StarterRequestList& request, const TolkaAddress&) { requests.append(request); });

    NetPeerProcess display;
    QVERIFY(display.start(m_peerHost, "--protocol-peer", Anzeige, 1, 0, "display-one"));
    const TolkaAddress displayAddress(Anzeige, 1, 0);
    // Both directions must be known before anything is sent: the office has to list the display,
    // and the display has to have announced the office as 3 0 0.
    QVERIFY(RawNetPeer::waitFor([&] { return io.hasApp(displayAddress); }, 5000));
    QVERIFY(display.waitLine("new 3 0 0", 5000));

    office.sendStartClock(75, &displayAddress);
    QVERIFY(display.waitLine("start 75 3 0 0", 5000));
    QVERIFY(RawNetPeer::waitFor([&] { return !clocks.isEmpty(); }, 5000));
    // Exactly one answer is expected, one second more than the 75 sent, so the office's own
    // message coming back would fail here.
    QCOMPARE(clocks, QList<int> { 76 });

    // 130 starters need two packets; the display knows none of them and asks for all.
    StartErgebnisList list;
    StarterRequestList expected;
    for (int i = 0; i < 130; ++i) {
        auto* e = new StartErgebnisList_t;
        memset(e, 0, sizeof(*e));
        e->Startnummer = 101 + i;
        e->Platz = i % 100 + 1;
        e->Ergebnis = 9000 - i;
        e->OOC = i == 1 ? 1 : 0;
        list.append(e);
        expected.append(101 + i);
    }
    office.sendErgebnisList(list, &displayAddress);

    QString first;
    // The text waited for is only the start of the line. Starter 102 was entered with place 2 and
    // OOC set, and arrives as place 100 with the flag 1.
    QVERIFY(display.waitLine("results 127 3 0 0 101 1 9000 0 102 100 8999 1 103 3 8998 0", 5000, &first));
    QString second;
    QVERIFY(display.waitLine("results 3 3 0 0", 5000, &second));
    // The last starter has i = 129: number 101 + 129 = 230, place 129 % 100 + 1 = 30, result 9000
    // - 129 = 8871.
    QVERIFY(second.endsWith(" 230 30 8871 0"));
    QVERIFY(RawNetPeer::waitFor([&] { return requests.size() == 2; }, 5000));
    // One request comes for each result packet. Joining them in order of arrival must give the
    // numbers in list order, with none missing or doubled.
    QCOMPARE(requests.at(0) + requests.at(1), expected);
}

int main(int argc, char** argv)
{
    // This program is also the display peer when its arguments say so. The check has to come
    // before the tests, or the peer would start running them itself.
    if (ProtocolPeerProgram::wanted(argc, argv))
        return ProtocolPeerProgram::run(argc, argv);
    QCoreApplication app(argc, argv);
    TestProtocolHosts t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_protocolhosts.moc"
