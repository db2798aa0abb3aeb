#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "documents/lumodoccreator.h"
#include "documents/printdialog.h"
#include "frame/printerdialog.h"
#include "frame/printpreview.h"
#include "urlhandlerstub.h"

#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

namespace {

// A creator with a title, outputs that an option may change, a one-line body and a label as its
// options; it counts the documents it is asked for.
class TestCreator : public LumoDocCreator
{
public:
    // The outputs are a bit mask. As the tests below show, 3 covers print and preview, 4 adds pdf,
    // and 8 and 16 together stand for excel and office, so 31 enables all five buttons.
    TestCreator(VararazavIzidaDB* db, const QString& name, int outputs)
        : LumoDocCreator(db, nullptr, 0)
        , name(name)
        , outputs(outputs)
    { }

    QString title() override { return name; }
    int supportedOutputs() override { return outputs; }
    QWidget* optionsWidget(QWidget* parent) override
    {
        // The label is made once, with the parent of the first call; later calls return the same
        // one, which is why the tests may ask with a null parent. For a creator to serve a second
        // dialog, the pointer has to be null again once the first dialog has deleted the label.
        if (!options)
            options = new QLabel(QStringLiteral("Optionen von %1").arg(name), parent);
        return options;
    }
    void setWettkampf(int id) override
    {
        // The base class takes over the id first, then the call is logged. The 0 given to the base
        // constructor does not enter the log.
        LumoDocCreator::setWettkampf(id);
        competitions.append(id);
    }
    void createDocument() override
    {
        // Records the kind in force at the moment of the call, so a test can see which output the
        // pressed button had prepared.
        kinds.append(outputKind);
        body.clear();
        QTextCursor(&body).insertText(name);
    }
    // An option changed what the creator can write.
    void change(int newOutputs)
    {
        // The mask has to change before the signal goes out, because a receiver asks for
        // supportedOutputs() while it is being notified.
        outputs = newOutputs;
        emit supportedOutputChanged();
    }

    QString name;
    int outputs;
    QList<int> kinds;
    QList<int> competitions;
};

QString enabled(PrintDialog& dialog)
{
    QStringList on;
    // The fixed order of this table decides the order of the names, so an expected string must
    // list them the same way.
    const QList<QPair<QPushButton*, const char*>> buttons
        = { { dialog.printOutput(), "print" }, { dialog.previewOutput(), "preview" }, { dialog.pdfOutput(), "pdf" },
              { dialog.excelOutput(), "excel" }, { dialog.officeOutput(), "office" } };
    for (const auto& b : buttons) {
        if (b.first->isEnabled())
            on << QString::fromLatin1(b.second);
    }
    return on.join(QLatin1Char(' '));
}

} // namespace

class TestPrintDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void buttonsFollowTheChoice();
    void buttonsReachTheCheckedCreator_data();
    void buttonsReachTheCheckedCreator();
    void looksRight();

private:
    QTemporaryDir dir;
    VararazavIzidaDB db;
};

void TestPrintDialog::initTestCase()
{
    QVERIFY(dir.isValid());
    // Files written under a relative name end up in the temporary directory and disappear with it.
    QDir::setCurrent(dir.path());
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(db.open(dir.filePath(QStringLiteral("competition.ldb"))));
    LumoProps::instance()->setDatabase(&db);
}

void TestPrintDialog::cleanup()
{
    // Empty handlers replace those of the test that just ran. Qt Test calls this after each data
    // row too, and also after a failure.
    PrinterDialog::setExecHandler(PrinterDialog::ExecHandler());
    PrintPreview::setRunner(PrintPreview::Runner());
    LumoPrompt::instance().clearShown();
}

void TestPrintDialog::buttonsFollowTheChoice()
{
    TestCreator all(&db, QStringLiteral("Startliste"), 31);
    TestCreator painted(&db, QStringLiteral("Wertungsbögen"), 7);
    TestCreator changing(&db, QStringLiteral("Ergebnisliste"), 3);
    PrintDialog dialog(nullptr, 4);

    // The first creator is chosen as it comes, before anything is shown.
    dialog.addCreator(&painted);
    // Mask 7 without any click: adding the first creator has to check it and set the buttons.
    QCOMPARE(enabled(dialog), QStringLiteral("print preview pdf"));
    dialog.addCreator(&all);
    dialog.addCreator(&changing);
    // The button ids follow the order of adding: 0 is painted, 1 is all and 2 is changing. The two
    // later additions must leave the choice at 0.
    QCOMPARE(dialog.choiceGroup()->checkedId(), 0);
    QCOMPARE(enabled(dialog), QStringLiteral("print preview pdf"));
    QVERIFY(painted.optionsWidget(nullptr)->isEnabled());
    QVERIFY(!all.optionsWidget(nullptr)->isEnabled());
    // Adding a creator hands it the dialog's competition, and does so once.
    QCOMPARE(all.competitions, QList<int>({ 4 }));

    dialog.choiceGroup()->button(1)->click();
    QCOMPARE(enabled(dialog), QStringLiteral("print preview pdf excel office"));
    QVERIFY(all.optionsWidget(nullptr)->isEnabled());
    QVERIFY(!painted.optionsWidget(nullptr)->isEnabled());

    dialog.choiceGroup()->button(2)->click();
    QCOMPARE(enabled(dialog), QStringLiteral("print preview"));
    // An option changes the outputs: the buttons follow at once.
    changing.change(8 | 16);
    QCOMPARE(enabled(dialog), QStringLiteral("excel office"));

    // No valid choice: print and preview only.
    dialog.auswahlChanged(-1);
    // The creator chosen last still reports excel and office, so this shows that an id without a
    // creator falls back to a fixed pair of buttons.
    QCOMPARE(enabled(dialog), QStringLiteral("print preview"));
    QVERIFY(!changing.optionsWidget(nullptr)->isEnabled());

    // The new competition must reach all creators, not just a checked one; at this point there is
    // no valid choice at all.
    dialog.setWettkampf(9);
    QCOMPARE(painted.competitions, QList<int>({ 4, 9 }));
    QCOMPARE(changing.competitions, QList<int>({ 4, 9 }));

    // A creator outlives the dialog that showed its options: the next dialog gets new ones.
    TestCreator kept(&db, QStringLiteral("Lizenzliste"), 31);
    {
        // The inner block ends the first dialog, and its child widgets with it, while the creator
        // lives on.
        PrintDialog first(nullptr, 1);
        first.addCreator(&kept);
    }
    PrintDialog second(nullptr, 1);
    second.addCreator(&kept);
    // The label's top-level window tells which dialog it now belongs to.
    QCOMPARE(kept.optionsWidget(nullptr)->parentWidget()->window(), &second);
}

void TestPrintDialog::buttonsReachTheCheckedCreator_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("kind");

    QTest::newRow("print") << "print" << 0;
    QTest::newRow("preview") << "preview" << 0;
    QTest::newRow("pdf") << "pdf" << 0;
    // Print, preview and pdf share kind 0, while excel and office each ask for a document of their
    // own kind.
    QTest::newRow("excel") << "excel" << 1;
    QTest::newRow("office") << "office" << 2;
}

void TestPrintDialog::buttonsReachTheCheckedCreator()
{
    QFETCH(QString, button);
    QFETCH(int, kind);

    UrlHandlerStub urls({ QStringLiteral("file") });
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    PrinterDialog::setExecHandler([printed](QPrintDialog* shown) {
        // An output file whose name ends in .pdf makes QPrinter write a PDF, so no printer is
        // needed. The path is captured by value, as the handler is stored beyond this statement.
        shown->printer()->setOutputFileName(printed);
        return int(QDialog::Accepted);
    });
    PrintPreview::setRunner([](PrintPreview*) { return int(QDialog::Accepted); });
    const QString suffix = button == QLatin1String("excel") ? QStringLiteral(".csv")
        : button == QLatin1String("office")                 ? QStringLiteral(".html")
                                                            : QStringLiteral(".pdf");
    // The answer has to be waiting before the click, since the file name is asked for while the
    // click is being handled.
    LumoPrompt::instance().pushFileName(dir.filePath(QStringLiteral("out_") + button + suffix));

    TestCreator first(&db, QStringLiteral("Erste"), 31);
    TestCreator second(&db, QStringLiteral("Zweite"), 31);
    PrintDialog dialog(nullptr, 1);
    dialog.addCreator(&first);
    dialog.addCreator(&second);
    // Chooses the creator that was not checked by default, so a dialog that always used the first
    // one would fail below.
    dialog.choiceGroup()->button(1)->click();

    QPushButton* pressed = button == QLatin1String("print") ? dialog.printOutput()
        : button == QLatin1String("preview")                ? dialog.previewOutput()
        : button == QLatin1String("pdf")                    ? dialog.pdfOutput()
        : button == QLatin1String("excel")                  ? dialog.excelOutput()
                                                            : dialog.officeOutput();
    pressed->click();
    // Comparing the whole list also catches a document that is created twice for one press.
    QCOMPARE(second.kinds, QList<int>({ kind }));
    QVERIFY(first.kinds.isEmpty());
}

// The dialog with two creators, kept as a picture in the build folder.
void TestPrintDialog::looksRight()
{
    TestCreator list(&db, QStringLiteral("Startliste"), 31);
    TestCreator sheets(&db, QStringLiteral("Wertungsbögen"), 7);
    PrintDialog dialog(nullptr, 1);
    dialog.addCreator(&list);
    dialog.addCreator(&sheets);
    dialog.show();
    // The picture and the visibility checks below need the window to be on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/documents/printdialog.png")));
    // A button narrower than its size hint would cut off its caption; the failure message names
    // the one concerned.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        QVERIFY2(b->isVisible() && b->width() >= b->sizeHint().width(), qPrintable(b->text()));
    for (QRadioButton* r : dialog.findChildren<QRadioButton*>())
        QVERIFY2(r->isVisible() && r->width() >= r->sizeHint().width(), qPrintable(r->text()));
}

QTEST_MAIN(TestPrintDialog)
#include "tst_printdialog.moc"
