// The judges assignment on a real office file: the commissaire rows and the area grids by the
// settings, rows added and removed (with their name selectors), no save in the bar, closing without
// a question, and a file left as it was (read back with plain SQL).
#include "preparation/commissairassign.h"
#include "preparation/commissairselection.h"
#include "preparation/zozozkampfrichteredit.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/basetext.h"
#include "frame/namenselector.h"

#include "rawsqlite.h"
#include "testdatabase.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest/QtTest>

namespace {
// The letters of the commissaire rows, as their labels show them.
QStringList rowLetters(CommissairSelection* s)
{
    // Reads column 0 of each row as it is laid out, markup included, for example "<b>A:</b>". A
    // row without a label gives "?", so a gap shows up in the comparison instead of ending in a
    // null pointer.
    QStringList out;
    for (int r = 0; r < s->count(); ++r) {
        QLayoutItem* item = s->rows()->itemAtPosition(r, 0);
        out << (item ? qobject_cast<QLabel*>(item->widget())->text() : QStringLiteral("?"));
    }
    return out;
}

// The selector sits in column 1. The result is null when the cell is empty or holds another kind
// of widget.
NamenSelector* selectorOf(CommissairSelection* s, int row)
{
    QLayoutItem* item = s->rows()->itemAtPosition(row, 1);
    return item ? qobject_cast<NamenSelector*>(item->widget()) : nullptr;
}

// The one-letter fields of an area's grid, in the order of their columns.
QList<QLineEdit*> letterFields(CommissairAssign* assign)
{
    QList<QLineEdit*> out;
    auto* grid = qobject_cast<QGridLayout*>(assign->layout());
    // Goes through row 1 of the grid and keeps only line edits. Empty cells and other widgets are
    // passed over, so the list's index is not the column number.
    for (int c = 0; c < grid->columnCount(); ++c)
        if (QLayoutItem* item = grid->itemAtPosition(1, c))
            if (auto* field = qobject_cast<QLineEdit*>(item->widget()))
                out << field;
    return out;
}
} // namespace

// Each test gets its own office file from init() and builds its dialog with makeDialog() after
// storing the settings it wants. The dialog is kept in a member so that cleanup() can remove it
// even when a check fails halfway.
class TestZozozKampfrichterEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    // Qt Test calls this first and then runs the test of the same name once for each row it adds.
    void opensWithAreasAndJuries_data();
    void opensWithAreasAndJuries();
    void commissaireRows();
    void noSaveAndNothingStored();

private:
    ZozozKampfrichterEdit* makeDialog();
    // What the dialog may not change: the settings and the names.
    QString tables() const
    {
        // Joins all keys and values of both tables into one string, read from the file itself and
        // not through the dialog's database object. Equal strings before and after mean that
        // nothing was stored.
        return RawSqlite::value(file.path, "SELECT group_concat(key || '=' || value) FROM LumoProps;") + "|"
            + RawSqlite::value(file.path, "SELECT group_concat(ID || '=' || NAME) FROM namen;");
    }

    TestDatabase<VararazavIzidaDB> file;
    // Turns null by itself when the dialog is destroyed, so deleting it again in cleanup() does no
    // harm.
    QPointer<ZozozKampfrichterEdit> dialog;
};

void TestZozozKampfrichterEdit::initTestCase()
{
    LumoPrompt::instance().setTestMode(true);
}

void TestZozozKampfrichterEdit::init()
{
    QVERIFY(file.open(QStringLiteral("office")));
    // The settings are one shared object; it has to point to this test's file before a test stores
    // a count or builds a dialog.
    LumoProps::instance()->setDatabase(file.db);
    LumoPrompt::instance().clearShown();
}

void TestZozozKampfrichterEdit::cleanup()
{
    // The order matters: the dialog uses the database, so it goes first, then the shared settings
    // let go of the file, and only then is it closed.
    delete dialog;
    LumoProps::instance()->setDatabase(nullptr);
    file.close();
}

ZozozKampfrichterEdit* TestZozozKampfrichterEdit::makeDialog()
{
    dialog = new ZozozKampfrichterEdit(nullptr, file.db, nullptr);
    dialog->show();
    return dialog;
}

void TestZozozKampfrichterEdit::opensWithAreasAndJuries_data()
{
    QTest::addColumn<int>("areas"); // 0: the default settings
    QTest::addColumn<int>("juries");
    QTest::addColumn<int>("areaColumns");
    QTest::addColumn<int>("fields");

    // In the two rows with set values the fields per area are twice the juries plus one: 3 juries
    // give 7 fields and 1 jury gives 3.
    QTest::newRow("default settings") << 0 << 0 << 2 << 5;
    QTest::newRow("three areas, three juries") << 3 << 3 << 3 << 7;
    QTest::newRow("one area, one jury") << 1 << 1 << 1 << 3;
}

void TestZozozKampfrichterEdit::opensWithAreasAndJuries()
{
    QFETCH(int, areas);
    QFETCH(int, juries);
    QFETCH(int, areaColumns);
    QFETCH(int, fields);
    // Zero leaves the new file's settings untouched. Otherwise they are stored before the dialog
    // is built, since its grids follow them.
    if (areas)
        QVERIFY(setAreaCount(areas) && setJuryCount(juries));

    makeDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Kommissäre einteilen"));
    // Five commissaire rows are expected in each data row, whatever the number of areas.
    QCOMPARE(rowLetters(dialog->commissaires()),
        QStringList({ "<b>A:</b>", "<b>B:</b>", "<b>C:</b>", "<b>D:</b>", "<b>E:</b>" }));
    QCOMPARE(dialog->commissaires()->countSpinBox()->value(), 5);
    // The area headings are found by their text. The last one must carry the number of areas, for
    // example 2 with the default settings.
    QStringList headers;
    for (QLabel* l : dialog->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Fläche")))
            headers << l->text();
    QCOMPARE(headers.size(), areaColumns);
    QCOMPARE(headers.last(), QStringLiteral("Fläche <b>%1</b>").arg(areaColumns));
    for (int area = 1; area <= 3; ++area) {
        CommissairAssign* assign = dialog->assign(area);
        // Checks both directions: an area within the count has a grid, and one beyond it gives
        // null. With two areas the third is null.
        QCOMPARE(assign != nullptr, area <= areaColumns);
        if (!assign)
            continue;
        const QList<QLineEdit*> letters = letterFields(assign);
        QCOMPARE(letters.size(), fields);
        for (QLineEdit* f : letters) {
            QCOMPARE(f->maxLength(), 1);
            // Equal minimum and maximum mean a fixed width.
            QCOMPARE(f->minimumWidth(), f->maximumWidth());
        }
    }
    // Gives each data row its own picture, for example kampfrichter_2x5.png for the default
    // settings.
    const QString name = QStringLiteral("kampfrichter_%1x%2").arg(areaColumns).arg(fields);
    QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/preparation/%1.png").arg(name)));
}

void TestZozozKampfrichterEdit::commissaireRows()
{
    CommissairSelection* list = makeDialog()->commissaires();

    // 5 -> 3: the rows D and E go with their labels and selectors.
    QPointer<NamenSelector> d = selectorOf(list, 3);
    // Guarded pointers are taken while the rows still exist, as they turn null only when the
    // widgets are really destroyed.
    QPointer<NamenSelector> e = selectorOf(list, 4);
    QPointer<QWidget> dLabel = list->rows()->itemAtPosition(3, 0)->widget();
    QVERIFY(d && e && dLabel);
    list->setCount(3);
    // No events are processed in between, so the widgets have to be deleted at once and not merely
    // hidden or marked for later.
    QVERIFY(d.isNull() && e.isNull() && dLabel.isNull());
    QCOMPARE(rowLetters(list), QStringList({ "<b>A:</b>", "<b>B:</b>", "<b>C:</b>" }));

    // Zero is a valid count and leaves no selector behind. Growing again from there starts at A.
    list->setCount(0);
    QCOMPARE(list->count(), 0);
    QVERIFY(list->findChildren<NamenSelector*>().isEmpty());
    list->setCount(2);
    QCOMPARE(rowLetters(list), QStringList({ "<b>A:</b>", "<b>B:</b>" }));
    QVERIFY(selectorOf(list, 1));

    // "Neu" adds one row.
    list->newButton()->click();
    QCOMPARE(list->count(), 3);
    // The spin box has to follow when the button changes the number of rows.
    QCOMPARE(list->countSpinBox()->value(), 3);
    QCOMPARE(rowLetters(list).last(), QStringLiteral("<b>C:</b>"));

    // Past Z the letters go on in character order.
    list->setCount(27);
    // The letter is "A" plus the row's index: 25 gives Z, and 26 gives the next character, which
    // is an opening bracket.
    QCOMPARE(rowLetters(list).at(25), QStringLiteral("<b>Z:</b>"));
    QCOMPARE(rowLetters(list).at(26), QStringLiteral("<b>[:</b>"));
    QCOMPARE(list->findChildren<NamenSelector*>().size(), 27);
}

void TestZozozKampfrichterEdit::noSaveAndNothingStored()
{
    QVERIFY(setAreaCount(3) && setJuryCount(3));
    // Taken after the settings are stored and before the dialog exists, so a difference at the end
    // could only come from the dialog.
    const QString before = tables();
    makeDialog();
    // Collects the buttons that have a text, apart from the list's own "Neu". Exactly two may
    // remain, in this order, so an extra save button would fail the comparison.
    QStringList bar;
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (!b->text().isEmpty() && b != dialog->commissaires()->newButton())
            bar << b->text();
    QCOMPARE(bar, QStringList({ baseText(12), baseText(2) }));

    // Typed letters and a larger list are not kept, and closing asks nothing.
    letterFields(dialog->assign(2)).first()->setText(QStringLiteral("B"));
    dialog->commissaires()->setCount(8);
    // Both changes above leave the dialog unmodified, which is why closing it needs no question.
    QVERIFY(!dialog->isModified());
    QVERIFY(dialog->close());
    // The closed dialog is deleted through a posted event. No event loop runs here, so that event
    // has to be delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(dialog.isNull());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
    QCOMPARE(tables(), before);
}

QTEST_MAIN(TestZozozKampfrichterEdit)
#include "tst_zozozkampfrichteredit.moc"
