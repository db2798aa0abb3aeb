// lumo-test: veth 2
// Two hosts on one bridge: a datagram to the scoring group sent on host 0 reaches a process
// listening on host 1. The later transport tests rely on exactly this set-up.
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QNetworkInterface>
#include <QtNetwork/QUdpSocket>
#include <QtTest/QtTest>

static const quint16 kPort = 20593;
static const char* kGroup = "239.255.5.97";

class TestVethProbe : public QObject
{
    Q_OBJECT

private slots:
    void groupCrossesHosts();
};

void TestVethProbe::groupCrossesHosts()
{
    const QStringList hosts = qEnvironmentVariable("LUMO_NETNS_HOSTS").split(' ', Qt::SkipEmptyParts);
    if (hosts.size() < 2)
        QSKIP("not inside the two-host test namespaces: refusing to send multicast on real interfaces");

    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), hosts.at(1),
                                      QCoreApplication::applicationFilePath(), QStringLiteral("--receive")});
    QVERIFY(peer.waitForStarted());
    QVERIFY(peer.waitForReadyRead(5000)); // "ready" once it joined the group
    QCOMPARE(peer.readLine().trimmed(), QByteArray("ready"));

    QUdpSocket sender;
    QVERIFY(sender.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    const QByteArray payload("probe from host 0");
    // Resend a few times: the peer's join may still be settling on the bridge.
    for (int i = 0; i < 20 && peer.state() == QProcess::Running && !peer.canReadLine(); ++i) {
        sender.writeDatagram(payload, QHostAddress(QString::fromLatin1(kGroup)), kPort);
        peer.waitForReadyRead(250);
    }
    QVERIFY(peer.waitForFinished(5000));
    QCOMPARE(peer.exitCode(), 0);
    const QByteArray got = peer.readAll();
    QVERIFY2(got.contains("got probe from host 0 from 10.213.0.1"), got.constData());
}

static int receiveOnce()
{
    QUdpSocket s;
    if (!s.bind(QHostAddress::AnyIPv4, kPort, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return 2;
    if (!s.joinMulticastGroup(QHostAddress(QString::fromLatin1(kGroup))))
        return 3;
    fputs("ready\n", stdout);
    fflush(stdout);
    if (!s.waitForReadyRead(8000))
        return 4;
    const QNetworkDatagram d = s.receiveDatagram();
    printf("got %s from %s\n", d.data().constData(), qPrintable(d.senderAddress().toString()));
    fflush(stdout);
    return 0;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--receive") == 0)
        return receiveOnce();
    TestVethProbe t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_vethprobe.moc"
