// The routine-sheet model: captions, exercise rows, start number, display texts of the sheet
// and its riders, and the results handed to it.
#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/wertunglistedb.h"
#include "reglementfixture.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"

#include <QtTest/QtTest>
#include <cstring>

using namespace SheetFixture;

namespace {

// Pairs codes: `two` exercises on two wheels, `gap` empty slots, `one` on one wheel; the
// one-wheel block first when oneFirst is set.
QStringList pairsLayout(int two, int gap, int one, bool oneFirst = false)
{
    QStringList twoBlock, oneBlock, empty;
    // Numbers run up from 2001a, so two = 10 gives 2001a to 2010a.
    for (int i = 0; i < two; ++i)
        twoBlock << QStringLiteral("%1a").arg(2001 + i);
    // The one-wheel block counts from 2261a; one = 5 gives 2261a to 2265a.
    for (int i = 0; i < one; ++i)
        oneBlock << QStringLiteral("%1a").arg(2261 + i);
    // An empty string still takes up an entry in the list, so each one moves the second block one
    // slot down.
    for (int i = 0; i < gap; ++i)
        empty << QString();
    // The empty slots lie between the blocks in either order, never before the first or after the
    // last; with gap = 0 the blocks touch.
    return oneFirst ? oneBlock + empty + twoBlock : twoBlock + empty + oneBlock;
}

// Returns a heap object that the caller owns. The tests append it to a list with autoDelete set,
// which then frees it.
Wertung_t* newWertung(int startnummer)
{
    auto* w = new Wertung_t;
    // Zeroed before the number is set, so a test sees no leftover memory in the fields it does not
    // fill.
    memset(w, 0, sizeof *w);
    w->Startnummer = startnummer;
    return w;
}

} // namespace

// Tests of the sheet model against one competition database and two rule books that initTestCase
// opens once for all of them. A test builds its starter as a local and hands the sheet its
// address, so later changes to the starter show in the sheet. Riders and competitions added by a
// test stay in the database for the tests after it, which is why expectations use returned ids or
// ids that were never added.
class TestWertungsbogen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void captions_data();
    void captions();

    void uebungCount_data();
    void uebungCount();

    void mixedMode();
    void startnummer();
    void uebungList();
    void disziUebungenFollowDiscipline();

    void infoBest();
    void infoChecksumText_data();
    void infoChecksumText();
    void infoStartCommunity();
    void infoMissingClub();
    void infoCompetition();
    void infoDefaultCompetition();

    void sportlerList();
    void sportlerListMissingAthlete();

    void setWertungenTakesNoOwnership();

private:
    WertungListeDB db;
    // Both books come from the same sample and differ in their version date: 2022 here, 2007 for
    // oldRules.
    ReglementDB newRules;
    ReglementDB oldRules;
    // Ids handed out by the database, 0 until initTestCase has run. They must be above 0, because
    // the tests negate them to enter a start community.
    int vereinA = 0;
    int vereinB = 0;
};

void TestWertungsbogen::initTestCase()
{
    QVERIFY(db.open("competition.ldb"));
    LumoProps::instance()->setDatabase(&db);
    ReglementFixture n = ReglementFixture::sample();
    QVERIFY2(n.version("1.1.2022").write("new.ldb"), qPrintable(n.errorText()));
    ReglementFixture o = ReglementFixture::sample();
    QVERIFY2(o.version("1.1.2007").write("old.ldb"), qPrintable(o.errorText()));
    QVERIFY(newRules.open("new.ldb", true));
    QVERIFY(oldRules.open("old.ldb", true));
    vereinA = addVerein(db, "RV Adler", "Verband A");
    vereinB = addVerein(db, "RSV Blitz", "Verband B");
    QVERIFY(vereinA > 0 && vereinB > 0);
}

// Runs after each test, also after one that failed: a failing check returns at once and skips the
// rest of its function. The default competition and the name format are shared by all sheets, so a
// value left behind would change the texts in later tests.
void TestWertungsbogen::cleanup()
{
    Wertungsbogen::setDefaultWettkampf(nullptr);
    setNameFormat(0);
}

// Valid indexes run from 0 to 45. The last two rows step over either end by one and expect the
// placeholder text, not a read outside the table.
void TestWertungsbogen::captions_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0 << "Wertungsbogen";
    QTest::newRow("line break") << 17 << "Lfd.\nNr.";
    QTest::newRow("umlaut") << 37 << "Abzug Ausführung:";
    QTest::newRow("last") << 45 << "Prüfsumme:";
    QTest::newRow("past the end") << 46 << "MSG_WB_????";
    QTest::newRow("negative") << -1 << "MSG_WB_????";
}

void TestWertungsbogen::captions()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QCOMPARE(Wertungsbogen::caption(index), text);
}

// The expected rows for pairs start from 25. Under the new rules the gap between the blocks is
// added: 25 + 2 = 27, or 25 + 3 = 28 with one wheel first. The old rules do not add it, and there
// the order of the blocks matters.
void TestWertungsbogen::uebungCount_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("diszi");
    QTest::addColumn<int>("ak");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<int>("rows");

    // Without a rule book the count is 30, although the same codes give 27 under the new rules.
    QTest::newRow("no rule book") << "none" << 2 << 6 << pairsLayout(10, 2, 5) << 30;
    QTest::newRow("single") << "new" << 1 << 5 << QStringList { "1011a" } << 25;
    // Discipline 0 yields -1, so a caller must not use the count as a size unchecked.
    QTest::newRow("no discipline") << "new" << 0 << 5 << QStringList() << -1;
    QTest::newRow("pairs without a gap") << "new" << 2 << 6 << pairsLayout(10, 0, 5) << 25;
    QTest::newRow("pairs, two empty rows between the blocks") << "new" << 2 << 6 << pairsLayout(10, 2, 5) << 27;
    // 25 + 12 would be 37; the count stops at 30.
    QTest::newRow("pairs, at most 30 rows") << "new" << 2 << 6 << pairsLayout(2, 12, 5) << 30;
    QTest::newRow("pairs new, one wheel first") << "new" << 2 << 6 << pairsLayout(5, 3, 5, true) << 28;
    // Same codes as the row before, but 22 rows where the new rules give 28.
    QTest::newRow("pairs old, one wheel first") << "old" << 2 << 6 << pairsLayout(5, 3, 5, true) << 22;
    QTest::newRow("pairs old, two wheels first") << "old" << 2 << 6 << pairsLayout(5, 3, 5) << 25;
}

void TestWertungsbogen::uebungCount()
{
    QFETCH(QString, rules);
    QFETCH(int, diszi);
    QFETCH(int, ak);
    QFETCH(QStringList, codes);
    QFETCH(int, rows);
    Starter_t s = starter(diszi, ak, 1, codes);
    // Any name other than "new" and "old" means no rule book.
    ReglementDB* r = rules == "new" ? &newRules : rules == "old" ? &oldRules : nullptr;
    Wertungsbogen wb(&db, &s, r, nullptr);
    QCOMPARE(wb.getUebungCount(), rows);
}

// Discipline 1 is the one that gives 0; the other five listed here give 2. Neither a rule book nor
// a competition is needed for the answer.
void TestWertungsbogen::mixedMode()
{
    for (int diszi : { 1, 2, 4, 5, 6, 7 }) {
        Starter_t s = starter(diszi, 7, 1);
        Wertungsbogen wb(&db, &s, nullptr, nullptr);
        QCOMPARE(wb.getMixedMode(), diszi == 1 ? 0 : 2);
    }
}

void TestWertungsbogen::startnummer()
{
    Starter_t s = starter(1, 7, 1);
    s.Startnummer = 57;
    Wertungsbogen wb(&db, &s, nullptr, nullptr);
    // A start number of 57 counts as none and reads as 0, while 305 below is passed on.
    QCOMPARE(wb.getStartnummer(), 0);
    WbInfo info;
    info.startnummer = QStringLiteral("kept");
    // With no number to show, getInfo leaves the field as it was. A caller who reuses a WbInfo
    // must clear it first.
    wb.getInfo(info, nullptr);
    QCOMPARE(info.startnummer, QStringLiteral("kept"));

    // The sheet was built before this change and still reports 305: it reads the starter at each
    // call.
    s.Startnummer = 305;
    QCOMPARE(wb.getStartnummer(), 305);

    // the first result names the start number it was given under
    WertungList results;
    results.setAutoDelete(true);
    results.append(newWertung(112));
    results.append(newWertung(999));
    wb.setWertungen(results);
    // The first result's 112 goes before the starter's own 305; the second result's 999 plays no
    // part.
    QCOMPARE(wb.getStartnummer(), 112);
    wb.getInfo(info, nullptr);
    QCOMPARE(info.startnummer, QStringLiteral("112"));
}

void TestWertungsbogen::uebungList()
{
    // Two empty slots between a known code and an unknown one. The list must keep them, so that an
    // index in it is still the slot on the sheet; the slots after the last code are not listed,
    // hence four entries.
    Starter_t s = starter(1, 7, 1, { "1011a", "", "", "1099z" });
    Wertungsbogen wb(&db, &s, &newRules, nullptr);
    QPtrList<Uebung_t*> list;
    QVERIFY(wb.getUebungList(list));
    // The entries belong to the caller's list, which frees them.
    QVERIFY(list.autoDelete());
    QCOMPARE(list.count(), 4);
    QCOMPARE(QByteArray(list.at(0)->Nr), QByteArray("1011a"));
    QCOMPARE(QString::fromUtf8(list.at(0)->Text), QStringLiteral("Standdrehung vorwärts"));
    QCOMPARE(list.at(0)->Ziffer, 5.5);
    for (int i : { 1, 2 }) {
        QCOMPARE(list.at(i)->Nr[0], '\0');
        QCOMPARE(list.at(i)->Ziffer, 0.0);
    }
    // a code the rule book does not know keeps an empty text and value 0
    QCOMPARE(QByteArray(list.at(3)->Nr), QByteArray("1099z"));
    QCOMPARE(list.at(3)->Text[0], '\0');
    QCOMPARE(list.at(3)->Ziffer, 0.0);
}

void TestWertungsbogen::disziUebungenFollowDiscipline()
{
    Starter_t s = starter(1, 7, 1);
    Wertungsbogen wb(&db, &s, &newRules, nullptr);
    QCOMPARE(QByteArray(wb.getDisziUebungen().at(0)->Nr), QByteArray("1011a"));
    s.Diszi = 2;
    // Read before the discipline changes again, since the next call may refill the list behind
    // this reference.
    UebungenList& pairs = wb.getDisziUebungen();
    QVERIFY(!pairs.isEmpty());
    for (int i = 0; i < pairs.count(); ++i)
        QCOMPARE(pairs.at(i)->Nr[0], '2');
    s.Diszi = 9;
    QVERIFY(wb.getDisziUebungen().isEmpty());

    Wertungsbogen none(&db, &s, nullptr, nullptr);
    QVERIFY(none.getDisziUebungen().isEmpty());
}

void TestWertungsbogen::infoChecksumText_data()
{
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("no exercise") << QStringList();
    QTest::newRow("one exercise") << QStringList { "1011a" };
    QTest::newRow("a full sheet") << QStringList { "1011a", "1012a", "1013b", "1021a", "1030c", "1044a", "1099z" };
    QTest::newRow("an unknown code") << QStringList { "9999z" };
}

void TestWertungsbogen::infoChecksumText()
{
    // The checksum as eight upper-case hex digits, whatever its bits.
    QFETCH(QStringList, codes);
    Starter_t s = starter(1, 7, 1, codes);
    // A club the database knows; without one getInfo returns false, see infoMissingClub.
    s.Verein = vereinA;
    Wertungsbogen wb(&db, &s, nullptr, nullptr);
    WbInfo info;
    QVERIFY(wb.getInfo(info, nullptr));
    // Padded with zeros on the left: a checksum of 26 would read 0000001A.
    QCOMPARE(info.pruefsumme, QString::asprintf("%08X", s.Prufsumme));
}

void TestWertungsbogen::infoBest()
{
    Starter_t s = starter(1, 7, 1);
    s.Verein = vereinA;
    // Hundredths of a point: 1234 is shown as 12,34.
    s.Bestleistung = 1234;
    // The size is given in bytes, and "ö" takes two of them in UTF-8.
    toUtf8Buffer(s.PbOrt, QStringLiteral("Köln"), int(sizeof s.PbOrt));
    s.PbDatum = int(timeFromText("15.6.2016"));
    Wertungsbogen wb(&db, &s, nullptr, nullptr);
    WbInfo info;
    QVERIFY(wb.getInfo(info, nullptr));
    QCOMPARE(info.bestPunkte, QStringLiteral("12,34"));
    QCOMPARE(info.bestOrt, QStringLiteral("Köln"));
    QCOMPARE(info.bestDatum, QStringLiteral("15.06.2016"));
    QCOMPARE(info.verein, QStringLiteral("RV Adler"));
    QCOMPARE(info.verband, QStringLiteral("Verband A"));
    // Both point texts come from one read of the separator setting.
    struct CountingSheet : Wertungsbogen
    {
        using Wertungsbogen::Wertungsbogen;
        // Counts the calls and passes the base class's answer on, so the texts stay the same as on
        // a plain sheet.
        char readDecimalSeparator() override
        {
            ++reads;
            return Wertungsbogen::readDecimalSeparator();
        }
        int reads = 0;
    } counting(&db, &s, nullptr, nullptr);
    QVERIFY(counting.getInfo(info, nullptr));
    QCOMPARE(counting.reads, 1);

    // A missing date blanks the date alone; points and place stay.
    s.PbDatum = 0;
    QVERIFY(wb.getInfo(info, nullptr));
    QCOMPARE(info.bestDatum, QString());
    QCOMPARE(info.bestOrt, QStringLiteral("Köln"));

    s.Bestleistung = 0;
    // The date is set again so that its empty text below can only come from the best result being
    // 0. Without points, place and date are dropped too.
    s.PbDatum = int(timeFromText("15.6.2016"));
    QVERIFY(wb.getInfo(info, nullptr));
    QCOMPARE(info.bestPunkte, QString());
    QCOMPARE(info.bestOrt, QString());
    QCOMPARE(info.bestDatum, QString());
}

void TestWertungsbogen::infoStartCommunity()
{
    Starter_t s = starter(4, 7, 1);
    setRider(s, 0, addSportler(db, vereinA, "Anna", "Ahrens", 2, 1990));
    setRider(s, 1, addSportler(db, vereinB, "Berta", "Bauer", 2, 1990));
    setRider(s, 2, addSportler(db, vereinA, "Clara", "Claus", 2, 1990));
    // A negative Verein marks a start community: the club names come from the riders, in slot
    // order and each once, so A, B, A reads "RV Adler / RSV Blitz". The association shown is club
    // A's alone.
    s.Verein = -vereinA;
    Wertungsbogen wb(&db, &s, &newRules, nullptr);
    WbInfo info;
    QVERIFY(wb.getInfo(info, nullptr));
    QCOMPARE(info.verein, QStringLiteral("RV Adler / RSV Blitz"));
    QCOMPARE(info.verband, QStringLiteral("Verband A"));
    // The category follows the starter, entered with 1, and not the riders, who are all added with
    // 2.
    QCOMPARE(info.kategorie, QStringLiteral("4er Kunst Elite Männer"));
}

void TestWertungsbogen::infoMissingClub()
{
    Starter_t s = starter(4, 7, 2, { "1011a" });
    setRider(s, 0, addSportler(db, vereinA, "Dora", "Dahl", 2, 1990));
    // No club has the id 999. The lookup goes through the riders here, so a single one with an
    // unknown club makes getInfo fail.
    setRider(s, 1, addSportler(db, 999, "Erna", "Ernst", 2, 1990));
    s.Verein = -vereinA;
    s.aufgestellt = 975;
    Wertungsbogen wb(&db, &s, &newRules, nullptr);
    WbInfo info;
    QVERIFY(!wb.getInfo(info, nullptr));
    QCOMPARE(wb.errorText, QStringLiteral("Verein ID=999 not found in Melde-Database"));
    // everything before the club lookup is filled all the same
    QCOMPARE(info.pruefsumme, QStringLiteral("16E87104"));
    QCOMPARE(info.aufgestellt, QStringLiteral("9,75"));
    QCOMPARE(info.kategorie, QStringLiteral("4er Kunst Elite Frauen"));

    // A positive id is looked up directly, and the new error text replaces the earlier one.
    s.Verein = 998;
    QVERIFY(!wb.getInfo(info, nullptr));
    QCOMPARE(wb.errorText, QStringLiteral("Verein ID=998 not found in Melde-Database"));

    Wertungsbogen noDb(nullptr, &s, nullptr, nullptr);
    QVERIFY(!noDb.getInfo(info, nullptr));
    QCOMPARE(noDb.errorText, QStringLiteral("no Melde-Database"));
}

void TestWertungsbogen::infoCompetition()
{
    WettkampfEintrag_t wk;
    wk.Datum = QDate(2024, 3, 9);
    wk.Ort = QStringLiteral("Erfurt");
    wk.Veranstalter = QStringLiteral("RV Erfurt");
    wk.Name = QStringLiteral("Landesmeisterschaft");
    const int wettId = db.insertWettkampf(&wk);
    QVERIFY(wettId > 0);

    Starter_t s = starter(1, 7, 1);
    s.Verein = vereinA;
    Wertungsbogen wb(&db, &s, nullptr, nullptr);
    Wertung_t result;
    memset(&result, 0, sizeof result);
    result.WettID = wettId;
    // A panel number is appended to the competition's name as " Kr=2"; with 0, below, the name
    // stands alone.
    result.Gericht = 2;
    WbInfo info;
    QVERIFY(wb.getInfo(info, &result));
    QCOMPARE(info.datum, QDate(2024, 3, 9));
    QCOMPARE(info.ort, QStringLiteral("Erfurt"));
    QCOMPARE(info.veranstalter, QStringLiteral("RV Erfurt"));
    QCOMPARE(info.wettbewerb, QStringLiteral("Landesmeisterschaft Kr=2"));

    result.Gericht = 0;
    QVERIFY(wb.getInfo(info, &result));
    QCOMPARE(info.wettbewerb, QStringLiteral("Landesmeisterschaft"));

    // a result of a competition the file does not know is a training result, in local time
    result.WettID = wettId + 100;
    // 8:05 UTC is expected as 10:05, which holds where local time in July is two hours ahead of
    // UTC.
    result.timeStamp = int(QDateTime(QDate(2024, 7, 1), QTime(8, 5), Qt::UTC).toSecsSinceEpoch());
    // A training result puts the time of day in the place field and does not touch the organiser.
    info.veranstalter = QStringLiteral("untouched");
    QVERIFY(wb.getInfo(info, &result));
    QCOMPARE(info.wettbewerb, QStringLiteral("Training"));
    QCOMPARE(info.ort, QStringLiteral("10:05"));
    QCOMPARE(info.datum, QDate(2024, 7, 1));
    QCOMPARE(info.veranstalter, QStringLiteral("untouched"));

    // a plain entries database holds no competitions of results
    MeldeListeDB entries;
    QVERIFY(entries.open("entries.ldb"));
    Wertungsbogen plain(&entries, &s, nullptr, nullptr);
    result.WettID = wettId;
    // The id is one that db knows, yet it counts as training here. The return value is not
    // checked: the starter's club is an id of db as well, not of this database.
    plain.getInfo(info, &result);
    QCOMPARE(info.wettbewerb, QStringLiteral("Training"));
}

void TestWertungsbogen::infoDefaultCompetition()
{
    Starter_t s = starter(1, 7, 1);
    s.Verein = vereinA;
    Wertungsbogen without(&db, &s, nullptr, nullptr);
    QVERIFY(!without.wettkampf);
    WbInfo info;
    // Filled beforehand to show that a sheet without any competition empties these fields, unlike
    // a training result, which keeps the organiser.
    info.wettbewerb = info.ort = info.veranstalter = QStringLiteral("x");
    info.datum = QDate(2000, 1, 1);
    QVERIFY(without.getInfo(info, nullptr));
    QCOMPARE(info.wettbewerb, QString());
    QCOMPARE(info.ort, QString());
    QCOMPARE(info.veranstalter, QString());
    QVERIFY(!info.datum.isValid());

    Wettkampf_t wk;
    wk.Datum = QDate(2024, 5, 4);
    wk.Ort = QStringLiteral("Halle");
    wk.Veranstalter = QStringLiteral("SV Halle");
    wk.Name = QStringLiteral("Pokal");
    Wertungsbogen::setDefaultWettkampf(&wk);
    // Built after the default was set; the sheets in this test are each created anew once the
    // default has changed.
    Wertungsbogen with(&db, &s, nullptr, nullptr);
    QVERIFY(with.getInfo(info, nullptr));
    QCOMPARE(info.wettbewerb, QStringLiteral("Pokal"));
    QCOMPARE(info.ort, QStringLiteral("Halle"));
    QCOMPARE(info.veranstalter, QStringLiteral("SV Halle"));
    QCOMPARE(info.datum, QDate(2024, 5, 4));

    // a competition of the caller wins over the default
    Wettkampf_t own;
    own.Datum = QDate(2024, 6, 1);
    own.Name = QStringLiteral("Eigener");
    Wertungsbogen given(&db, &s, nullptr, &own);
    QVERIFY(given.getInfo(info, nullptr));
    QCOMPARE(info.wettbewerb, QStringLiteral("Eigener"));

    Wertungsbogen::setDefaultWettkampf(nullptr);
    Wertungsbogen again(&db, &s, nullptr, nullptr);
    QVERIFY(!again.wettkampf);
}

void TestWertungsbogen::sportlerList()
{
    Starter_t s = starter(2, 7, 1);
    // The birth field takes either a time stamp or a plain year. This one prints as a full date,
    // the 1990 of the second rider as just the year.
    const time_t born = timeFromText("15.6.1985");
    setRider(s, 1, addSportler(db, vereinA, "Jörg", "Müller", 1, int(born), "10012345678", "GER"));
    setRider(s, 3, addSportler(db, 555, "Eva", "Ernst", 2, 1990));
    Wertungsbogen wb(&db, &s, nullptr, nullptr);

    QPtrList<SportlerInfo*> list;
    QVERIFY(wb.getSportlerList(list, true, true));
    QVERIFY(list.autoDelete());
    // Slots 0 and 2 are empty and skipped; each entry keeps its slot number, so list index and
    // slot differ.
    QCOMPARE(list.count(), 2);
    const SportlerInfo* jm = list.at(0);
    QCOMPARE(int(jm->slot), 1);
    QCOMPARE(jm->lizenz, QStringLiteral("10012345678"));
    QCOMPARE(jm->vorname, QStringLiteral("Jörg"));
    QCOMPARE(jm->nachname, QStringLiteral("MÜLLER"));
    QCOMPARE(jm->name, QStringLiteral("Jörg MÜLLER"));
    QCOMPARE(jm->geburtsdatum, QStringLiteral("15.06.1985"));
    QCOMPARE(jm->jahrgang, int(born));
    QCOMPARE(jm->m_w, 1);
    QCOMPARE(jm->verein, QStringLiteral("RV Adler"));
    QCOMPARE(jm->verband, QStringLiteral("Verband A"));
    QCOMPARE(jm->nation, QStringLiteral("GER"));
    // a rider whose club is unknown keeps empty club texts
    QCOMPARE(int(list.at(1)->slot), 3);
    QCOMPARE(list.at(1)->verein, QString());
    QCOMPARE(list.at(1)->geburtsdatum, QStringLiteral("1990"));

    setNameFormat(1);
    // The list is refilled and owns its entries, so jm must not be used from here on. With both
    // flags off the birth date shrinks to the year and the surname is no longer in capitals.
    QVERIFY(wb.getSportlerList(list, false, false));
    QCOMPARE(list.at(0)->name, QStringLiteral("Müller, Jörg"));
    QCOMPARE(list.at(0)->geburtsdatum, QStringLiteral("1985"));
}

void TestWertungsbogen::sportlerListMissingAthlete()
{
    Starter_t s = starter(4, 7, 1);
    setRider(s, 0, addSportler(db, vereinA, "Fritz", "Fink", 1, 1990));
    setRider(s, 1, 4242);
    setRider(s, 2, addSportler(db, vereinA, "Gerd", "Gans", 1, 1990));
    Wertungsbogen wb(&db, &s, nullptr, nullptr);
    QPtrList<SportlerInfo*> list;
    QVERIFY(!wb.getSportlerList(list, false, false));
    QCOMPARE(wb.errorText, QStringLiteral("Sportler ID=4242 not found in Melde-Database"));
    // The search ends at the first unknown id: slot 0 is already in the list, slot 2 is not
    // reached.
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.at(0)->nachname, QStringLiteral("Fink"));

    Wertungsbogen noDb(nullptr, &s, nullptr, nullptr);
    QVERIFY(!noDb.getSportlerList(list, false, false));
    QCOMPARE(noDb.errorText, QStringLiteral("no Melde-Database"));
    // The rider left from the call before is gone: the list is emptied even when there is no
    // database.
    QVERIFY(list.isEmpty());
}

// The sheet borrows the results it is given; an owning list of its own is emptied first.
void TestWertungsbogen::setWertungenTakesNoOwnership()
{
    Starter_t s = starter(1, 7, 1);
    // Declared outside the block below, so that it outlives the sheet and can be checked
    // afterwards.
    WertungList given;
    given.setAutoDelete(true);
    given.append(newWertung(101));
    given.append(newWertung(102));
    {
        Wertungsbogen wb(&db, &s, nullptr, nullptr);
        wb.wertungen.setAutoDelete(true);
        wb.wertungen.append(newWertung(900)); // freed by setWertungen
        // Must come before the call that logs the message. The test also fails if the message
        // never appears.
        QTest::ignoreMessage(QtDebugMsg, "deep copy mapped to simple copy!!");
        wb.setWertungen(given);
        // Were both lists owning, each would delete the same two results.
        QVERIFY(!wb.wertungen.autoDelete());
        QCOMPARE(wb.wertungen.count(), 2);
        QCOMPARE(wb.wertungen.at(1), given.at(1));
        // next() moves on before it returns, so getting entry 1 means the cursor stood on entry 0.
        QCOMPARE(wb.wertungen.next(), given.at(1)); // cursor back at the start

        // Emptying the old list before copying would lose everything here, as source and target
        // are the same list.
        wb.setWertungen(wb.wertungen); // its own list: nothing changes
        QCOMPARE(wb.wertungen.count(), 2);
    }
    // the sheet is gone; the results still belong to the given list
    QCOMPARE(given.count(), 2);
    // Reads the object itself, since the count alone would not show that the sheet had deleted it.
    QCOMPARE(given.at(0)->Startnummer, 101);
}

QTEST_MAIN(TestWertungsbogen)
#include "tst_wertungsbogen.moc"
