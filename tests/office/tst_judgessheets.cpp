// lumo-test: timeout 300
// Every judges' sheet the office prints (the document, the sheet printed when a result is stored,
// the sheets mailed to the clubs) over a real office file, read back from the real PDF: it shows the
// final value the result list shows for the same stored rows, and a sheet the list shows as absent is
// printed nowhere. The jury statistics name and place the same panels, and every document that
// shows a start's result shows the list's.
#include "documents/statisticscreator.h"
#include "documents/wertungsblattcreator.h"
#include "office/durchfuehrungfenster.h"
#include "office_documents/bdrdoccreator.h"
#include "office_documents/ucidoccreator.h"
#include "office_documents/zozozurkundenexport.h"
#include "preparation/zozozemail.h"

#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/zozozsettings.h"
#include "scoring/startergebnislist.h"

#include "preparation/emailvereinlisting.h"

#include "officefixture.h"
#include "pdftext.h"
#include "pythonoracle.h"
#include "rawsqlite.h"
#include "recordingprinter.h"
#include "resultsfixture.h"
#include "urlhandlerstub.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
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

using Words = QList<PdfText::Word>;

// The words of the page on which one of them is text; empty when none is.
Words pageWith(const Words& all, const QString& text)
{
    const auto at = std::find_if(all.cbegin(), all.cend(), [&](const PdfText::Word& w) { return w.text == text; });
    Words page;
    if (at != all.cend())
        std::copy_if(all.cbegin(), all.cend(), std::back_inserter(page),
            [&](const PdfText::Word& w) { return w.page == at->page; });
    return page;
}

Words named(const Words& words, const QString& text)
{
    Words found;
    std::copy_if(words.cbegin(), words.cend(), std::back_inserter(found),
        [&](const PdfText::Word& w) { return w.text == text; });
    return found;
}

// The word's text among the candidates whose centre lies nearest to the word's, horizontally.
QString nearestAbove(const Words& words, const PdfText::Word& word, const QStringList& candidates)
{
    QString nearest;
    qreal best = 1e9;
    for (const QString& c : candidates)
        for (const PdfText::Word& w : named(words, c))
            if (qAbs(w.box.center().x() - word.box.center().x()) < best) {
                best = qAbs(w.box.center().x() - word.box.center().x());
                nearest = c;
            }
    return nearest;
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
    // Gives the sheet submitted points of 10,00.
    bool submitTen(int wb)
    {
        Starter_t sheet = Starter_t();
        if (!fx->db.getStarterByID(sheet, wb))
            return false;
        sheet.aufgestellt = 1000;
        return fx->db.updateStarter(&sheet) == 1;
    }
    QString nextFile(const char* name) { return dir.filePath(QStringLiteral("%1%2.pdf").arg(name).arg(++files)); }

    // A document of the print dialog painted into a PDF: the file, or nothing when it painted no
    // page; what its boxes said is added to messages.
    QString paintedFile(
        LumoDocCreator& creator, const char* name, QPageLayout::Orientation orientation, QString& messages)
    {
        QScopedPointer<QWidget> parent(new QWidget);
        creator.optionsWidget(parent.data());
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString file = nextFile(name);
        printer.setOutputFileName(file);
        printer.setPageOrientation(orientation);
        QPainter painter;
        if (!painter.begin(&printer))
            return QString();
        LumoPrompt::instance().clearShown();
        const bool pages = creator.paint(&painter);
        painter.end();
        for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown())
            messages += s.text;
        // LUMO_KEEP_PDF names a folder that keeps every painted document, to be looked at.
        const QString keep = qEnvironmentVariable("LUMO_KEEP_PDF");
        if (pages && !keep.isEmpty())
            QFile::copy(file,
                QStringLiteral("%1/%2-%3-%4.pdf")
                    .arg(keep, QLatin1String(QTest::currentTestFunction()),
                        QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("\\W+"), "_"),
                        QFileInfo(file).baseName()));
        return pages ? file : QString();
    }
    QString documentSheetFile(QString& messages)
    {
        WertungsBlattCreator creator(&fx->db, &reglement, fx->wettId);
        return paintedFile(creator, "document", QPageLayout::Landscape, messages);
    }
    // The judges' sheet document for the competition: its text, or nothing when it printed no page.
    QString documentSheet(QString& messages)
    {
        const QString file = documentSheetFile(messages);
        return file.isEmpty() ? QString() : pdfText(file);
    }
    QString statisticsFile(QString& messages)
    {
        StatisticsCreator creator(&fx->db, &reglement, fx->wettId);
        return paintedFile(creator, "statistics", QPageLayout::Portrait, messages);
    }
    // The result list's text of the entry of that start number; "<none>" without one.
    QString listed(int startNr)
    {
        StartErgebnisList list;
        if (!fx->db.getErgebnisListe(list, fx->wettId, 0, QString()))
            return QStringLiteral("<not read>");
        for (const StartErgebnisList_t* e : list)
            if (e->Startnummer == startNr)
                return StartErgebnisList::pointsText(StartErgebnisList::ModeFinal, e);
        return QStringLiteral("<none>");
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
    void panelsByTheirNumber_data();
    void panelsByTheirNumber();
    void negativeMeanIsOneNumber();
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
    QVERIFY(submitTen(wb));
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
            // One jury per counted panel, named by its number; none for a panel the list leaves out.
            for (int j = 1; j <= 3; ++j)
                QCOMPARE(sheets[i].contains(QStringLiteral("Ansager%1").arg(j)), states.value(j - 1) >= 4);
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
    // A value beyond SQLite's limit, in German.
    const QString tooBig
        = QStringLiteral("Ein Wert in der Datenbank ist zu groß, um gelesen oder gespeichert zu werden.");
    QTest::newRow("document") << "document"
                              << "Die Wertungen von Starter '101' konnten nicht gelesen werden: " + tooBig + "<br>";
    QTest::newRow("statistics") << "statistics"
                                << "Die Wertungen von Starter '101' konnten nicht gelesen werden: " + tooBig + "<br>";
    QTest::newRow("print on receipt") << "print on receipt"
                                      << "Die Wertungen zum " + sheet + " konnten nicht gelesen werden:<br>" + tooBig
            + "<br><br>Das Wertungsblatt wurde <b>nicht</b> automatisch gedruckt.";
    QTest::newRow("mail") << "mail"
                          << "Diese Vereine erhalten <b>keine</b> email, da ihre Wertungsblätter nicht vollständig "
                             "erstellt werden konnten:<br><b>RV Halle</b>: Die Wertungen zum "
            + sheet + " konnten nicht gelesen werden: " + tooBig;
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
    } else if (place == QLatin1String("statistics")) {
        // The start's block stands, without a bar of any panel (whose counts include a 0).
        QString messages;
        const QString file = statisticsFile(messages);
        if (file.isEmpty())
            made = QStringLiteral("<no page>");
        for (const PdfText::Word& w : named(PdfText::words(file), QStringLiteral("0")))
            made += w.text;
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

void TestJudgesSheets::panelsByTheirNumber_data()
{
    // Per panel 1, 2, 3: its state, -1 for no row at all. Submitted 10,00; the panels take off 6,70,
    // 6,00 and 5,00, so that every mean differs.
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QList<int>>("counted"); // the panels every document names
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QStringList>("correlations"); // the statistics' column headings

    QTest::newRow("{2}") << QList<int> { -1, 4, -1 } << QList<int> { 2 } << "4,00" << QStringList();
    QTest::newRow("{1,3}") << QList<int> { 4, -1, 4 } << QList<int> { 1, 3 } << "4,15"
                           << QStringList { "Korrelation 1 - 3:", "FEHL-Korrelation 1 - 3:" };
    // A running score (state below 4) is no result.
    QTest::newRow("{1,2,3}, 2 running") << QList<int> { 4, 3, 4 } << QList<int> { 1, 3 } << "4,15"
                                        << QStringList { "Korrelation 1 - 3:", "FEHL-Korrelation 1 - 3:" };
    QTest::newRow("{1,2,3}, 1 absent, 3 running")
        << QList<int> { -1, 4, 2 } << QList<int> { 2 } << "4,00" << QStringList();
    QTest::newRow("{1,2,3}") << QList<int> { 4, 4, 4 } << QList<int> { 1, 2, 3 } << "4,10"
                             << QStringList { "Korrelation 1 - 2:", "Korrelation 1 - 3:", "Korrelation 2 - 3:" };
    // The highest panel says Fehlt: a start not judged, printed nowhere, drawn without any panel.
    QTest::newRow("{1,2,3}, 2 running, 3 Fehlt") << QList<int> { 4, 3, 6 } << QList<int>() << "Fehlt" << QStringList();
}

// Start 101 has the row's panels, start 102 all three; each panel j gives 40 + j (101) or 50 + j
// (102) X marks, which both documents print as numbers: the judges' sheet under the heading Xj,
// the statistics on panel j's bar. So a number tells the panel, and its place shows where it stands.
void TestJudgesSheets::panelsByTheirNumber()
{
    QFETCH(QList<int>, states);
    QFETCH(QList<int>, counted);
    QFETCH(QString, listed);
    QFETCH(QStringList, correlations);

    const int wb = newFileWithSheet(QStringLiteral("Anna Alt"));
    QVERIFY2(wb > 0, qPrintable(fx->lastError));
    const int all = fx->addStarter(102, QStringLiteral("Berta Bach"));
    QVERIFY2(all > 0, qPrintable(fx->lastError));
    const int deductions[3] = { 670, 600, 500 };
    for (const int sheetId : { wb, all }) {
        QVERIFY(submitTen(sheetId));
        for (int panel = 1; panel <= 3; ++panel) {
            const int state = sheetId == wb ? states.at(panel - 1) : 4;
            if (state < 0)
                continue;
            Wertung_t w = ResultsFixture::wertung(sheetId, fx->wettId, panel, 1718000000, state);
            w.Startnummer = sheetId == wb ? 101 : 102;
            w.AbzugSchw = deductions[panel - 1];
            w.marks[0].X = quint8((sheetId == wb ? 40 : 50) + panel);
            QVERIFY(fx->db.insertWertung(&w) > 0);
        }
    }
    QCOMPARE(this->listed(101), listed);

    QString messages;
    const QString sheetFile = documentSheetFile(messages);
    QVERIFY(!sheetFile.isEmpty());
    const PdfText sheets(sheetFile);
    const Words sheetWords = PdfText::words(sheetFile);
    const Words sheet = pageWith(sheetWords, QStringLiteral("101"));
    const Words reference = pageWith(sheetWords, QStringLiteral("102"));
    QVERIFY(!reference.isEmpty());
    QCOMPARE(sheet.isEmpty(), counted.isEmpty());
    QCOMPARE(messages.contains(QStringLiteral("Starter '101' hat Attest/Fehlt.")), counted.isEmpty());
    if (!sheet.isEmpty())
        QVERIFY2(sheets.pages().at(sheet.first().page).simplified().contains(QStringLiteral("ERGEBNIS: ") + listed),
            qPrintable(sheets.pages().at(sheet.first().page)));

    const QString statistics = statisticsFile(messages);
    QVERIFY(!statistics.isEmpty());
    const Words statisticsPage = pageWith(PdfText::words(statistics), QStringLiteral("101"));
    const auto referenceTitle = named(statisticsPage, QStringLiteral("102"));
    QVERIFY(!referenceTitle.isEmpty());
    Words block, referenceBlock;
    for (const PdfText::Word& w : statisticsPage)
        (w.box.top() < referenceTitle.first().box.top() ? block : referenceBlock).append(w);

    for (int j = 1; j <= 3; ++j) {
        const QString mine = QString::number(40 + j);
        const QString theirs = QString::number(50 + j);
        const bool shown = counted.contains(j);
        // The judges' sheet: the panel's officials and marks only when it counts, under its number.
        QCOMPARE(!named(sheet, QStringLiteral("Ansager%1").arg(j)).isEmpty(), shown);
        QCOMPARE(!named(sheet, mine).isEmpty(), shown);
        for (const PdfText::Word& w : named(sheet, mine))
            QCOMPARE(nearestAbove(sheet, w, { "X1", "X2", "X3" }), QStringLiteral("X%1").arg(j));
        if (shown) {
            // Its officials where a sheet of all three panels has them.
            const Words here = named(sheet, QStringLiteral("Ansager%1").arg(j));
            const Words there = named(reference, QStringLiteral("Ansager%1").arg(j));
            QVERIFY(!there.isEmpty());
            QVERIFY2(qAbs(here.first().box.left() - there.first().box.left()) < 1,
                qPrintable(QStringLiteral("%1 %2").arg(here.first().box.left()).arg(there.first().box.left())));
        }
        // The statistics: a bar only for a counted panel, in the place of panel j of a start of three.
        const Words bar = named(block, mine);
        const Words referenceBar = named(referenceBlock, theirs);
        QCOMPARE(!bar.isEmpty(), shown);
        QVERIFY(!referenceBar.isEmpty());
        if (shown)
            QVERIFY2(qAbs(bar.first().box.center().x() - referenceBar.first().box.center().x()) < 1,
                qPrintable(QStringLiteral("panel %1: %2 %3")
                               .arg(j)
                               .arg(bar.first().box.center().x())
                               .arg(referenceBar.first().box.center().x())));
    }
    QStringList texts;
    for (const PdfText::Word& w : block)
        texts << w.text;
    const QString blockText = texts.join(QLatin1Char(' '));
    QCOMPARE(blockText.count(QStringLiteral("Korrelation")), correlations.size());
    for (const QString& heading : correlations)
        QVERIFY2(blockText.contains(heading), qPrintable(blockText));
    QVERIFY2(!messages.contains(QStringLiteral("nicht gelesen")), qPrintable(messages));
}

// Panels of -0,03 and -0,01: the judges' sheet, the result list, the certificate file, the UCI
// workbook and the federation's table all give the list's -0,01.
void TestJudgesSheets::negativeMeanIsOneNumber()
{
    const int wb = newFileWithSheet(QStringLiteral("Anna Alt"));
    QVERIFY2(wb > 0, qPrintable(fx->lastError));
    QVERIFY(submitTen(wb));
    for (int panel = 1; panel <= 2; ++panel) {
        Wertung_t w = ResultsFixture::wertung(wb, fx->wettId, panel, 1718000000);
        w.Startnummer = 101;
        w.AbzugSchw = panel == 1 ? 1003 : 1001;
        QVERIFY(fx->db.insertWertung(&w) > 0);
    }
    const QString expected = QStringLiteral("-0,01");
    QCOMPARE(listed(101), expected);

    QString messages;
    QVERIFY2(documentSheet(messages).contains(QStringLiteral("ERGEBNIS: ") + expected), qPrintable(messages));

    // The certificate file, written as after a stored result.
    const QString certificates = dir.filePath(QStringLiteral("urkunden%1").arg(files));
    QVERIFY(QDir().mkpath(certificates));
    LumoProps::instance()->setString("UrkundenPath", certificates);
    StartErgebnisList list;
    QVERIFY(fx->db.getErgebnisListe(list, fx->wettId, 0, QString()));
    ZozozUrkundenExport::exportProDisziplin(&fx->db, &reglement, list, false);
    QFile file(certificates + QStringLiteral("/1er_Kunst_Elite_Frauen.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1).section(QLatin1Char(';'), 4, 4), expected);

    // The workbooks look for their template and write beside the chosen file.
    const QString before = QDir::currentPath();
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("UCI")));
    const QString book = dir.filePath(QStringLiteral("UCI/UCI_Event_Results_BLANKO.xlsx"));
    QVERIFY(
        QFile::exists(book) || QFile::copy(QStringLiteral(LUMO_BUILD_DIR "/UCI/UCI_Event_Results_BLANKO.xlsx"), book));
    QVERIFY(QDir::setCurrent(dir.path()));
    UrlHandlerStub opened({ QStringLiteral("file") });
    QVERIFY(setUciRanking(5));
    UciDocCreator uci(&fx->db, &reglement, fx->wettId);
    const QString base = dir.filePath(QStringLiteral("uci%1").arg(files));
    LumoPrompt::instance().pushFileName(base + QStringLiteral(".xlsx"));
    uci.excel();
    BdrDocCreator bdr(&fx->db, &reglement, fx->wettId);
    const QString federation = dir.filePath(QStringLiteral("bdr%1.xlsx").arg(files));
    LumoPrompt::instance().pushFileName(federation);
    LumoPrompt::instance().pushText(QStringLiteral("Hessen"));
    bdr.excel();
    QDir::setCurrent(before);

    // The UCI results sheet: the rider's row, its points in column K.
    QString uciCell;
    for (const QStringList& row : workbookRows(base + QStringLiteral("_Single_Women.xlsx"), true))
        if (row.value(3) == QLatin1String("Alt"))
            uciCell = row.value(10);
    QCOMPARE(QString(uciCell).replace(QLatin1Char('.'), QLatin1Char(',')), expected);
    const QList<QStringList> rows = workbookRows(federation);
    QVERIFY(rows.size() >= 2);
    const int column = rows.first().indexOf(QStringLiteral("Ausgefahren"));
    QVERIFY(column >= 0);
    QCOMPARE(rows.at(1).value(column), expected);
}

QTEST_MAIN(TestJudgesSheets)
#include "tst_judgessheets.moc"
