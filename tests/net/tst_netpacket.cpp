/*
 * Pins the wire format of the scoring network down to single bytes: packet header, checksum,
 * sender address and statistic entry. Packets are built with RawNetPeer and compared with bytes
 * written out by hand, so an encoder and a decoder that are wrong in the same way cannot hide each
 * other. Damaged datagrams go through checkDatagram(), which must name the right reason for each.
 * Sequence numbers and application names are checked at their limits.
 */
#include "net/netpacket.h"
#include "net/netstatistic.h"
#include "net/tolkaaddress.h"

#include "goldenstatistic.h"
#include "rawnetpeer.h"

#include <QtTest/QtTest>
#include <cstring>

class TestNetPacket : public QObject
{
    Q_OBJECT

private slots:
    void goldenHeader();
    void checksumCoversHeaderAndPayloadOnly();
    void rejected_data();
    void rejected();
    void sequenceWraps();
    void addressBytes_data();
    void addressBytes();
    void names_data();
    void names();
    void statisticEntryWire();
    void statisticEntryGolden();
};

// Multi-byte fields get different bytes where possible, so a wrong byte order shows in the golden
// header. The delay is set afterwards because the helper has no argument for it.
static NetPacket sampleData()
{
    NetPacket p = RawNetPeer::packet(
        NET_DATA, TolkaAddress(Zevid, 0, 0), QStringLiteral("office"), 0x12, 5, 0x01020304, 0xFFFF, QByteArray("abc"));
    p.delay = 0x0102;
    return p;
}

void TestNetPacket::goldenHeader()
{
    const QByteArray wire = RawNetPeer::datagram(sampleData());
    // The first four bytes are the checksum, the plain sum of all bytes after it: 723 for the
    // header up to the delay, 510 for ffff and 294 for "abc" make 1527, or 0x5f7. The sequence
    // number and the payload size 0003 follow. The name starts at byte 16 and is filled up with
    // zeros to byte 75, which puts the delay at 76 and the payload at 80.
    const QByteArray expected = QByteArray::fromHex("000005f70102030400030c30001205046f6666696365")
        + QByteArray(54, '\0') + QByteArray::fromHex("0102ffff616263");
    QCOMPARE(wire.toHex(), expected.toHex());
    QCOMPARE(checkDatagram(wire.constData(), wire.size()), PacketValid);
}

void TestNetPacket::checksumCoversHeaderAndPayloadOnly()
{
    NetPacket ack = RawNetPeer::packet(NET_ACK, TolkaAddress(Chief, 1, 0), QStringLiteral("c"), 0x30, 0, 9);
    QByteArray wire = RawNetPeer::datagram(ack);
    QCOMPARE(wire.size(), int(NetHeaderSize));
    // The function gets no length, so the size field inside the header decides how far it sums.
    const quint32 sum = packetChecksum(wire.constData());
    // Bytes after the header of a header-only packet do not count; the last header byte does.
    QByteArray longer = wire + QByteArray(16, '\x7f');
    QCOMPARE(packetChecksum(longer.constData()), sum);
    QCOMPARE(checkDatagram(longer.constData(), longer.size()), PacketValid);
    // Byte 79 is the last of the header. As the checksum is a plain sum, one more here is one more
    // in the result.
    wire[79] = char(wire[79] + 1);
    QCOMPARE(packetChecksum(wire.constData()), sum + 1);
    // A size field beyond 1024 has no checksum that could ever match.
    wire[8] = char(0x04);
    // Bytes 8 and 9 are the big-endian payload size, now 0x0401 = 1025, one above the limit.
    wire[9] = char(0x01);
    QCOMPARE(packetChecksum(wire.constData()), 0xFFFFFFFFu);
}

void TestNetPacket::rejected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("check");
    // Each variant brings the result it must cause, so a rejection for the wrong reason fails as
    // well.
    for (const RawNetPeer::Malformed& m : RawNetPeer::malformedVariants(RawNetPeer::datagram(sampleData())))
        QTest::newRow(m.name) << m.bytes << int(m.check);
}

void TestNetPacket::rejected()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, check);
    // An exact-size heap copy, so that any read past the datagram is caught by the sanitizer.
    std::vector<char> exact(bytes.constData(), bytes.constData() + bytes.size());
    QCOMPARE(int(checkDatagram(exact.data(), qint64(exact.size()))), check);
}

void TestNetPacket::sequenceWraps()
{
    QCOMPARE(nextSequence(0), 1u);
    QCOMPARE(nextSequence(41), 42u);
    // The numbers run from 1 to 0x7FFFFFFE and then start at 1 again. Neither 0 nor 0x7FFFFFFF is
    // ever handed out, and 0 serves only as the value before the first packet.
    QCOMPARE(nextSequence(0x7FFFFFFDu), 0x7FFFFFFEu);
    QCOMPARE(nextSequence(0x7FFFFFFEu), 1u);
}

void TestNetPacket::addressBytes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("area");
    QTest::addColumn<int>("byte");
    QTest::newRow("office") << int(Zevid) << 0 << 0x30;
    QTest::newRow("trainer") << int(Ausbilder) << 0 << 0x60;
    // The kind sits in the upper four bits and the area in the lower four: kind 1 and area 2 give
    // 0x12. Area 15 in the next row is the largest that fits.
    QTest::newRow("Chief of floor 2") << int(Chief) << 2 << 0x12;
    QTest::newRow("timekeeper of floor 15") << int(Timekeeper) << 15 << 0x8F;
}

void TestNetPacket::addressBytes()
{
    QFETCH(int, kind);
    QFETCH(int, area);
    QFETCH(int, byte);
    const TolkaAddress a(kind, area, 7);
    QCOMPARE(int(a.addressByte()), byte);
    QCOMPARE(TolkaAddress::fromWire(quint8(byte), 7), a);
    // The id has its own byte on the wire but is part of the key. Chief of area 2 with id 7 gives
    // 4096 + 512 + 7 = 0x1207.
    QCOMPARE(a.statisticKey(), quint32(kind * 4096 + area * 256 + 7));
}

void TestNetPacket::names_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("judge") << int(Jury) << 3 << "Jury_3";
    // An id of 0 adds no suffix.
    QTest::newRow("Chief") << int(Chief) << 0 << "Chief";
    QTest::newRow("training times") << int(TrainingsZeiten) << 2 << "TrainingsZeiten_2";
    QTest::newRow("kind 9") << 9 << 0 << "UNKNOWN";
    // Kinds outside the known range, also below zero, must end in the fallback name and not in a
    // lookup.
    QTest::newRow("negative kind") << -1 << 0 << "UNKNOWN";
}

void TestNetPacket::names()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, name);
    TolkaAddress a;
    a.kind = kind;
    // The area is set but appears in none of the expected names.
    a.area = 1;
    a.id = quint8(id);
    QCOMPARE(QString::fromLatin1(addressName(a)), name);
}

void TestNetPacket::statisticEntryWire()
{
    NetStatistic s;
    s.key = 0x1203;
    // 70000 is 0x11170 and needs more than 16 bits, while the maximum below is the largest 16-bit
    // value.
    s.roundTripSum = 70000;
    s.deliverySum = 12;
    s.roundTripMax = 65535;
    s.sent = 3;
    s.resent = 2;
    s.failed = 1;
    s.received = 4;
    s.repeated = 5;
    s.pongs = 6;
    char entry[NetStatisticEntrySize];
    s.toWire(entry);
    QCOMPARE(QByteArray(entry, 8).toHex(), QByteArray("0000120300011170"));
    const NetStatistic back = NetStatistic::fromWire(entry);
    QCOMPARE(back.key, s.key);
    QCOMPARE(back.roundTripSum, s.roundTripSum);
    QCOMPARE(back.roundTripMax, s.roundTripMax);
    QCOMPARE(back.pongs, s.pongs);
    QCOMPARE(back.repeated, s.repeated);
    // 32 entries fill one packet exactly.
    QCOMPARE(NetMaxStatisticEntries * NetStatisticEntrySize, int(NetMaxPayload));
}

// The 32-byte entry byte for byte, written out from the layout: every field at its own offset.
void TestNetPacket::statisticEntryGolden()
{
    char entry[NetStatisticEntrySize];
    // A byte that toWire() skips would keep this pattern and show up in the comparison.
    memset(entry, 0x55, sizeof entry);
    goldenStatistic().toWire(entry);
    QCOMPARE(QByteArray(entry, NetStatisticEntrySize).toHex(), goldenStatisticEntry().toHex());

    // Read back from the bytes; the padding is not read.
    QByteArray received = goldenStatisticEntry();
    // Bytes 30 and 31 are the padding at the end of the entry. Changing them must not alter what
    // is read.
    received[30] = char(0xbe);
    received[31] = char(0xef);
    QCOMPARE(statisticText(NetStatistic::fromWire(received.constData())), statisticText(goldenStatistic()));
}

QTEST_MAIN(TestNetPacket)
#include "tst_netpacket.moc"
