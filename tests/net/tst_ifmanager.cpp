// lumo-test: netns
// The interface watch against real interfaces made inside a private namespace, and the two
// platform questions (wireless ioctl, default route) both for real and through the seam.
#include "net/ifmanager.h"
#include "net/tolkanetplatform.h"

#include "core/lumoclock.h"

#include "netnsinterfaces.h"

#include <QtTest/QtTest>

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Stands in for the two questions the interface watch puts to the platform. Only the one interface
// named in wirelessInterface gets a made-up answer, and other names still reach the real request,
// so a single test can see both outcomes side by side. The default route is replaced altogether
// and never read from the system.
class FakePlatform : public TolkaNetPlatform
{
public:
    QString wirelessInterface;
    QString route;
    bool wirelessName(const QString& name, QString* protocol) override
    {
        // While wirelessInterface is unset no real name equals it, so the fake then behaves like
        // the real platform for wireless questions.
        if (name != wirelessInterface)
            return TolkaNetPlatform::wirelessName(name, protocol);
        *protocol = QStringLiteral("IEEE 802.11");
        return true;
    }
    // An unset route gives an empty line, which IfManager reports as a missing table, not as a
    // missing default entry.
    QString defaultRouteLine() override { return route; }
};

class TestIfManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void loopbackIsUsable();
    void watchReportsAddressChanges();
    void pointToPointNeverUsable();
    void wirelessFromTheRequest();
    void defaultRoute_data();
    void defaultRoute();
    void realDefaultRoute();
    void cleanup();

private:
    // Lives as long as the test object, so the pointer given to setInstance() stays valid until
    // cleanup() takes it back. Its fields keep their values from one test to the next, so a test
    // sets those it depends on.
    FakePlatform m_fake;
};

static int ip(const QString& args)
{
    return NetnsInterfaces::ip(args);
}

// Finds the watch's own record by name, or nullptr if no rescan has seen that interface yet. The
// pointer belongs to the watch and must not be used after it is gone.
static ExtendedNetworkInterface* record(IfManager& m, const QString& name)
{
    for (ExtendedNetworkInterface* r : m.interfaces())
        if (r->name() == name)
            return r;
    return nullptr;
}

// One name per emitted signal, in order of emission and with repeats kept, so two ifUp signals for
// one interface give two entries. The names are read through the recorded pointers, so the watch
// must still exist.
static QStringList names(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).value<const ExtendedNetworkInterface*>()->name();
    return out;
}

void TestIfManager::initTestCase()
{
    // A skip in initTestCase() skips the whole class, so no test gets to create or delete links on
    // a real machine.
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to change interfaces of this machine");
}

// Runs after every test and every data row, also after a failed one. The real platform must be
// back before realDefaultRoute(), which follows the rows that install the fake. Deleting one end
// of a veth pair removes the other too, and the result is ignored because many tests never make
// the link.
void TestIfManager::cleanup()
{
    TolkaNetPlatform::setInstance(nullptr);
    ip("link del lumoa");
}

void TestIfManager::loopbackIsUsable()
{
    IfManager m;
    QSignalSpy fresh(&m, SIGNAL(newIface(const ExtendedNetworkInterface*)));
    QSignalSpy up(&m, SIGNAL(ifUp(const ExtendedNetworkInterface*)));
    m.rescan();
    ExtendedNetworkInterface* lo = record(m, "lo");
    QVERIFY(lo);
    QCOMPARE(linkKindName(lo), QString("Loopback"));
    QVERIFY(isUsable(lo));
    QCOMPARE(ipv4Address(*lo), QHostAddress(QHostAddress::LocalHost));
    // The first rescan announces every interface, and every one that is up.
    QCOMPARE(names(fresh), QStringList { "lo" });
    QCOMPARE(names(up), QStringList { "lo" });
    // Nothing has changed since the first rescan, so a second one must stay silent.
    m.rescan();
    QCOMPARE(fresh.count(), 1);
    QCOMPARE(up.count(), 1);
}

void TestIfManager::watchReportsAddressChanges()
{
    IfManager m;
    // The rescan comes before the spies, so that the interfaces already there do not count among
    // the signals checked below.
    m.rescan();
    QSignalSpy fresh(&m, SIGNAL(newIface(const ExtendedNetworkInterface*)));
    QSignalSpy up(&m, SIGNAL(ifUp(const ExtendedNetworkInterface*)));
    QSignalSpy down(&m, SIGNAL(ifDown(const ExtendedNetworkInterface*)));
    QSignalSpy rescans(&m, SIGNAL(rescaned()));
    // Moves the program's clock instead of waiting, then lets the event loop run until the watch
    // has really rescanned. The comparison with the earlier count makes each call wait for a
    // rescan of its own.
    auto oneRescan = [&] {
        const int before = rescans.count();
        LumoClock::instance().advance(5000); // the watch rescans every 5 s
        QTRY_VERIFY_WITH_TIMEOUT(rescans.count() > before, 2000);
    };

    QCOMPARE(ip("link add lumoa type veth peer name lumob"), 0);
    QCOMPARE(ip("link set lumob up"), 0);
    QCOMPARE(ip("link set lumoa multicast on up"), 0);
    // The kernel reports carrier on a veth end only once both ends are up, and a little later.
    // Without this wait the rescan could see a link that is not running, and the check for the
    // missing IPv4 address would prove nothing.
    QTRY_VERIFY(QNetworkInterface::interfaceFromName("lumoa").flags() & QNetworkInterface::IsRunning);
    oneRescan();
    QStringList appeared = names(fresh);
    // Sorted, because the order in which new interfaces are announced is not what is tested.
    appeared.sort();
    QCOMPARE(appeared, (QStringList { "lumoa", "lumob" }));
    QCOMPARE(up.count(), 0); // up and running, but without IPv4 it does not count as up
    ExtendedNetworkInterface* lumoa = record(m, "lumoa");
    QVERIFY(lumoa);
    QVERIFY(!isUsable(lumoa));
    QCOMPARE(linkKindName(lumoa), QString("LAN")); // the wireless request fails on a wire

    QCOMPARE(ip("addr add 10.77.0.1/24 dev lumoa"), 0);
    oneRescan();
    QCOMPARE(names(up), QStringList { "lumoa" });
    QVERIFY(isUsable(lumoa));

    // Both changes fall between two rescans, so the watch only sees one address replaced by
    // another. It reports no ifDown for the gap, as the single entry in down further below
    // confirms.
    QCOMPARE(ip("addr del 10.77.0.1/24 dev lumoa"), 0);
    QCOMPARE(ip("addr add 10.77.0.2/24 dev lumoa"), 0);
    oneRescan();
    QCOMPARE(names(up), (QStringList { "lumoa", "lumoa" })); // a new IPv4 address while up: up again
    QCOMPARE(ipv4Address(*lumoa), QHostAddress("10.77.0.2"));

    QCOMPARE(ip("addr del 10.77.0.2/24 dev lumoa"), 0);
    oneRescan();
    QCOMPARE(names(down), QStringList { "lumoa" });
    QCOMPARE(fresh.count(), 2);
    QVERIFY(record(m, "lumoa") == lumoa); // records stay for the watch's whole life
}

void TestIfManager::pointToPointNeverUsable()
{
    // A tun device held open by this process has carrier, so it is up and running.
    const int fd = open("/dev/net/tun", O_RDWR);
    if (fd < 0)
        QSKIP("no /dev/net/tun here");
    struct ifreq req = {};
    // IFF_TUN makes a device without link-layer addresses, which the kernel marks as
    // point-to-point.
    req.ifr_flags = IFF_TUN | IFF_NO_PI;
    // The struct was zeroed and one byte is held back, so the name stays terminated.
    strncpy(req.ifr_name, "lumotun", IFNAMSIZ - 1);
    QCOMPARE(ioctl(fd, TUNSETIFF, &req), 0);
    QCOMPARE(ip("link set lumotun multicast on up"), 0);
    QCOMPARE(ip("addr add 10.78.0.1 peer 10.78.0.2 dev lumotun"), 0);

    IfManager m;
    m.rescan();
    ExtendedNetworkInterface* tun = record(m, "lumotun");
    QVERIFY(tun);
    // With carrier, multicast and an IPv4 address in place, the kind of link is what is left to
    // make it unusable.
    QVERIFY(isUp(*tun));
    QCOMPARE(linkKindName(tun), QString("point-to-point"));
    QVERIFY(!isUsable(tun));
    // The device is not persistent and vanishes with its descriptor, so this must come after the
    // last check, and cleanup() need not delete it.
    close(fd);
}

void TestIfManager::wirelessFromTheRequest()
{
    m_fake.wirelessInterface = QStringLiteral("lumoa");
    TolkaNetPlatform::setInstance(&m_fake);
    // Neither end is brought up, since the kind of link is also known for an interface that is
    // down.
    QCOMPARE(ip("link add lumoa type veth peer name lumob"), 0);
    IfManager m;
    m.rescan();
    QCOMPARE(linkKindName(record(m, "lumoa")), QString("WLAN"));
    QCOMPARE(linkKindName(record(m, "lumob")), QString("LAN"));
}

void TestIfManager::defaultRoute_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("text");
    // Uses lo because it exists in every network namespace, so the name in the line matches a
    // record without any link being made.
    QTest::newRow("router and known interface") << "default via 10.213.0.254 dev lo proto static"
                                                << "router: 10.213.0.254<br>interface: lo<br>";
    QTest::newRow("unknown interface") << "default via 10.0.0.1 dev wlan7"
                                       << "router: 10.0.0.1<br>interface: unbekannt<br>";
    QTest::newRow("router text is escaped") << "default via <b>x</b> dev lo"
                                            << "router: &lt;b&gt;x&lt;/b&gt;<br>interface: lo<br>";
    // A default route without "via" has no router and counts as not found.
    QTest::newRow("no default entry") << "default dev ppp0"
                                      << "Es wurde kein 'default' Eintrag gefunden!";
    QTest::newRow("no table") << ""
                              << "Die Verbindungstabelle wurde nicht gefunden!";
}

void TestIfManager::defaultRoute()
{
    QFETCH(QString, line);
    QFETCH(QString, text);
    m_fake.route = line;
    TolkaNetPlatform::setInstance(&m_fake);
    IfManager m;
    // Without a rescan there would be no record of lo for the line to match.
    m.rescan();
    QString out;
    m.defaultRoute(out);
    QCOMPARE(out, text);
    // Only the two rows whose line has a router and names lo yield a default interface; the other
    // three must leave it null.
    QCOMPARE(m.defaultInterface() != nullptr, text.contains("interface: lo"));
}

void TestIfManager::realDefaultRoute()
{
    // Asked before any link exists, while the namespace has no default route.
    IfManager m;
    QString none;
    m.defaultRoute(none);
    QCOMPARE(none, QString("Die Verbindungstabelle wurde nicht gefunden!"));

    QCOMPARE(ip("link add lumoa type veth peer name lumob"), 0);
    QCOMPARE(ip("link set lumob up"), 0);
    QCOMPARE(ip("link set lumoa up"), 0);
    QCOMPARE(ip("addr add 10.77.0.1/24 dev lumoa"), 0);
    QCOMPARE(ip("route add default via 10.77.0.254 dev lumoa"), 0);
    m.rescan();
    QString text;
    m.defaultRoute(text);
    QCOMPARE(text, QString("router: 10.77.0.254<br>interface: lumoa<br>"));
    QCOMPARE(m.defaultInterface(), record(m, "lumoa"));

    // Nothing answers inside the namespace: the overview says so and reports failure.
    QString overview;
    QVERIFY(!m.internetOverview(overview, 300));
    QVERIFY(overview.startsWith("<html><b>Internet Verbindungsübersicht</b><br><br>Namensauflösung: "));
    QVERIFY(overview.contains("Internet erreichbar: <font color=\"red\"><b>NEIN</b></font>"));
    QVERIFY(overview.contains("interface: lumoa<br>"));
}

QTEST_MAIN(TestIfManager)
#include "tst_ifmanager.moc"
