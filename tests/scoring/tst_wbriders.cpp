// The rider and age-class checks of a routine sheet against a real competition file, and the
// whole check run against the shipped rule book.
#include "core/lumoclock.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/wertunglistedb.h"
#include "reglementfixture.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"

#include <QSignalSpy>
#include <QtTest/QtTest>

using namespace SheetFixture;

// The riders are written to a real competition file and the sheet refers to them by id. The file,
// both rule books and the competition are shared by the tests and the file keeps growing, so a
// test adds its own riders instead of relying on those of another. Ages follow from the
// competition year 2024. One test moves the program clock into the next year and leaves it there;
// the tests after it pass a competition and do not depend on the clock.
class TestWbRiders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void sexOfTheSheet_data();
    void sexOfTheSheet();
    void startCommunity();
    void ridersOfAnotherClub();
    void riderFaults_data();
    void riderFaults();

    void ageLimits_data();
    void ageLimits();
    void ageWithoutCompetition();
    void ageClassCorrected();
    void noCommonAgeClass();
    void limitedAgeClassRow();
    void ageWithoutRuleBook();

    void testAllWithShippedRuleBook();

private:
    // Returns the id of the new athlete, as setRider() needs it. A club of 0 stands for club A.
    int rider(const char* vorname, const char* nachname, int m_w, int jahrgang, int verein = 0);
    // A four-rider sheet: riders of club A in slots 0 and 2, of club B in slots 1 and 3.
    Starter_t fourOfTwoClubs();

    WertungListeDB db;
    ReglementDB rules;
    ReglementDB shipped;
    Wettkampf_t wettkampf;
    int vereinA = 0;
    int vereinB = 0;
};

int TestWbRiders::rider(const char* vorname, const char* nachname, int m_w, int jahrgang, int verein)
{
    return addSportler(
        db, verein ? verein : vereinA, QString::fromUtf8(vorname), QString::fromUtf8(nachname), m_w, jahrgang);
}

// The clubs alternate so that the first rider, who sets the club of the sheet, and the last one
// belong to different clubs. The two tests that use this sheet depend on that.
Starter_t TestWbRiders::fourOfTwoClubs()
{
    Starter_t s = starter(4, 7, 1);
    setRider(s, 0, rider("Anna", "Ahrens", 2, 1990));
    setRider(s, 1, rider("Berta", "Bauer", 2, 1990, vereinB));
    setRider(s, 2, rider("Clara", "Claus", 2, 1990));
    setRider(s, 3, rider("Doris", "Dorn", 2, 1990, vereinB));
    return s;
}

void TestWbRiders::initTestCase()
{
    QVERIFY(db.open("competition.ldb"));
    LumoProps::instance()->setDatabase(&db);
    ReglementFixture f = ReglementFixture::sample();
    QVERIFY2(f.write("rules.ldb"), qPrintable(f.errorText()));
    QVERIFY(rules.open("rules.ldb", true));
    QVERIFY(shipped.open(QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb"), true));
    vereinA = addVerein(db, "RV Adler");
    vereinB = addVerein(db, "RSV Blitz");
    // Real club ids must be positive: the sheet stores a negative id for a start community, and
    // rider() reads 0 as club A.
    QVERIFY(vereinA > 0 && vereinB > 0);
    // Only the year matters for the expected ages in these tests: 2024 minus the year of birth.
    wettkampf.Datum = QDate(2024, 6, 1);
}

// Qt Test calls this before each test and each data row. It undoes the switch made in
// ridersOfAnotherClub(), so the order of the tests does not matter for this setting.
void TestWbRiders::init()
{
    setStartgemeinschaft(4, true);
}

// 1 stands for male and 2 for female. A single sheet takes over the sex of its rider. A pair with
// a man becomes 1, while two women leave the sheet as it was, so they may also start on a sheet
// marked 1.
void TestWbRiders::sexOfTheSheet_data()
{
    QTest::addColumn<int>("diszi");
    QTest::addColumn<int>("sheetSex");
    QTest::addColumn<QList<int>>("riders");
    QTest::addColumn<int>("expected");

    QTest::newRow("a woman on a single sheet marked m") << 1 << 1 << QList<int> { 2 } << 2;
    QTest::newRow("a man on a single sheet marked w") << 1 << 2 << QList<int> { 1 } << 1;
    QTest::newRow("a pair of a woman and a man") << 2 << 2 << QList<int> { 2, 1 } << 1;
    QTest::newRow("a pair of women") << 2 << 1 << QList<int> { 2, 2 } << 1;
    QTest::newRow("a pair of women on a women's sheet") << 2 << 2 << QList<int> { 2, 2 } << 2;
}

void TestWbRiders::sexOfTheSheet()
{
    QFETCH(int, diszi);
    QFETCH(int, sheetSex);
    QFETCH(QList<int>, riders);
    QFETCH(int, expected);
    Starter_t s = starter(diszi, 7, sheetSex);
    for (int i = 0; i < riders.size(); ++i)
        setRider(s, i, rider("Vor", "Nach", riders.at(i), 1990));
    Wertungsbogen wb(&db, &s, &rules, &wettkampf);
    QVERIFY2(wb.testSportler(), qPrintable(wb.errorText));
    QCOMPARE(s.m_w, expected);
    QCOMPARE(s.Verein, vereinA);
    QCOMPARE(s.checkFlags, 0x1u);
}

void TestWbRiders::startCommunity()
{
    Starter_t s = fourOfTwoClubs();
    Wertungsbogen wb(&db, &s, &rules, &wettkampf);
    // The signature is matched as text at run time. If it differs from the declared signal, the
    // spy records nothing.
    QSignalSpy changed(&wb, SIGNAL(VereinChanged(int)));
    QVERIFY2(wb.testSportler(), qPrintable(wb.errorText));
    // The negative id marks a start community and carries the club of the first rider. The signal
    // below carries a different value, the plain id of club B.
    QCOMPARE(s.Verein, -vereinA);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), vereinB); // the club of the rider read last

    // unchanged club: no signal
    QVERIFY(wb.testSportler());
    QCOMPARE(changed.count(), 1);
}

void TestWbRiders::ridersOfAnotherClub()
{
    setStartgemeinschaft(4, false);
    Starter_t s = fourOfTwoClubs();
    Wertungsbogen wb(&db, &s, &rules, &wettkampf);
    QVERIFY(!wb.testSportler());
    // The rider in slot 0 sets the club, so the two riders of club B are reported one by one. The
    // sheet keeps the positive id, as no start community is formed.
    QCOMPARE(wb.errorText,
        QStringLiteral("00: Bauer, Berta --- ist von anderem Verein\n00: Dorn, Doris --- ist von anderem Verein\n"));
    QCOMPARE(s.Verein, vereinA);
    QCOMPARE(s.errorFlags, 0x1u);
}

void TestWbRiders::riderFaults_data()
{
    QTest::addColumn<int>("diszi");
    QTest::addColumn<QStringList>("riders"); // "m" / "w" a new rider of that sex, "missing", "=N" the rider of slot N
    QTest::addColumn<QString>("lines");

    QTest::newRow("complete pair") << 2 << QStringList { "m", "w" } << "";
    QTest::newRow("too few") << 2 << QStringList { "m" } << "00: zu wenig Sportler\n";
    QTest::newRow("too many") << 1 << QStringList { "m", "m" } << "00: zu viele Sportler\n";
    // The sheet is marked male and the first rider fits. The second breaks two rules at once, and
    // both are reported, the rider's own fault before the count.
    QTest::newRow("wrong sex on a single sheet") << 1 << QStringList { "m", "w" }
                                                 << "00: Nach1, Vor1 --- hat falsches Geschlecht\n"
                                                    "00: zu viele Sportler\n";
    // The number in the message is the slot counted from 1, not the athlete's id. The slot still
    // counts as taken, so no line about too few riders follows.
    QTest::newRow("unknown athlete") << 2 << QStringList { "m", "missing" }
                                     << "00: Sportler Nummer 2 nicht in der Datenbank!\n";
    QTest::newRow("the same rider twice")
        << 4 << QStringList { "m", "m", "=0", "m" } << "00: Nach0, Vor0   --- mehrfach enthalten\n";
}

void TestWbRiders::riderFaults()
{
    QFETCH(int, diszi);
    QFETCH(QStringList, riders);
    QFETCH(QString, lines);
    Starter_t s = starter(diszi, 7, 1);
    QList<int> ids;
    for (int i = 0; i < riders.size(); ++i) {
        const QString r = riders.at(i);
        int id = 0;
        if (r == "missing")
            id = 987654;
        else if (r.startsWith('='))
            id = ids.at(r.mid(1).toInt());
        else
            id = addSportler(
                db, vereinA, QStringLiteral("Vor%1").arg(i), QStringLiteral("Nach%1").arg(i), r == "m" ? 1 : 2, 1990);
        ids << id;
        setRider(s, i, id);
    }
    Wertungsbogen wb(&db, &s, &rules, &wettkampf);
    QCOMPARE(wb.testSportler(), lines.isEmpty());
    QCOMPARE(wb.errorText, lines);
    QCOMPARE(s.errorFlags, lines.isEmpty() ? 0u : 0x1u);
}

// Ages from 3 to 70 are accepted, both ends included. A birth year of 0 needs no special
// treatment: it yields an age of 2024 and falls outside the range.
void TestWbRiders::ageLimits_data()
{
    QTest::addColumn<int>("born");
    QTest::addColumn<QString>("lines");

    QTest::newRow("70 years") << 1954 << "";
    QTest::newRow("71 years") << 1953 << "01: Otto Alt  --- kein/falscher Jahrgang (Alter=71)\n";
    QTest::newRow("3 years") << 2021 << "";
    QTest::newRow("2 years") << 2022 << "01: Otto Alt  --- kein/falscher Jahrgang (Alter=2)\n";
    QTest::newRow("no birth year") << 0 << "01: Otto Alt  --- kein/falscher Jahrgang (Alter=2024)\n";
    // The birth field may also hold a full date converted to a number. The last day of 1954 has to
    // pass like the plain year 1954 in the first row.
    QTest::newRow("birth date") << int(timeFromText("31.12.1954")) << "";
}

void TestWbRiders::ageLimits()
{
    QFETCH(int, born);
    QFETCH(QString, lines);
    // The small children start in age class 1 and the others in 7. With one class for all rows, a
    // correction of the age class could add a line that has nothing to do with the age limits.
    Starter_t s = starter(1, born > 2000 && born < 2100 ? 1 : 7, 1);
    setRider(s, 0, rider("Otto", "Alt", 1, born));
    Wertungsbogen wb(&db, &s, &rules, &wettkampf);
    QCOMPARE(wb.testAk(), lines.isEmpty());
    QCOMPARE(wb.errorText, lines);
    QCOMPARE(s.errorFlags, lines.isEmpty() ? 0u : 0x2u);
    QCOMPARE(s.checkFlags, 0x2u);
}

// Without a competition the ages count from the current year of the program's clock.
void TestWbRiders::ageWithoutCompetition()
{
    const int year = LumoClock::instance().currentDateTime().date().year();
    Starter_t s = starter(1, 7, 1);
    setRider(s, 0, rider("Olga", "Ohne", 2, year - 71));
    Wertungsbogen wb(&db, &s, &rules, nullptr);
    QVERIFY(!wb.wettkampf);
    QVERIFY(!wb.testAk());
    QCOMPARE(wb.errorText, QStringLiteral("01: Olga Ohne  --- kein/falscher Jahrgang (Alter=71)\n"));

    // Past the turn of the year the same sheet counts from the new year.
    const QDateTime now = LumoClock::instance().currentDateTime();
    // Moves the clock to one second past midnight on the first of January. The sheet and the
    // Wertungsbogen stay the same, so the second call shows that the year is read at each check
    // and not kept from the first.
    LumoClock::instance().advance(now.msecsTo(QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))) + 1000);
    QCOMPARE(LumoClock::instance().currentDateTime().date().year(), year + 1);
    QVERIFY(!wb.testAk());
    QCOMPARE(wb.errorText, QStringLiteral("01: Olga Ohne  --- kein/falscher Jahrgang (Alter=72)\n"));
}

void TestWbRiders::ageClassCorrected()
{
    // 16 years: Jugend (5) or Elite (7); the sheet says Junioren (6)
    Starter_t s = starter(2, 6, 2);
    setRider(s, 0, rider("Ina", "Jung", 2, 2008));
    setRider(s, 1, rider("Jana", "Jung", 2, 2008));
    Wertungsbogen wb(&db, &s, &rules, &wettkampf);
    QSignalSpy changed(&wb, SIGNAL(AkChanged(int)));
    QVERIFY(wb.testAk());
    QCOMPARE(wb.errorText, QStringLiteral("01: Altersklasse korrigiert auf 'Jugend weiblich'\n"));
    // Class 6 is not among those open to both riders, so the sheet moves to the first one that is.
    // This counts as a correction: a note and a signal, but no error flag.
    QCOMPARE(s.AK, 5);
    QCOMPARE(s.errorFlags, 0u);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 5);
    QCOMPARE(wb.altersklassen.count(), 2);
    QCOMPARE(wb.altersklassen.at(0)->ak, 5);
    QCOMPARE(wb.altersklassen.at(1)->ak, 7);

    // a shared age class is kept
    s.AK = 7;
    QVERIFY(wb.testAk());
    // 7 is in the list of shared classes, so the sheet keeps it, although 5 comes first. Neither a
    // note nor a second signal follows.
    QCOMPARE(wb.errorText, QString());
    QCOMPARE(s.AK, 7);
    QCOMPARE(changed.count(), 1);
}

void TestWbRiders::noCommonAgeClass()
{
    Starter_t s = starter(2, 2, 1);
    // Born in 2015 and 2007, the riders are 9 and 17 in 2024. No class admits both, so there is
    // nothing to correct to and the check fails.
    setRider(s, 0, rider("Kai", "Klein", 1, 2015));
    setRider(s, 1, rider("Lutz", "Lang", 1, 2007));
    Wertungsbogen wb(&db, &s, &rules, &wettkampf);
    QVERIFY(!wb.testAk());
    QCOMPARE(wb.errorText, QStringLiteral("01: Keine gemeinsame Altersklasse\n"));
    QVERIFY(wb.altersklassen.isEmpty());
    QCOMPARE(s.errorFlags, 0x2u);
}

// The shipped rule book admits one rider of 15 or 16 into a four-rider sheet of Schüler A.
void TestWbRiders::limitedAgeClassRow()
{
    Starter_t s = starter(4, 4, 1);
    for (int i = 0; i < 3; ++i)
        setRider(s, i, rider("Max", "Mini", 1, 2010));
    // The three others are 14 in 2024 and this rider is 15, which takes up the one exceptional
    // place. limitedAkUsed reports that it was needed.
    setRider(s, 3, rider("Ole", "Older", 1, 2009));
    Wertungsbogen wb(&db, &s, &shipped, &wettkampf);
    QVERIFY2(wb.testAk(), qPrintable(wb.errorText));
    QCOMPARE(int(wb.limitedAkUsed), 1);
    QCOMPARE(s.AK, 4);
    QCOMPARE(wb.altersklassen.count(), 1);
    QCOMPARE(wb.altersklassen.at(0)->anzahl, 0);

    // the row admits one such rider only
    setRider(s, 2, rider("Pit", "Older", 1, 2009));
    // Two riders of 15 now stand against one exceptional place, so no shared class is left.
    QVERIFY(!wb.testAk());
    QCOMPARE(wb.errorText, QStringLiteral("01: Keine gemeinsame Altersklasse\n"));
    QCOMPARE(int(wb.limitedAkUsed), 1);
}

void TestWbRiders::ageWithoutRuleBook()
{
    Starter_t s = starter(1, 3, 1);
    setRider(s, 0, rider("Uwe", "Ohne", 1, 1990));
    Wertungsbogen wb(&db, &s, nullptr, &wettkampf);
    QVERIFY(wb.testAk());
    QCOMPARE(wb.errorText, QStringLiteral("01: Altersklasse nicht getestet --- no Reglement-Database\n"));
    // The rider is 34, but without a rule book the class on the sheet cannot be judged and stays
    // as it is. The check succeeds with a note and does not count as carried out.
    QCOMPARE(s.AK, 3);
    QCOMPARE(s.checkFlags, 0u);

    setRider(s, 0, 4711);
    // Athletes are looked up in the competition file, so an unknown id is a fault even without a
    // rule book.
    QVERIFY(!wb.testAk());
    QCOMPARE(wb.errorText, QStringLiteral("01: Sportler Nummer 1 nicht in der Datenbank!\n"));
}

void TestWbRiders::testAllWithShippedRuleBook()
{
    Starter_t s = starter(1, 7, 2, { "1001a", "1002a", "1003a", "1004a", "1005a", "1301a" });
    setRider(s, 0, rider("Rita", "Rad", 2, 1995));
    Wertungsbogen wb(&db, &s, &shipped, &wettkampf);
    QVERIFY2(wb.testAll(false), qPrintable(wb.errorText));
    QCOMPARE(wb.errorText, QString());
    QCOMPARE(s.errorFlags, 0u);
    QCOMPARE(s.checkFlags, 0x1Fu);
    // The values of the six exercises in hundredths, 1060 in all or 10,60 points. The new rules
    // add no base points.
    QCOMPARE(int(s.aufgestellt), 60 + 100 + 160 + 140 + 300 + 300);
    QVERIFY(s.Prufsumme != 0);

    // persons only: the exercise checks are left out
    SheetFixture::setCodes(s, 6, { "1099z" });
    QVERIFY(wb.testAll(true));
    // The flags were 0x1F after the first run. That just the two person checks remain shows that
    // testAll() clears them before it starts.
    QCOMPARE(s.checkFlags, 0x3u);

    // the findings of all checks are collected in check order
    setRider(s, 1, rider("Sara", "Sattel", 1, 2022));
    QVERIFY(!wb.testAll(false));
    QCOMPARE(wb.errorText,
        QStringLiteral("00: Sattel, Sara --- hat falsches Geschlecht\n"
                       "00: zu viele Sportler\n"
                       "01: Sara Sattel  --- kein/falscher Jahrgang (Alter=2)\n"
                       "02: Übung 7 nach der Schlußübung!\n"
                       "02: Nr 7: Übung '1099z' nicht im Reglement\n"));
    // The bits of checks 00, 01 and 02. The checks for transitions and standing turns found
    // nothing, so they add neither a line nor a bit.
    QCOMPARE(s.errorFlags, 0x7u);
}

QTEST_MAIN(TestWbRiders)
#include "tst_wbriders.moc"
