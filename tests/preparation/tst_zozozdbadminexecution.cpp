// lumo-test: netns
// "letzte Änderungen" during the competition over the engine's office file: absence marks sent to
// the real network engine and read back with plain SQL, out of competition, the late change of one
// sheet by a silent import, and the starter hook while the engine stores what a Chief sent.
#include "preparation/zozozdbadmin.h"
#include "preparation/zozozwblisting.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumolockwait.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"
#include "frame/basetext.h"
#include "frame/lumodialog.h"
#include "frame/wbedit.h"
#include "import/meldeimportdialog.h"
#include "import/xmlexporter.h"
#include "office/durchfuehrungfenster.h"
#include "office/zozoznetengine.h"
#include "scoring/wertungsbogen.h"

#include "enginefixture.h"
#include "heldfile.h"
#include "holdwatch.h"
#include "rawsqlite.h"
#include "scriptedchief.h"
#include "storingeditors.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <algorithm>
#include <cstring>

namespace {

QTreeWidgetItem* row(ZozozDBAdmin& admin, int id)
{
    for (QTreeWidgetItemIterator it(admin.sheetListing()->treeWidget()); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == id)
            return *it;
    return nullptr;
}

void tick(ZozozDBAdmin& admin, const QList<int>& ids)
{
    for (int id : ids)
        if (QTreeWidgetItem* item = row(admin, id))
            item->setCheckState(0, Qt::Checked);
}

QList<int> ticked(ZozozDBAdmin& admin)
{
    QList<int> ids;
    admin.sheetListing()->getSelectedIDs(ids, true);
    return ids;
}

const int category = makeCombinedID(1, 2, 7); // the fixture's sheets: single, female, age class 7

} // namespace

class TestZozozDBAdminExecution : public QObject
{
    Q_OBJECT

    EngineFixture f;
    StoringEditors editors;

    VararazavIzidaDB& db() { return f.fx->db; }
    int wb(int startNr) { return db().getWbIdByStartNr(startNr); }
    // State of each stored result of the sheet, in the order written.
    QStringList states(int startNr)
    {
        QStringList out;
        const QByteArray sql
            = "SELECT State FROM wertung WHERE WbID = " + QByteArray::number(wb(startNr)) + " ORDER BY ID;";
        for (const QStringList& r : RawSqlite::rows(db().fileName, sql.constData()))
            out << r.value(0);
        return out;
    }
    QStringList sheetIds()
    {
        QStringList out;
        for (const QStringList& r : RawSqlite::rows(db().fileName, "SELECT ID FROM starter ORDER BY ID;"))
            out << r.value(0);
        return out;
    }
    // A scored result for 103, whose name is no markup, and a sheet without start number: neither
    // may reach a question, and 103 is named as left unchanged.
    int scoredAndUnnumbered()
    {
        Starter_t scored = Starter_t();
        if (!db().getStarterByID(scored, wb(103)))
            return -1;
        qstrncpy(scored.WbName, "Carla <i>Cramer</i>", sizeof scored.WbName);
        if (db().updateStarter(&scored) != 1)
            return -1;
        Wertung_t w;
        memset(&w, 0, sizeof w);
        w.WbID = wb(103);
        w.WettID = f.fx->wettId;
        w.State = 4;
        w.Gericht = 1;
        if (db().insertWertung(&w) <= 0)
            return -1;
        Starter_t s = Starter_t();
        if (!db().getStarterByID(s, wb(101)))
            return -1;
        qstrncpy(s.WbName, "Ohne Nummer", sizeof s.WbName);
        return db().insertStarter(&s);
    }
    static QStringList shown(const QString& kind) { return EngineFixture::shown(kind); }
    // The engine stores what the floor's Chief sent: the sheet with exercise `row` corrected, and
    // `panels` results.
    void chiefStores(int startNr, int row, int panels)
    {
        Starter_t stored = Starter_t();
        db().getStarterByID(stored, wb(startNr));
        Starter_t sent = Starter_t();
        sent.Startnummer = startNr;
        sent.m_w = stored.m_w;
        sent.AK = stored.AK;
        memcpy(sent.WbName, stored.WbName, sizeof sent.WbName);
        memcpy(sent.u, stored.u, sizeof sent.u);
        qstrncpy(sent.u[row], "1013a", sizeof sent.u[row]);
        WertungList results;
        results.setAutoDelete(true);
        for (int p = 1; p <= panels; ++p)
            results.append(new Wertung_t(ScriptedChief::panelWertung(4, p)));
        f.engine->wholeWertungReceived(sent, results, f.chief1);
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("LUMO_NETNS"))
            QSKIP("not inside a private network namespace: refusing to open the scoring network on real interfaces");
        LumoPrompt::instance().setTestMode(true);
    }
    void init()
    {
        QVERIFY2(f.setUp(), qPrintable(f.error));
        // Floor 1 runs with its Chief (not on the network): the marked sheets go out to it.
        QVERIFY(f.driveFloor1(9));
        LumoPrompt::instance().clearShown();
        setAutoDisziAdapt(false);
        setDisziIncluded(category, true);
    }
    void cleanup()
    {
        while (LumoPrompt::instance().ask(nullptr, QString(), QString(),
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore, QMessageBox::Ignore)
            != QMessageBox::Ignore) { }
        while (LumoPrompt::instance().choose(nullptr, QString(), QString(), { "a", "b", "c" }, 2) != 2) { }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<LumoDialog*>(w))
                delete w;
        f.tearDown();
    }

    void absence_data();
    void absence();
    void alreadyMarked_data();
    void alreadyMarked();
    void markingWhileAnotherProgramHolds_data();
    void markingWhileAnotherProgramHolds();
    void chiefResultDuringTheWait();
    void offerIsWhatIsDoneAndScoresStay_data();
    void offerIsWhatIsDoneAndScoresStay();
    void startenRefusedKeepsMarkAndNamesIt();
    void ooc_data();
    void ooc();
    void otherTabsRefuse();
    void engineStoreNeverAsks();
    void executionFace();
};

void TestZozozDBAdminExecution::absence_data()
{
    QTest::addColumn<int>("first"); // answer to the first question, NoButton: unanswered
    QTest::addColumn<int>("choice"); // the second question, -1: unanswered
    QTest::addColumn<QList<int>>("sent"); // start numbers announced to the engine as marked, in order
    QTest::addColumn<QStringList>("states101");
    QTest::addColumn<QStringList>("states102");

    const QStringList none;
    QTest::newRow("both confirmed: Fehlt becomes Attest")
        << int(QMessageBox::Yes) << 0 << QList<int>({ 101, 102 }) << QStringList({ "5" }) << QStringList({ "5" });
    QTest::newRow("nobody asked: nothing changes")
        << int(QMessageBox::NoButton) << -1 << QList<int>() << none << QStringList({ "6" });
    QTest::newRow("No first: the second question still runs")
        << int(QMessageBox::No) << 0 << QList<int>({ 102 }) << none << QStringList({ "5" });
    QTest::newRow("Starten removes the mark")
        << int(QMessageBox::Yes) << 1 << QList<int>({ 101 }) << QStringList({ "5" }) << none;
    QTest::newRow("cancelled second: the first is not marked either")
        << int(QMessageBox::Yes) << 2 << QList<int>() << none << QStringList({ "6" });
}

void TestZozozDBAdminExecution::absence()
{
    QFETCH(int, first);
    QFETCH(int, choice);
    QFETCH(QList<int>, sent);
    QFETCH(QStringList, states101);
    QFETCH(QStringList, states102);

    f.engine->Attest(102, false);
    QCOMPARE(states(102), QStringList({ "6" }));
    const int unnumbered = scoredAndUnnumbered();
    QVERIFY(unnumbered > 0);
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    connect(&admin, &ZozozDBAdmin::absenceStored, f.engine, &ZozozNetEngine::absenceStored);
    QSignalSpy spy(&admin, &ZozozDBAdmin::absenceStored);
    QVERIFY(row(admin, wb(102))->font(0).strikeOut());
    const QList<int> chosen { wb(101), wb(102), wb(103), unnumbered };
    tick(admin, chosen);
    LumoPrompt::instance().clearShown();
    if (first != QMessageBox::NoButton)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(first));
    if (choice >= 0)
        LumoPrompt::instance().pushChoice(choice);

    admin.attest();

    QList<int> emitted;
    for (const QList<QVariant>& args : qAsConst(spy))
        emitted << db().getStartNrByWbId(args.at(0).toInt());
    QCOMPARE(emitted, sent);
    QCOMPARE(states(101), states101);
    QCOMPARE(states(102), states102);
    QCOMPARE(states(103), QStringList({ "4" }));

    const QList<LumoPrompt::Shown> boxes = LumoPrompt::instance().shown();
    QCOMPARE(boxes.size(), 3);
    // The scored sheet is not left out without a word: it is named before the questions.
    QCOMPARE(boxes.at(0).kind, QStringLiteral("inform"));
    QCOMPARE(boxes.at(0).text,
        QString("Die folgenden Starter wurden <b>bereits gewertet</b> und bleiben unverändert:<br><b><br>103 "
                "&nbsp;&nbsp;Carla &lt;i&gt;Cramer&lt;/i&gt;</b><br><br><b>Attest/Fehlt ist nicht mehr "
                "möglich!</b>"));
    QCOMPARE(boxes.at(1).kind, QStringLiteral("ask"));
    QVERIFY(boxes.at(1).text.contains("fehlend <b>MIT Attest</b>"));
    QVERIFY(boxes.at(1).text.contains("<br>101 &nbsp;&nbsp;Anna Alt"));
    QCOMPARE(boxes.at(2).kind, QStringLiteral("choose"));
    QVERIFY(boxes.at(2).text.contains("<br>102 &nbsp;&nbsp;Berta Bach"));
    QCOMPARE(boxes.at(2).buttons, QStringList({ "MIT Attest", "Starten", baseText(4) }));
    for (const LumoPrompt::Shown& box : boxes.mid(1))
        QVERIFY(!box.text.contains("103") && !box.text.contains("Carla"));
    for (const LumoPrompt::Shown& box : boxes)
        QVERIFY(!box.text.contains("Ohne Nummer"));

    // Nothing done, nothing looks done: the ticks stay.
    const bool changed = states101 != QStringList() || states102 != QStringList({ "6" });
    QList<int> left = ticked(admin);
    std::sort(left.begin(), left.end());
    QList<int> all = chosen;
    std::sort(all.begin(), all.end());
    QCOMPARE(left, changed ? QList<int>() : all);
    // The listing strikes through exactly the sheets marked absent.
    QCOMPARE(row(admin, wb(101))->font(0).strikeOut(), !states101.isEmpty());
    QCOMPARE(row(admin, wb(102))->font(0).strikeOut(), !states102.isEmpty());
}

void TestZozozDBAdminExecution::alreadyMarked_data()
{
    QTest::addColumn<int>("stored"); // 5 Attest, 6 Fehlt
    QTest::addColumn<bool>("attest"); // the button
    QTest::addColumn<int>("answer"); // the choice, or LumoPrompt::Closed
    QTest::addColumn<QStringList>("after"); // states of the sheet's rows; empty: starts

    for (const int stored : { 5, 6 }) {
        for (const bool attest : { true, false }) {
            const QByteArray name = QByteArray(stored == 5 ? "Attest" : "Fehlt") + ", " + (attest ? "Attest" : "Fehlt");
            const QStringList unchanged { QString::number(stored) };
            QTest::newRow((name + ", again").constData())
                << stored << attest << 0 << QStringList { attest ? "5" : "6" };
            QTest::newRow((name + ", Starten").constData()) << stored << attest << 1 << QStringList();
            QTest::newRow((name + ", cancel").constData()) << stored << attest << 2 << unchanged;
            QTest::newRow((name + ", closed").constData()) << stored << attest << int(LumoPrompt::Closed) << unchanged;
        }
    }
}

// A sheet already marked absent: the box offers the mark again, "Starten" and a way out; only a
// click on one of the first two changes anything.
void TestZozozDBAdminExecution::alreadyMarked()
{
    QFETCH(int, stored);
    QFETCH(bool, attest);
    QFETCH(int, answer);
    QFETCH(QStringList, after);

    f.engine->Attest(102, stored == 5);
    const char* all = "SELECT * FROM wertung ORDER BY ID;";
    const QList<QStringList> before = RawSqlite::rows(db().fileName, all);
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    connect(&admin, &ZozozDBAdmin::absenceStored, f.engine, &ZozozNetEngine::absenceStored);
    QSignalSpy announced(&admin, &ZozozDBAdmin::absenceStored);
    tick(admin, { wb(102) });
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushChoice(answer);
    if (attest)
        admin.attest();
    else
        admin.attestFehlt();

    const QList<LumoPrompt::Shown> boxes = LumoPrompt::instance().shown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, QStringLiteral("choose"));
    const QString v = attest ? QStringLiteral("MIT Attest") : QStringLiteral("OHNE Attest");
    QCOMPARE(boxes.first().buttons, QStringList({ v, "Starten", baseText(4) }));
    QCOMPARE(states(102), after);
    QCOMPARE(announced.count(), answer == 0 ? 1 : 0);
    const bool unchanged = answer != 0 && answer != 1;
    if (unchanged)
        QCOMPARE(RawSqlite::rows(db().fileName, all), before);
    QCOMPARE(ticked(admin), unchanged ? QList<int>({ wb(102) }) : QList<int>());
    QCOMPARE(row(admin, wb(102))->font(0).strikeOut(), !after.isEmpty());
}

void TestZozozDBAdminExecution::markingWhileAnotherProgramHolds_data()
{
    QTest::addColumn<QByteArray>("hold"); // what the other program runs and keeps open
    QTest::addColumn<int>("holdMs"); // by the program's clock, from the click
    QTest::addColumn<int>("sheets");
    QTest::addColumn<bool>("stored");

    const QByteArray reader("BEGIN; SELECT COUNT(*) FROM wertung;"); // another office comparing, a backup
    const QByteArray writer("BEGIN IMMEDIATE; DELETE FROM wertung WHERE 0;"); // a writer before its commit
    const QByteArray alone("BEGIN EXCLUSIVE;"); // a writer in its commit: nothing is read meanwhile
    for (const int sheets : { 10, 46 }) {
        const QByteArray n = QByteArray::number(sheets) + " sheets";
        // The write waits as long as a commit does, the reads before the questions as long as opening.
        QTest::newRow(("reader 1 s, " + n).constData()) << reader << 1000 << sheets << true;
        QTest::newRow(("reader 2 s, " + n).constData()) << reader << 2000 << sheets << false;
        QTest::newRow(("reader 3 s, " + n).constData()) << reader << 3000 << sheets << false;
        QTest::newRow(("writer 1 s, " + n).constData()) << writer << 1000 << sheets << true;
        QTest::newRow(("writer 3 s, " + n).constData()) << writer << 3000 << sheets << false;
        QTest::newRow(("exclusive 2 s, " + n).constData()) << alone << 2000 << sheets << true;
        QTest::newRow(("exclusive 10 s, " + n).constData()) << alone << 10000 << sheets << false;
    }
}

// Sheets marked while another program holds the file: the windows go on answering (a timer of the
// event loop never waits over 300 ms) while the dialog says that it waits and takes no clicks; then
// either every sheet is marked or none, with one box, and the same click marks them once the file
// is free.
void TestZozozDBAdminExecution::markingWhileAnotherProgramHolds()
{
    QFETCH(QByteArray, hold);
    QFETCH(int, holdMs);
    QFETCH(int, sheets);
    QFETCH(bool, stored);

    QList<int> chosen { wb(101), wb(102), wb(103) };
    for (int n = 104; chosen.size() < sheets; ++n)
        chosen << f.fx->addStarter(n, QStringLiteral("Starter %1").arg(n));
    QVERIFY(!chosen.contains(-1) && !chosen.contains(0));
    const char* all = "SELECT * FROM wertung ORDER BY ID;";
    const QList<QStringList> before = RawSqlite::rows(db().fileName, all);
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    connect(&admin, &ZozozDBAdmin::absenceStored, f.engine, &ZozozNetEngine::absenceStored);
    QSignalSpy announced(&admin, &ZozozDBAdmin::absenceStored);
    admin.resize(1024, 700);
    admin.show();
    tick(admin, chosen);
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);

    // Closing the dialog while it waits is refused: its marks are still under way.
    int closed = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (!admin.isEnabled() && !closed)
            closed = admin.close() ? 1 : -1;
    });
    closer.start(5);
    const HoldWatch watch = whileHeld(
        db().fileName, db().handle, hold, holdMs, [&] { admin.attest(); }, &admin);
    closer.stop();
    QCOMPARE(closed, -1);
    QVERIFY(admin.isVisible());
    QVERIFY2(watch.error.isEmpty(), qPrintable(watch.error));
    qInfo("longest stall %lld ms (gap %lld ms), waited %lld ms", watch.stall, watch.gap, watch.waited);
    QVERIFY2(watch.stall <= 300, qPrintable(QString("the event loop stood still for %1 ms").arg(watch.stall)));
    // It said that it waits, and took nothing meanwhile; afterwards everything is as before.
    QVERIFY(watch.toldWaiting);
    QVERIFY(admin.isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    for (const QLabel* line : admin.findChildren<QLabel*>())
        QVERIFY(line->text() != LumoLockWait::waitingText());

    const QList<LumoPrompt::Shown> boxes = LumoPrompt::instance().shown();
    const bool readsWaited = hold == QByteArray("BEGIN EXCLUSIVE;");
    QStringList kinds;
    for (const LumoPrompt::Shown& box : boxes)
        kinds << box.kind;
    // Held past the reads' wait: no question is asked for what cannot be read.
    const QStringList expected = stored ? QStringList { "ask" }
        : readsWaited                   ? QStringList { "warn" }
                                        : QStringList { "ask", "warn" };
    QCOMPARE(kinds, expected);
    int marked = 0;
    for (int id : chosen)
        marked += int(db().sheetResult(id) == SheetResult::Attest);
    QCOMPARE(marked, stored ? sheets : 0);
    QCOMPARE(announced.count(), marked);
    if (!stored) {
        QCOMPARE(boxes.last().text,
            "Attest/Fehlt wurde <b>nicht gespeichert</b>, kein Starter wurde geändert:<br><br>"
                + LumoDB::lockedText().toHtmlEscaped());
        QCOMPARE(RawSqlite::rows(db().fileName, all), before);
        QList<int> left = ticked(admin);
        std::sort(left.begin(), left.end());
        std::sort(chosen.begin(), chosen.end());
        QCOMPARE(left, chosen);
        for (int id : chosen)
            QVERIFY(!row(admin, id)->font(0).strikeOut());
        // The other program has gone: the same click marks them all.
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        admin.attest();
        for (int id : chosen)
            QCOMPARE(db().sheetResult(id), SheetResult::Attest);
    }
    QVERIFY(ticked(admin).isEmpty());
    for (int id : chosen)
        QVERIFY(row(admin, id)->font(0).strikeOut());
}

// A floor's result that comes in while the dialog waits for the file is kept by the engine, which
// stores it once the other program has let go, beside every mark: nothing the office holds is lost
// to the wait, and no transaction stands open across it.
void TestZozozDBAdminExecution::chiefResultDuringTheWait()
{
    QList<int> chosen { wb(101), wb(102) };
    for (int n = 104; chosen.size() < 10; ++n)
        chosen << f.fx->addStarter(n, QStringLiteral("Starter %1").arg(n));
    QVERIFY(!chosen.contains(-1) && !chosen.contains(0));
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    connect(&admin, &ZozozDBAdmin::absenceStored, f.engine, &ZozozNetEngine::absenceStored);
    admin.show();
    tick(admin, chosen);
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QSignalSpy present(f.engine, SIGNAL(wertungPresent(int)));
    bool sent = false;
    QTimer during;
    during.setSingleShot(true);
    connect(&during, &QTimer::timeout, [&] {
        sent = true;
        chiefStores(103, 1, 2);
    });
    during.start(150);
    const HoldWatch watch = whileHeld(
        db().fileName, db().handle, "BEGIN; SELECT COUNT(*) FROM wertung;", 1000, [&] { admin.attest(); }, &admin);
    during.stop();
    QVERIFY2(watch.error.isEmpty(), qPrintable(watch.error));
    QVERIFY(sent);
    QVERIFY2(watch.stall <= 300, qPrintable(QString("the event loop stood still for %1 ms").arg(watch.stall)));
    for (int id : chosen)
        QCOMPARE(db().sheetResult(id), SheetResult::Attest);
    // The engine's own tries store the result it kept.
    for (int i = 0; i < 20 && states(103).size() < 2; ++i) {
        LumoClock::instance().advance(500);
        EngineFixture::spin(20);
    }
    QCOMPARE(states(103), QStringList({ "4", "4" }));
    QCOMPARE(present.count(), chosen.size() + 1);
}

void TestZozozDBAdminExecution::offerIsWhatIsDoneAndScoresStay_data()
{
    // Rows of sheet 103 in the order stored: competition (0 the current one, 1 another), panel, state,
    // time stamp.
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("action"); // the button; "Starten" answers the second question so
    QTest::addColumn<QString>("offer"); // "mark" first question, "again" second question, "told" left unchanged
    QTest::addColumn<QStringList>("after"); // states by row id
    QTest::addColumn<int>("verdict"); // SheetResult afterwards

    const int scored = int(SheetResult::Scored), attest = int(SheetResult::Attest), fehlt = int(SheetResult::Fehlt),
              none = int(SheetResult::NotScored);
    const QList<int> scoreBelowAttest { 0, 1, 4, 100, 0, 2, 5, 100 };
    const QList<int> hiddenScore { 0, 1, 4, 100, 0, 1, 6, 200 };
    const QList<int> absentTwice { 0, 1, 6, 100, 0, 2, 6, 100 };
    const QList<int> running { 0, 1, 0, 100 };
    QTest::newRow("nothing stored, Attest") << QList<int>() << "Attest"
                                            << "mark" << QStringList { "5" } << attest;
    QTest::newRow("running, Fehlt") << running << "Fehlt"
                                    << "mark" << QStringList { "6" } << fehlt;
    QTest::newRow("running, No then Starten") << running << "Starten"
                                              << "mark" << QStringList { "0" } << none;
    QTest::newRow("scored, Fehlt") << QList<int> { 0, 1, 4, 100 } << "Fehlt"
                                   << "told" << QStringList { "4" } << scored;
    QTest::newRow("4,5 Fehlt") << scoreBelowAttest << "Fehlt"
                               << "again" << QStringList { "4", "6" } << fehlt;
    QTest::newRow("4,5 Attest") << scoreBelowAttest << "Attest"
                                << "again" << QStringList { "4", "5" } << attest;
    QTest::newRow("4,5 Starten") << scoreBelowAttest << "Starten"
                                 << "again" << QStringList { "4" } << scored;
    QTest::newRow("5,4 Attest") << QList<int> { 0, 1, 5, 100, 0, 2, 4, 100 } << "Attest"
                                << "told" << QStringList { "5", "4" } << scored;
    QTest::newRow("6,6 Attest") << absentTwice << "Attest"
                                << "again" << QStringList { "5", "5" } << attest;
    QTest::newRow("6,6 Starten") << absentTwice << "Starten"
                                 << "again" << QStringList() << none;
    QTest::newRow("score hidden by a newer absence, Attest") << hiddenScore << "Attest"
                                                             << "again" << QStringList { "4", "5" } << attest;
    QTest::newRow("score hidden by a newer absence, Starten") << hiddenScore << "Starten"
                                                              << "again" << QStringList { "4" } << scored;
    QTest::newRow("4,1,6 Attest") << QList<int> { 0, 1, 4, 100, 0, 2, 1, 100, 0, 3, 6, 100 } << "Attest"
                                  << "again" << QStringList { "4", "1", "5" } << attest;
    QTest::newRow("running beside an absence, Starten") << QList<int> { 0, 1, 0, 100, 0, 2, 5, 100 } << "Starten"
                                                        << "again" << QStringList { "0" } << none;
    // The other competition keeps its mark, now of the new kind; this one gets its own.
    QTest::newRow("absent elsewhere, Attest") << QList<int> { 1, 1, 6, 100 } << "Attest"
                                              << "again" << QStringList { "5", "5" } << attest;
    QTest::newRow("absent elsewhere, scored here") << QList<int> { 1, 1, 6, 100, 0, 1, 4, 100 } << "Fehlt"
                                                   << "told" << QStringList { "6", "4" } << scored;
}

// What the entries administration offers for a sheet is what the engine and the database then do,
// and no sequence of Attest, Fehlt and Starten changes or removes a score.
void TestZozozDBAdminExecution::offerIsWhatIsDoneAndScoresStay()
{
    QFETCH(QList<int>, stored);
    QFETCH(QString, action);
    QFETCH(QString, offer);
    QFETCH(QStringList, after);
    QFETCH(int, verdict);

    WettkampfEintrag_t other;
    other.Datum = QDate(2024, 5, 10);
    other.Name = QStringLiteral("Vortag");
    const int elsewhere = db().insertWettkampf(&other);
    QVERIFY(elsewhere > 0);
    for (int i = 0; i + 3 < stored.size(); i += 4) {
        Wertung_t w = ScriptedChief::panelWertung(i + 1, stored.at(i + 1));
        w.WbID = wb(103);
        w.WettID = stored.at(i) ? elsewhere : f.fx->wettId;
        w.Startnummer = 103;
        w.State = stored.at(i + 2);
        w.timeStamp = stored.at(i + 3);
        QVERIFY(db().insertWertung(&w) > 0);
    }
    const char* scoreRows = "SELECT * FROM wertung WHERE State = 4 ORDER BY ID;";
    const QList<QStringList> scores = RawSqlite::rows(db().fileName, scoreRows);

    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    connect(&admin, &ZozozDBAdmin::absenceStored, f.engine, &ZozozNetEngine::absenceStored);
    tick(admin, { wb(103) });
    LumoPrompt::instance().clearShown();
    const bool starten = action == QLatin1String("Starten");
    LumoPrompt::instance().pushAnswer(starten ? QMessageBox::No : QMessageBox::Yes);
    LumoPrompt::instance().pushChoice(starten ? 1 : 0);
    if (action == QLatin1String("Attest"))
        admin.attest();
    else
        admin.attestFehlt();

    QStringList offered;
    for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown()) {
        if (!box.text.contains("<br>103 &nbsp;"))
            continue;
        if (box.kind == QLatin1String("ask"))
            offered << QStringLiteral("mark");
        else if (box.kind == QLatin1String("choose"))
            offered << QStringLiteral("again");
        else if (box.kind == QLatin1String("inform") && box.text.contains("<b>bereits gewertet</b>"))
            offered << QStringLiteral("told");
    }
    QCOMPARE(offered, QStringList { offer });
    // Nothing refused what was offered, and nothing else was said.
    QCOMPARE(shown("warn"), QStringList());
    QCOMPARE(shown("inform").size(), offer == QLatin1String("told") ? 1 : 0);
    QCOMPARE(states(103), after);
    QCOMPARE(RawSqlite::rows(db().fileName, scoreRows), scores);
    QCOMPARE(int(db().sheetResult(wb(103))), verdict);
    // The listing shows what is stored.
    QCOMPARE(row(admin, wb(103))->font(0).strikeOut(), WertungListeDB::isAbsent(SheetResult(verdict)));
}

void TestZozozDBAdminExecution::startenRefusedKeepsMarkAndNamesIt()
{
    f.engine->Attest(102, false);
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    QSignalSpy spy(&admin, &ZozozDBAdmin::absenceStored);
    // The category is no longer offered and the hook's question is answered No.
    setDisziIncluded(category, false);
    tick(admin, { wb(102) });
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushChoice(1);
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    admin.attestFehlt();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(states(102), QStringList({ "6" }));
    const QStringList warnings = shown("warn");
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(
        warnings.first().contains("<b>102</b>") && warnings.first().contains("refused"), qPrintable(warnings.first()));
    QVERIFY(row(admin, wb(102))->font(0).strikeOut());
}

void TestZozozDBAdminExecution::ooc_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("marked"); // start numbers in table OOC afterwards
    QTest::addColumn<bool>("ticksStay");

    QTest::newRow("Yes marks, once") << int(QMessageBox::Yes) << QStringList({ "101", "102", "103" }) << false;
    QTest::newRow("No removes") << int(QMessageBox::No) << QStringList() << false;
    QTest::newRow("Cancel keeps marks and ticks") << int(QMessageBox::Cancel) << QStringList({ "101" }) << true;
}

void TestZozozDBAdminExecution::ooc()
{
    QFETCH(int, answer);
    QFETCH(QStringList, marked);
    QFETCH(bool, ticksStay);

    db().insertOOC(f.fx->wettId, wb(101));
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    const QList<int> three { wb(101), wb(102), wb(103) };
    tick(admin, three);
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    admin.ooc();

    QCOMPARE(shown("ask").size(), 1);
    QVERIFY(shown("ask").first().startsWith("Wollen Sie die 3 Starter als <b>außer Konkurrenz</b>"));
    const QByteArray sql = "SELECT s.StartNr FROM OOC o JOIN starterliste s ON s.WbId = o.wb WHERE o.competition = "
        + QByteArray::number(f.fx->wettId) + " ORDER BY s.StartNr;";
    QStringList stored;
    for (const QStringList& r : RawSqlite::rows(db().fileName, sql.constData()))
        stored << r.value(0);
    QCOMPARE(stored, marked);
    QCOMPARE(ticked(admin), ticksStay ? three : QList<int>());
    for (int n : { 101, 102, 103 })
        QCOMPARE(row(admin, wb(n))->text(0).endsWith(" (AK)"), marked.contains(QString::number(n)));
}

void TestZozozDBAdminExecution::otherTabsRefuse()
{
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    for (int tab : { 1, 2 }) {
        admin.tabs()->setCurrentIndex(tab);
        LumoPrompt::instance().clearShown();
        admin.attest();
        admin.attestFehlt();
        admin.ooc();
        admin.importLastChange();
        QCOMPARE(shown("inform"),
            QStringList({ "Es kann nur <b>Startern</b> ein Attest/Fehlt zugewiesen werden!",
                "Es kann nur <b>Startern</b> ein Attest/Fehlt zugewiesen werden!",
                "Es kann nur <b>Startern</b> ein außer Konkurrenz zugewiesen werden!",
                "Es können nur <b>Starter</b> per Import geändert werden!" }));
    }
}

void TestZozozDBAdminExecution::engineStoreNeverAsks()
{
    ZozozDBAdmin admin(nullptr, &db(), &f.reglement, true);
    QSignalSpy passed(&admin, &ZozozDBAdmin::engineSheetPassed);
    setDisziIncluded(category, false);
    // The Chief sends 103 with a corrected exercise and its results.
    LumoPrompt::instance().clearShown();
    chiefStores(103, 1, 2);

    QCOMPARE(LumoPrompt::instance().shown().size(), 0);
    QCOMPARE(states(103).size(), 2);
    QCOMPARE(RawSqlite::value(db().fileName,
                 QByteArray("SELECT u1 FROM starter WHERE ID = " + QByteArray::number(wb(103)) + ";").constData()),
        QStringLiteral("1013a"));
    QCOMPARE(passed.count(), 1);
    QVERIFY(passed.first().first().toString().contains("Carla Cramer"));
    // Outside the engine's store the hook asks as before.
    Starter_t again = Starter_t();
    QVERIFY(db().getStarterByID(again, wb(101)));
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QCOMPARE(db().updateStarter(&again), 0);
    QCOMPARE(shown("ask").size(), 1);
}

void TestZozozDBAdminExecution::executionFace()
{
    db().insertOOC(f.fx->wettId, wb(103));
    QWidget application;
    auto* face = new DurchfuehrungFenster(&application, &db(), &f.reglement, f.engine);
    face->resize(1024, 768);
    application.resize(1024, 768);
    application.show();
    face->show();
    QPushButton* open = nullptr;
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("letzte Änderungen"))
            open = b;
    QVERIFY(open);
    bool seen = false;
    int notes = -1;
    QTimer::singleShot(0, [&] {
        auto* admin = face->mdiArea()->findChild<ZozozDBAdmin*>();
        if (!admin)
            return;
        seen = true;
        // The dialog's absence reaches the engine, which stores it.
        tick(*admin, { wb(102) });
        LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        admin->attestFehlt();
        // A Chief's store of a sheet outside the offered categories becomes a notification.
        setDisziIncluded(category, false);
        const int before = EngineFixture::notifications().size();
        chiefStores(101, 2, 1);
        notes = EngineFixture::notifications().size() - before;
        QCoreApplication::processEvents();
        face->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/letzte_aenderungen.png"));
        admin->close();
    });
    open->click();
    QVERIFY(seen);
    QCOMPARE(states(102), QStringList({ "6" }));
    QCOMPARE(notes, 1);
    QCOMPARE(shown("ask").size(), 1);
    QTRY_VERIFY(face->mdiArea()->subWindowList().isEmpty());
}

QTEST_MAIN(TestZozozDBAdminExecution)
#include "tst_zozozdbadminexecution.moc"
