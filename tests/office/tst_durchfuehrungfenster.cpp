// lumo-test: timeout 300
// The execution face without a network: its buttons, the automatic printing switch with its
// questions, and the reactions to a stored result (judges' sheet, result list, certificate files,
// record check), printed into real PDF files through the printer factory.
#include "office/certificateexport.h"
#include "office/zozozcertificateexport.h"
#include "office/durchfuehrungfenster.h"
#include "office/zozozergebnisseeinlesen.h"
#include "preparation/wettkampfedit.h"
#include "preparation/zozoztrainingsdialog.h"
#include "preparation/zozoztrainingszeiten.h"
#include "preparation/zozozemail.h"
#include "preparation/zozozwettkampfedit.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"
#include "frame/lumocombobox.h"
#include "frame/lumodbselector.h"
#include "frame/printerdialog.h"
#include "frame/tolkatitle.h"
#include "frame/widgetdialog.h"
#include "office_documents/zozozurkundenexport.h"
#include "scoring/startergebnislist.h"
#include "web/recordcheck.h"

#include "guistall.h"
#include "heldfile.h"
#include "holdwatch.h"
#include "officefixture.h"
#include "pdftext.h"
#include "rawsqlite.h"
#include "recordingprinter.h"
#include "reglementfixture.h"
#include "scriptedchief.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QtTest/QtTest>
#include <cstring>

namespace {

// What the face printed.
QStringList& printed = RecordingPrinter::printed;

// Stands in for the record check and only notes which sheet ids it was asked about. The face
// creates the object itself through the factory, so the ids go into a static list that the tests
// can reach; init empties it before each test.
struct FakeCheck : RecordCheck
{
    static QList<int>& checked()
    {
        static QList<int> ids;
        return ids;
    }
    using RecordCheck::RecordCheck;
    void checkRecord(int WbId) override { checked() << WbId; }
};

// Stands in for the certificate export: instead of writing a file it notes the start numbers it
// was given. One entry in exported() means one export run, so the size of the outer list tells how
// often the face started an export.
struct FakeCertificates : CertificateExport
{
    // Start numbers of each exported list, in list order.
    static QList<QList<int>>& exported()
    {
        static QList<QList<int>> lists;
        return lists;
    }
    void exportProDisziplin(QObject*, ReglementDB*, StartErgebnisList& list, bool alleStarter) override
    {
        // QVERIFY returns from this function on failure, so a call with alleStarter set adds no
        // entry and the caller's count is wrong as well.
        QVERIFY(!alleStarter);
        QList<int> numbers;
        // Entries without a positive start number are left out, so the size of the inner list is
        // the number of real starters.
        for (const StartErgebnisList_t* e : list)
            if (e->Startnummer > 0)
                numbers << e->Startnummer;
        exported() << numbers;
    }
};

// Takes one word, counted from zero, out of a line of RecordingPrinter::printed. In "landscape 1
// /tmp/x/print3.pdf" word 0 is the orientation, word 1 the copies and word 2 the file. The path is
// the last word and must not contain a space, or it would be cut short.
QString field(const QString& line, int index)
{
    return line.section(' ', index, index);
}
} // namespace

// Drives the face as the office would, but without other hosts. Each test gets a fresh database
// file and a parent widget from init, creates a face with makeFace, writes results straight into
// the database with storeResult and then calls wertungReceived with the sheet's id, which sets off
// the reactions. What happened is read from the recorded printers, the two fakes and the boxes
// kept by LumoPrompt. Settings, factories and questions have to be in place before the step that
// uses them, often before the face is created.
class TestDurchfuehrungFenster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buttonsAndOnceOnlyWindow();
    void trainingWindow();
    void competitionDialogInExecutionMode();
    void reactions_data();
    void reactions();
    void unreadListMakesNoListAndNoCertificates();
    void sheetLanguage_data();
    void sheetLanguage();
    void failedPrinterIsReportedOnce();
    void certificatesFromTheFace();
    void certificatesSwitchOnAHeldFile_data();
    void certificatesSwitchOnAHeldFile();
    void certificatesSwitchReadOnAHeldFile_data();
    void certificatesSwitchReadOnAHeldFile();
    void unregisteredSeamsAreSkipped();
    void printerQuestionCancelledOrFile_data();
    void printerQuestionCancelledOrFile();
    void copiesAskedAfterThePrinter();
    void eachWayOutOfThePrinterQuestion_data();
    void eachWayOutOfThePrinterQuestion();
    void settingOnAsksBeforeTheFaceShows();

private:
    DurchfuehrungFenster* makeFace();
    // Stores a result of seed (state 4) or a bare Attest/Fehlt for the sheet of start number nr.
    bool storeResult(int nr, int state, int seed = 3);
    void switchOnAutoPrint(DurchfuehrungFenster* face, int sheetCopies, int listCopies, bool language = false);

    // Lives as long as the test object, so files of earlier tests are still there while later ones
    // run; names therefore have to be unique.
    QTemporaryDir dir;
    // Opened once in initTestCase and shared by all tests, unlike the office database.
    ReglementDB reglement;
    OfficeFixture* fx = nullptr;
    // Parent and owner of every face a test makes. It stays hidden unless a test shows it, and
    // then a face on which show() was called is still not visible.
    QWidget* application = nullptr;
    // Counts database and PDF files together and is never reset, so no two of them share a name
    // within a run.
    int files = 0;
};

void TestDurchfuehrungFenster::initTestCase()
{
    // In test mode the boxes can be read back through shown(), which is how the tests check the
    // messages.
    LumoPrompt::instance().setTestMode(true);
    QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
}

// Builds the same starting state for each test: a new database with three starters, empty records
// and the fakes in the factories. Tests that need the real export or no factory at all change that
// afterwards, before they create the face.
void TestDurchfuehrungFenster::init()
{
    fx = new OfficeFixture;
    QVERIFY(fx->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 2));
    QVERIFY(fx->addStarter(101, "Anna Alt") > 0);
    QVERIFY(fx->addStarter(102, "Berta Bach") > 0);
    // Dora Dorn is in another category than the first two: the tests treat the category as
    // finished once 101 and 102 have results, although 205 never gets one.
    QVERIFY(fx->addStarter(205, "Dora Dorn", 1) > 0);
    application = new QWidget;
    printed.clear();
    FakeCheck::checked().clear();
    FakeCertificates::exported().clear();
    RecordCheck::factory() = [](QObject* parent) { return new FakeCheck(parent); };
    CertificateExport::factory() = [] { return new FakeCertificates; };
    // The printer's name is ignored and each request gets a file of its own, so a sheet and a list
    // printed after the same result can be read back separately.
    DurchfuehrungFenster::setPrinterFactory([this](const QString&) {
        return new RecordingPrinter(dir.filePath(QStringLiteral("print%1.pdf").arg(++files)));
    });
    // Comes last so that a box raised during the set-up is not counted against the test.
    LumoPrompt::instance().clearShown();
}

// Also runs after a failed test, so whatever a test leaves behind in static places has to be
// undone here and not at the end of the test.
void TestDurchfuehrungFenster::cleanup()
{
    // The faces go with their parent and must go first, because they hold a pointer to the
    // database inside fx.
    delete application;
    application = nullptr;
    delete fx;
    fx = nullptr;
    // The handlers set by tests often capture local variables by reference; left installed, they
    // would be called in a later test after those variables are gone.
    DurchfuehrungFenster::setPrintQuestion({});
    DurchfuehrungFenster::setPrinterFactory({});
    PrinterDialog::setExecHandler({});
    RecordCheck::factory() = nullptr;
    CertificateExport::factory() = nullptr;
    // The folder lies in the working directory, outside the temporary one. If it stayed, the row
    // without a German rule book would find one.
    QDir("DE").removeRecursively();
}

// The returned face belongs to the parent widget, so a test neither deletes it nor keeps it beyond
// its own end.
DurchfuehrungFenster* TestDurchfuehrungFenster::makeFace()
{
    return new DurchfuehrungFenster(application, &fx->db, &reglement, nullptr);
}

// Replaces the stored marks of one sheet without telling the face; the test calls wertungReceived
// itself. A scored result (state 4) gets one row for each of panels 1 to 3, any other state a
// single row for panel 1. The seed selects the scripted marks, so two starters stored with seeds 3
// and 5 have different ones. Returns whether the database took the rows.
bool TestDurchfuehrungFenster::storeResult(int nr, int state, int seed)
{
    const int wb = fx->db.getWbIdByStartNr(nr);
    WertungList list;
    // The rows are allocated with new below and belong to the list, which frees them when it goes
    // out of scope.
    list.setAutoDelete(true);
    for (int panel = 1; panel <= (state == 4 ? 3 : 1); ++panel) {
        auto* w = new Wertung_t(ScriptedChief::panelWertung(seed, panel));
        w->State = state;
        w->Startnummer = nr;
        list.append(w);
    }
    return fx->db.replaceWertungen(wb, fx->wettId, list);
}

// Switches automatic printing on as a user would who accepts the question, with the given copies.
// The question has to be replaced before the box is checked, because checking it asks at once.
void TestDurchfuehrungFenster::switchOnAutoPrint(
    DurchfuehrungFenster* face, int sheetCopies, int listCopies, bool language)
{
    // Captures by value: the question stays installed after this function has returned, and its
    // parameters would be gone by then.
    DurchfuehrungFenster::setPrintQuestion([=](QWidget*, DurchfuehrungFenster::AutoPrintSetup& s) {
        s.accepted = true;
        s.printerName = QStringLiteral("Buero");
        s.sheetCopies = sheetCopies;
        s.listCopies = listCopies;
        s.languageByNation = language;
    });
    face->autoPrintBox()->setChecked(true);
}

void TestDurchfuehrungFenster::buttonsAndOnceOnlyWindow()
{
    DurchfuehrungFenster* face = makeFace();
    face->resize(1100, 800);
    face->show();
    QVERIFY(face->banner()->text().contains("Wettkampf Durchführung"));

    QStringList enabled, disabled;
    // findChildren returns the buttons in the order in which they were added, so the list below
    // fixes their order as well as their texts.
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        (b->isEnabled() ? enabled : disabled) << b->text();
    QCOMPARE(enabled,
        QStringList({ "Wettkampf eintragen", "Optionen", "Kampfrichter einteilen", "letzte Änderungen", "Handwertung",
            "Ergebnisse", "Training", "Urkunden", "Siegerehrung", "email versenden", "Rekorde" }));
    QCOMPARE(disabled, QStringList());

    // Index 5 is "Ergebnisse" in the list checked above; a button inserted before it shifts this
    // index and the one used for the competition dialog.
    QPushButton* results = face->buttonColumn()->findChildren<QPushButton*>().at(5);
    results->click();
    QCOMPARE(face->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = face->mdiArea()->subWindowList().first();
    QVERIFY(qobject_cast<ZozozErgebnisseEinlesen*>(sub->widget()));
    QVERIFY(!(sub->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    // Not modal: the button column stays usable beside the window.
    QVERIFY(face->buttonColumn()->isEnabled());
    sub->resize(900, 600);
    QVERIFY(face->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/durchfuehrungfenster.png")));

    // Pressed again while minimised: the same window comes back to the front.
    sub->showMinimized();
    results->click();
    QCOMPARE(face->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(face->mdiArea()->subWindowList().first(), sub);
    QVERIFY(!sub->isMinimized());
    QCOMPARE(face->mdiArea()->activeSubWindow(), sub);

    // Closed, it goes; the next press opens a new one.
    QPointer<QWidget> window = sub->widget();
    sub->close();
    // The deletion and the removal from the area happen in the event loop after close() has
    // returned, so both are polled.
    QTRY_VERIFY(window.isNull());
    QTRY_COMPARE(face->mdiArea()->subWindowList().size(), 0);
    results->click();
    QCOMPARE(face->mdiArea()->subWindowList().size(), 1);

    // The e-mail to the clubs offers the result list and the judges' sheets.
    QPushButton* email = nullptr;
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("email versenden"))
            email = b;
    QVERIFY(email);
    QString offered;
    QTimer closer;
    // The click below does not return while the e-mail dialog is open. The timer therefore has to
    // be running beforehand; it fires inside the dialog's own event loop, reads what is needed and
    // closes the dialog.
    connect(&closer, &QTimer::timeout, [&] {
        // The face's parent is never shown: the dialog is there once its exec runs.
        auto* dialog = face->mdiArea()->findChild<ZozozEmail*>();
        if (!dialog)
            return;
        // Stopped before the picture is taken and the dialog closed, so the dialog is handled
        // once.
        closer.stop();
        // The check box's text and the body are joined with a space, so the one comparison below
        // covers both: "Wertungsblatt" is the label and "Liebe Sportfreunde" begins the body.
        offered = dialog->sheetsCheck()->text() + QLatin1Char(' ') + dialog->bodyField()->toPlainText();
        face->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/durchfuehrung_email.png"));
        dialog->close();
    });
    closer.start(10);
    email->click();
    QVERIFY2(offered.startsWith(QStringLiteral("Wertungsblatt Liebe Sportfreunde,\n\nim Anhang findet ihr die "
                                               "Ergebnisliste")),
        qPrintable(offered));
}

// "Training" opens one window over the face's own training service, which lives with the face.
void TestDurchfuehrungFenster::trainingWindow()
{
    // Both settings are needed before the face is created, since its training service is examined
    // right after that.
    QVERIFY(setTrainingInBreaks(true));
    QVERIFY(setHasTrainingArea(true));
    DurchfuehrungFenster* face = makeFace();
    QVERIFY(face->trainingService());
    QCOMPARE(face->trainingService()->trainingBlocks()->size(), 1);
    QPushButton* training = nullptr;
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Training"))
            training = b;
    QVERIFY(training && training->isEnabled());
    // The second round clicks the button again while the window is still open, so the count of 1
    // also shows that no second window appears. Both rounds leave a picture at their size.
    for (const QSize& size : { QSize(1280, 1024), QSize(1024, 768) }) {
        face->resize(size);
        face->show();
        training->click();
        QCOMPARE(face->mdiArea()->subWindowList().size(), 1);
        auto* dialog = qobject_cast<ZozozTrainingsDialog*>(face->mdiArea()->subWindowList().first()->widget());
        QVERIFY(dialog && dialog->pauseTrainingTable() && dialog->trainingAreaTable());
        QVERIFY(face->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/training_%1.png").arg(size.width())));
    }
    QVERIFY(setTrainingInBreaks(false));
    QVERIFY(setHasTrainingArea(false));
}

void TestDurchfuehrungFenster::competitionDialogInExecutionMode()
{
    DurchfuehrungFenster* face = makeFace();
    face->resize(1100, 800);
    face->show();
    QPushButton* button = face->buttonColumn()->findChildren<QPushButton*>().at(0);
    QCOMPARE(button->text(), QStringLiteral("Wettkampf eintragen"));
    // The starting values are ones the checks reject, so a dialog that never appeared cannot pass.
    bool seen = false;
    bool locked = false;
    int listed = -1;
    int current = -1;
    // Queued before the click, it runs as soon as the dialog's event loop starts. Cancelling at
    // its end lets the click return.
    QTimer::singleShot(0, [&] {
        auto* dialog = face->mdiArea()->findChild<ZozozWettkampfEdit*>();
        if (!dialog)
            return;
        seen = true;
        locked = !dialog->areasBox()->isEnabled() && !dialog->juriesBox()->isEnabled();
        listed = dialog->editor()->selector()->comboBox()->count();
        current = dialog->editor()->currentID();
        face->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/wettkampf_durchfuehrung.png"));
        dialog->cancelButton()->click();
    });
    button->click();
    QVERIFY(seen);
    // Floors and juries of the running competition stay; only the current one is listed.
    QVERIFY(locked);
    // Taken while the dialog was open; the dialog itself may be gone by now, which is why the
    // values were copied.
    QCOMPARE(listed, 1);
    QCOMPARE(current, fx->wettId);
    QVERIFY(face->buttonColumn()->isEnabled());
    QTRY_VERIFY(face->mdiArea()->subWindowList().isEmpty());
}

// State 4 is a scored result, 5 Attest and 6 Fehlt. "complete" says whether the other starter of
// the category already has a result. Each expected printer is orientation and copies: "list copies
// only" asks for 0 sheets and 3 lists and so expects the single entry "portrait 3", not three
// entries.
void TestDurchfuehrungFenster::reactions_data()
{
    QTest::addColumn<bool>("autoPrint");
    QTest::addColumn<int>("sheetCopies");
    QTest::addColumn<int>("listCopies");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("certificates");
    // Printers in order: orientation and copies.
    QTest::addColumn<QStringList>("printers");

    QTest::newRow("off, complete") << false << 1 << 1 << 4 << true << false << QStringList();
    QTest::newRow("sheet only while the category is open")
        << true << 1 << 1 << 4 << false << false << QStringList({ "landscape 1" });
    QTest::newRow("last of the category: sheet, then list")
        << true << 1 << 1 << 4 << true << false << QStringList({ "landscape 1", "portrait 1" });
    QTest::newRow("two sheets, no list") << true << 2 << 0 << 4 << true << false << QStringList({ "landscape 2" });
    QTest::newRow("list copies only") << true << 0 << 3 << 4 << true << false << QStringList({ "portrait 3" });
    QTest::newRow("Attest completes: list, no sheet")
        << true << 1 << 1 << 5 << true << false << QStringList({ "portrait 1" });
    QTest::newRow("Fehlt, category open: nothing") << true << 1 << 1 << 6 << false << false << QStringList();
    QTest::newRow("certificates when complete") << false << 1 << 1 << 4 << true << true << QStringList();
    QTest::newRow("no certificates while open") << false << 1 << 1 << 4 << false << true << QStringList();
}

// Stores the result of 101, reports it once and compares everything the face did with the row.
// Printing and certificates are separate switches, so the rows combine them independently.
void TestDurchfuehrungFenster::reactions()
{
    QFETCH(bool, autoPrint);
    QFETCH(int, sheetCopies);
    QFETCH(int, listCopies);
    QFETCH(int, state);
    QFETCH(bool, complete);
    QFETCH(bool, certificates);
    QFETCH(QStringList, printers);

    // Set before the face is created, which reads the setting from the file.
    QVERIFY(setAutoUrkunden(certificates));
    DurchfuehrungFenster* face = makeFace();
    if (autoPrint)
        switchOnAutoPrint(face, sheetCopies, listCopies);
    // Checks the off rows too: a new database has to start with automatic printing off.
    QCOMPARE(getAutoPrint(), autoPrint);
    // The other starter's result is stored first and not reported, so the category is complete at
    // the moment 101 is reported, and only 101's sheet should reach the record check.
    if (complete)
        QVERIFY(storeResult(102, 4, 5));
    QVERIFY(storeResult(101, state));
    const int wb = fx->db.getWbIdByStartNr(101);
    face->wertungReceived(wb);

    QStringList kinds;
    // Drops the file name, which differs on each run: "landscape 1 /tmp/x/print7.pdf" becomes
    // "landscape 1". The order is kept, so the sheet has to be printed before the list.
    for (const QString& p : qAsConst(printed))
        kinds << field(p, 0) + ' ' + field(p, 1);
    QCOMPARE(kinds, printers);
    for (const QString& p : qAsConst(printed)) {
        PdfText pdf(field(p, 2));
        QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
        QVERIFY2(pdf.simplified().contains("Anna Alt"), qPrintable(pdf.simplified()));
        // The list holds the whole category, the sheet only its starter.
        QCOMPARE(pdf.simplified().contains("Berta Bach"), field(p, 0) == "portrait");
        // The page in the file has to have the orientation the printer was asked for, not only the
        // recorded word.
        QCOMPARE(pdf.pageSize().width() > pdf.pageSize().height(), field(p, 0) == "landscape");
    }
    // The record check runs for every result; the certificates only for a finished category.
    QCOMPARE(FakeCheck::checked(), QList<int>({ wb }));
    QCOMPARE(FakeCertificates::exported().size(), certificates && complete ? 1 : 0);
    // 101 and 102, the whole category; 205 belongs to another one.
    if (certificates && complete)
        QCOMPARE(FakeCertificates::exported().first().size(), 2);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

// The category's list cannot be read (a sheet's name beyond SQLite's limit): the sheet is printed,
// but no empty list goes to the printer and no certificate file is written from it; one box says so.
void TestDurchfuehrungFenster::unreadListMakesNoListAndNoCertificates()
{
    // A third starter of the same category, so that only her row is damaged and the sheet of 101
    // can still be read.
    const int cora = fx->addStarter(103, "Cora Cors");
    QVERIFY(cora > 0);
    QVERIFY(setAutoUrkunden(true));
    DurchfuehrungFenster* face = makeFace();
    switchOnAutoPrint(face, 1, 1);
    QVERIFY(storeResult(101, 4));
    QString error;
    // Done after the face exists and the result is stored, so those steps still work on readable
    // data and only the reaction meets the damaged value.
    QVERIFY2(RawSqlite::unreadableCell(fx->db.fileName, "starter", "WbName", cora, &error), qPrintable(error));
    LumoPrompt::instance().clearShown();

    face->wertungReceived(fx->db.getWbIdByStartNr(101));

    // One entry, although one list copy was asked for: the sheet went out and the list never
    // reached a printer.
    QCOMPARE(printed.size(), 1);
    QCOMPARE(field(printed.first(), 0), QString("landscape"));
    QCOMPARE(FakeCertificates::exported().size(), 0);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QString("warn"));
    QCOMPARE(shown.first().text,
        QString("Die Ergebnisliste zum Wertungsblatt Startnummer 101 (Anna Alt) konnte nicht gelesen werden:<br>Ein "
                "Wert in der Datenbank ist zu groß, um gelesen oder gespeichert zu werden."
                "<br><br>Ergebnisliste und Urkunden wurden <b>nicht</b> automatisch erstellt."));
    // The unread list does not hold back the record check for the sheet.
    QCOMPARE(FakeCheck::checked().size(), 1);
}

// The sheet is translated only if the rider's nation has a language and a rule book exists in that
// language's folder; the second and third rows each take away one of the two.
void TestDurchfuehrungFenster::sheetLanguage_data()
{
    QTest::addColumn<QString>("nation");
    QTest::addColumn<bool>("languageFolder");
    QTest::addColumn<bool>("translated");

    QTest::newRow("GER rider, DE rule book") << "GER" << true << true;
    QTest::newRow("GER rider, no DE rule book") << "GER" << false << false;
    QTest::newRow("nation without a language") << "USA" << true << false;
}

void TestDurchfuehrungFenster::sheetLanguage()
{
    QFETCH(QString, nation);
    QFETCH(bool, languageFolder);
    QFETCH(bool, translated);

    // The folder is relative to the working directory and has to exist before the sheet is
    // printed. The exercise names are invented so that they can come only from this rule book.
    if (languageFolder) {
        QVERIFY(QDir().mkpath("DE"));
        QVERIFY(ReglementFixture()
                    .uebung("1011a", "Sprachprobe Eins", 1.5)
                    .uebung("1012a", "Sprachprobe Zwei", 1.5)
                    .uebung("1021a", "Sprachprobe Drei", 1.5)
                    .write("DE/Reglement.ldb"));
    }
    // The way to the rider goes from the start number to the sheet, from there to the starter and
    // then to the rider in s0, whose nation is overwritten.
    Starter_t s;
    QVERIFY(fx->db.getStarterByID(s, fx->db.getWbIdByStartNr(101)));
    Sportler_t rider;
    QVERIFY(fx->db.getSportlerByID(&rider, s.s0));
    // Nation is a fixed buffer in the record, so its size is passed along to bound the copy.
    toUtf8Buffer(rider.Nation, nation, sizeof rider.Nation);
    QVERIFY(fx->db.updateSportler(&rider));

    DurchfuehrungFenster* face = makeFace();
    // No list copies, so the single printed file is certain to be the sheet.
    switchOnAutoPrint(face, 1, 0, true);
    QVERIFY(storeResult(101, 4));
    face->wertungReceived(fx->db.getWbIdByStartNr(101));
    QCOMPARE(printed.size(), 1);
    PdfText pdf(field(printed.first(), 2));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.simplified().contains("Sprachprobe Eins"), translated);
    // Shows that the page has readable text; otherwise a blank page would pass the rows that
    // expect no translation.
    QVERIFY(pdf.simplified().contains("Anna Alt"));
}

// The sheet and the list both fail on the same printer, and the user is to get one box that names
// both, not one for each.
void TestDurchfuehrungFenster::failedPrinterIsReportedOnce()
{
    DurchfuehrungFenster* face = makeFace();
    switchOnAutoPrint(face, 1, 1);
    // A printer that cannot be opened: the file's folder does not exist.
    DurchfuehrungFenster::setPrinterFactory(
        [this](const QString&) { return new RecordingPrinter(dir.filePath("fehlt/print.pdf")); });
    // With 102 stored, the result of 101 finishes the category, so a list is attempted besides the
    // sheet.
    QVERIFY(storeResult(102, 4, 5));
    QVERIFY(storeResult(101, 4));
    LumoPrompt::instance().clearShown();
    face->wertungReceived(fx->db.getWbIdByStartNr(101));

    // Two printers were requested: the failed sheet did not stop the attempt at the list.
    QCOMPARE(printed.size(), 2);
    QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QString("warn"));
    QVERIFY2(shown.first().text.contains("Wertungsblatt Startnummer 101 (Anna Alt)"), qPrintable(shown.first().text));
    QVERIFY(shown.first().text.contains("Ergebnisliste"));
    // "Buero" is the printer name given in switchOnAutoPrint; the box names the chosen printer,
    // not the file behind it.
    QVERIFY(shown.first().text.contains("Buero"));
    QVERIFY(!QFile::exists(dir.filePath("fehlt/print.pdf")));
    // The record check still runs.
    QCOMPARE(FakeCheck::checked().size(), 1);
}

// The real certificate export: "Urkunden" and the switch open its dialog; the category's file is
// written with the last result of the category, not before, and a file not written is named.
void TestDurchfuehrungFenster::certificatesFromTheFace()
{
    // Replaces the fake that init put into the factory, and has to do so before the face is
    // created.
    ZozozCertificateExport::registerFactory();
    const QString folder = dir.filePath(QStringLiteral("urkunden%1").arg(files));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(LumoProps::instance()->setString("UrkundenPath", folder));
    DurchfuehrungFenster* face = makeFace();
    face->show();
    QPushButton* button = nullptr;
    for (QPushButton* b : face->buttonColumn()->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("Urkunden"))
            button = b;
    QVERIFY(button && button->isEnabled());
    QVERIFY(face->autoUrkundenBox()->isEnabled());

    QStringList opened;
    QTimer closer;
    // Keeps running over two openings, one from the button and one from the switch, so it does not
    // stop itself; the test stops it after the second.
    connect(&closer, &QTimer::timeout, [&] {
        // The face's parent is never shown: the dialog is there once its exec runs.
        auto* dialog = face->mdiArea()->findChild<ZozozUrkundenExport*>();
        if (!dialog)
            return;
        for (const QSize& size : { QSize(1280, 1024), QSize(1024, 768) }) {
            // Pictures are taken only at the first opening, when no title has been noted yet.
            if (!opened.isEmpty())
                break;
            face->resize(size);
            QApplication::processEvents();
            face->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/urkunden_%1.png").arg(size.width()));
        }
        opened << dialog->windowTitle();
        dialog->close();
    });
    closer.start(10);
    button->click();
    QCOMPARE(opened, QStringList({ "Tolka UrkundenExport - Qt" }));
    // Switched on, the dialog shows where and how the files are written.
    face->autoUrkundenBox()->setChecked(true);
    // The click and setChecked both return only after their dialog has been closed, so the count
    // can be compared at once.
    QCOMPARE(opened.size(), 2);
    closer.stop();
    QVERIFY(getAutoUrkunden());

    LumoPrompt::instance().clearShown();
    QVERIFY(storeResult(101, 4));
    face->wertungReceived(fx->db.getWbIdByStartNr(101));
    // 102 still has no result, so the category is open and neither a file nor a box may appear.
    QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    QVERIFY(LumoPrompt::instance().shown().isEmpty());

    QVERIFY(storeResult(102, 4, 5));
    face->wertungReceived(fx->db.getWbIdByStartNr(102));
    const QStringList made = QDir(folder).entryList(QDir::Files);
    QCOMPARE(made.size(), 1);
    QFile file(QDir(folder).filePath(made.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // A header and one line for each of the two starters.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith("Name;Verein;Disziplin;Platz;Ausgefahren;Sportler1;"));
    // By place, each starter of the category once.
    QCOMPARE(lines.at(1).section(';', 3, 3) + lines.at(2).section(';', 3, 3), QString("12"));
    // Column 5 is "Sportler1". The names are compared as a set because the test does not fix which
    // of the two marks wins.
    QCOMPARE(QSet<QString>({ lines.at(1).section(';', 5, 5), lines.at(2).section(';', 5, 5) }),
        QSet<QString>({ "Anna Alt", "Berta Bach" }));
    QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QString("inform"));
    QVERIFY2(shown.first().text.startsWith("Urkundendatei <b>'"), qPrintable(shown.first().text));

    // The folder gone: the automatic run names the file in a warning.
    QVERIFY(QDir(folder).removeRecursively());
    LumoPrompt::instance().clearShown();
    // The same sheet reported again: the category is still complete, so the export runs once more,
    // now with no folder to write to.
    face->wertungReceived(fx->db.getWbIdByStartNr(102));
    shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QString("warn"));
    QVERIFY2(shown.first().text.contains(QDir(folder).filePath(made.first())), qPrintable(shown.first().text));
    // The warning must not carry the word used when a file was created.
    QVERIFY(!shown.first().text.contains("erstellt"));
}

// With neither a record check nor an export registered, a finished category must cause no crash
// and no box, even though the certificate setting is on in the file.
void TestDurchfuehrungFenster::unregisteredSeamsAreSkipped()
{
    RecordCheck::factory() = nullptr;
    CertificateExport::factory() = nullptr;
    QVERIFY(setAutoUrkunden(true));
    DurchfuehrungFenster* face = makeFace();
    // The face looks at the setting a little after it opens, by the program's clock; moving that
    // clock on brings the moment about without a real wait.
    LumoClock::instance().advance(600);
    QTRY_VERIFY(!face->autoUrkundenBox()->isEnabled());
    // The setting in the file is on, yet without an export the box shows off.
    QVERIFY(!face->autoUrkundenBox()->isChecked());
    QVERIFY(storeResult(102, 4, 5));
    QVERIFY(storeResult(101, 4));
    face->wertungReceived(fx->db.getWbIdByStartNr(101));
    // An unknown sheet does nothing but log.
    face->wertungReceived(99999);
    QVERIFY(LumoPrompt::instance().shown().isEmpty());
}

// An empty file name stands for a cancelled printer dialog, and an empty information text for no
// box.
void TestDurchfuehrungFenster::printerQuestionCancelledOrFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("information");
    QTest::newRow("cancelled") << QString() << QString();
    QTest::newRow("into a file") << "autoprint.pdf"
                                 << "Autoprint kann nicht in ein Datei erfolgen!";
}

void TestDurchfuehrungFenster::printerQuestionCancelledOrFile()
{
    QFETCH(QString, file);
    QFETCH(QString, information);
    QString title;
    // Takes the place of the dialog's exec, so no window opens. The handler changes the printer as
    // the user's choice would and returns the dialog's result.
    PrinterDialog::setExecHandler([&](QPrintDialog* d) {
        title = d->windowTitle();
        if (file.isEmpty())
            return int(QDialog::Rejected);
        // An output file name is what makes a QPrinter print into a file, the choice the face has
        // to refuse even though the dialog was accepted.
        d->printer()->setOutputFileName(dir.filePath(file));
        return int(QDialog::Accepted);
    });
    DurchfuehrungFenster* face = makeFace();
    face->autoPrintBox()->setChecked(true);
    QCOMPARE(title, QString("configure AutoPrint"));
    // Whether cancelled or refused, the box goes back and the setting stays off.
    QVERIFY(!face->autoPrintBox()->isChecked());
    QVERIFY(!getAutoPrint());
    QStringList informed;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
        if (s.kind == "inform")
            informed << s.title + ": " + s.text;
    // Title and text are joined for the comparison; in the cancelled row the list has to be empty.
    QCOMPARE(informed, information.isEmpty() ? QStringList() : QStringList({ "configure AutoPrint: " + information }));
    // Nothing is printed while it is off.
    QVERIFY(storeResult(101, 4));
    face->wertungReceived(fx->db.getWbIdByStartNr(101));
    QVERIFY(printed.isEmpty());
}

// After an accepted printer the face asks for the copies in a second dialog. The test fills that
// dialog in and checks that its values reach printSetup().
void TestDurchfuehrungFenster::copiesAskedAfterThePrinter()
{
    PrinterDialog::setExecHandler([](QPrintDialog*) { return int(QDialog::Accepted); });
    bool asked = false;
    // Queued before the box is checked, because that call blocks in the copies dialog; the
    // function then runs in the dialog's event loop.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<WidgetDialog*>(QApplication::activeModalWidget());
        // A failure here leaves only this function, so "asked" is set after it and checked again
        // outside.
        QVERIFY(dialog);
        asked = true;
        dialog->resize(dialog->sizeHint());
        QVERIFY(dialog->grab().save(QStringLiteral(LUMO_BUILD_DIR "/tests/office/autoprintcopies.png")));
        QVERIFY(dialog->findChild<QLabel*>() != nullptr);
        dialog->findChild<QSpinBox*>("listCopies")->setValue(0);
        dialog->findChild<QSpinBox*>("sheetCopies")->setValue(2);
        auto* language = dialog->findChild<QCheckBox*>("languageByNation");
        QCOMPARE(language->toolTip(), QString("Sprache für den Ausdruck wird anhand der Nation des Starters bestimmt"));
        language->setChecked(true);
        // findChild returns the first button found, and it has to be the accepting one: the values
        // entered above are expected in the setup afterwards.
        dialog->findChild<QPushButton*>()->click();
    });
    DurchfuehrungFenster* face = makeFace();
    face->autoPrintBox()->setChecked(true);
    QVERIFY(asked);
    QVERIFY(face->autoPrintBox()->isChecked());
    QVERIFY(getAutoPrint());
    QCOMPARE(face->printSetup().listCopies, 0);
    QCOMPARE(face->printSetup().sheetCopies, 2);
    QVERIFY(face->printSetup().languageByNation);
}

void TestDurchfuehrungFenster::eachWayOutOfThePrinterQuestion_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("on"); // the setting in the file afterwards
    QTest::newRow("cancelled") << "cancel" << false;
    QTest::newRow("into a file") << "file" << false;
    QTest::newRow("printer") << "printer" << true;
}

// Repeats the three outcomes with real mouse clicks and reads the setting from the file, so box
// and file cannot drift apart unnoticed.
void TestDurchfuehrungFenster::eachWayOutOfThePrinterQuestion()
{
    // Clicked by the user: the box changes inside its own click, where a plain setChecked does not
    // report the change back.
    QFETCH(QString, way);
    QFETCH(bool, on);
    int asked = 0;
    PrinterDialog::setExecHandler([&](QPrintDialog* d) {
        ++asked;
        if (way == "cancel")
            return int(QDialog::Rejected);
        if (way == "file")
            d->printer()->setOutputFileName(dir.filePath("autoprint.pdf"));
        else
            d->printer()->setOutputFileName(QString());
        return int(QDialog::Accepted);
    });
    // Does nothing when no copies dialog is open, as after a cancelled or refused printer, so it
    // can be queued for every row.
    const auto closeCopies = [] {
        if (auto* dialog = qobject_cast<WidgetDialog*>(QApplication::activeModalWidget()))
            dialog->findChild<QPushButton*>()->click();
    };
    DurchfuehrungFenster* face = makeFace();
    face->resize(1024, 704);
    // The parent has to be shown and exposed, as the mouse clicks are sent to a visible box.
    application->show();
    QVERIFY(QTest::qWaitForWindowExposed(application));
    QTimer::singleShot(0, this, closeCopies);
    QTest::mouseClick(face->autoPrintBox(), Qt::LeftButton);
    QCOMPARE(asked, 1);
    // Reads the stored value past the program's own access to its settings, so it shows what the
    // file really holds.
    const char* sql = "SELECT value FROM LumoProps WHERE key = 'ZozozAutoPrint'";
    QCOMPARE(RawSqlite::value(fx->db.fileName, sql), QString(on ? "1" : "0"));
    QCOMPARE(face->autoPrintBox()->isChecked(), on);

    // The next click turns it round again: off when it was on, the question again when it was off.
    QTimer::singleShot(0, this, closeCopies);
    QTest::mouseClick(face->autoPrintBox(), Qt::LeftButton);
    // When it was on, the second click only switches off and asks nothing, so the count stays 1.
    // When it was off, the click asks again, which makes 2, and the same answer leaves it off.
    QCOMPARE(asked, on ? 1 : 2);
    QCOMPARE(RawSqlite::value(fx->db.fileName, sql), QString("0"));
    QVERIFY(!face->autoPrintBox()->isChecked());
}

// A face opened with automatic printing already on in the file has no printer chosen yet, so it
// asks during its construction; the question is counted as soon as makeFace returns.
void TestDurchfuehrungFenster::settingOnAsksBeforeTheFaceShows()
{
    QVERIFY(setAutoPrint(true));
    int asked = 0;
    // Starts as true so that a question that was never asked also fails the check below.
    bool visible = true;
    DurchfuehrungFenster::setPrintQuestion([&](QWidget* parent, DurchfuehrungFenster::AutoPrintSetup& s) {
        ++asked;
        visible = parent->isVisible();
        s.accepted = false;
    });
    DurchfuehrungFenster* face = makeFace();
    QCOMPARE(asked, 1);
    QVERIFY(!visible);
    // Cancelled: off again, box and setting.
    QVERIFY(!face->autoPrintBox()->isChecked());
    QVERIFY(!getAutoPrint());
}

// The certificates switched on while another program holds the file: the setting cannot be
// stored, so the switch goes back and one box tells why after one wait; no export dialog follows.
void TestDurchfuehrungFenster::certificatesSwitchOnAHeldFile_data()
{
    QTest::addColumn<int>("holdMs"); // exclusively, from the click, by the program's clock
    QTest::addColumn<bool>("stored");
    // The first hold outlasts the wait of a commit, the second ends within it, so the same click
    // fails in one row and succeeds in the other.
    QTest::newRow("held 10 s: the switch goes back, one box") << 10000 << false;
    QTest::newRow("free within a commit's wait: on, and the dialog opens") << 1000 << true;
}

// "auto Urkunden" switched on while another program holds the file: the setting waits as a commit
// does while the windows go on and the face takes no clicks; a setting not stored sends the switch
// back with one box and opens nothing, the file free meanwhile switches on and opens the dialog.
void TestDurchfuehrungFenster::certificatesSwitchOnAHeldFile()
{
    QFETCH(int, holdMs);
    QFETCH(bool, stored);
    // The real export is needed, because an opened dialog is the sign that the switch took effect.
    ZozozCertificateExport::registerFactory();
    DurchfuehrungFenster* face = makeFace();
    application->resize(1024, 768);
    face->resize(1024, 768);
    application->show();
    face->show();
    // Precondition of the click: setChecked(true) on a box already checked would change nothing
    // and start no save.
    QVERIFY(face->autoUrkundenBox()->isEnabled() && !face->autoUrkundenBox()->isChecked());
    int opened = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = face->mdiArea()->findChild<ZozozUrkundenExport*>()) {
            ++opened;
            dialog->close();
        }
    });
    closer.start(10);
    LumoPrompt::instance().clearShown();
    qint64 waited = 0;
    // Holds the file with an exclusive transaction for holdMs while the function runs, and reports
    // how the event loop fared meanwhile. The last argument is a little above the wait of one
    // commit.
    const HoldWatch watch = whileHeld(
        fx->db.fileName, fx->db.handle, "BEGIN EXCLUSIVE;", holdMs,
        [&] {
            // Read from the program's clock, by which the hold is measured too, so the wait does
            // not depend on the speed of the machine.
            const qint64 start = LumoClock::instance().nowMs();
            face->autoUrkundenBox()->setChecked(true);
            waited = LumoClock::instance().nowMs() - start;
        },
        face, LumoDB::busyCommitMs + 500);
    closer.stop();
    QVERIFY2(watch.error.isEmpty(), qPrintable(watch.error));
    qInfo("longest stall %lld ms (gap %lld ms), the switch waited %lld ms", watch.stall, watch.gap, waited);
    // The click may wait for the file, but the windows have to go on being served during that
    // time.
    QVERIFY2(watch.stall <= 300, qPrintable(QString("the event loop stood still for %1 ms").arg(watch.stall)));
    QVERIFY(watch.toldWaiting);
    // The face takes no clicks during the wait, so it has to be usable again afterwards, whichever
    // way it ended.
    QVERIFY(face->isEnabled());

    QCOMPARE(opened, stored ? 1 : 0);
    QCOMPARE(face->autoUrkundenBox()->isChecked(), stored);
    QCOMPARE(getAutoUrkunden(), stored);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    if (stored) {
        QCOMPARE(shown.size(), 0);
        return;
    }
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QString("warn"));
    QCOMPARE(shown.first().text,
        "Die Einstellung <b>auto Urkunden</b> wurde <b>nicht gespeichert</b>:<br><br>"
            + LumoDB::lockedText().toHtmlEscaped());
    // At least one full commit wait and less than half a second more: a second attempt at storing,
    // with a wait of its own, would exceed the limit.
    QVERIFY2(
        waited >= LumoDB::busyCommitMs && waited < LumoDB::busyCommitMs + 500, qPrintable(QString::number(waited)));
    // The file free again: the next click switches on and opens the dialog.
    closer.start(10);
    // Works as a new click only because the failed attempt has set the box back to unchecked.
    face->autoUrkundenBox()->setChecked(true);
    closer.stop();
    QCOMPARE(opened, 1);
    QVERIFY(getAutoUrkunden());
}

void TestDurchfuehrungFenster::certificatesSwitchReadOnAHeldFile_data()
{
    QTest::addColumn<bool>("clicked"); // the switch clicked on before the file could be read
    QTest::newRow("left alone") << false;
    QTest::newRow("clicked before it was read") << true;
}

// The face reads the "auto Urkunden" setting shortly after it opens. Another program holding the
// file then keeps the windows still for no more than a brief wait, and the switch shows the setting
// once it can be read, never a setting that could not be read. Clicked meanwhile, its setting
// cannot be stored: it showed "off" for good while the file said "on".
void TestDurchfuehrungFenster::certificatesSwitchReadOnAHeldFile()
{
    QFETCH(bool, clicked);
    ZozozCertificateExport::registerFactory();
    // Stored before the file is held, so the file says "on" the whole time and any "off" in the
    // box is only what the face does not know yet.
    QVERIFY(setAutoUrkunden(true));
    int opened = 0;
    QTimer closer;
    DurchfuehrungFenster* face = nullptr;
    connect(&closer, &QTimer::timeout, [&] {
        // The function captures the variable itself and can fire only once the timer runs, but
        // face is still null when it is connected, hence the check.
        if (auto* dialog = face ? face->mdiArea()->findChild<ZozozUrkundenExport*>() : nullptr) {
            ++opened;
            dialog->close();
        }
    });
    // The hold has to begin before the face is created, so that its first reading of the setting
    // already meets the locked file.
    std::unique_ptr<HeldFile> other(new HeldFile(fx->db.fileName, "BEGIN EXCLUSIVE;"));
    QVERIFY2(other->holds(), qPrintable(other->error));
    face = new DurchfuehrungFenster(application, &fx->db, &reglement, nullptr);
    face->show();
    closer.start(10);
    GuiStall stall(fx->db.handle);
    stall.start();
    // Each step moves the program's clock past the face's delay and then lets its timers run, so
    // the reading is tried while the file is held.
    for (int i = 0; i < 3; ++i) {
        LumoClock::instance().advance(600);
        QTest::qWait(20);
    }
    stall.stop();
    QVERIFY2(stall.longestDatabaseStallMs() <= 100,
        qPrintable(QString("the file kept the windows still for %1 ms").arg(stall.longestDatabaseStallMs())));
    // An unreadable setting is shown as off and opens no dialog; the box must not claim a state
    // the face has not read.
    QVERIFY(!face->autoUrkundenBox()->isChecked());
    QCOMPARE(opened, 0);
    if (clicked) {
        {
            // Lives only for the click, whose attempt to store has to wait for the held file; the
            // steps before and after move the clock by hand.
            FastClock fast;
            face->autoUrkundenBox()->setChecked(true);
        }
        // Not stored: the switch goes back, one box says why.
        QVERIFY(!face->autoUrkundenBox()->isChecked());
        QCOMPARE(LumoPrompt::instance().shown().size(), 1);
        QCOMPARE(opened, 0);
    }

    QVERIFY(other->release());
    // Moves the clock on once more so that the reading is tried again, now with the file free.
    LumoClock::instance().advance(600);
    // The switch going on from the file's setting opens the export dialog once, as a click would.
    QTRY_COMPARE(opened, 1);
    closer.stop();
    QVERIFY(face->autoUrkundenBox()->isChecked());
    QVERIFY(getAutoUrkunden());
    // The later reading adds no box: only the failed click has left one.
    QCOMPARE(LumoPrompt::instance().shown().size(), clicked ? 1 : 0);
}

// Creates the QApplication the widgets need and then runs the tests in the order of their
// declaration.
QTEST_MAIN(TestDurchfuehrungFenster)
#include "tst_durchfuehrungfenster.moc"
