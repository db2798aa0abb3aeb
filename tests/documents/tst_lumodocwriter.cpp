/*
 * Runs LumoDocWriter over small documents and checks the calls it makes, then its size helpers,
 * link targets and text constants. write() calls begin(), reports the document through virtual
 * hooks and closes with end(). A recording subclass turns each hook into one string, so a test
 * compares the whole list and catches a wrong order or a surplus call as well as a wrong value.
 * The recorder opens no file, which is why the name handed to write() has no effect. The size
 * helpers are static and are tested without a document.
 */
#include "documents/lumodocwriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>
#include <QtTest>

namespace {

// Logs every event of the walk, with whether it happened inside a table.
class RecordingWriter : public LumoDocWriter
{
public:
    // Nothing clears this list, so a second write() on the same recorder would add its events
    // after those of the first.
    QStringList events;
    bool failBegin = false;

protected:
    // Logs before it answers, so a refused start still leaves "begin" in the list.
    bool begin() override
    {
        events << QStringLiteral("begin");
        return !failBegin;
    }
    bool end() override
    {
        events << QStringLiteral("end");
        return true;
    }
    void tableStart(QTextTable* table) override
    {
        events << QStringLiteral("table %1x%2").arg(table->rows()).arg(table->columns());
    }
    void tableEnd() override { events << QStringLiteral("tableEnd"); }
    void rowStart(bool header) override { events << QStringLiteral("row %1").arg(header ? "H" : "D"); }
    void rowEnd(bool) override { events << QStringLiteral("rowEnd"); }
    // The position is the cell's own, so a cell that spans several columns or rows shows its top
    // left corner.
    void cellStart(const QTextTableCell& cell, bool header) override
    {
        events << QStringLiteral("cell %1,%2%3").arg(cell.row()).arg(cell.column()).arg(header ? " H" : "");
    }
    void frameStart(QTextFrame*) override { events << QStringLiteral("frame"); }
    void blockStart(const QTextBlock&) override { events << QStringLiteral("block"); }
    void pageBreak() override { events << QStringLiteral("pageBreak"); }
    void image(const QTextImageFormat& format) override { events << QStringLiteral("image ") + format.name(); }
    // The three parts go into one arg() call, which fills the markers in a single pass; a "%2" in
    // the document's own text would stay as it is. The T records what inTable() answers at the
    // moment of the call.
    void fragment(const QTextFragment& fragment, bool last) override
    {
        events << QStringLiteral("'%1'%2%3").arg(fragment.text(), last ? " last" : "", inTable() ? " T" : "");
    }
};

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name with _data,
// whose rows the test reads with QFETCH. The column names there must match the variable names in
// QFETCH.
class TestLumoDocWriter : public QObject
{
    Q_OBJECT

private slots:
    void walk_data();
    void walk();
    void failedBeginSkipsWalkAndEnd();
    void paperSize_data();
    void paperSize();
    void scaledPage_data();
    void scaledPage();
    void linkTarget_data();
    void linkTarget();
    void constants();
};

void TestLumoDocWriter::walk_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QStringList>("events");

    // A QTextDocument has at least one block even when empty, yet no "block" is expected: a block
    // without content is passed over. "frame" stands for the root frame; a table reports its own
    // event instead.
    QTest::newRow("empty document") << QString() << QStringList { "begin", "frame", "end" };
    QTest::newRow("fragments, last marked")
        << "<p>a<b>b</b></p>" << QStringList { "begin", "frame", "block", "'a'", "'b' last", "end" };
    // A break before a paragraph comes ahead of its "block"; in the next row, a break after it
    // follows its last fragment, even with no further paragraph.
    QTest::newRow("page break before") << "<p>a</p><p style='page-break-before:always'>b</p>"
                                       << QStringList { "begin", "frame", "block", "'a' last", "pageBreak", "block",
                                              "'b' last", "end" };
    QTest::newRow("page break after") << "<p style='page-break-after:always'>a</p>"
                                      << QStringList { "begin", "frame", "block", "'a' last", "pageBreak", "end" };
    // Both bits together give no break at all.
    QTest::newRow("policy 17") << "<p style='page-break-before:always;page-break-after:always'>a</p>"
                               << QStringList { "begin", "frame", "block", "'a' last", "end" };
    // The image is a fragment too, so 'x' is not marked last, and the image itself gives only its
    // own event without a text event.
    QTest::newRow("image") << "<p>x<img src='logo.png'></p>"
                           << QStringList { "begin", "frame", "block", "'x'", "image logo.png", "end" };
    // Each cell is reported once, where it starts. The first row jumps from 0,0 to 0,2 because a
    // covers two columns, and the third row begins at 2,1 because c reaches down into column 0.
    QTest::newRow("spans") << "<table><tr><td colspan=2>a</td><td>b</td></tr>"
                              "<tr><td rowspan=2>c</td><td>d</td><td>e</td></tr>"
                              "<tr><td>f</td><td>g</td></tr></table>"
                           << QStringList { "begin", "frame", "table 3x3", "row D", "cell 0,0", "block", "'a' last T",
                                  "cell 0,2", "block", "'b' last T", "rowEnd", "row D", "cell 1,0", "block",
                                  "'c' last T", "cell 1,1", "block", "'d' last T", "cell 1,2", "block", "'e' last T",
                                  "rowEnd", "row D", "cell 2,1", "block", "'f' last T", "cell 2,2", "block",
                                  "'g' last T", "rowEnd", "tableEnd", "end" };
    QTest::newRow("header row") << "<table><thead><tr><th>h</th></tr></thead><tr><td>d</td></tr></table><p>after</p>"
                                << QStringList { "begin", "frame", "table 2x1", "row H", "cell 0,0 H", "block",
                                       "'h' last T", "rowEnd", "row D", "cell 1,0", "block", "'d' last T", "rowEnd",
                                       "tableEnd", "block", "'after' last", "end" };
    // Breaks inside cells are not reported; after the inner table the outer one counts as outside.
    QTest::newRow("nested table") << "<table><tr><td><table><tr><td>in</td></tr></table></td><td>"
                                     "<p style='page-break-before:always'>out</p></td></tr></table>"
                                  << QStringList { "begin", "frame", "table 1x2", "row D", "cell 0,0", "table 1x1",
                                         "row D", "cell 0,0", "block", "'in' last T", "rowEnd", "tableEnd", "cell 0,1",
                                         "block", "'out' last", "rowEnd", "tableEnd", "end" };
}

void TestLumoDocWriter::walk()
{
    QFETCH(QString, html);
    QFETCH(QStringList, events);
    QTextDocument doc;
    doc.setHtml(html);
    RecordingWriter writer;
    QVERIFY(writer.write(QStringLiteral("unused"), &doc));
    QCOMPARE(writer.events, events);
}

void TestLumoDocWriter::failedBeginSkipsWalkAndEnd()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("text"));
    RecordingWriter writer;
    writer.failBegin = true;
    // A refused begin() must make write() return false and be the last hook called: no frame, and
    // no end() for something that never started.
    QVERIFY(!writer.write(QStringLiteral("unused"), &doc));
    QCOMPARE(writer.events, QStringList { "begin" });
    QVERIFY(!writer.write(QStringLiteral("unused"), nullptr));
}

void TestLumoDocWriter::paperSize_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QSizeF>("paper");

    // The size passed in is the text area, not the sheet: 535 x 782 points plus 60 in each
    // direction gives A4, 595 x 842.
    QTest::newRow("office body") << QSizeF(535, 782) << int(QPageSize::Point) << QSizeF(595, 842);
    QTest::newRow("landscape") << QSizeF(782, 535) << int(QPageSize::Point) << QSizeF(842, 595);
    QTest::newRow("no size") << QSizeF(-1, -1) << int(QPageSize::Point) << QSizeF(595, 842);
    QTest::newRow("A4 exact") << QSizeF(595, 842) << int(QPageSize::Point) << QSizeF(595, 842);
    // 190 x 277 cannot be the text area of an A4 sheet in points, so it is taken as millimetres:
    // A4 is 210 x 297 mm, 20 more each way. The result is still in the unit asked for.
    QTest::newRow("millimetres to points") << QSizeF(190, 277) << int(QPageSize::Point) << QSizeF(595, 842);
    QTest::newRow("letter in inches") << QSizeF(8.5, 11) << int(QPageSize::Inch) << QSizeF(8.5, 11);
    QTest::newRow("A5 in millimetres") << QSizeF(148, 210) << int(QPageSize::Millimeter) << QSizeF(148, 210);
    // The width would just fit B3, about 1000.6 points wide, but the height of 2000 does not. An
    // invalid size is the expected answer, written here as a default QSizeF.
    QTest::newRow("larger than B3") << QSizeF(1000, 2000) << int(QPageSize::Point) << QSizeF();
}

void TestLumoDocWriter::paperSize()
{
    QFETCH(QSizeF, size);
    QFETCH(int, unit);
    QFETCH(QSizeF, paper);
    const QSizeF result = LumoDocWriter::paperSize(size, QPageSize::Unit(unit));
    if (!paper.isValid()) {
        QVERIFY(!result.isValid());
        return;
    }
    // Rounds to tenths, so 8.5 inches stays 8.5 while tiny conversion errors vanish. A4 must still
    // come out as whole points: 595.28 would become 595.3 and fail.
    QCOMPARE(QSizeF(qRound(result.width() * 10) / 10.0, qRound(result.height() * 10) / 10.0), paper);
}

void TestLumoDocWriter::scaledPage_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QSizeF>("expected");

    QTest::newRow("points stay") << QSizeF(535, 782) << int(QPageSize::Point) << QSizeF(535, 782);
    // Unlike paperSize(), scaledPage() adds no margins and only converts: 190 mm * 72 / 25.4 is
    // about 538.6 points.
    QTest::newRow("millimetres to points")
        << QSizeF(190, 277) << int(QPageSize::Point) << QSizeF(190 * 72 / 25.4, 277 * 72 / 25.4);
    // The size is recognised as points although inches are asked for: 576 / 72 = 8 and 792 / 72 =
    // 11.
    QTest::newRow("points to inches") << QSizeF(576, 792) << int(QPageSize::Inch) << QSizeF(8, 11);
    QTest::newRow("no size") << QSizeF(-1, -1) << int(QPageSize::Point) << QSizeF(535, 782);
    // A size that fits no known unit comes back unchanged, whereas a missing size, in the row
    // above, falls back to 535 x 782 points.
    QTest::newRow("unit unknown") << QSizeF(20, 30) << int(QPageSize::Point) << QSizeF(20, 30);
}

void TestLumoDocWriter::scaledPage()
{
    QFETCH(QSizeF, size);
    QFETCH(int, unit);
    QFETCH(QSizeF, expected);
    const QSizeF result = LumoDocWriter::scaledPage(size, QPageSize::Unit(unit));
    QVERIFY2(qAbs(result.width() - expected.width()) < 1e-6 && qAbs(result.height() - expected.height()) < 1e-6,
        qPrintable(QStringLiteral("%1 x %2").arg(result.width()).arg(result.height())));
}

void TestLumoDocWriter::linkTarget_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("expected");

    // The base becomes a file URL while the link is a plain path; both name the same file, so only
    // the fragment is left. A different file keeps its full target even with the same fragment.
    QTest::newRow("into the document") << "/path/doc.html"
                                       << "/path/doc.html#top"
                                       << "#top";
    QTest::newRow("other file") << "/path/doc.html"
                                << "/path/other.html#top"
                                << "/path/other.html#top";
    QTest::newRow("web") << "/path/doc.html"
                         << "https://example.org/a"
                         << "https://example.org/a";
    QTest::newRow("no base") << QString() << "/path/doc.html#top"
                             << "/path/doc.html#top";
}

void TestLumoDocWriter::linkTarget()
{
    QFETCH(QString, base);
    QFETCH(QString, href);
    QFETCH(QString, expected);

    // linkTarget reads the base URL of the document being written: ask from inside a write.
    class LinkWriter : public LumoDocWriter
    {
    public:
        QString found;

    protected:
        // The test document holds a single fragment, so one string is enough to keep its target.
        void fragment(const QTextFragment& fragment, bool) override { found = linkTarget(fragment.charFormat()); }
    };
    QTextDocument doc;
    if (!base.isEmpty())
        doc.setBaseUrl(QUrl::fromLocalFile(base));
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(href);
    QTextCursor(&doc).insertText(QStringLiteral("link"), link);
    LinkWriter writer;
    QVERIFY(writer.write(QString(), &doc));
    QCOMPARE(writer.found, expected);
    // Outside a write the target stays as it is.
    QCOMPARE(writer.linkTarget(link), href);
}

void TestLumoDocWriter::constants()
{
    QCOMPARE(LumoDocWriter::lineSeparator(), QString(QChar(0x2028)));
    QCOMPARE(LumoDocWriter::objectReplacement(), QString(QChar(0xfffc)));
    QCOMPARE(LumoDocWriter::noBreakSpace(), QString(QChar(0xa0)));
    QCOMPARE(LumoDocWriter::a4PageSize().toSize(), QSize(595, 842));
    // The creators' page break comes back from Qt's HTML import as a break the walker reports.
    QTextDocument doc;
    // The text and the closing tag are added behind pageBreakHtml(), which therefore has to leave
    // a paragraph open.
    doc.setHtml(QStringLiteral("<p>a</p>") + LumoDocWriter::pageBreakHtml() + QStringLiteral("b</p>"));
    // The policy must be exactly the break before: combined with the break after it would be 1 +
    // 16 = 17, which the walker reports as no break.
    QCOMPARE(doc.begin().next().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
}

// Provides main() with the application object that fonts and text layout need. The moc file is
// included below because a class with Q_OBJECT is declared in this source file rather than in a
// header.
QTEST_MAIN(TestLumoDocWriter)
#include "tst_lumodocwriter.moc"
