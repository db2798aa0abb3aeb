/*
 * Checks the RTF that LumoRtfWriter makes from a QTextDocument by searching the written file for
 * exact pieces. Most tests take a document from officeBody, add their content and pass it to
 * written(), which returns the bytes of the file. Several also run groupsBalanced over the result,
 * because one brace too many or too few can spoil the rest of an RTF file. The numbers expected
 * are mostly twips, 20 to a point, and follow from the page size set in officeBody.
 */
#include "documents/lumortfwriter.h"

#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

namespace {

// Depth of RTF groups: never below zero and back to zero at the end when the file is sound.
bool groupsBalanced(const QByteArray& rtf)
{
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '\\') {
            ++i; // a control symbol like \{ or \\ takes the next character with it
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            // Stopping at the first surplus brace matters: "}{" would count back to zero at the
            // end and still be broken.
            if (--depth < 0)
                return false;
        }
    }
    return depth == 0;
}

} // namespace

class TestLumoRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pageSetUpAndFooter();
    void columnWidthsAndHeaderRow();
    void twoParagraphsInACell();
    void characters_data();
    void characters();
    void listMarkers();
    void links_data();
    void links();
    void headerDocument();
    void fullDiskFails();

private:
    // Writes to the same file on each call, replacing the result of the call before. Without a
    // second argument no header is passed.
    QByteArray written(QTextDocument* doc, QTextDocument* header = nullptr);
    QTemporaryDir dir;
};

void TestLumoRtfWriter::init()
{
    QVERIFY(dir.isValid());
}

QByteArray TestLumoRtfWriter::written(QTextDocument* doc, QTextDocument* header)
{
    const QString path = dir.filePath(QStringLiteral("out.rtf"));
    LumoRtfWriter writer;
    // On failure the returned text contains none of the expected pieces, so a check that searches
    // for one fails and prints this reason.
    if (!writer.write(path, doc, header))
        return "write failed";
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// An empty document with a fixed page and font, on which the expected numbers rest. The parent
// owns it, so documents made with the test object live until that is destroyed.
static QTextDocument* officeBody(QObject* parent)
{
    auto* doc = new QTextDocument(parent);
    doc->setPageSize(QSizeF(535, 782));
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    return doc;
}

void TestLumoRtfWriter::pageSetUpAndFooter()
{
    QTextDocument* doc = officeBody(this);
    doc->setPlainText(QStringLiteral("Ergebnisliste"));
    const QByteArray rtf = written(doc);
    // The page size is the text area in points: 535 * 20 = 10700 twips plus two margins of 600
    // give the paper width 11900, and 782 * 20 + 1200 gives the height 16840.
    QVERIFY2(rtf.contains("\\paperw11900\\paperh16840\\margl600\\margr600\\margt600\\margb600\\pgnstarts1\\pgndec\n"),
        rtf.constData());
    // The footer's tab stops come from the same width: the centred one at half of 10700, the
    // right-aligned one at its end.
    QVERIFY(
        rtf.contains("{\\footer \\pard\\fs16\\line \\tqc\\tx5350 \\tqr\\tx10700\\chdate\\tab erstellt mit Tolka-Qt  "
                     "\\tab \\chpgn  / {\\field {\\*\\fldinst NUMPAGES \\\\*MERGEFORMAT}}\\par }\n"));
    // Font sizes are counted in half points, so 10 points appear as fs20.
    QVERIFY(rtf.contains("\\fs20 \n\\n\\pard \\ql Ergebnisliste\\par\n}"));
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}}"));
    QVERIFY(groupsBalanced(rtf));
}

void TestLumoRtfWriter::columnWidthsAndHeaderRow()
{
    QTextDocument* doc = officeBody(this);
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    // The third column is left without a width, so it takes what remains of the line.
    format.setColumnWidthConstraints(
        { QTextLength(QTextLength::PercentageLength, 20), QTextLength(QTextLength::PercentageLength, 30) });
    QTextTable* table = QTextCursor(doc).insertTable(2, 3, format);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("%1%2").arg(r).arg(c));
    const QByteArray rtf = written(doc);
    // Cell widths are in fiftieths of a percent, 20 * 50 = 1000 and 30 * 50 = 1500. The cellx
    // values are right edges measured from the left: 20 % of 10700 is 2140, 50 % is 5350, and the
    // last column ends at 10700.
    const QByteArray cells = "\\clftsWidth2\\clwWidth1000\\cellx2140\n\\clftsWidth2\\clwWidth1500\\cellx5350\n"
                             "\\clftsWidth0\\cellx10700\n{\n";
    QVERIFY2(rtf.contains("\n\\trowd\\trkeep\\trgaph50\\trautofit1\n\\trhdr\\trkeepfollow" + cells), rtf.constData());
    QVERIFY(rtf.contains("\n\\trowd\\trkeep\\trgaph50\\trautofit1\n" + cells));
    // Only the first row is marked as a header to be repeated; the second has the same cells
    // without the mark.
    QCOMPARE(rtf.count("\\trhdr"), 1);
    QVERIFY(rtf.contains("\\intbl\\ql 00\\cell\n\\intbl\\ql 01\\cell\n"));
    QVERIFY(rtf.contains("}\\row "));
    QVERIFY(groupsBalanced(rtf));
}

void TestLumoRtfWriter::twoParagraphsInACell()
{
    QTextDocument* doc = officeBody(this);
    QTextTable* table = QTextCursor(doc).insertTable(1, 1);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("eins"));
    cell.insertBlock();
    cell.insertText(QStringLiteral("zwei"));
    const QByteArray rtf = written(doc);
    // Both paragraphs stay in one cell: a line break separates them and a single cell mark follows
    // the second.
    QVERIFY2(rtf.contains("\\intbl\\ql eins\\n\\line\\pard \\ql zwei\\par\n\\cell\n"), rtf.constData());
}

void TestLumoRtfWriter::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("umlaut") << QString::fromUtf8("ä") << QByteArray("\\u228?");
    QTest::newRow("euro") << QString::fromUtf8("€") << QByteArray("\\u8364?");
    QTest::newRow("fullwidth") << QString(QChar(0xff01)) << QByteArray("\\u-255?");
    QTest::newRow("braces and backslash") << "{a\\b}" << QByteArray("\\{a\\\\b\\}");
    QTest::newRow("tilde") << "~" << QByteArray("\\'98");
    // The separator inside the text becomes a line break; the one at the end adds nothing before
    // the paragraph mark.
    QTest::newRow("soft break") << QStringLiteral("a\u2028b\u2028") << QByteArray("a\\line b\\par");
}

void TestLumoRtfWriter::characters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, rtf);
    QTextDocument* doc = officeBody(this);
    QTextCursor(doc).insertText(text);
    const QByteArray file = written(doc);
    // The prefix ties the expected text to the start of the paragraph, so characters put in front
    // of it would be noticed.
    QVERIFY2(file.contains("\\pard \\ql " + rtf), file.constData());
    QVERIFY(groupsBalanced(file));
}

void TestLumoRtfWriter::listMarkers()
{
    QTextDocument* doc = officeBody(this);
    QTextCursor cursor(doc);
    QTextListFormat alpha;
    alpha.setStyle(QTextListFormat::ListLowerAlpha);
    // The suffix is set to nothing, yet "a)" and "3." are expected: the punctuation comes from the
    // writer.
    alpha.setNumberSuffix(QString());
    cursor.insertList(alpha);
    cursor.insertText(QStringLiteral("erstens"));
    // A fresh block format takes the new paragraph out of the first list. The plain insertBlock
    // calls further down keep the list, which makes "z" its third item.
    cursor.insertBlock(QTextBlockFormat());
    QTextListFormat decimal;
    decimal.setStyle(QTextListFormat::ListDecimal);
    decimal.setNumberSuffix(QString());
    cursor.insertList(decimal);
    cursor.insertText(QStringLiteral("x"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("y"));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("z"));
    const QByteArray rtf = written(doc);
    QVERIFY2(rtf.contains("\\pard\\fi-300\\li650 a)\\tab erstens"), rtf.constData());
    QVERIFY(rtf.contains("\\pard\\fi-300\\li650 3.\\tab z"));
}

void TestLumoRtfWriter::links_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("field");
    // A target that starts with # is a place in the same document: the # is dropped and the \\l
    // switch is set before the name.
    QTest::newRow("bookmark") << "#results"
                              << QByteArray("{\\field{\\*\\fldinst HYPERLINK \\\\l \"results\"}{\\fldrslt ");
    QTest::newRow("web") << "https://example.org/a?b=1"
                         << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"https://example.org/a?b=1\"}{\\fldrslt ");
    // A quote or brace in the target must not end the field and start one of its own.
    QTest::newRow("hostile") << "x\"}}{\\field{\\*\\fldinst INCLUDETEXT \"/etc/passwd\"}}{"
                             << QByteArray("HYPERLINK \"x%22\\}\\}\\{\\\\field\\{\\\\*\\\\fldinst INCLUDETEXT "
                                           "%22/etc/passwd%22\\}\\}\\{\"}{\\fldrslt ");
    // The characters outside ASCII are written as their decimal code units, 20363 and 12360 for
    // the two Japanese ones, within the quoted target.
    QTest::newRow("non-Latin-1") << QString::fromUtf8("https://例え.jp/ä")
                                 << QByteArray("HYPERLINK \"https://\\u20363?\\u12360?.jp/\\u228?\"}");
}

void TestLumoRtfWriter::links()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, field);
    QTextDocument* doc = officeBody(this);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(target);
    // The braces in the name have to be escaped in the bookmark's start and in its end, or they
    // would open and close groups.
    link.setAnchorNames({ QStringLiteral("mark}{") });
    QTextCursor(doc).insertText(QStringLiteral("Liste"), link);
    const QByteArray rtf = written(doc);
    QVERIFY2(rtf.contains(field), rtf.constData());
    QVERIFY(rtf.contains("Liste{\\*\\bkmkstart mark\\}\\{}{\\*\\bkmkend mark\\}\\{}}} "));
    QVERIFY(groupsBalanced(rtf));
    QCOMPARE(rtf.count("{\\*\\fldinst"), 2); // the footer's page count and this link
}

void TestLumoRtfWriter::headerDocument()
{
    QTextDocument* doc = officeBody(this);
    doc->setPlainText(QStringLiteral("Inhalt"));
    // The header is a document of its own, written as a group with its own paragraphs ahead of the
    // page's content.
    QTextDocument header;
    header.setHtml(QStringLiteral("<p><b>Kopf</b></p>"));
    const QByteArray rtf = written(doc, &header);
    QVERIFY2(rtf.contains("{\\header \\n\\pard \\ql \\b "), rtf.constData());
    QVERIFY(rtf.contains("Kopf"));
    QVERIFY(rtf.contains("\\pard\\par}\n"));
    QVERIFY(groupsBalanced(rtf));
    // A later write without header has none.
    QVERIFY(!written(doc).contains("\\header"));
}

void TestLumoRtfWriter::fullDiskFails()
{
    QTextDocument* doc = officeBody(this);
    doc->setPlainText(QStringLiteral("Zeile\n").repeated(100));
    LumoRtfWriter writer;
    // Opening this device works and writing fails, possibly not before buffered data is flushed,
    // so write has to report that late error as well. In the second case the file cannot even be
    // opened.
    QVERIFY(!writer.write(QStringLiteral("/dev/full"), doc, nullptr));
    QVERIFY(!writer.write(dir.filePath(QStringLiteral("missing/out.rtf")), doc, nullptr));
}

QTEST_MAIN(TestLumoRtfWriter)
#include "tst_lumortfwriter.moc"
