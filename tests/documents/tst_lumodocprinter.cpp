// lumo-test: timeout 300
#include "core/lumoclock.h"
#include "documents/lumodocprinter.h"
#include "pdftext.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

const double mm10 = 28.346456692913385;

// A body of `lines` paragraphs "Zeile n" and, when wanted, a table of `rows` rows after them, each row
// "Reihe n" and `rowLines` - 1 further lines "Teil n" in its first cell; with varying, row n has
// 1 + n % rowLines lines.
QTextDocument* listBody(QObject* parent, int lines, int rows = 0, int rowLines = 1, bool varying = false)
{
    auto* doc = new QTextDocument(parent);
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Ergebnisliste Kunstrad"));
    QTextCursor cursor(doc);
    for (int i = 1; i <= lines; ++i) {
        if (i > 1)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Zeile %1").arg(i));
    }
    if (rows > 0) {
        QTextTable* table = cursor.insertTable(rows, 2);
        for (int r = 0; r < rows; ++r) {
            QTextCursor cell = table->cellAt(r, 0).firstCursorPosition();
            cell.insertText(QStringLiteral("Reihe %1").arg(r));
            for (int i = 1; i < (varying ? 1 + r % rowLines : rowLines); ++i) {
                cell.insertBlock();
                cell.insertText(QStringLiteral("Teil %1").arg(r));
            }
            table->cellAt(r, 1).firstCursorPosition().insertText(QStringLiteral("%1,00").arg(r * 3));
        }
    }
    return doc;
}

// Tables like a result list's categories: a heading row that Qt repeats on a new page, then `rows`
// rows of one to three lines ("Reihe id", "Teil id", with id = table * 100 + row), and a line break
// after each table.
QTextDocument* tablesBody(QObject* parent, int tables)
{
    QString html;
    for (int t = 0; t < tables; ++t) {
        html += QStringLiteral("<table width=\"100%\"><thead><tr><th align=left>Kopf %1</th><th>Wert</th></tr></thead>")
                    .arg(t);
        const int rows = 2 + t % 7;
        for (int r = 0; r < rows; ++r) {
            const int id = t * 100 + r;
            html += QStringLiteral("<tr style='page-break-inside:avoid'><td>Reihe %1").arg(id);
            for (int i = 1; i < 1 + (t + r) % 3; ++i)
                html += QStringLiteral("<br>Teil %1").arg(id);
            html += QStringLiteral("</td><td align=right>%1,00</td></tr>").arg(id);
        }
        html += QStringLiteral("</table><br>\n");
    }
    auto* doc = new QTextDocument(parent);
    doc->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    doc->setHtml(html);
    return doc;
}

} // namespace

class TestLumoDocPrinter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void threePagesWithFooter();
    void scaleFollowsTheScreen();
    void marginsRaisedToTenMillimetres_data();
    void marginsRaisedToTenMillimetres();
    void tableInLastTenthMovesToNextPage();
    void tableBreaks_data();
    void tableBreaks();
    void tableMarginCountsAsTable();
    void longTableKeepsRowsWhole_data();
    void longTableKeepsRowsWhole();
    void manyTablesKeepRowsWhole_data();
    void manyTablesKeepRowsWhole();
    void unwritablePathFails();
    void headerOnEveryPage();
    void largeImageShrunkToFit();

private:
    QString pdf(const QString& name) { return dir.filePath(name); }
    static PdfText::Word find(const QList<PdfText::Word>& words, const QString& text);
    // The page of every table row in the PDF; a row found on two pages is named in *split.
    static QMap<int, int> rowPages(const QString& path, QString* split);
    // Prints the body at 600 dpi under a page header of `headerLines` lines "Kopfzeile n" (none for 0).
    bool printUnderHeader(QTextDocument* body, int headerLines, const QString& name);
    // The number of lines of the body that fill its first page exactly under a page header of
    // `headerLines` lines.
    int linesPerPage(int headerLines = 0);
    QTemporaryDir dir;
};

void TestLumoDocPrinter::init()
{
    QVERIFY(dir.isValid());
}

PdfText::Word TestLumoDocPrinter::find(const QList<PdfText::Word>& words, const QString& text)
{
    for (const PdfText::Word& w : words)
        if (w.text == text)
            return w;
    PdfText::Word none;
    none.page = -1;
    return none;
}

void TestLumoDocPrinter::threePagesWithFooter()
{
    LumoClock::instance().advance(400LL * 24 * 3600 * 1000); // the date must come from the clock, not the system
    const QString date
        = QLocale::system().toString(LumoClock::instance().currentDateTime().date(), QLocale::ShortFormat);
    QTextDocument* body = listBody(this, 150);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf(QStringLiteral("three.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    LumoDocPrinter docPrinter;
    QVERIFY(docPrinter.print(&printer, body));
    PdfText text(pdf(QStringLiteral("three.pdf")));
    QVERIFY2(text.ok(), qPrintable(text.error()));
    QCOMPARE(text.pageCount(), 3);
    for (int p = 0; p < 3; ++p) {
        const QString page = text.pages().at(p).simplified();
        // pdftotext may drop the thin blanks around the slash.
        QVERIFY2(QString(page).remove(QLatin1Char(' ')).endsWith(QStringLiteral("%1/3").arg(p + 1)), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Ergebnisliste Kunstrad")));
        QVERIFY(page.contains(date));
    }
    QVERIFY(text.simplified().contains(QStringLiteral("Zeile 1 ")));
    QVERIFY(text.simplified().contains(QStringLiteral("Zeile 150 ")));
    QCOMPARE(text.simplified().count(QStringLiteral("Zeile 7 ")), 1);
    // The given document is left as it was.
    QCOMPARE(body->defaultFont().pointSize(), 10);
}

void TestLumoDocPrinter::scaleFollowsTheScreen()
{
    const qreal screenDpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    QPdfWriter writer(pdf(QStringLiteral("scale.pdf")));
    writer.setResolution(1200);
    QTextDocument* body = listBody(this, 1);
    LumoDocPrinter docPrinter;
    QVERIFY(docPrinter.print(&writer, body));
    QCOMPARE(docPrinter.lastScale(), 1200 / screenDpi);
    // The text keeps its printed size: a 10-point line is about 10 points high in the PDF.
    const PdfText::Word w = find(PdfText::words(pdf(QStringLiteral("scale.pdf"))), QStringLiteral("Zeile"));
    QVERIFY(w.page == 0);
    QVERIFY2(w.box.height() > 8 && w.box.height() < 14, qPrintable(QString::number(w.box.height())));
}

void TestLumoDocPrinter::marginsRaisedToTenMillimetres_data()
{
    QTest::addColumn<double>("marginMm");
    QTest::addColumn<double>("expectedPt");
    QTest::newRow("no margins") << 0.0 << mm10;
    QTest::newRow("5 mm") << 5.0 << mm10;
    QTest::newRow("25 mm") << 25.0 << 25 * 72 / 25.4;
}

void TestLumoDocPrinter::marginsRaisedToTenMillimetres()
{
    QFETCH(double, marginMm);
    QFETCH(double, expectedPt);
    QPdfWriter writer(pdf(QStringLiteral("margins.pdf")));
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QVERIFY(writer.setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
    QTextDocument* body = listBody(this, 3);
    body->setDocumentMargin(0);
    LumoDocPrinter docPrinter;
    QVERIFY(docPrinter.print(&writer, body));
    const PdfText::Word w = find(PdfText::words(pdf(QStringLiteral("margins.pdf"))), QStringLiteral("Zeile"));
    QVERIFY(w.page == 0);
    QVERIFY2(qAbs(w.box.left() - expectedPt) < 2, qPrintable(QString::number(w.box.left())));
    QVERIFY2(w.box.top() > expectedPt - 1 && w.box.top() < expectedPt + 4, qPrintable(QString::number(w.box.top())));
}

bool TestLumoDocPrinter::printUnderHeader(QTextDocument* body, int headerLines, const QString& name)
{
    QTextDocument header;
    QStringList lines;
    for (int i = 1; i <= headerLines; ++i)
        lines << QStringLiteral("Kopfzeile %1").arg(i);
    header.setHtml(QStringLiteral("<p align=center>%1</p>").arg(lines.join(QStringLiteral("<br>"))));
    QPdfWriter writer(pdf(name));
    writer.setResolution(600);
    LumoDocPrinter docPrinter;
    return docPrinter.print(&writer, body, headerLines > 0 ? &header : nullptr);
}

int TestLumoDocPrinter::linesPerPage(int headerLines)
{
    if (!printUnderHeader(listBody(this, 200), headerLines, QStringLiteral("measure.pdf")))
        return -1;
    const QList<PdfText::Word> words = PdfText::words(pdf(QStringLiteral("measure.pdf")));
    int last = -1;
    for (int i = 0; i + 1 < words.size(); ++i)
        if (words.at(i).page == 0 && words.at(i).text == QLatin1String("Zeile"))
            last = words.at(i + 1).text.toInt();
    return last;
}

void TestLumoDocPrinter::tableInLastTenthMovesToNextPage()
{
    const int perPage = linesPerPage();
    QVERIFY(perPage > 20);
    // Two lines of room left: under a tenth of the page; the table would fit its first rows there.
    QVERIFY(printUnderHeader(listBody(this, perPage - 2, 40), 0, QStringLiteral("tenth.pdf")));
    const QList<PdfText::Word> words = PdfText::words(pdf(QStringLiteral("tenth.pdf")));
    QCOMPARE(find(words, QStringLiteral("%1").arg(perPage - 2)).page, 0);
    const PdfText::Word first = find(words, QStringLiteral("Reihe"));
    QCOMPARE(first.page, 1);
}

void TestLumoDocPrinter::tableBreaks_data()
{
    QTest::addColumn<int>("headerLines");
    QTest::addColumn<int>("rowLines");
    QTest::addColumn<int>("room");
    QTest::addColumn<bool>("wholeTableMoves");
    // Room for the first of 4-line rows: the table crosses in row 1 and starts on the next page.
    QTest::newRow("crossing in row 1") << 0 << 4 << 7 << true;
    // Room for the first two of 3-line rows and a line of the third: the table crosses in row 2
    // and still moves whole.
    QTest::newRow("crossing in row 2") << 0 << 3 << 8 << true;
    QTest::newRow("crossing in row 2 under a 3-line header") << 3 << 3 << 8 << true;
    // Room for the first two rows alone: Qt puts row 2 on the next page whole, which leaves the
    // first two at the foot all the same.
    QTest::newRow("row 2 starting on the next page") << 0 << 3 << 7 << true;
    // Room for several 2-line rows: the break comes before the first row that does not fit.
    QTest::newRow("crossing in a later row") << 0 << 2 << 14 << false;
}

void TestLumoDocPrinter::tableBreaks()
{
    QFETCH(int, headerLines);
    QFETCH(int, rowLines);
    QFETCH(int, room);
    QFETCH(bool, wholeTableMoves);
    const int perPage = linesPerPage(headerLines);
    QVERIFY(perPage > 20);
    QVERIFY(printUnderHeader(listBody(this, perPage - room, 30, rowLines), headerLines, QStringLiteral("breaks.pdf")));
    QString split;
    const QMap<int, int> rowPage = rowPages(pdf(QStringLiteral("breaks.pdf")), &split);
    QVERIFY2(split.isEmpty(), qPrintable(split));
    QCOMPARE(rowPage.size(), 30);
    int firstOnPage2 = 0;
    while (rowPage.value(firstOnPage2) == 0)
        ++firstOnPage2;
    if (wholeTableMoves) {
        QCOMPARE(firstOnPage2, 0);
    } else {
        QVERIFY2(firstOnPage2 >= 3, qPrintable(QString::number(firstOnPage2)));
        for (int r = firstOnPage2; r < 30; ++r)
            QVERIFY(rowPage.value(r) >= 1);
    }
}

// A short table in the last tenth of a page whose rows would fit there, but not its bottom margin:
// the table crosses the page all the same and moves on to the next.
void TestLumoDocPrinter::tableMarginCountsAsTable()
{
    const int perPage = linesPerPage();
    QVERIFY(perPage > 20);
    QTextDocument* body = listBody(this, perPage - 5, 2);
    QTextTable* table = qobject_cast<QTextTable*>(body->rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QTextTableFormat f = table->format();
    f.setBottomMargin(4 * QFontMetricsF(body->defaultFont()).lineSpacing());
    table->setFormat(f);
    QVERIFY(printUnderHeader(body, 0, QStringLiteral("margin.pdf")));
    QString split;
    const QMap<int, int> rowPage = rowPages(pdf(QStringLiteral("margin.pdf")), &split);
    QVERIFY2(split.isEmpty(), qPrintable(split));
    QCOMPARE(rowPage.value(0), 1);
    QCOMPARE(rowPage.value(1), 1);
}

QMap<int, int> TestLumoDocPrinter::rowPages(const QString& path, QString* split)
{
    const QList<PdfText::Word> words = PdfText::words(path);
    QMap<int, int> rowPage;
    for (int i = 0; i + 1 < words.size(); ++i) {
        const PdfText::Word& w = words.at(i);
        if (w.text != QLatin1String("Reihe") && w.text != QLatin1String("Teil"))
            continue;
        const int row = words.at(i + 1).text.toInt();
        if (rowPage.contains(row) && rowPage.value(row) != w.page && split->isEmpty())
            *split = QStringLiteral("row %1 split over two pages").arg(row);
        rowPage.insert(row, w.page);
    }
    return rowPage;
}

void TestLumoDocPrinter::longTableKeepsRowsWhole_data()
{
    QTest::addColumn<int>("headerLines");
    QTest::newRow("no header") << 0;
    QTest::newRow("one header line") << 1;
    QTest::newRow("three header lines") << 3;
}

// Many page breaks inside one table, with rows of one to three lines: every row stays on one page,
// in order.
void TestLumoDocPrinter::longTableKeepsRowsWhole()
{
    QFETCH(int, headerLines);
    const int rows = 400;
    QVERIFY(printUnderHeader(listBody(this, 5, rows, 3, true), headerLines, QStringLiteral("long.pdf")));
    QString split;
    const QMap<int, int> rowPage = rowPages(pdf(QStringLiteral("long.pdf")), &split);
    QVERIFY2(split.isEmpty(), qPrintable(split));
    QCOMPARE(rowPage.size(), rows);
    QVERIFY2(rowPage.value(rows - 1) >= 8, qPrintable(QString::number(rowPage.value(rows - 1))));
    for (int r = 1; r < rows; ++r)
        QVERIFY2(rowPage.value(r) >= rowPage.value(r - 1), qPrintable(QStringLiteral("row %1").arg(r)));
}

void TestLumoDocPrinter::manyTablesKeepRowsWhole_data()
{
    QTest::addColumn<int>("headerLines");
    QTest::newRow("no header") << 0;
    QTest::newRow("three header lines") << 3;
}

// A list of many small tables over many pages: every row stays whole on one page and in order, a
// table that goes on over a page starts that page with its heading again, and the space between
// two tables is the same on every page.
void TestLumoDocPrinter::manyTablesKeepRowsWhole()
{
    QFETCH(int, headerLines);
    const int tables = 60;
    QVERIFY(printUnderHeader(tablesBody(this, tables), headerLines, QStringLiteral("tables.pdf")));

    QString split;
    const QMap<int, int> rowPage = rowPages(pdf(QStringLiteral("tables.pdf")), &split);
    QVERIFY2(split.isEmpty(), qPrintable(split));
    int rows = 0;
    for (int t = 0; t < tables; ++t)
        rows += 2 + t % 7;
    QCOMPARE(rowPage.size(), rows);
    int previous = 0;
    for (auto it = rowPage.cbegin(); it != rowPage.cend(); ++it) {
        QVERIFY2(it.value() >= previous, qPrintable(QStringLiteral("row %1").arg(it.key())));
        previous = it.value();
    }

    PdfText text(pdf(QStringLiteral("tables.pdf")));
    QVERIFY(text.ok());
    QVERIFY(text.pageCount() >= 5);
    QCOMPARE(rowPage.last(), text.pageCount() - 1);
    QVERIFY(
        QString(text.pages().last()).remove(QLatin1Char(' ')).contains(QStringLiteral("%1/%1").arg(text.pageCount())));
    // No page carries a table's heading alone.
    QSet<int> pagesWithRows;
    for (int page : rowPage)
        pagesWithRows.insert(page);
    for (int page = 0; page < text.pageCount(); ++page)
        QVERIFY2(pagesWithRows.contains(page), qPrintable(QStringLiteral("page %1 without rows").arg(page + 1)));

    // Per page: where each table's heading stands and where its last line on that page ends.
    const QList<PdfText::Word> words = PdfText::words(pdf(QStringLiteral("tables.pdf")));
    QMap<QPair<int, int>, qreal> headingTop; // (page, table) -> top
    QMap<QPair<int, int>, qreal> tableBottom;
    for (int i = 0; i + 1 < words.size(); ++i) {
        const PdfText::Word& w = words.at(i);
        const int number = words.at(i + 1).text.toInt();
        if (w.text == QLatin1String("Kopf"))
            headingTop.insert({ w.page, number }, w.box.top());
        else if (w.text == QLatin1String("Reihe") || w.text == QLatin1String("Teil")) {
            const QPair<int, int> key(w.page, number / 100);
            tableBottom.insert(key, qMax(tableBottom.value(key), w.box.bottom()));
        }
    }
    int continued = 0;
    for (auto it = rowPage.cbegin(); it != rowPage.cend(); ++it) {
        const int table = it.key() / 100;
        QVERIFY2(headingTop.contains({ it.value(), table }),
            qPrintable(QStringLiteral("table %1 without its heading on page %2").arg(table).arg(it.value() + 1)));
        if (it.key() % 100 > 0 && rowPage.value(it.key() - 1) != it.value())
            ++continued;
    }
    QVERIFY2(continued > 0, "no table goes on over a page");
    qreal gap = -1;
    for (int t = 0; t + 1 < tables; ++t) {
        const int page = rowPage.value(t * 100);
        if (!tableBottom.contains({ page, t }) || !headingTop.contains({ page, t + 1 }))
            continue;
        const qreal g = headingTop.value({ page, t + 1 }) - tableBottom.value({ page, t });
        if (gap < 0)
            gap = g;
        QVERIFY2(qAbs(g - gap) < 0.5,
            qPrintable(QStringLiteral("%1 pt before table %2 on page %3, %4 pt elsewhere")
                           .arg(g)
                           .arg(t + 1)
                           .arg(page + 1)
                           .arg(gap)));
    }
}

void TestLumoDocPrinter::unwritablePathFails()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/list.pdf")));
    QTextDocument* body = listBody(this, 3);
    LumoDocPrinter docPrinter;
    QVERIFY(!docPrinter.print(&printer, body));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing/list.pdf"))));
    QVERIFY(!docPrinter.print(&printer, nullptr));
    QVERIFY(!docPrinter.print(nullptr, body));
}

void TestLumoDocPrinter::headerOnEveryPage()
{
    QTextDocument* body = listBody(this, 120);
    QTextDocument header;
    header.setHtml(QStringLiteral("<p align=center><b>Deutsche Meisterschaft</b></p>"));
    QTextDocument footer;
    footer.setHtml(QStringLiteral("<p align=center>Fußzeile</p>"));
    QPdfWriter writer(pdf(QStringLiteral("header.pdf")));
    writer.setResolution(600);
    LumoDocPrinter docPrinter;
    QVERIFY(docPrinter.print(&writer, body, &header, &footer));
    PdfText text(pdf(QStringLiteral("header.pdf")));
    QVERIFY(text.ok());
    QVERIFY(text.pageCount() >= 2);
    for (int p = 0; p < text.pageCount(); ++p) {
        const QStringList lines = text.pages().at(p).trimmed().split(QLatin1Char('\n'));
        QCOMPARE(lines.first().simplified(), QStringLiteral("Deutsche Meisterschaft"));
        QVERIFY2(lines.last().contains(QStringLiteral("Fußzeile")), qPrintable(lines.last()));
        QVERIFY(QString(lines.last())
                    .remove(QLatin1Char(' '))
                    .endsWith(QStringLiteral("%1/%2").arg(p + 1).arg(text.pageCount())));
    }
}

void TestLumoDocPrinter::largeImageShrunkToFit()
{
    QImage picture(3000, 1500, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("wide.png"))));
    auto* body = new QTextDocument(this);
    body->setBaseUrl(QUrl::fromLocalFile(dir.filePath(QStringLiteral("list.html"))));
    body->setHtml(QStringLiteral("<p>Logo</p><p><img src=\"wide.png\"></p>"));
    QPdfWriter writer(pdf(QStringLiteral("image.pdf")));
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    LumoDocPrinter docPrinter;
    QVERIFY(docPrinter.print(&writer, body));
    // pdfimages lists each image with its pixel size and resolution: the printed width is their ratio.
    QProcess list;
    list.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf(QStringLiteral("image.pdf")) });
    QVERIFY(list.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    QVERIFY(lines.size() >= 3);
    const QStringList f = lines.at(2).simplified().split(QLatin1Char(' '));
    QVERIFY2(f.size() > 13, qPrintable(lines.join(QLatin1Char('\n'))));
    const double widthPt = f.at(3).toDouble() / f.at(12).toDouble() * 72;
    const double heightPt = f.at(4).toDouble() / f.at(13).toDouble() * 72;
    const double contentWidth = 595.28 - 2 * mm10;
    QVERIFY2(widthPt <= contentWidth + 1 && widthPt > contentWidth - 12, qPrintable(QString::number(widthPt)));
    QVERIFY2(qAbs(widthPt / heightPt - 2.0) < 0.05, qPrintable(QString::number(widthPt / heightPt)));
}

QTEST_MAIN(TestLumoDocPrinter)
#include "tst_lumodocprinter.moc"
