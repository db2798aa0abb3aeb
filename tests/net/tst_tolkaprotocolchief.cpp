// The Chief, jury and office messages without sockets: what the layer sends is captured, and
// payloads go into the receive path in heap blocks of exactly their size.
#include "capturingprotocol.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include "core/lumohelpers.h"
#include "core/wertunglistedb.h"
#include "net/netchiefrecords.h"
#include "net/tolkaprotocol.h"
#include "scoring/wertungsbogen.h"

#include <QDateTime>
#include <QtEndian>
#include <QtTest/QtTest>
#include <cstring>

namespace {

// The arguments are kind, area and id, as the address strings in allKampfrichter() show. The
// office address is also where sendAllKampfrichter(), sendWholeWertung() and a text message
// without a destination are expected to go.
const TolkaAddress chief1(Chief, 1, 0);
const TolkaAddress office(Zevid, 0, 0);

// Builds a raw payload: group in byte 0, sub type in byte 1, two zero bytes, then filler. Each
// write is guarded by the size, so even a payload shorter than the four-byte header can be built.
QByteArray message(int group, int sub, int size, char fill = 0)
{
    QByteArray m(size, fill);
    if (size > 0)
        m[0] = char(group);
    if (size > 1)
        m[1] = char(sub);
    if (size > 3)
        m[2] = m[3] = 0;
    return m;
}

// Offsets count from the start of the payload, header included. Nothing checks the range here, so
// a test compares the payload size before it reads fields.
int be16(const QByteArray& m, int offset)
{
    return qFromBigEndian<quint16>(m.constData() + offset);
}

// Returns the value signed, so a checksum with its top bit set compares as a negative number, and
// the expected value needs the same cast.
qint32 be32(const QByteArray& m, int offset)
{
    return qint32(qFromBigEndian<quint32>(m.constData() + offset));
}

// Returns a new object that the caller must own. The seed scales deductions, marks and tactical
// points, so panels built with different seeds can be told apart: seed 5 gives deductions of 500
// and -35 and 250 tactical points.
Wertung_t* wertung(int state, int seed = 1)
{
    auto* w = new Wertung_t;
    // Clears padding as well as fields, because fullWertung() compares whole structs byte by byte.
    memset(w, 0, sizeof *w);
    w->State = state;
    w->Startnummer = 215;
    w->AbzugSchw = 100 * seed;
    w->AbzugAusf = -7 * seed;
    // Fills all marks as one run of bytes, which relies on X being the very first byte of the
    // array. Neighbouring bytes differ, so a mark group read from the wrong place is noticed.
    quint8* m = &w->marks[0].X;
    for (int i = 0; i < int(sizeof w->marks); ++i)
        m[i] = quint8(i + seed);
    // The second value is the row the tactical points belong to: uebungsWertung() gets these
    // points back for index 3.
    w->taktisch[0] = WertungTaktisch_t { 50 * seed, 3, 1 };
    return w;
}

// The common sheet of these tests. Its name contains an umlaut, so byte length and character count
// differ, and start number 215 is the same one wertung() uses.
Starter_t sheet()
{
    Starter_t s = SheetFixture::starter(2, 4, 2, { "2101a", "2102", "2260b" });
    s.Startnummer = 215;
    qstrncpy(s.WbName, "Anna Müller / Ben Kurz", sizeof s.WbName);
    return s;
}

} // namespace

// Counts every signal of the message layer.
class SignalCounter : public QObject
{
    Q_OBJECT

public:
    // Connects through the meta object, so a signal added to TolkaProtocol later is counted
    // without a change here. Starting at methodOffset() leaves out inherited signals such as
    // destroyed(). hit() takes no arguments and therefore fits any signal signature, but it must
    // stay a slot to be found by name.
    void watch(TolkaProtocol* p)
    {
        const QMetaObject* mo = &TolkaProtocol::staticMetaObject;
        const QMetaMethod hit = staticMetaObject.method(staticMetaObject.indexOfSlot("hit()"));
        for (int i = mo->methodOffset(); i < mo->methodCount(); ++i)
            if (mo->method(i).methodType() == QMetaMethod::Signal)
                connect(p, mo->method(i), this, hit);
    }
    // Runs on over all messages and is not reset, so a test must check for 0 before it sends a
    // message that is meant to be accepted.
    int count = 0;

public slots:
    void hit() { ++count; }
};

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name. Each test function makes its own CapturingProtocol, so captured messages
// and connections do not carry over between tests or rows.
class TestTolkaProtocolChief : public QObject
{
    Q_OBJECT

private slots:
    void obmannMessages();
    void wettkampf();
    void kampfrichter();
    void allKampfrichter();
    void sendStarterRecord();
    void sendStarterStatus_data();
    void sendStarterStatus();
    void uebungsWertung_data();
    void uebungsWertung();
    void fullWertung();
    void starterResponse();
    void wholeWertungSizes_data();
    void wholeWertungSizes();
    void sendWholeWertung();
    void textMessage();
    void shortMessages_data();
    void shortMessages();
    void unterminatedTexts();
    void unknownSubTypes();
};

// Sends each request once, then feeds the captured payloads back with chief1 as sender. All
// handlers append to one list, so both the contents and the order of the signals are checked.
void TestTolkaProtocolChief::obmannMessages()
{
    CapturingProtocol p;
    QStringList got;
    connect(&p, &TolkaProtocol::RequestWertungReceived,
        [&](short nr, const TolkaAddress& from) { got << QStringLiteral("wertung %1 %2").arg(nr).arg(from.kind); });
    connect(&p, &TolkaProtocol::RequestWettkampfReceived,
        [&](const TolkaAddress* from) { got << QStringLiteral("wettkampf %1").arg(from->area); });
    connect(&p, &TolkaProtocol::RequestErgebnisListReceived, [&] { got << "ergebnisliste"; });
    connect(&p, &TolkaProtocol::ReadyReceived, [&] { got << "ready"; });
    connect(&p, &TolkaProtocol::QualiListReceived, [&](QualiList& l) {
        QStringList e;
        for (const NetQuali_t& q : l)
            e << QStringLiteral("%1:%2").arg(q.combinedID).arg(q.punkte);
        got << "quali " + e.join(' ');
    });

    p.sendRequestWertung(215, &chief1);
    p.sendWettkampfRequest(&chief1);
    p.sendErgebnisListRequest(&chief1);
    p.sendQualiList(QualiList { { 60, 3000 }, { 155, -1 } }, &chief1);
    p.sendReady(&chief1);
    QCOMPARE(p.sent.size(), 5);
    // Group 3, sub type 1, two zero bytes, then the start number in big-endian order: 0x00d7 is
    // 215.
    QCOMPARE(p.sent.at(0).payload, QByteArray("\x03\x01\x00\x00\x00\xd7", 6));
    // Four header bytes plus two entries of four bytes each. The -1 in the second entry checks
    // that points keep their sign.
    QCOMPARE(p.sent.at(3).payload.size(), 12);
    QCOMPARE(p.sent.at(3).to, chief1);
    for (const CapturingProtocol::Sent& s : qAsConst(p.sent))
        p.receive(s.payload, chief1);
    QCOMPARE(got, QStringList({ "wertung 215 1", "wettkampf 1", "ergebnisliste", "quali 60:3000 155:-1", "ready" }));

    // Only whole entries of a list are taken.
    got.clear();
    // Ten bytes hold the header, one entry and half of the second. The half entry is dropped
    // without losing the first.
    p.receive(p.sent.at(3).payload.left(10));
    QCOMPARE(got, QStringList { "quali 60:3000" });
}

// Checks the date bytes on the wire (day at 4, month at 5, big-endian year at 6) and then the way
// back into a Wettkampf_t.
void TestTolkaProtocolChief::wettkampf()
{
    CapturingProtocol p;
    QList<Wettkampf_t> got;
    connect(&p, &TolkaProtocol::WettkampfReceived, [&](const Wettkampf_t& w) { got << w; });

    Wettkampf_t w { QDate(2024, 5, 4), "Musterstadt", "RV Musterstadt", "Pokal der Stadt" };
    p.sendWettkampf(w);
    QCOMPARE(p.sent.size(), 1);
    const QByteArray m = p.sent.at(0).payload;
    QCOMPARE(m.size(), 106);
    QVERIFY(!p.sent.at(0).hasDestination);
    QCOMPARE(int(m[4]), 4);
    QCOMPARE(int(m[5]), 5);
    QCOMPARE(be16(m, 6), 2024);
    QCOMPARE(int(m[104]), 1);
    p.receive(m);

    // Empty texts arrive empty, whatever the message before held; an impossible date is no date.
    Wettkampf_t empty { QDate(2024, 5, 4), "Musterstadt", QString(), "Pokal" };
    p.sendWettkampf(empty);
    // A separate copy, so patching it to 31 February leaves the captured message intact for the
    // receive that comes first.
    QByteArray impossible = p.sent.at(1).payload;
    impossible[4] = 31;
    impossible[5] = 2;
    p.receive(p.sent.at(1).payload);
    p.receive(impossible);

    // The message with the impossible date is still delivered, so a receiver of this signal has to
    // check Datum for validity.
    QCOMPARE(got.size(), 3);
    QCOMPARE(got.at(0).Datum, w.Datum);
    QCOMPARE(got.at(0).Ort, w.Ort);
    QCOMPARE(got.at(0).Veranstalter, w.Veranstalter);
    QCOMPARE(got.at(0).Name, w.Name);
    QCOMPARE(got.at(1).Veranstalter, QString());
    QCOMPARE(got.at(1).Name, QStringLiteral("Pokal"));
    QVERIFY(!got.at(2).Datum.isValid());
}

// Three text fields of 32 bytes follow the header, at offsets 4, 36 and 68, which makes 4 + 3 * 32
// = 100 bytes. An empty name must leave its whole field zero.
void TestTolkaProtocolChief::kampfrichter()
{
    CapturingProtocol p;
    QStringList got;
    connect(&p, &TolkaProtocol::KampfrichterReceived,
        [&](const QString& a, const QString& s, const QString& o) { got << a + "|" + s + "|" + o; });
    p.sendKampfrichter("Ansgar Ö", QString(), "Olga", &chief1);
    const QByteArray m = p.sent.at(0).payload;
    QCOMPARE(m.size(), 100);
    QCOMPARE(m.mid(36, 32), QByteArray(32, '\0'));
    p.receive(m);
    // A Latin-1 name from an older program.
    QByteArray latin = m;
    // Five bytes replace five, so the size stays 100 and only the third name changes. The byte
    // 0xf6 followed by 'r' is not valid UTF-8, so the receiver has to fall back to Latin-1 for
    // this field.
    latin.replace(68, 5, QByteArray("J\xf6rg\0", 5));
    p.receive(latin);
    QCOMPARE(got, QStringList({ "Ansgar Ö||Olga", "Ansgar Ö||Jörg" }));
}

// One message carries the names of three panels, and the receiver turns it into three signals.
// Kind and area of the sender are kept, while its id is replaced by the panel number 1 to 3, and
// the Obmann is repeated in each signal.
void TestTolkaProtocolChief::allKampfrichter()
{
    CapturingProtocol p;
    QStringList got;
    connect(&p, &TolkaProtocol::KampfrichterReceived,
        [&](const QString& a, const QString& s, const QString& o, const TolkaAddress& from) {
            got << QStringLiteral("%1 %2 %3 %4|%5|%6").arg(from.kind).arg(from.area).arg(from.id).arg(a, s, o);
        });
    p.sendAllKampfrichter("Obmann", "A1", "S1", "A2", QString(), "A3", "S3");
    QCOMPARE(p.sent.size(), 1);
    // 292 is 4 + 3 * 96, the header plus three blocks the size of the names in a single
    // Kampfrichter message.
    QCOMPARE(p.sent.at(0).payload.size(), 292);
    QCOMPARE(p.sent.at(0).to, office);
    p.receive(p.sent.at(0).payload, TolkaAddress(Chief, 2, 0));
    QCOMPARE(got, QStringList({ "1 2 1 A1|S1|Obmann", "1 2 2 A2||Obmann", "1 2 3 A3|S3|Obmann" }));
}

// Pins the byte layout of the starter record against riders and a club read from a test database.
// The offsets are part of the wire format, so a changed member in NetStarter_t shows up here.
void TestTolkaProtocolChief::sendStarterRecord()
{
    TestDatabase<MeldeListeDB> t;
    QVERIFY(t.open("starter"));
    const int club = SheetFixture::addVerein(*t.db, "RV Musterstadt", "BDR");
    // Anna's birth is given as seconds since 1970 and Ben's as a plain year, so both forms go
    // through the sender. Noon UTC keeps the calendar date the same in nearly all time zones.
    const int born = int(QDateTime(QDate(2005, 3, 7), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
    const int anna = SheetFixture::addSportler(*t.db, club, "Anna", "Müller", 2, born);
    const int ben = SheetFixture::addSportler(*t.db, club, "Ben", "Kurz", 1, 1998, QString(), "GER");
    // Stops here if an insert failed, rather than at some byte comparison further down.
    QVERIFY(anna > 0 && ben > 0);
    Starter_t s = sheet();
    s.Verein = club;
    // Seats 0 and 2 are filled and seat 1 stays empty, to show that riders keep their seat and do
    // not move up.
    SheetFixture::setRider(s, 0, anna);
    SheetFixture::setRider(s, 2, ben);
    Wertungsbogen wb(t.db, &s);

    CapturingProtocol p;
    p.sendStarter(wb, &chief1);
    QCOMPARE(p.sent.size(), 1);
    QCOMPARE(p.sent.at(0).to, chief1);
    const QByteArray m = p.sent.at(0).payload;
    QCOMPARE(m.size(), 760);
    QCOMPARE(m.left(2), QByteArray("\x04\x03"));
    const int r = 4; // record offset in the payload
    QCOMPARE(QByteArray(m.constData() + r), QByteArray("RV Musterstadt"));
    QCOMPARE(QByteArray(m.constData() + r + 32), QByteArray("Anna Müller / Ben Kurz"));
    // Rider blocks start at record offset 64 and take 68 bytes each: a two-byte number first, the
    // first name at +4 and the last name at +36. Seat 2 therefore starts at 64 + 2 * 68 = 200, and
    // six seats end at 472.
    QCOMPARE(be16(m, r + 64), 2631);
    QCOMPARE(int(m[r + 66]), 2);
    QCOMPARE(QByteArray(m.constData() + r + 68), QByteArray("Anna"));
    QCOMPARE(QByteArray(m.constData() + r + 100), QByteArray("Müller"));
    QCOMPARE(m.mid(r + 64 + 68, 68), QByteArray(68, '\0'));
    QCOMPARE(be16(m, r + 64 + 2 * 68), 50177);
    QCOMPARE(QByteArray(m.constData() + r + 68 + 2 * 68), QByteArray("Ben"));
    QCOMPARE(int(m[r + 472]), 2);
    QCOMPARE(int(m[r + 473]), 2);
    QCOMPARE(int(m[r + 474]), 4);
    QCOMPARE(int(m[r + 475]), 0);
    QCOMPARE(QByteArray(m.constData() + r + 476), QByteArray("BDR"));
    QCOMPARE(QByteArray(m.constData() + r + 508), QByteArray("GER"));
    QCOMPARE(be16(m, r + 512), 215);
    QCOMPARE(be16(m, r + 514), 2006); // no rule book
    // Thirty exercise codes of eight bytes close the record: 516 + 240 = 756, and with the header
    // 760.
    QCOMPARE(m.mid(r + 516, 240), QByteArray(reinterpret_cast<const char*>(s.u), 240));

    // The receiver gets the record as it travelled.
    QByteArray got;
    // Takes a byte copy inside the handler. The record keeps its network byte order, so a receiver
    // must convert its numbers itself.
    connect(&p, &TolkaProtocol::StarterReceived,
        [&](const NetStarter_t& rec) { got = QByteArray(reinterpret_cast<const char*>(&rec), int(sizeof rec)); });
    p.receive(m);
    QCOMPARE(got, m.mid(4));
}

// A single panel with state 6 or 5 decides the status (1 or 2), even out of competition, as the
// Attest row shows. In the other rows the flag alone decides: 3 when out of competition, otherwise
// 0. Two panels that both have state 6 therefore still give 0.
void TestTolkaProtocolChief::sendStarterStatus_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<bool>("ooc");
    QTest::addColumn<int>("status");
    QTest::newRow("none") << QList<int>() << false << 0;
    QTest::newRow("none out of competition") << QList<int>() << true << 3;
    QTest::newRow("Fehlt") << QList<int> { 6 } << false << 1;
    QTest::newRow("Attest") << QList<int> { 5 } << true << 2;
    QTest::newRow("two panels") << QList<int> { 6, 6 } << false << 0;
    QTest::newRow("two panels out of competition") << QList<int> { 4, 4 } << true << 3;
    QTest::newRow("one scored out of competition") << QList<int> { 4 } << true << 3;
}

void TestTolkaProtocolChief::sendStarterStatus()
{
    QFETCH(QList<int>, states);
    QFETCH(bool, ooc);
    QFETCH(int, status);
    Starter_t s = sheet();
    Wertungsbogen wb(nullptr, &s);
    WertungList list;
    list.setAutoDelete(true);
    for (int st : states)
        list.append(wertung(st));
    wb.setWertungen(list);
    CapturingProtocol p;
    p.sendStarter(wb, &chief1, ooc);
    QCOMPARE(p.sent.size(), 1);
    // The status byte lies at record offset 475, behind the four header bytes.
    QCOMPARE(int(p.sent.at(0).payload[4 + 475]), status);
}

// Index 0 and below selects the start marks, 1 to 30 the row at index - 1, and anything higher the
// end marks. Tactical points go along only if an entry names exactly that row, so index 3 gets 250
// points and index 30 gets none.
void TestTolkaProtocolChief::uebungsWertung_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("group"); // mark group sent
    QTest::addColumn<int>("pkt");
    QTest::addColumn<int>("cnt");
    QTest::newRow("start marks") << 0 << int(Wertung_t::StartGroup) << 0 << 0;
    QTest::newRow("below 0") << -3 << int(Wertung_t::StartGroup) << 0 << 0;
    QTest::newRow("row 3 with tactical") << 3 << 2 << 250 << 1;
    QTest::newRow("row 30") << 30 << 29 << 0 << 0;
    QTest::newRow("end marks") << 31 << int(Wertung_t::EndGroup) << 0 << 0;
    QTest::newRow("beyond") << 40 << int(Wertung_t::EndGroup) << 0 << 0;
}

void TestTolkaProtocolChief::uebungsWertung()
{
    QFETCH(int, index);
    QFETCH(int, group);
    QFETCH(int, pkt);
    QFETCH(int, cnt);
    QScopedPointer<Wertung_t> w(wertung(4, 5));
    // An entry for row 9, which no data row asks for. Its 999 points would appear if entries were
    // taken without comparing the row.
    w->taktisch[1] = WertungTaktisch_t { 999, 9, 2 };
    CapturingProtocol p;
    p.sendUebungsWertung(*w, index);
    QCOMPARE(p.sent.size(), 1);
    QVERIFY(!p.sent.at(0).hasDestination);
    const QByteArray m = p.sent.at(0).payload;
    QCOMPARE(m.size(), 32);
    QCOMPARE(m.mid(24, 5), QByteArray(reinterpret_cast<const char*>(&w->marks[group]), 5));

    NetUebungsWertung_t got;
    // Filled with 0xff so that a field the receiver leaves unset, or a signal that never comes,
    // cannot pass as a valid zero.
    memset(&got, 0xff, sizeof got);
    connect(&p, &TolkaProtocol::UebungsWertungReceived, [&](const NetUebungsWertung_t& r) { got = r; });
    p.receive(m);
    QCOMPARE(got.AbzugSchw, 500);
    QCOMPARE(got.AbzugAusf, -35);
    QCOMPARE(got.PKT, pkt);
    QCOMPARE(int(got.CNT), cnt);
    QCOMPARE(int(got.Startnummer), 215);
    // The index travels as a single byte and is not clamped like the mark group: -3 arrives as
    // 253.
    QCOMPARE(int(got.index), index & 0xff);
    QCOMPARE(int(got.State), 4);
}

// The payload is the four-byte header plus one 244-byte Wertung. Comparing the raw bytes of both
// structs covers every field at once, including ones added later.
void TestTolkaProtocolChief::fullWertung()
{
    QScopedPointer<Wertung_t> w(wertung(4, 3));
    CapturingProtocol p;
    p.sendFullWertung(*w, &chief1);
    QCOMPARE(p.sent.at(0).payload.size(), 248);
    Wertung_t got;
    memset(&got, 0xff, sizeof got);
    connect(&p, &TolkaProtocol::FullWertungReceived, [&](const Wertung_t& r) { got = r; });
    p.receive(p.sent.at(0).payload);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&got), sizeof got),
        QByteArray(reinterpret_cast<const char*>(w.data()), sizeof *w));
}

void TestTolkaProtocolChief::starterResponse()
{
    Starter_t s = sheet();
    s.ID = 9999;
    // The top bit is set on purpose, to show that the checksum survives the trip through a signed
    // int.
    s.Prufsumme = 0xDEADBEEF;
    CapturingProtocol p;
    p.sendStarterResponse(s, "Übung 2102 fehlt im Reglement", &office);
    p.sendStarterResponse(s, QString(), &office);
    const QByteArray m = p.sent.at(0).payload;
    QCOMPARE(m.size(), 268);
    // The office matches the answer by start number, not by the sheet's id.
    QCOMPARE(be16(m, 8), 215);
    QCOMPARE(be32(m, 4), qint32(0xDEADBEEF));
    QCOMPARE(int(m[10]), 2);
    QCOMPARE(int(m[11]), 4);
    // The text field has a fixed 256 bytes behind the 12-byte head, so an empty error sends zeros
    // and not a shorter message.
    QCOMPARE(p.sent.at(1).payload.mid(12), QByteArray(256, '\0'));

    QStringList got;
    // The checksum goes through uint before it is printed in hex, because the signal delivers it
    // as a signed int.
    connect(&p, &TolkaProtocol::StarterResponseReceived, [&](int nr, int sum, const char* error) {
        got << QStringLiteral("%1 %2 %3").arg(nr).arg(uint(sum), 0, 16).arg(QString::fromUtf8(error));
    });
    p.receive(m);
    p.receive(p.sent.at(1).payload);
    QCOMPARE(got, QStringList({ "215 deadbeef Übung 2102 fehlt im Reglement", "215 deadbeef " }));
}

// A valid size is 284 + n * 244: 528 holds one panel and 1016 three. 530 leaves 246 bytes behind
// the head, which is not a whole number of panels, and 268 does not even fill the head.
void TestTolkaProtocolChief::wholeWertungSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("panels"); // -1: refused
    QTest::newRow("head only") << 284 << 0;
    QTest::newRow("one panel") << 528 << 1;
    QTest::newRow("three panels") << 1016 << 3;
    QTest::newRow("530") << 530 << -1;
    QTest::newRow("268") << 268 << -1;
}

// Unlike the list in obmannMessages(), a message with a broken size is refused as a whole and
// emits nothing.
void TestTolkaProtocolChief::wholeWertungSizes()
{
    QFETCH(int, size);
    QFETCH(int, panels);
    CapturingProtocol p;
    int emitted = 0;
    QList<int> gerichte;
    // A failing QCOMPARE in here returns from the lambda only, so the checks after receive() still
    // run.
    connect(&p, &TolkaProtocol::WholeWertungReceived, [&](const Starter_t& s, WertungList& list) {
        ++emitted;
        QCOMPARE(s.Startnummer, 0x1234);
        for (const Wertung_t* w : list)
            gerichte << w->Gericht;
    });
    QByteArray m = message(5, 1, size);
    m[4] = 0x12;
    m[5] = 0x34;
    // The debug text names the bytes behind the head, 246 or -16 here. Qt Test also fails the row
    // if the announced message does not appear.
    if (panels < 0)
        QTest::ignoreMessage(
            QtDebugMsg, qPrintable(QStringLiteral("recvWholeWertung: invalid size %1 != 244").arg(size - 284)));
    p.receive(m);
    QCOMPARE(emitted, panels < 0 ? 0 : 1);
    // The payload holds only zeros behind the start number, so the numbers 1 to 3 must come from
    // the position of each panel in the message.
    QList<int> expected;
    for (int i = 1; i <= panels; ++i)
        expected << i;
    QCOMPARE(gerichte, expected);
}

// Appends four panels although the message has room for three. The seeds 1 to 4 show that the
// first three travel in order and the fourth is left out.
void TestTolkaProtocolChief::sendWholeWertung()
{
    Starter_t s = sheet();
    // Differs from the values sheet() sets, so both fields are shown to come from this sheet.
    s.m_w = 1;
    s.AK = 6;
    qstrncpy(s.WbName, "Ein sehr langer Name für das Blatt XYZ", sizeof s.WbName);
    Wertungsbogen wb(nullptr, &s);
    WertungList list;
    list.setAutoDelete(true);
    for (int i = 1; i <= 4; ++i)
        list.append(wertung(4, i));
    wb.setWertungen(list);

    CapturingProtocol p;
    p.sendWholeWertung(wb);
    QCOMPARE(p.sent.size(), 1);
    QCOMPARE(p.sent.at(0).to, office);
    const QByteArray m = p.sent.at(0).payload;
    QCOMPARE(m.size(), 1016);

    Starter_t got;
    QList<Wertung_t> panels;
    // Sheet and panels are copied by value, so the checks below do not depend on how long the list
    // lives after the signal.
    connect(&p, &TolkaProtocol::WholeWertungReceived, [&](const Starter_t& st, WertungList& l) {
        got = st;
        for (const Wertung_t* w : l)
            panels << *w;
    });
    p.receive(m);
    QCOMPARE(got.Startnummer, 215);
    QCOMPARE(got.m_w, 1);
    QCOMPARE(got.AK, 6);
    // The text is cut at 31 bytes, which is 30 characters since the umlaut takes two, and the last
    // byte of the field stays free for the terminator.
    QCOMPARE(QByteArray(got.WbName), QByteArray("Ein sehr langer Name für das B"));
    QCOMPARE(QByteArray(got.u[1]), QByteArray("2102"));
    QCOMPARE(panels.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // wertung() leaves Gericht at 0, so the number seen here was assigned on the way.
        QCOMPARE(panels.at(i).Gericht, i + 1);
        QCOMPARE(panels.at(i).AbzugSchw, 100 * (i + 1));
        QCOMPARE(panels.at(i).marks[0].X, quint8(i + 1));
        QCOMPARE(panels.at(i).taktisch[0].PKT, 50 * (i + 1));
    }
}

// Hour, minute, second and type take bytes 4 to 7, and the text starts at 8. A long text is cut to
// 899 characters plus terminator, hence 8 + 900 = 908 bytes.
void TestTolkaProtocolChief::textMessage()
{
    CapturingProtocol p;
    QList<NetTextMessage> got;
    connect(&p, &TolkaProtocol::TextMessageReceived, [&](const NetTextMessage& m) { got << m; });

    NetTextMessage long1000 { QTime(13, 14, 15), 3, QString(1000, QLatin1Char('x')) };
    p.sendTextMessage(long1000, chief1);
    QCOMPARE(p.sent.at(0).payload.size(), 908);
    QCOMPARE(p.sent.at(0).to, chief1);
    p.receive(p.sent.at(0).payload);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.at(0).time, QTime(13, 14, 15));
    QCOMPARE(got.at(0).type, 3);
    QCOMPARE(got.at(0).text, QString(899, QLatin1Char('x')));

    p.sendTextMessage(QStringLiteral("Sendepuffer voll"));
    const QByteArray m = p.sent.at(1).payload;
    QCOMPARE(p.sent.at(1).to, office);
    // A short text is not padded: 8 bytes of head, 16 characters and the terminator.
    QCOMPARE(m.size(), 9 + 16);
    QCOMPARE(int(m[7]), 2);
    const QTime now = QTime::currentTime();
    QVERIFY(qAbs(QTime(m[4], m[5], m[6]).secsTo(now)) <= 2);
}

// Each size is one byte below the smallest one accepted. That minimum can be less than what the
// sender writes: a Wettkampf is sent with 106 bytes but taken from 104, and a StarterResponse is
// taken with its 12-byte head and no text at all.
void TestTolkaProtocolChief::shortMessages_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("sub");
    QTest::addColumn<int>("size");
    QTest::newRow("RequestWertung") << 3 << 1 << 5;
    QTest::newRow("Wettkampf") << 4 << 1 << 103;
    QTest::newRow("Kampfrichter") << 4 << 2 << 99;
    QTest::newRow("Starter") << 4 << 3 << 759;
    QTest::newRow("CurrentUebung") << 4 << 4 << 5;
    QTest::newRow("UebungsWertung") << 4 << 7 << 31;
    QTest::newRow("FullWertung") << 4 << 8 << 247;
    QTest::newRow("StarterResponse") << 4 << 9 << 11;
    QTest::newRow("AllKampfrichter") << 5 << 2 << 291;
    QTest::newRow("TextMessage") << 5 << 3 << 7;
}

void TestTolkaProtocolChief::shortMessages()
{
    QFETCH(int, group);
    QFETCH(int, sub);
    QFETCH(int, size);
    CapturingProtocol p;
    // Must be connected before the first receive(), or a signal from the short message would go
    // unnoticed.
    SignalCounter counter;
    counter.watch(&p);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("shorter than")));
    p.receive(message(group, sub, size, 'x'));
    QCOMPARE(counter.count, 0);
    // One byte more and the message is taken.
    p.receive(message(group, sub, size + 1, 'x'));
    // Not compared with 1, because AllKampfrichter emits one signal per panel.
    QVERIFY(counter.count > 0);
}

// Filler without a single zero byte, so every string length seen here depends on a terminator set
// by the receiver. Fixed fields lose their last byte: 32 bytes give 31 characters, the nation 3
// and an exercise code 7.
void TestTolkaProtocolChief::unterminatedTexts()
{
    CapturingProtocol p;
    QStringList got;
    connect(&p, &TolkaProtocol::StarterReceived, [&](const NetStarter_t& r) {
        got << QStringLiteral("starter %1 %2 %3 %4")
                   .arg(strlen(r.Verein))
                   .arg(strlen(r.sportler[5].Nachname))
                   .arg(strlen(r.Nation))
                   .arg(strlen(r.u[29]));
    });
    connect(&p, &TolkaProtocol::StarterResponseReceived,
        [&](int, int, const char* error) { got << QStringLiteral("response %1").arg(strlen(error)); });
    connect(&p, &TolkaProtocol::TextMessageReceived,
        [&](const NetTextMessage& m) { got << QStringLiteral("text %1").arg(m.text.size()); });
    connect(&p, &TolkaProtocol::WholeWertungReceived,
        [&](const Starter_t& s) { got << QStringLiteral("whole %1 %2").arg(strlen(s.WbName)).arg(strlen(s.u[29])); });

    p.receive(message(4, 3, 760, 'x'));
    // Only 8 text bytes follow the 12-byte head. All 8 must arrive, so the terminator cannot
    // overwrite the last of them, while the full field of the next message is cut to 255.
    p.receive(message(4, 9, 20, 'x'));
    p.receive(message(4, 9, 268, 'x'));
    // The head alone gives an empty text, 20 bytes give 12 characters, and 1000 bytes are limited
    // to 900.
    p.receive(message(5, 3, 8, 'x'));
    p.receive(message(5, 3, 20, 'x'));
    p.receive(message(5, 3, 1000, 'x'));
    p.receive(message(5, 1, 284, 'x'));
    QCOMPARE(got,
        QStringList(
            { "starter 31 31 3 7", "response 8", "response 255", "text 0", "text 12", "text 900", "whole 31 7" }));
}

// Groups 3, 4 and 5 lead to three different handlers, and each must report a sub type it does not
// know. The expected texts are registered before the first receive(), and one that never appears
// fails the test.
void TestTolkaProtocolChief::unknownSubTypes()
{
    CapturingProtocol p;
    QTest::ignoreMessage(QtDebugMsg, "TolkaProtocol::handleObmannMsg unknown sub=0");
    QTest::ignoreMessage(QtDebugMsg, "TolkaProtocol::handleObmannMsg unknown sub=6");
    QTest::ignoreMessage(QtDebugMsg, "TolkaProtocol::handleGerichtMsg unknown sub=11");
    QTest::ignoreMessage(QtDebugMsg, "TolkaProtocol::handleZozozMsg unknown sub=4");
    p.receive(message(3, 0, 4));
    p.receive(message(3, 6, 4));
    p.receive(message(4, 11, 4));
    p.receive(message(5, 4, 4));
}

// Both classes with Q_OBJECT live in this source file, so the generated moc code has to be
// included at its end.
QTEST_MAIN(TestTolkaProtocolChief)
#include "tst_tolkaprotocolchief.moc"
