// Competition database: a read hands out the result that counts of each panel per sheet and competition.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/wettkampfdb.h"
#include "rawsqlite.h"
#include "resultsfixture.h"
#include "scoring/startergebnislist.h"
#include "statementhook.h"
#include "testdatabase.h"

#include <QtTest>
#include <memory>

namespace {

struct Stored
{
    int wb;
    int wett;
    int gericht;
    int time;
    int state;
};

// Captures the debug lines written while it lives.
class DebugCapture
{
public:
    DebugCapture() { previous = qInstallMessageHandler(&DebugCapture::handler); }
    ~DebugCapture() { qInstallMessageHandler(previous); }
    static QStringList lines;

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) { lines << text; }
    QtMessageHandler previous;
};
QStringList DebugCapture::lines;

} // namespace

Q_DECLARE_METATYPE(QList<Stored>)
Q_DECLARE_METATYPE(SheetResult)

// Shown by a failed comparison.
char* toString(const SheetResult& r)
{
    const char* const names[] = { "NotScored", "Scored", "Attest", "Fehlt" };
    return qstrdup(names[int(r)]);
}

class TestWettkampfDB : public QObject
{
    Q_OBJECT

    TestDatabase<WettkampfDB> t;
    WettkampfDB* db = nullptr;
    QString path;

    QList<int> store(const QList<Stored>& rows)
    {
        QList<int> ids;
        for (const Stored& s : rows) {
            Wertung_t w = ResultsFixture::wertung(s.wb, s.wett, s.gericht, s.time, s.state);
            ids << db->insertWertung(&w);
        }
        return ids;
    }

private slots:
    void initTestCase() { LumoPrompt::instance().setTestMode(true); }

    void init()
    {
        QVERIFY2(t.open("comp"), qPrintable(t.db->lastError));
        db = t.db;
        path = t.path;
    }

    void cleanup() { t.close(); }

    void newestPerPanel_data()
    {
        QTest::addColumn<QList<Stored>>("rows");
        QTest::addColumn<int>("wbFilter");
        QTest::addColumn<int>("wettFilter");
        QTest::addColumn<QList<int>>("expected"); // indexes into rows, in the order read
        QTest::newRow("panel 1 twice, panel 2 once") << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 2, 150, 4 },
            { 1, 1, 1, 200, 4 } } << 1 << 1 << QList<int> { 2, 1 };
        // The read hands out what the result list counts: of equal time stamps the later row.
        QTest::newRow("equal time stamps: the later counts")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 1, 100, 6 } } << 1 << 1 << QList<int> { 1 };
        QTest::newRow("equal time stamps without a result: the first read stays")
            << QList<Stored> { { 1, 1, 1, 100, 0 }, { 1, 1, 1, 100, 0 } } << 1 << 1 << QList<int> { 0 };
        QTest::newRow("a newer row below state 4 does not hide the result")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 1, 200, 0 } } << 1 << 1 << QList<int> { 0 };
        QTest::newRow("panel order 1, 2, 3") << QList<Stored> { { 1, 1, 3, 100, 4 }, { 1, 1, 2, 100, 4 },
            { 1, 1, 1, 100, 4 } } << 1 << 1 << QList<int> { 2, 1, 0 };
        QTest::newRow("panels 0 and 4 dropped among several")
            << QList<Stored> { { 1, 1, 0, 100, 4 }, { 1, 1, 4, 100, 4 }, { 1, 1, 1, 100, 4 } } << 1 << 1
            << QList<int> { 2 };
        QTest::newRow("a lone panel 0 stays") << QList<Stored> { { 1, 1, 0, 100, 4 } } << 1 << 1 << QList<int> { 0 };
        // Three panels of two sheets in two competitions: nothing may fold into another sheet's result.
        QTest::newRow("two sheets, two competitions") << QList<Stored> { { 1, 1, 1, 100, 4 }, { 2, 1, 1, 300, 4 },
            { 1, 2, 1, 200, 4 }, { 1, 1, 2, 100, 4 }, { 2, 1, 1, 50, 4 }, { 1, 1, 1, 90, 4 } }
                                                      << 0 << -1 << QList<int> { 0, 3, 1, 2 };
        QTest::newRow("one sheet, any competition") << QList<Stored> { { 1, 1, 1, 100, 6 }, { 1, 2, 1, 200, 4 },
            { 1, 2, 1, 300, 4 } } << 1 << -1 << QList<int> { 0, 2 };
    }

    void newestPerPanel()
    {
        QFETCH(QList<Stored>, rows);
        QFETCH(int, wbFilter);
        QFETCH(int, wettFilter);
        QFETCH(QList<int>, expected);
        const QList<int> ids = store(rows);
        const Wertung_t filter = ResultsFixture::wertung(wbFilter, wettFilter, 0, 0);
        WertungList list;
        DebugCapture::lines.clear();
        {
            DebugCapture capture;
            QVERIFY(db->getWertung(list, &filter));
        }
        QList<int> got;
        for (Wertung_t* w : list)
            got << ids.indexOf(w->ID);
        QCOMPARE(got, expected);
        QCOMPARE(DebugCapture::lines.contains("WettkampfDB::getWertung: possible duplicates"), rows.size() > 1);
        // The rows themselves stay: the read only chooses.
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM wertung;").toInt(), rows.size());
    }

    // What a judges' sheet prints: of each panel the result the list counts, in panel order, and
    // nothing of a panel without one.
    void countedResults_data()
    {
        QTest::addColumn<QList<Stored>>("rows"); // of sheet 1
        QTest::addColumn<int>("wettFilter");
        QTest::addColumn<QList<int>>("expected"); // indexes into rows, in the order read
        QTest::newRow("a panel below state 4 is left out")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 2, 100, 0 } } << 1 << QList<int> { 0 };
        QTest::newRow("below state 4 on panel 1")
            << QList<Stored> { { 1, 1, 1, 100, 0 }, { 1, 1, 2, 100, 4 } } << 1 << QList<int> { 1 };
        QTest::newRow("a lone row below state 4") << QList<Stored> { { 1, 1, 1, 100, 1 } } << 1 << QList<int>();
        QTest::newRow("panel order, a newer row below 4 hides nothing")
            << QList<Stored> { { 1, 1, 3, 100, 4 }, { 1, 1, 1, 100, 4 }, { 1, 1, 2, 100, 1 }, { 1, 1, 1, 200, 0 } } << 1
            << QList<int> { 1, 0 };
        QTest::newRow("the newer of a panel, of the same second the later")
            << QList<Stored> { { 1, 1, 1, 200, 4 }, { 1, 1, 1, 100, 4 }, { 1, 1, 2, 100, 4 }, { 1, 1, 2, 100, 5 } } << 1
            << QList<int> { 0, 3 };
        QTest::newRow("another competition and another sheet stay out")
            << QList<Stored> { { 1, 2, 1, 100, 4 }, { 2, 1, 1, 100, 4 }, { 1, 1, 2, 100, 4 } } << 1 << QList<int> { 2 };
        QTest::newRow("panels 0 and 4 count nowhere")
            << QList<Stored> { { 1, 1, 0, 100, 4 }, { 1, 1, 4, 100, 4 } } << 1 << QList<int>();
    }

    void countedResults()
    {
        QFETCH(QList<Stored>, rows);
        QFETCH(int, wettFilter);
        QFETCH(QList<int>, expected);
        const QList<int> ids = store(rows);
        WertungList list;
        QVERIFY(db->getCountedResults(list, 1, wettFilter));
        QList<int> got;
        for (Wertung_t* w : list)
            got << ids.indexOf(w->ID);
        QCOMPARE(got, expected);
        // The verdict over what the sheet prints is the sheet's verdict.
        QCOMPARE(WertungListeDB::sheetResult(list), db->sheetResult(1, wettFilter));
    }

    // Absent, scored or not scored: one answer for a sheet, over the newest result of each panel.
    void sheetResult_data()
    {
        QTest::addColumn<QList<Stored>>("rows"); // of sheet 1, whose result is asked in any competition
        QTest::addColumn<SheetResult>("expected");
        QTest::newRow("no result") << QList<Stored>() << SheetResult::NotScored;
        QTest::newRow("another sheet's result") << QList<Stored> { { 2, 1, 1, 100, 4 } } << SheetResult::NotScored;
        QTest::newRow("scored") << QList<Stored> { { 1, 1, 1, 100, 4 } } << SheetResult::Scored;
        QTest::newRow("Attest") << QList<Stored> { { 1, 1, 1, 100, 5 } } << SheetResult::Attest;
        QTest::newRow("Fehlt") << QList<Stored> { { 1, 1, 1, 100, 6 } } << SheetResult::Fehlt;
        // A floor's Chief stores an absence on every panel.
        QTest::newRow("Fehlt on every panel")
            << QList<Stored> { { 1, 1, 1, 100, 6 }, { 1, 1, 2, 100, 6 }, { 1, 1, 3, 100, 6 } } << SheetResult::Fehlt;
        QTest::newRow("the highest panel decides the absence")
            << QList<Stored> { { 1, 1, 2, 100, 5 }, { 1, 1, 1, 100, 6 } } << SheetResult::Attest;
        QTest::newRow("absent and scored panels")
            << QList<Stored> { { 1, 1, 1, 100, 6 }, { 1, 1, 2, 100, 4 } } << SheetResult::Scored;
        QTest::newRow("a state above 6 is a score") << QList<Stored> { { 1, 1, 1, 100, 7 } } << SheetResult::Scored;
        QTest::newRow("a state below 4 is no result")
            << QList<Stored> { { 1, 1, 1, 100, 3 } } << SheetResult::NotScored;
        QTest::newRow("no result beside an absence")
            << QList<Stored> { { 1, 1, 1, 100, 0 }, { 1, 1, 2, 100, 5 } } << SheetResult::Attest;
        QTest::newRow("a newer absence of the panel")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 1, 200, 6 } } << SheetResult::Fehlt;
        QTest::newRow("absent here, scored elsewhere")
            << QList<Stored> { { 1, 1, 1, 100, 5 }, { 1, 2, 1, 100, 4 } } << SheetResult::Scored;
        // Each competition is judged by itself; a score in any of them makes the sheet scored.
        QTest::newRow("absent here later, scored elsewhere")
            << QList<Stored> { { 1, 1, 1, 500, 5 }, { 1, 2, 1, 100, 4 } } << SheetResult::Scored;
        QTest::newRow("absent in two competitions: the newer")
            << QList<Stored> { { 1, 2, 1, 500, 6 }, { 1, 1, 1, 100, 5 } } << SheetResult::Fehlt;
        // Of the same second the later row decides, whichever competition came first.
        QTest::newRow("same second in two competitions, Fehlt later")
            << QList<Stored> { { 1, 1, 1, 100, 5 }, { 1, 2, 1, 100, 6 } } << SheetResult::Fehlt;
        QTest::newRow("same second in two competitions, Attest later")
            << QList<Stored> { { 1, 1, 1, 100, 6 }, { 1, 2, 1, 100, 5 } } << SheetResult::Attest;
        QTest::newRow("same second, the later row in the competition met first: Attest")
            << QList<Stored> { { 1, 1, 1, 90, 6 }, { 1, 2, 1, 100, 6 }, { 1, 1, 1, 100, 5 } } << SheetResult::Attest;
        QTest::newRow("same second, the later row in the competition met first: Fehlt")
            << QList<Stored> { { 1, 1, 1, 90, 5 }, { 1, 2, 1, 100, 5 }, { 1, 1, 1, 100, 6 } } << SheetResult::Fehlt;
    }

    void sheetResult()
    {
        QFETCH(QList<Stored>, rows);
        QFETCH(SheetResult, expected);
        store(rows);
        QCOMPARE(db->sheetResult(1), expected);
        // A view of all sheets judges them from the heads of all results at once, alike.
        QVector<WertungHead> heads;
        QVERIFY(db->getWertungHeads(heads));
        QCOMPARE(WertungListeDB::sheetResults(heads).value(1, SheetResult::NotScored), expected);
        // Without a sheet id the results of every sheet would count.
        QCOMPARE(db->sheetResult(0), SheetResult::NotScored);
    }

    // The absence rule, and both writes of a mark that ask it: a score is never overwritten, every
    // other sheet takes the mark.
    void absenceRule_data() { sheetResult_data(); }
    void absenceRule()
    {
        QFETCH(QList<Stored>, rows);
        QFETCH(SheetResult, expected);
        store(rows);
        const bool scored = expected == SheetResult::Scored;
        QCOMPARE(WertungListeDB::mayMarkAbsent(expected), !scored);
        const char* all = "SELECT * FROM wertung ORDER BY ID;";
        const QList<QStringList> before = RawSqlite::rows(path, all);

        // The entries administration's write of several sheets.
        WertungListeDB::AbsenceChange change;
        change.mark = { 1 };
        change.state = 6;
        QVERIFY2(db->changeAbsence(1, change), qPrintable(db->lastError));
        QCOMPARE(change.scored, scored ? QVector<int> { 1 } : QVector<int>());
        QCOMPARE(change.marked, scored ? QVector<int>() : QVector<int> { 1 });
        QCOMPARE(db->sheetResult(1), scored ? SheetResult::Scored : SheetResult::Fehlt);
        // The engine's mark of one sheet.
        QCOMPARE(int(db->markAbsent(1, 1, 5)),
            int(scored ? WertungListeDB::AbsenceMark::Scored : WertungListeDB::AbsenceMark::Marked));
        QCOMPARE(db->sheetResult(1), scored ? SheetResult::Scored : SheetResult::Attest);
        if (scored)
            QCOMPARE(RawSqlite::rows(path, all), before);
    }

    // A read that fails inside the one write of several sheets' marks, after an earlier sheet's rows
    // were written: the call answers false and every sheet's rows are as they were.
    void failedReadInTheMiddle_data()
    {
        QTest::addColumn<int>("occurrence"); // which read of a sheet's results fails
        QTest::addColumn<bool>("withStart"); // the third sheet starts after all instead of being marked
        QTest::newRow("the second sheet's results") << 2 << false;
        QTest::newRow("the last sheet's results") << 3 << false;
        QTest::newRow("the starting sheet's results, after the marks") << 3 << true;
    }

    void failedReadInTheMiddle()
    {
        QFETCH(int, occurrence);
        QFETCH(bool, withStart);
        const int first = ResultsFixture::sheet(*db, 1, "Eins");
        const int second = ResultsFixture::sheet(*db, 1, "Zwei");
        const int third = ResultsFixture::sheet(*db, 1, "Drei");
        QVERIFY(first > 0 && second > 0 && third > 0);
        // The second is rewritten from Fehlt, the third marked Attest before.
        store({ { second, 1, 1, 100, 6 }, { third, 1, 1, 100, 5 } });
        const char* const reads[]
            = { "SELECT * FROM wertung ORDER BY ID;", "SELECT * FROM zeiten;", "SELECT * FROM starter ORDER BY ID;" };
        QList<QList<QStringList>> before;
        for (const char* sql : reads)
            before << RawSqlite::rows(path, sql);

        std::unique_ptr<StatementHook> failing;
        failing.reset(new StatementHook(
            path, "FROM wertung WHERE WbID = ? ORDER BY ID", [&failing] { failing->failStatement(); }, occurrence));
        // The hook reaches the connections opened while it lives.
        QVERIFY2(db->open(path), qPrintable(db->lastError));
        QSignalSpy changed(db, &WertungListeDB::signalWertungChanged);
        QSignalSpy removed(db, &WertungListeDB::signalWertungRemoved);
        WertungListeDB::AbsenceChange change;
        change.mark = withStart ? QVector<int> { first, second } : QVector<int> { first, second, third };
        change.start = withStart ? QVector<int> { third } : QVector<int>();
        change.state = 5;
        QVERIFY(!db->changeAbsence(1, change));
        QVERIFY(failing->ran());
        QVERIFY(!db->failedOnLock());
        QCOMPARE(db->lastError, QStringLiteral("Der Zugriff auf die Datenbank wurde abgebrochen."));
        failing.reset();

        for (int i = 0; i < int(sizeof reads / sizeof *reads); ++i)
            QCOMPARE(RawSqlite::rows(path, reads[i]), before.at(i));
        QCOMPARE(change.marked, QVector<int>());
        QCOMPARE(change.stays, change.start);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(removed.count(), 0);
    }

    // The verdict of every form (one sheet, the heads of all, a list read as the windows read it)
    // is the one the result list prints for the same stored rows.
    void verdictAsTheResultList_data()
    {
        QTest::addColumn<QList<Stored>>("rows"); // of sheet 1 in competition 1, in the order stored
        QTest::addColumn<SheetResult>("expected");
        QTest::newRow("none") << QList<Stored>() << SheetResult::NotScored;
        QTest::newRow("all scored") << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 2, 100, 4 }, { 1, 1, 3, 100, 4 } }
                                    << SheetResult::Scored;
        QTest::newRow("scored, Attest on a higher panel")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 2, 100, 5 } } << SheetResult::Attest;
        QTest::newRow("Fehlt on panel 1, scored panel 2")
            << QList<Stored> { { 1, 1, 1, 100, 6 }, { 1, 1, 2, 100, 4 } } << SheetResult::Scored;
        QTest::newRow("score then Fehlt, same panel, same second")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 2, 100, 4 }, { 1, 1, 3, 100, 4 }, { 1, 1, 3, 100, 6 } }
            << SheetResult::Fehlt;
        QTest::newRow("Fehlt then score, same panel, same second")
            << QList<Stored> { { 1, 1, 1, 100, 6 }, { 1, 1, 1, 100, 4 } } << SheetResult::Scored;
        QTest::newRow("Attest then Fehlt, same panel")
            << QList<Stored> { { 1, 1, 2, 100, 5 }, { 1, 1, 2, 100, 6 } } << SheetResult::Fehlt;
        QTest::newRow("an older absence below a newer score")
            << QList<Stored> { { 1, 1, 1, 200, 4 }, { 1, 1, 1, 100, 6 } } << SheetResult::Scored;
        QTest::newRow("a newer row below state 4 beside a score")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 1, 200, 0 } } << SheetResult::Scored;
        QTest::newRow("panel 4 is none of the three")
            << QList<Stored> { { 1, 1, 1, 100, 4 }, { 1, 1, 4, 100, 6 } } << SheetResult::Scored;
    }

    void verdictAsTheResultList()
    {
        QFETCH(QList<Stored>, rows);
        QFETCH(SheetResult, expected);
        QCOMPARE(ResultsFixture::sheet(*db, 1, "Sheet"), 1);
        store(rows);

        StartErgebnisList list;
        QVERIFY(db->getErgebnisListe(list, 1, 0, QString()));
        const StartErgebnisList_t* entry = nullptr;
        for (const StartErgebnisList_t* e : list)
            if (e->WbID == 1 && e->Startnummer > 0)
                entry = e;
        QVERIFY(entry);
        const int listed = entry->Ergebnis;
        const SheetResult inList = listed == PUNKTE_NICHT_GEWERTET ? SheetResult::NotScored
            : listed == PUNKTE_ATTEST                              ? SheetResult::Attest
            : listed == PUNKTE_FEHLT                               ? SheetResult::Fehlt
                                                                   : SheetResult::Scored;
        QCOMPARE(inList, expected);

        QCOMPARE(db->sheetResult(1, 1), expected);
        QCOMPARE(db->sheetResult(1), expected);
        QVector<WertungHead> heads;
        QVERIFY(db->getWertungHeads(heads));
        QCOMPARE(WertungListeDB::sheetResults(heads).value(1, SheetResult::NotScored), expected);
        // The windows and documents judge the results as they read them.
        WertungList read;
        QVERIFY(db->getSheetResults(read, 1, 1));
        QCOMPARE(WertungListeDB::sheetResult(read), expected);
    }

    void singleIdReadsAreUntouched()
    {
        const QList<int> ids = store({ { 1, 1, 1, 100, 4 }, { 1, 1, 1, 200, 4 } });
        Wertung_t older;
        QVERIFY(db->getWertungByID(&older, ids.first()));
        QCOMPARE(older.timeStamp, 100);
    }

    // An absence in one competition and a score in another look like one panel to a read that folds
    // across competitions; the score must survive a sheet change.
    void absenceElsewhereDoesNotDeleteScores()
    {
        const int wb = ResultsFixture::sheet(*db, 1, "Sheet");
        store({ { wb, 1, 1, 500, 5 }, { wb, 2, 1, 100, 4 } });
        Starter_t s;
        QVERIFY(db->getStarterByID(s, wb));
        strcpy(s.WbName, "Renamed");
        QCOMPARE(db->updateStarter(&s), 1);
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM wertung;").toInt(), 2);

        // Two stored rows of one panel, the newer an absence: the sheet is absent, and the update takes
        // only the absence away; the score stays, byte for byte, and counts again.
        const int other = ResultsFixture::sheet(*db, 1, "Other");
        const QList<int> ids = store({ { other, 1, 1, 100, 4 }, { other, 1, 1, 200, 6 } });
        const QByteArray scoreRow = "SELECT * FROM wertung WHERE ID = " + QByteArray::number(ids.first()) + ";";
        const QList<QStringList> score = RawSqlite::rows(path, scoreRow.constData());
        QVERIFY(db->getStarterByID(s, other));
        QCOMPARE(db->updateStarter(&s), 1);
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM wertung;").toInt(), 3);
        QCOMPARE(RawSqlite::rows(path, scoreRow.constData()), score);
        QCOMPARE(db->sheetResult(other), SheetResult::Scored);
    }

    // The corrected sheet and the removal of its absence stand or fall together, and nobody hears
    // of a change that did not happen.
    void failedRemovalKeepsTheSheet()
    {
        const int wb = ResultsFixture::sheet(*db, 1, "Sheet");
        store({ { wb, 1, 1, 100, 6 } });
        QVERIFY(RawSqlite::exec(path,
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON wertung BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
        const QByteArray before = TestDatabase<WettkampfDB>::fileBytes(path);
        Starter_t s;
        QVERIFY(db->getStarterByID(s, wb));
        strcpy(s.WbName, "Renamed");
        QSignalSpy starter(db, &MeldeListeDB::signalStarterChanged);
        QSignalSpy removed(db, &WertungListeDB::signalWertungRemoved);
        QCOMPARE(db->updateStarter(&s), 0);
        QVERIFY2(db->lastError.contains("disk I/O error"), qPrintable(db->lastError));
        QCOMPARE(TestDatabase<WettkampfDB>::fileBytes(path), before);
        QCOMPARE(starter.count() + removed.count(), 0);
        QCOMPARE(db->sheetResult(wb), SheetResult::Fehlt);
    }

    // The hook may ask the user while a floor's result is stored; the correction then removes
    // nothing of it, although the new row takes the id the old mark had.
    void resultStoredWhileTheHookAsks()
    {
        const int wb = ResultsFixture::sheet(*db, 1, "Sheet");
        const QList<int> mark = store({ { wb, 1, 1, 100, 6 } });
        QList<int> stored;
        connect(db, &MeldeListeDB::starterHook, this, [&](Starter_t&, bool&) {
            if (!stored.isEmpty())
                return;
            QVERIFY(db->deleteWertung(wb));
            stored = store({ { wb, 1, 1, 200, 4 } });
        });
        Starter_t s;
        QVERIFY(db->getStarterByID(s, wb));
        QCOMPARE(db->updateStarter(&s), 1);
        disconnect(db, &MeldeListeDB::starterHook, this, nullptr);
        QCOMPARE(stored, mark);
        QCOMPARE(RawSqlite::rows(path, "SELECT ID, State FROM wertung;"),
            QList<QStringList>({ { QString::number(mark.first()), "4" } }));
        QCOMPARE(db->sheetResult(wb), SheetResult::Scored);
    }
};

QTEST_MAIN(TestWettkampfDB)
#include "tst_wettkampfdb.moc"
