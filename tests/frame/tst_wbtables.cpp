// The athlete and exercise tables of the routine-sheet editor, editing a sheet of their own.
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "frame/wbdelegate.h"
#include "frame/wbselector.h"
#include "frame/wbsportleredit.h"
#include "frame/wbubungsedit.h"
#include "reglementfixture.h"
#include "scoring/wertungsbogen.h"
#include "sheetfixture.h"
#include "testdatabase.h"

#include <QCompleter>
#include <QDrag>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest/QtTest>

namespace {

// Thirty exercises of the single discipline, so that every slot can hold one of its own.
QString code(int k)
{
    // The number is padded to two digits, so k = 7 gives "1107a" and k = 29 gives "1129a", five
    // characters for each k below 100.
    return QStringLiteral("11%1a").arg(k, 2, 10, QLatin1Char('0'));
}

// Gives the codes in slot order: codes(3) is 1100a, 1101a, 1102a. A test can therefore tell from a
// code which slot it started in.
QStringList codes(int n)
{
    QStringList list;
    for (int k = 0; k < n; ++k)
        list << code(k);
    return list;
}

// Reads the sheet's raw slots, one entry per slot with an empty string for a free one. That is why
// the expected lists must be padded to the full length before they are compared.
QStringList slotCodes(const Starter_t& s)
{
    QStringList list;
    // The length is bounded by the size of the field, so a code that fills its field without a
    // terminator is not read past its end.
    for (const auto& u : s.u)
        list << QString::fromUtf8(u, int(qstrnlen(u, sizeof u)));
    return list;
}

// Fills a list up to the thirty slots of a sheet. A list that already has thirty entries comes
// back unchanged, and null and empty strings compare equal in Qt.
QStringList padded(QStringList list)
{
    while (list.size() < 30)
        list << QString();
    return list;
}

// Runs a drag of the table by dropping at once at a row of the same table.
class DropTable : public WbUbungsEdit
{
public:
    using WbUbungsEdit::WbUbungsEdit;

    // Row on which the next internal drag is dropped. The value -1 means a point below the rows.
    int dropRow = -1;
    // Calls the protected startDrag directly, so the real drag code of the table runs without
    // simulated mouse moves. The current row has to be set first.
    void dragFromCurrentRow() { startDrag(Qt::MoveAction); }
    // Tells whether the view has left its dragging state. A view that stayed in it would treat
    // later input as part of the drag.
    bool idle() const { return state() == NoState; }

protected:
    // Takes the place of the blocking drag loop: the drop is delivered before this returns, with
    // the text that startDrag put into the drag. The drop's own result is discarded here, so an
    // internal drag is judged by the sheet and the signal count.
    Qt::DropAction execDrag(QDrag* drag, Qt::DropAction action) override
    {
        dropAt(this, dropRow, drag->mimeData()->text());
        // The drag's own exec() does not run here, so the object is released by hand, and only
        // once control is back in the event loop because the caller may still use it.
        drag->deleteLater();
        return action;
    }

public:
    // Sends a complete drop to the viewport and returns whether it was taken. It gives false
    // either when the entry of the drag is refused or when the drop itself is.
    static bool dropAt(WbUbungsEdit* table, int row, const QString& text)
    {
        QMimeData mime;
        mime.setText(text);
        // A negative row becomes a point 50 pixels under the viewport's lower edge, where there is
        // no row to hit. Otherwise the centre of the row's second cell is used, in viewport
        // coordinates.
        const QPoint at = row < 0 ? QPoint(5, table->viewport()->height() + 50)
                                  : table->visualRect(table->model()->index(row, 1)).center();
        // Qt hands a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        // The drop carries the same data and position as the entry. Both events and the data live
        // on the stack, which works because sendEvent returns after they are handled.
        QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table->viewport(), &drop);
        return drop.isAccepted();
    }
};

} // namespace

// Each test builds its own starter record, sheet and table, while the database and the rule book
// are opened once and shared. The record is declared before the sheet and the sheet before the
// table, so what is pointed to outlives its user.
class TestWbTables : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rowOperations_data();
    void rowOperations();
    void drops_data();
    void drops();
    void pairsDropRefreshesEveryRow();
    void typedKeyOpensTheSelector();
    void choosingInTheEditor();
    void greyedRowsAreNotEditable();
    void unknownExerciseLeavesTheSheet();
    void athleteChoice();
    void lastAthleteClearsClubAndSex();
    void teamLocksTheAthletes();
    void looksRight();

private:
    // Declared before the rules, so it is destroyed after them. The rule book is written to a path
    // that this object supplies.
    TestDatabase<MeldeListeDB> file;
    ReglementDB rules;
    // Record ids, filled in by initTestCase. In a sheet the value 0 stands for no club and no
    // athlete, so a test run with ids still at 0 would prove nothing.
    int club = 0;
    int otherClub = 0;
    int anna = 0;
    int berta = 0;
    int carl = 0;
    int dora = 0;
};

void TestWbTables::initTestCase()
{
    // Message boxes are recorded instead of waiting for a click, and teamLocksTheAthletes reads
    // them back through shown().
    LumoPrompt::instance().setTestMode(true);
    // A failed check leaves the function here, before file.db is dereferenced below.
    QVERIFY(file.open(QStringLiteral("sheets")));
    LumoProps::instance()->setDatabase(file.db);
    ReglementFixture book = ReglementFixture::sample();
    // The value grows by a tenth per exercise, so each has its own: k = 2 gives 1.2 and k = 29
    // gives 3.9. The division is by 10.0, as an integer division would give whole steps.
    for (int k = 0; k < 30; ++k)
        book.uebung(code(k), QStringLiteral("Übung %1").arg(k), 1.0 + k / 10.0);
    // Discipline 1 allows 30 exercises in class 7 and 25 in class 4. The tests pick the class by
    // whether they need greyed rows.
    book.figure(1, 7, 30).figure(1, 4, 25).figure(2, 7, 25);
    QVERIFY2(book.write(file.filePath(QStringLiteral("rules.ldb"))), qPrintable(book.errorText()));
    QVERIFY(rules.open(file.filePath(QStringLiteral("rules.ldb")), true));

    // The athletes differ in one respect each: Carl is the man (1 instead of 2), Dora belongs to
    // the other club, Anna has a licence and Berta a full date of birth.
    club = SheetFixture::addVerein(*file.db, QStringLiteral("RV Adler"));
    otherClub = SheetFixture::addVerein(*file.db, QStringLiteral("SV Berg"));
    anna = SheetFixture::addSportler(
        *file.db, club, QStringLiteral("Anna"), QStringLiteral("Zorn"), 2, 2000, QStringLiteral("GER20000101"));
    // The birth field holds either a bare year such as 2000 or seconds since 1970. Noon UTC keeps
    // the local date at 7 May in nearly every time zone, which the date expected in athleteChoice
    // relies on.
    berta = SheetFixture::addSportler(*file.db, club, QStringLiteral("Berta"), QStringLiteral("Acker"), 2,
        int(QDateTime(QDate(2001, 5, 7), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));
    carl = SheetFixture::addSportler(*file.db, club, QStringLiteral("Carl"), QStringLiteral("Mohr"), 1, 1999);
    dora = SheetFixture::addSportler(*file.db, otherClub, QStringLiteral("Dora"), QStringLiteral("Berg"), 2, 2002);
}

void TestWbTables::init()
{
    // Runs before each test and each data row, so that the box count in a test covers its own
    // boxes alone.
    LumoPrompt::instance().clearShown();
}

// An operation is a line of words, each command followed by its row numbers. "filled" is the
// number of slots taken at the start, counted from slot 0.
void TestWbTables::rowOperations_data()
{
    QTest::addColumn<int>("filled");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");

    const QStringList all = codes(30);
    // The first 29 codes behind an empty slot make thirty again: 1128a ends in slot 29 and 1129a
    // has no place left.
    QStringList insert0 = all.mid(0, 29);
    insert0.prepend(QString());
    QTest::newRow("insert at 0 loses slot 29") << 30 << "insert 0" << insert0;
    // The gap opens at slot 4 and the two codes behind it move down, 1104a to slot 5 and 1105a to
    // slot 6.
    QTest::newRow("insert at 4") << 6 << "insert 4" << padded(codes(4) << QString() << code(4) << code(5));
    QTest::newRow("delete at 29") << 30 << "delete 29" << padded(all.mid(0, 29));
    QTest::newRow("delete at 0") << 3 << "delete 0" << padded({ code(1), code(2) });
    QStringList without3and7 = all;
    // The higher index goes first. Removing 3 first would shift the code of slot 7 to index 6, and
    // the wrong one would be taken out.
    without3and7.removeAt(7);
    without3and7.removeAt(3);
    // Three cells are selected but they cover two rows, so exactly two codes may vanish although
    // row 3 is named twice.
    QTest::newRow("delete selected rows 3 and 7") << 30 << "select 3/0 3/1 7/1" << padded(without3and7);
    QStringList without5 = all;
    without5.removeAt(5);
    QTest::newRow("two cells of one row delete one row") << 30 << "select 5/0 5/1" << padded(without5);
    // 1106a is taken out and put in at slot 2, and the codes of slots 2 to 5 move down by one.
    QTest::newRow("move up") << 8 << "move 6 2"
                             << padded({ code(0), code(1), code(6), code(2), code(3), code(4), code(5), code(7) });
    // The target is the slot where the code ends up, not the one before which it is inserted:
    // 1101a lands in slot 4, and slots 2 to 4 move up.
    QTest::newRow("move down") << 8 << "move 1 4"
                               << padded({ code(0), code(2), code(3), code(4), code(1), code(5), code(6), code(7) });
    // An empty target closes no gap: slot 1 stays free and 1102a keeps slot 2, unlike the moves
    // between filled slots above.
    QStringList intoEmpty = padded({ code(0), QString(), code(2) });
    intoEmpty[12] = code(1);
    QTest::newRow("move into an empty slot") << 3 << "move 1 12" << intoEmpty;
    QTest::newRow("cut and paste on the same row") << 5 << "cut 3 paste 3" << padded(codes(5));
    // A cut leaves the slot filled until the paste, which then works like a move from 0 to 3. The
    // row counts therefore refer to the unchanged list.
    QTest::newRow("cut and paste") << 5 << "cut 0 paste 3" << padded({ code(1), code(2), code(3), code(0), code(4) });
    QTest::newRow("paste without cut") << 5 << "paste 3" << padded(codes(5));
}

void TestWbTables::rowOperations()
{
    QFETCH(int, filled);
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);

    // Class 7 allows all thirty slots, so no row is locked. The sheet works on this very record,
    // which is why it can be compared directly afterwards.
    Starter_t starter = SheetFixture::starter(1, 7, 2, codes(filled));
    Wertungsbogen sheet(file.db, &starter, &rules);
    WbUbungsEdit table(nullptr, &sheet);
    QSignalSpy changed(&table, &WbUbungsEdit::valuesChanged);
    table.setSelectionMode(QAbstractItemView::MultiSelection);
    const QStringList words = operation.split(QLatin1Char(' '));
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (w == QLatin1String("select")) {
            table.clearSelection();
            // The selection takes the rest of the line as row/column pairs, so the loop over the
            // words ends after it.
            for (int j = i + 1; j < words.size(); ++j) {
                const QStringList cell = words.at(j).split(QLatin1Char('/'));
                // The explicit Select flag adds the cell to those already chosen and leaves the
                // earlier ones selected.
                table.setCurrentCell(cell.at(0).toInt(), cell.at(1).toInt(), QItemSelectionModel::Select);
            }
            table.delSelectedRows();
            break;
        }
        const int row = words.value(i + 1).toInt();
        // Insert, delete, cut and paste take no row argument and act on the current cell, so it
        // must be set before the call.
        table.setCurrentCell(row, 0);
        if (w == QLatin1String("insert"))
            table.insertRow();
        else if (w == QLatin1String("delete"))
            table.delRow();
        else if (w == QLatin1String("move"))
            table.moveRow(row, words.value(i + 2).toInt());
        else if (w == QLatin1String("cut"))
            table.cut();
        else if (w == QLatin1String("paste"))
            table.paste();
        // Steps over the arguments, and the loop's own increment over the command. In "cut 3 paste
        // 3" the index goes from 0 to 1 and then to 2, the paste.
        i += w == QLatin1String("move") ? 2 : 1;
    }
    QCOMPARE(slotCodes(starter), expected);
    // A paste ends the cut mark, also when nothing was cut before it.
    if (operation.contains(QLatin1String("paste")))
        QCOMPARE(table.cutRowIndex(), -1);
    // The table shows the sheet, and reports a change where there was one.
    for (int r = 0; r < 30; ++r)
        QCOMPARE(table.item(r, 0)->text(), expected.at(r));
    const bool moved = operation.startsWith(QLatin1String("move")); // its callers report
    // One signal is expected per operation, not per row or step: deleting two rows counts once,
    // and so does a cut with its paste. A paste back on the same row changes nothing and stays
    // silent.
    QCOMPARE(changed.count(), !moved && expected != padded(codes(filled)) ? 1 : 0);
}

void TestWbTables::drops_data()
{
    QTest::addColumn<bool>("internal");
    QTest::addColumn<int>("from"); // the current row of an internal drag
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("accepted");

    const QStringList start = padded(codes(4));
    QStringList known = start;
    // This code comes from the sample rule book and not from code(). A foreign drop replaces 1102a
    // in slot 2 and shifts no other row.
    known[2] = QStringLiteral("1013a");
    QTest::newRow("known number") << false << -1 << 2 << "1013a" << known << true;
    QTest::newRow("four characters") << false << -1 << 2 << "1013" << start << false;
    QTest::newRow("unknown number") << false << -1 << 2 << "9999z" << start << false;
    // The code is in the rule book, as the pair tests show, but it belongs to discipline 2 while
    // the sheet is of discipline 1.
    QTest::newRow("other discipline") << false << -1 << 2 << "2001a" << start << false;
    QTest::newRow("no row") << false << -1 << -1 << "1013a" << start << false;
    QStringList beyond = start;
    // Row 27 lies behind the 25 usable rows, yet the drop is taken: the greying stops the cell
    // editor, not a drop.
    beyond[27] = QStringLiteral("1301a");
    QTest::newRow("beyond the usable rows") << false << -1 << 27 << "1301a" << beyond << true;
    QTest::newRow("own current row") << true << 1 << 1 << code(1) << start << false;
    QTest::newRow("own row moved") << true << 0 << 2 << code(0) << padded({ code(1), code(2), code(0), code(3) })
                                   << true;
    // The expected list is built on the spot: slots 0 to 2 stay, slot 3 is empty and its code is
    // in slot 10.
    QTest::newRow("own row into an empty one") << true << 3 << 10 << code(3) << [] {
        QStringList l = padded(codes(3));
        l[10] = code(3);
        return l;
    }() << true;
}

void TestWbTables::drops()
{
    QFETCH(bool, internal);
    QFETCH(int, from);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QFETCH(bool, accepted);

    Starter_t starter = SheetFixture::starter(1, 4, 2, codes(4)); // 25 exercises allowed
    Wertungsbogen sheet(file.db, &starter, &rules);
    DropTable table(nullptr, &sheet);
    table.resize(400, 1200);
    // The table is shown and waited for, so that the rows have their real geometry when the drop
    // position is computed.
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QCOMPARE(table.usableRows(), 25);
    QSignalSpy changed(&table, &WbUbungsEdit::valuesChanged);
    if (internal) {
        table.setCurrentCell(from, 0);
        table.dropRow = row;
        table.dragFromCurrentRow();
    } else {
        QCOMPARE(DropTable::dropAt(&table, row, text), accepted);
    }
    QCOMPARE(slotCodes(starter), expected);
    // An internal drag has no result to compare, so the signal shows whether it was accepted. The
    // move itself is silent, and the drop reports it once.
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QVERIFY(table.idle());
}

// After a drop a single sheet refreshes the row concerned, while a pair sheet refreshes all rows.
// A code planted in another row shows the difference.
void TestWbTables::pairsDropRefreshesEveryRow()
{
    for (int diszi : { 1, 2 }) {
        const QString drop = diszi == 1 ? code(5) : QStringLiteral("2002a");
        Starter_t starter = SheetFixture::starter(diszi, 7, 2, { diszi == 1 ? code(0) : QStringLiteral("2001a") });
        Wertungsbogen sheet(file.db, &starter, &rules);
        DropTable table(nullptr, &sheet);
        table.resize(400, 1200);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Written past the table: the next refresh of row 6 drops the code the rule book lacks.
        qstrncpy(starter.u[6], "1999a", 8);
        QVERIFY(DropTable::dropAt(&table, 3, drop));
        QCOMPARE(QString::fromLatin1(starter.u[3]), drop);
        // In discipline 1 the planted code survives in slot 6, as that row was not refreshed. In
        // discipline 2 the refresh has cleared it.
        QCOMPARE(starter.u[6][0] == 0, diszi == 2);
    }
}

void TestWbTables::typedKeyOpensTheSelector()
{
    Starter_t starter = SheetFixture::starter(1, 7, 2, codes(3));
    Wertungsbogen sheet(file.db, &starter, &rules);
    WbUbungsEdit table(nullptr, &sheet);
    table.resize(500, 400);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    table.setFocus();
    table.setCurrentCell(1, 0);
    QTest::keyClick(&table, Qt::Key_7);
    auto* editor = table.findChild<WbSelector*>();
    QVERIFY(editor);
    QCOMPARE(editor->lineEdit()->text(), QStringLiteral("7"));
    QCOMPARE(editor->row, 1);
    QCOMPARE(editor->count(), table.choices().at(0).size());
    QVERIFY(editor->completer());
    QCOMPARE(editor->completer()->caseSensitivity(), Qt::CaseInsensitive);
    // Opening the editor and typing leaves the sheet alone until the commit.
    QCOMPARE(QString::fromLatin1(starter.u[1]), code(1));

    // Committed as typed: "7" is no exercise, so the combo's current entry, the empty one, counts.
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    // The view deletes its closed editor later from the event loop, so the check has to be
    // repeated until it is gone.
    QTRY_VERIFY(!table.findChild<WbSelector*>());
    QCOMPARE(slotCodes(starter), padded({ code(0), QString(), code(2) }));
    QCOMPARE(table.item(1, 0)->text(), QString());
}

// Drives the delegate directly, without an open editor in the view, so that loading, choosing and
// committing can be checked one at a time.
void TestWbTables::choosingInTheEditor()
{
    Starter_t starter = SheetFixture::starter(1, 7, 2, codes(3));
    Wertungsbogen sheet(file.db, &starter, &rules);
    WbUbungsEdit table(nullptr, &sheet);
    QSignalSpy changed(&table, &WbUbungsEdit::valuesChanged);
    const QModelIndex number = table.model()->index(1, 0);
    const QModelIndex text = table.model()->index(1, 1);
    WbDelegate* delegate = table.cellDelegate();
    QStyleOptionViewItem option;

    // An entry picked from the list takes effect at once, before the editor closes.
    QScopedPointer<QWidget> editor(delegate->createEditor(table.viewport(), option, text));
    auto* combo = qobject_cast<WbSelector*>(editor.data());
    QVERIFY(combo);
    // Loading the cell moves the combo to "Übung 1", and this must not pass for a choice by the
    // user. The signal count of 0 checks it.
    delegate->setEditorData(combo, text);
    QCOMPARE(combo->currentText(), QStringLiteral("Übung 1"));
    QCOMPARE(changed.count(), 0);
    // The lists of the number and text columns run in parallel, so a choice by text stores the
    // matching number, 1109a.
    combo->setCurrentIndex(table.choices().at(1).indexOf(QStringLiteral("Übung 9")));
    QCOMPARE(QString::fromLatin1(starter.u[1]), code(9));
    QCOMPARE(changed.count(), 1);

    // The empty entry takes effect when the editor commits: the slot is cleared.
    editor.reset(delegate->createEditor(table.viewport(), option, number));
    // The new editor exists before reset() deletes the old one, and the old pointer is then
    // dangling, so combo is fetched again.
    combo = qobject_cast<WbSelector*>(editor.data());
    delegate->setEditorData(combo, number);
    combo->setCurrentIndex(0);
    QCOMPARE(QString::fromLatin1(starter.u[1]), code(9));
    delegate->setModelData(combo, table.model(), number);
    QCOMPARE(starter.u[1][0], '\0');
    QCOMPARE(table.item(1, 1)->text(), QString());

    // A text of the list typed into the edit line counts, also when the current entry differs.
    editor.reset(delegate->createEditor(table.viewport(), option, number));
    combo = qobject_cast<WbSelector*>(editor.data());
    delegate->setEditorData(combo, number);
    // Setting the line's text does not move the combo's current index, so the commit has to look
    // the typed text up in the list.
    combo->lineEdit()->setText(code(12));
    delegate->setModelData(combo, table.model(), number);
    QCOMPARE(QString::fromLatin1(starter.u[1]), code(12));
}

void TestWbTables::greyedRowsAreNotEditable()
{
    Starter_t starter = SheetFixture::starter(1, 4, 2, codes(27)); // 25 allowed
    Wertungsbogen sheet(file.db, &starter, &rules);
    WbUbungsEdit table(nullptr, &sheet);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QCOMPARE(table.usableRows(), 25);
    // Row 24 is the last usable one and 25 the first beyond it, so the pair checks the limit from
    // both sides.
    for (int r : { 24, 25, 26 }) {
        const QTableWidgetItem* cell = table.item(r, 0);
        const bool greyed = r >= 25;
        QCOMPARE(bool(cell->flags() & Qt::ItemIsEditable), !greyed);
        QCOMPARE(cell->text(), code(r)); // still shown
        QCOMPARE(cell->background().color() == QColor(QStringLiteral("lightgray")), greyed);
        QCOMPARE(cell->foreground().color() == QColor(QStringLiteral("red")), greyed);
    }
    // The value column never has an editor.
    QCOMPARE(table.item(3, 2)->flags(), Qt::ItemIsEnabled);
    table.setFocus();
    table.setCurrentCell(26, 0);
    QTest::keyClick(&table, Qt::Key_1);
    // No waiting is needed, because a key that opens an editor does so before keyClick returns, as
    // typedKeyOpensTheSelector shows.
    QVERIFY(!table.findChild<WbSelector*>());
    QCOMPARE(table.item(26, 0)->text(), code(26));
}

void TestWbTables::unknownExerciseLeavesTheSheet()
{
    Starter_t starter = SheetFixture::starter(1, 7, 2, { code(0), QStringLiteral("1999a"), code(2) });
    Wertungsbogen sheet(file.db, &starter, &rules);
    WbUbungsEdit table(nullptr, &sheet);
    // Building the table is enough to clear the slot in the record itself. The exercise behind it
    // stays in slot 2 and does not move up.
    QCOMPARE(slotCodes(starter), padded({ code(0), QString(), code(2) }));
    // 1102a is worth 1.0 + 2 / 10, shown with a decimal comma and padded to five characters.
    QCOMPARE(table.item(2, 2)->text(), QStringLiteral(" 1,20"));
    QCOMPARE(table.item(2, 2)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
}

void TestWbTables::athleteChoice()
{
    Starter_t starter = SheetFixture::starter(1, 7, 2);
    starter.Verein = club;
    SheetFixture::setRider(starter, 0, anna);
    Wertungsbogen sheet(file.db, &starter, &rules);
    // The name format outlives the table. It is set back to 0 further down, and the later tests
    // expect names such as "Dora Berg" in that form.
    QVERIFY(setNameFormat(1));
    {
        WbSportlerEdit table(&sheet, nullptr);
        // The club's women, by surname; Carl is a man, Dora of another club.
        QCOMPARE(table.choices().at(1), QStringList({ QString(), "Acker, Berta", "Zorn, Anna" }));
        QVERIFY(table.choices().at(0).isEmpty() && table.choices().at(2).isEmpty());
        QCOMPARE(table.usableRows(), 1);
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("GER20000101"));
        QCOMPARE(table.item(0, 1)->text(), QStringLiteral("Zorn, Anna"));
        QCOMPARE(table.item(0, 2)->text(), QStringLiteral("2000"));
        QSignalSpy changed(&table, &WbSportlerEdit::valuesChanged);
        // Takes a row and an index into the choices: entry 1 is Berta, as entry 0 is the empty
        // one. The rider is stored although a single sheet has one usable row.
        table.selected(1, 1);
        QCOMPARE(starter.s1, berta);
        QCOMPARE(table.item(1, 2)->text(), QStringLiteral("07.05.2001"));
        QVERIFY(!(table.item(1, 1)->flags() & Qt::ItemIsEditable)); // a second rider of a single sheet
        QCOMPARE(changed.count(), 1);
        // The list has three entries, so index 7 is outside it. Neither the sheet nor the signal
        // count may change.
        table.selected(2, 7); // no such athlete
        QCOMPARE(starter.s2, 0);
        QCOMPARE(changed.count(), 1);

        table.setCurrentCell(0, 1);
        // Deleting the first rider moves the second one up, so no gap stays in front.
        table.delRow();
        QCOMPARE(starter.s0, berta);
        QCOMPARE(starter.s1, 0);
        QCOMPARE(changed.count(), 2);
    }
    QVERIFY(setNameFormat(0));
    // The order stays by surname, Acker, Mohr, Zorn, although the forename is now shown first.
    // Dora is still missing because the club is set.
    starter.Diszi = 2; // mixed: both sexes
    WbSportlerEdit table(&sheet, nullptr);
    QCOMPARE(table.choices().at(1), QStringList({ QString(), "Berta Acker", "Carl Mohr", "Anna Zorn" }));
}

void TestWbTables::lastAthleteClearsClubAndSex()
{
    Starter_t starter = SheetFixture::starter(1, 7, 2);
    starter.Verein = club;
    SheetFixture::setRider(starter, 0, anna);
    Wertungsbogen sheet(file.db, &starter, &rules);
    WbSportlerEdit table(&sheet, nullptr);
    QCOMPARE(table.choices().at(1).size(), 3);
    // Entry 0 is the empty one and removes the sheet's only rider. With nobody left, the club and
    // sex no longer limit the choice.
    table.selected(0, 0);
    QCOMPARE(starter.s0, 0);
    QCOMPARE(starter.Verein, 0);
    QCOMPARE(starter.m_w, 0);
    // Every club's athletes, either sex.
    QCOMPARE(table.choices().at(1).size(), 5);
    QCOMPARE(table.item(0, 1)->text(), QString());
}

void TestWbTables::teamLocksTheAthletes()
{
    Starter_t starter = SheetFixture::starter(4, 7, 2);
    for (int i = 0; i < 4; ++i)
        SheetFixture::setRider(starter, i, QList<int>({ anna, berta, carl, dora }).at(i));
    // A team id other than 0 locks the riders, whatever the row.
    starter.teamID = 3;
    Wertungsbogen sheet(file.db, &starter, &rules);
    WbSportlerEdit table(&sheet, nullptr);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QVERIFY(table.choices().at(1).isEmpty());
    QVERIFY(!(table.item(0, 1)->flags() & Qt::ItemIsEditable));
    QCOMPARE(table.item(3, 1)->text(), QStringLiteral("Dora Berg"));

    table.setCurrentCell(0, 1);
    QTest::keyClick(&table, Qt::Key_Delete);
    QTest::keyClick(&table, Qt::Key_Tab);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    QCoreApplication::sendEvent(table.viewport(), &menu);
    QTest::mouseDClick(
        table.viewport(), Qt::LeftButton, Qt::NoModifier, table.visualRect(table.model()->index(1, 1)).center());
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    // Four inputs were sent and three boxes are expected, so not each input brings a box of its
    // own.
    QCOMPARE(shown.size(), 3);
    for (const LumoPrompt::Shown& box : shown) {
        QCOMPARE(box.kind, QStringLiteral("inform"));
        QVERIFY(box.text.contains(QStringLiteral("einem <b>Team</b> zugeortnet")));
    }
    QCOMPARE(starter.s0, anna);
    QVERIFY(!table.findChild<WbSelector*>());
}

// Saves a picture of both tables side by side for the eye. The code checks that it was written,
// not what it shows.
void TestWbTables::looksRight()
{
    Starter_t starter = SheetFixture::starter(2, 7, 2, { "2001a", "2002a", "2250a" });
    starter.Verein = club;
    SheetFixture::setRider(starter, 0, anna);
    SheetFixture::setRider(starter, 1, berta);
    SheetFixture::setRider(starter, 2, carl);
    Wertungsbogen sheet(file.db, &starter, &rules);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    // The window owns both tables and is declared after the sheet, so they are gone before the
    // sheet is destroyed.
    auto* athletes = new WbSportlerEdit(&sheet, &window);
    auto* exercises = new WbUbungsEdit(&window, &sheet);
    layout->addWidget(athletes, 0, Qt::AlignTop);
    layout->addWidget(exercises);
    window.resize(1000, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/wbtables.png")));
    // A pair has two usable rows. The third rider is still shown by name but cannot be edited.
    QCOMPARE(athletes->usableRows(), 2);
    QCOMPARE(athletes->item(2, 1)->text(), QStringLiteral("Carl Mohr"));
    QVERIFY(!(athletes->item(2, 1)->flags() & Qt::ItemIsEditable));
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(TestWbTables)
#include "tst_wbtables.moc"
