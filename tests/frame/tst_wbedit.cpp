// The routine-sheet editor on a real entries file: saving with its questions, failures and retries,
// undo and the modified state, the test report, the reactions to the database, printing.
#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "frame/disziplinartselector.h"
#include "frame/lumotoucharea.h"
#include "frame/printerdialog.h"
#include "frame/reglementviewer.h"
#include "frame/wbedit.h"
#include "frame/wbsportleredit.h"
#include "frame/wbubungsedit.h"
#include "pdftext.h"
#include "rawsqlite.h"
#include "reglementfixture.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest/QtTest>

namespace {

// An entries file whose sheets may stand in a start list.
class StartListDB : public MeldeListeDB
{
public:
    QSet<int> numbered; // sheets with start number 101
    // A nonzero number tells the editor that the sheet stands in a start list, 0 that it does not.
    // Cases switch this on by putting the ID of the stored sheet into numbered.
    int getStartNrByWbId(int ID) override { return numbered.contains(ID) ? 101 : 0; }
};

// The usual exercises of a stored sheet. Entered through the tables in newSheet they give 19,75
// points, stored as 1975.
const QStringList kExercises = { "1011a", "1012a", "1015a", "1301a" };

} // namespace

// Each case works on its own entries file from init(), while the rule book is written once. A case
// queues the answers in LumoPrompt first, then acts on the editor, then compares three things: the
// prompts shown, the editor's records and the rows read straight from the file.
class TestWbEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around each data row too, so the rows of savePaths or
    // report do not see each other's sheets.
    void init();
    void cleanup();
    void savePaths_data();
    void savePaths();
    void failedInsertIsRetried();
    void failedUpdateAsksTheRenameAgain();
    void openRaisesTheOpenEditor();
    void newSheet();
    void bestDateEmptyUntilTyped();
    void modifiedState();
    void initialErrorAfterHalfASecond();
    void report_data();
    void report();
    void handScoringKeepsTheTypedPoints();
    void disciplineChangeAsks();
    void changedElsewhereIsTakenOver();
    void removedElsewhere_data();
    void removedElsewhere();
    void importEditorWritesBack();
    void printForms_data();
    void printForms();
    void looksRight();

private:
    // The stored single sheet "Kür Anna" with its four exercises.
    int storeSheet(const QString& name = QStringLiteral("Kür Anna"), const QStringList& codes = kExercises);
    QStringList names() const;
    QStringList shownKinds() const;
    QString lastText(const QString& kind) const;

    // Declared before the databases, so it is destroyed after them: the rule book is closed before
    // its directory is deleted.
    QTemporaryDir dir;
    TestDatabase<StartListDB> file;
    ReglementDB rules;
    // IDs in the file of the current case; init() sets them again for each one.
    int club = 0;
    int anna = 0;
    int berta = 0;
};

void TestWbEdit::initTestCase()
{
    // Prompts are now recorded and answered from the queue. With real message boxes the run would
    // wait for a user.
    LumoPrompt::instance().setTestMode(true);
    ReglementFixture book = ReglementFixture::sample();
    // 1015a belongs to kExercises, 1016a is the exercise that raises the points in savePaths, and
    // 1012b completes the four standing turns in report.
    book.uebung(QStringLiteral("1015a"), QStringLiteral("Lenkerstand"), 7.0)
        .uebung(QStringLiteral("1016a"), QStringLiteral("Lenkerstand rückwärts"), 8.0)
        .uebung(QStringLiteral("1012b"), QStringLiteral("Standdrehung im Steiger rückwärts"), 4.5);
    QVERIFY2(book.write(dir.filePath(QStringLiteral("rules.ldb"))), qPrintable(book.errorText()));
    QVERIFY(rules.open(dir.filePath(QStringLiteral("rules.ldb")), true));
    // Accepts the print dialog without showing it and sends the pages to a PDF. The path is the
    // same for each print, which is why printForms removes the old file first.
    PrinterDialog::setExecHandler([this](QPrintDialog* dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(dir.filePath(QStringLiteral("sheet.pdf")));
        return int(QDialog::Accepted);
    });
}

void TestWbEdit::init()
{
    QVERIFY(file.open(QStringLiteral("entries")));
    // Must follow the open, so that the properties use the file of this case.
    LumoProps::instance()->setDatabase(file.db);
    club = SheetFixture::addVerein(*file.db, QStringLiteral("RV Adler"));
    anna = SheetFixture::addSportler(*file.db, club, QStringLiteral("Anna"), QStringLiteral("Ahrens"), 2, 2000);
    berta = SheetFixture::addSportler(*file.db, club, QStringLiteral("Berta"), QStringLiteral("Bauer"), 2, 2001);
    // Drops whatever the setup may have shown; shown() then starts with the first prompt of the
    // case.
    LumoPrompt::instance().clearShown();
}

void TestWbEdit::cleanup()
{
    // Editors left open by a case must not see the next case's file.
    QList<QPointer<WbEdit>> editors;
    // The editors are collected first and deleted afterwards, because deleting a window while
    // walking the widgets could leave dangling pointers in the list.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* editor = qobject_cast<WbEdit*>(w))
            editors << editor;
    }
    // Should one editor take another with it, its QPointer is null by then, and deleting null does
    // nothing.
    for (const QPointer<WbEdit>& editor : editors)
        delete editor.data();
    LumoPrompt::instance().clearShown();
}

// Builds the record, runs the checks on it and inserts it; the result is the ID the database
// returns. The checks get the address of the same record, so what they write into it reaches the
// stored row.
int TestWbEdit::storeSheet(const QString& name, const QStringList& codes)
{
    Starter_t s = SheetFixture::starter(1, 7, 2, codes);
    s.Verein = club;
    SheetFixture::setRider(s, 0, anna);
    // The limit counts bytes, not characters: "Kür Anna" has 8 characters but takes 9 bytes in
    // UTF-8, plus the terminator.
    toUtf8Buffer(s.WbName, name, int(sizeof s.WbName));
    Wertungsbogen check(file.db, &s, &rules);
    check.testAll();
    return file.db->insertStarter(&s);
}

// Reads the file itself and not the editor, so a case sees what was really stored. Sorted by ID, a
// newly inserted sheet is expected at the end.
QStringList TestWbEdit::names() const
{
    QStringList list;
    for (const QStringList& row : RawSqlite::rows(file.path, "SELECT WbName FROM starter ORDER BY ID;"))
        list << row.at(0);
    return list;
}

// The kinds in the order shown, such as "warn" and then "ask". An empty list means that no prompt
// appeared.
QStringList TestWbEdit::shownKinds() const
{
    QStringList kinds;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        kinds << s.kind;
    return kinds;
}

// Searches backwards for the newest prompt of this kind. Without one the result is empty, so a
// contains() check on it fails as it should.
QString TestWbEdit::lastText(const QString& kind) const
{
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    for (int i = shown.size() - 1; i >= 0; --i) {
        if (shown.at(i).kind == kind)
            return shown.at(i).text;
    }
    return QString();
}

// The answers are used up in the order in which save() asks. They are plain ints here, so that the
// column needs no type of its own, and become buttons again in savePaths.
void TestWbEdit::savePaths_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QStringList>("namesAfter");
    QTest::addColumn<QString>("asked"); // part of the last question, or empty for none

    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    QTest::newRow("copy is inserted") << "copy" << QList<int>() << true
                                      << QStringList { "Kür Anna", " Kopie: Kür Anna" } << "";
    // Yes inserts a second row and leaves the original under its old name; No, in the next row,
    // renames the one row in place.
    QTest::newRow("renamed, Yes: a new sheet")
        << "rename" << QList<int> { yes } << true << QStringList { "Kür Anna", "Kür 2027" } << "als neuen Bogen";
    QTest::newRow("renamed, No: updated")
        << "rename" << QList<int> { no } << true << QStringList { "Kür 2027" } << "als neuen Bogen";
    // No breaks the save off: the file keeps the old points and the editor stays modified.
    QTest::newRow("raised points in a start list, No")
        << "raise" << QList<int> { no } << false << QStringList { "Kür Anna" } << "erhöht!";
    // Two questions in a row. Yes accepts the higher points, No then declines the change of name,
    // and the sheet is stored as "Kür Anna".
    QTest::newRow("raised points, Yes, then keep the name")
        << "raise" << QList<int> { yes, no } << true << QStringList { "Kür Anna" } << "sollte";
    // Yes puts the athlete's name into the field but stores nothing yet; the user has to save
    // again.
    QTest::newRow("name check, Yes") << "name" << QList<int> { yes } << false << QStringList { "Kür Anna" }
                                     << "den/die Sportlernamen";
    // Raises the points just as "raise" does, but the sheet has no start number, so nothing is
    // asked.
    QTest::newRow("not in a start list: no questions")
        << "raise free" << QList<int>() << true << QStringList { "Kür Anna" } << "";
}

void TestWbEdit::savePaths()
{
    QFETCH(QString, setup);
    QFETCH(QList<int>, answers);
    QFETCH(bool, stored);
    QFETCH(QStringList, namesAfter);
    QFETCH(QString, asked);

    const int id = storeSheet();
    // Compared as a whole, so "raise free" gets no start number here, yet still takes the raising
    // branch below, which tests only the beginning.
    if (setup == QLatin1String("raise") || setup == QLatin1String("name"))
        file.db->numbered.insert(id);
    const int before = RawSqlite::value(file.path, "SELECT aufgestellt FROM starter;").toInt();
    // After the ID come two flags: open as a copy, and hand scoring.
    WbEdit* editor = WbEdit::open(file.db, &rules, id, setup == QLatin1String("copy"), false);
    QVERIFY(!editor->isModified() || setup == QLatin1String("copy"));
    if (setup == QLatin1String("rename"))
        editor->nameField()->setText(QStringLiteral("Kür 2027"));
    if (setup.startsWith(QLatin1String("raise"))) {
        // The current cell decides where insertRow() works, so it is set first. Row 3 then gets
        // 1016a, worth 8.0 in the rule book, which lifts the total above the stored one.
        editor->exerciseTable()->setCurrentCell(3, 0);
        editor->exerciseTable()->insertRow();
        editor->exerciseTable()->selected(3, editor->exerciseTable()->choices().at(0).indexOf("1016a"));
        QVERIFY(editor->workingCopy().aufgestellt > before);
    }
    // From here on shown() holds only what save() asks.
    LumoPrompt::instance().clearShown();
    for (int answer : answers)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));

    QCOMPARE(editor->save(), stored);
    QCOMPARE(names(), namesAfter);
    if (asked.isEmpty())
        QCOMPARE(shownKinds(), QStringList());
    else
        QVERIFY2(LumoPrompt::instance().shown().last().text.contains(asked),
            qPrintable(LumoPrompt::instance().shown().last().text));
    // The last row is the one the save wrote: the new row after an insert, the only row after an
    // update.
    const QList<QStringList> rows = RawSqlite::rows(file.path, "SELECT ID, aufgestellt FROM starter ORDER BY ID;");
    if (stored) {
        // The working copy is the stored row, with the ID the file gave it.
        QCOMPARE(editor->workingCopy().ID, rows.last().at(0).toInt());
        QCOMPARE(int(editor->workingCopy().aufgestellt), rows.last().at(1).toInt());
        QVERIFY(!editor->isModified());
    } else {
        QCOMPARE(rows.first().at(1).toInt(), before);
        // A refused save must not lose the input. The name check is left out, because that case
        // changes nothing before saving.
        QVERIFY(editor->isModified() || setup == QLatin1String("name"));
    }
    if (setup == QLatin1String("name"))
        QCOMPARE(editor->nameField()->text(), QStringLiteral("Anna Ahrens"));
}

void TestWbEdit::failedInsertIsRetried()
{
    const int stored = storeSheet();
    QVERIFY(stored > 0);
    // The trigger refuses inserts as long as blocker has a row. Deleting or inserting that row
    // switches the failure off and on while the trigger stays. The sheet above had to be stored
    // before this.
    QVERIFY(RawSqlite::exec(file.path,
        "CREATE TABLE blocker (x INTEGER); INSERT INTO blocker VALUES (1);"
        "CREATE TRIGGER block BEFORE INSERT ON starter WHEN (SELECT COUNT(*) FROM blocker) > 0 "
        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;"));

    // A copy, and a sheet stored as a new one after "als neuen Bogen speichern", each fail once.
    for (const bool copy : { true, false }) {
        LumoPrompt::instance().clearShown();
        WbEdit* editor = WbEdit::open(file.db, &rules, stored, copy, false);
        // Only the renamed sheet is asked about; a copy is inserted without a question.
        if (!copy) {
            editor->nameField()->setText(QStringLiteral("Kür Neu"));
            LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        }
        QVERIFY(!editor->save());
        // The message passes on the database's own error text, here the one from the trigger.
        QVERIFY(lastText(QStringLiteral("critical")).contains(QStringLiteral("gesperrt")));
        // Not the -1 the failed insert left: the next save inserts again.
        QCOMPARE(editor->workingCopy().ID, copy ? 0 : stored);
        QCOMPARE(names().size(), 1);

        QVERIFY(RawSqlite::exec(file.path, "DELETE FROM blocker;"));
        LumoPrompt::instance().clearShown();
        // The failed save did not settle the question, so the retry asks it again and needs a
        // second answer.
        if (!copy)
            LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
        QVERIFY(editor->save());
        if (!copy)
            QVERIFY(lastText(QStringLiteral("ask")).contains(QStringLiteral("als neuen Bogen")));
        QVERIFY(editor->workingCopy().ID > stored);
        QCOMPARE(names().size(), 2);
        QCOMPARE(names().first(), QStringLiteral("Kür Anna"));
        delete editor;
        // Prepares the second round: inserts are blocked again, and of the rows only the original,
        // which has the smallest ID, is left.
        QVERIFY(RawSqlite::exec(file.path, "INSERT INTO blocker VALUES (1);"));
        QVERIFY(RawSqlite::exec(file.path, "DELETE FROM starter WHERE ID > (SELECT MIN(ID) FROM starter);"));
    }
}

void TestWbEdit::failedUpdateAsksTheRenameAgain()
{
    const int id = storeSheet();
    // The trigger fires on inserts, yet this case saves an update. It therefore relies on the
    // update reaching the table as an insert; a plain SQL UPDATE would pass the block.
    QVERIFY(RawSqlite::exec(file.path,
        "CREATE TABLE blocker (x INTEGER); INSERT INTO blocker VALUES (1);"
        "CREATE TRIGGER block BEFORE INSERT ON starter WHEN (SELECT COUNT(*) FROM blocker) > 0 "
        "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END;"));
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    editor->nameField()->setText(QStringLiteral("Kür 2027"));
    LumoPrompt::instance().pushAnswer(QMessageBox::No); // update, not a new sheet
    QVERIFY(!editor->save());
    QVERIFY(lastText(QStringLiteral("critical")).contains(QStringLiteral("gesperrt")));
    // The saved copy may take the new name only after a successful write. Undo returns to it and
    // the rename question compares with it, so an early change would break both.
    QCOMPARE(QString::fromUtf8(editor->savedCopy().WbName), QStringLiteral("Kür Anna"));
    QCOMPARE(editor->workingCopy().ID, id);

    // Undo still gives the stored name back; saving again asks again.
    QVERIFY(RawSqlite::exec(file.path, "DELETE FROM blocker;"));
    LumoPrompt::instance().clearShown();
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    QVERIFY(editor->save());
    QVERIFY(lastText(QStringLiteral("ask")).contains(QStringLiteral("'Kür Anna' geändert")));
    QCOMPARE(names(), QStringList { "Kür 2027" });

    // The successful save moved the point undo returns to: it now gives "Kür 2027" and no longer
    // "Kür Anna".
    editor->nameField()->setText(QStringLiteral("Kür 2028"));
    editor->undoAll();
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Kür 2027"));
    QVERIFY(!editor->isModified());
}

// A stored sheet has one editor, so opening it again returns the same window and two windows
// cannot overwrite each other. Copies have ID 0 until they are saved, and each call makes a new
// one.
void TestWbEdit::openRaisesTheOpenEditor()
{
    const int id = storeSheet();
    WbEdit* first = WbEdit::open(file.db, &rules, id, false, false);
    QCOMPARE(WbEdit::open(file.db, &rules, id, false, false), first);
    WbEdit* copy = WbEdit::open(file.db, &rules, id, true, false);
    QVERIFY(copy != first);
    QVERIFY(copy->nameField()->text().startsWith(QStringLiteral(" Kopie: ")));
    QCOMPARE(copy->id(), 0);
    QVERIFY(WbEdit::open(file.db, &rules, id, true, false) != copy);
    QVERIFY(!first->windowIcon().isNull());
}

void TestWbEdit::newSheet()
{
    // ID 0 opens an empty sheet, which starts in discipline 1 and does not count as modified.
    WbEdit* editor = WbEdit::open(file.db, &rules, 0, false, false);
    const Starter_t& s = editor->workingCopy();
    QCOMPARE(s.Diszi, 1);
    QCOMPARE(s.s0, 0);
    QCOMPARE(s.u[0][0], '\0');
    QCOMPARE(s.teamID, 0);
    QVERIFY(editor->nameField()->text().isEmpty());
    QVERIFY(!editor->isModified());

    // Athlete and exercises through the tables; the name is built from the athlete.
    const int annaIndex = editor->athleteTable()->choices().at(1).indexOf(QStringLiteral("Anna Ahrens"));
    // Greater than 0 rules out two cases at once: -1 for a name not in the list, and 0 for the
    // empty entry that removes an athlete.
    QVERIFY(annaIndex > 0);
    editor->athleteTable()->selected(0, annaIndex);
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Anna Ahrens"));
    QCOMPARE(editor->clubLabel()->text(), QStringLiteral("RV Adler"));
    for (int i = 0; i < kExercises.size(); ++i)
        editor->exerciseTable()->selected(i, editor->exerciseTable()->choices().at(0).indexOf(kExercises.at(i)));
    // Points are kept in hundredths: the 19,75 on the label is the 1975 read from the file below.
    QCOMPARE(editor->pointsLabel()->text(), QStringLiteral("19,75"));
    // Eight hexadecimal digits in capitals, with leading zeros.
    QCOMPARE(editor->checksumLabel()->text(), QString::asprintf("%08X", editor->workingCopy().Prufsumme));
    QVERIFY(editor->isModified());
    QVERIFY(editor->save());
    QCOMPARE(editor->id(), RawSqlite::value(file.path, "SELECT MAX(ID) FROM starter;").toInt());
    QCOMPARE(names(), QStringList { "Anna Ahrens" });
    QCOMPARE(RawSqlite::value(file.path, "SELECT u3 FROM starter;"), QStringLiteral("1301a"));
    QCOMPARE(RawSqlite::value(file.path, "SELECT aufgestellt FROM starter;").toInt(), 1975);

    // Removing the athlete empties the club label.
    editor->athleteTable()->selected(0, 0);
    QVERIFY(editor->clubLabel()->text().isEmpty());
    QCOMPARE(editor->workingCopy().Verein, 0);
}

void TestWbEdit::bestDateEmptyUntilTyped()
{
    const int id = storeSheet();
    QCOMPARE(RawSqlite::value(file.path, "SELECT PbDatum FROM starter;").toInt(), 0);
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    // Key presses need a window that is really on the screen and can take the focus.
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // No best result yet: no date, not 1 January 1970.
    QDateEdit* field = editor->bestDateField();
    // Trimmed, so a field showing only blanks passes as empty too.
    QCOMPARE(field->text().trimmed(), QString());
    QVERIFY(!editor->isModified());

    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("12.05.2012"));
    // Leaving the field ends the input, as a user would do it.
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(field->text(), QStringLiteral("12.05.2012"));
    // The date is stored as noon UTC in seconds, here 1336824000. Noon keeps the calendar day the
    // same in time zones less than twelve hours away.
    QCOMPARE(
        editor->workingCopy().PbDatum, qint32(QDateTime(QDate(2012, 5, 12), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));
}

void TestWbEdit::modifiedState()
{
    const int id = storeSheet();
    // Stored without checksum: the editor's checks compute one, which is no change.
    QVERIFY(RawSqlite::exec(file.path, "UPDATE starter SET Prufsumme = 0;"));
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    QVERIFY(editor->workingCopy().Prufsumme != 0);
    // The checksum now differs from the 0 in the file, so it must be left out of the comparison.
    // Otherwise merely opening such a sheet would lead to a save question on closing.
    QVERIFY(!editor->isModified());
    editor->test();
    QVERIFY(!editor->isModified());
    QPointer<WbEdit> guard(editor);
    LumoPrompt::instance().clearShown();
    QVERIFY(editor->close());
    QCOMPARE(shownKinds(), QStringList());
    // The window is deleted later by the event loop, not inside close(), so the check has to wait
    // for it.
    QTRY_VERIFY(!guard);

    // A team counts.
    Team_t team = Team_t();
    team.Diszi = 1;
    team.s0 = berta;
    team.Best = 15025;
    qstrncpy(team.Name, "Team Berta", sizeof team.Name);
    qstrncpy(team.BestOrt, "Erfurt", sizeof team.BestOrt);
    const int teamId = file.db->insertTeam(&team);
    QVERIFY(teamId > 0);
    editor = WbEdit::open(file.db, &rules, id, false, false);
    QVERIFY(!editor->isModified());
    const LumoDBString entry(QStringLiteral("Team Berta"), teamId);
    // Choosing a team brings its rider, best place and best points into the sheet, 15025 becoming
    // "150,25". Undo has to take all of this back, including Anna in place of Berta.
    editor->teamSelected(&entry);
    QCOMPARE(editor->workingCopy().teamID, teamId);
    QCOMPARE(editor->workingCopy().s0, berta);
    QCOMPARE(editor->bestPlaceField()->text(), QStringLiteral("Erfurt"));
    QCOMPARE(editor->bestPointsField()->text(), QStringLiteral("150,25"));
    QVERIFY(editor->isModified());
    editor->undoAll();
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->workingCopy().s0, anna);
}

void TestWbEdit::initialErrorAfterHalfASecond()
{
    const int id = storeSheet(QStringLiteral("Kür Anna"), { "1011a", "1999a", "1301a" });
    QVERIFY(id > 0);
    // The checks in storeSheet leave the unknown code in the record, so it is the editor that
    // meets it first on loading.
    QCOMPARE(RawSqlite::value(file.path, "SELECT u1 FROM starter;"), QStringLiteral("1999a"));
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    QElapsedTimer real;
    real.start();
    // The table dropped the exercise the rule book lacks.
    QCOMPARE(editor->workingCopy().u[1][0], '\0');
    QVERIFY(editor->isModified());
    // The report is due after 500 ms. The test clock advances 400 now and 100 later, so the case
    // need not really wait.
    LumoClock::instance().advance(400);
    QCoreApplication::processEvents();
    // Real time counts as well: only a quick machine shows that 400 ms are not yet enough.
    if (real.elapsed() < 80)
        QCOMPARE(shownKinds(), QStringList());
    LumoClock::instance().advance(100);
    // The time is up, but the report arrives through the event loop, hence the waiting compare.
    QTRY_COMPARE(shownKinds(), QStringList { "ask" });
    const LumoPrompt::Shown report = LumoPrompt::instance().shown().first();
    QCOMPARE(report.title, QStringLiteral("Testergebnis"));
    QVERIFY(report.text.contains(QStringLiteral("<b>Übungen</b>  .....  <font color=\"#FF0000\"><b>FEHLER")));
    QVERIFY(report.text.contains(QStringLiteral("1999a")));
    // Computed on the record as loaded, which the editor holds again.
    QCOMPARE(QString::fromLatin1(editor->workingCopy().u[1]), QStringLiteral("1999a"));
    QVERIFY(!editor->isModified());

    // A sheet that loads unchanged shows nothing.
    LumoPrompt::instance().clearShown();
    const int fine = storeSheet(QStringLiteral("Kür Zwei"));
    WbEdit* second = WbEdit::open(file.db, &rules, fine, false, false);
    QVERIFY(!second->isModified());
    // Twice the delay, so a report that was wrongly scheduled would have appeared by now.
    LumoClock::instance().advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(shownKinds(), QStringList());
}

// The six verdicts stand in the order of the titles listed in report(): athletes, year of birth,
// exercises, transitions, standing turns, single exercises.
void TestWbEdit::report_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("verdicts");
    // The single discipline has no limit of single exercises in the sample rule book: not tested.
    QTest::newRow("all checks pass") << "" << QStringList { "OK", "OK", "OK", "OK", "OK", "nicht getestet" };
    // Without exercises only the two checks of the athletes can run.
    QTest::newRow("hand scoring") << "hand"
                                  << QStringList { "OK", "OK", "nicht getestet", "nicht getestet", "nicht getestet",
                                         "nicht getestet" };
    QTest::newRow("athlete twice") << "twice" << QStringList { "FEHLER", "OK", "OK", "OK", "OK", "nicht getestet" };
    QTest::newRow("four standing turns") << "turns"
                                         << QStringList { "OK", "OK", "FEHLER", "OK", "FEHLER", "nicht getestet" };
}

void TestWbEdit::report()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, verdicts);
    // A name with markup in it, to show that the report, which is HTML, escapes what comes from
    // the database.
    const int x = SheetFixture::addSportler(*file.db, club, QStringLiteral("<b>X"), QStringLiteral("Zett"), 2, 2000);
    int id = 0;
    if (setup == QLatin1String("turns")) {
        id = storeSheet(QStringLiteral("Kür"), { "1011a", "1011b", "1012a", "1012b", "1301a" });
    } else if (setup == QLatin1String("hand")) {
        // No exercises, because a sheet that has some is not opened for hand scoring even when
        // asked for.
        id = storeSheet(QStringLiteral("Kür"), {});
    } else {
        id = storeSheet();
    }
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, setup == QLatin1String("hand"));
    QCOMPARE(editor->handScoring(), setup == QLatin1String("hand"));
    if (setup == QLatin1String("twice")) {
        const int index = editor->athleteTable()->choices().at(1).indexOf(QStringLiteral("<b>X Zett"));
        QVERIFY(index > 0);
        editor->athleteTable()->selected(0, index);
        editor->athleteTable()->selected(1, index);
        QCOMPARE(editor->workingCopy().s1, x);
    }
    LumoPrompt::instance().clearShown();
    // Called directly, the report comes at once and also when all checks pass, unlike the delayed
    // one after loading.
    editor->test();
    QCOMPARE(shownKinds(), QStringList { "ask" });
    const QString text = LumoPrompt::instance().shown().first().text;
    const QStringList titles = { "Sportler", "Jahrgang", "Übungen", "Übergänge", "Standdrehungen", "Einzeln" };
    for (int i = 0; i < 6; ++i) {
        const int at = text.indexOf(QStringLiteral("<b>%1</b>  .....  ").arg(titles.at(i)));
        QVERIFY2(at >= 0, qPrintable(titles.at(i)));
        // The piece starts at the title and is long enough for the colour tag and the verdict, so
        // each verdict is looked for behind its own title.
        const QString verdict = text.mid(at, 120);
        QVERIFY2(
            verdict.contains(QStringLiteral("<b>") + verdicts.at(i) + QStringLiteral("</b>")), qPrintable(verdict));
    }
    if (setup == QLatin1String("twice")) {
        // The report writes the last name first, and the brackets must arrive as entities. The raw
        // tag must not appear anywhere in the text.
        QVERIFY(text.contains(QStringLiteral("Zett, &lt;b&gt;X")));
        QVERIFY(!text.contains(QStringLiteral("<b>X")));
    }
}

void TestWbEdit::handScoringKeepsTheTypedPoints()
{
    WbEdit* editor = WbEdit::open(file.db, &rules, 0, false, true);
    QVERIFY(editor->handScoring());
    QVERIFY(editor->pointsBox());
    // Hand scoring replaces the exercise table and the rule book by a points box. The accessors of
    // the missing parts return null, so callers have to test them.
    QVERIFY(!editor->exerciseTable());
    QVERIFY(!editor->ruleBookViewer());
    editor->athleteTable()->selected(0, editor->athleteTable()->choices().at(1).indexOf(QStringLiteral("Anna Ahrens")));
    editor->pointsBox()->setValue(123.4);
    QVERIFY(editor->save());
    // 123.4 points are stored as 12340 hundredths. Saving must not replace them by the sum of the
    // exercises, which would be nothing here.
    QCOMPARE(RawSqlite::value(file.path, "SELECT aufgestellt FROM starter;").toInt(), 12340);
    QCOMPARE(editor->pointsBox()->value(), 123.4);

    // A sheet with exercises is no hand-scored one.
    const int id = storeSheet();
    // The hand scoring flag is only a wish: the stored exercises decide, and the normal editor
    // opens.
    WbEdit* normal = WbEdit::open(file.db, &rules, id, false, true);
    QVERIFY(!normal->handScoring());
    QVERIFY(normal->exerciseTable());
    QVERIFY(!normal->pointsBox());
}

void TestWbEdit::disciplineChangeAsks()
{
    const int id = storeSheet();
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    editor->DisziChanged(2); // no answer: Cancel
    QVERIFY(lastText(QStringLiteral("ask")).contains(QStringLiteral("alle Übungen gelöscht")));
    // Cancel leaves the record alone and also sets the selector back, or it would show a
    // discipline the sheet does not have.
    QCOMPARE(editor->workingCopy().Diszi, 1);
    QCOMPARE(editor->disziplinSelector()->getDiszi(), 1);
    QCOMPARE(QString::fromLatin1(editor->workingCopy().u[0]), QStringLiteral("1011a"));
    QCOMPARE(editor->workingCopy().s0, anna);

    LumoPrompt::instance().pushAnswer(QMessageBox::Ok);
    editor->DisziChanged(2);
    QCOMPARE(editor->workingCopy().Diszi, 2);
    QCOMPARE(editor->workingCopy().u[0][0], '\0');
    QCOMPARE(editor->workingCopy().s0, anna); // two riders on a pairs sheet
    QCOMPARE(editor->disziplinSelector()->getDiszi(), 2);
    // The choices now come from discipline 2. Entry 0 is the empty one, so the first code stands
    // at 1; value() gives an empty text instead of failing if the list is too short.
    QCOMPARE(editor->exerciseTable()->choices().at(0).value(1), QStringLiteral("2001a"));
}

void TestWbEdit::changedElsewhereIsTakenOver()
{
    const int id = storeSheet();
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    Starter_t other = Starter_t();
    // The whole row is read first, so that the update changes nothing but the name.
    QVERIFY(file.db->getStarterByID(other, id));
    toUtf8Buffer(other.WbName, QStringLiteral("Von anderswo"), int(sizeof other.WbName));
    // Goes through the same database object as the editor, which reacts before the call returns;
    // the warning can be checked right away.
    QVERIFY(file.db->updateStarter(&other) > 0);
    QVERIFY(lastText(QStringLiteral("warn")).contains(QStringLiteral("NEU aus der Datenbank")));
    QCOMPARE(editor->nameField()->text(), QStringLiteral("Von anderswo"));
    QCOMPARE(QString::fromUtf8(editor->savedCopy().WbName), QStringLiteral("Kür Anna"));

    // The editor's own save is no change from elsewhere.
    LumoPrompt::instance().clearShown();
    // The saved copy still says "Kür Anna", so saving asks about the rename once. A "warn" besides
    // this "ask" would mean that the editor took its own save for a foreign one.
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    editor->nameField()->setText(QStringLiteral("Kür 2027"));
    QVERIFY(editor->save());
    QCOMPARE(shownKinds(), QStringList { "ask" });
}

void TestWbEdit::removedElsewhere_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Save") << int(QMessageBox::Save);
    QTest::newRow("Discard") << int(QMessageBox::Discard);
}

void TestWbEdit::removedElsewhere()
{
    QFETCH(int, answer);
    const int id = storeSheet();
    // Discard deletes the editor, and the QPointer shows this without touching freed memory.
    QPointer<WbEdit> editor = WbEdit::open(file.db, &rules, id, false, false);
    editor->nameField()->setText(QStringLiteral("Kür Neu")); // unsaved input
    // Queued before the removal, because the question comes up while removeStarter() is still
    // running.
    LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));
    QVERIFY(file.db->removeStarter(id));
    QVERIFY(lastText(QStringLiteral("ask")).contains(QStringLiteral("in der Datenbank gelöscht")));
    if (answer == QMessageBox::Save) {
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        // Save stores the sheet anew with the unsaved name, and the editor takes over the ID of
        // the new row.
        QCOMPARE(names(), QStringList { "Kür Neu" });
        QVERIFY(editor->id() > 0);
        QCOMPARE(editor->id(), RawSqlite::value(file.path, "SELECT ID FROM starter;").toInt());
    } else {
        QCOMPARE(shownKinds(), QStringList { "ask" }); // no save question on closing
        // The editor closes by itself and is deleted a little later by the event loop.
        QTRY_VERIFY(!editor);
        QCOMPARE(names(), QStringList());
    }
}

void TestWbEdit::importEditorWritesBack()
{
    Starter_t record = SheetFixture::starter(1, 7, 2, kExercises);
    record.Verein = club;
    SheetFixture::setRider(record, 0, anna);
    toUtf8Buffer(record.WbName, QStringLiteral("Import Anna"), int(sizeof record.WbName));
    // This constructor works on a record of the caller and writes the saved state back into it.
    // The record must outlive the editor, so the editor is deleted at the end of the case.
    WbEdit* editor = new WbEdit(nullptr, file.db, &rules, &record);
    // The record is not in the file yet, so it counts as modified from the start.
    QVERIFY(editor->isModified());
    QVERIFY(editor->save());
    QVERIFY(record.ID > 0);
    QCOMPARE(record.ID, RawSqlite::value(file.path, "SELECT ID FROM starter;").toInt());
    QCOMPARE(QString::fromUtf8(record.WbName), QStringLiteral("Import Anna"));
    // Compares every byte, also those behind the ends of the texts, so the record has to be copied
    // back as a whole.
    QCOMPARE(memcmp(&record, &editor->workingCopy(), sizeof record), 0);
    // Never the timer of the initial errors.
    LumoClock::instance().advance(1000);
    QCoreApplication::processEvents();
    QCOMPARE(shownKinds(), QStringList());
    delete editor;
}

void TestWbEdit::printForms_data()
{
    QTest::addColumn<int>("choice"); // -1: the box closed without a choice
    QTest::addColumn<bool>("landscape");
    // Closing the box does not cancel the print: the training form in landscape is taken.
    QTest::newRow("closed without a choice") << -1 << true;
    QTest::newRow("Wertungsbogen") << 0 << false;
    QTest::newRow("Trainingsbogen") << 1 << true;
}

void TestWbEdit::printForms()
{
    QFETCH(int, choice);
    QFETCH(bool, landscape);
    const int id = storeSheet();
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    if (choice >= 0)
        LumoPrompt::instance().pushChoice(choice);
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    // Otherwise a print that failed could pass with the PDF of the row before.
    QFile::remove(pdf);
    editor->print();
    QCOMPARE(editor->trainingForm(), landscape);
    const LumoPrompt::Shown question = LumoPrompt::instance().shown().first();
    QCOMPARE(question.text, QStringLiteral("Welches Formular ?"));
    QCOMPARE(question.buttons, QStringList({ "Wertungsbogen", "Trainingsbogen" }));
    PdfText text(pdf);
    QVERIFY2(text.ok(), qPrintable(text.error()));
    QCOMPARE(text.pageCount(), 1);
    QCOMPARE(text.pageSize().width() > text.pageSize().height(), landscape);
    // The name belongs to 1015a, so the exercises of the sheet have reached the page with their
    // names from the rule book.
    QVERIFY(text.simplified().contains(QStringLiteral("Lenkerstand")));
}

void TestWbEdit::looksRight()
{
    const int id = storeSheet();
    WbEdit* editor = WbEdit::open(file.db, &rules, id, false, false);
    QVERIFY(QTest::qWaitForWindowExposed(editor));
    // The whole contents, also what the screen's height leaves to scroll to.
    QWidget* contents = editor->findChild<LumoTouchArea*>()->widget();
    // Enlarged to its full size hint, the contents can be grabbed in one picture without
    // scrolling.
    contents->resize(contents->sizeHint());
    QVERIFY(contents->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/wbedit.png")));
    QVERIFY(editor->ruleBookViewer()->isVisible());
    QVERIFY(editor->exerciseTable()->isVisible());
    // Buttons with a maximum size of 0 x 0 take no room on purpose, and those without text have no
    // label to show; the rest must be visible and wider than 20 pixels.
    for (QPushButton* button : editor->findChildren<QPushButton*>()) {
        if (button->maximumSize() != QSize(0, 0) && !button->text().isEmpty())
            QVERIFY2(button->isVisible() && button->width() > 20, qPrintable(button->text()));
    }

    WbEdit* hand = WbEdit::open(file.db, &rules, 0, false, true);
    QVERIFY(QTest::qWaitForWindowExposed(hand));
    QVERIFY(hand->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/wbedit-hand.png")));
    QVERIFY(hand->pointsBox()->isVisible());
    QVERIFY(!hand->findChild<ReglementViewer*>());
}

// Makes the application object the widgets need and runs the private slots as cases. The moc
// output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWbEdit)
#include "tst_wbedit.moc"
