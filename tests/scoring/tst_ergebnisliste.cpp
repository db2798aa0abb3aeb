/*
 * Checks the ranked result lists that the database builds from sheets, start list and panel
 * results: averages, places, club texts, filters and the HTML made from them. One competition file
 * is filled once in initTestCase() and then queried by most tests, so a changed sheet or score
 * there shifts places expected in several of them. Lists are compared as short strings made by
 * layout(), with one item for each header or starter. The tests of ranking alone hand made-up
 * entries straight to rankErgebnisListe(), and the club text test writes small files of its own.
 */
#include "entryfixtures.h"
#include "reglementfixture.h"
#include "resultsfixture.h"

#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "scoring/startergebnislist.h"

#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>
#include <cstring>

namespace {

// No competition row is stored under this number; results and out-of-competition marks merely
// carry it. kCompetition + 1 serves as the other competition whose results must not mix in.
const int kCompetition = 1;
// The three keys fit diszi * 24 + sex * 8 + age class: 24 + 8 + 1 = 33, 24 + 16 + 2 = 42 and 48 +
// 8 + 1 = 57. They must agree with makeCombinedID(), as lists are filtered by them.
const int catA = 33; // 1er, male, age class 1
const int catB = 42; // 1er, female, age class 2
const int catPair = 57; // 2er, male, age class 1

// A competition file with clubs, riders, sheets on the start list and their panel results.
class Competition
{
public:
    // A constructor cannot report failure, so the result of opening is kept in `ok` and has to be
    // checked before the file is used.
    explicit Competition(const QString& path) { ok = db.open(path, false); }

    int club(const char* name, const char* verband)
    {
        Verein_t c;
        // The record is a plain struct with fixed char arrays. Zeroing it first leaves the fields
        // not set below empty instead of random.
        memset(&c, 0, sizeof(c));
        toUtf8Buffer(c.Name, QString::fromUtf8(name), sizeof(c.Name));
        toUtf8Buffer(c.Verband, QString::fromUtf8(verband), sizeof(c.Verband));
        toUtf8Buffer(c.Nation, "GER", sizeof(c.Nation));
        return db.insertVerein(&c);
    }

    // The default nation differs from the "GER" that club() writes, so a list showing the club's
    // nation in place of the rider's is noticed.
    int rider(int club, const char* name, const char* nation = "AUT")
    {
        Sportler_t s = makeSportler(club, "Vor", name, 1);
        toUtf8Buffer(s.Nation, nation, sizeof(s.Nation));
        return db.insertSportler(&s);
    }

    // A sheet with its rider(s), on the start list under `startNr`. Submitted points 150.00.
    int sheet(const char* name, int club, int diszi, int sex, int ak, int startNr, int rider1, int rider2 = 0)
    {
        // A negative club marks a start community represented by the club of that number, as in
        // -nord. Club 0 means none.
        Starter_t s = makeStarter(club, diszi, sex, ak, name);
        s.s0 = rider1;
        s.s1 = rider2;
        s.aufgestellt = 15000;
        const int id = db.insertStarter(&s);
        StartlistEntry_t e { id, startNr };
        // A sheet missing from the start list would be no use to the tests, so a failure of either
        // insert gives -1.
        if (id < 0 || !db.insertStartlist(&e))
            return -1;
        return id;
    }

    // One panel's result worth `points` hundredths with the given execution deduction.
    bool score(int sheet, int startNr, int panel, int points, int ausf = 0, int time = 1000, int state = 4)
    {
        Wertung_t w = ResultsFixture::wertung(sheet, kCompetition, panel, time, state);
        w.Startnummer = startNr;
        // Solved backwards from the wanted result: submitted points plus the 5 tactical
        // hundredths, less both deductions. For 9000 points with 1000 for execution this gives
        // 15000 - 9000 - 1000 + 5 = 5005, and 15005 - 5005 - 1000 is 9000 again.
        w.AbzugAusf = ausf;
        // 150.00 submitted, a tactical point to reach odd values
        w.AbzugSchw = 15000 - points - ausf + 5;
        w.taktisch[0].PKT = 5;
        return db.insertWertung(&w) > 0;
    }

    VararazavIzidaDB db;
    bool ok = false;
};

// "H<cat>" for headers, "<start number>/<place>" for starters.
QString layout(const StartErgebnisList& list)
{
    // Start number 0 is what tells a header from a starter. Place 0 means the entry was not
    // ranked.
    QStringList parts;
    for (const StartErgebnisList_t* e : list) {
        if (e->Startnummer == 0)
            parts << QString("H%1").arg(e->combinedID);
        else
            parts << QString("%1/%2").arg(e->Startnummer).arg(e->Platz);
    }
    return parts.join(' ');
}

// A starter entry as the query leaves it for the ranking.
StartErgebnisList_t* rankEntry(int nr, int category, int result, bool ooc = false)
{
    // The list it is appended to takes ownership and deletes it. The execution deduction is the
    // same for all such entries, so ties are decided by result and out-of-competition mark alone.
    auto* e = new StartErgebnisList_t;
    memset(e, 0, sizeof(*e));
    e->Startnummer = nr;
    e->combinedID = category;
    e->Ergebnis = result;
    e->AbzugAusf = 100;
    e->OOC = ooc ? 1 : 0;
    return e;
}

// Returns the first match. Start number 117 occurs twice in the shared file, so that one cannot be
// looked up reliably this way.
const StartErgebnisList_t* byNumber(const StartErgebnisList& list, int nr)
{
    for (const StartErgebnisList_t* e : list) {
        if (e->Startnummer == nr)
            return e;
    }
    return nullptr;
}

} // namespace

// The tests share one competition file and read from it; the document test also stores a decimal
// separator there. Places in the expected strings follow from all scores entered in
// initTestCase().
class TestErgebnisListe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeCompetition();
    void resultsAndMarkers_data();
    void resultsAndMarkers();
    void startCommunityClubTexts_data();
    void startCommunityClubTexts();
    void filters_data();
    void filters();
    void categoryAsInWholeList_data();
    void categoryAsInWholeList();
    void otherCompetitionIsUnscored();
    void rankingSkipsEntryWithoutCategory();
    void rankingOutOfCompetitionTies_data();
    void rankingOutOfCompetitionTies();
    void failedQueryLeavesEmptyList();
    void resultListAsDocument();

private:
    // Declared before the competition, so that it is destroyed after it: the database closes
    // before its directory is removed.
    QTemporaryDir dir;
    QScopedPointer<Competition> c;
};

// Each sheet stands for one case of averaging, ranking or club text. If a check fails here, QtTest
// skips the test functions, so they can rely on complete data.
void TestErgebnisListe::initTestCase()
{
    c.reset(new Competition(dir.filePath("competition.vvi")));
    QVERIFY2(c->ok, qPrintable(c->db.lastError));
    const int nord = c->club("RV Nord", "Hessen");
    // The name holds markup and the federation an apostrophe, to show that neither the HTML output
    // nor the SQL filter trips over them.
    const int sued = c->club("RC Süd <b>", "Baden-Württ'berg");
    QVERIFY(nord > 0 && sued > 0);
    const int rn = c->rider(nord, "Nord");
    // The second nation shows whose is listed for a pair: sheet 115 has riders of both and must
    // carry the first rider's "AUT".
    const int rs = c->rider(sued, "Sued", "SUI");
    QVERIFY(rn > 0 && rs > 0);

    // The sheets in id order; categories A and B interleave.
    struct Sheet
    {
        const char* name;
        int club, diszi, sex, ak, nr;
    };
    // Apart from the first row, index n has start number 100 + n, so id[7] below is "B7" with
    // number 107. Club 999 is never inserted, and club 0 means none.
    const Sheet sheets[] = {
        { "No category", nord, 0, 0, 0, 150 },
        { "A1", nord, 1, 1, 1, 101 },
        { "B2", nord, 1, 2, 2, 102 },
        { "A3", nord, 1, 1, 1, 103 },
        { "A4", nord, 1, 1, 1, 104 },
        { "A5", nord, 1, 1, 1, 105 },
        { "B6", nord, 1, 2, 2, 106 },
        { "B7", nord, 1, 2, 2, 107 },
        { "B8", nord, 1, 2, 2, 108 },
        { "A9 guest", nord, 1, 1, 1, 109 },
        { "B10 absent", nord, 1, 2, 2, 110 },
        { "A11 unscored", nord, 1, 1, 1, 111 },
        { "B12 no club", 0, 1, 2, 2, 112 },
        { "A13 lost club", 999, 1, 1, 1, 113 },
        { "A14 south", sued, 1, 1, 1, 114 },
    };
    QVector<int> id;
    for (const Sheet& s : sheets) {
        id.append(c->sheet(s.name, s.club, s.diszi, s.sex, s.ak, s.nr, s.club == sued ? rs : rn));
        QVERIFY2(id.last() > 0, qPrintable(c->db.lastError));
    }
    // a pair of a start community represented by Nord, riders of both clubs
    const int pair = c->sheet("Pair", -nord, 2, 1, 1, 115, rn, rs);
    QVERIFY(pair > 0);
    const int renumbered = c->sheet("A16 two numbers", nord, 1, 1, 1, 116, rn);
    // On the start list this sheet has number 118, but its result is entered under 117. The list
    // must show it as 117, so the number in a result goes before the start list.
    const int follower = c->sheet("A18 follower", nord, 1, 1, 1, 118, rn);
    QVERIFY(renumbered > 0 && follower > 0);
    // start number 999 is never listed, however well it scored
    const int unlisted = c->sheet("A999 unlisted", nord, 1, 1, 1, 999, rn);
    // a single rider for a start community, unscored like 111
    const int community = c->sheet("A20 community", -nord, 1, 1, 1, 120, rn);
    // Inserted last, so it closes the list although its start number 119 is lower than the 120
    // before it.
    const int attest = c->sheet("B19 certificate", nord, 1, 2, 2, 119, rn);
    QVERIFY(unlisted > 0 && community > 0 && attest > 0);

    // Has a result and still gets no place, because its category is 0.
    QVERIFY(c->score(id[0], 150, 1, 5000));
    // 100.00 and 100.01 average to 100.01
    QVERIFY(c->score(id[1], 101, 1, 10000));
    // 20001 / 2 is 10000.5, which is rounded up.
    QVERIFY(c->score(id[1], 101, 2, 10001));
    // 100.00, 100.00 and 100.01 average to 100.00
    QVERIFY(c->score(id[2], 102, 1, 10000));
    QVERIFY(c->score(id[2], 102, 2, 10000));
    // 30001 / 3 is about 10000.33, which is rounded down.
    QVERIFY(c->score(id[2], 102, 3, 10001));
    // of one panel's two results the later one counts, whatever the row order
    QVERIFY(c->score(id[3], 103, 1, 9000, 0, 2000));
    // Entered second but with the earlier time, 1000 against 2000, so it must not replace the
    // 9000.
    QVERIFY(c->score(id[3], 103, 1, 5000, 0, 1000));
    // equal in result and deduction: one place
    QVERIFY(c->score(id[4], 104, 1, 8000, 100));
    // The two share place 3, and the next in the category, 114, gets place 5.
    QVERIFY(c->score(id[5], 105, 1, 8000, 100));
    // ties with B2
    QVERIFY(c->score(id[6], 106, 1, 10000));
    // equal results: the lower deduction first
    QVERIFY(c->score(id[7], 107, 1, 9000, 1000));
    // Start number 108 with a deduction of 500 takes place 3, and 107 with 1000 takes place 4.
    QVERIFY(c->score(id[8], 108, 1, 9000, 500));
    // best of its category, but out of competition
    QVERIFY(c->score(id[9], 109, 1, 12000));
    c->db.insertOOC(kCompetition, id[9]);
    // one panel absent: the higher panel decides
    QVERIFY(c->score(id[10], 110, 1, 9500));
    // State 6 is an absence. It outweighs the 9500 of panel 1, and the entry ends up with the
    // result -99999 instead of an average.
    QVERIFY(c->score(id[10], 110, 2, 0, 0, 1000, 6));
    QVERIFY(c->score(id[12], 112, 1, 7000));
    QVERIFY(c->score(id[13], 113, 1, 6000));
    QVERIFY(c->score(id[14], 114, 1, 7500));
    // The only sheet of its category, so it gets place 1 with 9000 whatever the singles have.
    QVERIFY(c->score(pair, 115, 1, 9000));
    // results of one sheet under two start numbers make two entries, in whatever row order
    QVERIFY(c->score(renumbered, 116, 1, 7000));
    QVERIFY(c->score(renumbered, 117, 2, 5000));
    // Panels 1 and 3 belong to number 116 and average to 7001. Panel 2 was entered under 117 and
    // stands alone with 5000.
    QVERIFY(c->score(renumbered, 116, 3, 7002));
    // the next sheet's result under the same number is an entry of its own
    QVERIFY(c->score(follower, 117, 1, 6500));
    // The highest score of all, so if the sheet were ranked without being listed, the places of
    // category A would still shift by one.
    QVERIFY(c->score(unlisted, 999, 1, 13000));
    // a medical certificate ranks above an absence
    QVERIFY(c->score(attest, 119, 1, 0, 0, 1000, 5));
    // a result of another competition does not count here
    Wertung_t other = ResultsFixture::wertung(id[11], kCompetition + 1, 1, 5);
    // The same number as on the start list. This result is the one that
    // otherCompetitionIsUnscored() expects to find.
    other.Startnummer = 111;
    QVERIFY(c->db.insertWertung(&other) > 0);
}

void TestErgebnisListe::wholeCompetition()
{
    StartErgebnisList list;
    // Category 0 and an empty federation mean no filter.
    QVERIFY(c->db.getErgebnisListe(list, kCompetition, 0, QString()));
    // A header before every change of category in sheet order; the entry without category keeps
    // place 0 and the others are ranked all the same.
    QCOMPARE(layout(list),
        QString("H0 150/0 H33 101/1 H42 102/1 H33 103/2 104/3 105/3 H42 106/1 107/4 108/3 H33 109/12 H42 110/7 "
                "H33 111/10 H42 112/5 H33 113/8 114/5 H57 115/1 H33 116/6 117/9 117/7 120/10 H42 119/6"));
    QVERIFY(!byNumber(list, 999));
    // The list owns its entries and frees them, so the tests never delete any.
    QVERIFY(list.autoDelete());
}

void TestErgebnisListe::resultsAndMarkers_data()
{
    QTest::addColumn<int>("nr");
    // Results are in hundredths of a point. The negative values mark sheets without a score, and
    // their order is the ranking order: certificate -99998, absence -99999, not scored -100000.
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("ausf");
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("nation");
    QTest::addColumn<bool>("ooc");

    QTest::newRow("two panels round up") << 101 << 10001 << 0 << "RV Nord"
                                         << "AUT" << false;
    QTest::newRow("three panels") << 102 << 10000 << 0 << "RV Nord"
                                  << "AUT" << false;
    QTest::newRow("later result of a panel") << 103 << 9000 << 0 << "RV Nord"
                                             << "AUT" << false;
    QTest::newRow("deduction averaged") << 104 << 8000 << 100 << "RV Nord"
                                        << "AUT" << false;
    QTest::newRow("out of competition") << 109 << 12000 << 0 << "RV Nord"
                                        << "AUT" << true;
    QTest::newRow("fehlt panel") << 110 << -99999 << 0 << "RV Nord"
                                 << "AUT" << false;
    QTest::newRow("attest") << 119 << -99998 << 0 << "RV Nord"
                            << "AUT" << false;
    // The average of 7000 and 7002, the two panels entered under number 116.
    QTest::newRow("two numbers, first") << 116 << 7001 << 0 << "RV Nord"
                                        << "AUT" << false;
    QTest::newRow("not scored") << 111 << -100000 << 0 << "RV Nord"
                                << "AUT" << false;
    // No club and a club number without a row both give an empty text, and the sheet stays in the
    // list with its result.
    QTest::newRow("no club") << 112 << 7000 << 0 << ""
                             << "AUT" << false;
    QTest::newRow("club row missing") << 113 << 6000 << 0 << ""
                                      << "AUT" << false;
    QTest::newRow("start community pair") << 115 << 9000 << 0 << "RV Nord / RC Süd <b>"
                                          << "AUT" << false;
    // A single rider has no second club to name, so "SG " before the representing club marks the
    // start community.
    QTest::newRow("start community single") << 120 << -100000 << 0 << "SG RV Nord"
                                            << "AUT" << false;
}

void TestErgebnisListe::resultsAndMarkers()
{
    QFETCH(int, nr);
    QFETCH(int, result);
    QFETCH(int, ausf);
    QFETCH(QString, club);
    QFETCH(QString, nation);
    QFETCH(bool, ooc);

    StartErgebnisList list;
    QVERIFY(c->db.getErgebnisListe(list, kCompetition, 0, QString()));
    const StartErgebnisList_t* e = byNumber(list, nr);
    QVERIFY(e);
    QCOMPARE(e->Ergebnis, result);
    QCOMPARE(e->AbzugAusf, ausf);
    QCOMPARE(QString::fromUtf8(e->Verein), club);
    QCOMPARE(QString::fromUtf8(e->Nation), nation);
    QCOMPARE(bool(e->OOC), ooc);
    // The submitted points come from the sheet, so they are there even when no panel has scored
    // it.
    QCOMPARE(e->aufgestellt, 15000);
    QVERIFY(e->WbID > 0);
    // A time of 0 goes with exactly those entries that have no result. Absence and certificate are
    // results too and carry one.
    QCOMPARE(e->timeStamp != 0, result != -100000);
}

// The entry's own text field is short, while clubText() gives the full text. Names with umlauts
// are used because the cut counts UTF-8 bytes, not characters.
void TestErgebnisListe::startCommunityClubTexts_data()
{
    QTest::addColumn<int>("diszi");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("club1"); // the represented club, first rider's
    QTest::addColumn<QString>("club2"); // second rider's
    QTest::addColumn<QString>("field"); // what the entry's 32 bytes carry
    QTest::addColumn<QString>("whole");

    // The field holds 31 bytes and a terminating zero. "RC Münster-Süd" takes 16 bytes and " / "
    // another 3, which leaves 12 for "Radsportvere".
    QTest::newRow("pair of two clubs") << 2 << "Paar"
                                       << "RC Münster-Süd"
                                       << "Radsportverein Großhöchstadt"
                                       << "RC Münster-Süd / Radsportvere"
                                       << "RC Münster-Süd / Radsportverein Großhöchstadt";
    QTest::newRow("short pair") << 2 << "Paar"
                                << "RV Nord"
                                << "RC Süd"
                                << "RV Nord / RC Süd"
                                << "RV Nord / RC Süd";
    // The sheet has a second rider here too, but for a single the second club must not appear in
    // the text.
    QTest::newRow("single") << 1 << "Einer"
                            << "Radsportverein Großhöchstadt"
                            << "RC Münster-Süd"
                            << "SG Radsportverein Großhöchsta"
                            << "SG Radsportverein Großhöchstadt";
    // With discipline 4 the name of the sheet replaces the clubs altogether.
    QTest::newRow("team by its sheet name") << 4 << "Vierer Münster-Süd und Großhöchstadt"
                                            << "RC Münster-Süd"
                                            << "Radsportverein Großhöchstadt"
                                            << "Vierer Münster-Süd und Großh"
                                            << "Vierer Münster-Süd und Großhöchstadt";
}

void TestErgebnisListe::startCommunityClubTexts()
{
    QFETCH(int, diszi);
    QFETCH(QString, sheetName);
    QFETCH(QString, club1);
    QFETCH(QString, club2);
    QFETCH(QString, field);
    QFETCH(QString, whole);
    // Each data row gets a file of its own, as further clubs and sheets in the shared one would
    // change the lists of the other tests. The row's name becomes part of the file name, so its
    // spaces are replaced.
    Competition k(dir.filePath(QStringLiteral("community_%1.vvi").arg(QTest::currentDataTag()).replace(' ', '_')));
    QVERIFY2(k.ok, qPrintable(k.db.lastError));
    const int first = k.club(club1.toUtf8().constData(), "Hessen");
    const int second = k.club(club2.toUtf8().constData(), "Bayern");
    const int r1 = k.rider(first, "Eins");
    const int r2 = k.rider(second, "Zwei");
    const int sheet = k.sheet(sheetName.toUtf8().constData(), -first, diszi, 1, 5, 101, r1, r2);
    QVERIFY(sheet > 0 && r1 > 0 && r2 > 0);
    // a club of its own for comparison: its text is what it is
    const int plain = k.sheet("Solo", first, 1, 1, 5, 102, r1);
    QVERIFY(plain > 0);

    // The list as the documents read it, whole competition or one category at a time.
    for (const int category : { 0, makeCombinedID(diszi, 1, 5) }) {
        StartErgebnisList part;
        QVERIFY(k.db.getErgebnisListe(part, kCompetition, category, QString()));
        StartErgebnisList list;
        // The entries move to a second list before they are read. The full club text must come
        // along, since the entry itself holds only the shortened one.
        list.takeAll(part);
        const StartErgebnisList_t* e = byNumber(list, 101);
        QVERIFY(e);
        QCOMPARE(QString::fromUtf8(e->Verein), field);
        QCOMPARE(list.clubText(e), whole);
        // Sheet 102 is a single, so it is missing when just the category of the pair or the team
        // is listed.
        if (const StartErgebnisList_t* solo = byNumber(list, 102))
            QCOMPARE(list.clubText(solo), club1);
    }
}

void TestErgebnisListe::filters_data()
{
    QTest::addColumn<int>("combinedID");
    QTest::addColumn<QString>("verband");
    QTest::addColumn<QString>("expected");

    QTest::newRow("category") << catB << ""
                              << "H42 102/1 106/1 107/4 108/3 110/7 112/5 119/6";
    // Places are given within the filtered list: 114 is fifth of category A in the whole
    // competition and first here.
    QTest::newRow("federation with apostrophe") << 0 << "Baden-Württ'berg"
                                                << "H33 114/1";
    // Without 113, whose club is unknown, and 114 of the other federation, everyone behind them
    // moves up: 111 goes from place 10 to 8. The community 120 counts as Hessen through the club
    // that represents it.
    QTest::newRow("category and federation") << catA << "Hessen"
                                             << "H33 101/1 103/2 104/3 105/3 109/10 111/8 116/5 117/7 117/6 120/8";
    // The text must be compared as a mere name. Taken as part of the SQL it would match every
    // sheet.
    QTest::newRow("unknown federation") << 0 << "x' OR '1'='1"
                                        << "";
    // By the sum that fits the category keys, 32 is 24 + 8 + 0, which leaves no age class. The key
    // is then ignored and the federation alone filters.
    QTest::newRow("invalid key lists all categories") << 32 << "Baden-Württ'berg"
                                                      << "H33 114/1";
}

void TestErgebnisListe::filters()
{
    QFETCH(int, combinedID);
    QFETCH(QString, verband);
    QFETCH(QString, expected);
    StartErgebnisList list;
    QVERIFY(c->db.getErgebnisListe(list, kCompetition, combinedID, verband));
    QCOMPARE(layout(list), expected);
    if (combinedID == catB) {
        // The same category given by its parts instead of its key. The filled list is used again,
        // so the query has to replace the old entries, not add to them.
        QVERIFY(c->db.getDisziErgebnisListe(list, kCompetition, 1, 2, 2, QString()));
        QCOMPARE(layout(list), expected);
    }
}

// A category's list reads only its own sheets' results: its entries are those of the whole
// competition's list, with the same results and places.
void TestErgebnisListe::categoryAsInWholeList_data()
{
    QTest::addColumn<int>("combinedID");
    QTest::newRow("interleaved A") << catA;
    QTest::newRow("interleaved B") << catB;
    QTest::newRow("start community") << catPair;
}

void TestErgebnisListe::categoryAsInWholeList()
{
    QFETCH(int, combinedID);
    // Leaves out headers and other categories, then writes each entry with its sheet ID, as start
    // number 117 alone would not tell two sheets apart.
    const auto entries = [combinedID](const StartErgebnisList& list) {
        QStringList out;
        for (const StartErgebnisList_t* e : list)
            if (e->Startnummer > 0 && e->combinedID == combinedID)
                out << QString("%1:%2/%3 %4 %5 %6")
                           .arg(e->WbID)
                           .arg(e->Startnummer)
                           .arg(e->Platz)
                           .arg(e->Ergebnis)
                           .arg(e->AbzugAusf)
                           .arg(e->OOC);
        return out;
    };
    StartErgebnisList whole;
    StartErgebnisList category;
    QVERIFY(c->db.getErgebnisListe(whole, kCompetition, 0, QString()));
    QVERIFY(c->db.getErgebnisListe(category, kCompetition, combinedID, QString()));
    // Without this check two empty lists would count as equal.
    QVERIFY(!entries(whole).isEmpty());
    QCOMPARE(entries(category), entries(whole));
    // The one entry more is the category's single header.
    QCOMPARE(entries(category).size(), category.count() - 1);
}

// The count of 12 is one header and the 11 listed sheets of category A. The sheet with two numbers
// appears once, as 116, because the results that split it belong to the first competition.
// Likewise 118 appears under its start list number.
void TestErgebnisListe::otherCompetitionIsUnscored()
{
    StartErgebnisList list;
    QVERIFY(c->db.getErgebnisListe(list, kCompetition + 1, catA, QString()));
    // The start list gives the numbers; the one result of this competition counts.
    QCOMPARE(list.count(), 12);
    for (const StartErgebnisList_t* e : list) {
        if (e->Startnummer == 111)
            QCOMPARE(e->Platz, 1);
        else if (e->Startnummer > 0)
            QCOMPARE(e->Ergebnis, -100000);
    }
}

void TestErgebnisListe::rankingSkipsEntryWithoutCategory()
{
    StartErgebnisList list;
    const int results[] = { 500, 700, 700, 300 };
    const int cats[] = { 0, catA, catA, catA };
    // Start numbers run from 101, so 101 has no category and 102 and 103 tie at 700. The lone 500
    // without a category must not take a place from them.
    for (int i = 0; i < 4; ++i)
        list.append(rankEntry(101 + i, cats[i], results[i]));
    // an entry that already has a place keeps it
    list.at(3)->Platz = 9;
    // Works on the entries in place and keeps their order; only the places change.
    WertungListeDB::rankErgebnisListe(list);
    QCOMPARE(layout(list), QString("101/0 102/1 103/1 104/9"));
}

void TestErgebnisListe::rankingOutOfCompetitionTies_data()
{
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QList<int>>("ooc");
    QTest::addColumn<QString>("expected");

    QTest::newRow("guest equal to the last") << QList<int> { 700, 700 } << QList<int> { 0, 1 } << "101/1 102/2";
    // The same tie with the guest listed first, to show that the place does not depend on the
    // order in the list.
    QTest::newRow("guest first in the list") << QList<int> { 700, 700 } << QList<int> { 1, 0 } << "101/2 102/1";
    QTest::newRow("guests tie among themselves")
        << QList<int> { 700, 500, 700 } << QList<int> { 1, 0, 1 } << "101/2 102/1 103/2";
    // The guest with 900 beats everyone and still comes after the two at 500. These share place 1,
    // so the guests get 3 and 4.
    QTest::newRow("guests after every other")
        << QList<int> { 900, 500, 500, 300 } << QList<int> { 1, 0, 0, 1 } << "101/3 102/1 103/1 104/4";
    // The rule also holds for entries without a result, which tie at -100000.
    QTest::newRow("unscored guest after unscored")
        << QList<int> { -100000, -100000 } << QList<int> { 1, 0 } << "101/2 102/1";
}

// Out-of-competition entries follow the others of their category and never share their place.
void TestErgebnisListe::rankingOutOfCompetitionTies()
{
    QFETCH(QList<int>, results);
    QFETCH(QList<int>, ooc);
    QFETCH(QString, expected);
    StartErgebnisList list;
    for (int i = 0; i < results.size(); ++i)
        list.append(rankEntry(101 + i, catA, results.at(i), ooc.at(i)));
    // Called without a database, so nothing but the entries built above decides the places.
    WertungListeDB::rankErgebnisListe(list);
    QCOMPARE(layout(list), expected);
}

// The database was never opened, so the query must fail. The entry put in beforehand shows that
// old content is cleared even then, so a caller cannot show stale results.
void TestErgebnisListe::failedQueryLeavesEmptyList()
{
    VararazavIzidaDB closed;
    StartErgebnisList list;
    list.append(new StartErgebnisList_t());
    QVERIFY(!closed.getErgebnisListe(list, kCompetition, 0, QString()));
    QVERIFY(list.isEmpty());
}

void TestErgebnisListe::resultListAsDocument()
{
    const QString rulebook = dir.filePath("r.ldb");
    ReglementFixture fixture = ReglementFixture::sample();
    // A rule book is needed because the category headings get their texts from it through
    // setDisziTexts().
    QVERIFY2(fixture.write(rulebook), qPrintable(fixture.errorText()));
    ReglementDB reglement;
    QVERIFY(reglement.open(rulebook, true));

    StartErgebnisList list;
    QVERIFY(c->db.getErgebnisListe(list, kCompetition, 0, QString()));
    list.setDisziTexts(&reglement);
    const QString category = reglement.getDisziAkText(1, 1, 1);
    QVERIFY(!category.isEmpty());

    // points take the decimal separator of the competition's settings
    LumoProps::instance()->setDatabase(&c->db);
    // Written through LumoProps, so the database has to be set there first. It must also come
    // before toHtml(), which formats the points with it.
    QVERIFY(setDezimalSeparator('.'));
    QString html;
    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2 | 0x4, 0, 0, nullptr, nullptr);
    // Put back while the database is still set, as the separator is stored in the file the tests
    // share.
    setDezimalSeparator(',');
    // LumoProps would otherwise keep pointing at a database that goes away with this test object.
    LumoProps::instance()->setDatabase(nullptr);
    QTextDocument doc;
    // Reading the HTML back as plain text shows what a user would see and takes tags and entities
    // out of the comparison.
    doc.setHtml(html);
    const QString text = doc.toPlainText();
    QVERIFY2(text.contains(category), qPrintable(text));
    QVERIFY(text.contains("100.01"));
    QVERIFY(!text.contains("100,01"));
    QVERIFY(text.contains("Fehlt"));
    QVERIFY(text.contains("Attest"));
    // Found only if the name was escaped in the HTML. An unescaped <b> would be read as a tag and
    // vanish from the plain text.
    QVERIFY(text.contains("RC Süd <b>"));
    QVERIFY(text.contains("AK"));
    // the header of category A stands before its ranked starters, A1 first
    QVERIFY(text.indexOf(category) < text.indexOf("A1"));
    QVERIFY(text.indexOf("A1") < text.indexOf("A3"));
}

QTEST_MAIN(TestErgebnisListe)
#include "tst_ergebnisliste.moc"
