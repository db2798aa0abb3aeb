/*
 * Checks how ReglementDB answers queries about a rule book file. Nearly every test follows one
 * path: a ReglementFixture is written to a file, a ReglementDB opens it, a query fills a list, and
 * the list is flattened into a string that is compared with a literal. The list queries are often
 * given a list that is already filled, so the tests also pin that old contents go. Failure cases
 * use a dropped table or a wrong magic number and expect an error result or built-in values. The
 * last tests open the rule books from the build directory instead and check that their tables fit
 * together.
 */
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "reglementfixture.h"

#include <QFile>
#include <QSet>
#include <QtTest>
#include <cstring>

// Qt Test runs the private slots in order of declaration and feeds a slot from the one of the same
// name ending in _data. The plain private functions are helpers and are not run as tests.
class TestReglementDB : public QObject
{
    Q_OBJECT

private:
    // Opens a fixture written to name; the object keeps the file open read-only.
    static bool openFixture(ReglementDB& db, ReglementFixture fixture, const QString& name)
    {
        // A failed write is logged with the fixture's own error text, because the caller's QVERIFY
        // would only report that openFixture returned false.
        if (!fixture.write(name)) {
            qWarning("fixture: %s", qPrintable(fixture.errorText()));
            return false;
        }
        return db.open(name, true);
    }

    // Joins the numbers in list order, so one string compare checks selection, order and count
    // together. An empty list gives an empty string.
    static QString nrs(const UebungenList& list)
    {
        QStringList out;
        for (const Uebung_t* u : list)
            out << QString::fromUtf8(u->Nr);
        return out.join(QLatin1Char(','));
    }

    static QString entries(const QPtrList<UebungsNr_t*>& list)
    {
        QStringList out;
        for (const UebungsNr_t* e : list)
            out << QString::fromUtf8(e->Nr);
        return out.join(QLatin1Char(','));
    }

    // Gives one "art name" string per discipline, such as "1 Einer". Showing the number makes
    // visible when a row's art was replaced, as in "0 Unsinn".
    static QStringList disziplinNames(ReglementDB& db)
    {
        QStringList out;
        for (const Disziplin_t* d : db.getDisziplinen())
            out << QString::number(d->art) + QLatin1Char(' ') + QString::fromUtf8(d->name);
        return out;
    }

    static const QStringList builtinDisziplinen;

private slots:
    // Runs once before the first test, so test mode is already set when the first database is
    // opened.
    void initTestCase() { LumoPrompt::instance().setTestMode(true); }

    // The same date is accepted with dots, slashes, dashes or no separators, and the version text
    // repeats it as written. The end year is the start year plus the validity minus one: 2017 with
    // 3 years ends on 31.12.2019.
    void versionAndRules_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("newRules");
        QTest::addColumn<int>("grundpunkte");
        QTest::addColumn<int>("validity");
        QTest::addColumn<QString>("versionText");
        // This row and the next pin the border between the rules: 2007 still gives 200 base
        // points, 2008 gives 0.
        QTest::newRow("2007 old rules") << "1.1.2007" << false << 200 << 1 << "1.1.2007 - 31.12.2007";
        QTest::newRow("2008 new rules") << "1.1.2008" << true << 0 << 1 << "1.1.2008 - 31.12.2008";
        QTest::newRow("2017 three years") << "01.01.2017" << true << 0 << 3 << "01.01.2017 - 31.12.2019";
        QTest::newRow("2018 one year") << "2018/03/01" << true << 0 << 1 << "2018/03/01 - 31.12.2018";
        QTest::newRow("2020 two years") << "2020-03-01" << true << 0 << 2 << "2020-03-01 - 31.12.2021";
        QTest::newRow("2022 three years") << "20220101" << true << 0 << 3 << "20220101 - 31.12.2024";
        // Without a valid date the year counts as 0. That means old rules and one year of
        // validity, so the end year is 0 + 1 - 1 = 0 and the text ends in 31.12.0. A date such as
        // 31.2.2022 is treated the same way, not moved to March.
        QTest::newRow("no date") << "Ausgabe A" << false << 200 << 1 << "Ausgabe A - 31.12.0";
        QTest::newRow("day that does not exist") << "31.2.2022" << false << 200 << 1 << "31.2.2022 - 31.12.0";
    }

    void versionAndRules()
    {
        QFETCH(QString, version);
        QFETCH(bool, newRules);
        QFETCH(int, grundpunkte);
        QFETCH(int, validity);
        QFETCH(QString, versionText);
        ReglementDB db;
        QVERIFY(openFixture(db, ReglementFixture().version(version), "r.ldb"));
        QCOMPARE(db.isNewReglement(), newRules);
        QCOMPARE(getGrundpunktzahl(&db), grundpunkte);
        QCOMPARE(db.getValidityYears(), validity);
        QCOMPARE(db.getVersionText(), versionText);
    }

    void rulesFollowTheOpenedFile()
    {
        // Without a database the result is 0, the same number as under the new rules, so callers
        // cannot tell the two apart by it.
        QCOMPARE(getGrundpunktzahl(nullptr), 0);
        ReglementDB db;
        QVERIFY(openFixture(db, ReglementFixture().version("1.1.2007"), "old.ldb"));
        // This query is needed to fill the cache with the old year. Without it the checks after
        // the second opening would pass even if opening did not reset the cache.
        QVERIFY(!db.isNewReglement());
        // The rules year is cached per opening, not for the life of the object.
        QVERIFY(openFixture(db, ReglementFixture().version("1.1.2022"), "new.ldb"));
        QVERIFY(db.isNewReglement());
        QCOMPARE(db.getValidityYears(), 3);
    }

    // The last two columns are the one-wheel limits, maximum before minimum. They are 0 wherever
    // no such limit applies, which in the built-in table is everything but discipline 2 under the
    // new rules.
    void maxUebungen_data()
    {
        QTest::addColumn<bool>("newRules");
        QTest::addColumn<int>("diszi");
        QTest::addColumn<int>("ak");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("maxEinRad");
        QTest::addColumn<int>("minEinRad");
        // Built-in table (no Figures row).
        QTest::newRow("new 1er ak6") << true << 1 << 6 << 30 << 0 << 0;
        QTest::newRow("new 1er ak5") << true << 1 << 5 << 25 << 0 << 0;
        QTest::newRow("new 2er ak6") << true << 2 << 6 << 25 << 15 << 8;
        QTest::newRow("new 2er ak5") << true << 2 << 5 << 20 << 12 << 4;
        QTest::newRow("new 4er ak1") << true << 4 << 1 << 25 << 0 << 0;
        QTest::newRow("new 6er Einrad ak7") << true << 7 << 7 << 25 << 0 << 0;
        QTest::newRow("old 1er ak6") << false << 1 << 6 << 28 << 0 << 0;
        QTest::newRow("old 1er ak5") << false << 1 << 5 << 22 << 0 << 0;
        QTest::newRow("old 2er ak6 has no one-wheel limits") << false << 2 << 6 << 22 << 0 << 0;
        QTest::newRow("old 2er ak5") << false << 2 << 5 << 18 << 0 << 0;
        QTest::newRow("old 4er Einrad ak5") << false << 5 << 5 << 22 << 0 << 0;
        QTest::newRow("old 6er ak6") << false << 6 << 6 << 25 << 0 << 0;
        // For a discipline number that does not exist the result is -1, and both limits are still
        // set to 0.
        QTest::newRow("discipline 3") << true << 3 << 1 << -1 << 0 << 0;
        QTest::newRow("discipline 0") << true << 0 << 6 << -1 << 0 << 0;
        QTest::newRow("discipline 8") << false << 8 << 6 << -1 << 0 << 0;
        // Rows of the fixture's Figures table.
        QTest::newRow("row 1er ak3") << true << 1 << 3 << 27 << 0 << 0;
        // The fixture call figure(2, 7, 24, 6, 14) takes the minimum before the maximum, the
        // reverse of these columns.
        QTest::newRow("row 2er ak7 with limits") << true << 2 << 7 << 24 << 14 << 6;
        // A stored -1 counts as no row at all. For discipline 2 the limits 1 and 1 stored beside
        // the -1 must be dropped too, so 20, 12 and 4 come from the built-in table.
        QTest::newRow("row of -1 falls back") << true << 4 << 2 << 25 << 0 << 0;
        QTest::newRow("row of -1 falls back, pairs") << true << 2 << 2 << 20 << 12 << 4;
    }

    void maxUebungen()
    {
        QFETCH(bool, newRules);
        QFETCH(int, diszi);
        QFETCH(int, ak);
        QFETCH(int, expected);
        QFETCH(int, maxEinRad);
        QFETCH(int, minEinRad);
        ReglementDB db;
        ReglementFixture f;
        f.version(newRules ? "1.1.2022" : "1.1.2007")
            .figure(1, 3, 27)
            .figure(2, 7, 24, 6, 14)
            .figure(4, 2, -1)
            .figure(2, 2, -1, 1, 1);
        QVERIFY(openFixture(db, f, "r.ldb"));
        // No row expects -7, so a limit that the call leaves unwritten shows up as a failure.
        int gotMax = -7;
        int gotMin = -7;
        QCOMPARE(db.getMaxUebungen(diszi, ak, &gotMax, &gotMin), expected);
        QCOMPARE(gotMax, maxEinRad);
        QCOMPARE(gotMin, minEinRad);
        // Both limit pointers are optional, and leaving them out must not change the result.
        QCOMPARE(db.getMaxUebungen(diszi, ak), expected);
    }

    // The two tables mix exercise numbers with short limit rows. A two-digit entry holds the
    // discipline and then the limit: "13" means at most 3 for discipline 1. The limit comes back
    // as the return value and is kept out of the list.
    void standdrehungenAndEinzeln()
    {
        ReglementDB db;
        ReglementFixture f;
        f.standdrehung("1011").standdrehung("1012").standdrehung("13").standdrehung("2030").standdrehung("24");
        f.einzeln("4028a").einzeln("42").einzeln("4029").einzeln("43");
        QVERIFY(openFixture(db, f, "r.ldb"));

        QPtrList<UebungsNr_t*> list;
        QCOMPARE(db.getStanddrehungen(list, 1), 3);
        QCOMPARE(entries(list), QString("1011,1012"));
        // The list was created without auto-delete, so the query itself must switch it on;
        // otherwise nobody would free the records.
        QVERIFY(list.autoDelete());
        QCOMPARE(db.getStanddrehungen(list, 2), 4);
        QCOMPARE(entries(list), QString("2030"));
        // Discipline 4 has no rows in this table. The result is 0 rather than -1, and the entry
        // left by the previous call must be gone.
        QCOMPARE(db.getStanddrehungen(list, 4), 0);
        QVERIFY(list.isEmpty());
        // The last limit row wins.
        QCOMPARE(db.getEinzeln(list, 4), 3);
        QCOMPARE(entries(list), QString("4028a,4029"));
    }

    // A failed query returns -1, which keeps it apart from 0 for no limit row. The list starts
    // with one record to show that it is emptied on failure as well.
    void standdrehungenQueryFails()
    {
        ReglementDB db;
        QVERIFY(openFixture(db, ReglementFixture().withoutTable("Standdrehungen").withoutTable("einzeln"), "r.ldb"));
        QPtrList<UebungsNr_t*> list;
        list.setAutoDelete(true);
        list.append(new UebungsNr_t { "1011" });
        QCOMPARE(db.getStanddrehungen(list, 1), -1);
        QVERIFY(list.isEmpty());
        QCOMPARE(db.getEinzeln(list, 1), -1);
    }

    // A value of 0 or an empty text leaves that criterion open, and the criteria that are set must
    // all hold. The expected strings refer to the exercises in catalogue().
    void uebungenFilter_data()
    {
        QTest::addColumn<QString>("nr");
        QTest::addColumn<int>("gruppe");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("minZiffer");
        QTest::addColumn<double>("maxZiffer");
        QTest::addColumn<double>("ziffer");
        QTest::addColumn<QString>("expected");
        // The seventh character drops out, so the exercise 123456 is still found.
        QTest::newRow("seven characters select six exactly") << "1234567" << 0 << "" << 0.0 << 0.0 << 0.0 << "123456";
        QTest::newRow("number prefix") << "1011" << 0 << "" << 0.0 << 0.0 << 0.0 << "1011a,1011b";
        QTest::newRow("short prefix") << "1234" << 0 << "" << 0.0 << 0.0 << 0.0 << "123456";
        // The group is the first digit of the number, which is why 123456 belongs to group 1.
        QTest::newRow("group 1") << "" << 1 << "" << 0.0 << 0.0 << 0.0 << "1011a,1011b,1012a,123456,1301a";
        QTest::newRow("group 2") << "" << 2 << "" << 0.0 << 0.0 << 0.0 << "2001a,2261ab";
        // Since gruppe 0 leaves the group open, 9 is the value that selects numbers starting with
        // 0.
        QTest::newRow("group 9 is group 0") << "" << 9 << "" << 0.0 << 0.0 << 0.0 << "0815a";
        QTest::newRow("text") << "" << 1 << "rück" << 0.0 << 0.0 << 0.0 << "1011b";
        QTest::newRow("text with number") << "1011" << 0 << "vor" << 0.0 << 0.0 << 0.0 << "1011a";
        // If the quotes became part of the SQL, the OR condition would hold for every row and
        // exercises would be listed. As a plain value the text matches none.
        QTest::newRow("text quote stays a value") << "" << 1 << "' OR '1'='1" << 0.0 << 0.0 << 0.0 << "";
        // An exact value overrides the range: 1.0 to 9.0 alone would let all five exercises of
        // group 1 through, but 5.5 leaves one.
        QTest::newRow("exact value") << "" << 1 << "" << 1.0 << 9.0 << 5.5 << "1011a";
        // The stored value is 1.2, so 1.204 finds it only if the compare does not insist on equal
        // doubles.
        QTest::newRow("exact value rounded") << "" << 2 << "" << 0.0 << 0.0 << 1.204 << "2001a";
        // Both bounds are inclusive. Here 4.25 equals the value of 1012a, which is kept, while
        // 1011b with 6.1 is just outside; the two rows below hit their bounds with 5.5 and 3.0.
        QTest::newRow("between") << "" << 1 << "" << 4.25 << 6.0 << 0.0 << "1011a,1012a";
        QTest::newRow("at least") << "" << 1 << "" << 5.5 << 0.0 << 0.0 << "1011a,1011b";
        QTest::newRow("at most") << "" << 1 << "" << 0.0 << 3.0 << 0.0 << "123456,1301a";
    }

    void uebungenFilter()
    {
        ReglementDB db;
        QVERIFY(openFixture(db, catalogue(), "r.ldb"));
        QFETCH(QString, nr);
        QFETCH(int, gruppe);
        QFETCH(QString, text);
        QFETCH(double, minZiffer);
        QFETCH(double, maxZiffer);
        QFETCH(double, ziffer);
        QFETCH(QString, expected);
        UebungFilter_t filter;
        // Zeroing the whole struct first leaves every criterion unset, including any field that
        // this test does not fill.
        std::memset(&filter, 0, sizeof filter);
        toUtf8Buffer(filter.Nr, nr, sizeof filter.Nr);
        filter.gruppe = gruppe;
        toUtf8Buffer(filter.Text, text, sizeof filter.Text);
        filter.minZiffer = minZiffer;
        filter.maxZiffer = maxZiffer;
        filter.ziffer = ziffer;
        UebungenList list;
        QVERIFY(db.getUebungen(list, &filter));
        QCOMPARE(nrs(list), expected);
    }

    void uebungenRecords()
    {
        ReglementDB db;
        QVERIFY(openFixture(db, catalogue(), "r.ldb"));
        UebungenList list;
        QVERIFY(db.getUebungen(list));
        // The order is that of the numbers as text, not the order of insertion: 0815a was added
        // last but comes first, and 123456 stands between 1012a and 1301a. The indexes below
        // depend on it.
        QCOMPARE(nrs(list), QString("0815a,1011a,1011b,1012a,123456,1301a,2001a,2261ab"));
        QVERIFY(list.autoDelete());
        QCOMPARE(QString::fromUtf8(list.at(1)->Text), QString("Standdrehung vorwärts"));
        QCOMPARE(list.at(1)->Ziffer, 5.5);
        QCOMPARE(list.at(7)->Ziffer, 12.34); // stored as the text '12,34'
        QCOMPARE(list.at(5)->Ziffer, 3.0);
        // A text longer than the field is cut, never overrun.
        QCOMPARE(qstrlen(list.at(6)->Text), 127u);
    }

    // Each expected entry reads class:minimum age-maximum age:anzahl. Discipline 0 yields just the
    // first matching row, while a real discipline gets the rows stored for all disciplines plus
    // its own. So class 4 has two rows for discipline 4 but one for discipline 1.
    void altersklassen_data()
    {
        QTest::addColumn<int>("diszi");
        QTest::addColumn<int>("ak");
        QTest::addColumn<QString>("expected");
        QTest::newRow("any discipline, one class: one row") << 0 << 3 << "3:11-12:0";
        QTest::newRow("any discipline, any class: one row") << 0 << 0 << "1:3-8:0";
        QTest::newRow("4er: own rows and the common ones, in file order")
            << 4 << 0 << "1:3-8:0,2:9-10:0,3:11-12:0,4:13-14:0,4:15-16:1,7:15-70:0";
        QTest::newRow("4er class 4") << 4 << 4 << "4:13-14:0,4:15-16:1";
        QTest::newRow("1er class 4") << 1 << 4 << "4:13-14:0";
        QTest::newRow("1er unknown class") << 1 << 5 << "";
    }

    void altersklassen()
    {
        ReglementDB db;
        QVERIFY(openFixture(db, ageClasses(), "r.ldb"));
        QFETCH(int, diszi);
        QFETCH(int, ak);
        QFETCH(QString, expected);
        QPtrList<Altersklasse_t*> list;
        db.getAltersklassen(list, diszi, ak);
        QStringList rows;
        for (const Altersklasse_t* a : list)
            rows << QString("%1:%2-%3:%4").arg(a->ak).arg(a->minAlter).arg(a->maxAlter).arg(a->anzahl);
        QCOMPARE(rows.join(QLatin1Char(',')), expected);
        QVERIFY(list.autoDelete());
    }

    // The combined IDs used here equal 24 * discipline + 8 * sex + class, with 1 for the male and
    // 2 for the female text. So 33 = 24 + 8 + 1 and 42 = 24 + 16 + 2; in the list below, 113 = 96
    // + 16 + 1.
    void categoryTexts()
    {
        ReglementDB db;
        QVERIFY(openFixture(db, ageClasses(), "r.ldb"));
        QCOMPARE(db.getCombinedIDText(33), QString("1er Kunst Schüler D"));
        QCOMPARE(db.getCombinedIDText(42), QString("1er Kunst Schülerinnen C"));
        QCOMPARE(db.getDisziAkText(4, 1, 4), QString("4er Kunst Schüler A"));
        QCOMPARE(db.getDisziAkText(2, 2, 7), QString("2er Kunst Elite Frauen"));

        QPtrList<LumoDBString*> list;
        db.getCombinedIDList(list);
        QVERIFY(list.autoDelete());
        QStringList items;
        for (const LumoDBString* s : list)
            items << QString("%1=%2").arg(s->ID).arg(s->text);
        // Class 4 of the 4er has two rows in a row: listed once.
        const QStringList expected4 = { "113=4er Kunst Schülerinnen D", "105=4er Kunst Schüler D",
            "114=4er Kunst Schülerinnen C", "106=4er Kunst Schüler C", "115=4er Kunst Schülerinnen B",
            "107=4er Kunst Schüler B", "116=4er Kunst Schülerinnen A", "108=4er Kunst Schüler A",
            "119=4er Kunst Elite Frauen", "111=4er Kunst Elite Männer" };
        // The slice starts at the first 4er entry and compares order as well as content: classes
        // ascend, and within a class the female category comes first.
        QCOMPARE(items.mid(items.indexOf("113=4er Kunst Schülerinnen D"), expected4.size()), expected4);
        QCOMPARE(items.first(), QString("41=1er Kunst Schülerinnen D"));
        // Three disciplines, five distinct classes (1, 2, 3, 4 and 7) and two sexes give 30
        // entries, although the fixture has six age class rows.
        QCOMPARE(items.size(), 3 * 5 * 2);
    }

    void disziplinenFromFile()
    {
        ReglementDB db;
        QVERIFY(openFixture(
            db, ReglementFixture().disziplin(2, "Paare").disziplin(1, "Einer").disziplin(9, "Unsinn"), "r.ldb"));
        // Rows are sorted by their stored number, so the one stored as 9 comes last. That number
        // is no known discipline and is reported as 0, but the row is kept.
        QCOMPARE(disziplinNames(db), QStringList({ "1 Einer", "2 Paare", "0 Unsinn" }));
        // Served from the cache until the next opening.
        Disziplin_t* first = db.getDisziplinen().first();
        // Equal pointers show that the second call built no new rows. The pointer is not used
        // after the next opening, which drops the cached rows.
        QCOMPARE(db.getDisziplinen().first(), first);
        QVERIFY(openFixture(db, ReglementFixture().withoutTable("Disziplinen"), "r2.ldb"));
        QCOMPARE(disziplinNames(db), builtinDisziplinen);
    }

    // Another type of file is refused; every query fails and the built-in values take over.
    // Opened twice, so that a cache of built-in rows is emptied once: under AddressSanitizer
    // freeing anything built-in would fail the test.
    void foreignFile()
    {
        ReglementFixture f = ReglementFixture::sample();
        // All else in the sample is valid, so the refusal can only come from the magic number.
        f.magic(640113);
        QVERIFY(f.write("foreign.ldb"));
        ReglementDB db;
        for (int round = 0; round < 2; ++round) {
            QVERIFY(!db.open("foreign.ldb", true));
            QCOMPARE(db.lastError, LumoDB::errorText(LumoDB::ErrWrongType));
            QCOMPARE(disziplinNames(db), builtinDisziplinen);
            // Without a readable date the old rules hold.
            QVERIFY(!db.isNewReglement());
            // 22 is the old-rules figure for this class; the new rules would give 25.
            QCOMPARE(db.getMaxUebungen(2, 6), 22);
            UebungenList uebungen;
            QVERIFY(!db.getUebungen(uebungen));
            QPtrList<UebungsNr_t*> nrList;
            QCOMPARE(db.getStanddrehungen(nrList, 1), -1);
            QPtrList<Altersklasse_t*> aks;
            db.getAltersklassen(aks, 1, 0);
            QVERIFY(aks.isEmpty());
            QPtrList<Folgeuebung_t*> folge;
            QVERIFY(!db.getUebergaenge(folge, 1));
            QPtrList<Taktisch_t*> takt;
            QVERIFY(!db.getTaktisch(takt, "1011a"));
        }

        // The same object on a real rule book reads the file again.
        QVERIFY(openFixture(db, ReglementFixture::sample(), "r.ldb"));
        QCOMPARE(disziplinNames(db).size(), 6);
        QCOMPARE(QString::fromUtf8(db.getDisziplinen().first()->name), QString("1er Kunst"));
        QPtrList<UebungsNr_t*> nrList;
        QCOMPARE(db.getStanddrehungen(nrList, 1), 3);
    }

    void neverWritten()
    {
        QVERIFY(ReglementFixture::sample().write("r.ldb"));
        ReglementDB db;
        // Even opened for writing, the rule book stays locked.
        QVERIFY(db.open("r.ldb", false));
        // Both ways of writing must fail although the file was opened as writable, and the count
        // below shows that no exercise was deleted.
        QVERIFY(!db.exec("DELETE FROM uebungen;"));
        QVERIFY(!db.setVersion("1.1.2030"));
        UebungenList list;
        QVERIFY(db.getUebungen(list));
        QCOMPARE(list.size(), 12);
    }

    // The leading digit of the number selects the discipline, so 1013a and 1020a belong to 1 and
    // 2010b to 2. Unused places in folge hold 0.
    void uebergaenge()
    {
        ReglementDB db;
        ReglementFixture f;
        f.folgeuebung("1013a", { 1014, 1301 }).folgeuebung("2010b", { 2011 }).folgeuebung("1020a", { 70000, 1021 });
        QVERIFY(openFixture(db, f, "r.ldb"));
        QPtrList<Folgeuebung_t*> list;
        QVERIFY(db.getUebergaenge(list, 1));
        QCOMPARE(list.size(), 2);
        QCOMPARE(QByteArray(list.at(0)->Nr), QByteArray("1013a"));
        QCOMPARE(list.at(0)->folge[0], qint16(1014));
        QCOMPARE(list.at(0)->folge[1], qint16(1301));
        QCOMPARE(list.at(0)->folge[2], qint16(0));
        // A number that does not fit the field is no exercise.
        QCOMPARE(list.at(1)->folge[0], qint16(0));
        // 70000 exceeds the qint16 maximum of 32767; simply narrowed it would become 4464 and look
        // like a real number. Its place becomes 0 and the later entries do not move up.
        QCOMPARE(list.at(1)->folge[1], qint16(1021));
        QVERIFY(db.getUebergaenge(list, 2));
        QCOMPARE(list.size(), 1);

        QVERIFY(openFixture(db, ReglementFixture().withoutTable("Folgeuebungen"), "r2.ldb"));
        QVERIFY(!db.getUebergaenge(list, 1));
        QVERIFY(list.isEmpty());
    }

    // Rows come back ordered by anzahl although 3 was stored before 2. The value is turned into
    // whole hundredths: 0.5 becomes 50 and 1.0 becomes 100.
    void taktisch()
    {
        ReglementDB db;
        ReglementFixture f;
        f.taktisch("4001a", 3, 1.0).taktisch("4001a", 2, 0.5).taktisch("4001b", 2, 0.7);
        QVERIFY(openFixture(db, f, "r.ldb"));
        QPtrList<Taktisch_t*> list;
        QVERIFY(db.getTaktisch(list, "4001a"));
        QCOMPARE(list.size(), 2);
        QCOMPARE(QByteArray(list.at(0)->Nr), QByteArray("4001a"));
        QCOMPARE(list.at(0)->anzahl, 2);
        QCOMPARE(list.at(0)->ziffer, 50);
        QCOMPARE(list.at(1)->anzahl, 3);
        QCOMPARE(list.at(1)->ziffer, 100);
        // The number must match in full, so "4001" does not find 4001a. No match still counts as
        // success with an empty list, unlike a failed query.
        QVERIFY(db.getTaktisch(list, "4001"));
        QVERIFY(list.isEmpty());
    }

    // The name of the first discipline differs by language, so it proves that each directory holds
    // its own translation.
    void shippedRuleBooks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("DE") << "DE"
                            << "1er Kunst";
        QTest::newRow("GB") << "GB"
                            << "Single artistic cycling";
    }

    // The rule books the build makes: right type, every discipline with its catalogue, and
    // every rule row pointing at exercises that exist.
    void shippedRuleBooks()
    {
        QFETCH(QString, language);
        QFETCH(QString, firstName);
        const QString path = QStringLiteral(LUMO_BUILD_DIR "/") + language + QStringLiteral("/Reglement.ldb");
        // These files come from the build, so the test fails with the path in its message if they
        // have not been made yet.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        ReglementDB db;
        QVERIFY(db.open(path, true));
        QCOMPARE(db.getMagic(), 640925);
        QVERIFY(db.isNewReglement());

        QList<int> arts;
        for (const Disziplin_t* d : db.getDisziplinen())
            arts << d->art;
        QCOMPARE(arts, QList<int>({ 1, 2, 4, 5, 6, 7 }));
        QCOMPARE(QString::fromUtf8(db.getDisziplinen().first()->name), firstName);

        UebungenList all;
        QVERIFY(db.getUebungen(all));
        QSet<QString> codes;
        QSet<int> groups;
        for (const Uebung_t* u : all) {
            QVERIFY2(u->Text[0] && u->Ziffer > 0, u->Nr);
            codes.insert(QString::fromUtf8(u->Nr));
            // A group is the number without its letter, so 1301a and 1301b would both count as
            // 1301. Limits and transitions are checked against groups, not single variants.
            groups.insert(QString::fromUtf8(u->Nr).left(4).toInt());
        }
        QVERIFY(codes.contains("1301a"));
        QVERIFY(codes.contains("2250a"));

        for (int diszi : arts) {
            int own = 0;
            int oneWheel = 0;
            for (int g : qAsConst(groups)) {
                // Dividing by 1000 leaves the discipline: 2261 / 1000 is 2. In discipline 2 the
                // groups above 2260 are counted as one-wheel exercises.
                own += g / 1000 == diszi;
                oneWheel += diszi == 2 && g / 1000 == 2 && g > 2260;
            }
            for (int ak = 1; ak <= 7; ++ak) {
                // Enough different groups to fill the largest sheet, on either wheel kind.
                int maxEin = 0;
                int minEin = 0;
                const int max = db.getMaxUebungen(diszi, ak, &maxEin, &minEin);
                QVERIFY2(max > 0 && own >= max, qPrintable(QString("%1/%2").arg(diszi).arg(ak)));
                QVERIFY(oneWheel >= maxEin);
                // The groups that are not one-wheel must fill what remains after the one-wheel
                // minimum. With a maximum of 25 and a minimum of 8 that takes at least 17 of them.
                QVERIFY(own - oneWheel >= max - minEin);
            }
            QPtrList<UebungsNr_t*> nrList;
            // Each discipline needs a limit here, so 0 fails as well as -1. For getEinzeln below 0
            // is allowed and only a failed query is ruled out.
            QVERIFY(db.getStanddrehungen(nrList, diszi) > 0);
            for (const UebungsNr_t* e : nrList)
                QVERIFY2(groups.contains(QString::fromUtf8(e->Nr).left(4).toInt()), e->Nr);
            QVERIFY(db.getEinzeln(nrList, diszi) >= 0);
            for (const UebungsNr_t* e : nrList)
                QVERIFY2(groups.contains(QString::fromUtf8(e->Nr).left(4).toInt()), e->Nr);
            QPtrList<Folgeuebung_t*> folge;
            QVERIFY(db.getUebergaenge(folge, diszi));
            for (const Folgeuebung_t* f : folge) {
                QVERIFY2(codes.contains(QString::fromUtf8(f->Nr)), f->Nr);
                // 0 marks an unused place. The other entries are bare four-digit numbers, so they
                // are looked up among the groups and not among the full codes.
                for (qint16 next : f->folge)
                    QVERIFY2(next == 0 || groups.contains(next), f->Nr);
            }
            QPtrList<Altersklasse_t*> aks;
            db.getAltersklassen(aks, diszi, 0);
            // There may be more rows than the seven classes, because a class can have an extra row
            // for one discipline.
            QCOMPARE(aks.size() >= 7, true);
        }
        QPtrList<LumoDBString*> categories;
        db.getCombinedIDList(categories);
        QCOMPARE(categories.size(), 6 * 7 * 2);
        // Trimming makes a text of nothing but blanks fail too.
        QVERIFY(!db.getCombinedIDText(makeCombinedID(2, 2, 6)).trimmed().isEmpty());
    }

    // Both languages share one catalogue: the same exercises with the same values.
    void shippedLanguagesAgree()
    {
        // Keyed by the full number, so the compare at the end needs the same set of exercises in
        // both files and exactly equal values, whatever order they were read in.
        QMap<QString, double> values[2];
        const char* const langs[] = { "DE", "GB" };
        for (int i = 0; i < 2; ++i) {
            ReglementDB db;
            QVERIFY(db.open(QStringLiteral(LUMO_BUILD_DIR "/%1/Reglement.ldb").arg(langs[i]), true));
            UebungenList list;
            QVERIFY(db.getUebungen(list));
            for (const Uebung_t* u : list)
                values[i].insert(QString::fromUtf8(u->Nr), u->Ziffer);
        }
        // Two empty maps would also be equal, so a minimum size is required first.
        QVERIFY(values[0].size() > 300);
        QCOMPARE(values[0], values[1]);
    }

private:
    // Each exercise serves an edge case: 200 characters of text for the cut to 127, a value stored
    // as text with a decimal comma, a six-digit number and one starting with 0. Changing a value
    // here shifts the expected lists of the filter test.
    static ReglementFixture catalogue()
    {
        ReglementFixture f;
        f.uebung("1011a", QStringLiteral("Standdrehung vorwärts"), 5.5)
            .uebung("1011b", QStringLiteral("Standdrehung rückwärts"), 6.1)
            .uebung("1012a", QStringLiteral("Steiger"), 4.25)
            .uebung("123456", QStringLiteral("Sechsstellig"), 1.0)
            .uebung("1301a", QStringLiteral("Schlußfigur"), 3.0)
            .uebung("2001a", QString(200, QLatin1Char('x')), 1.2)
            .uebungRaw("2261ab", QStringLiteral("Komma"), QStringLiteral("12,34"))
            .uebung("0815a", QStringLiteral("Gruppe null"), 2.0);
        return f;
    }

    // The arguments of altersklasse are class, minimum age, maximum age, discipline (0 for all),
    // anzahl and the male and female names. The second row of class 4 applies to discipline 4
    // only, which gives that class two rows there.
    static ReglementFixture ageClasses()
    {
        ReglementFixture f;
        f.disziplin(1, "1er Kunst").disziplin(2, "2er Kunst").disziplin(4, "4er Kunst");
        f.altersklasse(1, 3, 8, 0, 0, QStringLiteral("Schüler D"), QStringLiteral("Schülerinnen D"))
            .altersklasse(2, 9, 10, 0, 0, QStringLiteral("Schüler C"), QStringLiteral("Schülerinnen C"))
            .altersklasse(3, 11, 12, 0, 0, QStringLiteral("Schüler B"), QStringLiteral("Schülerinnen B"))
            .altersklasse(4, 13, 14, 0, 0, QStringLiteral("Schüler A"), QStringLiteral("Schülerinnen A"))
            .altersklasse(4, 15, 16, 4, 1, QStringLiteral("Schüler A"), QStringLiteral("Schülerinnen A"))
            .altersklasse(7, 15, 70, 0, 0, QStringLiteral("Elite Männer"), QStringLiteral("Elite Frauen"));
        return f;
    }
};

// The list expected when the Disziplinen table is absent or the file was refused. There is no
// discipline 3.
const QStringList TestReglementDB::builtinDisziplinen
    = { "1 1er Kunst", "2 2er Kunst", "4 4er Kunst", "5 4er Einrad", "6 6er Kunst", "7 6er Einrad" };

// The Q_OBJECT class is defined in this source file, so the moc output must be included below,
// after the class is complete.
QTEST_MAIN(TestReglementDB)
#include "tst_reglementdb.moc"
