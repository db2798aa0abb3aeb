// lumo-test: timeout 400
#include "documents/excelreader.h"
#include "documents/xlsreader.h"
#include "documents/xlswriter.h"
#include "documents/xlsxpackage.h"
#include "documents/xlsxreader.h"
#include "officeconvert.h"
#include "otheruser.h"
#include "pythonoracle.h"
#include "withoutproc.h"
#include "xlsrecords.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

QDateTime utc(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s), Qt::UTC);
}

// Every cell of a workbook that holds a value, as "sheet row,column: value".
QStringList xlsCells(XlsReader& reader)
{
    QStringList cells;
    for (int sheet = 0; sheet < reader.sheetCount(); ++sheet) {
        if (!reader.selectSheet(sheet))
            return { QStringLiteral("sheet %1 not selected").arg(sheet) };
        for (int row = 0; row < reader.rowCount(); ++row)
            for (int column = 0; column < reader.columnCount(); ++column) {
                const QVariant value = reader.cell(row, column);
                if (value.isValid() && !value.toString().isEmpty())
                    cells << QStringLiteral("%1 %2,%3: %4")
                                 .arg(reader.currentSheetName())
                                 .arg(row)
                                 .arg(column)
                                 .arg(value.toString());
            }
    }
    return cells;
}

// The same as xlrd reads it.
QStringList xlrdCells(const QString& file, QString* error)
{
    const QString script
        = QStringLiteral("import json, sys, xlrd\n"
                         "book = xlrd.open_workbook(sys.argv[1])\n"
                         "def text(v):\n"
                         "    return str(int(v)) if isinstance(v, float) and v == int(v) else str(v)\n"
                         "print(json.dumps(['%s %d,%d: %s' % (s.name, r, c, text(s.cell_value(r, c)))\n"
                         "    for s in book.sheets() for r in range(s.nrows) for c in range(s.ncols)\n"
                         "    if text(s.cell_value(r, c))]))\n");
    QStringList cells;
    for (const QJsonValue& cell : runPythonOracle(script, { file }, error).toArray())
        cells << cell.toString();
    return cells;
}

} // namespace

class TestExcelReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cells_data();
    void cells();
    void sheets_data();
    void sheets();
    void officeCopiesCarryComputedValues();
    void handMadePackage();
    void projectWriterXls();
    void create_data();
    void create();
    void damagedWorkbooks_data();
    void damagedWorkbooks();
    void damagedFormulaText();
    void hostileXls_data();
    void hostileXls();
    void compoundFileBounds_data();
    void compoundFileBounds();
    void xlsCopyWithoutTemporaryFolder();
    void xlsChangedAfterTheCheck();
    void xlsCopyWhereNoOtherUserRenames_data();
    void xlsCopyWhereNoOtherUserRenames();
    void packageEntries();
    void refusedPackages_data();
    void refusedPackages();

private:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    QTemporaryDir profile;
};

void TestExcelReader::initTestCase()
{
    QVERIFY(dir.isValid() && profile.isValid());
    // The workbooks of openpyxl and the hand-made packages.
    QFile script(QStringLiteral(LUMO_SOURCE_DIR "/tests/documents/excelreader_workbooks.py"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    QString error;
    QVERIFY2(runPythonOracle(QString::fromUtf8(script.readAll()),
                 { dir.path(), QStringLiteral(LUMO_SOURCE_DIR "/tests/support") }, &error)
                 .isObject(),
        qPrintable(error));
    // LibreOffice's copies store shared strings, computed formula results and binary records.
    const QString office = path(QStringLiteral("office"));
    QVERIFY(QDir().mkpath(office));
    QVERIFY(!convertWithOffice(path(QStringLiteral("book.xlsx")), QStringLiteral("xlsx"), office, profile.path())
                 .isEmpty());
    QVERIFY(
        !convertWithOffice(path(QStringLiteral("book.xlsx")), QStringLiteral("xls"), office, profile.path()).isEmpty());
    QVERIFY(!convertWithOffice(path(QStringLiteral("book1904.xlsx")), QStringLiteral("xls"), office, profile.path())
                 .isEmpty());
    QFile xls(path(QStringLiteral("office/book.xls")));
    QVERIFY(xls.open(QIODevice::ReadOnly));
    const QByteArray whole = xls.readAll();
    QFile cut(path(QStringLiteral("truncated.xls")));
    QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(whole.left(whole.size() / 2)) > 0);
    // Damaged copies, each once fatal to freexl or to the scan of the workbook stream.
    const XlsRecords book(whole);
    QVERIFY(book.isValid());
    auto damaged = [&](const QString& name, int at, const QByteArray& bytes) {
        const QByteArray data = overwritten(whole, at, bytes);
        QFile out(path(name));
        return !data.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(data) == data.size();
    };
    // The stream cut short in the last sheet, its last record then a text cell (LABELSST, whose
    // last four bytes are read) running 1 and 4 bytes past the end.
    const int lastText = book.last(0x00FD);
    QVERIFY(lastText > book.last(0x0809));
    for (int past : { 1, 4 }) {
        const quint32 size = quint32(lastText + 4 + 10 - past - book.records.first());
        QVERIFY(damaged(QStringLiteral("recordpast%1.xls").arg(past), book.entry + 120, littleEndian(size)));
    }
    // 0x7FFFFF7F over the length and flags of the last shared string: 65535 two-byte characters
    // with runs and phonetics, far past the record.
    QVERIFY(damaged(QStringLiteral("sststring.xls"), book.lastSharedString() - 1, littleEndian(0x7FFFFF7Fu)));
    // A sheet with a second DIMENSIONS: a NUMBER record, of the same size, retyped.
    QVERIFY(damaged(QStringLiteral("dimensions.xls"), book.first(0x0203), littleEndian<quint16>(0x0200)));
    // The compound file's root entry with a name of 32767 bytes, read into a buffer of 64.
    QVERIFY(book.rootEntry() > 0);
    QVERIFY(damaged(QStringLiteral("rootname.xls"), book.rootEntry() + 64, littleEndian<quint16>(0x7FFF)));
    // An xls workbook under an xlsx name.
    QVERIFY(QFile::copy(xls.fileName(), path(QStringLiteral("binary.xlsx"))));
    QFile csv(path(QStringLiteral("list.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly) && csv.write("Name;Verein\nMüller;RV Musterstadt\n") > 0);
}

void TestExcelReader::cells_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QVariant>("expected");

    const QString own = QStringLiteral("book.xlsx");
    const QString lox = QStringLiteral("office/book.xlsx");
    const QString xls = QStringLiteral("office/book.xls");
    const QStringList all { own, lox, xls };
    const QStringList xlsx { own, lox };
    const QString meldung = QStringLiteral("Meldung");
    const QString daten = QStringLiteral("Daten");
    auto add = [](const QStringList& files, const QString& sheet, const char* ref, const QVariant& value,
                   const char* what) {
        for (const QString& f : files)
            QTest::addRow("%s %s %s", what, qPrintable(f), ref) << f << sheet << QString::fromLatin1(ref) << value;
    };
    add(all, meldung, "A1", QStringLiteral("Name"), "text");
    add(all, meldung, "B1", 12.5, "number");
    add(xlsx, meldung, "C1", QDate(2020, 1, 1), "built-in date");
    add({ xls }, meldung, "C1", utc(2020, 1, 1), "built-in date");
    add(xlsx, meldung, "D1", utc(2021, 3, 4, 5, 6, 7), "date and time");
    add({ xls }, meldung, "D1", utc(2021, 3, 4, 5, 6, 7), "date and time");
    add(xlsx, meldung, "E1", QDate(1998, 2, 3), "custom date");
    add({ xls }, meldung, "E1", utc(1998, 2, 3), "custom date");
    // freexl takes any d, m or y of a format for a date, quoted or not.
    add(xlsx, meldung, "F1", 7.25, "quoted dmy");
    add(all, meldung, "G1", 3.5, "bracketed colour");
    add({ own }, meldung, "H1", QString(QLatin1String("")), "formula without result");
    add({ lox, xls }, meldung, "H1", 25.0, "formula result");
    add({ xls }, meldung, "J1", true, "boolean");
    add(all, meldung, "I1", QString(QLatin1String("")), "styled blank");
    add(xlsx, meldung, "J1", true, "boolean");
    add(all, meldung, "K1", QTime(12, 30), "time");
    add(all, meldung, "L1", 42.0, "escaped d");
    add(all, meldung, "A10", QStringLiteral("Ende"), "last row");
    add(all, meldung, "M1", QVariant(), "past the last column");
    add(all, meldung, "A11", QVariant(), "past the last row");
    add(xlsx, meldung, "A5", QVariant(), "no cell");
    // freexl cannot tell a blank cell from none inside the sheet.
    add({ xls }, meldung, "A5", QString(QLatin1String("")), "no cell");
    add(all, QStringLiteral("Übersicht"), "A1", QStringLiteral("äöü ß €"), "umlauts");
    add(xlsx, daten, "A1", QDate(1905, 6, 20), "1998 as day");
    add({ xls }, daten, "A1", QDate(1998, 1, 1), "1998 as year");
    add(xlsx, daten, "A2", QDate(2020, 1, 1), "43831");
    add({ xls }, daten, "A2", utc(2020, 1, 1), "43831");
    add(xlsx, daten, "A3", QDate(1950, 1, 1), "18264");
    add({ xls }, daten, "A3", utc(1950, 1, 1), "18264");
    add(all, daten, "A4", QStringLiteral("2008"), "text in date format");
    add(all, daten, "A5", 2008.0, "year as number");
    add({ lox }, daten, "A6", QDate(1905, 6, 20), "formula in date format");
    add({ xls }, daten, "A6", QDate(1998, 1, 1), "formula in date format");
    add({ lox }, daten, "A7", QDate(2020, 1, 1), "formula in date format");
    add({ xls }, daten, "A7", utc(2020, 1, 1), "formula in date format");
    add({ lox, xls }, daten, "A8", QStringLiteral("2008b"), "formula text");
    add({ lox, xls }, daten, "A9", true, "formula boolean");
    add({ QStringLiteral("book1904.xlsx") }, QStringLiteral("Mac"), "A1", QDate(2020, 1, 1), "1904 system");
    add({ QStringLiteral("book1904.xlsx") }, QStringLiteral("Mac"), "A2", QDate(1909, 6, 21), "1904 system day");
    add({ QStringLiteral("office/book1904.xls") }, QStringLiteral("Mac"), "A1", utc(2020, 1, 1), "1904 system");
    add({ QStringLiteral("office/book1904.xls") }, QStringLiteral("Mac"), "A2", QDate(1998, 1, 1), "1904 year");
}

void TestExcelReader::cells()
{
    QFETCH(QString, file);
    QFETCH(QString, sheet);
    QFETCH(QString, ref);
    QFETCH(QVariant, expected);

    QScopedPointer<ExcelReader> reader(ExcelReader::create(path(file)));
    QVERIFY(reader);
    QVERIFY(reader->selectSheet(sheet));
    int row = -1;
    int column = -1;
    QVERIFY(XlsxReader::parseReference(QStringRef(&ref), &row, &column));
    const QVariant value = reader->cell(row, column);
    QCOMPARE(value.userType(), expected.userType());
    QCOMPARE(value, expected);
    if (value.userType() == QMetaType::QDateTime)
        QCOMPARE(value.toDateTime().timeSpec(), Qt::UTC);
}

void TestExcelReader::sheets_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shownOnOpening");

    QTest::newRow("openpyxl") << "book.xlsx"
                              << "Übersicht";
    QTest::newRow("office xlsx") << "office/book.xlsx"
                                 << "Übersicht";
    QTest::newRow("office xls") << "office/book.xls" << QString();
}

void TestExcelReader::sheets()
{
    QFETCH(QString, file);
    QFETCH(QString, shownOnOpening);

    QScopedPointer<ExcelReader> reader(ExcelReader::create(path(file)));
    QVERIFY(reader);
    QCOMPARE(reader->sheetCount(), 4);
    QCOMPARE(reader->sheetNames(), QStringList({ "Meldung", "Übersicht", "Leer", "Daten" }));
    QCOMPARE(reader->currentSheetName(), shownOnOpening);

    // Data ending in sheet row 10 and column L: rows 0 to 9, columns 0 to 11.
    QVERIFY(reader->selectSheet(0));
    QCOMPARE(reader->currentSheetName(), QStringLiteral("Meldung"));
    QCOMPARE(reader->rowCount(), 10);
    QCOMPARE(reader->columnCount(), 12);
    QVERIFY(reader->selectSheet(QStringLiteral("Leer")));
    QCOMPARE(reader->rowCount(), 0);
    QCOMPARE(reader->columnCount(), 0);
    QVERIFY(reader->isWorksheet(3));
    QVERIFY(!reader->isWorksheet(4));
    QVERIFY(!reader->isWorksheet(-1));

    // A position or name the workbook lacks leaves the selection as it was.
    QVERIFY(reader->selectSheet(1));
    QVERIFY(!reader->selectSheet(4));
    QVERIFY(!reader->selectSheet(-1));
    QVERIFY(!reader->selectSheet(QStringLiteral("übersicht")));
    QCOMPARE(reader->currentSheetName(), QStringLiteral("Übersicht"));
    QCOMPARE(reader->cell(0, 0), QVariant(QStringLiteral("äöü ß €")));

    reader->close();
    QCOMPARE(reader->sheetCount(), -1);
    QVERIFY(!reader->isWorksheet(0));
    QCOMPARE(reader->sheetNames(), QStringList());
    QCOMPARE(reader->rowCount(), -1);
    QCOMPARE(reader->columnCount(), -1);
    QVERIFY(!reader->cell(0, 0).isValid());
    QVERIFY(!reader->selectSheet(0));
}

void TestExcelReader::officeCopiesCarryComputedValues()
{
    // openpyxl leaves formulas without results; the shared strings and the results read from
    // the LibreOffice copy must really come from there.
    XlsxPackage own;
    QVERIFY(own.open(path(QStringLiteral("book.xlsx"))));
    QVERIFY(!own.contains(QStringLiteral("xl/sharedStrings.xml")));
    XlsxPackage office;
    QVERIFY(office.open(path(QStringLiteral("office/book.xlsx"))));
    QVERIFY(office.entry(QStringLiteral("xl/sharedStrings.xml")).contains("Name"));
    QByteArray sheet;
    for (const QString& name : office.entryNames())
        if (name.startsWith(QLatin1String("xl/worksheets/sheet")))
            sheet += office.entry(name);
    QVERIFY(QString::fromUtf8(sheet).contains(QRegularExpression(QStringLiteral("<f[^>]*>B1\\*2</f><v>25</v>"))));
}

void TestExcelReader::handMadePackage()
{
    XlsxReader reader;
    QVERIFY(reader.open(path(QStringLiteral("rich.xlsx"))));
    QCOMPARE(reader.currentSheetName(), QStringLiteral("Blatt"));
    // Runs joined without their phonetic hint; escaped characters decoded; cells and rows
    // without references follow the previous one.
    QCOMPARE(reader.cell(0, 0), QVariant(QStringLiteral("Rich ")));
    QCOMPARE(reader.cell(0, 1), QVariant(QStringLiteral("Zeile\rUmbruch")));
    QCOMPARE(reader.cell(0, 2), QVariant(QStringLiteral("inline")));
    QCOMPARE(reader.cell(1, 0), QVariant(QDate(2020, 1, 1)));
    QCOMPARE(reader.cell(1, 1), QVariant(7.0));
    QCOMPARE(reader.rowCount(), 2);
    QCOMPARE(reader.columnCount(), 3);

    // The largest reference the format allows.
    QVERIFY(reader.open(path(QStringLiteral("corner.xlsx"))));
    QCOMPARE(reader.rowCount(), 1048576);
    QCOMPARE(reader.columnCount(), 16384);
    QCOMPARE(reader.cell(1048575, 16383), QVariant(1.0));
    // A row further down is no reference (in a sheet a cell must also lie in its row).
    const QString past = QStringLiteral("A1048577");
    int row = -1;
    int column = -1;
    QVERIFY(!XlsxReader::parseReference(QStringRef(&past), &row, &column));
}

void TestExcelReader::projectWriterXls()
{
    const QString file = path(QStringLiteral("written.xls"));
    {
        XlsWriter writer(file);
        QVERIFY(writer.addSheet(QStringLiteral("Wertung Ü")));
        QVERIFY(writer.setCell(0, 0, QStringLiteral("Läufer")));
        QVERIFY(writer.setCell(0, 1, 3.5));
        QVERIFY(writer.setCell(9, 2, QStringLiteral("Ende")));
        QVERIFY(writer.save(file));
    }
    QScopedPointer<ExcelReader> reader(ExcelReader::create(file));
    QVERIFY(dynamic_cast<XlsReader*>(reader.data()));
    QCOMPARE(reader->sheetNames(), QStringList { QStringLiteral("Wertung Ü") });
    QVERIFY(reader->selectSheet(0));
    QCOMPARE(reader->rowCount(), 10);
    QCOMPARE(reader->columnCount(), 3);
    QCOMPARE(reader->cell(0, 0), QVariant(QStringLiteral("Läufer")));
    QCOMPARE(reader->cell(0, 1), QVariant(3.5));
    QCOMPARE(reader->cell(9, 2), QVariant(QStringLiteral("Ende")));
}

void TestExcelReader::create_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reader"); // empty: none

    QTest::newRow("missing") << "nowhere.xlsx" << QString();
    QTest::newRow("csv") << "list.csv" << QString();
    QTest::newRow("xlsx") << "book.xlsx"
                          << "xlsx";
    QTest::newRow("xls") << "office/book.xls"
                         << "xls";
    QTest::newRow("xls named xlsx") << "binary.xlsx"
                                    << "xls";
}

void TestExcelReader::create()
{
    QFETCH(QString, file);
    QFETCH(QString, reader);

    QScopedPointer<ExcelReader> opened(ExcelReader::create(path(file)));
    QCOMPARE(opened.isNull(), reader.isEmpty());
    if (reader == QLatin1String("xlsx"))
        QVERIFY(dynamic_cast<XlsxReader*>(opened.data()));
    if (reader == QLatin1String("xls"))
        QVERIFY(dynamic_cast<XlsReader*>(opened.data()));
}

void TestExcelReader::damagedWorkbooks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason"); // the sheet named, or none: the file as a whole

    // The hand-made packages' one sheet; the sheets of the office copy in which the damage lies.
    const char* files[][2] = { { "a0.xlsx", "Blatt" }, { "xfe1.xlsx", "Blatt" }, { "lowercase.xlsx", "Blatt" },
        { "rowpast.xlsx", "Blatt" }, { "otherrow.xlsx", "Blatt" }, { "stringpast.xlsx", "Blatt" },
        { "negativestring.xlsx", "Blatt" }, { "stylepast.xlsx", "Blatt" }, { "notanumber.xlsx", "Blatt" },
        { "infinity.xlsx", "Blatt" }, { "badbool.xlsx", "Blatt" }, { "unclosed.xlsx", "Blatt" }, { "laughs.xlsx", "" },
        { "oversized.xlsx", "Blatt" }, { "lyingsize.xlsx", "Blatt" }, { "truncated.xlsx", "" },
        { "cellpast.xlsx", "Blatt" }, { "truncated.xls", "" }, { "recordpast1.xls", "Daten" },
        { "recordpast4.xls", "Daten" }, { "sststring.xls", "" }, { "dimensions.xls", "Meldung" },
        { "rootname.xls", "" } };
    for (const auto& f : files)
        QTest::newRow(f[0]) << QString::fromLatin1(f[0]) << QString::fromUtf8(f[1]);
}

// Not opened, with the reason for the user: the damaged sheet, or the file.
void TestExcelReader::damagedWorkbooks()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);

    QVERIFY(QFileInfo::exists(path(file)));
    QString why;
    QVERIFY(!ExcelReader::create(path(file), &why));
    QCOMPARE(why, reason.isEmpty() ? ExcelReader::unreadableFile() : ExcelReader::unreadableSheet(reason));
    // A reader that failed stays closed.
    XlsxReader xlsx;
    QVERIFY(!xlsx.open(path(file)));
    QCOMPARE(xlsx.sheetCount(), -1);
    QCOMPARE(xlsx.rowCount(), -1);
    XlsReader xls;
    QVERIFY(!xls.open(path(file)));
    QCOMPARE(xls.sheetCount(), -1);
}

void TestExcelReader::damagedFormulaText()
{
    // The text result of a formula claims more characters than its record holds.
    QFile in(path(QStringLiteral("office/book.xls")));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QByteArray data = in.readAll();
    const int text = data.indexOf(QByteArray("\x07\x02\x08\x00\x05\x00\x00"
                                             "2008b",
        12));
    QVERIFY(text > 0);
    data[text + 4] = char(0xFF);
    data[text + 5] = char(0xFF);
    QFile out(path(QStringLiteral("badtext.xls")));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(data) == data.size());
    out.close();

    XlsReader reader;
    QVERIFY(reader.open(out.fileName()));
    QVERIFY(reader.selectSheet(QStringLiteral("Daten")));
    QCOMPARE(reader.cell(7, 0), QVariant(QString(QLatin1String(""))));
    QCOMPARE(reader.cell(5, 0), QVariant(QDate(1998, 1, 1)));
}

void TestExcelReader::hostileXls_data()
{
    using namespace Biff;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason"); // empty: read whole, as its twin is
    QTest::addColumn<QByteArray>("twin"); // the file without its oddity

    const QByteArray dims = dimensions(3, 6);
    const QByteArray huge = dimensions(1048576, 6);
    const QByteArray cells0 = label(0, 0, QStringLiteral("1er Kunst Männer")) + label(1, 0, QStringLiteral("Platz"))
        + number(2, 0, 1) + label(2, 1, QStringLiteral("Max MUSTER")) + number(2, 5, 150.5);
    const QByteArray cells1 = label(0, 0, QStringLiteral("1er Kunst Frauen")) + number(2, 0, 1)
        + label(2, 1, QStringLiteral("Erika MUSTER"));
    // A chart inside a sheet, as Excel writes one: a substream with series values of its own.
    const QByteArray chart = bof(0x0020) + dimensions(2, 1) + record(0x1065, littleEndian<quint16>(1)) + number(0, 0, 7)
        + number(1, 0, 8) + eof();
    const auto book = [](const QByteArray& first, const QByteArray& second, int secondShift = 0) {
        return compoundFile(
            biffWorkbook({ { QStringLiteral("WC 2024"), first }, { QStringLiteral("Damen"), second, secondShift } }));
    };
    const QByteArray sheet0 = dims + cells0 + eof();
    const QByteArray sheet1 = dims + cells1 + eof();
    const QByteArray intact = book(sheet0, sheet1);
    const QString first = ExcelReader::unreadableSheet(QStringLiteral("WC 2024"));
    const QString second = ExcelReader::unreadableSheet(QStringLiteral("Damen"));

    // A sheet left open: freexl runs it into the next one, reads it as empty and, with the next
    // one's DIMENSIONS, past its buffers.
    QTest::newRow("first sheet without its EOF") << book(dims + cells0, sheet1) << first << intact;
    QTest::newRow("first sheet without its EOF, the second of 1,048,576 rows")
        << book(dims + cells0, huge + cells1 + eof()) << first << intact;
    QTest::newRow("first sheet without its EOF, the second of 2^31 - 1 rows")
        << book(dims + cells0, dimensions(0x7FFFFFFF, 6) + cells1 + eof()) << first << intact;
    QTest::newRow("first sheet without its EOF and its DIMENSIONS after its cells, the second of 1,048,576 rows")
        << book(cells0 + dims, huge + cells1 + eof()) << first << intact;
    QTest::newRow("first sheet without its EOF, the second with cells and no DIMENSIONS")
        << book(dims + cells0, cells1 + eof()) << first << intact;
    QTest::newRow("last sheet without its EOF") << book(sheet0, dims + cells1) << second << intact;
    QTest::newRow("the globals without their EOF")
        << overwritten(intact, intact.indexOf(bof(0x0010)) - 4, littleEndian<quint16>(0x0FFF))
        << ExcelReader::unreadableFile() << intact;
    // A sheet listed where another's records lie.
    QTest::newRow("second sheet listed at a chart inside the first")
        << book(dims + cells0 + chart + eof(), sheet1, -(chart.size() + eof().size())) << second << intact;
    QTest::newRow("second sheet listed at a cell of the first")
        << book(sheet0, sheet1, -(number(2, 5, 150.5).size() + eof().size())) << second << intact;
    QTest::newRow("second sheet listed at the first")
        << book(sheet0, sheet1, -(bof(0x0010).size() + sheet0.size())) << second << intact;
    // freexl takes its cells for every cell the sheets declare before it reads any: together at
    // most one whole sheet of the format, 65536 x 256.
    QVector<BiffSheet> declared;
    QVector<BiffSheet> small;
    for (int k = 1; k <= 8; ++k) {
        const QString name = QStringLiteral("Blatt %1").arg(k);
        declared.append({ name, dimensions(65536, 256) + number(0, 0, k) + eof() });
        small.append({ name, dimensions(1, 1) + number(0, 0, k) + eof() });
    }
    QTest::newRow("eight sheets of 65536 x 256")
        << compoundFile(biffWorkbook(declared))
        << ExcelReader::oversizedSheet(QStringLiteral("Blatt 2"), 65536, 256, true)
        << compoundFile(biffWorkbook(small));
    // The first sheet declares 3 x 6 cells, the bound less them is 2 x 8388599.
    QTest::newRow("the sheets two cells past the bound together")
        << book(sheet0, dimensions(8388600, 2) + cells1 + eof())
        << ExcelReader::oversizedSheet(QStringLiteral("Damen"), 8388600, 2, true) << intact;
    QTest::newRow("a sheet of 2^32 cells, none in 32 bits")
        << book(sheet0, dimensions(16777216, 256) + cells1 + eof())
        << ExcelReader::oversizedSheet(QStringLiteral("Damen"), 16777216, 256, false) << intact;

    // Sound files freexl cannot read as they are.
    QTest::newRow("a chart between a sheet's cells and its DIMENSIONS")
        << book(cells0 + chart + dims + eof(), sheet1) << QString() << intact;
    QTest::newRow("a chart after a sheet's cells")
        << book(dims + cells0 + chart + eof(), dims + cells1 + chart + eof()) << QString() << intact;
    QTest::newRow("DIMENSIONS after the cells in both sheets")
        << book(cells0 + dims + eof(), cells1 + dims + eof()) << QString() << intact;
    const QByteArray stream
        = biffWorkbook({ { QStringLiteral("WC 2024"), sheet0 }, { QStringLiteral("Damen"), sheet1 } });
    const quint32 pieces = quint32((stream.size() + 63) / 64);
    QVector<quint32> shuffled;
    QVector<quint32> later;
    for (quint32 k = 0; k < pieces; ++k) {
        shuffled << (k * 5) % pieces; // 5 is prime to the count
        later << k + 4;
    }
    QVERIFY(pieces % 5 != 0 && stream.size() < 4096);
    QTest::newRow("mini stream out of order") << compoundFile(stream, shuffled) << QString() << intact;
    QTest::newRow("mini stream after another stream") << compoundFile(stream, later) << QString() << intact;
    // freexl reads a small stream from the mini stream's first sector on: there, in front of the
    // workbook's other pieces in their places, lies another stream's piece.
    QVector<quint32> firstLast { pieces };
    for (quint32 k = 1; k < pieces; ++k)
        firstLast << k;
    QTest::newRow("mini stream's first piece last") << compoundFile(stream, firstLast) << QString() << intact;
    // The workbook's own first piece, where its chain leads, is checked, not the one freexl would
    // read first.
    QByteArray damagedFirst = stream;
    damagedFirst.replace(bof(0x0005).size() + 2, 2, littleEndian<quint16>(0xFFFF)); // CODEPAGE past the end
    QTest::newRow("mini stream's first piece last and damaged, an intact one in the first mini sector")
        << compoundFile(damagedFirst, firstLast, 512, stream.left(64)) << ExcelReader::unreadableFile() << intact;
    QTest::newRow("sheets as many cells as the bound together")
        << book(sheet0, dimensions(8388599, 2) + cells1 + eof()) << QString() << intact;
    QTest::newRow("second sheet of 1,048,576 rows") << book(sheet0, huge + cells1 + eof()) << QString() << intact;
    // Past 4 KiB the stream has sectors of its own.
    QByteArray rows;
    for (int r = 3; r < 300; ++r)
        rows += number(quint16(r), 0, r);
    const QByteArray large = book(dimensions(300, 6) + cells0 + rows + eof(), sheet1);
    QTest::newRow("a large workbook with a chart")
        << book(dimensions(300, 6) + cells0 + rows + chart + eof(), sheet1) << QString() << large;
    // Over 7 MB freexl's copy lists its allocation table in DIFAT sectors.
    const QString written = path(QStringLiteral("long.xls"));
    {
        XlsWriter writer(written);
        QVERIFY(writer.addSheet(QStringLiteral("WC 2024")));
        for (int r = 0; r < 65536; ++r)
            QVERIFY(writer.setCell(r, 0, QStringLiteral("%1 %2").arg(r).arg(QString(60, QLatin1Char('x')))));
        QVERIFY(writer.save(written));
    }
    QFile in(written);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const XlsRecords records(in.readAll());
    QVERIFY(records.isValid()
        && qFromLittleEndian<quint32>(records.file.constData() + records.entry + 120) > 109 * 128 * 512);
    const QVector<int> sheet = records.sheet(0);
    QVERIFY(!sheet.isEmpty() && records.type(sheet.last()) == 0x000A);
    int dimensionsAt = -1;
    for (int r : sheet)
        if (records.type(r) == 0x0200)
            dimensionsAt = r;
    QTest::newRow("a workbook of 8 MB with its DIMENSIONS after its cells")
        << records.moved(dimensionsAt, sheet.last()) << QString() << records.file;
}

// A workbook whose sheets do not nest as they should is refused before freexl sees it, naming the
// sheet; a sound one is read whole however its records and sectors lie. The copy freexl is given
// is gone after every row.
void TestExcelReader::hostileXls()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    QFETCH(QByteArray, twin);

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });
    QCOMPARE(QDir::tempPath(), temporary.path());
    const QString name = path(QStringLiteral("hostile.xls"));
    const QString twinName = path(QStringLiteral("twin.xls"));
    for (const auto& f : { std::make_pair(name, file), std::make_pair(twinName, twin) }) {
        QFile out(f.first);
        QVERIFY(!f.second.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(f.second) == f.second.size());
    }
    const QStringList copies { QStringLiteral("lumo-xls-*") };

    XlsReader intact;
    QVERIFY2(intact.open(twinName), qPrintable(intact.errorString()));
    const QStringList expected = xlsCells(intact);
    // Each twin once.
    static QSet<QByteArray> checked;
    if (!checked.contains(twin)) {
        QString error;
        const QStringList read = xlrdCells(twinName, &error);
        QVERIFY2(!read.isEmpty(), qPrintable(error));
        QCOMPARE(read, expected);
        checked.insert(twin);
    }

    XlsReader reader;
    QCOMPARE(reader.open(name), reason.isEmpty());
    QCOMPARE(reader.errorString(), reason);
    QCOMPARE(QDir(temporary.path()).entryList(copies, QDir::Files | QDir::Hidden), QStringList());
    if (reason.isEmpty()) {
        QCOMPARE(reader.sheetNames(), intact.sheetNames());
        QCOMPARE(xlsCells(reader), expected);
    } else {
        QCOMPARE(reader.sheetCount(), -1);
        QString why;
        QVERIFY(!ExcelReader::create(name, &why));
        QCOMPARE(why, reason);
    }
    reader.close();
    QCOMPARE(QDir(temporary.path()).entryList(copies, QDir::Files | QDir::Hidden), QStringList());
}

void TestExcelReader::compoundFileBounds_data()
{
    using namespace Biff;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("reads"); // else refused as no workbook

    const QByteArray small = biffWorkbook({ { QStringLiteral("Blatt"), dimensions(1, 1) + number(0, 0, 7) + eof() } });
    // Sectors of the stream's own, and for the allocation table's DIFAT more sectors than 109.
    QByteArray cells;
    for (int r = 0; r < 26000; ++r)
        cells += number(quint16(r), 0, r == 0 ? 7 : r);
    const QByteArray large = biffWorkbook({ { QStringLiteral("Blatt"), dimensions(26000, 1) + cells + eof() } });
    const auto at = [](const QByteArray& file, qint64 offset, quint32 value) {
        return overwritten(file, int(offset), littleEndian(value));
    };
    for (const int sectorSize : { 512, 4096 }) {
        const QByteArray whole = compoundFile(small, {}, sectorSize);
        QVERIFY(sectorSize == 4096 || whole.size() < 4095);
        // A download cut short, or with more after the end.
        for (const int size : { 0, 511, 512, 513, 4095, 4096, 4097, whole.size() - 1, whole.size(), whole.size() + 1 })
            QTest::addRow("sectors of %d, %d bytes", sectorSize, size)
                << whole.left(size).leftJustified(size, '\0') << (size >= whole.size());
        // The first sector the file does not hold, where the header and the directory lead.
        const quint32 past = quint32(whole.size() / sectorSize - 1);
        const auto pointer = [&](int offset) { return qFromLittleEndian<quint32>(whole.constData() + offset); };
        const qint64 directory = (pointer(48) + 1) * qint64(sectorSize);
        const qint64 table = (pointer(76) + 1) * qint64(sectorSize);
        const quint32 miniSectors = pointer(int(directory) + 120) / 64;
        const QVector<std::pair<const char*, QByteArray>> rows {
            { "the allocation table", at(whole, 76, past) },
            { "the directory", at(whole, 48, past) },
            { "the mini table", at(whole, 60, past) },
            { "the mini stream", at(whole, directory + 116, past) },
            { "the directory's second sector", at(whole, table + 4 * pointer(48), past) },
            { "the workbook's first mini sector", at(whole, directory + 128 + 116, miniSectors) },
        };
        for (const auto& row : rows)
            QTest::addRow("sectors of %d, %s past the end", sectorSize, row.first) << row.second << false;
        const QByteArray own = compoundFile(large, {}, sectorSize);
        const quint32 ownPast = quint32(own.size() / sectorSize - 1);
        QVERIFY(ownPast > 110);
        const qint64 ownDirectory = (qFromLittleEndian<quint32>(own.constData() + 48) + 1) * qint64(sectorSize);
        QTest::addRow("sectors of %d, a stream of its own sectors", sectorSize) << own << true;
        QTest::addRow("sectors of %d, a stream of its own sectors starting past the end", sectorSize)
            << at(own, ownDirectory + 128 + 116, ownPast) << false;
        QTest::addRow("sectors of %d, 110 table sectors, the DIFAT past the end", sectorSize)
            << at(at(at(own, 44, 110), 68, ownPast), 72, 1) << false;
    }
}

// A compound file cut short, or naming sectors it does not hold, is refused before anything is read
// from them: never past the file's bytes (the sanitizer is the witness). Whole, it reads.
void TestExcelReader::compoundFileBounds()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, reads);

    const QString name = path(QStringLiteral("bounds.xls"));
    QFile out(name);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();
    XlsReader reader;
    QCOMPARE(reader.open(name), reads);
    if (reads) {
        QVERIFY(reader.selectSheet(0));
        QCOMPARE(reader.cell(0, 0), QVariant(7.0));
        return;
    }
    QCOMPARE(reader.errorString(), ExcelReader::unreadableFile());
    QCOMPARE(reader.sheetCount(), -1);
    QString why;
    QVERIFY(!ExcelReader::create(name, &why));
    QCOMPARE(why, ExcelReader::unreadableFile());
}

// A workbook freexl reads only from a copy, while no copy can be made: the reason is the folder,
// not the file; a workbook that needs none opens all the same.
void TestExcelReader::xlsCopyWithoutTemporaryFolder()
{
    using namespace Biff;
    const QByteArray stream = biffWorkbook({ { QStringLiteral("Blatt"), dimensions(1, 1) + number(0, 0, 7) + eof() } });
    const QString reversed = path(QStringLiteral("reversed.xls"));
    const QString inOrder = path(QStringLiteral("inorder.xls"));
    QVector<quint32> backwards;
    for (int k = (stream.size() + 63) / 64 - 1; k >= 0; --k)
        backwards << quint32(k);
    for (const auto& f :
        { std::make_pair(reversed, compoundFile(stream, backwards)), std::make_pair(inOrder, compoundFile(stream)) }) {
        QFile out(f.first);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(f.second) == f.second.size());
    }
    const QString missing = path(QStringLiteral("no-such-folder"));
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(missing));
    const auto restore = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });

    // Every workbook is read from a copy of what was checked, also one freexl could read as it lies.
    XlsReader reader;
    for (const QString& name : { reversed, inOrder }) {
        QVERIFY(!reader.open(name));
        QCOMPARE(reader.errorString(),
            QStringLiteral("Die Datei kann nicht gelesen werden: im Ordner für temporäre Dateien (%1) lässt sich "
                           "keine Kopie zum Lesen anlegen.")
                .arg(missing));
    }
    qputenv("TMPDIR", tmpdir);
    for (const QString& name : { reversed, inOrder }) {
        QVERIFY2(reader.open(name), qPrintable(reader.errorString()));
        QVERIFY(reader.selectSheet(0));
        QCOMPARE(reader.cell(0, 0), QVariant(7.0));
    }
}

// A workbook replaced after it was checked (a download still being written, a program saving it
// again) never reaches freexl: it reads what was checked. The replacement would crash it.
void TestExcelReader::xlsChangedAfterTheCheck()
{
    using namespace Biff;
    const QString name = path(QStringLiteral("replaced.xls"));
    const QByteArray sound
        = compoundFile(biffWorkbook({ { QStringLiteral("Blatt"), dimensions(1, 1) + number(0, 0, 7) + eof() } }));
    const QByteArray hostile = compoundFile(biffWorkbook({ { QStringLiteral("Blatt"), dimensions(1, 1) + number(0, 0, 1) },
        { QStringLiteral("Damen"), dimensions(0x7FFFFFFF, 6) + number(0, 0, 1) + eof() } }));
    QFile out(name);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(sound) == sound.size());
    out.close();

    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    int replaced = 0;
    XlsReader::beforeLibraryOpens = [&] {
        // The file itself, and the copy's name too where it has one.
        QStringList names = QDir(temporary.path()).entryList({ QStringLiteral("lumo-xls-*") }, QDir::Files);
        names.append(QString());
        for (const QString& entry : names) {
            const QString target = entry.isEmpty() ? name : QDir(temporary.path()).filePath(entry);
            QFile::rename(target, target + QStringLiteral(".old"));
            QFile again(target);
            if (again.open(QIODevice::WriteOnly) && again.write(hostile) == hostile.size())
                ++replaced;
        }
    };
    const auto restore = qScopeGuard([&] {
        qputenv("TMPDIR", tmpdir);
        XlsReader::beforeLibraryOpens = nullptr;
    });
    XlsReader reader;
    QVERIFY2(reader.open(name), qPrintable(reader.errorString()));
    QVERIFY(replaced >= 1);
    QCOMPARE(reader.sheetNames(), QStringList({ QStringLiteral("Blatt") }));
    QVERIFY(reader.selectSheet(0));
    QCOMPARE(reader.cell(0, 0), QVariant(7.0));
}

void TestExcelReader::xlsCopyWhereNoOtherUserRenames_data()
{
    QTest::addColumn<QVector<int>>("temporaries"); // owner and mode; the reader is root
    QTest::addColumn<QVector<int>>("home");
    QTest::addColumn<QString>("where"); // of the copy: "temporaries", "home", "" refused

    const QVector<int> rootOnly { 0, 0700 };
    const QVector<int> othersOpen { 1001, 0777 };
    QTest::newRow("own folder") << rootOnly << rootOnly << "temporaries";
    QTest::newRow("root's sticky folder open to all") << QVector<int> { 0, 01777 } << rootOnly << "temporaries";
    QTest::newRow("another user's folder open to all, not sticky") << othersOpen << rootOnly << "home";
    QTest::newRow("another user's sticky folder open to all") << QVector<int> { 1001, 01777 } << rootOnly << "home";
    QTest::newRow("root's folder open to all, not sticky") << QVector<int> { 0, 0777 } << rootOnly << "home";
    QTest::newRow("another user's folder open to all, the home folder too") << othersOpen << othersOpen << "";
}

// Without /proc freexl is handed its copy by a name. Another user's process swaps every entry of
// the folder for temporary files for one of its own (a folder for a link to its folder, which
// holds another workbook under the copy's name; a file for that workbook) between the check of
// the copy and freexl's opening: the checked bytes are read, or the read is refused with the
// reason, never the other workbook. The copy lies in a private folder in the folder for temporary
// files only where no other user may rename anything on the way, else in the home folder where
// none may; nothing stays in either.
void TestExcelReader::xlsCopyWhereNoOtherUserRenames()
{
    QFETCH(QVector<int>, temporaries);
    QFETCH(QVector<int>, home);
    QFETCH(QString, where);
    using namespace Biff;
    if (::geteuid() != 0)
        QSKIP("another user's process needs root");
    QTemporaryDir top;
    QVERIFY(top.isValid() && own(top.path(), 0, 0755));
    if (!onlyRootAbove(top.path()))
        QSKIP("the folders above the test's own are not root's alone");
    const QString root = QFileInfo(top.path()).canonicalFilePath();
    const QString tmp = root + QStringLiteral("/tmp");
    const QString homeFolder = root + QStringLiteral("/home");
    const QString theirs = root + QStringLiteral("/theirs");
    const QString checked = root + QStringLiteral("/checked.xls");
    for (const QString& folder : { tmp, homeFolder, theirs })
        QVERIFY(QDir().mkdir(folder));
    const QByteArray sound
        = compoundFile(biffWorkbook({ { QStringLiteral("Blatt"), dimensions(1, 1) + number(0, 0, 7) + eof() } }));
    const QByteArray foreign
        = compoundFile(biffWorkbook({ { QStringLiteral("Fremd"), dimensions(1, 1) + number(0, 0, 1) + eof() } }));
    for (const auto& f :
        { std::make_pair(checked, sound), std::make_pair(theirs + QStringLiteral("/workbook.xls"), foreign),
            std::make_pair(theirs + QStringLiteral("/foreign.xls"), foreign) }) {
        QFile out(f.first);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(f.second) == f.second.size());
    }
    QVERIFY(own(tmp, temporaries.at(0), temporaries.at(1)) && own(homeFolder, home.at(0), home.at(1)));
    QVERIFY(own(theirs, 1001, 0755) && own(theirs + QStringLiteral("/workbook.xls"), 1001, 0644)
        && own(theirs + QStringLiteral("/foreign.xls"), 1001, 0644));

    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(homeFolder));
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", savedHome);
        XlsReader::beforeLibraryOpens = nullptr;
    });
    WithoutProc hidden(tmp);
    if (!hidden.hidden())
        QSKIP(qPrintable(hidden.error));
    OtherUser other(1001, tmp, theirs, theirs + QStringLiteral("/foreign.xls"));
    QVERIFY(other.running());
    // It can wherever another user may rename: a file of the reader's there is replaced.
    QFile probe(tmp + QStringLiteral("/probe"));
    QVERIFY(probe.open(QIODevice::WriteOnly) && probe.write("probe") == 5);
    probe.close();
    QCOMPARE(other.swap(), where == QLatin1String("temporaries") ? 0 : 1);
    QVERIFY(QFile::remove(probe.fileName()));
    QFile::remove(tmp + QStringLiteral("/aside-probe"));

    QString madeIn;
    int swapped = -1;
    XlsReader::beforeLibraryOpens = [&] {
        for (const QString& folder : { tmp, homeFolder }) {
            if (QDir(folder).entryList({ QStringLiteral(".lumo-xls-*") }, QDir::Dirs | QDir::Hidden).size() == 1)
                madeIn = folder == tmp ? QStringLiteral("temporaries") : QStringLiteral("home");
        }
        swapped = other.swap();
    };
    XlsReader reader;
    const bool opened = reader.open(checked);

    if (opened) {
        QCOMPARE(reader.sheetNames(), QStringList({ QStringLiteral("Blatt") }));
        QVERIFY(reader.selectSheet(0));
        QCOMPARE(reader.cell(0, 0), QVariant(7.0));
        QCOMPARE(swapped, 0);
    }
    QCOMPARE(madeIn, where);
    QCOMPARE(opened, !where.isEmpty());
    if (!opened) {
        QCOMPARE(reader.errorString(),
            QStringLiteral("Die Datei kann nicht sicher gelesen werden: im Ordner für temporäre Dateien (%1) wie im "
                           "persönlichen Ordner (%2), oder in einem Ordner darüber, können andere Benutzer Einträge "
                           "umbenennen.")
                .arg(tmp, homeFolder));
    }
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    QCOMPARE(QDir(tmp).entryList(everything), QStringList());
    QCOMPARE(QDir(homeFolder).entryList(everything), QStringList());
}

void TestExcelReader::packageEntries()
{
    XlsxPackage package;
    QVERIFY(package.open(path(QStringLiteral("rich.xlsx"))));
    QVERIFY(package.entryNames().contains(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Part names ignore letter case and may start with a slash.
    QVERIFY(package.contains(QStringLiteral("/XL/Workbook.xml")));
    QByteArray data;
    QVERIFY(package.read(QStringLiteral("/XL/Workbook.xml"), &data));
    QVERIFY(data.startsWith("<workbook"));
    QVERIFY(!package.read(QStringLiteral("xl/workbook.xml"), &data, 10));
    QVERIFY(data.isEmpty());
    QVERIFY(!package.read(QStringLiteral("xl/missing.xml"), &data));

    QVERIFY(package.open(path(QStringLiteral("oversized.xlsx"))));
    QVERIFY(package.entry(QStringLiteral("xl/worksheets/sheet1.xml")).isEmpty());
    QVERIFY(package.entry(QStringLiteral("xl/worksheets/sheet1.xml"), 100 * 1024 * 1024).size() > 80 * 1024 * 1024);
    QVERIFY(package.open(path(QStringLiteral("lyingsize.xlsx"))));
    QVERIFY(!package.read(QStringLiteral("xl/worksheets/sheet1.xml"), &data));
    QVERIFY(!package.open(path(QStringLiteral("truncated.xlsx"))));
    QVERIFY(!package.isOpen());
}

void TestExcelReader::refusedPackages_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason"); // empty: the package opens

    const QString overlap
        = QStringLiteral("Die Arbeitsmappe ist beschädigt: mehrere ihrer Teile überlappen sich in der Datei.");
    QTest::newRow("parts side by side") << "rich.xlsx" << QString();
    QTest::newRow("two names for one part") << "shared.xlsx" << overlap;
    QTest::newRow("a part inside another's bytes") << "nested.xlsx" << overlap;
    QTest::newRow("a part running into the directory") << "intodirectory.xlsx" << overlap;
    QTest::newRow("a part running one byte into the next") << "intonext.xlsx" << overlap;
    QTest::newRow("a part running one byte into the directory") << "byteintodirectory.xlsx" << overlap;
    QTest::newRow("a part claiming 300 MiB") << "claims300.xlsx"
                                             << "Die Arbeitsmappe ist zu groß: ihr Teil \"xl/worksheets/sheet1.xml\" "
                                                "ergäbe entpackt mehr als 256 MiB.";
    QTest::newRow("a stored part claiming a byte more")
        << "storedclaim.xlsx"
        << "Die Arbeitsmappe ist beschädigt: ihr Teil \"xl/media/s.bin\" gibt mehr Daten an, als er enthalten kann.";
    const QString tooLarge = QStringLiteral("Die Arbeitsmappe ist zu groß: sie ergäbe entpackt mehr als 512 MiB.");
    QTest::newRow("a part of 187 bytes claiming 200 MiB")
        << "claims200.xlsx"
        << "Die Arbeitsmappe ist beschädigt: ihr Teil \"xl/worksheets/sheet1.xml\" gibt mehr Daten an, als er "
           "enthalten kann.";
    QTest::newRow("sixteen names over 40 MiB") << "sixteen.xlsx" << tooLarge;
}

// Refused when opened, before anything is inflated, with the reason for the user's box.
void TestExcelReader::refusedPackages()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    XlsxPackage package;
    QCOMPARE(package.open(path(file)), reason.isEmpty());
    QCOMPARE(package.errorString(), reason);
    QString why;
    QScopedPointer<ExcelReader> reader(ExcelReader::create(path(file), &why));
    QCOMPARE(reader.isNull(), !reason.isEmpty());
    QCOMPARE(why, reason);
    if (reason.isEmpty())
        QCOMPARE(reader->cell(0, 0), QVariant(QStringLiteral("Rich ")));
}

QTEST_GUILESS_MAIN(TestExcelReader)
#include "tst_excelreader.moc"
