/*
 * Runs MeldeImportEngine against an office database in a temporary directory and checks the stored
 * rows, the engine's importedIds and errorText, and the boxes it raised. ScriptedImporter feeds
 * the engine from plain lists, in which clubs and athletes refer to each other by their 1-based
 * place in the list, not by database id. A test opens an Office, fills an importer, queues the
 * answers to the expected boxes, and then calls importMeldung(); the answers must be queued first
 * because the boxes come up during that call. Results are read back with RawSqlite by file path.
 * LumoPrompt and LumoProps are process-wide singletons, so their state outlives a test unless it
 * is reset.
 */
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "import/meldeimportengine.h"
#include "import/meldeimporter.h"
#include "import/xmlimport.h"

#include "exchangefixture.h"
#include "officefixture.h"
#include "rawsqlite.h"
#include "reglementfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

namespace {

// N is deduced from the array, so the limit passed on is the field's real size. A plain char
// pointer does not compile here, which keeps a wrong size out.
template <size_t N> void put(char (&field)[N], const QString& text)
{
    toUtf8Buffer(field, text, int(N));
}

Verein_t club(const QString& name)
{
    // The record is zeroed before the first field is set, so that fields not named here, the ID
    // among them, reach the import as 0 and not as leftover stack content.
    Verein_t v;
    memset(&v, 0, sizeof v);
    put(v.Name, name);
    put(v.Verband, QStringLiteral("BDR"));
    return v;
}

// The defaults make a complete record; a year of 0 is enough to stop a run, as athletes() shows.
// All athletes share one licence number, and singles(2) still ends up as two rows, so the tests
// tell people apart by name.
Sportler_t athlete(int club, const QString& vorname, const QString& nachname, int sex = 2, int year = 1995)
{
    Sportler_t s;
    memset(&s, 0, sizeof s);
    s.Verein = club;
    put(s.Vorname, vorname);
    put(s.Nachname, nachname);
    s.m_w = sex;
    s.Jahrgang = year;
    put(s.Lizenz, QStringLiteral("10012345678"));
    put(s.Nation, QStringLiteral("GER"));
    return s;
}

// For an importer, club and rider are list numbers; lostBatch() passes real database ids instead
// because it stores the sheet directly. Diszi is left unset on purpose: mapping() expects a stored
// 1 for one rider, so the engine has to work it out itself.
Starter_t sheet(int id, int club, int rider, int sex = 2)
{
    Starter_t s = Starter_t();
    s.ID = id;
    s.Verein = club;
    s.s0 = rider;
    s.m_w = sex;
    s.AK = 7;
    s.aufgestellt = 1500;
    // The codes fill the first three positions without a gap, because a sheet with a gap fails the
    // engine's check, as exchangeFileEndToEnd() shows.
    put(s.u[0], QStringLiteral("1001a"));
    put(s.u[1], QStringLiteral("1002a"));
    put(s.u[2], QStringLiteral("1003a"));
    return s;
}

// An entry source that hands out the records of its tables, as a file importer would.
class ScriptedImporter : public MeldeImporter
{
public:
    // The file name can be empty because the methods that would read a file are overridden below.
    ScriptedImporter()
        : MeldeImporter(QString())
    { }
    int getReglementVersion() override { return year; }
    bool ImportVereine(QPtrList<Verein_t*>& list) override
    {
        // addVerein() numbers a club without an ID by its place in the list and drops one whose
        // key is already there. Two clubs with the same key would therefore shift the numbers that
        // later athletes refer to.
        for (const Verein_t& v : qAsConst(vereine))
            addVerein(list, v);
        // An empty list counts as a failed read; errorTextOfThisRun() uses this to end a run for
        // want of a club.
        return !list.isEmpty();
    }
    bool ImportSportler(QPtrList<Sportler_t*>& list, QPtrList<Verein_t*>&) override
    {
        // Doubles disappear here, before the engine sees the list: addSportler() also recognises a
        // person whose first and last name are swapped.
        for (const Sportler_t& s : qAsConst(sportler))
            addSportler(list, s);
        return !list.isEmpty();
    }
    bool ImportStarter(QPtrList<Starter_t*>& list, QPtrList<Sportler_t*>&, QPtrList<Verein_t*>&) override
    {
        // Sheets with the same ID and club are merged into one entry, so separate sheets need
        // separate IDs.
        for (const Starter_t& s : qAsConst(sheets))
            mergeStarter(list, s);
        return !list.isEmpty();
    }

    // n single sheets of one club, one rider each.
    void singles(int n, const QString& clubName = QStringLiteral("RV Adler"))
    {
        // Athletes and sheets below refer to club 1, so this has to be the first club added to the
        // importer.
        vereine.append(club(clubName));
        // Counting starts at 1 because the list numbers do and 0 stands for an empty slot. With n
        // = 2 the sheets 1 and 2 carry the athletes 1 and 2 in s0.
        for (int i = 1; i <= n; ++i) {
            sportler.append(athlete(1, QStringLiteral("Vor%1").arg(i), QStringLiteral("Nach%1").arg(i)));
            sheets.append(sheet(i, 1, i));
        }
    }

    // Most tests overwrite this with Office::ruleYear(), so that file and rule book agree and no
    // box about changed rules gets in the way.
    int year = 2026;
    QList<Verein_t> vereine;
    QList<Sportler_t> sportler;
    QList<Starter_t> sheets;
};

// The engine with hooks that record their calls and store nothing.
class RecordingEngine : public MeldeImportEngine
{
public:
    // The club is not stored, so in an interactive run the engine gets no new row from this hook
    // and stops; errorTextOfThisRun() relies on that.
    void editVerein(MeldeListeDB*, Verein_t&) override { calls << QStringLiteral("editVerein"); }
    void editStarter(MeldeListeDB* db, ReglementDB*, Starter_t&) override
    {
        calls << QStringLiteral("editStarter");
        // The transaction state is sampled inside the hook, as it could be different again once
        // importMeldung() has returned.
        inTransaction << db->inTransaction();
    }
    void rejectedStarter(MeldeListeDB* db, ReglementDB*, Starter_t& s) override
    {
        calls << QStringLiteral("rejectedStarter");
        inTransaction << db->inTransaction();
        s.ID = 0;
    }
    QStringList calls;
    QList<bool> inTransaction;
};

// Members are destroyed in reverse order, so db is gone before dir removes the folder holding its
// file. Keep dir declared first.
struct Office
{
    QTemporaryDir dir;
    VararazavIzidaDB db;
    ReglementDB reglement;
    QString path;
    bool open()
    {
        path = dir.filePath(QStringLiteral("office.ldb"));
        if (!reglement.open(OfficeFixture::reglementPath(), true) || !db.open(path))
            return false;
        // The singleton receives the address of a member, so settings belong to the Office opened
        // last and should not be used after it has gone out of scope.
        LumoProps::instance()->setDatabase(&db);
        return setAreaCount(3);
    }
    // The table name is pasted into the SQL text, so pass a plain literal. The count goes by file
    // path, independent of the database class under test.
    int count(const char* table) const
    {
        return RawSqlite::value(path, QByteArray("SELECT COUNT(*) FROM ").append(table).constData()).toInt();
    }
    // The rule book's version is a date text, of which the year is taken: "01.01.2021" gives 2021.
    int ruleYear() { return dateFromText(reglement.getVersion().toUtf8().constData()).year(); }
};

// Joins kind and title so that a test can count one sort of box; the question about a similar club
// appears as "ask:Import".
QStringList shownKinds()
{
    QStringList kinds;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        kinds << s.kind + QLatin1Char(':') + s.title;
    return kinds;
}

} // namespace

class TestMeldeImportEngine : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
        // lostBatch() installs a callback that captures its local variables by reference. It must
        // be dropped before the next test, or a later box would run it on variables that no longer
        // exist.
        LumoPrompt::instance().setWhileOpen(nullptr);
    }

    // An answer of 0 means that none is queued. The column clubs is the number of rows expected
    // after the run, and asked the number of questions about a similar club.
    void mapping_data()
    {
        QTest::addColumn<QString>("storedClub");
        QTest::addColumn<QString>("importedClub");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("clubs");
        QTest::addColumn<int>("asked");

        QTest::newRow("new club") << QString() << "RV Adler" << false << 0 << 1 << 0;
        // Case, blanks, digits and dots do not count when clubs are compared: both names come down
        // to the letters rvadlerev, so the stored club is used without a question.
        QTest::newRow("blanks, digits, case") << "RV Adler 1. e.V"
                                              << "rv adler e.v" << false << 0 << 1 << 0;
        QTest::newRow("similar, Yes") << "RV Adler Halle"
                                      << "RV Adler Halle Süd" << false << int(QMessageBox::Yes) << 1 << 1;
        QTest::newRow("similar, No") << "RV Adler Halle"
                                     << "RV Adler Halle Süd" << false << int(QMessageBox::No) << 2 << 1;
        // A silent run may not ask, so a merely similar club is taken as a new one: two rows, as
        // after the answer No.
        QTest::newRow("similar, silent") << "RV Adler Halle"
                                         << "RV Adler Halle Süd" << true << 0 << 2 << 0;
    }

    void mapping()
    {
        QFETCH(QString, storedClub);
        QFETCH(QString, importedClub);
        QFETCH(bool, silent);
        QFETCH(int, answer);
        QFETCH(int, clubs);
        QFETCH(int, asked);
        Office office;
        QVERIFY(office.open());
        // The stored club has to be in the table before the run, as it is the one the imported
        // name is matched against.
        if (!storedClub.isEmpty()) {
            Verein_t v = club(storedClub);
            QVERIFY(office.db.insertVerein(&v) > 0);
        }
        if (answer)
            LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
        ScriptedImporter imp;
        imp.year = office.ruleYear();
        imp.singles(2, importedClub);
        // The same person twice (names crosswise): one athlete.
        imp.sportler.append(athlete(1, QStringLiteral("Nach1"), QStringLiteral("Vor1")));
        MeldeImportEngine engine;
        QVERIFY2(engine.importMeldung(&imp, &office.db, &office.reglement, false, false, silent),
            qPrintable(engine.errorText));
        // One club remains when the imported one was matched to the stored row, two when it was
        // added beside it.
        QCOMPARE(office.count("vereine"), clubs);
        QCOMPARE(office.count("sportler"), 2);
        QCOMPARE(office.count("starter"), 2);
        QCOMPARE(engine.importedIds.size(), 2);
        QCOMPARE(shownKinds().count(QStringLiteral("ask:Import")), asked);
        // Every sheet points at stored rows.
        QCOMPARE(RawSqlite::value(office.path,
                     "SELECT COUNT(*) FROM starter WHERE s0 IN (SELECT ID FROM sportler) AND Verein IN "
                     "(SELECT ID FROM vereine)"),
            QStringLiteral("2"));
        // The importer delivered the sheets without Diszi; the 1 comes from the single occupied
        // rider slot.
        QCOMPARE(RawSqlite::value(office.path, "SELECT Diszi FROM starter LIMIT 1"), QStringLiteral("1"));

        // The same entry again stores nothing.
        ScriptedImporter again;
        // The same engine object is used again, so the check for an empty importedIds also proves
        // that the ids of the first run were cleared.
        again.year = imp.year;
        again.singles(2, importedClub);
        // After Yes the database still holds just the old name, so the question comes again and
        // needs another answer. After No the imported name has its own row, which now matches
        // exactly, and nothing is asked.
        if (answer == QMessageBox::Yes)
            LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
        // Without this, last() further down could pick up a box of the first run.
        LumoPrompt::instance().clearShown();
        QVERIFY(engine.importMeldung(&again, &office.db, &office.reglement, false, false, silent));
        QCOMPARE(office.count("sportler"), 2);
        QCOMPARE(office.count("starter"), 2);
        QVERIFY(engine.importedIds.isEmpty());
        if (!silent)
            QVERIFY(
                LumoPrompt::instance().shown().last().text.contains(QStringLiteral("<b>2 identische</b> Wertungsb")));
    }

    void athletes_data()
    {
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("storedSex");
        // The athlete comes without a sex, but rides alone on a sheet with m_w 2, so the engine
        // can take it from there and stores "w".
        QTest::newRow("sex from the 1er sheet") << 0 << 1995 << true << "w";
        QTest::newRow("no year: incomplete, stop") << 2 << 0 << false << QString();
    }

    void athletes()
    {
        QFETCH(int, sex);
        QFETCH(int, year);
        QFETCH(bool, ok);
        QFETCH(QString, storedSex);
        Office office;
        QVERIFY(office.open());
        ScriptedImporter imp;
        imp.year = office.ruleYear();
        // The angle brackets in the club's and the athlete's name would act as markup in a box if
        // they were not escaped.
        imp.vereine.append(club(QStringLiteral("RV <Adler>")));
        imp.sportler.append(athlete(1, QStringLiteral("A<b>"), QStringLiteral("Z"), sex, year));
        imp.sheets.append(sheet(1, 1, 1));
        MeldeImportEngine engine;
        QCOMPARE(engine.importMeldung(&imp, &office.db, &office.reglement, false, false, false), ok);
        QCOMPARE(office.count("sportler"), ok ? 1 : 0);
        QCOMPARE(office.count("starter"), ok ? 1 : 0);
        if (ok) {
            QCOMPARE(RawSqlite::value(office.path, "SELECT m_w FROM sportler"), storedSex);
            return;
        }
        // The file texts are escaped; what stays stored is said.
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QVERIFY(shown.at(0).text.contains(QStringLiteral("A&lt;b&gt;")));
        // Clubs are written before athletes and are not taken back when the run stops at an
        // incomplete athlete. The error text therefore has to name the one club that stays.
        QCOMPARE(office.count("vereine"), 1);
        QVERIFY2(engine.errorText.contains(QStringLiteral("<b>1</b> neue Vereine")), qPrintable(engine.errorText));
    }

    void sixAthleteSheet()
    {
        // Every slot of a six-rider sheet gets the database id of its athlete, the sixth too; an
        // athlete stored before keeps the ids of file and list apart.
        Office office;
        QVERIFY(office.open());
        Sportler_t earlier = athlete(0, QStringLiteral("Erster"), QStringLiteral("Gespeichert"));
        QVERIFY(office.db.insertSportler(&earlier) > 0);
        ScriptedImporter imp;
        imp.year = office.ruleYear();
        imp.vereine.append(club(QStringLiteral("RV Adler")));
        for (int i = 1; i <= 6; ++i)
            imp.sportler.append(athlete(1, QStringLiteral("Vor%1").arg(i), QStringLiteral("Nach%1").arg(i)));
        Starter_t six = sheet(1, 1, 1);
        // s0 already holds 1 from sheet(); the further slots take the list numbers 2 to 6, which
        // the engine must replace by database ids.
        six.s1 = 2;
        six.s2 = 3;
        six.s3 = 4;
        six.s4 = 5;
        six.s5 = 6;
        put(six.u[0], QStringLiteral("6002a"));
        put(six.u[1], QStringLiteral("6003a"));
        put(six.u[2], QStringLiteral("6004a"));
        imp.sheets.append(six);
        MeldeImportEngine engine;
        QVERIFY2(engine.importMeldung(&imp, &office.db, &office.reglement, false, false, true),
            qPrintable(engine.errorText));
        QCOMPARE(engine.importedIds.size(), 1);
        // The expected id is looked up by first name instead of being written as a number, so the
        // check does not depend on how the database counts. Diszi 6 follows from the six occupied
        // slots.
        QCOMPARE(RawSqlite::rows(office.path, "SELECT Diszi, s5 FROM starter"),
            (QList<QStringList> {
                { "6", RawSqlite::value(office.path, "SELECT ID FROM sportler WHERE Vorname = 'Vor6'") } }));
    }

    // The items are the years expected in the box about changed rules, one list entry for each.
    // The hint to update is expected where the file's year is later than the rule book's, as with
    // 2022 against 2021. The column sheets is 0 throughout because RecordingEngine stores nothing.
    void rules_data()
    {
        QTest::addColumn<QString>("ruleBook");
        QTest::addColumn<int>("fileYear");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("updateHint");

        QTest::newRow("2016 against 2020")
            << "01.01.2020" << 2016 << true << 0 << QStringList { "2020:", "2021:", "2022:" } << false;
        QTest::newRow("2022 against 2021") << "01.01.2021" << 2022 << true << 0 << QStringList { "2022:" } << true;
        // A file of 2006 ends the run with false, yet its two athletes are expected in the
        // database.
        QTest::newRow("old rules, athletes only")
            << "01.01.2021" << 2006 << false << 0 << QStringList { "2022:" } << false;
    }

    void rules()
    {
        QFETCH(QString, ruleBook);
        QFETCH(int, fileYear);
        QFETCH(bool, ok);
        QFETCH(int, sheets);
        QFETCH(QStringList, items);
        QFETCH(bool, updateHint);
        Office office;
        QVERIFY(office.open());
        const QString rb = office.dir.filePath(QStringLiteral("r.ldb"));
        // The test writes its own rule book with the version of the row and opens that instead of
        // office.reglement, whose version is fixed.
        QVERIFY(ReglementFixture::sample().version(ruleBook).write(rb));
        ReglementDB reglement;
        QVERIFY(reglement.open(rb, true));
        ScriptedImporter imp;
        imp.year = fileYear;
        imp.singles(2);
        RecordingEngine engine;
        QCOMPARE(engine.importMeldung(&imp, &office.db, &reglement, false, false, false), ok);
        QCOMPARE(office.count("sportler"), 2);
        QCOMPARE(office.count("starter"), sheets);
        // The box is found by its text, not its position. If it is missing, the string stays empty
        // and the count below fails, since each row expects at least one item.
        QString box;
        for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
            if (s.text.contains(QStringLiteral("Folgende Änderungen")))
                box = s.text;
        // Comparing the number of entries as well as their content catches surplus years, which
        // the loop below would not notice.
        QCOMPARE(box.count(QStringLiteral("<li>")), items.size());
        for (const QString& item : qAsConst(items))
            QVERIFY(box.contains(item));
        QCOMPARE(box.contains(QStringLiteral("Bitte aktualisieren")), updateHint);
        if (ok) {
            // After the box every sheet goes through a hook, with no transaction open.
            QCOMPARE(engine.calls.size(), 2);
            QCOMPARE(engine.inTransaction, (QList<bool> { false, false }));
        }
    }

    void lostBatch()
    {
        Office office;
        QVERIFY(office.open());
        // A sheet of its own, with a result stored while a box is open during the run.
        Verein_t own = club(QStringLiteral("Eigener Verein"));
        const int ownClub = office.db.insertVerein(&own);
        Sportler_t rider = athlete(ownClub, QStringLiteral("Eva"), QStringLiteral("Eigen"));
        const int riderId = office.db.insertSportler(&rider);
        // This sheet bypasses the engine, so it needs real database ids, and Diszi has to be set
        // by hand.
        Starter_t mine = sheet(0, ownClub, riderId);
        mine.Diszi = 1;
        const int mineId = office.db.insertStarter(&mine);
        QVERIFY(mineId > 0);

        // The two triggers fail in different ways. ABORT undoes the one insert and leaves the
        // transaction open, so the run can go on after sheet 7; ROLLBACK throws away the whole
        // open transaction at sheet 50. The blank after the number in the pattern keeps 'Vor7 %'
        // from matching other numbers that begin with 7.
        QVERIFY(RawSqlite::exec(office.path,
            "CREATE TRIGGER refuse_one BEFORE INSERT ON starter WHEN NEW.WbName LIKE 'Vor7 %' "
            "BEGIN SELECT RAISE(ABORT, 'Eintrag 7 abgelehnt'); END;"
            "CREATE TRIGGER disk_full BEFORE INSERT ON starter WHEN NEW.WbName LIKE 'Vor50 %' "
            "BEGIN SELECT RAISE(ROLLBACK, 'Platte voll'); END;"));

        bool stored = false;
        // Runs while a box is open and writes through the same database object as the import. The
        // flag stored limits it to one successful write, and the kind limits it to error boxes.
        // The result must outlast the later rollback, so the engine may not hold a transaction
        // open while the box is up.
        LumoPrompt::instance().setWhileOpen([&](const LumoPrompt::Shown& box) {
            if (stored || box.kind != QLatin1String("critical"))
                return;
            WertungList results;
            // The list owns the record created below and deletes it when it goes out of scope.
            results.setAutoDelete(true);
            auto* w = new Wertung_t;
            memset(w, 0, sizeof *w);
            w->Gericht = 1;
            w->State = 4;
            w->WettID = 1;
            results.append(w);
            stored = office.db.replaceWertungen(mineId, 1, results);
        });

        ScriptedImporter imp;
        imp.year = office.ruleYear();
        // Sixty sheets reach both triggers and leave ten after the second that must not be stored
        // either.
        imp.singles(60);
        MeldeImportEngine engine;
        QSignalSpy removed(&office.db, SIGNAL(signalStarterRemoved(int)));
        QVERIFY(!engine.importMeldung(&imp, &office.db, &office.reglement, false, false, false));
        QVERIFY(stored);

        // Sheets 1 to 6 were committed before the box about sheet 7; 8 to 49 went with the batch.
        QCOMPARE(office.count("starter"), 1 + 6);
        // All 60 athletes stay because they were committed before the sheets were begun; the extra
        // one is the rider stored by the test.
        QCOMPARE(office.count("sportler"), 1 + 60);
        QCOMPARE(office.count("wertung"), 1);
        // Sheets 8 to 49 make 49 - 8 + 1 = 42. Each of them is reported as removed, so that
        // listeners do not keep a row that the rollback took away.
        QCOMPARE(removed.count(), 42);
        // importedIds must not keep ids of rolled back sheets; just the six committed ones remain.
        QCOMPARE(engine.importedIds.size(), 6);
        QVERIFY2(engine.errorText.contains(QStringLiteral("Platte voll")), qPrintable(engine.errorText));
        QVERIFY2(engine.errorText.contains(
                     QStringLiteral("<b>1</b> neue Vereine, <b>60</b> neue Sportler und <b>6</b> neue Wertungsbögen")),
            qPrintable(engine.errorText));
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QVERIFY(shown.at(0).text.contains(QStringLiteral("Eintrag 7 abgelehnt")));
        QVERIFY(shown.last().text.contains(QStringLiteral("Platte voll")));
        QVERIFY(!office.db.inTransaction());
    }

    void startNumbers()
    {
        Office office;
        QVERIFY(office.open());
        // An unrelated sheet that happens to have the id 105.
        QVERIFY(RawSqlite::exec(office.path,
            "INSERT INTO starter (ID, Verein, WbName, m_w, Diszi, AK) VALUES (105, 0, 'Fremd', 1, 1, 7);"));
        const QList<QStringList> before = RawSqlite::rows(office.path, "SELECT * FROM starter WHERE ID = 105");

        ScriptedImporter imp;
        imp.year = office.ruleYear();
        imp.singles(3);
        // The first sheet brings its start number along, so it is not asked for. The number equals
        // the id of the unrelated sheet, which shows up any mix-up of start number and row id.
        imp.sheets[0].Startnummer = 105;
        // The texts are used in order: 212 goes to the second sheet, the empty one to the third. A
        // cancelled question leaves that sheet unstored, hence two new rows and not three.
        LumoPrompt::instance().pushText(QStringLiteral("212"));
        LumoPrompt::instance().pushText(QString()); // the third is cancelled
        MeldeImportEngine engine;
        // The second flag turns on the start numbers. The run is silent, yet the numbers are still
        // asked for, because they cannot be made up.
        QVERIFY(engine.importMeldung(&imp, &office.db, &office.reglement, false, true, true));
        // The whole row is compared, so a change to a single column of the unrelated sheet would
        // be noticed.
        QCOMPARE(RawSqlite::rows(office.path, "SELECT * FROM starter WHERE ID = 105"), before);
        QCOMPARE(office.count("starter"), 1 + 2);
        QCOMPARE(engine.importedIds.size(), 2);
        const QList<QStringList> list
            = RawSqlite::rows(office.path, "SELECT WbId, StartNr FROM starterliste ORDER BY StartNr");
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0), (QStringList { QString::number(engine.importedIds.at(0)), "105" }));
        QCOMPARE(list.at(1), (QStringList { QString::number(engine.importedIds.at(1)), "212" }));
        QCOMPARE(shownKinds().count(QStringLiteral("askInt:Tolka-Qt")), 2);
    }

    void errorTextOfThisRun()
    {
        Office office;
        QVERIFY(office.open());
        RecordingEngine engine;
        // With no clubs in its list, ImportVereine() returns false and the run ends with a reason
        // in errorText, which the next run has to clear.
        ScriptedImporter nothing;
        QVERIFY(!engine.importMeldung(&nothing, &office.db, &office.reglement, false, false, true));
        QVERIFY(engine.errorText.startsWith(QStringLiteral("keinen Verein gefunden")));

        // Stopped by the hook at the first club, nothing stored: no reason of the earlier run.
        ScriptedImporter imp;
        imp.year = office.ruleYear();
        imp.singles(1);
        // Makes the engine pass a new club to editVerein() instead of storing it itself.
        engine.interactive = true;
        QVERIFY(!engine.importMeldung(&imp, &office.db, &office.reglement, false, false, true));
        QCOMPARE(engine.calls, QStringList { QStringLiteral("editVerein") });
        QCOMPARE(engine.errorText, QString());
        QCOMPARE(office.count("vereine"), 0);
        // A null importer is a legal argument and is answered with an error text.
        QVERIFY(!engine.importMeldung(nullptr, &office.db, &office.reglement, false, false, true));
        QCOMPARE(engine.errorText, QStringLiteral("Das Format wird nicht unterstützt!"));
    }

    void namelessClubRefusedBeforeAnyWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        // The escape ends after 01 because R is not a hex digit. The control character is the
        // first one, so nothing is left of the name once it is cut there.
        QTest::newRow("cut at a control character") << QStringLiteral("\x01RV Falke");
    }

    void namelessClubRefusedBeforeAnyWrite()
    {
        // The second club has no name; the first, listed before it, must not stay behind either.
        QFETCH(QString, name);
        Office office;
        QVERIFY(office.open());
        ScriptedImporter imp;
        imp.year = office.ruleYear();
        imp.singles(1);
        imp.vereine.append(club(name));
        // Athlete and sheet of the second club are complete, so that the missing name is the one
        // reason to refuse the entry.
        imp.sportler.append(athlete(2, QStringLiteral("Ben"), QStringLiteral("Kurz"), 1));
        imp.sheets.append(sheet(2, 2, 2, 1));
        MeldeImportEngine engine;
        // Has to be registered before the run. QtTest also fails the test if the announced warning
        // does not come, so the wording and the club's number are checked too.
        QTest::ignoreMessage(QtWarningMsg, "MeldeImportEngine: club 2 without a name, nothing imported");
        QVERIFY(!engine.importMeldung(&imp, &office.db, &office.reglement, false, false, false));
        QCOMPARE(engine.errorText, QStringLiteral("Die Meldung enthält einen Verein ohne Namen."));
        // One sum over the three tables: it is 0 only if none of them has a row.
        QCOMPARE(RawSqlite::value(office.path,
                     "SELECT (SELECT COUNT(*) FROM vereine) + (SELECT COUNT(*) FROM sportler) + "
                     "(SELECT COUNT(*) FROM starter)"),
            QStringLiteral("0"));
        QVERIFY(LumoPrompt::instance().shown().isEmpty());
    }

    void undeliveredReferences()
    {
        // A sheet naming an athlete the importer did not deliver is refused, the others stored.
        Office office;
        QVERIFY(office.open());
        ScriptedImporter imp;
        imp.year = office.ruleYear();
        imp.singles(2);
        // Only the athletes 1 and 2 exist, so 9 points at nothing. The run as a whole still
        // succeeds, and the refusal is reported in a box although the run is silent.
        imp.sheets[1].s0 = 9;
        MeldeImportEngine engine;
        QVERIFY(engine.importMeldung(&imp, &office.db, &office.reglement, false, false, true));
        QCOMPARE(office.count("starter"), 1);
        QCOMPARE(engine.importedIds.size(), 1);
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.at(0).text.contains(QStringLiteral("nicht importiert")));
    }

    void exchangeFileEndToEnd()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("meldung.xqz"));
        {
            // The block ends the exporting fixture before the office opens, which leaves the
            // exported file as the one link between the two databases.
            ExchangeFixture fx;
            QVERIFY2(fx.create(dir.filePath(QStringLiteral("source.ldb"))), qPrintable(fx.lastError));
            QVERIFY2(fx.exportTo(file, true, fx.clubA), qPrintable(fx.lastError));
        }
        Office office;
        QVERIFY(office.open());
        XmlImport imp(file);
        MeldeImportEngine engine;
        QVERIFY2(
            engine.importMeldung(&imp, &office.db, &office.reglement, true, false, true), qPrintable(engine.errorText));
        QCOMPARE(office.count("vereine"), 2);
        QCOMPARE(office.count("sportler"), 4);
        // The single's gap at position 2 fails the check, shown even in a silent run.
        QCOMPARE(office.count("starter"), 2);
        QCOMPARE(engine.importedIds.size(), 2);
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.at(0).text.startsWith(QStringLiteral("Import Error\nWbName='Anna Müller'")));
        // Angle brackets and umlauts have to come through the file unchanged; escaping belongs in
        // the boxes, not in the stored data.
        QCOMPARE(RawSqlite::value(office.path, "SELECT Fachwart FROM vereine WHERE Name = 'RV <Adler> Süd'"),
            QStringLiteral("Jürgen Groß"));
        // One of the two stored sheets carries a negative Verein, and the next check ties it to
        // Diszi 2.
        QCOMPARE(RawSqlite::value(office.path, "SELECT COUNT(*) FROM starter WHERE Verein < 0"), QStringLiteral("1"));
        QCOMPARE(RawSqlite::value(office.path, "SELECT Diszi FROM starter WHERE Verein < 0"), QStringLiteral("2"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestMeldeImportEngine)
#include "tst_meldeimportengine.moc"
