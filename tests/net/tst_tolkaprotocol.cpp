// The message layer without sockets: payloads go straight into the receive path, and what the
// layer sends is captured with its destination.
#include "capturingprotocol.h"

#include "core/lumoclock.h"
#include "net/tolkaprotocol.h"
#include "scoring/startergebnislist.h"

#include <QtEndian>
#include <QtTest/QtTest>
#include <cstring>

namespace {

// Builds a payload of exactly the given size: group in byte 0, sub number in byte 1, zeros in the
// rest. The size checks keep a length of 0 or 1 as asked, because writing behind the end could
// change it.
QByteArray message(int group, int sub, int size)
{
    QByteArray m(size, '\0');
    if (size > 0)
        m[0] = char(group);
    if (size > 1)
        m[1] = char(sub);
    return m;
}

// Stores the low 16 bits, high byte first; higher bits are dropped. 300 becomes 01 2c.
void setBe16(QByteArray& m, int offset, int value)
{
    m[offset] = char(value >> 8);
    m[offset + 1] = char(value);
}

// Writes the value as two 16-bit halves, the upper one first: 1700000000 is 0x6553f100 and goes
// out as 6553, then f100. The 64-bit parameter takes a time without narrowing it beforehand.
void setBe32(QByteArray& m, int offset, qint64 value)
{
    setBe16(m, offset, int(value >> 16));
    setBe16(m, offset + 2, int(value));
}

// Reads without a sign, so ffff gives 65535. The caller must make sure that two bytes exist at the
// offset.
int be16(const QByteArray& m, int offset)
{
    return qFromBigEndian<quint16>(m.constData() + offset);
}

// Reads the four bytes without a sign and then turns them into a signed number, so fffffffe gives
// -2. The caller must make sure that they exist.
qint32 be32(const QByteArray& m, int offset)
{
    return qint32(qFromBigEndian<quint32>(m.constData() + offset));
}

// Makes a result entry for a list. The structure is zeroed first, so the texts and ids that a test
// does not set are empty rather than random. The entry comes from new, and the callers append it
// to a StartErgebnisList at once.
StartErgebnisList_t* entry(int startnummer, int platz, int ergebnis, bool ooc = false)
{
    auto* e = new StartErgebnisList_t;
    memset(e, 0, sizeof(*e));
    e->Startnummer = startnummer;
    e->Platz = platz;
    e->Ergebnis = ergebnis;
    e->OOC = ooc ? 1 : 0;
    return e;
}

// Names of the signals a payload produced, in order.
class SignalLog
{
public:
    // Connects one lambda to each signal the dispatch rows name. The connections have no receiver
    // object and capture this, so the log must stay alive and in place while the protocol
    // receives. A signal that is not connected here goes unnoticed by dispatch, so a new message
    // type needs a line here besides its rows.
    explicit SignalLog(TolkaProtocol* p)
    {
        QObject::connect(p, &TolkaProtocol::startClockReceived, [this] { names << "startClockReceived"; });
        QObject::connect(p, &TolkaProtocol::stopClockReceived, [this] { names << "stopClockReceived"; });
        QObject::connect(p, &TolkaProtocol::resetClockReceived, [this] { names << "resetClockReceived"; });
        QObject::connect(p, &TolkaProtocol::countDownReceived, [this] { names << "countDownReceived"; });
        QObject::connect(p, &TolkaProtocol::NextStarterReceived, [this] { names << "NextStarterReceived"; });
        QObject::connect(p, &TolkaProtocol::RequestedStarterReceived, [this] { names << "RequestedStarterReceived"; });
        QObject::connect(p, &TolkaProtocol::AnzeigeWertungReceived, [this] { names << "AnzeigeWertungReceived"; });
        QObject::connect(p, &TolkaProtocol::AmpelReceived, [this] { names << "AmpelReceived"; });
        QObject::connect(p, &TolkaProtocol::PlatzReceived, [this] { names << "PlatzReceived"; });
        QObject::connect(p, &TolkaProtocol::PauseReceived, [this] { names << "PauseReceived"; });
        QObject::connect(p, &TolkaProtocol::ErgebnisListReceived, [this] { names << "ErgebnisListReceived"; });
        QObject::connect(p, &TolkaProtocol::StarterRequestReceived, [this] { names << "StarterRequestReceived"; });
        QObject::connect(p, &TolkaProtocol::TrainingsZeitenReceived, [this] { names << "TrainingsZeitenReceived"; });
        QObject::connect(p, &TolkaProtocol::FactorListReceived, [this] { names << "FactorListReceived"; });
        QObject::connect(p, &TolkaProtocol::RecordReceived, [this] { names << "RecordReceived"; });
        QObject::connect(p, &TolkaProtocol::SiegerehrungReceived, [this] { names << "SiegerehrungReceived"; });
    }
    // One name for each emission, so a signal sent twice shows up as two entries.
    QStringList names;
};

// A fixed text field of n bytes as the layout has it: the text, then zeros.
QByteArray field(const char* text, int n)
{
    // The text must not be longer than n, or the field would grow and move everything behind it.
    // "Anna" in a field of 32 gets 28 zeros.
    QByteArray f(text);
    return f + QByteArray(n - f.size(), '\0');
}

// QByteArray::fromHex passes over characters that are not hex digits, so a mistyped digit makes
// the message shorter instead of raising an error.
QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

// The 180 bytes of a 2/7 for start number 107 of "RV Musterstadt", written out field by field.
QByteArray requestedStarterBytes()
{
    // The numbers after the 4 header bytes take 2 + 1 + 1 + 4 + 4 = 12 bytes, the texts 32 + 32 +
    // 52 and the zeros 8, which puts combinedID at 136. With Verband and nation the record has 176
    // bytes and the message 180. The points are hundredths: 0x3c48 is 15432.
    return hex("02070000" // group 2, sub 7, reserved
               "006b" // start number 107
               "00" // state
               "00" // exercise count
               "00003c48" // points 154.32
               "00000000") // earned points
        + field("Anna", 32) + field("RV Musterstadt", 32) + field("1er Kunst", 52) + QByteArray(8, '\0')
        + hex("00000031") // combinedID at 136 of the record
        + field("BDR", 32) // Verband at 140
        + field("GER", 4); // nation at 172
}

} // namespace

// The tests share one pattern: a CapturingProtocol sends, its list sent is examined byte by byte,
// and the bytes are often given to a second instance whose signals must bring the values back.
// Since a round trip alone would not notice the same mistake in both directions, the golden tests
// hold sending and receiving against layouts written by hand. No state is kept between tests.
class TestTolkaProtocol : public QObject
{
    Q_OBJECT

private slots:
    void dispatch_data();
    void dispatch();
    void clockValuesCarryThePacketDelay_data();
    void clockValuesCarryThePacketDelay();
    void clockMessagesOnTheWire();
    void resultListIsSplitIntoPackets();
    void emptyResultListStillGoesOut();
    void resultListPlacesArrive();
    void trainingTimesKeepFifteenEntries();
    void factorsGoOutAsNearestThousandth();
    void recordAndAwardCeremonyDestinations();
    void starterRequestRoundTrip();
    void requestedStarterFromListEntry();
    void olderNextStarterRecord();
    void receivedTextsStayInsideTheirFields();
    void runningScoreLeavesCallersRecordAlone();
    void goldenSent_data();
    void goldenSent();
    void goldenReceived();
};

// An empty signal means that nothing may be emitted; an empty logLine means that no particular
// line is required. The rows lie on both sides of the length limits, which differ between message
// types: some lengths must match exactly, others are a minimum.
void TestTolkaProtocol::dispatch_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("3 bytes") << message(1, 2, 3) << QString() << "TolkaProtocol: msg to short (3 < 1024)";
    QTest::newRow("empty") << QByteArray() << QString() << "TolkaProtocol: msg to short (0 < 1024)";
    // Four bytes, the header alone, are enough to get past the length check, so these rows reach
    // the choice by group and sub number.
    QTest::newRow("group 0") << message(0, 1, 4) << QString() << "unknown message ID=0";
    QTest::newRow("group 6") << message(6, 1, 4) << QString() << "unknown message ID=6";
    QTest::newRow("clock sub 0") << message(1, 0, 4) << QString() << "TolkaProtocol::handleClockMsg unknown sub=0";
    QTest::newRow("clock sub 5") << message(1, 5, 4) << QString() << "TolkaProtocol::handleClockMsg unknown sub=5";
    QTest::newRow("display sub 0") << message(2, 0, 4) << QString() << "TolkaProtocol::handleAnzeigeMsg unknown sub=0";
    QTest::newRow("display sub 13") << message(2, 13, 4) << QString()
                                    << "TolkaProtocol::handleAnzeigeMsg unknown sub=13";

    // A start with one byte too many or too few raises no signal, and neither does a count down of
    // 6 bytes. A stop carries no value, so its extra bytes do no harm.
    QTest::newRow("1/1 start") << message(1, 1, 6) << "startClockReceived" << QString();
    QTest::newRow("1/1 of 7 bytes") << message(1, 1, 7) << QString() << QString();
    QTest::newRow("1/1 of 5 bytes") << message(1, 1, 5) << QString() << QString();
    QTest::newRow("1/2 stop, 4 bytes") << message(1, 2, 4) << "stopClockReceived" << QString();
    QTest::newRow("1/2 stop, 9 bytes") << message(1, 2, 9) << "stopClockReceived" << QString();
    QTest::newRow("1/3 reset") << message(1, 3, 4) << "resetClockReceived" << QString();
    QTest::newRow("1/4 count down") << message(1, 4, 5) << "countDownReceived" << QString();
    QTest::newRow("1/4 of 6 bytes") << message(1, 4, 6) << QString() << QString();

    // 180 bytes are the header and the full record of 176. The older record of 140 bytes is taken
    // as well, and says so in the log. The lower limit of 48 is the header and the 44 bytes of the
    // starter part.
    QTest::newRow("2/1 next starter") << message(2, 1, 180) << "NextStarterReceived" << QString();
    QTest::newRow("2/1 older, 144") << message(2, 1, 144) << "NextStarterReceived"
                                    << "handle older NetStarterLong size: 144 / 176";
    QTest::newRow("2/1 of 47") << message(2, 1, 47) << QString()
                               << "TolkaProtocol: message 2/1 of 47 bytes is shorter than 48, dropped";
    QTest::newRow("2/2 score") << message(2, 2, 48) << "AnzeigeWertungReceived" << QString();
    QTest::newRow("2/2 of 47") << message(2, 2, 47) << QString()
                               << "TolkaProtocol: message 2/2 of 47 bytes is shorter than 48, dropped";
    QTest::newRow("2/3 light") << message(2, 3, 5) << "AmpelReceived" << QString();
    QTest::newRow("2/3 of 4") << message(2, 3, 4) << QString()
                              << "TolkaProtocol: message 2/3 of 4 bytes is shorter than 5, dropped";
    QTest::newRow("2/4 place") << message(2, 4, 5) << "PlatzReceived" << QString();
    // The smallest list with content: the header and one entry of 8 bytes. The request below it is
    // the header and one number of 2 bytes.
    QTest::newRow("2/5 result list") << message(2, 5, 12) << "ErgebnisListReceived" << QString();
    QTest::newRow("2/6 request") << message(2, 6, 6) << "StarterRequestReceived" << QString();
    QTest::newRow("2/7 requested") << message(2, 7, 180) << "RequestedStarterReceived" << QString();
    QTest::newRow("2/8 pause") << message(2, 8, 5) << "PauseReceived" << QString();
    // 92 bytes are the fixed part of 28 and one slot of 64. A message of 28 has no slot and is
    // still valid, which is why the limit lies between 27 and 28.
    QTest::newRow("2/9 training") << message(2, 9, 92) << "TrainingsZeitenReceived" << QString();
    QTest::newRow("2/9 of 27") << message(2, 9, 27) << QString()
                               << "TolkaProtocol: message 2/9 of 27 bytes is shorter than 28, dropped";
    QTest::newRow("2/10 factors") << message(2, 10, 8) << "FactorListReceived" << QString();
    // A record has one permitted length, 4 + 2 + 62 = 68, so a byte more is refused just as a byte
    // less is.
    QTest::newRow("2/11 record") << message(2, 11, 68) << "RecordReceived" << QString();
    QTest::newRow("2/11 of 67") << message(2, 11, 67) << QString()
                                << ">>>>>>>>> TolkaProtocol::recvRecord  INVALID size <<<<<<<<<<<<";
    QTest::newRow("2/11 of 69") << message(2, 11, 69) << QString()
                                << ">>>>>>>>> TolkaProtocol::recvRecord  INVALID size <<<<<<<<<<<<";
    QTest::newRow("2/12 ceremony") << message(2, 12, 8) << "SiegerehrungReceived" << QString();
    // The limit at the end may be missing; recordAndAwardCeremonyDestinations checks that it then
    // reads as 0.
    QTest::newRow("2/12 without limit") << message(2, 12, 6) << "SiegerehrungReceived" << QString();
    QTest::newRow("2/12 of 5") << message(2, 12, 5) << QString()
                               << "TolkaProtocol: message 2/12 of 5 bytes is shorter than 6, dropped";
}

// Feeds one payload in and compares the complete list of signals, so a second signal or a wrong
// one fails as well as a missing one.
void TestTolkaProtocol::dispatch()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, signal);
    QFETCH(QString, logLine);

    CapturingProtocol p;
    SignalLog log(&p);
    // ignoreMessage does more than hide the line: QtTest fails the row if the message does not
    // come with this type and exact text. It has to be registered before receive.
    if (!logLine.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, qPrintable(logLine));
    p.receive(payload);
    QCOMPARE(log.names, signal.isEmpty() ? QStringList() : QStringList { signal });
    // Receiving must not send anything by itself, whether the payload was understood or dropped.
    QVERIFY(p.sent.isEmpty());
}

// The delay is rounded to the nearest second, with a half going up: 1499 ms adds 1, 1500 ms adds
// 2, 2400 ms still 2. The last row is the largest delay that fits in 16 bits, 65.535 s, which adds
// 66.
void TestTolkaProtocol::clockValuesCarryThePacketDelay_data()
{
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("added");

    QTest::newRow("0 ms") << 0 << 0;
    QTest::newRow("499 ms") << 499 << 0;
    QTest::newRow("1499 ms") << 1499 << 1;
    QTest::newRow("1500 ms") << 1500 << 2;
    QTest::newRow("2400 ms") << 2400 << 2;
    QTest::newRow("65535 ms") << 65535 << 66;
}

// Sends a start clock and a training time stamp through the same delay, because both are times
// that have grown older on the way.
void TestTolkaProtocol::clockValuesCarryThePacketDelay()
{
    QFETCH(int, delay);
    QFETCH(int, added);

    CapturingProtocol p;
    p.delay = delay;
    // No clock value can be -1 here, so a signal that does not come fails the comparison.
    int seconds = -1;
    connect(&p, &TolkaProtocol::startClockReceived, [&](int sec, const TolkaAddress&) { seconds = sec; });
    time_t stamp = 0;
    connect(&p, &TolkaProtocol::TrainingsZeitenReceived,
        [&](time_t t, int, const TrainingsData&, const TolkaAddress&) { stamp = t; });

    QByteArray start = message(1, 1, 6);
    setBe16(start, 4, 10);
    p.receive(start);
    QCOMPARE(seconds, 10 + added);

    // 28 bytes are the fixed part without slots; the sender's time stamp is at offset 16. With
    // 1500 ms of delay it arrives as 1700000002.
    QByteArray training = message(2, 9, 28);
    setBe32(training, 16, 1700000000);
    p.receive(training);
    QCOMPARE(qint64(stamp), qint64(1700000000) + added);
}

void TestTolkaProtocol::clockMessagesOnTheWire()
{
    CapturingProtocol p;
    const TolkaAddress chief(1, 2, 0);
    // The clock value has 16 bits on the wire: of 0x12345 (74565 s) only 0x2345 (9029 s) goes out,
    // and that is what the receiver below must report.
    p.sendStartClock(0x12345, &chief);
    p.sendCountDown(true);
    p.sendStopClock();
    p.sendResetClock(&chief);

    QCOMPARE(p.sent.size(), 4);
    QCOMPARE(p.sent[0].payload.toHex(), QByteArray("010100002345"));
    QVERIFY(p.sent[0].hasDestination);
    QVERIFY(p.sent[0].to == chief);
    QCOMPARE(p.sent[1].payload.toHex(), QByteArray("0104000001"));
    // Without an address the message is passed on with no destination, rather than with an
    // invented one.
    QVERIFY(!p.sent[1].hasDestination);
    QCOMPARE(p.sent[2].payload.toHex(), QByteArray("01020000"));
    QCOMPARE(p.sent[3].payload.toHex(), QByteArray("01030000"));

    // What goes out comes back as the same values.
    CapturingProtocol rx;
    bool down = false;
    connect(&rx, &TolkaProtocol::countDownReceived, [&](bool d, const TolkaAddress&) { down = d; });
    int seconds = -1;
    connect(&rx, &TolkaProtocol::startClockReceived, [&](int sec, const TolkaAddress&) { seconds = sec; });
    rx.receive(p.sent[0].payload);
    rx.receive(p.sent[1].payload);
    QCOMPARE(seconds, 0x2345);
    QVERIFY(down);
}

// Sends 300 starters mixed with entries that are not starters and checks that the packets hold the
// starters alone, in order and without a gap at the packet borders.
void TestTolkaProtocol::resultListIsSplitIntoPackets()
{
    StartErgebnisList list;
    for (int i = 0; i < 300; ++i) {
        // A category header before every 50 starters is never sent.
        if (i % 50 == 0)
            list.append(entry(0, 0, 0));
        list.append(entry(101 + i, (i % 50) + 1, 5000 - i));
    }
    // An entry with the number -1 is left out like the headers with 0. If it were sent, the last
    // packet would have 380 bytes instead of 372.
    list.append(entry(-1, 0, 0));

    CapturingProtocol p;
    const TolkaAddress display(4, 1, 0);
    p.sendErgebnisList(list, &display);

    // An entry takes 8 bytes, so 127 fit behind the header: 4 + 127 * 8 = 1020, and one more would
    // pass 1024. Two full packets carry 254 starters; the other 46 make 4 + 46 * 8 = 372.
    QCOMPARE(p.sent.size(), 3);
    QCOMPARE(p.sent[0].payload.size(), 1020);
    QCOMPARE(p.sent[1].payload.size(), 1020);
    QCOMPARE(p.sent[2].payload.size(), 372);
    const QByteArray& first = p.sent[0].payload;
    QCOMPARE(first.left(4).toHex(), QByteArray("02050000"));
    QCOMPARE(be16(first, 4), 101);
    QCOMPARE(int(uchar(first[6])), 1);
    QCOMPARE(int(uchar(first[7])), 0);
    QCOMPARE(be32(first, 8), 5000);
    // The second packet goes on with the 128th starter.
    QCOMPARE(be16(p.sent[1].payload, 4), 101 + 127);
    // The last entry starts at 372 - 8 = 364 and holds the last number, 101 + 299 = 400.
    QCOMPARE(be16(p.sent[2].payload, 364), 400);
    for (const CapturingProtocol::Sent& s : qAsConst(p.sent))
        QVERIFY(s.to == display);
}

// A list with nothing but a header still gives one packet of 4 bytes, so the receiver learns that
// the list is empty instead of keeping quiet about it. Starting entries at -1 tells an empty list
// from a signal that never came.
void TestTolkaProtocol::emptyResultListStillGoesOut()
{
    StartErgebnisList list;
    list.append(entry(0, 0, 0));
    CapturingProtocol p;
    p.sendErgebnisList(list, nullptr);
    QCOMPARE(p.sent.size(), 1);
    QCOMPARE(p.sent[0].payload.toHex(), QByteArray("02050000"));

    CapturingProtocol rx;
    int entries = -1;
    connect(&rx, &TolkaProtocol::ErgebnisListReceived,
        [&](StartErgebnisList& l, const TolkaAddress&) { entries = l.size(); });
    rx.receive(p.sent[0].payload);
    QCOMPARE(entries, 0);
}

// The place travels in a single byte, and this test shows what that does to special and large
// places on the way to the receiver.
void TestTolkaProtocol::resultListPlacesArrive()
{
    StartErgebnisList list;
    list.append(entry(105, 3, 1234, true));
    list.append(entry(106, 200, 999));
    list.append(entry(107, 2, -99999));
    CapturingProtocol p;
    p.sendErgebnisList(list, nullptr);
    // An entry with OOC set goes out with 255 as its place. The receiver turns that into place 100
    // and OOC 1, so the original place 3 is lost.
    QCOMPARE(int(uchar(p.sent[0].payload[6])), 255);

    // The received list deletes its entries itself, so the slot copies the values out instead of
    // keeping pointers.
    struct Got
    {
        int nr, platz, ergebnis, ooc;
    };
    QList<Got> got;
    CapturingProtocol rx;
    connect(&rx, &TolkaProtocol::ErgebnisListReceived, [&](StartErgebnisList& l, const TolkaAddress&) {
        QVERIFY(l.autoDelete());
        for (const StartErgebnisList_t* e : qAsConst(l))
            got.append({ e->Startnummer, e->Platz, e->Ergebnis, e->OOC });
    });
    // A trailing partial entry is not read.
    rx.receive(p.sent[0].payload + QByteArray(7, '\x7f'));
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0].nr, 105);
    QCOMPARE(got[0].platz, 100);
    QCOMPARE(got[0].ooc, 1);
    QCOMPARE(got[0].ergebnis, 1234);
    // The receiver reads the place byte as signed: 200 is 0xc8, and 200 - 256 = -56.
    QCOMPARE(got[1].platz, -56);
    QCOMPARE(got[1].ooc, 0);
    QCOMPARE(got[2].ergebnis, -99999);
}

// Gives the sender more slots and longer names than a message can hold, and checks that both are
// cut without moving the fields behind them.
void TestTolkaProtocol::trainingTimesKeepFifteenEntries()
{
    TrainingsData data;
    data.start = 1700000000;
    data.end = 1700003600;
    data.third = 600;
    for (int i = 0; i < 20; ++i) {
        TrainingsDataEntry e;
        memset(&e, 0, sizeof(e));
        e.time = 1700000000 + 60 * i;
        // 63 bytes: more than the 59 that fit.
        memset(e.name, 'a' + i, 63);
        data.entries.append(e);
    }

    CapturingProtocol p;
    p.sendTrainingsZeiten(3, data);
    QCOMPARE(p.sent.size(), 1);
    const QByteArray& m = p.sent[0].payload;
    // 28 + 15 * 64 = 988 bytes. A sixteenth slot would need 1052, more than the 1024 of a payload.
    QCOMPARE(m.size(), 988);
    QVERIFY(p.sent[0].hasDestination);
    // With no address given the message goes to 7, 0, 0; the second call below shows that a given
    // address replaces it.
    QVERIFY(p.sent[0].to == TolkaAddress(7, 0, 0));
    QCOMPARE(m.left(4).toHex(), QByteArray("02090000"));
    QCOMPARE(be32(m, 4), 1700000000);
    QCOMPARE(be32(m, 8), 1700003600);
    QCOMPARE(be32(m, 12), 600);
    QCOMPARE(be32(m, 24), 3);
    // Slot 14 is the last one sent. It starts with its time at 28 + 64 * 14 = 924, and its name
    // follows 4 bytes later.
    QCOMPARE(be32(m, 28 + 64 * 14), 1700000000 + 60 * 14);
    // The first slot's name starts at 28 + 4 = 32 and has 60 bytes, the last of which stays zero:
    // 59 of the 63 letters go out.
    QCOMPARE(QByteArray(m.constData() + 32, 60), QByteArray(59, 'a') + '\0');

    const TolkaAddress display(4, 2, 0);
    p.sendTrainingsZeiten(2, data, &display);
    QVERIFY(p.sent[1].to == display);

    CapturingProtocol rx;
    TrainingsData got;
    int flaeche = 0;
    connect(
        &rx, &TolkaProtocol::TrainingsZeitenReceived, [&](time_t, int fl, const TrainingsData& t, const TolkaAddress&) {
            got = t;
            flaeche = fl;
        });
    rx.receive(m);
    QCOMPARE(flaeche, 3);
    QCOMPARE(qint64(got.end), qint64(1700003600));
    QCOMPARE(qint64(got.third), qint64(600));
    QCOMPARE(got.entries.size(), 15);
    QCOMPARE(QByteArray(got.entries[14].name), QByteArray(59, 'a' + 14));
    QCOMPARE(qint64(got.entries[14].time), qint64(1700000000 + 60 * 14));
}

// A factor is sent as a whole number of thousandths. 2.01 shows why it has to be rounded: as a
// double, 2.01 * 1000 comes out just below 2010, and cutting it off would send 2009.
void TestTolkaProtocol::factorsGoOutAsNearestThousandth()
{
    FactorList list { { 24 + 1, 1.05 }, { 48 + 9, 0.5 }, { 72 + 17, 2.01 } };
    CapturingProtocol p;
    p.sendFactorList(list);
    const QByteArray& m = p.sent[0].payload;
    // A factor takes 4 bytes, the id and then the thousandths, so three of them make 4 + 3 * 4 =
    // 16.
    QCOMPARE(m.size(), 16);
    QCOMPARE(be16(m, 4), 25);
    QCOMPARE(be16(m, 6), 1050);
    QCOMPARE(be16(m, 10), 500);
    QCOMPARE(be16(m, 12), 89);
    QCOMPARE(be16(m, 14), 2010);

    CapturingProtocol rx;
    FactorList got;
    connect(&rx, &TolkaProtocol::FactorListReceived, [&](FactorList& l, const TolkaAddress&) { got = l; });
    // Three extra bytes are not a whole entry of 4 and must not produce a fourth factor.
    rx.receive(m + QByteArray(3, '\0'));
    QCOMPARE(got.size(), 3);
    QCOMPARE(got[0].combinedID, 25);
    QCOMPARE(got[0].factor, 1.05);
    QCOMPARE(got[1].factor, 0.5);
    QCOMPARE(got[2].factor, 2.01);
}

// Neither call takes an address, so the destination follows from the message itself: a record for
// 215 goes to display 2, one for 99 to 4, 0, 0, and an award ceremony goes to displays 1 to 3 one
// after the other.
void TestTolkaProtocol::recordAndAwardCeremonyDestinations()
{
    CapturingProtocol p;
    p.sendRecord(215, QStringLiteral("Weltrekord Jürgen"));
    p.sendRecord(99, QString(80, QLatin1Char('x')));
    QCOMPARE(p.sent.size(), 2);
    QVERIFY(p.sent[0].to == TolkaAddress(4, 2, 0));
    QVERIFY(p.sent[1].to == TolkaAddress(4, 0, 0));
    // The length is fixed at 4 + 2 + 62 = 68 whatever the name's length, as the receiver refuses
    // other sizes.
    QCOMPARE(p.sent[0].payload.size(), 68);
    QCOMPARE(be16(p.sent[0].payload, 4), 215);
    // A long name is cut to 61 bytes and its NUL.
    QCOMPARE(p.sent[1].payload.at(66), 'x');
    QCOMPARE(p.sent[1].payload.at(67), '\0');

    CapturingProtocol rx;
    int nr = 0;
    QString name;
    connect(&rx, &TolkaProtocol::RecordReceived, [&](int n, const QString& s) {
        nr = n;
        name = s;
    });
    rx.receive(p.sent[0].payload);
    QCOMPARE(nr, 215);
    QCOMPARE(name, QStringLiteral("Weltrekord Jürgen"));
    rx.receive(p.sent[1].payload);
    QCOMPARE(name, QString(61, QLatin1Char('x')));

    p.sent.clear();
    // The discipline is sent with 16 bits, so the added 0x10000 disappears and 0x1234 is left.
    p.sendSiegerehrung(0x1234 + 0x10000, 8);
    QCOMPARE(p.sent.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(p.sent[i].to == TolkaAddress(4, i + 1, 0));
        QCOMPARE(p.sent[i].payload.toHex(), QByteArray("020c000012340008"));
    }
    int diszi = 0;
    int limit = -1;
    connect(&rx, &TolkaProtocol::SiegerehrungReceived, [&](int d, int l) {
        diszi = d;
        limit = l;
    });
    rx.receive(p.sent[0].payload);
    QCOMPARE(diszi, 0x1234);
    QCOMPARE(limit, 8);
    // The first 6 bytes end before the limit. It must come out as 0 and not keep the 8 of the
    // message before.
    rx.receive(p.sent[0].payload.left(6));
    QCOMPARE(limit, 0);
}

// Start numbers travel as 16 bits without a sign: 0x10000 + 102 arrives as 102, and 65535 stays
// 65535 instead of becoming -1.
void TestTolkaProtocol::starterRequestRoundTrip()
{
    CapturingProtocol p;
    const TolkaAddress office(3, 0, 0);
    p.sendStarterRequest(StarterRequestList { 101, 0x10000 + 102, 65535 }, &office);
    QCOMPARE(p.sent[0].payload.toHex(),
        QByteArray("020600000065"
                   "0066"
                   "ffff"));

    // More numbers than a payload holds are cut, never written past the buffer.
    StarterRequestList many;
    for (int i = 0; i < 600; ++i)
        many.append(i + 1);
    p.sendStarterRequest(many, &office);
    // Behind the header there is room for (1024 - 4) / 2 = 510 numbers. The last one is at 4 + 509
    // * 2 = 1022, and the other 90 are not sent.
    QCOMPARE(p.sent[1].payload.size(), 1024);
    QCOMPARE(be16(p.sent[1].payload, 1022), 510);

    CapturingProtocol rx;
    StarterRequestList got;
    connect(&rx, &TolkaProtocol::StarterRequestReceived, [&](StarterRequestList& l, const TolkaAddress&) { got = l; });
    // The single byte at the end is half a number and is left out.
    rx.receive(p.sent[0].payload + '\x01');
    QCOMPARE(got, (StarterRequestList { 101, 102, 65535 }));
}

// Builds the 2/7 record from a result entry and a separate discipline text, with texts that fill
// or pass their fields.
void TestTolkaProtocol::requestedStarterFromListEntry()
{
    CapturingProtocol p;
    const TolkaAddress display(4, 1, 0);
    // Without an entry nothing is sent, not even an empty record.
    p.sendRequestedStarter(nullptr, "1er Kunst", &display);
    QVERIFY(p.sent.isEmpty());

    StartErgebnisList_t e;
    memset(&e, 0, sizeof(e));
    e.Startnummer = 107;
    e.aufgestellt = 15432;
    e.combinedID = 0x31;
    // Full 32-byte fields without a NUL: only 31 bytes may go out.
    memset(e.WbName, 'N', sizeof(e.WbName));
    memset(e.Verein, 'V', sizeof(e.Verein));
    memcpy(e.Verband, "BDR", 3);
    // Four letters fill the nation's field to the end. The last byte is needed for the NUL, so GER
    // arrives.
    memcpy(e.Nation, "GERX", 4);
    const QByteArray diszi = "Einer Kunstradsport Schüler weiblich U15 mit langem Zusatztext";
    p.sendRequestedStarter(&e, diszi.constData(), &display);

    QCOMPARE(p.sent.size(), 1);
    const QByteArray& m = p.sent[0].payload;
    QCOMPARE(m.size(), 180);
    QCOMPARE(m.left(4).toHex(), QByteArray("02070000"));
    QCOMPARE(be16(m, 4), 107);
    // The entry's aufgestellt goes out as the points of the record.
    QCOMPARE(be32(m, 8), 15432);
    QCOMPARE(be32(m, 4 + 136), 0x31);

    CapturingProtocol rx;
    NetStarterLong got;
    // If the signal never came, the record would keep these 0x55 bytes, which match none of the
    // values expected below.
    memset(&got, 0x55, sizeof(got));
    connect(
        &rx, &TolkaProtocol::RequestedStarterReceived, [&](const NetStarterLong* s, const TolkaAddress&) { got = *s; });
    rx.receive(m);
    QCOMPARE(int(got.starter.Startnummer), 107);
    QCOMPARE(got.starter.Punkte, 15432);
    QCOMPARE(got.combinedID, 0x31);
    QCOMPARE(QByteArray(got.starter.WbName), QByteArray(31, 'N'));
    QCOMPARE(QByteArray(got.Verein), QByteArray(31, 'V'));
    QCOMPARE(QByteArray(got.Verband), QByteArray("BDR"));
    QCOMPARE(QByteArray(got.Nation), QByteArray("GER"));
    // The field has 52 bytes, so 51 bytes of text remain. The cut counts bytes, not letters, and
    // the comparison cuts the same way.
    QCOMPARE(QByteArray(got.Kategorie), diszi.left(51));
    QCOMPARE(QByteArray(got.Reserve), QByteArray());
}

void TestTolkaProtocol::olderNextStarterRecord()
{
    // An older sender's 140-byte record: no Verband and nation behind the category id.
    QByteArray m = message(2, 1, 144);
    // The offsets are those of the record plus the 4 header bytes: number at 0, state at 2, points
    // at 4, then the texts at 12, 44 and 76. The id at 136 ends the older record at 140.
    setBe16(m, 4, 203);
    m[4 + 2] = 4;
    setBe32(m, 4 + 4, 2345);
    memcpy(m.data() + 4 + 12, "Anna", 4);
    memcpy(m.data() + 4 + 44, "RV Musterstadt", 14);
    memcpy(m.data() + 4 + 76, "1er Kunst Frauen", 16);
    setBe32(m, 4 + 136, 0x2A);

    CapturingProtocol rx;
    NetStarterLong got;
    memset(&got, 0x55, sizeof(got));
    connect(&rx, &TolkaProtocol::NextStarterReceived, [&](const NetStarterLong* s, const TolkaAddress&) { got = *s; });
    QTest::ignoreMessage(QtDebugMsg, "handle older NetStarterLong size: 144 / 176");
    rx.receive(m);
    QCOMPARE(int(got.starter.Startnummer), 203);
    QCOMPARE(int(got.starter.State), 4);
    QCOMPARE(got.starter.Punkte, 2345);
    QCOMPARE(QByteArray(got.starter.WbName), QByteArray("Anna"));
    QCOMPARE(QByteArray(got.Verein), QByteArray("RV Musterstadt"));
    QCOMPARE(QByteArray(got.Kategorie), QByteArray("1er Kunst Frauen"));
    QCOMPARE(got.combinedID, 0x2A);
    // The fields the older sender did not have must read as empty text, not as whatever lies
    // behind the received bytes.
    QCOMPARE(QByteArray(got.Verband), QByteArray());
    QCOMPARE(QByteArray(got.Nation), QByteArray());
}

void TestTolkaProtocol::receivedTextsStayInsideTheirFields()
{
    // A sender that fills every text field to the last byte.
    QByteArray m = message(2, 1, 180);
    // All 176 bytes are set, so no text has a NUL of its own. The receiver has to end each text
    // inside its field, or qstrlen would run on into the next one: 32 bytes give 31 letters, 52
    // give 51, 8 give 7 and 4 give 3.
    memset(m.data() + 4, 'z', 176);

    CapturingProtocol rx;
    NetStarterLong got;
    connect(&rx, &TolkaProtocol::NextStarterReceived, [&](const NetStarterLong* s, const TolkaAddress&) { got = *s; });
    rx.receive(m);
    QCOMPARE(qstrlen(got.starter.WbName), 31u);
    QCOMPARE(qstrlen(got.Verein), 31u);
    QCOMPARE(qstrlen(got.Kategorie), 51u);
    QCOMPARE(qstrlen(got.Reserve), 7u);
    QCOMPARE(qstrlen(got.Verband), 31u);
    QCOMPARE(qstrlen(got.Nation), 3u);

    QByteArray score = message(2, 2, 48);
    memset(score.data() + 4, 'z', 44);
    NetStarter gotScore;
    connect(
        &rx, &TolkaProtocol::AnzeigeWertungReceived, [&](const NetStarter* s, const TolkaAddress&) { gotScore = *s; });
    rx.receive(score);
    QCOMPARE(qstrlen(gotScore.WbName), 31u);

    QByteArray record = message(2, 11, 68);
    // The record's name is handled differently from the structures above: it is read by its
    // length, so all 62 bytes count even without a NUL, although the sender itself uses no more
    // than 61.
    memset(record.data() + 6, 'r', 62);
    QString name;
    connect(&rx, &TolkaProtocol::RecordReceived, [&](int, const QString& s) { name = s; });
    rx.receive(record);
    QCOMPARE(name, QString(62, QLatin1Char('r')));
}

// The message needs its numbers high byte first, while the caller goes on using the record. So the
// conversion must happen on a copy, and the record must read the same after sending.
void TestTolkaProtocol::runningScoreLeavesCallersRecordAlone()
{
    NetStarter s;
    memset(&s, 0, sizeof(s));
    // The bytes of these numbers all differ, so an exchanged byte order shows up: 0x0102 would
    // turn into 0x0201.
    s.Startnummer = 0x0102;
    s.State = 4;
    s.UebungCount = 12;
    s.Punkte = 0x01020304;
    s.Erwirtschaftet = -2;
    strcpy(s.WbName, "Paar Meier");

    CapturingProtocol p;
    const TolkaAddress display(4, 1, 0);
    p.sendAnzeigeWertung(s, &display);
    QCOMPARE(int(s.Startnummer), 0x0102);
    QCOMPARE(s.Punkte, 0x01020304);
    const QByteArray& m = p.sent[0].payload;
    QCOMPARE(m.size(), 48);
    QCOMPARE(m.left(16).toHex(),
        QByteArray("02020000"
                   "0102"
                   "040c"
                   "01020304"
                   "fffffffe"));
    QCOMPARE(QByteArray(m.constData() + 16), QByteArray("Paar Meier"));

    CapturingProtocol rx;
    NetStarter got;
    connect(&rx, &TolkaProtocol::AnzeigeWertungReceived, [&](const NetStarter* r, const TolkaAddress&) { got = *r; });
    rx.receive(m);
    // Compares the whole structure, including the zeros behind the name. That works because the
    // record was zeroed before it was filled.
    QCOMPARE(memcmp(&got, &s, sizeof(s)), 0);
}

// What the send operations write, byte for byte, against the layout written out by hand. The
// sender's clock (stampAt, -1: none) is checked for its range and then taken into the expected bytes.
void TestTolkaProtocol::goldenSent_data()
{
    // The number picks the case in goldenSent that sends the message, so rows and cases must be
    // changed together.
    QTest::addColumn<int>("message");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("stampAt");
    // The place is one byte: -3 goes out as fd and 200 as c8, the same byte that -56 would give.
    QTest::newRow("2/4 place -3") << 0 << hex("02040000fd") << -1;
    QTest::newRow("2/4 place 200, its low byte") << 1 << hex("02040000c8") << -1;
    QTest::newRow("2/7 requested starter") << 2 << requestedStarterBytes() << -1;
    QTest::newRow("2/9 training times, time stamp at 16") << 3
                                                          << hex("02090000"
                                                                 "6553f100" // start of the block
                                                                 "6553ff10" // end of its last slot
                                                                 "00000258" // 600
                                                                 "00000000" // the sender's clock
                                                                 "00000000" // reserved
                                                                 "00000003" // floor 3
                                                                 "6553f13c") // time of the one slot
            + field("Gruppe A", 60) << 16;
}

// Sends the row's message and compares the single payload with the expected bytes. An unknown
// message number would send nothing and fail at the check for one packet.
void TestTolkaProtocol::goldenSent()
{
    QFETCH(int, message);
    QFETCH(QByteArray, expected);
    QFETCH(int, stampAt);
    CapturingProtocol p;
    const TolkaAddress display(4, 1, 0);
    time_t before = 0;
    switch (message) {
    case 0:
        p.sendPlatz(-3, &display);
        break;
    case 1:
        p.sendPlatz(200, &display);
        break;
    case 2: {
        StartErgebnisList_t e;
        memset(&e, 0, sizeof(e));
        e.Startnummer = 107;
        e.aufgestellt = 15432;
        e.combinedID = 0x31;
        strcpy(e.WbName, "Anna");
        strcpy(e.Verein, "RV Musterstadt");
        strcpy(e.Verband, "BDR");
        strcpy(e.Nation, "GER");
        p.sendRequestedStarter(&e, "1er Kunst", &display);
        break;
    }
    case 3: {
        TrainingsData data;
        data.start = 1700000000;
        data.end = 1700003600;
        data.third = 600;
        TrainingsDataEntry slot;
        memset(&slot, 0, sizeof(slot));
        slot.time = 1700000060;
        strcpy(slot.name, "Gruppe A");
        data.entries.append(slot);
        // The time is read before sending and again in the check, so the stamp must lie between
        // the two. A fixed value could not be expected, as the clock may move on to the next
        // second meanwhile.
        before = LumoClock::instance().currentTime();
        p.sendTrainingsZeiten(3, data);
        break;
    }
    }
    QCOMPARE(p.sent.size(), 1);
    QByteArray got = p.sent[0].payload;
    if (stampAt >= 0) {
        QVERIFY(got.size() >= stampAt + 4);
        const quint32 at = qFromBigEndian<quint32>(got.constData() + stampAt);
        QVERIFY(qint64(at) >= qint64(before) && qint64(at) <= qint64(LumoClock::instance().currentTime()));
        // The stamp has passed its range check and now replaces the zeros in expected, so one
        // comparison covers the entire message.
        qToBigEndian(at, expected.data() + stampAt);
    }
    QCOMPARE(got.toHex(), expected.toHex());
}

// Received messages written out by hand: every field is read from its own offset.
void TestTolkaProtocol::goldenReceived()
{
    CapturingProtocol rx;
    QList<int> places;
    connect(&rx, &TolkaProtocol::PlatzReceived, [&](int platz, const TolkaAddress&) { places << platz; });
    rx.receive(hex("02040000c8"));
    rx.receive(hex("02040000fd"));
    rx.receive(hex("0204000005"));
    // The place byte is read as signed, so c8 gives -56 and fd gives -3, and the signals come in
    // the order of the messages.
    QCOMPARE(places, (QList<int> { -56, -3, 5 }));

    NetStarterLong got;
    memset(&got, 0x55, sizeof(got));
    connect(
        &rx, &TolkaProtocol::RequestedStarterReceived, [&](const NetStarterLong* s, const TolkaAddress&) { got = *s; });
    rx.receive(requestedStarterBytes());
    QCOMPARE(int(got.starter.Startnummer), 107);
    QCOMPARE(got.starter.Punkte, 15432);
    QCOMPARE(QByteArray(got.starter.WbName), QByteArray("Anna"));
    QCOMPARE(QByteArray(got.Verein), QByteArray("RV Musterstadt"));
    QCOMPARE(QByteArray(got.Kategorie), QByteArray("1er Kunst"));
    QCOMPARE(got.combinedID, 0x31);
    QCOMPARE(QByteArray(got.Verband), QByteArray("BDR"));
    QCOMPARE(QByteArray(got.Nation), QByteArray("GER"));

    time_t stamp = 0;
    int flaeche = 0;
    TrainingsData training;
    connect(&rx, &TolkaProtocol::TrainingsZeitenReceived,
        [&](time_t t, int fl, const TrainingsData& d, const TolkaAddress&) {
            stamp = t;
            flaeche = fl;
            training = d;
        });
    // Each number here has a value of its own, so a field read from a wrong offset gives a wrong
    // result. The filled reserved bytes must have no effect on the floor that follows them.
    rx.receive(hex("02090000"
                   "6553f100"
                   "6553ff10"
                   "00000258"
                   "65540000" // time stamp
                   "deadbeef" // reserved: whatever an earlier message left there
                   "00000003"
                   "6553f13c")
        + field("Gruppe A", 60));
    QCOMPARE(qint64(stamp), qint64(0x65540000));
    QCOMPARE(flaeche, 3);
    QCOMPARE(qint64(training.start), qint64(1700000000));
    QCOMPARE(qint64(training.end), qint64(1700003600));
    QCOMPARE(qint64(training.third), qint64(600));
    // The 64 bytes behind the fixed part make exactly one slot, with its time 60 s after the start
    // of the block.
    QCOMPARE(training.entries.size(), 1);
    QCOMPARE(qint64(training.entries[0].time), qint64(1700000060));
    QCOMPARE(QByteArray(training.entries[0].name), QByteArray("Gruppe A"));
}

QTEST_MAIN(TestTolkaProtocol)
#include "tst_tolkaprotocol.moc"
