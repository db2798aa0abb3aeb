// lumo-test: timeout 400
#include "documents/excelwriter.h"
#include "documents/lumoexcelwriter.h"
#include "documents/xlsxwriter.h"
#include "pythonoracle.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

// Every sheet of a workbook as openpyxl reads it: name, cells (value, type, bold, font size, border,
// number format), merged ranges, column widths and page set-up; formulas once as written, once cached.
const char* readWorkbook = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
cached = openpyxl.load_workbook(sys.argv[1], data_only=True)
out = []
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            cells[c.coordinate] = {'v': c.value, 't': type(c.value).__name__, 'bold': bool(c.font.b),
                'size': c.font.sz, 'border': c.border.left.style, 'fmt': c.number_format,
                'cached': cached[ws.title][c.coordinate].value}
    out.append({'name': ws.title, 'cells': cells, 'merged': sorted(str(r) for r in ws.merged_cells.ranges),
        'widths': {k: v.width for k, v in ws.column_dimensions.items() if v.width},
        'paper': ws.page_setup.paperSize, 'orientation': ws.page_setup.orientation,
        'margins': [ws.page_margins.left, ws.page_margins.top, ws.page_margins.right, ws.page_margins.bottom]})
print(json.dumps(out, default=str))
)";

// Runs the script above on one workbook and returns its printed JSON, one object for each sheet in
// workbook order. The path becomes sys.argv[1]. When nothing could be read the array is empty, and
// since at(0) of an empty QJsonArray is an undefined value rather than a crash, the callers'
// comparisons then fail in the normal way.
QJsonArray sheetsOf(const QString& path)
{
    QString error;
    const QJsonArray sheets = runPythonOracle(QString::fromUtf8(readWorkbook), { path }, &error).toArray();
    // A readable workbook has at least one sheet, so an empty array means that the script or the
    // file failed, and the reason is worth printing.
    if (sheets.isEmpty())
        qWarning() << "openpyxl:" << error;
    return sheets;
}

// Puts a table at the cursor and fills it with plain text. The first row decides the number of
// columns, so rows must not be empty and no row may be longer than the first. The cursor is left
// at the end of the document, which lets calls follow one another.
QTextTable* addTable(QTextCursor& cursor, const QList<QStringList>& rows, int headerRows = 0)
{
    QTextTableFormat format;
    format.setHeaderRowCount(headerRows);
    QTextTable* table = cursor.insertTable(rows.size(), rows.first().size(), format);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(rows.at(r).at(c));
    // insertTable leaves the cursor in the first cell; without this move the next table or
    // paragraph would land inside the table just made.
    cursor.movePosition(QTextCursor::End);
    return table;
}

} // namespace

// The tests write a workbook, read it back with openpyxl and compare what arrives there, so they
// check the stored file and not the writer's own state. Some drive LumoExcelWriter with a
// QTextDocument, the others use XlsxWriter directly. They share one folder, and therefore each
// test function uses file names of its own; the rows of a data table overwrite one another's file.
class TestLumoExcelWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cellTyping_data();
    void cellTyping();
    void headerCell();
    void cellFontSizes_data();
    void cellFontSizes();
    void sheetsPerPageBreak();
    void sheetNames_data();
    void sheetNames();
    void fitPage_data();
    void fitPage();
    void formulas();
    void mergesAndWidths();
    void nestedTable();
    void savedTwiceAndOnDestruction();
    void writeErrors_data();
    void writeErrors();

private:
    // Gives a path inside the temporary folder without creating the file.
    QString xlsx(const QString& name) { return dir.filePath(name); }
    // Lives as long as the test object and removes its folder with everything in it when
    // destroyed.
    QTemporaryDir dir;
};

// Qt Test calls this before each test function and each data row; if it fails, that test is
// skipped, so no test writes to a folder that does not exist.
void TestLumoExcelWriter::init()
{
    QVERIFY(dir.isValid());
}

// The column counts from 0, so 1 is B and 3 is D. A whole number becomes a number in D but stays
// text in B, while a decimal comma makes a float in both.
void TestLumoExcelWriter::cellTyping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");

    QTest::newRow("decimal comma") << "12,5" << 1 << "float"
                                   << "12.5";
    QTest::newRow("whole in column 1") << "42" << 1 << "str"
                                       << "42";
    QTest::newRow("whole in column 3") << "42" << 3 << "int"
                                       << "42";
    // A point and a comma together are not taken as a number, so the text is kept as typed and not
    // read as 1234.5.
    QTest::newRow("thousands") << "1.234,5" << 3 << "str"
                               << "1.234,5";
    // This row and the next two hold words and notations that common number parsers accept; a name
    // such as Nan must reach the sheet as text.
    QTest::newRow("surname Nan") << "Nan" << 3 << "str"
                                 << "Nan";
    QTest::newRow("inf") << "inf" << 3 << "str"
                         << "inf";
    QTest::newRow("exponent") << "1e5" << 3 << "str"
                              << "1e5";
    // As a number this would lose its zero and turn into 123.
    QTest::newRow("leading zero") << "0123" << 3 << "str"
                                  << "0123";
    // A double keeps about 15 to 17 significant digits, so the last digits would change if this
    // were stored as a number.
    QTest::newRow("20 digits") << "12345678901234567890" << 3 << "str"
                               << "12345678901234567890";
    QTest::newRow("negative") << "-3,25" << 3 << "float"
                              << "-3.25";
}

void TestLumoExcelWriter::cellTyping()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QString, type);
    QFETCH(QString, value);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The letters fill the other columns, so the text under test sits in the wanted column of a
    // four-column table.
    QStringList row { "a", "b", "c", "d" };
    row[column] = text;
    addTable(cursor, { row });
    const QString path = xlsx(QStringLiteral("typing.xlsx"));
    LumoExcelWriter writer;
    QVERIFY(writer.write(path, &doc));
    const QJsonArray sheets = sheetsOf(path);
    QCOMPARE(sheets.size(), 1);
    // Builds the cell's coordinate from the column: 'A' + 3 is 'D', which gives D1. The table is
    // the first content of the document and is expected to start in row 1.
    const QJsonObject cell = sheets.at(0)["cells"].toObject().value(QString(QChar('A' + column)) + "1").toObject();
    QCOMPARE(cell["t"].toString(), type);
    // Going through QVariant gives text for both JSON strings and JSON numbers, so 12.5 read as a
    // float compares equal to "12.5".
    QCOMPARE(cell["v"].toVariant().toString(), value);
    // Numbers also carry a display format, whole ones without decimals and the others with two.
    // The trailing space is part of the format.
    if (type == QLatin1String("int"))
        QCOMPARE(cell["fmt"].toString(), QStringLiteral("0 "));
    if (type == QLatin1String("float"))
        QCOMPARE(cell["fmt"].toString(), QStringLiteral("0.00 "));
}

void TestLumoExcelWriter::headerCell()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    // The last argument makes the first row a header row: it is expected bold with a medium
    // border, while the row below is plain with a thin one.
    addTable(cursor, { { "Jahr", "2024" }, { "Platz", "1" } }, 1);
    const QString path = xlsx(QStringLiteral("header.xlsx"));
    LumoExcelWriter writer;
    QVERIFY(writer.write(path, &doc));
    const QJsonObject cells = sheetsOf(path).at(0)["cells"].toObject();
    const QJsonObject header = cells["B1"].toObject();
    QCOMPARE(header["t"].toString(), QStringLiteral("str"));
    QCOMPARE(header["bold"].toBool(), true);
    QCOMPARE(header["border"].toString(), QStringLiteral("medium"));
    QCOMPARE(cells["A2"].toObject()["border"].toString(), QStringLiteral("thin"));
    QCOMPARE(cells["A2"].toObject()["bold"].toBool(), false);
}

// Both orders are tried, because a size remembered from the first cell and reused for the second
// would show up differently in each.
void TestLumoExcelWriter::cellFontSizes_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::newRow("16 points first") << 16.0 << 0.0;
    QTest::newRow("default size first") << 0.0 << 16.0;
}

// Two cells of one cell format, their texts in different sizes: each keeps its own (0 leaves the
// document's default, written in the workbook's 10 points).
void TestLumoExcelWriter::cellFontSizes()
{
    QFETCH(double, first);
    QFETCH(double, second);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextTable* table = cursor.insertTable(1, 2);
    // Makes sure the set-up really is the case meant here: with one shared format index, a writer
    // that looked up cell styles by that index alone would give both texts the same size.
    QCOMPARE(table->cellAt(0, 0).tableCellFormatIndex(), table->cellAt(0, 1).tableCellFormatIndex());
    const double sizes[] = { first, second };
    for (int c = 0; c < 2; ++c) {
        QTextCharFormat f;
        if (sizes[c] > 0)
            f.setFontPointSize(sizes[c]);
        table->cellAt(0, c).firstCursorPosition().insertText(QStringLiteral("Text %1").arg(c), f);
    }
    const QString path = xlsx(QStringLiteral("sizes.xlsx"));
    LumoExcelWriter writer;
    QVERIFY(writer.write(path, &doc));
    const QJsonObject cells = sheetsOf(path).at(0)["cells"].toObject();
    QCOMPARE(cells["A1"].toObject()["size"].toDouble(), first > 0 ? first : 10.0);
    QCOMPARE(cells["B1"].toObject()["size"].toDouble(), second > 0 ? second : 10.0);
}

void TestLumoExcelWriter::sheetsPerPageBreak()
{
    QTextDocument doc;
    // The size is in inches; it is what leads to the paper and orientation checked at the end.
    doc.setPageSize(QSizeF(8.26, 11.69));
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("Fläche 1"));
    cursor.insertBlock();
    addTable(cursor, { { "x", "1,5" } });
    addTable(cursor, { { "y", "2,5" } });
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // The block that carries the break starts the second sheet, and the table after it belongs to
    // that sheet.
    cursor.insertBlock(breakBefore);
    addTable(cursor, { { "z", "3,5" } });
    cursor.insertBlock(breakBefore); // a break at the end opens no empty sheet
    const QString path = xlsx(QStringLiteral("sheets.xlsx"));
    LumoExcelWriter writer;
    // One name for two sheets: the first takes it, and the second falls back to "sheet 2",
    // numbered by its position.
    writer.sheetNames = QStringList { QStringLiteral("Fläche 1") };
    QVERIFY(writer.write(path, &doc));
    const QJsonArray sheets = sheetsOf(path);
    QCOMPARE(sheets.size(), 2);
    QCOMPARE(sheets.at(0)["name"].toString(), QStringLiteral("Fläche 1"));
    QCOMPARE(sheets.at(1)["name"].toString(), QStringLiteral("sheet 2"));
    const QJsonObject first = sheets.at(0)["cells"].toObject();
    // The paragraph in B1, the first table in row 2, one empty row, the second table in row 4.
    QCOMPARE(first["B1"].toObject()["v"].toString(), QStringLiteral("Fläche 1"));
    QCOMPARE(first["A2"].toObject()["v"].toString(), QStringLiteral("x"));
    QCOMPARE(first["A4"].toObject()["v"].toString(), QStringLiteral("y"));
    // Rows are counted afresh on the new sheet, so its table starts at A1 again.
    QCOMPARE(sheets.at(1)["cells"].toObject()["A1"].toObject()["v"].toString(), QStringLiteral("z"));
    QCOMPARE(sheets.at(0)["paper"].toVariant().toString(), QStringLiteral("9"));
    QCOMPARE(sheets.at(0)["orientation"].toString(), QStringLiteral("portrait"));
}

void TestLumoExcelWriter::sheetNames_data()
{
    QTest::addColumn<QStringList>("wanted");
    QTest::addColumn<QStringList>("names");
    // Characters that a sheet name may not contain are replaced one for one by an underscore, so
    // the length stays the same.
    QTest::newRow("refused characters") << QStringList { "Fläche 1/2 [A]", "a:b*c?d\\e" }
                                        << QStringList { "Fläche 1_2 _A_", "a_b_c_d_e" };
    // Excel allows 31 characters in a sheet name; the rest is cut off.
    QTest::newRow("40 characters") << QStringList { QString(40, QLatin1Char('x')) }
                                   << QStringList { QString(31, QLatin1Char('x')) };
    // Names are compared without regard to case, as Excel does, so "fläche" clashes with "Fläche"
    // and gets a number, but it keeps its own spelling.
    QTest::newRow("repeats") << QStringList { "Fläche", "fläche", "Fläche" }
                             << QStringList { "Fläche", "fläche (2)", "Fläche (3)" };
    // The number has to fit into the 31 characters too: " (2)" takes 4, so the name is cut to 27
    // before it is added.
    QTest::newRow("long repeat") << QStringList { QString(35, QLatin1Char('y')), QString(35, QLatin1Char('y')) }
                                 << QStringList { QString(31, QLatin1Char('y')),
                                        QString(27, QLatin1Char('y')) + " (2)" };
}

void TestLumoExcelWriter::sheetNames()
{
    QFETCH(QStringList, wanted);
    QFETCH(QStringList, names);
    const QString path = xlsx(QStringLiteral("names.xlsx"));
    {
        XlsxWriter writer(path);
        for (const QString& name : wanted) {
            QVERIFY(writer.addSheet(name));
            // The cell keeps the wanted name unchanged, which shows afterwards that each sheet got
            // its own content although its name was altered.
            QVERIFY(writer.setCell(0, 0, name));
        }
        QVERIFY(writer.save(path));
    }
    const QJsonArray sheets = sheetsOf(path);
    QCOMPARE(sheets.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(sheets.at(i)["name"].toString(), names.at(i));
        QCOMPARE(sheets.at(i)["cells"].toObject()["A1"].toObject()["v"].toString(), wanted.at(i));
    }
}

void TestLumoExcelWriter::fitPage_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<double>("printableWidth");
    QTest::newRow("A4") << QSizeF(8.26, 11.69) << "9"
                        << "portrait" << 7.25;
    QTest::newRow("A4 landscape") << QSizeF(11.69, 8.26) << "9"
                                  << "landscape" << 10.71;
    QTest::newRow("Letter") << QSizeF(8.5, 11) << "1"
                            << "portrait" << 7.5;
    // Both A4 and Letter could hold 8 by 10 inches. A4 is expected, as it leaves about 0.25 inches
    // of width over where Letter leaves 0.5.
    QTest::newRow("least slack") << QSizeF(8.0, 10.0) << "9"
                                 << "portrait" << 7.25;
    // Larger than the papers known here, so the choice falls back to A4 portrait.
    QTest::newRow("fits nothing") << QSizeF(20, 30) << "9"
                                  << "portrait" << 7.25;
}

void TestLumoExcelWriter::fitPage()
{
    QFETCH(QSizeF, size);
    QFETCH(QString, paper);
    QFETCH(QString, orientation);
    QFETCH(double, printableWidth);
    const QString path = xlsx(QStringLiteral("page.xlsx"));
    XlsxWriter writer(path);
    // The empty widths checked at the end show that this call left no trace in the file.
    writer.setColumnFraction(0, 0.5); // before a page set-up: nothing
    QVERIFY(writer.addSheet(QStringLiteral("Liste")));
    const PageMargins none;
    writer.fitPage(size, &none);
    QCOMPARE(writer.printableWidth, printableWidth);
    QVERIFY(writer.setCell(0, 0, QStringLiteral("x")));
    QVERIFY(writer.save(path));
    const QJsonObject sheet = sheetsOf(path).at(0).toObject();
    QCOMPARE(sheet["paper"].toVariant().toString(), paper);
    QCOMPARE(sheet["orientation"].toString(), orientation);
    // The extra parentheses keep the commas of the list from being taken as separate macro
    // arguments. Default-constructed margins come out as half an inch on every side.
    QCOMPARE(sheet["margins"].toArray(), (QJsonArray { 0.5, 0.5, 0.5, 0.5 }));
    QVERIFY(sheet["widths"].toObject().isEmpty());
}

void TestLumoExcelWriter::formulas()
{
    const QString path = xlsx(QStringLiteral("sum.xlsx"));
    XlsxWriter writer(path);
    QVERIFY(writer.addSheet(QStringLiteral("Punkte")));
    // Rows and columns count from 0, so this fills B2 to B10 with 1.5, 3.0 and so on up to 13.5,
    // which add up to 1.5 * 45 = 67.5.
    for (int r = 1; r < 10; ++r)
        QVERIFY(writer.setCell(r, 1, r * 1.5));
    QVERIFY(writer.setCell(10, 1, QStringLiteral("=SUM(B2:B10)")));
    QVERIFY(writer.setCell(11, 1, QStringLiteral("=HYPERLINK(\"http://x.org\")")));
    QVERIFY(writer.setCell(12, 1, QStringLiteral("=1+1")));
    QVERIFY(writer.save(path));
    const QJsonObject cells = sheetsOf(path).at(0)["cells"].toObject();
    QCOMPARE(cells["B11"].toObject()["v"].toString(), QStringLiteral("=SUM(B2:B10)"));
    // openpyxl calculates nothing, so the 67.5 must have been stored beside the formula by the
    // writer.
    QCOMPARE(cells["B11"].toObject()["cached"].toDouble(), 67.5);
    QCOMPARE(cells["B12"].toObject()["t"].toString(), QStringLiteral("str"));
    // openpyxl returns a formula as a string as well, so the type alone does not tell it from
    // text. Read with data_only, a formula would give its stored result; getting the source back
    // shows that the cell holds plain text.
    QCOMPARE(cells["B12"].toObject()["cached"].toString(), QStringLiteral("=HYPERLINK(\"http://x.org\")"));
    QCOMPARE(cells["B13"].toObject()["cached"].toString(), QStringLiteral("=1+1"));
}

void TestLumoExcelWriter::mergesAndWidths()
{
    QTextDocument doc;
    doc.setPageSize(QSizeF(8.26, 11.69));
    QTextCursor cursor(&doc);
    QTextTableFormat format;
    // The third column has no percentage and takes what the other two leave: 100 - 30 - 20 = 50.
    format.setColumnWidthConstraints({ QTextLength(QTextLength::PercentageLength, 30),
        QTextLength(QTextLength::PercentageLength, 20), QTextLength(QTextLength::VariableLength, 0) });
    QTextTable* table = cursor.insertTable(2, 3, format);
    // The arguments are row, column, number of rows and number of columns, so this joins A1 and
    // B1. The cell to the right keeps its column index 2 and lands in C1.
    table->mergeCells(0, 0, 1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Überschrift"));
    table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("rechts"));
    const QString path = xlsx(QStringLiteral("merge.xlsx"));
    LumoExcelWriter writer;
    QVERIFY(writer.write(path, &doc));
    const QJsonObject sheet = sheetsOf(path).at(0).toObject();
    QCOMPARE(sheet["merged"].toArray(), QJsonArray { QStringLiteral("A1:B1") });
    QCOMPARE(sheet["cells"].toObject()["A1"].toObject()["v"].toString(), QStringLiteral("Überschrift"));
    QCOMPARE(sheet["cells"].toObject()["C1"].toObject()["v"].toString(), QStringLiteral("rechts"));
    // Fractions 0.3, 0.2 and 0.5 of the printable 7.25 inches, 10.27 width units an inch.
    const QJsonObject widths = sheet["widths"].toObject();
    // The expected widths are about 22.3, 14.9 and 37.2 units; the tolerance leaves room for
    // rounding in the writer.
    QVERIFY(qAbs(widths["A"].toDouble() - 0.3 * 7.25 * 10.27) < 0.8);
    QVERIFY(qAbs(widths["B"].toDouble() - 0.2 * 7.25 * 10.27) < 0.8);
    QVERIFY(qAbs(widths["C"].toDouble() - 0.5 * 7.25 * 10.27) < 0.8);
}

// A table inside a cell is walked: its cells reach the workbook, as the other cells do.
void TestLumoExcelWriter::nestedTable()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextTable* outer = addTable(cursor, { { "außen", "" }, { "unten", "rechts" } });
    QTextCursor inner = outer->cellAt(0, 1).firstCursorPosition();
    inner.insertText(QStringLiteral("davor"));
    // The cursor moves into the first cell of the new table, so the next text goes there and not
    // behind the table.
    inner.insertTable(1, 2);
    inner.insertText(QStringLiteral("innen"));
    inner.movePosition(QTextCursor::NextCell);
    inner.insertText(QStringLiteral("42,5"));
    const QString path = xlsx(QStringLiteral("nested.xlsx"));
    LumoExcelWriter writer;
    QVERIFY(writer.write(path, &doc));
    QStringList values;
    const QJsonObject written = sheetsOf(path).at(0)["cells"].toObject();
    // Coordinates are dropped on purpose: what counts is that the texts arrive, not where a nested
    // table is placed.
    for (const QJsonValue& cell : written)
        values << cell.toObject()["v"].toVariant().toString();
    // "42.5" shows that nested cells get the same number conversion, and "rechts" that the outer
    // row after the nested table is still written.
    for (const char* value : { "innen", "42.5", "rechts" })
        QVERIFY2(values.contains(QLatin1String(value)), value);
}

void TestLumoExcelWriter::savedTwiceAndOnDestruction()
{
    const QString first = xlsx(QStringLiteral("first.xlsx"));
    const QString later = xlsx(QStringLiteral("later.xlsx"));
    {
        // The path given here is used when the writer is destroyed at the end of the block; the
        // explicit save in between goes to another file and does not replace that last write.
        XlsxWriter writer(later);
        QVERIFY(writer.addSheet(QStringLiteral("A")));
        // A copy, so making it bold leaves the writer's default format as it was.
        ExcelCellFormat red = writer.defaultFormat;
        red.font.setWeight(QFont::Bold);
        QVERIFY(writer.setCell(0, 0, QStringLiteral("rot"), &red));
        QVERIFY(writer.save(first));
        QVERIFY(writer.setCell(0, 0, QStringLiteral("neu"))); // keeps its format
        QVERIFY(writer.setCell(1, 0, 7));
    }
    // A2 was set after this file had been saved, so the file holds A1 alone.
    QCOMPARE(sheetsOf(first).at(0)["cells"].toObject().size(), 1);
    const QJsonObject cells = sheetsOf(later).at(0)["cells"].toObject();
    QCOMPARE(cells["A1"].toObject()["v"].toString(), QStringLiteral("neu"));
    QCOMPARE(cells["A1"].toObject()["bold"].toBool(), true);
    QCOMPARE(cells["A2"].toObject()["v"].toInt(), 7);
    // No hidden file may be left in the folder, such as a temporary one from saving. The folder is
    // shared, so files from earlier tests would be found as well.
    QCOMPARE(QDir(dir.path()).entryList({ QStringLiteral(".*") }, QDir::Files | QDir::Hidden), QStringList());
}

void TestLumoExcelWriter::writeErrors_data()
{
    QTest::addColumn<QString>("path");
    // On Linux this device can be opened, but writing to it fails as if the disk had no space
    // left.
    QTest::newRow("full disk") << "/dev/full";
    QTest::newRow("missing folder") << "missing/list.xlsx";
    QTest::newRow("other suffix") << "list.ods";
}

void TestLumoExcelWriter::writeErrors()
{
    QFETCH(QString, path);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    addTable(cursor, { { "a", "b" } });
    LumoExcelWriter writer;
    // Relative names are placed in the temporary folder; the device path is used as it is.
    const QString target = path.startsWith(QLatin1Char('/')) ? path : dir.filePath(path);
    QVERIFY(!writer.write(target, &doc));
    // A refused or failed write must not leave a file behind. The device itself exists in any case
    // and is left out of this check.
    if (!path.startsWith(QLatin1Char('/')))
        QVERIFY(!QFile::exists(target));
}

QTEST_MAIN(TestLumoExcelWriter)
#include "tst_lumoexcelwriter.moc"
