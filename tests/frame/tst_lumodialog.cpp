// The dialog base as a user meets it: the buttons it shows, Enter, the questions on close and undo,
// the lookup of an open editor, and the print dialog's report when no printer is set up.
#include "frame/lumodialog.h"
#include "frame/printerdialog.h"

#include "core/lumoclock.h"
#include "core/lumoprompt.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest/QtTest>

namespace {
// A small record editor: two fields, an id, a modified flag and a save that may fail.
class RecordDialog : public LumoDialog
{
    Q_OBJECT

public:
    // Builds the two fields before calling addButtons, so the buttons join a layout that already
    // holds the editors. The flags go straight to addButtons: 0x28 gives Help, Save and Close, 0
    // gives no button grid at all.
    RecordDialog(int recordId, int flags)
        : LumoDialog(nullptr, nullptr, nullptr, QPixmap())
        , recordId(recordId)
    {
        setWindowTitle(QStringLiteral("Sportler"));
        auto* layout = new QVBoxLayout(this);
        // Both fields are children of the dialog and die with it. The order of creation sets Qt's
        // default tab order, which the Enter test relies on when it expects the focus to go from
        // first to second.
        first = new QLineEdit(QStringLiteral("Anna"), this);
        second = new QLineEdit(QStringLiteral("Berg"), this);
        layout->addWidget(first);
        layout->addWidget(second);
        addButtons(layout, flags);
    }
    int id() override { return recordId; }
    bool isModified() override { return modified; }
    bool save() override
    {
        // Counts attempts, not successes: a refused save raises the counter too, but leaves
        // modified set, so the dialog still has something to ask about.
        ++saves;
        if (saveWorks)
            modified = false;
        return saveWorks;
    }
    // Only counts the call and leaves the fields alone. The undo test needs to know whether the
    // question let the call through, not what an undo does.
    void undoAll() override { ++undos; }

    int recordId;
    bool modified = false;
    bool saveWorks = true;
    int saves = 0;
    int undos = 0;
    // Owned by the dialog, so these pointers must not be used once it has been deleted.
    QLineEdit* first;
    QLineEdit* second;
};

class OtherDialog : public LumoDialog
{
    Q_OBJECT

public:
    OtherDialog()
        : LumoDialog(nullptr, nullptr, nullptr, QPixmap())
    { }
    // Fixed at the id that the lookup test asks for, so that only the class name can tell this
    // dialog from a RecordDialog with id 7.
    int id() override { return 7; }
};

QGridLayout* buttonGrid(QWidget* dialog)
{
    // The search is recursive and so finds a grid nested in the dialog's QVBoxLayout. The result
    // is null when there is no grid, which is the expected case for flags 0.
    const auto grids = dialog->findChildren<QGridLayout*>();
    return grids.isEmpty() ? nullptr : grids.first();
}
} // namespace

class TestLumoDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void buttonGridByFlags_data();
    void buttonGridByFlags();
    void enterMovesFocusAndNeverCloses();
    void closeQuestion_data();
    void closeQuestion();
    void undoAsksFirst();
    void findOpenDialogMatchesClassAndId();
    void printerDialogReportsWhenNotShown();
    void looksRight();
};

void TestLumoDialog::init()
{
    LumoPrompt::instance().setTestMode(true);
    // QTest runs init before each test function and each data row, so the counts of shown prompts
    // below start from zero.
    LumoPrompt::instance().clearShown();
}

void TestLumoDialog::buttonGridByFlags_data()
{
    // The flags are bits that add up: 0x2A is 0x20 (Help) + 0x08 (Save) + 0x02 (Prüfen), and 0x0E
    // is 0x08 + 0x04 (Discard) + 0x02.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("cells"); // "text row column", in grid order
    // Close has no flag of its own here: it is expected in the same cell as soon as one other
    // button is asked for.
    const QString close = QStringLiteral("Close 2 5");
    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("help") << 0x20 << QStringList { "Help 2 3", close };
    QTest::newRow("save help") << 0x28 << QStringList { "Help 2 3", "Save 2 4", close };
    QTest::newRow("test save help") << 0x2A << QStringList { "Prüfen 2 2", "Help 2 3", "Save 2 4", close };
    QTest::newRow("test undo save") << 0x0E << QStringList { "Prüfen 2 2", "Discard 2 3", "Save 2 4", close };
    QTest::newRow("all but help") << 0x1F
                                  << QStringList { "Print 2 0", "Print Preview 2 1", "Prüfen 2 2", "Discard 2 3",
                                         "Save 2 4", close };
    // Discard and Help both want row 2, column 3. When both flags are set (0x24 = 0x20 + 0x04),
    // Discard gets the cell and Help moves to row 1, column 5.
    QTest::newRow("undo and help") << 0x24 << QStringList { "Discard 2 3", "Help 1 5", close };
}

void TestLumoDialog::buttonGridByFlags()
{
    QFETCH(int, flags);
    QFETCH(QStringList, cells);
    RecordDialog dialog(1, flags);
    QGridLayout* grid = buttonGrid(&dialog);
    QStringList seen;
    if (grid) {
        QCOMPARE(grid->contentsMargins(), QMargins(0, 0, 0, 0));
        for (int i = 0; i < grid->count(); ++i) {
            // The cast gives null for a spacer or a nested layout as well, so the check that
            // follows also proves that the grid holds nothing but push buttons.
            auto* button = qobject_cast<QPushButton*>(grid->itemAt(i)->widget());
            QVERIFY(button);
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            seen << QStringLiteral("%1 %2 %3").arg(button->text()).arg(row).arg(column);
        }
    }
    QCOMPARE(seen, cells);
    // An empty list alone could also come from an empty grid. This line demands that with flags 0
    // no grid exists.
    QCOMPARE(grid == nullptr, flags == 0);

    // Every dialog has the two unseen buttons; the default one is 0 x 0.
    int hidden = 0;
    // The search returns the grid's buttons too; the maximum size of 0 x 0 separates the unseen
    // ones. The count must be 2 for flags 0 as well.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->maximumSize() == QSize(0, 0))
            ++hidden;
    }
    QCOMPARE(hidden, 2);
}

void TestLumoDialog::enterMovesFocusAndNeverCloses()
{
    // One pass without a button grid and one with Prüfen, Help and Save, because a visible button
    // could otherwise catch Enter as the default button.
    for (int flags : { 0, 0x2A }) {
        // The QPointer turns null if Enter closes and thereby deletes the dialog, so the check
        // after the key click does not touch freed memory.
        QPointer<RecordDialog> dialog = new RecordDialog(1, flags);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        dialog->activateWindow();
        dialog->first->setFocus();
        // Focus arrives through the event loop after the window is activated, so this waits for it
        // instead of checking once.
        QTRY_VERIFY(dialog->first->hasFocus());
        QTest::keyClick(dialog->first, Qt::Key_Return);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->second->hasFocus());
        delete dialog;
    }
}

void TestLumoDialog::closeQuestion_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("saveWorks");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<bool>("closed");
    // The result is compared only in rows that close the dialog. The saves are compared only in
    // rows that leave it open, because the counter is a member of the dialog and is gone after the
    // delete.
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("saves");
    QTest::addColumn<int>("questions");
    using B = QMessageBox;
    // With nothing modified there is no question and no save, yet the result is 1, the same as
    // after a successful save.
    QTest::newRow("unmodified") << false << true << QList<int>() << false << true << 1 << 0 << 0;
    QTest::newRow("abort") << true << true << QList<int> { B::Abort } << false << false << 0 << 0 << 1;
    QTest::newRow("discard") << true << true << QList<int> { B::Discard } << false << true << 0 << 0 << 1;
    QTest::newRow("save ok") << true << true << QList<int> { B::Save } << false << true << 1 << 1 << 1;
    // Retry leads back to the open dialog and does not save again: two questions, but only one
    // save.
    QTest::newRow("save fails, retry") << true << false << QList<int> { B::Save, B::Retry } << false << false << 0 << 1
                                       << 2;
    // The second answer gives up the data after the failed save, so the dialog closes with result
    // 0, as with a plain Discard.
    QTest::newRow("save fails, discard") << true << false << QList<int> { B::Save, B::Discard } << false << true << 0
                                         << 1 << 2;
    // Escape has to take the same path as close(): the same question, and the same outcome for
    // each answer.
    QTest::newRow("escape, abort") << true << true << QList<int> { B::Abort } << true << false << 0 << 0 << 1;
    QTest::newRow("escape, save") << true << true << QList<int> { B::Save } << true << true << 1 << 1 << 1;
}

void TestLumoDialog::closeQuestion()
{
    QFETCH(bool, modified);
    QFETCH(bool, saveWorks);
    QFETCH(QList<int>, answers);
    QFETCH(bool, byEscape);
    QFETCH(bool, closed);
    QFETCH(int, result);
    QFETCH(int, saves);
    QFETCH(int, questions);

    // Created on the heap because closing deletes it. The QPointer shows afterwards whether that
    // happened.
    QPointer<RecordDialog> dialog = new RecordDialog(3, 0x0E);
    dialog->modified = modified;
    dialog->saveWorks = saveWorks;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The questions come up while close() or the key click is still running, so the answers must
    // be queued beforehand, in the order of the questions.
    for (int answer : answers)
        LumoPrompt::instance().pushAnswer(QMessageBox::StandardButton(answer));

    const int savesBefore = dialog->saves;
    if (byEscape)
        QTest::keyClick(dialog->first, Qt::Key_Escape);
    else
        dialog->close();
    // A closed dialog is deleted later: its result can still be read here.
    QVERIFY(dialog);
    // Read before the next line, which carries out the pending deletion.
    const int seenResult = dialog->result();
    // Deferred deletes normally wait for the event loop. Sending them here makes the QPointer
    // check below independent of timing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const auto shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), questions);
    // The guards keep at(0) and at(1) within the list for rows that expect fewer questions.
    if (questions > 0) {
        QCOMPARE(shown.at(0).title, QStringLiteral("Sportler"));
        QVERIFY(shown.at(0).text.contains(QStringLiteral("noch nicht gespeichert")));
    }
    if (questions > 1)
        QCOMPARE(shown.at(1).text, QStringLiteral("Die Daten konnten nicht gespeichert werden!"));
    QCOMPARE(dialog.isNull(), closed);
    if (closed) {
        QCOMPARE(seenResult, result);
    } else {
        // The dialog stayed open, so its members can still be read. The input must be unchanged,
        // and the test has to delete the dialog itself.
        QCOMPARE(dialog->saves - savesBefore, saves);
        QCOMPARE(dialog->first->text(), QStringLiteral("Anna"));
        QVERIFY(dialog->isVisible());
        delete dialog;
    }
}

void TestLumoDialog::undoAsksFirst()
{
    RecordDialog dialog(1, 0x0E);
    // No must leave the counter at 0 and Yes must raise it to 1, so the call depends on the answer
    // and not merely on the question having been asked.
    LumoPrompt::instance().pushAnswer(QMessageBox::No);
    dialog.askForUndo();
    QCOMPARE(dialog.undos, 0);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    dialog.askForUndo();
    QCOMPARE(dialog.undos, 1);
    QCOMPARE(LumoPrompt::instance().shown().at(0).text,
        QStringLiteral("Sollen alle Eingaben seit dem letzten 'Speichern' gelöscht werden ?"));
}

void TestLumoDialog::findOpenDialogMatchesClassAndId()
{
    OtherDialog other; // another class with the id asked for
    RecordDialog wrongId(8, 0x20);
    // Right class with id 8, and right id on another class: neither may match. The cast gives both
    // sides of QCOMPARE the same type.
    QCOMPARE(LumoDialog::findOpenDialog("RecordDialog", 7), static_cast<LumoDialog*>(nullptr));
    RecordDialog right(7, 0x20);
    QCOMPARE(LumoDialog::findOpenDialog("RecordDialog", 7), static_cast<LumoDialog*>(&right));
    QCOMPARE(LumoDialog::findOpenDialog("OtherDialog", 7), static_cast<LumoDialog*>(&other));
    // Id 8 exists, but on a RecordDialog. Class and id must match on one and the same dialog.
    QCOMPARE(LumoDialog::findOpenDialog("OtherDialog", 8), static_cast<LumoDialog*>(nullptr));
}

void TestLumoDialog::printerDialogReportsWhenNotShown()
{
    QPrinter printer(QPrinter::HighResolution);
    PrinterDialog dialog(&printer, nullptr);
    // Refused at once: the dialog could not be shown.
    PrinterDialog::setExecHandler([](QPrintDialog* shown) {
        // Changes the page size on purpose, so that the check for A4 below shows that the change
        // does not survive a refused dialog.
        shown->printer()->setPageSize(QPageSize(QPageSize::Letter));
        return int(QDialog::Rejected);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // No time passed on LumoClock between opening and refusal, which is what tells a dialog that
    // never appeared from one the user cancelled.
    QCOMPARE(LumoPrompt::instance().shown().size(), 1);
    QCOMPARE(LumoPrompt::instance().shown().at(0).kind, QStringLiteral("warn"));
    QVERIFY(LumoPrompt::instance().shown().at(0).text.contains(QStringLiteral("kein oder kein Standarddrucker")));
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(printer.creator(), QStringLiteral("Ruvo"));

    // Refused after the user looked at it for 5 s: nothing to report.
    LumoPrompt::instance().clearShown();
    PrinterDialog::setExecHandler([](QPrintDialog*) {
        // Moves the clock on by 5000 ms while the dialog counts as open, so the test need not wait
        // for real.
        LumoClock::instance().advance(5000);
        return int(QDialog::Rejected);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(LumoPrompt::instance().shown().size(), 0);

    // Accepted at once is no failure either.
    PrinterDialog::setExecHandler([](QPrintDialog*) { return int(QDialog::Accepted); });
    // Again no time passes, but the result is Accepted: a warning needs both a quick return and a
    // refusal.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(LumoPrompt::instance().shown().size(), 0);
    // The handler is set on the class, not on this dialog, and would outlive the test. An empty
    // one removes it.
    PrinterDialog::setExecHandler(PrinterDialog::ExecHandler());
}

void TestLumoDialog::looksRight()
{
    RecordDialog dialog(1, 0x1F);
    // Widens to at least 640 pixels and keeps the height of the hint: a hint of 500 x 200 would
    // become 640 x 200.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(640, 0)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();
    // QImage::save does not create directories, so tests/frame must exist below the build
    // directory.
    QVERIFY(shot.save(QStringLiteral(LUMO_BUILD_DIR "/tests/frame/lumodialog.png")));
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // Skips the unseen 0 x 0 buttons, which could not pass the width check.
        if (button->maximumSize() != QSize(0, 0))
            QVERIFY2(button->isVisible() && button->width() > 20, qPrintable(button->text()));
    }
}

// Supplies main() with a QApplication, which must exist before the first widget. The moc file is
// included below because the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestLumoDialog)
#include "tst_lumodialog.moc"
