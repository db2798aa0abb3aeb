// lumo-test: timeout 400
#include "documents/lumoexcelwriter.h"
#include "documents/xlswriter.h"
#include "officeconvert.h"
#include "pythonoracle.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <memory>

namespace {

// Every sheet as xlrd reads it with its formats: cells (value, type, bold, italic, left border,
// number format), merged ranges and column widths (1/256 character).
const char* readXls = R"(
import json, sys, xlrd
wb = xlrd.open_workbook(sys.argv[1], formatting_info=True)
out = []
for ws in wb.sheets():
    cells = {}
    for r in range(ws.nrows):
        for c in range(ws.ncols):
            cell = ws.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                continue
            xf = wb.xf_list[cell.xf_index]
            font = wb.font_list[xf.font_index]
            cells[xlrd.cellname(r, c)] = {'v': cell.value, 't': cell.ctype, 'bold': font.bold, 'italic': font.italic,
                'border': xf.border.left_line_style, 'fmt': wb.format_map[xf.format_key].format_str}
    out.append({'name': ws.name, 'cells': cells, 'merged': sorted(ws.merged_cells),
        'widths': {str(k): v.width for k, v in ws.colinfo_map.items()}})
print(json.dumps(out))
)";

// A workbook converted to xlsx by LibreOffice, read by openpyxl: formulas and their cached values.
const char* readConverted = R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
cached = openpyxl.load_workbook(sys.argv[1], data_only=True)
out = {}
for ws in wb.worksheets:
    out[ws.title] = {c.coordinate: [c.value, cached[ws.title][c.coordinate].value]
        for row in ws.iter_rows() for c in row if c.value is not None}
print(json.dumps(out, default=str))
)";

// Runs the xlrd script on the file and returns one object per sheet. On failure it logs the Python
// error and returns an empty array; at(0) of that is undefined, so callers fail in their
// comparisons rather than crash.
QJsonArray sheetsOf(const QString& path)
{
    QString error;
    const QJsonArray sheets = runPythonOracle(QString::fromUtf8(readXls), { path }, &error).toArray();
    if (sheets.isEmpty())
        qWarning() << "xlrd:" << error;
    return sheets;
}

// LibreOffice's xlsx copy of a workbook, read back; empty when the conversion failed.
QJsonObject converted(const QString& path, const QString& profile)
{
    // The copy goes into a subfolder "converted" next to the source, so it does not mix with the
    // workbooks written by the tests.
    const QString copy = convertWithOffice(
        path, QStringLiteral("xlsx"), QFileInfo(path).absolutePath() + QStringLiteral("/converted"), profile);
    if (copy.isEmpty())
        return QJsonObject();
    QString error;
    // The result is keyed by sheet title, then by coordinate; each cell is a pair of formula at
    // index 0 and cached value at index 1.
    const QJsonObject out = runPythonOracle(QString::fromUtf8(readConverted), { copy }, &error).toObject();
    if (out.isEmpty())
        qWarning() << "openpyxl:" << error;
    return out;
}

} // namespace

// Writes workbooks and has them read by independent programs, so that writer and check do not
// share an error. xlrd reads the .xls directly and shows values, formats and merged ranges;
// LibreOffice with openpyxl shows the formulas and proves that another application can open the
// file. Most tests drive XlsWriter itself, while cellTyping goes through LumoExcelWriter and
// datesAndBooleans through ExcelWriter::create().
class TestXlsWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cellTyping_data();
    void cellTyping();
    void formatsMergesWidthsAndPage();
    void sheetNames();
    void formulasAfterConversion();
    void largeWorkbookConverts();
    void limits();
    void datesAndBooleans_data();
    void datesAndBooleans();
    void writeErrors_data();
    void writeErrors();

private:
    QString path(const QString& name) { return dir.filePath(name); }
    // One folder for the whole run: data rows that use the same file name overwrite the file of
    // the row before.
    QTemporaryDir dir;
    // LibreOffice's user profile, shared by the conversions of the run and kept apart from the
    // workbooks.
    QTemporaryDir profile;
};

void TestXlsWriter::init()
{
    QVERIFY(dir.isValid());
}

void TestXlsWriter::cellTyping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("type"); // xlrd: 1 text, 2 number
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");

    // Columns count from 0. A decimal comma makes a number even in column 1, where a whole number
    // stays text, as the next two rows show.
    QTest::newRow("decimal comma") << "12,5" << 1 << 2 << "12.5"
                                   << "0.00 ";
    QTest::newRow("whole in column 1") << "42" << 1 << 1 << "42"
                                       << "General";
    QTest::newRow("whole in column 3") << "42" << 3 << 2 << "42.0"
                                       << "0 ";
    // Only plain numbers are converted. With a thousands point the text is kept as it stands, not
    // read as 1234.5 or 1.2345.
    QTest::newRow("thousands") << "1.234,5" << 3 << 1 << "1.234,5"
                               << "General";
    // Number parsers commonly accept "nan", "inf" and "1e5"; as names or codes in a list they have
    // to arrive unchanged.
    QTest::newRow("surname Nan") << "Nan" << 3 << 1 << "Nan"
                                 << "General";
    QTest::newRow("inf") << "inf" << 3 << 1 << "inf"
                         << "General";
    QTest::newRow("exponent") << "1e5" << 3 << 1 << "1e5"
                              << "General";
    // As a number this would become 123 and lose its zero.
    QTest::newRow("leading zero") << "0123" << 3 << 1 << "0123"
                                  << "General";
    // A double holds about 15 to 17 significant digits, so a conversion would change the last
    // ones.
    QTest::newRow("20 digits") << "12345678901234567890" << 3 << 1 << "12345678901234567890"
                               << "General";
    QTest::newRow("umlauts") << "Müller-Lüdenscheidt" << 2 << 1 << "Müller-Lüdenscheidt"
                             << "General";
}

// Builds a text table of one row, puts the text under test into one column and leaves plain
// letters in the others, then exports the document and reads that single cell back.
void TestXlsWriter::cellTyping()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, format);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextTable* table = cursor.insertTable(1, 4);
    QStringList row { "a", "b", "c", "d" };
    row[column] = text;
    for (int c = 0; c < 4; ++c)
        table->cellAt(0, c).firstCursorPosition().insertText(row.at(c));
    const QString file = path(QStringLiteral("typing.xls"));
    LumoExcelWriter writer;
    QVERIFY(writer.write(file, &doc));
    const QJsonArray sheets = sheetsOf(file);
    QCOMPARE(sheets.size(), 1);
    // Turns the column into a cell name: column 3 gives "D1".
    const QJsonObject cell = sheets.at(0)["cells"].toObject().value(QString(QChar('A' + column)) + "1").toObject();
    QCOMPARE(cell["t"].toInt(), type);
    // xlrd delivers numbers as floating point, but Qt prints a whole JSON number without decimals,
    // so "42.0" is compared as "42". 12.5 needs no such step.
    QCOMPARE(cell["v"].toVariant().toString(), value == "42.0" ? QStringLiteral("42") : value);
    QCOMPARE(cell["fmt"].toString(), format);
}

void TestXlsWriter::formatsMergesWidthsAndPage()
{
    const QString file = path(QStringLiteral("formats.xls"));
    XlsWriter writer(file);
    QVERIFY(writer.addSheet(QStringLiteral("Liste")));
    // A4 landscape in inches.
    writer.fitPage(QSizeF(11.69, 8.26), nullptr);
    ExcelCellFormat head = writer.defaultFormat;
    head.font.setWeight(QFont::Bold);
    head.border = 2;
    head.background = QBrush(QColor(0x20, 0x40, 0x80));
    head.textColor = Qt::white;
    // Arguments are first row, first column, number of rows, number of columns: A1 to C1. The
    // format is handed over here only; the setCell() for A1 below names none, yet A1 is expected
    // to stay bold with border 2.
    QVERIFY(writer.merge(0, 0, 1, 3, &head));
    QVERIFY(writer.setCell(0, 0, QStringLiteral("Ergebnisliste")));
    QVERIFY(writer.setCell(1, 0, QStringLiteral("Platz")));
    QVERIFY(writer.setCell(1, 1, 7));
    // Formats that differ in one detail stay apart, whichever comes first.
    ExcelCellFormat italic = writer.defaultFormat;
    italic.font.setItalic(true);
    QVERIFY(writer.setCell(1, 2, QStringLiteral("kursiv"), &italic));
    // Written without a format right after the italic cell, so D2 shows whether the italic leaks
    // into the default.
    QVERIFY(writer.setCell(1, 3, QStringLiteral("gerade")));
    QVERIFY(writer.setColumnWidth(0, 2));
    QVERIFY(writer.setColumnWidth(1, 1e9)); // clamped to the 16-bit field
    QVERIFY(writer.save(file));
    const QJsonObject sheet = sheetsOf(file).at(0).toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    QCOMPARE(cells["A1"].toObject()["v"].toString(), QStringLiteral("Ergebnisliste"));
    QCOMPARE(cells["A1"].toObject()["bold"].toInt(), 1);
    QCOMPARE(cells["A1"].toObject()["border"].toInt(), 2);
    QCOMPARE(cells["C1"].toObject()["border"].toInt(), 2); // the merged range carries the format
    QCOMPARE(cells["A2"].toObject()["bold"].toInt(), 0);
    QCOMPARE(cells["A2"].toObject()["border"].toInt(), 1);
    QCOMPARE(cells["B2"].toObject()["v"].toDouble(), 7.0);
    QCOMPARE(cells["C2"].toObject()["italic"].toInt(), 1);
    QCOMPARE(cells["D2"].toObject()["italic"].toInt(), 0);
    QCOMPARE(cells["A2"].toObject()["italic"].toInt(), 0);
    // xlrd's ranges exclude their upper ends: row 0 up to 1, column 0 up to 3, which is A1 to C1.
    QCOMPARE(sheet["merged"].toArray().at(0).toArray(), (QJsonArray { 0, 1, 0, 3 }));
    // Widths are stored in 1/256 of a character: 2 * 10.27 * 256 = 5258.24, cut to 5258.
    QCOMPARE(sheet["widths"].toObject()["0"].toInt(), int(2 * 10.27 * 256));
    QCOMPARE(sheet["widths"].toObject()["1"].toInt(), 65535);
}

void TestXlsWriter::sheetNames()
{
    const QString file = path(QStringLiteral("Fläche.xls"));
    XlsWriter writer(file);
    // One name with characters a sheet name may not contain, one longer than the 31 characters
    // allowed, and one that equals the first after its cleaning and therefore needs a suffix.
    const QStringList wanted { QStringLiteral("Fläche 1/2 [A]"), QString(40, QLatin1Char('x')),
        QStringLiteral("Fläche 1_2 _A_") };
    for (const QString& name : wanted) {
        QVERIFY(writer.addSheet(name));
        QVERIFY(writer.setCell(0, 0, name));
    }
    QVERIFY(writer.save(file));
    // The name is the local file name, umlaut and all.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Fläche.xls"))));
    const QJsonArray sheets = sheetsOf(file);
    QCOMPARE(sheets.size(), 3);
    QCOMPARE(sheets.at(0)["name"].toString(), QStringLiteral("Fläche 1_2 _A_"));
    QCOMPARE(sheets.at(1)["name"].toString(), QString(31, QLatin1Char('x')));
    QCOMPARE(sheets.at(2)["name"].toString(), QStringLiteral("Fläche 1_2 _A_ (2)"));
    // The cell keeps the wanted name unchanged, which also shows that the content went to the
    // renamed third sheet and not to the first.
    QCOMPARE(sheets.at(2)["cells"].toObject()["A1"].toObject()["v"].toString(), wanted.at(2));
}

void TestXlsWriter::formulasAfterConversion()
{
    const QString file = path(QStringLiteral("sum.xls"));
    XlsWriter writer(file);
    QVERIFY(writer.addSheet(QStringLiteral("Punkte")));
    // Rows count from 0, so r = 1 to 9 fills B2 to B10 with 1.5 to 13.5; the sum is 1.5 * 45 =
    // 67.5.
    for (int r = 1; r < 10; ++r)
        QVERIFY(writer.setCell(r, 1, r * 1.5));
    QVERIFY(writer.setCell(10, 1, QStringLiteral("=SUM(B2:B10)")));
    QVERIFY(writer.setCell(11, 1, QStringLiteral("=HYPERLINK(\"http://x.org\")")));
    QVERIFY(writer.save(file));
    // xlrd sees the cached sum.
    const QJsonObject cells = sheetsOf(file).at(0)["cells"].toObject();
    // xlrd does not calculate, so the 67.5 must have been worked out and stored by the writer.
    QCOMPARE(cells["B11"].toObject()["v"].toDouble(), 67.5);
    QCOMPARE(cells["B12"].toObject()["t"].toInt(), 1);
    const QJsonObject sheet = converted(file, profile.path())["Punkte"].toObject();
    // xlrd returns values only. The converted copy shows that the cell holds a real formula and
    // that its value is still 67.5 there.
    QCOMPARE(sheet["B11"].toArray().at(0).toString(), QStringLiteral("=SUM(B2:B10)"));
    QCOMPARE(sheet["B11"].toArray().at(1).toDouble(), 67.5);
    QCOMPARE(sheet["B12"].toArray().at(0).toString(), QStringLiteral("=HYPERLINK(\"http://x.org\")"));
}

void TestXlsWriter::largeWorkbookConverts()
{
    // 1,000 rows on three sheets with 400 distinct long strings: the string table needs CONTINUE
    // records, some strings split across them.
    const QString file = path(QStringLiteral("large.xls"));
    XlsWriter writer(file);
    for (int s = 0; s < 3; ++s) {
        QVERIFY(writer.addSheet(QStringLiteral("Blatt %1").arg(s + 1)));
        for (int r = 0; r < 1000; ++r) {
            // r % 400 repeats the strings within a sheet and across sheets. The 400 distinct ones
            // come to more than 16,000 characters, while a BIFF8 record holds at most 8,224 bytes
            // of data.
            QVERIFY(writer.setCell(r, 0, QStringLiteral("Verein Nummer %1 aus Großstadt an der Ühr").arg(r % 400)));
            QVERIFY(writer.setCell(r, 1, r));
        }
    }
    QVERIFY(writer.save(file));
    const QJsonArray sheets = sheetsOf(file);
    QCOMPARE(sheets.size(), 3);
    for (int s = 0; s < 3; ++s) {
        const QJsonObject cells = sheets.at(s)["cells"].toObject();
        // 1,000 rows with two cells each.
        QCOMPARE(cells.size(), 2000);
        QCOMPARE(
            cells["A400"].toObject()["v"].toString(), QStringLiteral("Verein Nummer 399 aus Großstadt an der Ühr"));
        // A1000 is row index 999, and 999 % 400 = 199. A400 above is index 399, the last new
        // string, and A999 below is index 998, which gives 198.
        QCOMPARE(
            cells["A1000"].toObject()["v"].toString(), QStringLiteral("Verein Nummer 199 aus Großstadt an der Ühr"));
    }
    const QJsonObject copy = converted(file, profile.path());
    QCOMPARE(copy.size(), 3);
    QCOMPARE(copy["Blatt 3"].toObject()["A999"].toArray().at(0).toString(),
        QStringLiteral("Verein Nummer 198 aus Großstadt an der Ühr"));
}

void TestXlsWriter::limits()
{
    XlsWriter writer(path(QStringLiteral("limits.xls")));
    QVERIFY(writer.addSheet(QStringLiteral("A")));
    // The last cell of the .xls grid, 65536 rows by 256 columns; the two calls after it are one
    // row and one column too far.
    QVERIFY(writer.setCell(65535, 255, 1));
    QVERIFY(!writer.setCell(65536, 0, 1));
    QVERIFY(!writer.setCell(0, 256, 1));
    // The start cell is valid, but the second row of the range would be index 65536.
    QVERIFY(!writer.merge(65535, 0, 2, 1));
    QVERIFY(!writer.setColumnWidth(256, 1));
    QVERIFY(writer.save(path(QStringLiteral("limits.xls"))));
    // With the last cell used, the script's loops run over the full grid of 65536 x 256 positions,
    // so this read is far slower than the others.
    const QJsonObject cells = sheetsOf(path(QStringLiteral("limits.xls"))).at(0)["cells"].toObject();
    // Only the accepted cell is in the file; the refused calls left nothing behind.
    QCOMPARE(cells.keys(), QStringList { QStringLiteral("IV65536") });
}

// Expected results for the same value in both file types: a typed cell with its own number format
// in .xlsx, a text cell in .xls.
void TestXlsWriter::datesAndBooleans_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("xlsxType"); // as openpyxl reads the cell
    QTest::addColumn<QString>("xlsxValue");
    QTest::addColumn<QString>("xlsxFormat");
    QTest::addColumn<QString>("xlsText"); // xlrd: a text cell

    QTest::newRow("date") << QVariant(QDate(2023, 11, 25)) << "datetime"
                          << "2023-11-25 00:00:00"
                          << "yyyy-mm-dd"
                          << "2023-11-25";
    QTest::newRow("date-time") << QVariant(QDateTime(QDate(2023, 11, 25), QTime(14, 30, 15))) << "datetime"
                               << "2023-11-25 14:30:15"
                               << "yyyy-mm-dd hh:mm:ss"
                               << "2023-11-25T14:30:15.000";
    QTest::newRow("time") << QVariant(QTime(14, 30, 15)) << "time"
                          << "14:30:15"
                          << "hh:mm:ss"
                          << "14:30:15.000";
    // Day 59 of the 1900 calendar, before the 29 February it counts.
    QTest::newRow("28 February 1900") << QVariant(QDate(1900, 2, 28)) << "datetime"
                                      << "1900-02-28 00:00:00"
                                      << "yyyy-mm-dd"
                                      << "1900-02-28";
    // The calendar of the format starts in 1900, so an earlier date has no day number and is
    // written as text in .xlsx too.
    QTest::newRow("before 1900") << QVariant(QDate(1850, 5, 1)) << "str"
                                 << "1850-05-01"
                                 << "General"
                                 << "1850-05-01";
    QTest::newRow("boolean") << QVariant(true) << "bool"
                             << "true"
                             << "0 "
                             << "true";
}

void TestXlsWriter::datesAndBooleans()
{
    QFETCH(QVariant, value);
    QFETCH(QString, xlsxType);
    QFETCH(QString, xlsxValue);
    QFETCH(QString, xlsxFormat);
    QFETCH(QString, xlsText);
    const QString xlsx = path(QStringLiteral("werte.xlsx"));
    const QString xls = path(QStringLiteral("werte.xls"));
    for (const QString& file : { xlsx, xls }) {
        // create() picks the writer by the file name, so the same calls produce first the .xlsx
        // and then the .xls.
        std::unique_ptr<ExcelWriter> writer(ExcelWriter::create(file));
        QVERIFY(writer->addSheet(QStringLiteral("S")));
        QVERIFY(writer->setCell(0, 0, value));
        QVERIFY(writer->save(file));
        writer->fileName.clear();
    }

    const char* readCell = R"(
import json, sys, openpyxl
c = openpyxl.load_workbook(sys.argv[1])['S']['A1']
print(json.dumps([type(c.value).__name__, c.value, c.number_format], default=str))
)";
    QString error;
    // Returns type name, value and number format. default=str turns dates and times into text, as
    // JSON has no type for them.
    const QJsonArray cell = runPythonOracle(QString::fromUtf8(readCell), { xlsx }, &error).toArray();
    QVERIFY2(!cell.isEmpty(), qPrintable(error));
    QCOMPARE(cell.at(0).toString(), xlsxType);
    QCOMPARE(cell.at(1).toVariant().toString(), xlsxValue);
    QCOMPARE(cell.at(2).toString(), xlsxFormat);

    // In the .xls the value is text (xlrd type 1), whatever its type was.
    const QJsonObject old = sheetsOf(xls).at(0)["cells"].toObject()["A1"].toObject();
    QCOMPARE(old["t"].toInt(), 1);
    QCOMPARE(old["v"].toString(), xlsText);
}

void TestXlsWriter::writeErrors_data()
{
    QTest::addColumn<QString>("target");
    // On Linux this device can be opened, but writing to it reports a full disk, so the error
    // comes after the open.
    QTest::newRow("full disk") << "/dev/full";
    // Relative to the test folder, where "missing" is not created, so the file cannot be opened at
    // all.
    QTest::newRow("missing folder") << "missing/list.xls";
}

void TestXlsWriter::writeErrors()
{
    QFETCH(QString, target);
    // An absolute target is taken as it is; others are placed in the temporary folder.
    const QString file = target.startsWith(QLatin1Char('/')) ? target : path(target);
    XlsWriter writer(file);
    QVERIFY(writer.addSheet(QStringLiteral("A")));
    QVERIFY(writer.setCell(0, 0, QStringLiteral("x")));
    // The sheet and the cell are accepted even for a bad target; the error has to come back as the
    // result of save().
    QVERIFY(!writer.save(file));
    writer.fileName.clear();
}

QTEST_MAIN(TestXlsWriter)
#include "tst_xlswriter.moc"
