// Reconciling an import with the sheets stored before it, on a real entries file: which imported
// sheet changes which stored entry, what a take-over writes and keeps, and that no imported sheet
// is left behind by a late change.
#include "core/lumohelpers.h"
#include "core/meldelistedb.h"
#include "import/meldeabgleich.h"

#include "rawsqlite.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QtTest>

// Each test stores sheets, calls noteStored, stores the sheets that play the import and then runs
// the reconciliation. The questions and refusals arrive through callbacks that record them, and
// the results are read from the file with raw SQL, past the database class under test.
class TestMeldeAbgleich : public QObject
{
    Q_OBJECT

    TestDatabase<MeldeListeDB> file;
    // These IDs are assigned anew in init for each data row; entry reads them, so it may be called
    // only after init.
    int clubA = 0;
    int clubB = 0;
    int anna = 0;
    int ben = 0;
    int clara = 0;
    // Read by the hook connected in init at the time of each write, so a test can switch refusal
    // on and off around a single call.
    bool refuseWrites = false;

    // A sheet of club A: one rider for a single, the first two for a pair, all three for a team.
    Starter_t entry(int diszi, int points, const QString& code, const QString& name = QStringLiteral("Anna"))
    {
        // Age class 7 and sex 2 are the base values; the rows of rules change them to 6 and 1 to
        // get a different sheet.
        Starter_t s = SheetFixture::starter(diszi, 7, 2, { code, QStringLiteral("1003a") });
        s.Verein = clubA;
        s.aufgestellt = points;
        const QList<int> riders = { anna, ben, clara };
        // Any discipline other than 1 and 2 gets three riders, including the 0 of the "no
        // discipline" row.
        for (int i = 0; i < (diszi == 1 ? 1 : diszi == 2 ? 2 : 3); ++i)
            SheetFixture::setRider(s, i, riders.at(i));
        toUtf8Buffer(s.WbName, name, int(sizeof s.WbName));
        return s;
    }

    // Works on a copy whose ID is cleared, so the same sheet can be stored twice and the caller's
    // ID stays untouched. Callers that need it must take the returned one.
    int store(Starter_t s)
    {
        s.ID = 0;
        return file.db->insertStarter(&s);
    }

    // The column order is relied on by the tests: index 4 is the points, index 5 the first
    // exercise. An ID that is not in the table gives an empty list.
    QStringList row(int id) const
    {
        return RawSqlite::rows(file.path,
            QByteArray("SELECT ID, s0, s1, AK, aufgestellt, u0 FROM starter WHERE ID = " + QByteArray::number(id))
                .constData())
            .value(0);
    }

    QList<int> sheetIds() const
    {
        QList<int> ids;
        for (const QStringList& r : RawSqlite::rows(file.path, "SELECT ID FROM starter ORDER BY ID;"))
            ids << r.value(0).toInt();
        return ids;
    }

private slots:
    void init();
    void rules_data();
    void rules();
    void reconcile_data();
    void reconcile();
    void lateChange_data();
    void lateChange();
};

void TestMeldeAbgleich::init()
{
    QVERIFY(file.open(QStringLiteral("abgleich")));
    refuseWrites = false;
    // A receiver of the hook may refuse any write, as the entries administration's category check does.
    connect(file.db, &MeldeListeDB::starterHook, this, [this](Starter_t&, bool& ok) {
        // Only ever sets the flag to false; otherwise it is left as it came, so another receiver's
        // refusal is not overruled.
        if (refuseWrites)
            ok = false;
    });
    clubA = SheetFixture::addVerein(*file.db, QStringLiteral("RV Adler"));
    clubB = SheetFixture::addVerein(*file.db, QStringLiteral("RV Zeta"));
    anna = SheetFixture::addSportler(*file.db, clubA, QStringLiteral("Anna"), QStringLiteral("Meier"), 2, 2001);
    ben = SheetFixture::addSportler(*file.db, clubA, QStringLiteral("Ben"), QStringLiteral("Huber"), 2, 2002);
    clara = SheetFixture::addSportler(*file.db, clubA, QStringLiteral("Clara"), QStringLiteral("Zahn"), 2, 2003);
    QVERIFY(clubA > 0 && clubB > 0 && anna > 0 && ben > 0 && clara > 0);
}

// The two rules are separate and neither contains the other: another age class is the same entry
// but no late change, while a team with another name is a late change but not the same entry.
void TestMeldeAbgleich::rules_data()
{
    QTest::addColumn<int>("diszi");
    QTest::addColumn<QString>("change"); // what the imported sheet has other than the stored one
    QTest::addColumn<bool>("same"); // a change of the stored entry before the competition
    QTest::addColumn<bool>("late"); // the late change of the selected sheet

    QTest::newRow("single, new exercises and points") << 1 << "contents" << true << true;
    QTest::newRow("single, other rider") << 1 << "rider" << false << false;
    QTest::newRow("single, other sex") << 1 << "sex" << false << false;
    QTest::newRow("single, other age class") << 1 << "age class" << true << false;
    QTest::newRow("single, other discipline") << 1 << "discipline" << false << false;
    QTest::newRow("pair, same order") << 2 << "contents" << true << true;
    // Before the competition the order within a pair does not count; for the late change it does.
    QTest::newRow("pair, riders swapped") << 2 << "swapped" << true << false;
    QTest::newRow("pair, one rider other") << 2 << "rider" << false << false;
    QTest::newRow("team, same club and name") << 4 << "contents" << true << true;
    QTest::newRow("team, other name") << 4 << "name" << false << true;
    QTest::newRow("team, other club") << 4 << "club" << false << false;
    QTest::newRow("no discipline") << 0 << "contents" << false << false;
}

void TestMeldeAbgleich::rules()
{
    QFETCH(int, diszi);
    QFETCH(QString, change);
    QFETCH(bool, same);
    QFETCH(bool, late);

    const Starter_t stored = entry(diszi, 1500, QStringLiteral("1001a"));
    // Points and first exercise differ from the stored sheet in all rows, so "contents" needs no
    // branch below, and the other rows show that their one further change decides.
    Starter_t imported = entry(diszi, 1600, QStringLiteral("1002a"));
    // Clara rides in neither the single nor the pair, so she replaces Anna in the single and Ben
    // in the pair, where Anna stays.
    if (change == QLatin1String("rider"))
        imported.setSlot(diszi == 2 ? 1 : 0, clara);
    else if (change == QLatin1String("sex"))
        imported.m_w = 1;
    else if (change == QLatin1String("age class"))
        imported.AK = 6;
    else if (change == QLatin1String("discipline"))
        imported.Diszi = 2;
    else if (change == QLatin1String("swapped"))
        std::swap(imported.s0, imported.s1);
    else if (change == QLatin1String("name"))
        toUtf8Buffer(imported.WbName, QStringLiteral("Adler II"), int(sizeof imported.WbName));
    else if (change == QLatin1String("club"))
        imported.Verein = clubB;
    QCOMPARE(MeldeAbgleich::sameEntry(stored, imported), same);
    QCOMPARE(MeldeAbgleich::lateChangeMatches(stored, imported), late);
}

// Both stored sheets of Anna fit the imported one, so the answers decide which of them takes it
// over, if any.
void TestMeldeAbgleich::reconcile_data()
{
    QTest::addColumn<QList<bool>>("answers"); // to the questions, in order
    QTest::addColumn<bool>("refuse"); // the database refuses the write
    QTest::addColumn<int>("replaced"); // 0 none, 1 the first stored sheet of the entry, 2 the second

    QTest::newRow("first accepted") << QList<bool>({ true }) << false << 1;
    QTest::newRow("first declined, second accepted") << QList<bool>({ false, true }) << false << 2;
    QTest::newRow("both declined") << QList<bool>({ false, false }) << false << 0;
    // The question is answered with Yes, so it is the write alone that keeps the sheet from being
    // replaced.
    QTest::newRow("write refused") << QList<bool>({ true }) << true << 0;
}

void TestMeldeAbgleich::reconcile()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, refuse);
    QFETCH(int, replaced);

    // Stored: Anna twice (the same entry), Ben. Imported: Anna's changed sheet, and Clara's new one.
    const int first = store(entry(1, 1500, QStringLiteral("1001a")));
    // Differs from the first only in its exercise, so both are the same entry and both can be
    // offered.
    const int second = store(entry(1, 1500, QStringLiteral("1004a")));
    Starter_t benSheet = entry(1, 1500, QStringLiteral("1001a"), QStringLiteral("Ben"));
    // entry puts Anna into a single whatever name is given, so the rider has to be set afterwards;
    // the same goes for Clara's sheet below.
    benSheet.s0 = ben;
    const int other = store(benSheet);
    MeldeAbgleich abgleich(file.db);
    // Must run after the stored sheets and before the imported ones are inserted: it draws the
    // line between the two groups.
    QVERIFY(abgleich.noteStored());
    Starter_t changed = entry(1, 1650, QStringLiteral("1002a"));
    // Another age class leaves it the same entry, and the rows expected below still show 7, so the
    // take-over must not copy this field.
    changed.AK = 6;
    const int imported = store(changed);
    Starter_t claraSheet = entry(1, 1400, QStringLiteral("1001a"), QStringLiteral("Clara"));
    claraSheet.s0 = clara;
    const int fresh = store(claraSheet);
    QVERIFY(first > 0 && second > 0 && other > 0 && imported > 0 && fresh > 0);
    // Taken before the run, as the expected contents of the sheets that must not change.
    const QStringList firstBefore = row(first);
    const QStringList secondBefore = row(second);
    const QStringList otherBefore = row(other);

    // Who is asked about which imported sheet: "stored:imported".
    QStringList asked;
    // The question is recorded first, so the count less one is the index of its answer. A question
    // too many would get false and also show up in the recorded list.
    abgleich.acceptReplacement = [&](const Starter_t& stored, const Starter_t& sheet) {
        asked << QStringLiteral("%1:%2").arg(stored.ID).arg(sheet.ID);
        return answers.value(asked.size() - 1);
    };
    // Failure and sheet ID are appended in turn, so one refusal makes two entries.
    QList<int> told;
    abgleich.refused
        = [&](MeldeAbgleich::Failure failure, const Starter_t& sheet, const QString&) { told << failure << sheet.ID; };
    // Switched on only now, because the hook would refuse the inserts above as well.
    refuseWrites = refuse;
    // The stored sheets in the list are never compared; only Anna's imported sheet is an entry's change.
    const QList<int> left = abgleich.reconcile({ other, imported, fresh, first });
    refuseWrites = false;

    // The number of answers is the number of questions expected: after a Yes nothing more is
    // asked, so with the first accepted the second stored sheet is not offered.
    QCOMPARE(asked,
        QStringList(
            { QStringLiteral("%1:%2").arg(first).arg(imported), QStringLiteral("%1:%2").arg(second).arg(imported) })
            .mid(0, answers.size()));
    QCOMPARE(told, refuse ? QList<int>({ MeldeAbgleich::NotReplaced, imported }) : QList<int>());
    const int taker = replaced == 1 ? first : replaced == 2 ? second : 0;
    // The list passed in was other, imported, fresh, first. Stored sheets drop out, and the sheet
    // that took the contents stands in for the imported one: with the first accepted, first and
    // fresh remain.
    QCOMPARE(left, QList<int>({ taker ? taker : imported, fresh }));
    QCOMPARE(row(other), otherBefore);
    QCOMPARE(row(fresh).value(0).toInt(), fresh);
    // The taker holds the imported contents under its own ID and age class; the imported sheet is gone.
    QCOMPARE(row(first),
        taker == first ? QStringList({ QString::number(first), QString::number(anna), "0", "7", "1650", "1002a" })
                       : firstBefore);
    QCOMPARE(row(second),
        taker == second ? QStringList({ QString::number(second), QString::number(anna), "0", "7", "1650", "1002a" })
                        : secondBefore);
    // The imported row may vanish only if a stored sheet took its contents; after two refusals or
    // a failed write it must still be there.
    QCOMPARE(row(imported).isEmpty(), taker != 0);
}

void TestMeldeAbgleich::lateChange_data()
{
    QTest::addColumn<int>("selectedPoints");
    QTest::addColumn<int>("importedPoints");
    QTest::addColumn<bool>("swapped"); // the imported pair's riders in the other order
    // Three states in one number: 0 and 1 are No and Yes, and -1 also demands that the question is
    // not put.
    QTest::addColumn<int>("answer"); // to the raised points; -1 not asked
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<bool>("taken");

    QTest::newRow("exercises changed") << 1500 << 1500 << false << -1 << false << true;
    QTest::newRow("points lowered") << 1500 << 1400 << false << -1 << false << true;
    QTest::newRow("points raised, No") << 1500 << 1600 << false << 0 << false << false;
    QTest::newRow("points raised, Yes") << 1500 << 1600 << false << 1 << false << true;
    // Going from 0 to 1600 is not treated as a raise, so no question is expected.
    QTest::newRow("no points before") << 0 << 1600 << false << -1 << false << true;
    QTest::newRow("riders swapped") << 1500 << 1500 << true << -1 << false << false;
    QTest::newRow("write refused") << 1500 << 1500 << false << -1 << true << false;
}

void TestMeldeAbgleich::lateChange()
{
    QFETCH(int, selectedPoints);
    QFETCH(int, importedPoints);
    QFETCH(bool, swapped);
    QFETCH(int, answer);
    QFETCH(bool, refuse);
    QFETCH(bool, taken);

    Starter_t selected = entry(2, selectedPoints, QStringLiteral("2001a"));
    // store works on a copy, so the new ID has to be written back for the selected sheet to match
    // its row.
    selected.ID = store(selected);
    const int stored = store(entry(1, 1500, QStringLiteral("1001a")));
    MeldeAbgleich abgleich(file.db);
    QVERIFY(abgleich.noteStored());
    Starter_t change = entry(2, importedPoints, QStringLiteral("2002a"));
    if (swapped)
        std::swap(change.s0, change.s1);
    const int match = store(change);
    Starter_t claraSheet = entry(1, 1500, QStringLiteral("1001a"), QStringLiteral("Clara"));
    claraSheet.s0 = clara;
    // A sheet that matches nothing; it must be removed with the rest, whether or not the change is
    // taken.
    const int unrelated = store(claraSheet);
    QVERIFY(selected.ID > 0 && stored > 0 && match > 0 && unrelated > 0);
    const QStringList before = row(selected.ID);
    const QStringList storedBefore = row(stored);

    int asked = 0;
    abgleich.acceptRaisedPoints = [&](const Starter_t&, const Starter_t&) {
        ++asked;
        return answer == 1;
    };
    QList<int> told;
    abgleich.refused
        = [&](MeldeAbgleich::Failure failure, const Starter_t& sheet, const QString&) { told << failure << sheet.ID; };
    refuseWrites = refuse;
    // The list mixes imported and stored IDs, with the matching sheet last, so the search has to
    // pass over the others and the clean-up must spare the stored ones.
    const bool result = abgleich.takeOverLateChange(selected, { unrelated, selected.ID, stored, match });
    refuseWrites = false;

    QCOMPARE(result, taken);
    QCOMPARE(asked, answer < 0 ? 0 : 1);
    QCOMPARE(told, refuse ? QList<int>({ MeldeAbgleich::NotChanged, selected.ID }) : QList<int>());
    // Starts from the old row and changes points and first exercise only, so ID, riders and age
    // class are checked to stay.
    QStringList want = before;
    if (taken) {
        want[4] = QString::number(importedPoints);
        want[5] = QStringLiteral("2002a");
    }
    QCOMPARE(row(selected.ID), want);
    // The caller's sheet has to follow the database: new points after a take-over, the old ones
    // after a No, a mismatch or a refused write.
    QCOMPARE(selected.aufgestellt, taken ? importedPoints : selectedPoints);
    // Every imported sheet goes again; the stored ones stay.
    QCOMPARE(sheetIds(), QList<int>({ selected.ID, stored }));
    QCOMPARE(row(stored), storedBefore);
}

QTEST_MAIN(TestMeldeAbgleich)
#include "tst_meldeabgleich.moc"
