/*
 * Checks how LumoCsvWriter turns a QTextDocument into a semicolon-separated file. One test
 * compares the written bytes exactly; another writes a three-cell table and reads it back through
 * Python's csv module, so the quoting is judged by an independent reader. The error rows name
 * targets that cannot take the file and expect write() to return false.
 */
#include "documents/lumocsvwriter.h"
#include "pythonoracle.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

namespace {

// Reads a CSV file with Python's csv module, as a spreadsheet import would split it.
QJsonArray readWithPython(const QString& path)
{
    // newline='' hands line breaks inside quoted fields to the csv module unchanged. If the script
    // fails, the result is an empty array and the caller's size check fails.
    return runPythonOracle(QStringLiteral("import csv,json,sys\n"
                                          "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                          "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
        { path })
        .toArray();
}

} // namespace

class TestLumoCsvWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void headingAndTable();
    void fieldsReadBack_data();
    void fieldsReadBack();
    void writeErrors_data();
    void writeErrors();

private:
    QTemporaryDir dir;
};

void TestLumoCsvWriter::init()
{
    QVERIFY(dir.isValid());
}

void TestLumoCsvWriter::headingAndTable()
{
    QTextDocument doc;
    // Each paragraph ends in ";", so the cell with paragraphs a and b fills two fields and the row
    // becomes "three;a;b;;". The first row has only two cells, and its absent third one still
    // gives an empty field: "one;two;;".
    doc.setHtml(QStringLiteral("<p>Startliste</p><table><tr><th>one</th><td>two</td></tr>"
                               "<tr><td>three</td><td><p>a</p><p>b</p></td><td></td></tr></table>"));
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    LumoCsvWriter writer;
    QVERIFY(writer.write(path, &doc));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The table ends with an empty paragraph after it, which gives a line holding only ";".
    QCOMPARE(file.readAll(), QByteArray("Startliste;\n\none;two;;\nthree;a;b;;\n;\n"));
}

void TestLumoCsvWriter::fieldsReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    QTest::newRow("semicolon") << "Müller; Anna"
                               << "Müller; Anna";
    QTest::newRow("quotes") << "RV \"Adler\""
                            << "RV \"Adler\"";
    // U+2028 is Qt's line break within a paragraph. It must come back as a newline inside the same
    // field and not begin a new row.
    QTest::newRow("soft line break") << QStringLiteral("Zeile 1\u2028Zeile 2") << "Zeile 1\nZeile 2";
    // A leading apostrophe makes a spreadsheet take the field as text instead of computing it. The
    // rows below draw the line: "-3,5" is a plain number and stays as it is, while "+49 170 1234"
    // gets the apostrophe.
    QTest::newRow("formula") << "=1+1"
                             << "'=1+1";
    QTest::newRow("negative number") << "-3,5"
                                     << "-3,5";
    QTest::newRow("at") << "@x"
                        << "'@x";
    QTest::newRow("telephone") << "+49 170 1234"
                               << "'+49 170 1234";
    QTest::newRow("edge blanks") << " RV "
                                 << " RV ";
    QTest::newRow("umlauts") << "Jürgen Bäßler"
                             << "Jürgen Bäßler";
}

// The cell under test stands between "vor" and "nach". If its separators or quotes were written
// wrongly, the neighbours would shift or merge.
void TestLumoCsvWriter::fieldsReadBack()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QTextDocument doc;
    QTextTable* table = QTextCursor(&doc).insertTable(1, 3);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("vor"));
    table->cellAt(0, 1).firstCursorPosition().insertText(text);
    table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("nach"));
    const QString path = dir.filePath(QStringLiteral("fields.csv"));
    LumoCsvWriter writer;
    QVERIFY(writer.write(path, &doc));
    const QJsonArray rows = readWithPython(path);
    QJsonArray row;
    // The paragraphs around the table give rows of their own, so the table's row is found by its
    // first field. Without a match the row stays empty and the size check fails.
    for (const QJsonValue& r : rows)
        if (r.toArray().first().toString() == QLatin1String("vor"))
            row = r.toArray();
    QCOMPARE(row.size(), 4); // three fields and the empty one after the last ";"
    QCOMPARE(row.at(0).toString(), QStringLiteral("vor"));
    QCOMPARE(row.at(1).toString(), read);
    QCOMPARE(row.at(2).toString(), QStringLiteral("nach"));
}

// The two rows fail at different moments: /dev/full can be opened but refuses the data, while a
// file in a folder that does not exist cannot be opened at all.
void TestLumoCsvWriter::writeErrors_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("full disk") << "/dev/full";
    QTest::newRow("missing folder") << "missing/list.csv";
}

void TestLumoCsvWriter::writeErrors()
{
    QFETCH(QString, path);
    QTextDocument doc;
    // Only 600 characters, so a buffering file may notice the full device no earlier than when it
    // is flushed; that late error must reach the return value too.
    doc.setPlainText(QStringLiteral("Zeile\n").repeated(100));
    LumoCsvWriter writer;
    QVERIFY(!writer.write(path.startsWith(QLatin1Char('/')) ? path : dir.filePath(path), &doc));
}

QTEST_MAIN(TestLumoCsvWriter)
#include "tst_lumocsvwriter.moc"
