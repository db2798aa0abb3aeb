// The display store fed through a message layer without sockets, with the program clock moved by
// hand for the request throttle.
#include "capturingprotocol.h"

#include "core/lumoclock.h"
#include "net/netstore.h"
#include "scoring/startergebnislist.h"

#include <QtEndian>
#include <QtTest/QtTest>
#include <cstring>

namespace {

// Builds an announcement as the store gets it after decoding, in host byte order. The memset comes
// first because strncpy copies at most one byte less than the field and relies on the zero already
// standing at its end.
NetStarterLong record(int nr, int combinedID, const char* kategorie = "", int state = 0, int punkte = 0)
{
    NetStarterLong r;
    memset(&r, 0, sizeof(r));
    r.starter.Startnummer = uint16_t(nr);
    r.starter.State = uint8_t(state);
    r.starter.Punkte = punkte;
    snprintf(r.starter.WbName, sizeof(r.starter.WbName), "Starter %d", nr);
    strcpy(r.Verein, "RV Adler");
    strcpy(r.Verband, "BDR");
    strcpy(r.Nation, "GER");
    strncpy(r.Kategorie, kategorie, sizeof(r.Kategorie) - 1);
    r.combinedID = combinedID;
    return r;
}

// Emits the decoded signal directly, so no message bytes are involved. The sender is the same
// address for each record, whatever the start number; tests that need another sender emit the
// signal themselves.
void announce(TolkaProtocol& p, const QList<NetStarterLong>& records)
{
    for (const NetStarterLong& r : records)
        emit p.NextStarterReceived(&r, TolkaAddress(1, 1, 0));
}

NetStarter score(int nr, int state, int punkte)
{
    NetStarter s;
    memset(&s, 0, sizeof(s));
    s.Startnummer = uint16_t(nr);
    s.State = uint8_t(state);
    s.Punkte = punkte;
    return s;
}

struct Row
{
    int nr;
    int platz;
    int ergebnis;
    bool ooc;
};

// Encodes a result list as it travels: four header bytes starting with 2 and 5, then eight bytes
// per row with the number, the place, an unused zero and the result, numbers in big endian. Row
// 101, place 1, result 5000 becomes 00 65 01 00 00 00 13 88.
QByteArray resultList(const QList<Row>& rows)
{
    QByteArray m(4 + 8 * rows.size(), '\0');
    m[0] = 2;
    m[1] = 5;
    for (int i = 0; i < rows.size(); ++i) {
        char* p = m.data() + 4 + 8 * i;
        qToBigEndian<quint16>(quint16(rows[i].nr), p);
        // The flag has no byte of its own: 255 stands in the place byte, so a flagged row cannot
        // carry its place.
        p[2] = char(rows[i].ooc ? 255 : rows[i].platz);
        // Negative markers travel as two's complement: -100000 goes out as ff fe 79 60.
        qToBigEndian<quint32>(quint32(rows[i].ergebnis), p + 4);
    }
    return m;
}

// Reduces a list to its start numbers so that order and content are compared in one step. Category
// headers show up as 0.
QList<int> numbers(const StartErgebnisList& list)
{
    QList<int> out;
    for (const StartErgebnisList_t* e : list)
        out << e->Startnummer;
    return out;
}

} // namespace

// Each test builds its own store on its own CapturingProtocol, so no starters carry over between
// tests. Messages reach the store either as emitted signals or as bytes through receive(), and
// what the store sends is read from p.sent. The clock is shared by the whole program, so tests
// move it forward by steps and do not rely on its absolute value.
class TestNetStore : public QObject
{
    Q_OBJECT

private slots:
    void nextStarterRecordsTheStarter();
    void noStarterAndHeaderNumbersAreIgnored();
    void runningScoreSetsTheResult_data();
    void runningScoreSetsTheResult();
    void resultListUpdatesKnownStarters();
    void requestThrottle();
    void factorsAndRankingWithFactors();
    void rankingWithFactorsLeavesMarkersAlone();
    void resultListPerCategory();
    void nextResultListCyclesThroughCategories();
    void startListWithHeaders();
};

void TestNetStore::nextStarterRecordsTheStarter()
{
    CapturingProtocol p;
    NetStore store(&p);
    const TolkaAddress chief(1, 1, 0);

    const NetStarterLong first = record(101, 0x31, "1er Kunstradsport Frauen Elite offene Klasse", 0, 4321);
    emit p.NextStarterReceived(&first, chief);
    // The pointer is kept over the later announcements of 101. The checks through it hold because
    // the store updates a known entry in place instead of replacing it.
    StartErgebnisList_t* e = store.findEntry(101);
    QVERIFY(e);
    QCOMPARE(e->aufgestellt, 4321);
    QCOMPARE(QByteArray(e->WbName), QByteArray("Starter 101"));
    QCOMPARE(QByteArray(e->Verein), QByteArray("RV Adler"));
    QCOMPARE(QByteArray(e->Nation), QByteArray("GER"));
    // -100000 marks a starter without a result. The announced state decides the marker: 0 gives
    // -100000, 5 gives -99998 and 6 gives -99999.
    QCOMPARE(e->Ergebnis, -100000);
    QCOMPARE(e->combinedID, 0x31);
    // The category text is split over the header's two fields and joined again for its name.
    QCOMPARE(store.getDisziName(0x31), QStringLiteral("1er Kunstradsport Frauen Elite offene Klasse"));
    QCOMPARE(store.getDisziName(-1), QStringLiteral("all"));
    QCOMPARE(store.getDisziName(0x32), QString());

    // The requested starter of a display's request is learned the same way.
    const NetStarterLong requested = record(102, 0x31, "", 5);
    emit p.RequestedStarterReceived(&requested, chief);
    QVERIFY(store.findEntry(102));
    QCOMPARE(store.findEntry(102)->Ergebnis, -99998);

    // A starter announced again gets its result reset, unless it is Fehlt or Attest.
    e->Ergebnis = 5000;
    emit p.NextStarterReceived(&first, chief);
    QCOMPARE(e->Ergebnis, -100000);
    const NetStarterLong fehlt = record(101, 0x31, "", 6);
    emit p.NextStarterReceived(&fehlt, chief);
    QCOMPARE(e->Ergebnis, -99999);

    // An older sender without category.
    const NetStarterLong older = record(103, 0);
    emit p.NextStarterReceived(&older, chief);
    QCOMPARE(store.findEntry(103)->combinedID, 0);

    // A null record has to be taken without a crash, and asking for the flag of an unknown number
    // such as 555 gives false.
    emit p.NextStarterReceived(nullptr, chief);
    QVERIFY(!store.isOOC(101));
    QVERIFY(!store.isOOC(555));
}

// 999 and 0 are no real start numbers; 0 is also what the store's own category headers carry. Such
// a record is dropped whole, so its category is not learned either and 0x31 stays without a name.
void TestNetStore::noStarterAndHeaderNumbersAreIgnored()
{
    CapturingProtocol p;
    NetStore store(&p);
    const NetStarterLong none = record(999, 0x31, "1er Kunst");
    const NetStarterLong zero = record(0, 0x31, "1er Kunst");
    emit p.NextStarterReceived(&none, TolkaAddress(1, 1, 0));
    emit p.NextStarterReceived(&zero, TolkaAddress(1, 1, 0));
    QVERIFY(!store.findEntry(999));
    QVERIFY(!store.findEntry(0));
    StartErgebnisList list;
    QCOMPARE(store.getStartList(list, 0), 0);
    QCOMPARE(store.getDisziName(0x31), QString());
}

void TestNetStore::runningScoreSetsTheResult_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("result");

    // The points are the same 7777 in each row, and they become the result in state 4 alone. In
    // the other states the marker wins over the points sent along.
    QTest::newRow("scored") << 4 << 7777;
    QTest::newRow("Attest") << 5 << -99998;
    QTest::newRow("Fehlt") << 6 << -99999;
    QTest::newRow("running") << 1 << -100000;
}

void TestNetStore::runningScoreSetsTheResult()
{
    QFETCH(int, state);
    QFETCH(int, result);

    CapturingProtocol p;
    NetStore store(&p);
    const NetStarterLong r = record(101, 0x31);
    emit p.NextStarterReceived(&r, TolkaAddress(1, 1, 0));
    const NetStarter s = score(101, state, 7777);
    emit p.AnzeigeWertungReceived(&s, TolkaAddress(1, 1, 0));
    QCOMPARE(store.findEntry(101)->Ergebnis, result);

    // An unknown start number is not learned from a running score.
    const NetStarter other = score(102, state, 7777);
    emit p.AnzeigeWertungReceived(&other, TolkaAddress(1, 1, 0));
    QVERIFY(!store.findEntry(102));
}

void TestNetStore::resultListUpdatesKnownStarters()
{
    CapturingProtocol p;
    NetStore store(&p);
    QSignalSpy finished(&store, &NetStore::disziFinished);
    for (int nr : { 101, 102 }) {
        const NetStarterLong r = record(nr, 0x31, "1er Kunst Frauen");
        emit p.NextStarterReceived(&r, TolkaAddress(1, 1, 0));
    }
    // Set by hand to a place that neither list sends, so a 7 found later proves that the store
    // left it alone.
    store.findEntry(102)->Platz = 7;

    // 102 is unscored in the list: its place stays, its flag and result are taken.
    p.receive(resultList({ { 101, 1, 5000, false }, { 102, 2, -100000, true } }));
    QCOMPARE(store.findEntry(101)->Platz, 1);
    QCOMPARE(store.findEntry(101)->Ergebnis, 5000);
    QCOMPARE(store.findEntry(102)->Platz, 7);
    QCOMPARE(store.findEntry(102)->Ergebnis, -100000);
    QVERIFY(store.isOOC(102));
    QVERIFY(p.sent.isEmpty());
    // 102 still stands at -100000, so the category is not complete and disziFinished stays silent.
    QCOMPARE(finished.count(), 0);

    // Complete: the category is finished, and the unknown 305 is asked for at the sender.
    const TolkaAddress office(3, 0, 0);
    p.receive(resultList({ { 101, 2, 5000, false }, { 102, 1, 5100, false }, { 305, 1, 10, false } }), office);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toString(), QStringLiteral("1er Kunst Frauen"));
    QCOMPARE(p.sent.size(), 1);
    QVERIFY(p.sent[0].to == office);
    // The request starts with 2 and 6, then two zero bytes and the number in big endian: 0x0131 is
    // 305. It goes to the address the list came from, and the entry appears once that side
    // answers, not with the request.
    QCOMPARE(p.sent[0].payload.toHex(), QByteArray("020600000131"));
    QVERIFY(!store.findEntry(305));
}

void TestNetStore::requestThrottle()
{
    CapturingProtocol p;
    NetStore store(&p);
    const QByteArray unknown = resultList({ { 777, 1, 100, false } });

    // 777 is never announced here, so each list gives the store a reason to ask again. Lists one
    // second apart count as one burst, and 21 of them bring 19 requests.
    for (int i = 0; i < 21; ++i) {
        p.receive(unknown);
        LumoClock::instance().advance(1000);
    }
    QCOMPARE(p.sent.size(), 19);

    // Still within the burst: nothing.
    LumoClock::instance().advance(1000);
    p.receive(unknown);
    QCOMPARE(p.sent.size(), 19);

    // A pause of three seconds opens a new burst.
    LumoClock::instance().advance(3000);
    p.receive(unknown);
    QCOMPARE(p.sent.size(), 20);
}

void TestNetStore::factorsAndRankingWithFactors()
{
    CapturingProtocol p;
    NetStore store(&p);
    QVERIFY(!store.hasFactors());
    QCOMPARE(store.getFactor(0x31), 1.0);

    // A factor list has a four-byte header starting with 2 and 10, then four bytes per category:
    // its id and the factor in thousandths, so 1200 is read as 1.2.
    QByteArray factors(4 + 8, '\0');
    factors[0] = 2;
    factors[1] = 10;
    qToBigEndian<quint16>(0x31, factors.data() + 4);
    qToBigEndian<quint16>(1200, factors.data() + 6);
    qToBigEndian<quint16>(0x32, factors.data() + 8);
    qToBigEndian<quint16>(1000, factors.data() + 10);
    p.receive(factors);
    QVERIFY(store.hasFactors());
    QCOMPARE(store.getFactor(0x31), 1.2);
    // The product is cut, not rounded: 999 * 1.2 = 1198.8 gives 1198. A category without an entry,
    // such as 0x40, has the factor 1.0 and keeps its result.
    QCOMPARE(store.applyFactor(999, 0x31), 1198);
    QCOMPARE(store.applyFactor(999, 0x40), 999);

    const int ids[] = { 0x31, 0x31, 0x32, 0x32 };
    const int results[] = { 1000, 999, 1200, 1100 };
    for (int i = 0; i < 4; ++i) {
        const NetStarterLong r = record(101 + i, ids[i]);
        emit p.NextStarterReceived(&r, TolkaAddress(1, 1, 0));
        // Written after the announcement, because announcing a starter sets its result to the
        // unscored marker.
        store.findEntry(101 + i)->Ergebnis = results[i];
    }

    QString name;
    StartErgebnisList list;
    // True, since all four starters have a result; the next test has one without and gets false.
    QVERIFY(store.getErgebnisListWithFactors(name, list, true));
    QCOMPARE(name, QStringLiteral("Ergebnis mit Faktoren"));
    // The list owns its entries here, unlike the one from getErgebnisList: the factor changes
    // results, so it has to work on copies that the list deletes later.
    QVERIFY(list.autoDelete());
    // 101: 1200 shares place 1 with 103's 1200; 102 is 1198 on place 3.
    QCOMPARE(numbers(list), (QList<int> { 101, 103, 102, 104 }));
    QCOMPARE(list[0]->Ergebnis, 1200);
    QCOMPARE(list[0]->Platz, 1);
    QCOMPARE(list[1]->Platz, 1);
    QCOMPARE(list[2]->Ergebnis, 1198);
    QCOMPARE(list[2]->Platz, 3);
    QCOMPARE(list[3]->Platz, 4);
    // Copies: the store keeps its own results.
    QCOMPARE(store.findEntry(101)->Ergebnis, 1000);

    // A later factor list replaces the table.
    factors.resize(4);
    p.receive(factors);
    QVERIFY(!store.hasFactors());
}

void TestNetStore::rankingWithFactorsLeavesMarkersAlone()
{
    CapturingProtocol p;
    NetStore store(&p);
    // With the factor 2.0 the results 500 and 400 become 1000 and 800. A marker must not be
    // multiplied, or -99999 would turn into -199998 and no longer be known as one.
    FactorList f { { 0x31, 2.0 } };
    emit p.FactorListReceived(f, TolkaAddress(3, 0, 0));
    const int results[] = { -99999, 500, -100000, 400 };
    for (int i = 0; i < 4; ++i) {
        const NetStarterLong r = record(101 + i, 0x31);
        emit p.NextStarterReceived(&r, TolkaAddress(1, 1, 0));
        store.findEntry(101 + i)->Ergebnis = results[i];
    }

    QString name;
    StartErgebnisList list;
    // The last argument leaves out starters at -100000. 101 with -99999 counts as dealt with and
    // stays, ranked behind the real results. The answer is false all the same, because 103 is
    // still open.
    QVERIFY(!store.getErgebnisListWithFactors(name, list, true));
    QCOMPARE(numbers(list), (QList<int> { 102, 104, 101 }));
    QCOMPARE(list[0]->Ergebnis, 1000);
    QCOMPARE(list[2]->Ergebnis, -99999);
    QCOMPARE(list[2]->Platz, 3);

    // With the unscored included the list comes in start order, places kept.
    QVERIFY(!store.getErgebnisListWithFactors(name, list, false));
    QCOMPARE(numbers(list), (QList<int> { 101, 102, 103, 104 }));
    QCOMPARE(list[1]->Platz, 1);
    QCOMPARE(list[2]->Ergebnis, -100000);
    QCOMPARE(list[2]->Platz, 4);
}

void TestNetStore::resultListPerCategory()
{
    CapturingProtocol p;
    NetStore store(&p);
    QString name;
    StartErgebnisList list;
    // Nothing known about the category: true and empty.
    QVERIFY(store.getErgebnisList(name, list, 0x31, 0, false));
    QVERIFY(list.isEmpty());
    QVERIFY(name.isEmpty());

    struct S
    {
        int nr, id, platz, ergebnis;
    };
    const S starters[] = { { 103, 0x31, 1, 6000 }, { 101, 0x31, 2, 5000 }, { 102, 0x31, 0, -100000 },
        { 201, 0x31, 1, 7000 }, { 104, 0x32, 1, 100 } };
    for (const S& s : starters) {
        const NetStarterLong r = record(s.nr, s.id, s.id == 0x31 ? "1er Frauen" : "2er Offen");
        // The floor follows from the hundreds of the start number, so 201 is announced by the
        // Chief of floor 2.
        emit p.NextStarterReceived(&r, TolkaAddress(1, s.nr / 100, 0));
        store.findEntry(s.nr)->Platz = s.platz;
        store.findEntry(s.nr)->Ergebnis = s.ergebnis;
    }

    // Owning lists are emptied first; afterwards the list only borrows the store's entries.
    list.setAutoDelete(true);
    // The entry belongs to the list and has to be deleted while ownership is still on. Ownership
    // must then be off before the store's entries go in, or the next clearing would delete them
    // from under the store.
    list.append(new StartErgebnisList_t());
    QVERIFY(!store.getErgebnisList(name, list, 0x31, 1, false));
    QCOMPARE(name, QStringLiteral("1er Frauen"));
    QVERIFY(!list.autoDelete());
    QCOMPARE(numbers(list), (QList<int> { 101, 102, 103 }));

    // Without the unscored the order is by place, 103 before 101; with them it was by number. The
    // answer stays false: it tells whether the category is complete on that floor, not whether the
    // list is.
    QVERIFY(!store.getErgebnisList(name, list, 0x31, 1, true));
    QCOMPARE(numbers(list), (QList<int> { 103, 101 }));

    QVERIFY(store.getErgebnisList(name, list, 0x31, 2, false));
    QCOMPARE(numbers(list), (QList<int> { 201 }));

    // Category -1 and floor 0 both mean no restriction, so all five starters come.
    QVERIFY(!store.getErgebnisList(name, list, -1, 0, false));
    QCOMPARE(name, QStringLiteral("all"));
    QCOMPARE(list.size(), 5);
}

// All three starters are announced from the same address, yet floor 1 finds just 101: the floor is
// taken from the start number, not from the sender.
void TestNetStore::nextResultListCyclesThroughCategories()
{
    CapturingProtocol p;
    NetStore store(&p);
    // Three categories; only the second has starters of floor 1.
    announce(p, { record(201, 0x31, "A"), record(101, 0x32, "B"), record(301, 0x33, "C") });

    QString name;
    StartErgebnisList list;
    // Each call has to skip A and C and come back to B, also when B was the category shown last.
    for (int round = 0; round < 4; ++round) {
        store.getNextErgebnisList(name, list, 1, false);
        QCOMPARE(name, QStringLiteral("B"));
        QCOMPARE(numbers(list), (QList<int> { 101 }));
    }
    // Floor 0 walks all three in turn.
    QStringList seen;
    // Two full passes show the wrap from C to A. The first call gives A although floor 1 ended on
    // B, so that floor's position is not carried over.
    for (int round = 0; round < 6; ++round) {
        store.getNextErgebnisList(name, list, 0, false);
        seen << name;
    }
    QCOMPARE(seen, (QStringList { "A", "B", "C", "A", "B", "C" }));

    // Nothing on floor 3 scored: no list, and no endless search.
    QVERIFY(!store.getNextErgebnisList(name, list, 3, true));
    // The list came in holding the last result and is emptied even though the answer is false.
    QVERIFY(list.isEmpty());
    QVERIFY(!store.getNextErgebnisList(name, list, 4, false));
    QVERIFY(!store.getNextErgebnisList(name, list, -1, false));
}

void TestNetStore::startListWithHeaders()
{
    CapturingProtocol p;
    NetStore store(&p);
    announce(p, { record(103, 0x31, "A"), record(101, 0x31, "A"), record(102, 0x32, "B"), record(201, 0x32, "B") });

    StartErgebnisList list;
    // The store's headers go before every run of their category, A twice.
    QCOMPARE(store.getStartList(list, 1), 6);
    QVERIFY(!list.autoDelete());
    QCOMPARE(numbers(list), (QList<int> { 0, 101, 0, 102, 0, 103 }));
    QCOMPARE(list[0]->combinedID, 0x31);
    QCOMPARE(list[2]->combinedID, 0x32);
    // The same pointer twice: the store keeps one header per category and lends it out. A list
    // that deleted its entries would delete this one twice, which is why autoDelete has to be off.
    QCOMPARE(list[4], list[0]);
    // Floor 0 adds 201. Its category B already had a header before 102, but the run of 103 lies
    // between, so it gets one again.
    QCOMPARE(store.getStartList(list, 0), 8);
    QCOMPARE(numbers(list).mid(6), (QList<int> { 0, 201 }));
}

QTEST_MAIN(TestNetStore)
#include "tst_netstore.moc"
