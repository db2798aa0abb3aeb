/*
 * Checks the HTML that LumoHtmlWriter makes from a QTextDocument, mostly by comparing it byte for
 * byte, so any change in tags, tabs or line breaks shows up here. Documents are built from HTML or
 * with a cursor, then written in one go to a buffer, a file or a device that stops accepting data.
 * Most tests look at the body alone and go through bodyOf; the page head is checked separately.
 * The default font is set before writing because the head and the size tags depend on it.
 */
#include "documents/lumohtmlwriter.h"
#include "failingdevice.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

namespace {

// The head expected for a document whose default font is Arial at 10 points; another size or
// family would change the style block.
const char* pageHead10 = "<!DOCTYPE html>\n<html>\n<head>\n<title></title>\n<meta http-equiv=\"Content-Type\" "
                         "content=\"text/html; charset=UTF-8\">\n<style>\nbody { \n font-size: 10pt;\n font-family: "
                         "Arial, sans-serif;\n}\n </style>\n</head>\n<body>\n";

// Returns what the writer puts out in bodyOnly mode, without head and closing tags. The buffer is
// passed unopened, so opening it is the writer's part. A failed write gives a text that matches no
// expected body, and the comparison then shows the reason.
QByteArray bodyOf(QTextDocument* doc, bool plainSpaces = false)
{
    QBuffer buffer;
    LumoHtmlWriter writer;
    writer.bodyOnly = true;
    writer.plainSpaces = plainSpaces;
    if (!writer.write(&buffer, doc))
        return "write failed";
    return buffer.data();
}

// A format that sets the point size and nothing else, so the other properties come from the
// document's default.
QTextCharFormat sized(qreal points)
{
    QTextCharFormat f;
    f.setFontPointSize(points);
    return f;
}

} // namespace

class TestLumoHtmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void emptyDocumentFile();
    void smallDefaultFontHasNoStyle();
    void markup_data();
    void markup();
    void fontSizes();
    void boldThenItalicOff();
    void softBreaks();
    void headerCellWithoutAlignment();
    void hostileTargetsStayInTheirAttributes();
    void failingDevices_data();
    void failingDevices();

private:
    // Holds the files of the tests that write to a path; it is removed together with the test
    // object.
    QTemporaryDir dir;
};

void TestLumoHtmlWriter::init()
{
    QVERIFY(dir.isValid());
}

void TestLumoHtmlWriter::emptyDocumentFile()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    const QString path = dir.filePath(QStringLiteral("empty.html"));
    LumoHtmlWriter writer;
    QVERIFY(writer.write(path, &doc));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // With bodyOnly left at its default the file is the head, the body of one empty paragraph and
    // the closing tags.
    QCOMPARE(file.readAll(), QByteArray(pageHead10) + "</p>\n<p></p>\n\n</body></html>");
}

// With a default font of 5 points neither the style block nor size tags are written, even though
// the text at 14 points is far larger than the default.
void TestLumoHtmlWriter::smallDefaultFontHasNoStyle()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 5));
    QTextCursor(&doc).insertText(QStringLiteral("a"), sized(14));
    QBuffer buffer;
    LumoHtmlWriter writer;
    QVERIFY(writer.write(&buffer, &doc));
    QVERIFY(!buffer.data().contains("<style>"));
    QVERIFY(!buffer.data().contains("<big>"));
    QVERIFY(buffer.data().startsWith("<!DOCTYPE html>"));
}

// Each row gives a piece of HTML, the plainSpaces setting and the exact body expected after the
// HTML has passed through a QTextDocument. What Qt adds or drops on import is therefore part of
// the expected text.
void TestLumoHtmlWriter::markup_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("plainSpaces");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("escaping") << "<p>a &lt; b &amp; &quot;c&quot; 'd' &gt;</p>" << false
                              << QByteArray("a &lt; b &amp; &quot;c&quot; &#039;d&#039; &gt;</p>\n<p></p>\n");
    QTest::newRow("second paragraph aligned, page break")
        << "<p>a</p><p align=right style='page-break-before:always'>b</p><p align=center>c</p>" << false
        << QByteArray("a</p>\n<p align=\"right\" style='page-break-before:always'>b</p>\n<p align=\"center\">c</p>\n"
                      "<p></p>\n");
    // The bytes C2 A0 are a no-break space in UTF-8. Each of the three is kept as its own entity
    // here, while in the next row, with plainSpaces, the whole run becomes one ordinary space.
    QTest::newRow("spaces kept") << QString::fromUtf8("<p>a\xC2\xA0\xC2\xA0\xC2\xA0z</p>") << false
                                 << QByteArray("a&nbsp;&nbsp;&nbsp;z</p>\n<p></p>\n");
    QTest::newRow("spaces plain") << QString::fromUtf8("<p>a\xC2\xA0\xC2\xA0\xC2\xA0z</p>") << true
                                  << QByteArray("a z</p>\n<p></p>\n");
    // Qt's import makes th cells bold and centres them unless they name an alignment, hence the
    // centre on "Name" and the right on "Pkt". The width appears only on the cell that had one.
    QTest::newRow("table with header")
        << "<table width='100%'><thead><tr><th width='30%'>Name</th><th align=right>Pkt</th></tr></thead>"
           "<tr><td>A</td><td align=right>1</td></tr></table>"
        << false
        << QByteArray("</p>\n<table width=\"100%\">\n\t<thead><tr>\n\t\t<th width=\"30%\"  "
                      "align=\"center\">\n<b>Name</b>\t\t</th>\n"
                      "\t\t<th align=\"right\">\n<b>Pkt</b>\t\t</th>\n\t</tr></thead>\n\t<tr>\n\t\t<td>\nA\t\t</td>\n"
                      "\t\t<td align=\"right\">\n1\t\t</td>\n\t</tr>\n</table>\n<p></p>\n<p></p>\n");
    // The list must be closed before the paragraph opens, or "after" would belong to its last
    // item.
    QTest::newRow("paragraph after list") << "<ul><li>x</li><li>y</li></ul><p>after</p>" << false
                                          << QByteArray("<ul><li>x</li>\n<li>y</li>\n</ul><p>after</p>\n<p></p>\n");
    // The bold tag stays open across the link and is not closed and reopened around it.
    QTest::newRow("link in bold") << "<p><b>a <a href='http://x.org/'>link</a> b</b></p>" << false
                                  << QByteArray("<b>a <a href=\"http://x.org/\">link</a> b</b></p>\n<p></p>\n");
    QTest::newRow("colour") << "<p>a<font color=#ff0000>red</font>b</p>" << false
                            << QByteArray("a<font color=\"#ff0000\" >red</font>b</p>\n<p></p>\n");
    QTest::newRow("anchor") << "<p><a name=top></a>x</p>" << false
                            << QByteArray("<a name=\"top\"></a>x</p>\n<p></p>\n");
    // Umlauts are written as their UTF-8 bytes and not as entities, which fits the charset named
    // in the head.
    QTest::newRow("umlauts as UTF-8") << QString::fromUtf8("<p>Jürgen Bäßler</p>") << false
                                      << QByteArray("J\xC3\xBCrgen B\xC3\xA4\xC3\x9F"
                                                    "ler</p>\n<p></p>\n");
}

void TestLumoHtmlWriter::markup()
{
    QFETCH(QString, html);
    QFETCH(bool, plainSpaces);
    QFETCH(QByteArray, body);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    doc.setHtml(html);
    QCOMPARE(bodyOf(&doc, plainSpaces), body);
}

void TestLumoHtmlWriter::fontSizes()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("big"), sized(14));
    // The empty format takes the text back to the default size. Against 10 points, 14 gives two
    // big tags and 7 gives one small tag.
    cursor.insertText(QStringLiteral("normal"), QTextCharFormat());
    cursor.insertText(QStringLiteral("small"), sized(7));
    QCOMPARE(bodyOf(&doc), QByteArray("<big><big>big</big></big>normal<small>small</small></p>\n<p></p>\n"));
}

void TestLumoHtmlWriter::boldThenItalicOff()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QTextCursor cursor(&doc);
    QTextCharFormat both;
    both.setFontWeight(QFont::Bold);
    both.setFontItalic(true);
    cursor.insertText(QStringLiteral("both"), both);
    // An empty format switches off bold and italic at the same place, so both tags have to be
    // closed before "plain".
    cursor.insertText(QStringLiteral("plain"), QTextCharFormat());
    QCOMPARE(bodyOf(&doc), QByteArray("<i><b>both</i></b>plain</p>\n<p></p>\n"));
}

void TestLumoHtmlWriter::softBreaks()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    // A separator between two texts becomes a br tag; the one at the end of the paragraph gives
    // none, as the paragraph ends there anyway.
    QTextCursor(&doc).insertText(
        QStringLiteral("a") + LumoDocWriter::lineSeparator() + QStringLiteral("b") + LumoDocWriter::lineSeparator());
    QCOMPARE(bodyOf(&doc), QByteArray("a<br>\nb</p>\n<p></p>\n"));
}

void TestLumoHtmlWriter::headerCellWithoutAlignment()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    // Built with a cursor, the header cell has neither an alignment nor bold text of its own,
    // unlike a th that came in through setHtml. It gets align="left" from the writer, while the
    // ordinary cell gets no attribute.
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    QTextTable* table = QTextCursor(&doc).insertTable(2, 1, format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("h"));
    table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("d"));
    const QByteArray body = bodyOf(&doc);
    QVERIFY2(body.contains("\t\t<th align=\"left\">\nh\t\t</th>\n"), body.constData());
    QVERIFY2(body.contains("\t\t<td>\nd\t\t</td>\n"), body.constData());
}

// Quotes and angle brackets in a link target, an anchor name or an image name must come out as
// entities. A raw quote would end the attribute, and what follows would be read as markup.
void TestLumoHtmlWriter::hostileTargetsStayInTheirAttributes()
{
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    QTextCursor cursor(&doc);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("\"><script>alert(1)</script>"));
    link.setAnchorNames({ QStringLiteral("x\"><b>") });
    cursor.insertText(QStringLiteral("club"), link);
    QTextImageFormat image;
    image.setName(QStringLiteral("a.png\" onerror=\"alert(1)"));
    cursor.insertImage(image);
    const QByteArray body = bodyOf(&doc);
    // The raw forms must be missing; the two checks after it make sure that the same characters
    // are there in escaped form and were not simply dropped.
    QVERIFY2(!body.contains("<script>") && !body.contains("\"><s") && !body.contains("\" onerror"), body.constData());
    QVERIFY(body.contains("<a name=\"x&quot;&gt;&lt;b&gt;\"></a><a href=\"&quot;&gt;&lt;script&gt;"));
    QVERIFY(body.contains("<img src=\"a.png&quot; onerror=&quot;alert(1)\" >"));
}

void TestLumoHtmlWriter::failingDevices_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("full disk") << "/dev/full";
    QTest::newRow("missing folder") << "missing/list.html";
    // The empty target selects the device that fails part of the way through, instead of a path.
    QTest::newRow("device full half way") << QString();
}

void TestLumoHtmlWriter::failingDevices()
{
    QFETCH(QString, target);
    QTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    // 200 lines of 6 characters are 1200 bytes before any markup, well beyond the 300 that the
    // device below takes.
    doc.setPlainText(QStringLiteral("Zeile\n").repeated(200));
    LumoHtmlWriter writer;
    if (target.isEmpty()) {
        FailingDevice device(300);
        QVERIFY(!writer.write(&device, &doc));
        // The device took exactly its 300 bytes, so the error came in the middle of the output and
        // still had to reach the return value.
        QCOMPARE(device.written.size(), 300);
        return;
    }
    QVERIFY(!writer.write(target.startsWith(QLatin1Char('/')) ? target : dir.filePath(target), &doc));
}

QTEST_MAIN(TestLumoHtmlWriter)
#include "tst_lumohtmlwriter.moc"
