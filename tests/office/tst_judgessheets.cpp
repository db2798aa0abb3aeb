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

#include "officefixture.h"
#include "pdftext.h"
#include "recordingprinter.h"
#include "resultsfixture.h"

#include <QCheckBox>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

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
        QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    }
    void cleanup()
    {
        delete fx;
        fx = nullptr;
    }

    void sheetAsTheList_data();
    void sheetAsTheList();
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

    fx = new OfficeFixture;
    QVERIFY2(fx->create(dir.filePath(QStringLiteral("office%1.ldb").arg(++files)), 1), qPrintable(fx->lastError));
    const int wb = fx->addStarter(101, QStringLiteral("Anna Alt"));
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

QTEST_MAIN(TestJudgesSheets)
#include "tst_judgessheets.moc"
