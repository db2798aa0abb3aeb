// lumo-test: netns
// The network status bar offscreen, over a real transport whose peers are hand-made heartbeats.
#include "net/statuslabel.h"
#include "net/tolkanetio.h"
#include "net/tolkastatusbar.h"

#include "rawnetpeer.h"

#include <QLabel>
#include <QtTest/QtTest>

// Checks which lamps the network status bar shows for a given own address, and which announced
// peers turn a lamp green. A test builds a transport and a bar on top of it, sends heartbeats
// through the shared raw peer, and reads the lamps once the transport knows the sender. The raw
// peer is opened once in initTestCase, while transport and bar are new in each test, so known
// peers don't carry over. The last two tests cover the alert look and the blinking without peers.
class TestTolkaStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void officeShowsItsFloors();
    void chiefShowsItsJudges();
    void judgeSeesOnlyItsChief_data();
    void judgeSeesOnlyItsChief();
    void otherKindsHideJudgeLamps_data();
    void otherKindsHideJudgeLamps();
    void alertLook();
    void blinking();

private:
    RawNetPeer m_raw;
};

static const QColor kGreen("#00E900");
static const QColor kRed("#Ff4040");
static const QColor kYellow("yellow");

// The bar is never put on screen, so isVisible() would be false for all lamps; isHidden() tells
// whether the lamp itself was hidden.
static bool shown(QWidget* w)
{
    return !w->isHidden();
}

// A failed QVERIFY here leaves only this helper and the calling test runs on. The wait matches the
// address alone, not the host.
static void announceAndWait(RawNetPeer& raw, TolkaNetIo& io, const TolkaAddress& a, const QString& host)
{
    raw.announce(a, host);
    QVERIFY(RawNetPeer::waitFor([&] { return io.hasApp(a); }, 3000));
}

void TestTolkaStatusBar::initTestCase()
{
    // Skipping in initTestCase skips the whole test class, so no socket is opened outside the
    // namespace.
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    QVERIFY(m_raw.openLoopback());
}

void TestTolkaStatusBar::officeShowsItsFloors()
{
    TolkaNetIo io(NetMon, 0, 0);
    TolkaStatusBar bar(&io, nullptr);
    // The address changes after the bar was built, and the bar has to follow without a call from
    // the test.
    QVERIFY(io.setOwnAddress(Zevid, 0, 0));
    bar.setMaxKampfrichter(2);
    QCOMPARE(bar.judgeLamp(1)->text(), QString("Chief 1"));
    QCOMPARE(bar.judgeLamp(2)->text(), QString("Chief 2"));
    QVERIFY(shown(bar.judgeLamp(1)) && shown(bar.judgeLamp(2)));
    QVERIFY(!shown(bar.judgeLamp(3)));
    QVERIFY(!shown(bar.chiefLamp()) && !shown(bar.anzeigeLamp()) && !shown(bar.zevidLamp()));
    QCOMPARE(bar.judgeLamp(2)->shownColor(), kRed);

    // Floor 4 lies beyond the maximum of 2, so this Chief must not colour a lamp.
    announceAndWait(m_raw, io, TolkaAddress(Chief, 4, 0), "chief-four");
    QCOMPARE(bar.judgeLamp(2)->shownColor(), kRed);
    announceAndWait(m_raw, io, TolkaAddress(Chief, 2, 0), "chief-two");
    QCOMPARE(bar.judgeLamp(2)->shownColor(), kGreen);
    QCOMPARE(bar.judgeLamp(1)->shownColor(), kRed);
}

void TestTolkaStatusBar::chiefShowsItsJudges()
{
    TolkaNetIo io(Chief, 2, 0);
    TolkaStatusBar bar(&io, nullptr);
    TolkaAddress own = io.getOwnAddress();
    // The transport had its address before the bar existed, so the test passes it on by hand.
    bar.addrChanged(own);
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(bar.judgeLamp(n)->text(), QString("Jury %1").arg(n));
        QVERIFY(shown(bar.judgeLamp(n)));
    }
    QVERIFY(shown(bar.anzeigeLamp()) && shown(bar.zevidLamp()) && !shown(bar.chiefLamp()));
    QCOMPARE(bar.anzeigeLamp()->shownColor(), kYellow);

    // Same judge number as lamp 2 but floor 1 instead of 2: the lamp must stay red.
    announceAndWait(m_raw, io, TolkaAddress(Jury, 1, 2), "judge-floor-one");
    QCOMPARE(bar.judgeLamp(2)->shownColor(), kRed);
    announceAndWait(m_raw, io, TolkaAddress(Jury, 2, 2), "judge-two");
    QCOMPARE(bar.judgeLamp(2)->shownColor(), kGreen);
    announceAndWait(m_raw, io, TolkaAddress(Anzeige, 2, 0), "display-two");
    QCOMPARE(bar.anzeigeLamp()->shownColor(), kGreen);
    announceAndWait(m_raw, io, TolkaAddress(Zevid, 0, 0), "office");
    QCOMPARE(bar.zevidLamp()->shownColor(), kGreen);
}

void TestTolkaStatusBar::judgeSeesOnlyItsChief_data()
{
    QTest::addColumn<bool>("training");
    QTest::addColumn<int>("peerKind");
    QTest::addColumn<bool>("green");
    QTest::newRow("Chief") << false << int(Chief) << true;
    QTest::newRow("trainer outside training") << false << int(Ausbilder) << false;
    QTest::newRow("trainer in training") << true << int(Ausbilder) << true;
    QTest::newRow("Chief in training") << true << int(Chief) << false;
}

void TestTolkaStatusBar::judgeSeesOnlyItsChief()
{
    QFETCH(bool, training);
    QFETCH(int, peerKind);
    QFETCH(bool, green);
    TolkaNetIo io(Jury, 1, 1);
    io.setTrainingMode(training);
    TolkaStatusBar bar(&io, nullptr);
    TolkaAddress own = io.getOwnAddress();
    bar.addrChanged(own);
    QVERIFY(shown(bar.chiefLamp()));
    QVERIFY(!shown(bar.zevidLamp()) && !shown(bar.anzeigeLamp()) && !shown(bar.judgeLamp(1)));
    // A trainer is announced in area 0, a Chief on the judge's own floor 1. Waiting until the peer
    // is known makes a red lamp mean that it was ignored, not that it was still unheard.
    announceAndWait(m_raw, io, TolkaAddress(peerKind, peerKind == Ausbilder ? 0 : 1, 0), "lamp-peer");
    QCOMPARE(bar.chiefLamp()->shownColor(), green ? kGreen : kRed);
}

void TestTolkaStatusBar::otherKindsHideJudgeLamps_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("NetMon") << int(NetMon);
    QTest::newRow("display") << int(Anzeige);
}

void TestTolkaStatusBar::otherKindsHideJudgeLamps()
{
    QFETCH(int, kind);
    TolkaNetIo io(kind, 1, 0);
    TolkaStatusBar bar(&io, nullptr);
    // With three judges set, the lamps are hidden because of the program's kind, not for want of
    // judges.
    bar.setMaxKampfrichter(3);
    TolkaAddress own = io.getOwnAddress();
    bar.addrChanged(own);
    for (int n = 1; n <= 3; ++n)
        QVERIFY(!shown(bar.judgeLamp(n)));
    QVERIFY(!shown(bar.chiefLamp()) && !shown(bar.zevidLamp()));
}

void TestTolkaStatusBar::alertLook()
{
    TolkaNetIo io(NetMon, 0, 0);
    TolkaStatusBar bar(&io, nullptr);
    bar.showAlert(true, "Wahrscheinlich ist die Netzwerkverbindung unterbrochen");
    QVERIFY(bar.autoFillBackground());
    QCOMPARE(bar.palette().color(bar.backgroundRole()), QColor("red"));
    QCOMPARE(bar.currentMessage(), QString("Wahrscheinlich ist die Netzwerkverbindung unterbrochen"));
    bar.showAlert(false, QString());
    QVERIFY(!bar.autoFillBackground());
    QCOMPARE(bar.palette().color(bar.backgroundRole()), QPalette().color(bar.backgroundRole()));
    // Ending the alert takes back the colour but leaves the last text standing.
    QCOMPARE(bar.currentMessage(), QString("Wahrscheinlich ist die Netzwerkverbindung unterbrochen"));
}

void TestTolkaStatusBar::blinking()
{
    StatusLabel lamp(nullptr);
    lamp.setRed();
    QVERIFY(!lamp.isBlinking());
    lamp.startBlink();
    QVERIFY(lamp.isBlinking());
    QList<QColor> seen;
    QElapsedTimer clock;
    clock.start();
    QColor last = lamp.shownColor();
    QList<qint64> changes;
    // Three changes must fit into this window: at an even pace that means at most about 533 ms
    // apart, while the checks below ask for at least 400 ms.
    while (clock.elapsed() < 1600) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (lamp.shownColor() != last) {
            last = lamp.shownColor();
            seen << last;
            changes << clock.elapsed();
        }
    }
    // Also guards the at() calls below: with fewer than three changes the test ends here.
    QCOMPARE(seen.mid(0, 3), (QList<QColor> { kYellow, kRed, kYellow }));
    QVERIFY2(changes.at(0) >= 400 && changes.at(0) <= 900, qPrintable(QString::number(changes.at(0))));
    QVERIFY2(changes.at(1) - changes.at(0) >= 400, qPrintable(QString::number(changes.at(1) - changes.at(0))));

    // A new colour blinks on; stopping shows the colour.
    lamp.setGreen();
    // Called directly with no event processing in between, so the lamp's own blinking can't add a
    // step.
    lamp.slotBlink();
    QCOMPARE(lamp.shownColor(), kYellow);
    lamp.slotBlink();
    QCOMPARE(lamp.shownColor(), kGreen);
    // Leaves the lamp in its yellow phase, so that stopBlink() has to bring the green back.
    lamp.slotBlink();
    lamp.stopBlink();
    QVERIFY(!lamp.isBlinking());
    QCOMPARE(lamp.shownColor(), kGreen);
    QCOMPARE(lamp.frameStyle(), 0x26);
}

QTEST_MAIN(TestTolkaStatusBar)
#include "tst_tolkastatusbar.moc"
