// The next-starter message built from a real routine sheet: entry, club, riders and the shipped
// rule book in a competition file.
#include "capturingprotocol.h"
#include "sheetfixture.h"

#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/wertunglistedb.h"
#include "scoring/wertungsbogen.h"

#include <QtEndian>
#include <QtTest/QtTest>

using namespace SheetFixture;

// Both tests share the competition file and the rule book opened in initTestCase, which Qt runs
// first. Each builds a Starter_t, wraps it in a Wertungsbogen and looks at the record that arrives
// at the other end.
class TestNextStarter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordFromTheSheet();
    void exerciseCount_data();
    void exerciseCount();

private:
    NetStarterLong sendAndReceive(Wertungsbogen& wb, QByteArray* payload = nullptr);

    WertungListeDB db;
    ReglementDB rules;
    int verein = 0;
};

void TestNextStarter::initTestCase()
{
    QVERIFY(db.open("competition.ldb"));
    LumoProps::instance()->setDatabase(&db);
    QVERIFY(rules.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true));
    verein = addVerein(db, "RSV Schwalbe Großostheim", "Bayerischer Radsportverband e.V. (BRV)");
    QVERIFY(verein > 0);
}

// Sends the sheet with one protocol and decodes the bytes with a second, so writing and reading
// are tested together. The caller can also take the raw payload to check the layout itself.
NetStarterLong TestNextStarter::sendAndReceive(Wertungsbogen& wb, QByteArray* payload)
{
    CapturingProtocol p;
    const TolkaAddress display(Anzeige, 1, 0);
    p.sendNextStarter(wb, &display);
    NetStarterLong got;
    // A pattern instead of zeros: if no record arrives, fields expected to be 0, such as State,
    // fail instead of passing by accident.
    memset(&got, 0x55, sizeof(got));
    // QVERIFY cannot stand here, since it returns without a value. The untouched pattern makes the
    // caller's checks fail instead.
    if (p.sent.size() != 1)
        return got;
    if (payload)
        *payload = p.sent[0].payload;
    CapturingProtocol rx;
    // The record is copied while the signal is being handled, so nothing depends on how long the
    // pointer stays valid.
    connect(&rx, &TolkaProtocol::NextStarterReceived, [&](const NetStarterLong* s, const TolkaAddress&) { got = *s; });
    rx.receive(p.sent[0].payload);
    return got;
}

void TestNextStarter::recordFromTheSheet()
{
    Starter_t s = starter(2, 7, 2, { "2101a", "2102a", "2103b" });
    s.Verein = verein;
    s.Startnummer = 115;
    s.aufgestellt = 23456;
    // Only 31 bytes of the name go out, cut before the "ß" that would straddle the limit.
    strcpy(s.WbName, "Paar Ahrens/Bauer/Claus au Großostheim");
    setRider(s, 0, addSportler(db, verein, "Anna", "Ahrens", 2, 1995, QString(), "___"));
    setRider(s, 1, addSportler(db, verein, "Berta", "Bauer", 2, 1996, QString(), "AUT"));
    Wertungsbogen wb(&db, &s, &rules);

    QByteArray payload;
    const NetStarterLong got = sendAndReceive(wb, &payload);
    // Four header bytes and a record of 176.
    QCOMPARE(payload.size(), 180);
    QCOMPARE(payload.left(4).toHex(), QByteArray("02010000"));
    QCOMPARE(qFromBigEndian<quint16>(payload.constData() + 4), quint16(115));
    QCOMPARE(int(uchar(payload[4 + 128])), 0);

    QCOMPARE(int(got.starter.Startnummer), 115);
    QCOMPARE(int(got.starter.State), 0);
    QCOMPARE(got.starter.Punkte, 23456);
    QCOMPARE(got.starter.Erwirtschaftet, 0);
    QCOMPARE(int(got.starter.UebungCount), 3);
    // The text up to "Gro" is 30 bytes and "ß" takes two in UTF-8, so it would end at byte 32, one
    // past the limit. Half a character must not go out.
    QCOMPARE(QString::fromUtf8(got.starter.WbName), QStringLiteral("Paar Ahrens/Bauer/Claus au Gro"));
    QCOMPARE(QString::fromUtf8(got.Verein), QStringLiteral("RSV Schwalbe Großostheim"));
    // Cut at 31 bytes as well, here between plain letters and so without losing more.
    QCOMPARE(QString::fromUtf8(got.Verband), QStringLiteral("Bayerischer Radsportverband e.V"));
    QCOMPARE(QString::fromUtf8(got.Kategorie), rules.getDisziAkText(2, 2, 7).left(51));
    // Without this an empty text from the rule book would match an empty field and pass.
    QVERIFY(qstrlen(got.Kategorie) > 0);
    // The first rider's "___" is no nation; the second rider's is taken.
    QCOMPARE(QByteArray(got.Nation), QByteArray("AUT"));
    QCOMPARE(got.combinedID, makeCombinedID(2, 2, 7));
}

void TestNextStarter::exerciseCount_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("count");

    QStringList twelfth;
    // Sets every second exercise and then the 12th, seven in all. The expected 12 shows that the
    // count is the position of the last one set, gaps included, not the number of filled ones.
    for (int i = 0; i < 12; ++i)
        twelfth << (i % 2 ? QString() : QStringLiteral("1101a"));
    twelfth[11] = QStringLiteral("1102a");
    QStringList all;
    for (int i = 0; i < 30; ++i)
        all << QStringLiteral("1101a");

    // Even an empty sheet counts as one exercise; the count does not go down to 0.
    QTest::newRow("none") << QStringList() << 1;
    QTest::newRow("only the first") << QStringList { "1101a" } << 1;
    QTest::newRow("the second") << QStringList { QString(), "1101a" } << 2;
    QTest::newRow("last set is the 12th") << twelfth << 12;
    QTest::newRow("all 30") << all << 30;
}

void TestNextStarter::exerciseCount()
{
    QFETCH(QStringList, codes);
    QFETCH(int, count);

    Starter_t s = starter(1, 7, 1, codes);
    s.Verein = verein;
    s.Startnummer = 101;
    Wertungsbogen wb(&db, &s, &rules);
    QCOMPARE(int(sendAndReceive(wb).starter.UebungCount), count);
}

QTEST_MAIN(TestNextStarter)
#include "tst_nextstarter.moc"
