// lumo-test: netns
// What the office network engine does with the whole results, officials and absences it receives,
// fed through its slots as the message layer would call them. The file is read back with plain
// SQL: a refused result must leave it exactly as it was.
#include "office/zozoznetengine.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include "enginefixture.h"
#include "heldfile.h"
#include "rawnetpeer.h"
#include "rawsqlite.h"
#include "scriptedchief.h"
#include "statementhook.h"
#include "withoutcapabilities.h"

#include <QLabel>
#include <QScopeGuard>
#include <QtTest/QtTest>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

class TestEngineReceived : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rejections_data();
    void rejections();
    void sameResultTwiceIsStoredOnce();
    void acceptedStartersOfAnotherFloor();
    void otherCompetitionsKeepTheirResults();
    void changedResultReplacesAll_data();
    void changedResultReplacesAll();
    void correctedExercisesAreAdopted();
    void faultyExercisesAreRefused();
    void failedStoreKeepsThePreviousResults();
    void attestAndFehlt();
    void absenceOnEveryPanelChangesAsOne();
    void absenceReachesEveryCountedPanel_data();
    void absenceReachesEveryCountedPanel();
    void failedAbsenceChangesNoPanel();
    void twoFloorsWaitWithOneStartNumber_data();
    void twoFloorsWaitWithOneStartNumber();
    void keptResultMeetsItsDeliveredCopy_data();
    void keptResultMeetsItsDeliveredCopy();
    void resultWaitsWhileTheFileIsOutOfReach_data();
    void resultWaitsWhileTheFileIsOutOfReach();

private:
    // The stored sheet of startNr as its Chief would send it back, with panels made from seed.
    Starter_t head(int startNr);
    WertungList* panels(int count, int seed);
    void receive(const Starter_t& starter, int count, int seed, const TolkaAddress& from);
    QList<QStringList> fileRows() const;
    QList<QStringList> resultRows(int startNr) const;
    // Stores one panel result of startNr with the given state and time stamp.
    void storePanel(int startNr, int panel, int state, qint32 time = 0);
    // The difficulty deductions stored for startNr, panel by panel: which seed's result it holds.
    QString storedSeed(int startNr) const;
    static QString seedPanels(int seed, int count = 3);

    EngineFixture f;
    ZozozNetEngine* engine = nullptr;
    QSignalSpy* present = nullptr;
};

void TestEngineReceived::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
        QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
    LumoPrompt::instance().setTestMode(true);
}

void TestEngineReceived::init()
{
    QVERIFY2(f.setUp(), qPrintable(f.error));
    engine = f.engine;
    present = new QSignalSpy(engine, SIGNAL(wertungPresent(int)));
}

void TestEngineReceived::cleanup()
{
    delete present;
    present = nullptr;
    f.tearDown();
}

Starter_t TestEngineReceived::head(int startNr)
{
    return f.sentSheet(startNr);
}

WertungList* TestEngineReceived::panels(int count, int seed)
{
    auto* list = new WertungList;
    list->setAutoDelete(true);
    for (int p = 1; p <= count; ++p)
        list->append(new Wertung_t(ScriptedChief::panelWertung(seed, p)));
    return list;
}

void TestEngineReceived::receive(const Starter_t& starter, int count, int seed, const TolkaAddress& from)
{
    QScopedPointer<WertungList> list(panels(count, seed));
    engine->wholeWertungReceived(starter, *list, from);
}

QList<QStringList> TestEngineReceived::fileRows() const
{
    return RawSqlite::rows(f.fx->db.fileName, "SELECT * FROM wertung ORDER BY ID;")
        + RawSqlite::rows(f.fx->db.fileName, "SELECT * FROM starter ORDER BY ID;");
}

QList<QStringList> TestEngineReceived::resultRows(int startNr) const
{
    const QByteArray sql = "SELECT Gericht, Ansager, Schreiber, Obmann, WettID, AbzugSchw, AbzugAusf, T1_PKT, X1, "
                           "State FROM wertung WHERE WbID = "
        + QByteArray::number(const_cast<EngineFixture&>(f).fx->db.getWbIdByStartNr(startNr)) + " ORDER BY Gericht;";
    return RawSqlite::rows(f.fx->db.fileName, sql.constData());
}

void TestEngineReceived::rejections_data()
{
    QTest::addColumn<int>("startNr");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("floor");
    QTest::addColumn<QString>("change"); // field=value of the received head
    QTest::addColumn<QString>("warning"); // empty: refused without a box

    const QString unusable = "Wertung von unbrauchbarem <b>Chief %1</b> für Starter <b>%2</b> empfangen!";
    QTest::newRow("floor 0") << 101 << 1 << 0 << "" << unusable.arg(0).arg(101);
    QTest::newRow("floor beyond the count") << 301 << 1 << 3 << "" << unusable.arg(3).arg(301);
    QTest::newRow("unusable Chief") << 101 << 1 << 1 << "state10" << unusable.arg(1).arg(101);
    QTest::newRow("another floor's starter")
        << 205 << 1 << 1 << ""
        << "Wertung vom <b>Chief 1</b> für Starter <b>205</b> einer anderen Fläche empfangen!";
    QTest::newRow("not a Chief") << 101 << 4 << 1 << ""
                                 << "";
    QTest::newRow("unknown start number") << 199 << 1 << 1 << ""
                                          << "Wertung für unbekannten Starter <b>199</b> empfangen!";
    QTest::newRow("name") << 101 << 1 << 1 << "name=Anna <b>Alt</b>"
                          << "<td> Anna &lt;b&gt;Alt&lt;/b&gt; </td><td> Anna Alt </td>";
    QTest::newRow("sex") << 101 << 1 << 1 << "sex=1"
                         << "<td> Geschlecht=1 </td><td> Geschlecht=2 </td>";
    QTest::newRow("age class") << 101 << 1 << 1 << "ak=5"
                               << "<td> Ak=5 </td><td> Ak=7 </td>";
    QTest::newRow("discipline") << 101 << 1 << 1 << "u0=2011a"
                                << "<td> Diszi=2 </td><td> Diszi=1 </td>";
}

void TestEngineReceived::rejections()
{
    QFETCH(int, startNr);
    QFETCH(int, kind);
    QFETCH(int, floor);
    QFETCH(QString, change);
    QFETCH(QString, warning);

    // 101 already holds a result, which a refused one must not touch.
    receive(head(101), 2, 1, f.chief1);
    QCOMPARE(present->count(), 1);
    LumoPrompt::instance().clearShown();
    if (change == "state10") {
        QVERIFY(f.driveFloor1(2));
        f.visit(11);
        QCOMPARE(engine->floorState(0), 10);
    }
    const QList<QStringList> before = fileRows();

    Starter_t s = startNr == 199 || startNr == 301 ? head(101) : head(startNr);
    s.Startnummer = startNr;
    const QString key = change.section('=', 0, 0), value = change.section('=', 1);
    if (key == "name")
        qstrncpy(s.WbName, value.toUtf8().constData(), sizeof s.WbName);
    else if (key == "sex")
        s.m_w = value.toInt();
    else if (key == "ak")
        s.AK = value.toInt();
    else if (key == "u0")
        qstrncpy(s.u[0], value.toLatin1().constData(), sizeof s.u[0]);
    receive(s, 3, 7, TolkaAddress(kind, floor, 0));

    QCOMPARE(fileRows(), before);
    QCOMPARE(present->count(), 1);
    const QStringList warnings = EngineFixture::shown("warn");
    if (warning.isEmpty()) {
        QVERIFY(warnings.isEmpty());
        return;
    }
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(warning), qPrintable(warnings.first()));
    QVERIFY(warnings.first().endsWith("Diese Wertung wird nicht in der Ergebnisliste berücksichtigt!</b></font>"));
}

void TestEngineReceived::sameResultTwiceIsStoredOnce()
{
    // Officials of floor 1, panel 2 only.
    engine->KampfrichterReceived("Anna Ansager", "Sven Schreiber", "Otto <Obmann>", TolkaAddress(Chief, 1, 2));
    // Officials from a display or for a fourth panel are nobody's.
    engine->KampfrichterReceived("X", "X", "X", TolkaAddress(Anzeige, 1, 1));
    engine->KampfrichterReceived("X", "X", "X", TolkaAddress(Chief, 1, 4));

    receive(head(101), 3, 5, f.chief1);
    QCOMPARE(engine->currentMessage(), QString("Wertungsbogen 101 vom Chief erhalten"));
    receive(head(101), 3, 5, f.chief1);
    QCOMPARE(engine->currentMessage(), QString("Wertungsbogen 101 identisch zum Chief"));
    // Whatever lies after an exercise code's terminator is no part of it.
    Starter_t stray = head(101);
    for (auto& code : stray.u)
        if (qstrnlen(code, sizeof code) < sizeof code - 1)
            code[sizeof code - 1] = '?';
    engine->clearMessage();
    receive(stray, 3, 5, f.chief1);
    QCOMPARE(engine->currentMessage(), QString("Wertungsbogen 101 identisch zum Chief"));
    QCOMPARE(present->count(), 1);
    QCOMPARE(present->at(0).at(0).toInt(), f.fx->db.getWbIdByStartNr(101));

    const QString wett = QString::number(f.fx->wettId);
    QList<QStringList> expected;
    for (int p = 1; p <= 3; ++p) {
        const Wertung_t w = ScriptedChief::panelWertung(5, p);
        const QStringList names
            = p == 2 ? QStringList({ "Anna Ansager", "Sven Schreiber", "Otto <Obmann>" }) : QStringList({ "", "", "" });
        expected << (QStringList(QString::number(p)) + names
            + QStringList({ wett, QString::number(w.AbzugSchw), QString::number(w.AbzugAusf),
                QString::number(w.taktisch[0].PKT), QString::number(w.marks[0].X), "4" }));
    }
    QCOMPARE(resultRows(101), expected);
    QVERIFY(EngineFixture::shown("warn").isEmpty());
}

void TestEngineReceived::acceptedStartersOfAnotherFloor()
{
    // The user keeps using floor 1's Chief although it lists floor 2's starter 205.
    QVERIFY(f.driveFloor1(6));
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QScopedPointer<StartErgebnisList> list(
        EngineFixture::chiefList({ { 101, 1000 }, { 102, 1000 }, { 103, 1000 }, { 205, 1000 } }));
    engine->ErgebnisListReceived(*list, f.chief1);
    QCOMPARE(engine->floorState(0), 8);
    f.visit();
    QCOMPARE(engine->floorState(0), 9);
    LumoPrompt::instance().clearShown();

    receive(head(205), 2, 6, f.chief1);
    QCOMPARE(present->count(), 1);
    QCOMPARE(resultRows(205).size(), 2);
    QVERIFY(EngineFixture::shown("warn").isEmpty());

    // A reconnected Chief starts without that consent.
    AppLocation chief;
    chief.address = f.chief1;
    engine->newApp(chief);
    receive(head(205), 2, 7, f.chief1);
    QCOMPARE(present->count(), 1);
    QCOMPARE(EngineFixture::shown("warn").size(), 1);
    QVERIFY(EngineFixture::shown("warn").first().contains("für Starter <b>205</b> einer anderen Fläche"));
}

void TestEngineReceived::otherCompetitionsKeepTheirResults()
{
    const int wb = f.fx->db.getWbIdByStartNr(101);
    Wertung_t earlier;
    memset(&earlier, 0, sizeof earlier);
    earlier.WbID = wb;
    earlier.WettID = f.fx->wettId + 50;
    earlier.State = 4;
    earlier.Gericht = 1;
    earlier.AbzugAusf = 4242;
    QVERIFY(f.fx->db.insertWertung(&earlier) > 0);
    receive(head(101), 2, 1, f.chief1);
    receive(head(101), 3, 2, f.chief1);
    QCOMPARE(present->count(), 2);
    const QString sql
        = QString("SELECT WettID - %1, COUNT(*) FROM wertung GROUP BY WettID ORDER BY WettID;").arg(f.fx->wettId);
    QCOMPARE(RawSqlite::rows(f.fx->db.fileName, sql.toUtf8().constData()),
        QList<QStringList>({ { "0", "3" }, { "50", "1" } }));
}

void TestEngineReceived::changedResultReplacesAll_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<bool>("tacticalDiffers");
    QTest::newRow("one tactical entry differs") << 3 << true;
    QTest::newRow("one panel more, common panels equal") << 4 << false;
}

void TestEngineReceived::changedResultReplacesAll()
{
    QFETCH(int, panels);
    QFETCH(bool, tacticalDiffers);

    receive(head(102), 2, 3, f.chief1);
    const Starter_t s = head(102);
    QScopedPointer<WertungList> list(this->panels(qMin(panels, 3), 3));
    if (tacticalDiffers)
        list->at(1)->taktisch[4].CNT = 1;
    engine->wholeWertungReceived(s, *list, f.chief1);
    QCOMPARE(present->count(), 2);
    QCOMPARE(resultRows(102).size(), qMin(panels, 3));
    if (tacticalDiffers)
        QCOMPARE(RawSqlite::value(f.fx->db.fileName, "SELECT T5_CNT FROM wertung WHERE Gericht = 2;"), QString("1"));
}

void TestEngineReceived::correctedExercisesAreAdopted()
{
    Starter_t s = head(103);
    qstrncpy(s.u[1], "1013a", sizeof s.u[1]);
    receive(s, 2, 4, f.chief1);
    QVERIFY2(EngineFixture::shown("warn").isEmpty(), qPrintable(EngineFixture::shown("warn").join('\n')));
    QCOMPARE(present->count(), 1);
    QCOMPARE(resultRows(103).size(), 2);
    Starter_t stored;
    QVERIFY(f.fx->db.getStarterByID(stored, f.fx->db.getWbIdByStartNr(103)));
    QCOMPARE(QByteArray(stored.u[1]), QByteArray("1013a"));

    // The corrected sheet is not sent back to the Chief that corrected it.
    LumoClock::instance().advance(6000);
    EngineFixture::spin(20);
    for (const QString& w : EngineFixture::shown("warn"))
        QVERIFY2(!w.contains("Startnummer <b>103</b>"), qPrintable(w));
}

void TestEngineReceived::faultyExercisesAreRefused()
{
    receive(head(103), 2, 4, f.chief1);
    const QList<QStringList> before = fileRows();
    Starter_t s = head(103);
    qstrncpy(s.u[1], "1999z", sizeof s.u[1]);
    receive(s, 2, 9, f.chief1);
    QCOMPARE(fileRows(), before);
    QCOMPARE(present->count(), 1);
    const QStringList warnings = EngineFixture::shown("warn");
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().startsWith("Die Wertung für den Starter <b>103</b> wurde fehlerhaft übertragen!"));
    QVERIFY(warnings.first().contains("vom Chief 1 an."));
}

void TestEngineReceived::failedStoreKeepsThePreviousResults()
{
    receive(head(101), 3, 1, f.chief1);
    const QList<QStringList> before = fileRows();
    QVERIFY(RawSqlite::exec(f.fx->db.fileName,
        "CREATE TRIGGER refuse_third BEFORE INSERT ON wertung WHEN NEW.Gericht = 3 "
        "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
    receive(head(101), 3, 2, f.chief1);
    QCOMPARE(fileRows(), before);
    QCOMPARE(present->count(), 1);
    const QStringList warnings = EngineFixture::shown("warn");
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains("<b>101</b> vom Chief 1 konnte nicht gespeichert werden"),
        qPrintable(warnings.first()));
    QVERIFY(warnings.first().contains("disk I/O error"));
}

void TestEngineReceived::attestAndFehlt()
{
    const int wb = f.fx->db.getWbIdByStartNr(102);
    engine->Attest(102, false);
    QCOMPARE(present->count(), 1);
    const QString id = RawSqlite::value(f.fx->db.fileName, "SELECT ID FROM wertung;");
    QCOMPARE(RawSqlite::rows(f.fx->db.fileName, "SELECT WbID, State, Gericht, WettID FROM wertung;"),
        QList<QStringList>({ { QString::number(wb), "6", "1", QString::number(f.fx->wettId) } }));

    // Fehlt turns into Attest in the same row.
    engine->Attest(102, true);
    QCOMPARE(present->count(), 2);
    QCOMPARE(RawSqlite::rows(f.fx->db.fileName, "SELECT ID, State FROM wertung;"), QList<QStringList>({ { id, "5" } }));

    // A scored start keeps its result.
    receive(head(101), 2, 1, f.chief1);
    const QList<QStringList> before = fileRows();
    engine->Attest(101, true);
    QCOMPARE(fileRows(), before);
    QCOMPARE(present->count(), 3);
    QCOMPARE(EngineFixture::shown("inform").size(), 1);
    QVERIFY(EngineFixture::shown("inform").first().contains("Der Starter <b>101</b> wurde bereits gewertet!"));

    // Unknown start numbers do nothing.
    engine->Attest(199, true);
    QCOMPARE(present->count(), 3);
}

// A Chief stores an absence on every panel: the sheet is absent as with one record, and a new
// kind of absence reaches all of its panels.
void TestEngineReceived::absenceOnEveryPanelChangesAsOne()
{
    const int wb = f.fx->db.getWbIdByStartNr(103);
    for (int panel = 1; panel <= 3; ++panel) {
        Wertung_t w = ScriptedChief::panelWertung(1, panel);
        w.WbID = wb;
        w.WettID = f.fx->wettId;
        w.Startnummer = 103;
        w.State = 6;
        QVERIFY(f.fx->db.insertWertung(&w) > 0);
    }
    engine->Attest(103, true);
    QCOMPARE(present->count(), 1);
    QVERIFY(EngineFixture::shown("inform").isEmpty());
    QCOMPARE(RawSqlite::rows(f.fx->db.fileName, "SELECT Gericht, State FROM wertung ORDER BY Gericht;"),
        QList<QStringList>({ { "1", "5" }, { "2", "5" }, { "3", "5" } }));
    QCOMPARE(f.fx->db.sheetResult(wb), SheetResult::Attest);
}

void TestEngineReceived::storePanel(int startNr, int panel, int state, qint32 time)
{
    Wertung_t w = ScriptedChief::panelWertung(1, panel);
    w.WbID = f.fx->db.getWbIdByStartNr(startNr);
    w.WettID = f.fx->wettId;
    w.Startnummer = startNr;
    w.State = state;
    w.timeStamp = time;
    QVERIFY(f.fx->db.insertWertung(&w) > 0);
}

// Whatever panels are stored, the sheet ends with the absence that was set, in the list as for
// the sheet, and a score stays as it was: the absences change where they are.
void TestEngineReceived::absenceReachesEveryCountedPanel_data()
{
    QTest::addColumn<QList<int>>("stored"); // panel, state, time stamp of each row in the order stored
    QTest::addColumn<bool>("attest");
    QTest::addColumn<QList<QStringList>>("after"); // Gericht, State by row id
    QTest::newRow("a score below an Attest")
        << QList<int> { 1, 4, 5000, 2, 5, 5000 } << false << QList<QStringList> { { "1", "4" }, { "2", "6" } };
    // The absence stays on its panel: the score it hides stays hidden.
    QTest::newRow("a score hidden behind a later absence")
        << QList<int> { 2, 4, 100, 2, 6, 200 } << true << QList<QStringList> { { "2", "4" }, { "2", "5" } };
    QTest::newRow("an older score hidden behind an absence")
        << QList<int> { 3, 5, 200, 3, 4, 100 } << false << QList<QStringList> { { "3", "6" }, { "3", "4" } };
    QTest::newRow("a newer row without result stays")
        << QList<int> { 3, 6, 5000, 3, 0, 6000 } << true << QList<QStringList> { { "3", "5" }, { "3", "0" } };
    QTest::newRow("a row without result becomes the mark")
        << QList<int> { 2, 1, 5000, 3, 0, 6000 } << false << QList<QStringList> { { "1", "6" }, { "3", "0" } };
}

void TestEngineReceived::absenceReachesEveryCountedPanel()
{
    QFETCH(QList<int>, stored);
    QFETCH(bool, attest);
    QFETCH(QList<QStringList>, after);
    const int wb = f.fx->db.getWbIdByStartNr(103);
    for (int i = 0; i + 2 < stored.size(); i += 3)
        storePanel(103, stored.at(i), stored.at(i + 1), stored.at(i + 2));
    const QList<QStringList> scores
        = RawSqlite::rows(f.fx->db.fileName, "SELECT * FROM wertung WHERE State = 4 ORDER BY ID;");
    engine->Attest(103, attest);
    QCOMPARE(present->count(), 1);
    QCOMPARE(RawSqlite::rows(f.fx->db.fileName, "SELECT Gericht, State FROM wertung ORDER BY ID;"), after);
    QCOMPARE(RawSqlite::rows(f.fx->db.fileName, "SELECT * FROM wertung WHERE State = 4 ORDER BY ID;"), scores);
    const SheetResult marked = attest ? SheetResult::Attest : SheetResult::Fehlt;
    QCOMPARE(f.fx->db.sheetResult(wb), marked);
    StartErgebnisList list;
    QVERIFY(f.fx->db.getErgebnisListe(list, f.fx->wettId, 0, QString()));
    const StartErgebnisList_t* entry = nullptr;
    for (const StartErgebnisList_t* e : list)
        if (e->Startnummer == 103)
            entry = e;
    QVERIFY(entry);
    QCOMPARE(entry->Ergebnis, WertungListeDB::absencePoints(marked, 0));
}

// A write that fails between the panels leaves every panel as it was: no mixed sheet.
void TestEngineReceived::failedAbsenceChangesNoPanel()
{
    for (int panel = 1; panel <= 3; ++panel)
        storePanel(103, panel, 6);
    const QList<QStringList> before = fileRows();
    QVERIFY(RawSqlite::exec(f.fx->db.fileName,
        "CREATE TRIGGER refuse_second BEFORE INSERT ON wertung WHEN NEW.Gericht = 2 "
        "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
    QSignalSpy changed(&f.fx->db, &WertungListeDB::signalWertungChanged);
    engine->Attest(103, true);
    QCOMPARE(RawSqlite::rows(f.fx->db.fileName, "SELECT Gericht, State FROM wertung ORDER BY Gericht;"),
        QList<QStringList>({ { "1", "6" }, { "2", "6" }, { "3", "6" } }));
    QCOMPARE(fileRows(), before);
    QCOMPARE(present->count(), 0);
    QCOMPARE(changed.count(), 0);
    const QStringList warnings = EngineFixture::shown("warn");
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains("disk I/O error"), qPrintable(warnings.first()));
    QCOMPARE(f.fx->db.sheetResult(f.fx->db.getWbIdByStartNr(103)), SheetResult::Fehlt);
}

QString TestEngineReceived::storedSeed(int startNr) const
{
    QStringList panels;
    for (const QStringList& row : resultRows(startNr))
        panels << row.value(5);
    return panels.join(' ');
}

QString TestEngineReceived::seedPanels(int seed, int count)
{
    QStringList panels;
    for (int p = 1; p <= count; ++p)
        panels << QString::number(ScriptedChief::panelWertung(seed, p).AbzugSchw);
    return panels.join(' ');
}

void TestEngineReceived::twoFloorsWaitWithOneStartNumber_data()
{
    QTest::addColumn<bool>("accepted"); // floor 2's Chief was accepted with 101 in its list
    QTest::newRow("floor 2 not given 101") << false;
    QTest::newRow("floor 2 accepted with 101") << true;
}

// Chiefs of two floors send a result for one start number while another program holds the file
// (a starter moved to another floor): both wait, and each is stored or refused as the sheet's floor
// says, oldest first.
void TestEngineReceived::twoFloorsWaitWithOneStartNumber()
{
    QFETCH(bool, accepted);
    const TolkaAddress chief2(Chief, 2, 0);
    if (accepted) {
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        QVERIFY(f.driveFloor(2, 9, { { 101, 1000 }, { 205, 1000 } }));
    }
    LumoPrompt::instance().clearShown();
    const Starter_t sheet = head(101);
    HeldFile other(f.fx->db.fileName, "BEGIN EXCLUSIVE;");
    QVERIFY2(other.holds(), qPrintable(other.error));
    receive(sheet, 3, 1, f.chief1);
    receive(sheet, 3, 2, chief2);
    QCOMPARE(engine->waitingResults(), 2);

    QVERIFY(other.release());
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 5000));
    QCOMPARE(storedSeed(101), seedPanels(accepted ? 2 : 1));
    QCOMPARE(present->count(), accepted ? 2 : 1);
    const QStringList warnings = EngineFixture::shown("warn");
    if (accepted) {
        QCOMPARE(warnings, QStringList());
    } else {
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().startsWith(
                     "Wertung vom <b>Chief 2</b> für Starter <b>101</b> einer anderen Fläche empfangen!"),
            qPrintable(warnings.first()));
    }
}

void TestEngineReceived::keptResultMeetsItsDeliveredCopy_data()
{
    QTest::addColumn<QString>("outcome"); // of the copy the Chief delivers once the file is free
    QTest::addColumn<int>("seed"); // of that copy; the kept one has seed 2
    QTest::addColumn<QString>("stored"); // the seed the file holds in the end
    QTest::addColumn<QString>("box"); // the one box shown from then on; empty: none
    QTest::addColumn<bool>("keptFirst"); // the kept one is tried before the copy comes
    const QString unknown = "Wertung für unbekannten Starter <b>101</b> empfangen!";
    QTest::newRow("stored") << "stored" << 3 << seedPanels(3) << "" << false;
    QTest::newRow("same") << "same" << 1 << seedPanels(1) << "" << false;
    QTest::newRow("rejected") << "rejected" << 3 << "" << unknown << false;
    QTest::newRow("rejected, the kept one first") << "rejected" << 2 << "" << unknown << true;
    QTest::newRow("not written") << "not written" << 3 << seedPanels(3)
                                 << "Die wartende Wertung für den Starter <b>101</b> vom Chief 1 konnte nicht "
                                    "gespeichert werden:<br>kein Platz<br><br>Der Chief hat für sie keine "
                                    "Empfangsbestätigung erhalten. Sie wartet weiter"
                                 << false;
}

// A result kept while another program held the file, and then the Chief's newer copy of it
// delivered into the free file: whatever became of that copy, nothing older of it stays kept to be
// stored, refused or told of later. One box at most, also when the kept one was refused first,
// and none that says the Chief got no acknowledgement for a copy it had acknowledged.
void TestEngineReceived::keptResultMeetsItsDeliveredCopy()
{
    QFETCH(QString, outcome);
    QFETCH(int, seed);
    QFETCH(QString, stored);
    QFETCH(QString, box);
    QFETCH(bool, keptFirst);
    const QString file = f.fx->db.fileName;
    if (outcome == "same")
        receive(head(101), 3, 1, f.chief1);
    if (outcome == "not written")
        QVERIFY(RawSqlite::exec(
            file, "CREATE TRIGGER nostore BEFORE INSERT ON wertung BEGIN SELECT RAISE(ABORT, 'kein Platz'); END;"));
    const Starter_t sheet = head(101);
    std::unique_ptr<HeldFile> other(new HeldFile(file, "BEGIN EXCLUSIVE;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    receive(sheet, 3, 2, f.chief1);
    QCOMPARE(engine->waitingResults(), 1);
    LumoPrompt::instance().clearShown();

    // Free again, and the copy comes before the kept one is tried.
    QVERIFY(other->release());
    if (outcome == "rejected")
        QVERIFY(RawSqlite::exec(file, "DELETE FROM starterliste WHERE StartNr = 101;"));
    if (keptFirst) {
        // Tried while its Chief still sends it: the Chief's next copy meets the same refusal.
        LumoClock::instance().advance(600);
        QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
    }
    receive(sheet, 3, seed, f.chief1);
    LumoClock::instance().advance(3000);
    EngineFixture::spin(600);
    if (outcome == "not written") {
        QCOMPARE(engine->waitingResults(), 1);
        QVERIFY(RawSqlite::exec(file, "DROP TRIGGER nostore;"));
        LumoClock::instance().advance(1000);
        QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
    }
    QCOMPARE(engine->waitingResults(), 0);
    QCOMPARE(storedSeed(101), stored);
    const QStringList warnings = EngineFixture::shown("warn");
    QCOMPARE(warnings.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) {
        QVERIFY2(warnings.first().startsWith(box), qPrintable(warnings.first()));
        QVERIFY2(
            outcome != "rejected" || !warnings.first().contains("Empfangsbestätigung"), qPrintable(warnings.first()));
    }
}

void TestEngineReceived::resultWaitsWhileTheFileIsOutOfReach_data()
{
    QTest::addColumn<bool>("asWritten"); // the folder's rights go as the result is being written
    QTest::newRow("out of reach when it comes") << false;
    QTest::newRow("out of reach as it is written") << true;
}

// The folder of the open file may not be searched for a while: the Chief's result is kept,
// unacknowledged, for the open file, which is not taken as moved; one box says that the file
// cannot be reached now and that the result is stored once it can, and so it is, once, and told.
void TestEngineReceived::resultWaitsWhileTheFileIsOutOfReach()
{
    QFETCH(bool, asWritten);
    VararazavIzidaDB& db = f.fx->db;
    const QString file = db.fileName;
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const Starter_t sheet = head(101);
    // Root passes by a folder's rights: without these, the test meets them as every user does.
    const WithoutCapabilities asEveryUser((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    const auto giveBack = qScopeGuard([&folder] { ::chmod(folder.constData(), 0755); });
    std::unique_ptr<StatementHook> hook;
    if (asWritten) {
        hook.reset(new StatementHook(file, "INTO wertung VALUES", [&folder] { ::chmod(folder.constData(), 0); }));
        // The hook reaches the connections opened while it lives.
        QVERIFY2(db.open(file), qPrintable(db.lastError));
    } else {
        QCOMPARE(::chmod(folder.constData(), 0), 0);
    }
    receive(sheet, 3, 2, f.chief1);
    struct stat st;
    const bool refused = ::stat(QFile::encodeName(file).constData(), &st) != 0 && errno == EACCES;
    ::chmod(folder.constData(), refused ? 0 : 0755);
    if (!refused)
        QSKIP("the folder's rights do not hold for this test here");
    if (asWritten)
        QVERIFY(hook->ran());
    QCOMPARE(engine->waitingResults(), 1);
    QCOMPARE(present->count(), 0);
    QVERIFY(!db.movedOnDisk());
    const QString told = db.outOfReachText();
    QVERIFY(told.contains("ist gerade nicht erreichbar"));
    const auto* line = engine->findChild<QLabel*>(QStringLiteral("waitingResults"));
    QVERIFY(line && line->isVisibleTo(engine));
    QCOMPARE(
        line->toolTip(), QString("Wertungsbogen 101 vom Chief 1 wartet: die Datenbank ist gerade nicht erreichbar"));
    // The Chief's resends are over: one box.
    LumoClock::instance().advance(int(ZozozWaitingResults::giveUpMs()) + 500);
    EngineFixture::spin(50);
    QStringList warnings = EngineFixture::shown("warn");
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(told.toHtmlEscaped()), qPrintable(warnings.first()));
    QVERIFY2(warnings.first().endsWith("das Programm speichert sie selbst, sobald die Datenbank wieder erreichbar "
                                       "ist, und sagt es dann."),
        qPrintable(warnings.first()));
    QCOMPARE(engine->waitingResults(), 1);
    QCOMPARE(::chmod(folder.constData(), 0755), 0);
    hook.reset();
    LumoClock::instance().advance(1000);
    QVERIFY(RawNetPeer::waitFor([&] { return engine->waitingResults() == 0; }, 3000));
    QCOMPARE(resultRows(101).size(), 3);
    QCOMPARE(storedSeed(101), seedPanels(2));
    QCOMPARE(present->count(), 1);
    QVERIFY(!db.movedOnDisk());
    QVERIFY(!line->isVisibleTo(engine));
    bool toldStored = false;
    for (const QString& text : EngineFixture::notificationTexts())
        toldStored = toldStored || text.contains("Die wartende Wertung für den Starter 101 ist jetzt gespeichert.");
    QVERIFY(toldStored);
    QCOMPARE(EngineFixture::shown("warn"), warnings);
}

QTEST_MAIN(TestEngineReceived)
#include "tst_enginereceived.moc"
