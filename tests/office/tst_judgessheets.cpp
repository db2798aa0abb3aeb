// lumo-test: timeout 300
// Every judges' sheet the office prints (the document, the sheet printed when a result is stored,
// the sheets mailed to the clubs) over a real office file, read back from the real PDF: it shows the
// final value the result list shows for the same stored rows, and a sheet the list shows as absent is
// printed nowhere.
#include "documents/wertungsblattcreator.h"
#include "office/durchfuehrungfenster.h"
#include "preparation/zozozemail.h"

#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include "preparation/emailvereinlisting.h"

#include "officefixture.h"
#include "pdftext.h"
#include "rawsqlite.h"
#include "recordingprinter.h"
#include "resultsfixture.h"
#include "urlhandlerstub.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <cstring>

namespace {

QString pdfText(const QString& file)
{
    const PdfText pdf(file);
    return pdf.ok() ? pdf.simplified() : QString();
}

} // namespace

Q_DECLARE_METATYPE(SheetResult)

class TestJudgesSheets : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    ReglementDB reglement;
    OfficeFixture* fx = nullptr;
    int files = 0;

    // A new office file with one sheet, 101, of that name: its id, or -1 with fx->lastError.
    int newFileWithSheet(const QString& name)
    {
        fx = new OfficeFixture;
        if (!fx->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 1))
            return -1;
        return fx->addStarter(101, name);
    }
    QString nextFile(const char* name) { return dir.filePath(QStringLiteral("%1%2.pdf").arg(name).arg(++files)); }

    // The judges' sheet document for the competition: its text, or nothing when it printed no page.
    QString documentSheet(QString& messages)
    {
        WertungsBlattCreator creator(&fx->db, &reglement, fx->wettId);
        QScopedPointer<QWidget> parent(new QWidget);
        creator.optionsWidget(parent.data());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = nextFile("document");
        printer.setOutputFileName(file);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&printer))
            return QStringLiteral("<no painter>");
        LumoPrompt::instance().clearShown();
        const bool pages = creator.paint(&painter);
        painter.end();
        for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
            messages += s.text;
        return pages ? pdfText(file) : QString();
    }

    // The execution face's reaction to the stored result, printing one judges' sheet.
    QString printedOnReceipt(int wb)
    {
        QWidget application;
        auto* face = new DurchfuehrungFenster(&application, &fx->db, &reglement, nullptr);
        DurchfuehrungFenster::setPrintQuestion([](QWidget*, DurchfuehrungFenster::AutoPrintSetup& s) {
            s.accepted = true;
            s.printerName = QStringLiteral("Buero");
            s.sheetCopies = 1;
            s.listCopies = 0;
        });
        DurchfuehrungFenster::setPrinterFactory(
            [this](const QString&) { return new RecordingPrinter(nextFile("print")); });
        face->autoPrintBox()->setChecked(true);
        RecordingPrinter::printed.clear();
        face->wertungReceived(wb);
        DurchfuehrungFenster::setPrintQuestion({});
        DurchfuehrungFenster::setPrinterFactory({});
        const QStringList& printed = RecordingPrinter::printed;
        return printed.size() == 1 ? pdfText(printed.first().section(' ', 2)) : QString();
    }

    // The mails to the fixture's club with its judges' sheets, as the desktop receives them; every
    // sheet file still there afterwards is in files.
    QList<QUrl> mailedToTheClub(QStringList& files)
    {
        Verein_t club;
        memset(&club, 0, sizeof club);
        if (!fx->db.getVereinByID(&club, fx->clubId))
            return {};
        qstrncpy(club.Email, "halle@club.de", sizeof club.Email);
        if (!fx->db.updateVerein(&club))
            return {};
        UrlHandlerStub mails({ QStringLiteral("mailto") });
        ZozozEmail mail(nullptr, &fx->db, &reglement, false);
        QTreeWidget* tree = mail.clubListing()->treeWidget();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setCheckState(0, Qt::Checked);
        mail.sheetsCheck()->setChecked(true);
        mail.send();
        for (QDirIterator it(mailFolder(), { QStringLiteral("*.pdf") }, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();)
            files << it.next();
        return mails.opened;
    }
    QString mailFolder() const { return dir.filePath(QStringLiteral("tmp")); }

    QString mailedSheet()
    {
        ZozozEmail mail(nullptr, &fx->db, &reglement, false);
        QString path = nextFile("mail");
        if (!mail.printClubSheets(fx->clubId, path))
            return QStringLiteral("<not written>");
        return pdfText(path);
    }

private slots:
    void initTestCase()
    {
        LumoPrompt::instance().setTestMode(true);
        QVERIFY(dir.isValid());
        // The mails' sheet folders land inside the test's own folder.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tmp")));
        qputenv("TMPDIR", mailFolder().toLocal8Bit());
        QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    }
    void cleanup()
    {
        delete fx;
        fx = nullptr;
    }

    void sheetAsTheList_data();
    void sheetAsTheList();
    void unreadResultsAreNoVerdict_data();
    void unreadResultsAreNoVerdict();
};

void TestJudgesSheets::sheetAsTheList_data()
{
    // Submitted 10,00; the panels 1, 2 and 3 take off 6,70, 6,00 and 5,00, so they give 3,30, 4,00
    // and 5,00, and the mean of any two differs from each.
    QTest::addColumn<QList<int>>("states"); // of panels 1, 2, 3 in that order, stored in one second
    QTest::addColumn<QString>("listed"); // the result list's value
    QTest::addColumn<SheetResult>("verdict");

    QTest::newRow("4,4") << QList<int> { 4, 4 } << "3,65" << SheetResult::Scored;
    // A panel below state 4 (running, unfinished) is no result: neither printed nor averaged.
    QTest::newRow("4,0") << QList<int> { 4, 0 } << "3,30" << SheetResult::Scored;
    QTest::newRow("0,4") << QList<int> { 0, 4 } << "4,00" << SheetResult::Scored;
    QTest::newRow("4,5") << QList<int> { 4, 5 } << "Attest" << SheetResult::Attest;
    QTest::newRow("5,4") << QList<int> { 5, 4 } << "3,65" << SheetResult::Scored;
    QTest::newRow("6,6") << QList<int> { 6, 6 } << "Fehlt" << SheetResult::Fehlt;
    QTest::newRow("4,1,4") << QList<int> { 4, 1, 4 } << "4,15" << SheetResult::Scored;
}

void TestJudgesSheets::sheetAsTheList()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, listed);
    QFETCH(SheetResult, verdict);

    const int wb = newFileWithSheet(QStringLiteral("Anna Alt"));
    QVERIFY2(wb > 0, qPrintable(fx->lastError));
    Starter_t sheet = Starter_t();
    QVERIFY(fx->db.getStarterByID(sheet, wb));
    sheet.aufgestellt = 1000;
    QCOMPARE(fx->db.updateStarter(&sheet), 1);
    const int deductions[3] = { 670, 600, 500 };
    for (int i = 0; i < states.size(); ++i) {
        Wertung_t w = ResultsFixture::wertung(wb, fx->wettId, i + 1, 1718000000, states.at(i));
        w.Startnummer = 101;
        w.AbzugSchw = deductions[i];
        QVERIFY(fx->db.insertWertung(&w) > 0);
    }

    StartErgebnisList list;
    QVERIFY(fx->db.getErgebnisListe(list, fx->wettId, 0, QString()));
    const StartErgebnisList_t* entry = nullptr;
    for (const StartErgebnisList_t* e : list)
        if (e->WbID == wb && e->Startnummer == 101)
            entry = e;
    QVERIFY(entry);
    QCOMPARE(StartErgebnisList::pointsText(StartErgebnisList::ModeFinal, entry), listed);
    QCOMPARE(fx->db.sheetResult(wb), verdict);

    QString messages;
    const QString sheets[3] = { documentSheet(messages), printedOnReceipt(wb), mailedSheet() };
    const char* const printers[3] = { "document", "print on receipt", "mail" };
    for (int i = 0; i < 3; ++i) {
        if (verdict == SheetResult::Scored) {
            QVERIFY2(sheets[i].contains(QStringLiteral("ERGEBNIS: ") + listed),
                qPrintable(QStringLiteral("%1: %2").arg(printers[i], sheets[i])));
            // One jury per counted panel, none for a panel the list leaves out.
            const int counted = int(std::count_if(states.cbegin(), states.cend(), [](int s) { return s >= 4; }));
            for (int j = 1; j <= 3; ++j)
                QCOMPARE(sheets[i].contains(QStringLiteral("Ansager%1").arg(j)), j <= counted);
        } else {
            QVERIFY2(!sheets[i].contains(QStringLiteral("ERGEBNIS")), printers[i]);
        }
    }
    QCOMPARE(messages.contains(QStringLiteral("Starter '101' hat Attest/Fehlt.")), verdict != SheetResult::Scored);
}

void TestJudgesSheets::unreadResultsAreNoVerdict_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("told"); // the warnings and errors the user sees

    const QString sheet = QStringLiteral("Wertungsblatt Startnummer 101 (Anna &lt;i&gt;Alt&lt;/i&gt;)");
    QTest::newRow("document") << "document"
                              << "Die Wertungen von Starter '101' konnten nicht gelesen werden: string or blob too "
                                 "big<br>";
    QTest::newRow("print on receipt") << "print on receipt"
                                      << "Die Wertungen zum " + sheet
            + " konnten nicht gelesen werden:<br>string or blob too big<br><br>Das Wertungsblatt wurde <b>nicht</b> "
              "automatisch gedruckt.";
    QTest::newRow("mail") << "mail"
                          << "Diese Vereine erhalten <b>keine</b> email, da ihre Wertungsblätter nicht vollständig "
                             "erstellt werden konnten:<br><b>RV Halle</b>: Die Wertungen zum "
            + sheet + " konnten nicht gelesen werden: string or blob too big";
}

// A read of a scored sheet's results that fails is said as such, and no sheet, page or mail is made
// as if the sheet were not scored.
void TestJudgesSheets::unreadResultsAreNoVerdict()
{
    QFETCH(QString, place);
    QFETCH(QString, told);

    const int wb = newFileWithSheet(QStringLiteral("Anna <i>Alt</i>"));
    QVERIFY2(wb > 0, qPrintable(fx->lastError));
    int first = 0;
    for (int panel = 1; panel <= 2; ++panel) {
        Wertung_t w = ResultsFixture::wertung(wb, fx->wettId, panel, 1718000000);
        w.Startnummer = 101;
        const int id = fx->db.insertWertung(&w);
        QVERIFY(id > 0);
        first = first ? first : id;
    }
    // A column only the whole result reads: the verdict and the result list still read.
    QString error;
    QVERIFY2(RawSqlite::unreadableCell(fx->db.fileName, "wertung", "Obmann", first, &error), qPrintable(error));
    QCOMPARE(fx->db.sheetResult(wb), SheetResult::Scored);
    StartErgebnisList list;
    QVERIFY(fx->db.getErgebnisListe(list, fx->wettId, 0, QString()));

    QString made;
    LumoPrompt::instance().clearShown();
    if (place == QLatin1String("document")) {
        QString messages;
        made = documentSheet(messages);
    } else if (place == QLatin1String("print on receipt")) {
        made = printedOnReceipt(wb);
    } else {
        QStringList left;
        for (const QUrl& url : mailedToTheClub(left))
            made += url.toString();
        made += left.join(QLatin1Char(' '));
    }
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QStringList seen;
    for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
        if (box.kind == QLatin1String("warn") || box.kind == QLatin1String("critical"))
            seen << box.text;
    QCOMPARE(seen, QStringList { told });
}

QTEST_MAIN(TestJudgesSheets)
#include "tst_judgessheets.moc"
