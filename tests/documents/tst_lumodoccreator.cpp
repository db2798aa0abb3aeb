// lumo-test: timeout 300
#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/vararazavizidadb.h"
#include "documents/excelreader.h"
#include "documents/lumodoccreator.h"
#include "documents/xlsxpackage.h"
#include "failingtarget.h"
#include "filesizelimit.h"
#include "frame/applicationwindow.h"
#include "frame/printerdialog.h"
#include "frame/printpreview.h"
#include "languagefixture.h"
#include "pdftext.h"
#include "smalldisk.h"
#include "urlhandlerstub.h"
#include "withoutcapabilities.h"
#include "withoutproc.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QtTest>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// A creator that records what the base asks of it: a body of a few lines (or none, and then it
// paints its page itself), the header from the base.
class RecordingCreator : public LumoDocCreator
{
public:
    using LumoDocCreator::body;
    using LumoDocCreator::createHeader;
    using LumoDocCreator::defaultFileName;
    using LumoDocCreator::fileName;
    using LumoDocCreator::header;
    using LumoDocCreator::LumoDocCreator;
    using LumoDocCreator::orientation;

    // Counts the call and notes the output kind, lets the base do its part, then fills header and
    // body. The tests read these records to tell whether, how often and for which output a
    // document was made.
    void createDocument() override
    {
        ++created;
        kinds.append(outputKind);
        LumoDocCreator::createDocument();
        // In painting mode the body stays empty, and that is what makes the base call paint() for
        // the pages.
        if (!painting) {
            createHeader();
            QTextCursor cursor(&body);
            if (!names.isEmpty()) {
                // Text given a whole font of its own, as the rich-text editor gives it.
                QTextCharFormat own;
                own.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
                cursor.insertText(names, own);
                cursor.insertBlock();
            }
            cursor.insertText(QStringLiteral("Koerper der Liste"));
            QTextTable* table = cursor.insertTable(2, 2);
            table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Anna"));
            table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("123,45"));
            // The title does not occur in the body, so a test that finds it on the page knows it
            // was printed from this meta information.
            body.setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Ergebnisliste Kunstrad"));
        }
        // Runs when the document is complete but nothing has been written yet. Tests use this
        // moment to impose a size limit that hits the writer and not the building of the document.
        if (afterCreate)
            afterCreate();
    }

    // The call is counted before the result is decided, so a refused paint counts as well. When
    // refusing, nothing is drawn.
    bool paint(QPainter* painter) override
    {
        ++paints;
        if (paintResult)
            painter->drawText(QPointF(200, 400), names.isEmpty() ? QStringLiteral("Gemalte Seite") : names);
        return paintResult;
    }

    int created = 0;
    int paints = 0;
    // One entry per created document. The tests expect 0 for printing, 1 for the Excel outputs and
    // 2 for the Office outputs.
    QList<int> kinds;
    bool painting = false;
    bool paintResult = true;
    QString names; // a line of names in the body, or the painted text
    std::function<void()> afterCreate;
};

// "1 / 1" as the footer has it (the reader may drop the blanks).
bool footerNumbers(const QString& text)
{
    // The word boundaries keep page numbers such as "11 / 1" or "1 / 12" from matching.
    return text.contains(QRegularExpression(QStringLiteral("\\b1 ?/ ?1\\b")));
}

// Returns the first n bytes, or an empty array when the file cannot be opened; a check for a
// non-empty signature then fails by itself.
QByteArray fileStart(const QString& path, int n)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(n) : QByteArray();
}

// The text a reader finds in an output: a PDF's pages, a workbook's cells, an ODF document's
// body, the other formats' bytes.
QString documentText(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return PdfText(path).simplified();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls")) {
        // One factory serves both Excel formats. Without a reader or a first sheet no cells are
        // collected, and the search for a text in the result fails.
        QScopedPointer<ExcelReader> workbook(ExcelReader::create(path));
        QStringList cells;
        if (workbook && workbook->selectSheet(0)) {
            for (int row = 0; row <= workbook->rowCount(); ++row) {
                for (int column = 0; column <= workbook->columnCount(); ++column)
                    cells << workbook->cell(row, column).toString();
            }
        }
        return cells.join(QLatin1Char(' '));
    }
    // An ODF document is a zip package with its text in content.xml, so the package reader written
    // for xlsx can open it. The result still contains the XML tags.
    if (suffix == QLatin1String("odt")) {
        XlsxPackage package;
        return package.open(path) ? QString::fromUtf8(package.entry(QStringLiteral("content.xml"))) : QString();
    }
    // RTF, HTML and CSV are returned as raw text with their markup, which is enough to find a run
    // of plain ASCII words.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every image of a document with its name and size.
QList<QTextImageFormat> images(QTextDocument& doc)
{
    QList<QTextImageFormat> found;
    // This walk over the blocks also enters table cells, so logos placed in the header's table are
    // found.
    for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                found.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return found;
}

} // namespace

// The tests share one database, one competition and the URL stub. Header layout, logos and print
// path are global settings, which init() puts back before every row.
class TestLumoDocCreator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fileNamesFollowTheFilter_data();
    void fileNamesFollowTheFilter();
    void refusedNamesWriteNothing_data();
    void refusedNamesWriteNothing();
    void defaultFileName_data();
    void defaultFileName();
    void headerWithoutLogos();
    void bannerLayoutPlaceAndDateOnly();
    void logoScaledAndWritten();
    void logoNotWrittenLosesItsTag();
    void competitionTextsStayText();
    void printOnlyWhenAccepted();
    void dialogsInGerman_data();
    void dialogsInGerman();
    void pdfWithHeaderBodyAndFooter();
    void fileCutShortIsNoSuccess_data();
    void fileCutShortIsNoSuccess();
    void unwritablePdfTarget();
    void failedExportKeepsTheEarlierFile_data();
    void failedExportKeepsTheEarlierFile();
    void writeProtectedFileIsKept_data();
    void writeProtectedFileIsKept();
    void failureBoxNamesTheCause_data();
    void failureBoxNamesTheCause();
    void lostOwnerIsTold_data();
    void lostOwnerIsTold();
    void outputsGetTheUsualMode_data();
    void outputsGetTheUsualMode();
    void everyOutputWithoutProc_data();
    void everyOutputWithoutProc();
    void officeAndExcelBySuffix_data();
    void officeAndExcelBySuffix();
    void paintingCreator();
    void namesAsTyped_data();
    void namesAsTyped();
    void previewCreatesOnceAndRepaints();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    int competition(const QString& name, const QDate& date, const QString& place = QStringLiteral("Erfurt"));
    QStringList critical() const;
    // The one failure box of an output not written: its name, and the system's reason below it
    // where the writer knows one.
    void verifyNotWritten(const QString& target) const;

    // First of the members and so the last to be destroyed: the database file's folder outlives
    // db.
    QTemporaryDir dir;
    VararazavIzidaDB db;
    int cup = 0;
    QScopedPointer<UrlHandlerStub> urls;
};

// Points the current folder, HOME and Qt's standard paths away from the user's own files before
// anything is written. The competition is inserted last because it needs the open database.
void TestLumoDocCreator::initTestCase()
{
    QVERIFY(dir.isValid());
    QStandardPaths::setTestModeEnabled(true);
    // The header code writes its logo files under relative names, so they land in this folder.
    QDir::setCurrent(dir.path());
    qputenv("HOME", dir.path().toUtf8());
    // From here on dialogs are answered from the queued names and answers and are recorded, so no
    // test waits for a user.
    LumoPrompt::instance().setTestMode(true);
    QVERIFY2(db.open(path(QStringLiteral("competition.ldb"))), qPrintable(db.lastError));
    LumoProps::instance()->setDatabase(&db);
    cup = competition(QStringLiteral("Cup 2024"), QDate(2024, 6, 1));
    QVERIFY(cup > 0);
    urls.reset(new UrlHandlerStub({ QStringLiteral("file") }));
}

// Inserts a competition and returns its id. The organiser is the same for each, since the tests
// vary only name, date and place.
int TestLumoDocCreator::competition(const QString& name, const QDate& date, const QString& place)
{
    WettkampfEintrag_t w;
    w.Name = name;
    w.Datum = date;
    w.Ort = place;
    w.Veranstalter = QStringLiteral("RV Adler");
    return db.insertWettkampf(&w);
}

// Earlier rows may have changed any of these settings. Layout 0 is the table with room for logos;
// content 7 shows title, competition, place and date, while the banner test uses 4 for place and
// date alone. A null image stands for no logo.
void TestLumoDocCreator::init()
{
    LumoPrompt::instance().clearShown();
    urls->opened.clear();
    setHeaderLayout(0);
    setHeaderContent(7);
    for (int n = 0; n < 3; ++n)
        setHeaderLogo(n, QImage());
    // Each export stores the folder it wrote to under this key, so the value has to be put back.
    LumoProps::instance()->setString("PrintPath", dir.path());
}

// The handlers set by the tests hold references to local variables of those tests. They are
// removed here, also after a failed check, before anything could call them again.
void TestLumoDocCreator::cleanup()
{
    PrinterDialog::setExecHandler(PrinterDialog::ExecHandler());
    PrintPreview::setRunner(PrintPreview::Runner());
}

QStringList TestLumoDocCreator::critical() const
{
    QStringList texts;
    for (const LumoPrompt::Shown& s : LumoPrompt::instance().shown()) {
        if (s.kind == QLatin1String("critical"))
            texts << s.text;
    }
    return texts;
}

// A failed check in here only leaves this helper and not the test that called it, so it stands as
// the last statement of its callers. The reason after the line break is optional, because not
// every writer knows one.
void TestLumoDocCreator::verifyNotWritten(const QString& target) const
{
    const QStringList boxes = critical();
    QCOMPARE(boxes.size(), 1);
    const QString line = QStringLiteral("Die Daten %1 konnten nicht erstellt werden!").arg(target);
    QVERIFY2(
        boxes.first() == line || boxes.first().startsWith(line + QStringLiteral("<br>")), qPrintable(boxes.first()));
}

void TestLumoDocCreator::fileNamesFollowTheFilter_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");

    QTest::newRow("pdf without suffix") << "pdf"
                                        << "liste"
                                        << ""
                                        << "liste.pdf" << QByteArray("%PDF");
    // An unknown suffix is kept and the right one appended, giving "liste.txt.rtf", instead of
    // .txt being replaced.
    QTest::newRow("office, unknown suffix") << "word"
                                            << "liste.txt"
                                            << ""
                                            << "liste.txt.rtf" << QByteArray("{\\rtf");
    // Without a typed suffix the chosen filter decides the format. With no filter given, the
    // preselected one applies, which is rtf for Office and xlsx for Excel.
    QTest::newRow("office, html filter") << "word"
                                         << "liste"
                                         << "HTML document ( *.html )"
                                         << "liste.html" << QByteArray("<");
    QTest::newRow("excel, preselected xlsx") << "excel"
                                             << "liste"
                                             << ""
                                             << "liste.xlsx" << QByteArray("PK");
    // The four bytes are the signature of the OLE compound file, the container of the older xls
    // format; "PK" above is that of a zip package.
    QTest::newRow("excel, xls filter") << "excel"
                                       << "liste"
                                       << "Excel 2003   - xls( *.xls )"
                                       << "liste.xls" << QByteArray("\xD0\xCF\x11\xE0");
    // A suffix the output knows wins over the filter, in any case, and the name keeps its
    // capitals. The file begins with the body text, so a CSV has no page header.
    QTest::newRow("excel, CSV typed, xlsx filter") << "excel"
                                                   << "LISTE.CSV"
                                                   << ""
                                                   << "LISTE.CSV" << QByteArray("Koerper");
}

// The name typed, the filter chosen: the file written and handed over.
void TestLumoDocCreator::fileNamesFollowTheFilter()
{
    QFETCH(QString, output);
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);

    QDir(dir.path()).mkpath(QStringLiteral("names"));
    // Every row writes to a folder of its own, named after its tag, so a file left by another row
    // cannot pass for this one's.
    const QString folder = path(QStringLiteral("names/") + QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    RecordingCreator creator(&db, nullptr, cup);
    LumoPrompt::instance().pushFileName(folder + QLatin1Char('/') + typed, filter);
    // The output column holds the name of the slot, so pdf, word and excel go through the same
    // test.
    QMetaObject::invokeMethod(&creator, output.toLatin1().constData());

    const QString expected = folder + QLatin1Char('/') + written;
    QVERIFY2(critical().isEmpty(), qPrintable(critical().join(QLatin1Char('\n'))));
    QVERIFY(fileStart(expected, 64).startsWith(magic));
    // Comparing the whole list also proves that the file was handed over only once.
    QCOMPARE(urls->opened, QList<QUrl>({ QUrl::fromLocalFile(expected) }));
    QCOMPARE(creator.created, 1);
    // The Office output keeps its name to itself.
    QCOMPARE(creator.fileName, output == QLatin1String("word") ? QString() : expected);
    // The folder is remembered as the start for the next dialog, and unlike the file name above
    // this holds for the Office output too.
    QCOMPARE(LumoProps::instance()->getString("PrintPath"), folder);
}

// "<dir>" stands for the temporary folder, whose path is known only at run time; the test puts it
// in before comparing.
void TestLumoDocCreator::refusedNamesWriteNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");

    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
    QTest::newRow("existing, not replaced") << "old.pdf"
                                            << "Datei existiert"
                                            << "old.pdf already exists.\nDo you want to replace it?";
    QTest::newRow("missing folder") << "nowhere/liste.pdf"
                                    << "Dir"
                                    << "Das Verzeichnis '<b><dir>/nowhere</b>' existiert nicht.<br>Die Datei kann "
                                       "nicht angelegt werden!";
    QTest::newRow("read-only folder") << "readonly/liste.pdf"
                                      << "Dir"
                                      << "Das Verzeichnis '<b><dir>/readonly</b>' ist <b>schreibgeschützt</b>."
                                         "<br>Die Datei kann nicht angelegt werden!";
}

void TestLumoDocCreator::refusedNamesWriteNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, box);
    QFETCH(QString, text);

    // The file for the row that declines to replace it. It is written afresh for each row and must
    // hold the same bytes afterwards.
    QFile old(path(QStringLiteral("old.pdf")));
    QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("old contents");
    old.close();
    // A folder no one may write into, root neither: a file system of its own, mounted read-only.
    std::unique_ptr<SmallDisk> disk;
    if (typed.startsWith(QLatin1String("readonly/"))) {
        QVERIFY(QDir().mkpath(path(QStringLiteral("readonly"))));
        disk.reset(new SmallDisk(path(QStringLiteral("readonly")), 64));
        // Mounting needs rights the test run may not have; the row is then skipped with the reason
        // instead of failing.
        if (!disk->mounted())
            QSKIP(qPrintable(disk->error));
        QVERIFY(disk->makeReadOnly());
    }
    // The box shows HTML, so the folder is escaped in the expected text just as it must be in the
    // message.
    text.replace(QLatin1String("<dir>"), QDir::toNativeSeparators(dir.path()).toHtmlEscaped());

    RecordingCreator creator(&db, nullptr, cup);
    // A null name plays the cancelled dialog.
    LumoPrompt::instance().pushFileName(typed.isEmpty() ? QString() : path(typed));
    // Only this row raises a question, so only it gets an answer; in the others it would be left
    // unused in the queue.
    if (box == QLatin1String("Datei existiert"))
        LumoPrompt::instance().pushAnswer(QMessageBox::No);
    creator.pdf();

    // The refusal comes before the document is built, so no work is done for a file that cannot be
    // written.
    QCOMPARE(creator.created, 0);
    QVERIFY(urls->opened.isEmpty());
    QVERIFY(creator.fileName.isEmpty());
    QCOMPARE(fileStart(path(QStringLiteral("old.pdf")), 64), QByteArray("old contents"));
    // The folder that does not exist must not be created as a side effect of the check.
    QVERIFY(!QFile::exists(path(QStringLiteral("nowhere"))));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QStringList boxes;
    // The file dialog is recorded like any box and is left out here; what remains must be exactly
    // the expected title, or nothing after a cancel.
    for (const LumoPrompt::Shown& s : shown) {
        if (s.kind != QLatin1String("fileDialog"))
            boxes << s.title;
    }
    QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList(box));
    if (!box.isEmpty())
        QCOMPARE(shown.last().text, text);
}

void TestLumoDocCreator::defaultFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    // The year is appended only when the name does not already contain it. "Cup 2024" held in 2023
    // therefore becomes "Title_Cup_2024_2023".
    QTest::newRow("year in the name") << "Cup 2024" << QDate(2024, 3, 1) << "Title_Cup_2024";
    QTest::newRow("other year") << "Cup 2024" << QDate(2023, 11, 4) << "Title_Cup_2024_2023";
    // Each run of blanks and punctuation shrinks to one underscore, so "Cup: A / B" gives
    // "Cup_A_B" before the year is added.
    QTest::newRow("cleaned") << "Cup: A / B" << QDate(2025, 1, 1) << "Title_Cup_A_B_2025";
    QTest::newRow("no competition") << "" << QDate() << "Title_";
}

void TestLumoDocCreator::defaultFileName()
{
    QFETCH(QString, name);
    QFETCH(QDate, date);
    QFETCH(QString, expected);

    // An empty name stands for an id that is not in the database; what remains is the title with
    // its underscore.
    const int id = name.isEmpty() ? 9999 : competition(name, date);
    RecordingCreator creator(&db, nullptr, id);
    QCOMPARE(creator.defaultFileName(), expected);
}

void TestLumoDocCreator::headerWithoutLogos()
{
    RecordingCreator creator(&db, nullptr, cup);
    creator.createHeader();

    QTextTable* table = nullptr;
    // The header's table is the first child frame of the root frame that really is a table; other
    // frames fail the cast and are passed over.
    for (QTextFrame* f : creator.header.rootFrame()->childFrames()) {
        if ((table = qobject_cast<QTextTable*>(f)))
            break;
    }
    QVERIFY(table);
    QCOMPARE(table->rows(), 1);
    QCOMPARE(table->columns(), 3);
    // Selects from the first to the last position of a cell, which takes in all its paragraphs,
    // and reduces line breaks to blanks for the comparison.
    const auto cellText = [table](int c) {
        QTextCursor cursor = table->cellAt(0, c).firstCursorPosition();
        cursor.setPosition(table->cellAt(0, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText().simplified();
    };
    // The outer cells are reserved for the logos and stay empty, while the table keeps its three
    // columns.
    QCOMPARE(cellText(0), QString());
    QCOMPARE(cellText(2), QString());
    const QString middle = cellText(1);
    QVERIFY2(middle.contains(QStringLiteral("Title")) && middle.contains(QStringLiteral("Cup 2024"))
            && middle.contains(QStringLiteral("01.06.2024")) && middle.contains(QStringLiteral("Erfurt")),
        qPrintable(middle));
    QVERIFY(images(creator.header).isEmpty());
    QCOMPARE(creator.header.defaultFont().pointSize(), 10);
    // This is A4 in points, 595 by 842, less 60 in each direction.
    QCOMPARE(creator.header.pageSize(), QSizeF(535, 782));

    // A competition that does not exist leaves the header as it was.
    const QString before = creator.header.toHtml();
    creator.setWettkampf(9999);
    creator.createHeader();
    QCOMPARE(creator.header.toHtml(), before);
}

// The banner has no table, only one centred paragraph. Content 4 leaves out title and competition
// name, and landscape swaps the two sides of the page.
void TestLumoDocCreator::bannerLayoutPlaceAndDateOnly()
{
    setHeaderLayout(1);
    setHeaderContent(4);
    RecordingCreator creator(&db, nullptr, cup);
    creator.orientation = 1;
    creator.createHeader();
    QCOMPARE(creator.header.blockCount(), 1);
    QCOMPARE(creator.header.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(creator.header.toPlainText().trimmed(), QStringLiteral("Erfurt    01.06.2024"));
    QCOMPARE(creator.header.pageSize(), QSizeF(782, 535));
}

// The logo is shown at a quarter of its size with the proportions kept: 600 by 128 becomes 150 by
// 32. The file beside it keeps the full resolution, so the scaling lies only in the image format.
void TestLumoDocCreator::logoScaledAndWritten()
{
    QImage logo(600, 128, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    setHeaderLogo(0, logo);
    RecordingCreator creator(&db, nullptr, cup);
    creator.createHeader();

    const QList<QTextImageFormat> shown = images(creator.header);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).name(), QStringLiteral("logo_left.png"));
    QCOMPARE(shown.at(0).width(), 150.0);
    QCOMPARE(shown.at(0).height(), 32.0);
    QCOMPARE(QImage(QStringLiteral("logo_left.png")).size(), QSize(600, 128));
}

// A logo that cannot be written (here a folder stands in its place) is left out of the header,
// rather than the header showing whatever picture or none lies there.
void TestLumoDocCreator::logoNotWrittenLosesItsTag()
{
    QTemporaryDir blocked;
    QVERIFY(QDir(blocked.path()).mkdir(QStringLiteral("logo_right.png")));
    QImage logo(64, 64, QImage::Format_RGB32);
    logo.fill(Qt::red);
    setHeaderLogo(0, logo);
    setHeaderLogo(1, logo);
    RecordingCreator creator(&db, nullptr, cup);
    // The logo files have relative names, so the switch of folder is what brings the blocking
    // folder into play. It is undone before the checks, because a failing check returns at once
    // and would leave later tests in a folder that has been deleted.
    QDir::setCurrent(blocked.path());
    creator.createHeader();
    QDir::setCurrent(dir.path());

    const QList<QTextImageFormat> shown = images(creator.header);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).name(), QStringLiteral("logo_left.png"));
}

void TestLumoDocCreator::competitionTextsStayText()
{
    // The closing tag, the heading and the image would all take effect if the name were parsed as
    // HTML. %2 and %3 would be filled with place or date if the name were put in by chained arg()
    // calls.
    const QString hostile = QStringLiteral("Cup </big><h1>X</h1> & <img src=\"/etc/passwd\"> A %2 %3");
    const int id = competition(hostile, QDate(2024, 6, 1), QStringLiteral("<b>Ort</b>"));
    WettkampfEintrag_t stored; // as the file keeps it: '&' and '"' are replaced on the way in
    QVERIFY(db.getWettkampfByID(&stored, id));
    // Makes sure the tags survived storing; otherwise the checks below would pass without testing
    // anything.
    QVERIFY(stored.Name.contains(QStringLiteral("</big><h1>")));
    for (int layout = 0; layout < 2; ++layout) {
        setHeaderLayout(layout);
        RecordingCreator creator(&db, nullptr, id);
        creator.createHeader();
        const QString text = creator.header.toPlainText();
        QVERIFY2(text.contains(stored.Name) && text.contains(QStringLiteral("<b>Ort</b>")), qPrintable(text));
        // A parsed name would show here as an image, or below as a block with heading level 1.
        QVERIFY(images(creator.header).isEmpty());
        for (QTextBlock b = creator.header.begin(); b != creator.header.end(); b = b.next())
            QVERIFY(b.blockFormat().headingLevel() != 1);
    }
}

void TestLumoDocCreator::printOnlyWhenAccepted()
{
    RecordingCreator creator(&db, nullptr, cup);
    QString title;
    // Takes the place of running the dialog, and its return value is the user's choice. Rejecting
    // must end the print before any document is built.
    PrinterDialog::setExecHandler([&title](QPrintDialog* dialog) {
        title = dialog->windowTitle();
        LumoClock::instance().advance(5000);
        return int(QDialog::Rejected);
    });
    creator.print();
    QCOMPARE(title, QStringLiteral("Print Document"));
    QCOMPARE(creator.created, 0);

    const QString file = path(QStringLiteral("printed.pdf"));
    PrinterDialog::setExecHandler([file](QPrintDialog* dialog) {
        // Giving the printer an output file makes it write a PDF, so the printed page can be read
        // back.
        dialog->printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    creator.print();
    QCOMPARE(creator.created, 1);
    QCOMPARE(creator.kinds, QList<int>({ 0 }));
    const PdfText pdf(file);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const QString text = pdf.simplified();
    QVERIFY2(text.contains(QStringLiteral("Koerper der Liste"))
            && text.contains(QStringLiteral("Ergebnisliste Kunstrad")) && footerNumbers(text),
        qPrintable(text));
    QVERIFY(critical().isEmpty());

    // A printer that cannot be begun is reported.
    const QString lost = path(QStringLiteral("nowhere/printed.pdf"));
    PrinterDialog::setExecHandler([lost](QPrintDialog* dialog) {
        dialog->printer()->setOutputFileName(lost);
        return int(QDialog::Accepted);
    });
    creator.print();
    QCOMPARE(creator.created, 2);
    QCOMPARE(critical(), QStringList(QStringLiteral("Die Daten %1 konnten nicht erstellt werden!").arg(lost)));
}

// The PDF output: the header with both logos, the body and the footer; kept for a look in the build
// folder.
void TestLumoDocCreator::dialogsInGerman_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters"); // of the file dialog; none for the printer's
    QTest::newRow("print") << "print"
                           << "Dokument drucken" << QStringList();
    QTest::newRow("pdf") << "pdf"
                         << "PDF exportieren" << QStringList({ "PDF-Dokument ( *.pdf )" });
    QTest::newRow("excel") << "excel"
                           << "Excel exportieren"
                           << QStringList({ "Excel 2007 - xslx( *.xlsx )", "Excel 2003 - xls( *.xls )",
                                  "CSV-Textdatei ( *.csv )" });
    QTest::newRow("word") << "word"
                          << "Word exportieren"
                          << QStringList({ "RichText - rtf( *.rtf )", "Office 2003 - odt( *.odt )",
                                 "HTML-Dokument ( *.html )" });
}

// Under the German translations the dialogs an output opens speak German, Qt's own texts in them too.
void TestLumoDocCreator::dialogsInGerman()
{
    // Opens each output's dialog under German translations and reads its title, filters and
    // buttons. Nothing is accepted, so no document may be created.
    QFETCH(QString, output);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    QString error;
    // The translations must be in place before ApplicationWindow loads them; without them the test
    // stops here with the error.
    QVERIFY2(LanguageFixture::install(&error), qPrintable(error));
    ApplicationWindow::installTranslations(QStringLiteral("DE"));
    QString shownTitle;
    QStringList shownFilters;
    QStringList buttons;
    const QString shot = QStringLiteral(LUMO_BUILD_DIR "/tests/documents/dialog-de-%1.png").arg(output);
    // Collects what a dialog shows and saves a picture of it in the build folder. The printer and
    // the file dialogs both go through it, and only a file dialog has name filters to read.
    auto look = [&](QWidget* dialog) {
        shownTitle = dialog->windowTitle();
        if (auto* files = qobject_cast<QFileDialog*>(dialog))
            shownFilters = files->nameFilters();
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty())
                buttons << b->text().remove(QLatin1Char('&'));
        // Buttons are compared without the "&" that marks their shortcut letter, and the fixed
        // size below makes the pictures comparable.
        dialog->resize(900, 600);
        dialog->grab().save(shot);
    };
    PrinterDialog::setExecHandler([&](QPrintDialog* dialog) {
        look(dialog);
        return int(QDialog::Rejected);
    });
    // No file name is queued, so the file dialog ends as if cancelled after the hook has looked at
    // it.
    LumoPrompt::instance().setFileDialogHook(look);
    RecordingCreator creator(&db, nullptr, cup);
    QMetaObject::invokeMethod(&creator, output.toLatin1().constData());
    // The hook refers to local variables of this test, so it is taken away before a failing check
    // could return.
    LumoPrompt::instance().setFileDialogHook(nullptr);
    // A folder without translations takes them away again.
    ApplicationWindow::installTranslations(QStringLiteral("none"));

    QCOMPARE(shownTitle, title);
    QCOMPARE(shownFilters, filters);
    QVERIFY2(
        buttons.contains(output == QLatin1String("print") ? QStringLiteral("Drucken") : QStringLiteral("Speichern")),
        qPrintable(buttons.join(QLatin1Char('|'))));
    QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join(QLatin1Char('|'))));
    QCOMPARE(creator.created, 0);
}

void TestLumoDocCreator::pdfWithHeaderBodyAndFooter()
{
    QImage left(300, 128, QImage::Format_RGB32);
    left.fill(QColor(0, 100, 0));
    QImage right(128, 128, QImage::Format_RGB32);
    right.fill(QColor(200, 0, 0));
    setHeaderLogo(0, left);
    setHeaderLogo(1, right);
    RecordingCreator creator(&db, nullptr, cup);
    // Written to the build folder rather than the temporary one, so it survives the run; the file
    // of an earlier run is removed first.
    const QString file = QStringLiteral(LUMO_BUILD_DIR "/tests/documents/lumodoccreator.pdf");
    QFile::remove(file);
    LumoPrompt::instance().pushFileName(file);
    creator.pdf();

    QCOMPARE(urls->opened, QList<QUrl>({ QUrl::fromLocalFile(file) }));
    const PdfText pdf(file);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // A4 portrait in points. The header and body pages of 535 by 782 lie inside it with their
    // margins.
    QCOMPARE(pdf.pageSize(), QSize(595, 842));
    const QString text = pdf.simplified();
    // The words come from all three parts of the page: title, competition, place and date from the
    // header, the list and its cells from the body, and the document title from the footer.
    for (const char* expected : { "Title", "Cup 2024", "Erfurt", "01.06.2024", "Koerper der Liste", "Anna", "123,45",
             "Ergebnisliste Kunstrad" })
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(footerNumbers(text));
}

void TestLumoDocCreator::fileCutShortIsNoSuccess_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("name");

    QTest::newRow("pdf") << "pdf"
                         << "cut.pdf";
    QTest::newRow("odt") << "word"
                         << "cut.odt";
}

// A file the system cuts short (here at a size limit) is reported, not handed over.
void TestLumoDocCreator::fileCutShortIsNoSuccess()
{
    QFETCH(QString, output);
    QFETCH(QString, name);

    RecordingCreator creator(&db, nullptr, cup);
    QScopedPointer<FileSizeLimit> limit;
    // The limit starts only once the document is built, so the database and the logos are not
    // affected and only the written file is cut.
    creator.afterCreate = [&limit] { limit.reset(new FileSizeLimit(1000)); };
    LumoPrompt::instance().pushFileName(path(name));
    QMetaObject::invokeMethod(&creator, output.toLatin1().constData());
    // Lifted before the checks, so that it bounds nothing but the export.
    limit.reset();

    QCOMPARE(creator.created, 1);
    QVERIFY(urls->opened.isEmpty());
    verifyNotWritten(path(name));
}

void TestLumoDocCreator::unwritablePdfTarget()
{
    // A folder bears the name of the target. The question whether to replace it is answered with
    // yes, so the refusal comes from the writing step and names its reason.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder.pdf")));
    RecordingCreator creator(&db, nullptr, cup);
    LumoPrompt::instance().pushFileName(path(QStringLiteral("folder.pdf")));
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    creator.pdf();
    QVERIFY(urls->opened.isEmpty());
    QCOMPARE(critical(),
        QStringList(QStringLiteral("Die Daten %1 konnten nicht erstellt werden!<br>Das Ziel ist keine Datei.")
                        .arg(path(QStringLiteral("folder.pdf")))));
}

// Every file output of a creator, by its slot and the suffix that chooses the writer.
static const QVector<QPair<QString, QString>> fileOutputs { { "pdf", "out.pdf" }, { "excel", "out.xlsx" },
    { "excel", "out.xls" }, { "excel", "out.csv" }, { "word", "out.rtf" }, { "word", "out.odt" },
    { "word", "out.html" } };

// Adds one row per file output, tagged with the suffix; each suffix occurs once in the list, so
// the tags are distinct. The tests that must hold for every writer share these rows, so a new
// output added to the list is covered by all of them.
static void fileOutputRows()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("name");
    for (const auto& output : fileOutputs)
        QTest::newRow(qPrintable(QFileInfo(output.second).suffix())) << output.first << output.second;
}

void TestLumoDocCreator::failedExportKeepsTheEarlierFile_data()
{
    fileOutputRows();
}

// A second export over a good file that fails on the way (the size limit stands in for a full
// disk): the earlier file stays byte for byte, no temporary file is left, the failure is told once.
void TestLumoDocCreator::failedExportKeepsTheEarlierFile()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    const QString target = path(QLatin1String("keep-") + name);

    RecordingCreator creator(&db, nullptr, cup);
    LumoPrompt::instance().pushFileName(target);
    // The first export has no limit and produces the good file that the second one must leave
    // alone.
    QVERIFY(QMetaObject::invokeMethod(&creator, output.toLatin1().constData()));
    QVERIFY2(critical().isEmpty(), qPrintable(critical().join(QLatin1Char('\n'))));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray good = earlier.readAll();
    earlier.close();
    // The limit below is 16 bytes. A file no larger than that could be written completely, and the
    // second export would not fail.
    QVERIFY(good.size() > 16);
    // Hidden files are listed too, so a temporary file whose name begins with a dot would be
    // noticed in the comparison.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    QScopedPointer<FileSizeLimit> limit;
    creator.afterCreate = [&limit] { limit.reset(new FileSizeLimit(16)); };
    LumoPrompt::instance().pushFileName(target);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    // The successful first export left its URL here; the check after the second needs an empty
    // list.
    urls->opened.clear();
    QVERIFY(QMetaObject::invokeMethod(&creator, output.toLatin1().constData()));
    limit.reset();

    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QVERIFY2(earlier.readAll() == good, "the earlier file was changed");
    // The same names before and after mean that no temporary file was left and the earlier file
    // was not renamed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    QVERIFY(urls->opened.isEmpty());
    verifyNotWritten(target);
}

void TestLumoDocCreator::writeProtectedFileIsKept_data()
{
    fileOutputRows();
}

// A file the user made read-only is not replaced by an export, and the box says why.
void TestLumoDocCreator::writeProtectedFileIsKept()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    const QString target = path(QLatin1String("protected-") + name);
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QVERIFY(earlier.write("earlier content") > 0);
    earlier.close();
    // This is mode 0444, read for everyone and write for no one, which is checked again after the
    // export.
    QVERIFY(earlier.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    RecordingCreator creator(&db, nullptr, cup);
    LumoPrompt::instance().pushFileName(target);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    {
        // Root may write any file: without that right the test holds for every user.
        const WithoutCapabilities asUser(1u << CAP_DAC_OVERRIDE);
        QVERIFY(QMetaObject::invokeMethod(&creator, output.toLatin1().constData()));
    }

    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier content"));
    struct stat st;
    // Also looks at the mode: the program must not have made the file writable, even if the
    // content is unchanged.
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0444));
    QVERIFY(urls->opened.isEmpty());
    QCOMPARE(critical(),
        QStringList(QStringLiteral("Die Daten %1 konnten nicht erstellt werden!<br>Die Datei ist schreibgeschützt.")
                        .arg(target)));
}

void TestLumoDocCreator::failureBoxNamesTheCause_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("diskFull"); // else a size limit
    // Two rows per output, tagged for example "pdf, full disk" and "pdf, size limit", since both
    // causes must be told apart in the box.
    for (const auto& output : fileOutputs) {
        const QString kind = QFileInfo(output.second).suffix();
        QTest::newRow(qPrintable(kind + QStringLiteral(", full disk"))) << output.first << output.second << true;
        QTest::newRow(qPrintable(kind + QStringLiteral(", size limit"))) << output.first << output.second << false;
    }
}

// An export over a file on a disk that is full, or under a file-size limit: the one failure box
// names the file and says why in German; the earlier file stays byte for byte, nothing is left.
void TestLumoDocCreator::failureBoxNamesTheCause()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    QFETCH(bool, diskFull);
    // Counts across the rows, as each runs this function anew, and so gives every target a folder
    // of its own.
    static int n = 0;
    FailingTarget target(path(QStringLiteral("cause%1").arg(++n)), name, diskFull);
    if (!target.ready())
        QSKIP(qPrintable(target.error));

    RecordingCreator creator(&db, nullptr, cup);
    // As in the other failure tests, the obstacle is set up only after the document has been
    // built.
    creator.afterCreate = [&target] { target.limit(); };
    LumoPrompt::instance().pushFileName(target.path());
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    QVERIFY(QMetaObject::invokeMethod(&creator, output.toLatin1().constData()));
    target.unlimit();

    // Stricter than verifyNotWritten(): here every writer has to name the reason, and it must be
    // the one that belongs to the obstacle.
    QCOMPARE(critical(),
        QStringList(
            QStringLiteral("Die Daten %1 konnten nicht erstellt werden!<br>%2").arg(target.path(), target.reason())));
    QVERIFY(target.unchanged());
    QVERIFY(urls->opened.isEmpty());
}

void TestLumoDocCreator::lostOwnerIsTold_data()
{
    fileOutputRows();
}

// An export over another user's file that may be written but whose owner cannot be kept (root
// without the right to give files away): the file is written and handed over, and a box says that
// its owner is lost.
void TestLumoDocCreator::lostOwnerIsTold()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    // Only root can give a file to another user, and the setup below depends on that.
    if (::geteuid() != 0)
        QSKIP("a file of another user needs root");
    const QString target = path(QLatin1String("owned-") + name);
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier content") > 0);
    earlier.close();
    // A group of -1 leaves the file's group as it is; only the owner changes.
    QCOMPARE(::chown(QFile::encodeName(target).constData(), 65534, gid_t(-1)), 0);

    RecordingCreator creator(&db, nullptr, cup);
    LumoPrompt::instance().pushFileName(target);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    {
        // The right to change owners is dropped only for the export, after the setup above has
        // used it, and comes back at the end of the block.
        const WithoutCapabilities withoutGivingAway(1u << CAP_CHOWN);
        QVERIFY(QMetaObject::invokeMethod(&creator, output.toLatin1().constData()));
    }

    QVERIFY(earlier.open(QIODevice::ReadOnly));
    // The content must have changed: the lost owner is a warning and does not stop the export.
    QVERIFY(earlier.readAll() != QByteArray("earlier content"));
    QCOMPARE(urls->opened, QList<QUrl>({ QUrl::fromLocalFile(target) }));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 3); // the file dialog, the question to replace, the box
    QCOMPARE(shown.last().kind, QStringLiteral("warn"));
    QCOMPARE(shown.last().text,
        target + QStringLiteral(": Die Datei wurde geschrieben, aber ihr Besitzer konnte nicht beibehalten werden."));
}

void TestLumoDocCreator::outputsGetTheUsualMode_data()
{
    fileOutputRows();
}

// A written file gets the mode any new file gets from the user's umask, whatever the writer.
void TestLumoDocCreator::outputsGetTheUsualMode()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    // Two masks show that the mode follows the umask and is not fixed: 022 gives 0644 and 027
    // gives 0640.
    for (const mode_t mask : { mode_t(022), mode_t(027) }) {
        // The mask goes into the name in octal, for example "mode22-out.pdf", so the second pass
        // writes a new file instead of replacing the first and keeping its mode.
        const QString target = path(QStringLiteral("mode%1-").arg(mask, 0, 8) + name);
        const mode_t saved = ::umask(mask);
        RecordingCreator creator(&db, nullptr, cup);
        LumoPrompt::instance().pushFileName(target);
        const bool invoked = QMetaObject::invokeMethod(&creator, output.toLatin1().constData());
        ::umask(saved);
        QVERIFY(invoked);
        QVERIFY2(critical().isEmpty(), qPrintable(critical().join(QLatin1Char('\n'))));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
    }
}

void TestLumoDocCreator::everyOutputWithoutProc_data()
{
    fileOutputRows();
}

// Where the system gives open files no names (no /proc: a container, a chroot), every output
// replaces the earlier file with the whole document all the same, and nothing stays beside it
// or in the folder for temporary files.
void TestLumoDocCreator::everyOutputWithoutProc()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    const QString folder = path(QLatin1String("noproc-") + QFileInfo(name).suffix());
    // Lies beside the target folder and not in it, so each of the two can be checked for leftovers
    // on its own.
    const QString temporaries = folder + QStringLiteral("-tmp");
    const QString target = folder + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(folder) && QDir().mkpath(temporaries));
    QFile earlier(target);
    QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("earlier content") > 0);
    earlier.close();

    RecordingCreator creator(&db, nullptr, cup);
    LumoPrompt::instance().pushFileName(target);
    LumoPrompt::instance().pushAnswer(QMessageBox::Yes);
    {
        // Works only inside this block; the results are read after it, when the system is as
        // before.
        const WithoutProc hidden(temporaries);
        if (!hidden.hidden())
            QSKIP(qPrintable(hidden.error));
        QVERIFY(QMetaObject::invokeMethod(&creator, output.toLatin1().constData()));
    }

    QVERIFY2(critical().isEmpty(), qPrintable(critical().join(QLatin1Char('\n'))));
    QCOMPARE(urls->opened, QList<QUrl>({ QUrl::fromLocalFile(target) }));
    // Reads the text back in the way the format needs, so a file cut off or empty is noticed and
    // not just its presence.
    const QString text = documentText(target);
    QVERIFY2(text.contains(QStringLiteral("Koerper der Liste")), qPrintable(text.left(200)));
    const auto all = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
    // Exactly the target may lie in the folder, hidden entries included, and the folder for
    // temporary files must be empty.
    QCOMPARE(QDir(folder).entryList(all), QStringList(name));
    QCOMPARE(QDir(temporaries).entryList(all), QStringList());
}

void TestLumoDocCreator::officeAndExcelBySuffix_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSizeF>("page");

    // The Excel outputs set the page in inches, A4 being 8.26 by 11.69, while the Office outputs
    // below use points without margins, 535 by 782. Landscape swaps the two values. The upper-case
    // suffixes in some rows must choose the same writer as lower-case ones.
    QTest::newRow("xlsx") << "excel"
                          << "s.xlsx" << false << QByteArray("PK") << 1 << QSizeF(8.26, 11.69);
    QTest::newRow("xls landscape") << "excel"
                                   << "s.XLS" << true << QByteArray("\xD0\xCF\x11\xE0") << 1 << QSizeF(11.69, 8.26);
    QTest::newRow("csv") << "excel"
                         << "s.csv" << false << QByteArray("Koerper der Liste") << 1 << QSizeF(8.26, 11.69);
    QTest::newRow("rtf landscape") << "word"
                                   << "w.rtf" << true << QByteArray("{\\rtf") << 2 << QSizeF(782, 535);
    QTest::newRow("odt") << "word"
                         << "w.odt" << false << QByteArray("PK") << 2 << QSizeF(535, 782);
    QTest::newRow("html") << "word"
                          << "w.HTML" << false << QByteArray("<") << 2 << QSizeF(535, 782);
}

void TestLumoDocCreator::officeAndExcelBySuffix()
{
    QFETCH(QString, output);
    QFETCH(QString, name);
    QFETCH(bool, landscape);
    QFETCH(QByteArray, magic);
    QFETCH(int, kind);
    QFETCH(QSizeF, page);

    RecordingCreator creator(&db, nullptr, cup);
    creator.orientation = landscape ? 1 : 0;
    LumoPrompt::instance().pushFileName(path(name));
    QMetaObject::invokeMethod(&creator, output.toLatin1().constData());

    QVERIFY2(critical().isEmpty(), qPrintable(critical().join(QLatin1Char('\n'))));
    // One entry of the expected kind also says that the document was created just once.
    QCOMPARE(creator.kinds, QList<int>({ kind }));
    QCOMPARE(creator.body.pageSize(), page);
    QCOMPARE(urls->opened, QList<QUrl>({ QUrl::fromLocalFile(path(name)) }));
    const QByteArray start = fileStart(path(name), 256);
    QVERIFY2(start.startsWith(magic), start.constData());
    // An odt and an xlsx both begin with "PK". An ODF package stores its type uncompressed as the
    // first entry, so it can be read in the first bytes and tells them apart.
    if (name.endsWith(QLatin1String(".odt")))
        QVERIFY(start.contains("application/vnd.oasis.opendocument.text"));
}

// A creator that leaves the body empty paints its pages; its file outputs write an empty document.
void TestLumoDocCreator::paintingCreator()
{
    RecordingCreator creator(&db, nullptr, cup);
    creator.painting = true;
    creator.orientation = 1;
    LumoPrompt::instance().pushFileName(path(QStringLiteral("painted.pdf")));
    creator.pdf();
    QCOMPARE(creator.paints, 1);
    const PdfText pdf(path(QStringLiteral("painted.pdf")));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QVERIFY(pdf.simplified().contains(QStringLiteral("Gemalte Seite")));
    // Landscape reaches the paper: A4 with its sides swapped.
    QCOMPARE(pdf.pageSize(), QSize(842, 595));
    QCOMPARE(urls->opened.size(), 1);

    LumoPrompt::instance().pushFileName(path(QStringLiteral("painted.rtf")));
    // The Office and Excel writers work from the empty body and do not call paint(); the file is
    // still valid in its format and is handed over.
    creator.word();
    QCOMPARE(urls->opened.size(), 2);
    QVERIFY(fileStart(path(QStringLiteral("painted.rtf")), 8).startsWith("{\\rtf"));
    LumoPrompt::instance().pushFileName(path(QStringLiteral("painted.xlsx")));
    creator.excel();
    QCOMPARE(urls->opened.size(), 3);
    QVERIFY(fileStart(path(QStringLiteral("painted.xlsx")), 8).startsWith("PK"));

    // A paint that refuses has shown its own box: nothing more, nothing handed over.
    creator.paintResult = false;
    LumoPrompt::instance().pushFileName(path(QStringLiteral("refused.pdf")));
    creator.pdf();
    // The refused call is counted, so painting was tried, while the number of files handed over
    // stays at three.
    QCOMPARE(creator.paints, 2);
    QCOMPARE(urls->opened.size(), 3);
    QVERIFY(critical().isEmpty());
}

// Painted pages and pages laid out from the body reach the PDF by different paths, so the text is
// checked on both.
void TestLumoDocCreator::namesAsTyped_data()
{
    QTest::addColumn<bool>("painting");
    QTest::newRow("painted") << true;
    QTest::newRow("paginated") << false;
}

// "ff" and "fl" are not set as ligature glyphs, which a reader would not find as typed.
void TestLumoDocCreator::namesAsTyped()
{
    QFETCH(bool, painting);
    RecordingCreator creator(&db, nullptr, cup);
    creator.painting = painting;
    // Contains "ff" and "fl", pairs that many fonts join into one glyph. In the paginated case the
    // line has a whole font of its own, which must not bring the joining back.
    creator.names = QStringLiteral("Hoffmann Schiffer Seefl");
    const QString file = path(QStringLiteral("names_%1.pdf").arg(QTest::currentDataTag()));
    LumoPrompt::instance().pushFileName(file);
    creator.pdf();
    const PdfText pdf(file);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QVERIFY2(pdf.simplified().contains(creator.names), qPrintable(pdf.simplified()));
}

// The preview builds the document once before its window opens and then only paints again on each
// refresh.
void TestLumoDocCreator::previewCreatesOnceAndRepaints()
{
    RecordingCreator creator(&db, nullptr, cup);
    creator.painting = true;
    int created = -1;
    // Stands in for running the preview window: it notes how many documents exist at that moment
    // and asks for two refreshes.
    PrintPreview::setRunner([&creator, &created](PrintPreview* preview) {
        created = creator.created;
        preview->previewWidget()->updatePreview();
        preview->previewWidget()->updatePreview();
        return int(QDialog::Accepted);
    });
    creator.preview();
    QCOMPARE(created, 1);
    // Still one after the refreshes, so repainting does not create the document again.
    QCOMPARE(creator.created, 1);
    // A lower bound, because the preview widget may paint more often than the two requested
    // refreshes.
    QVERIFY(creator.paints >= 2);
}

QTEST_MAIN(TestLumoDocCreator)
#include "tst_lumodoccreator.moc"
