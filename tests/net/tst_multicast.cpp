// lumo-test: netns
// The scoring network's group must work inside the test namespace before any transport test
// can mean anything; it also proves that nothing here needs a real interface.
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QUdpSocket>
#include <QtTest/QtTest>

class TestMulticast : public QObject
{
    Q_OBJECT

private slots:
    void groupRoundTripInsideNamespace();
};

void TestMulticast::groupRoundTripInsideNamespace()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to send multicast on real interfaces");

    const QHostAddress group(QStringLiteral("239.255.5.97"));
    const quint16 port = 20593;

    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(receiver.joinMulticastGroup(group));

    QUdpSocket sender;
    sender.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    const QByteArray payload("lumo multicast probe");
    QCOMPARE(sender.writeDatagram(payload, group, port), qint64(payload.size()));

    QTRY_VERIFY_WITH_TIMEOUT(receiver.hasPendingDatagrams(), 3000);
    const QNetworkDatagram d = receiver.receiveDatagram();
    QCOMPARE(d.data(), payload);
    QCOMPARE(d.destinationPort(), int(port));
}

QTEST_MAIN(TestMulticast)
#include "tst_multicast.moc"
