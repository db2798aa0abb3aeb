/*
 * Tests the list behind start lists, result lists and progress lists: its category texts, its
 * sorting and the HTML made from it. Small builders allocate zeroed entries of one struct, which
 * serves as category header, starter or pause depending on its start number; each test appends
 * them in print order and then sorts or renders. Sorting is checked through a compact string of
 * the order, HTML mostly by searching the markup. Where the visible result matters, the HTML is
 * loaded into a QTextDocument and read back. Points are in hundredths throughout, and the render
 * mode is 0 for a final list, 1 for a start list and 2 for a progress list.
 */
#include "reglementfixture.h"

#include "core/lumohelpers.h"
#include "core/reglementdb.h"
#include "scoring/startergebnislist.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>
#include <cstring>

namespace {

// sortByPlatz() expects these numbers spelled out as H33 and H42, and categoryTexts() relies on
// the sex and age class they stand for, so changing a value here means changing those expectations
// too.
const int catA = 33; // 1er, male, age class 1
const int catB = 42; // 1er, female, age class 2

// Builds one zeroed entry on the heap. Fields without a parameter, such as club, nation, OOC or
// aufgestellt, stay 0 or empty until a test sets them through the list.
StartErgebnisList_t* entry(int nr, int cat, const char* name = "", int platz = 0, int result = 0)
{
    auto* e = new StartErgebnisList_t;
    memset(e, 0, sizeof(*e));
    e->Startnummer = nr;
    e->combinedID = cat;
    e->Platz = platz;
    e->Ergebnis = result;
    // A starter's sheet ID equals its start number, so riderNamesAndEscaping() can address start
    // number 101 as WbID 101. Headers (0) and pauses (-1) get no sheet.
    e->WbID = nr > 0 ? nr : 0;
    // Copies at most one byte less than the buffer; the last byte is still 0 from the memset, so a
    // name that is too long is cut but stays terminated.
    strncpy(e->WbName, name, sizeof(e->WbName) - 1);
    return e;
}

// Start number 0 is what makes an entry a header. Its other fields then take on header meanings:
// aufgestellt holds the begin time in seconds of the day, Ergebnis the qualification threshold.
StartErgebnisList_t* header(int cat, const char* text = "")
{
    return entry(0, cat, text);
}

// A pause of the given seconds before start number `before`.
StartErgebnisList_t* pause(int seconds, int before)
{
    // Start number -1 marks the pause. It reuses two starter fields: aufgestellt for the length in
    // seconds and Platz for the start number that follows. Its category is 0, so it belongs to no
    // header.
    StartErgebnisList_t* e = entry(-1, 0);
    e->aufgestellt = seconds;
    e->Platz = before;
    return e;
}

// "H<cat>" for headers, "P" for pauses, the start number for starters.
QString layout(const StartErgebnisList& list)
{
    QStringList parts;
    for (const StartErgebnisList_t* e : list) {
        // The start number alone decides the kind, so 0 and -1 have to be tested before the
        // general case, which would print them as plain numbers.
        if (e->Startnummer == 0)
            parts << QString("H%1").arg(e->combinedID);
        else if (e->Startnummer == -1)
            parts << "P";
        else
            parts << QString::number(e->Startnummer);
    }
    return parts.join(' ');
}

int countOf(const QString& text, const QString& what)
{
    return text.count(what);
}

// The rows of every table of a rendered document, each as its cells' texts.
QList<QStringList> tableRows(const QTextDocument& doc)
{
    // Only tables directly under the root frame are visited; a table nested in a cell would not
    // give rows of its own. The rows of several tables follow each other in one list without a
    // separator.
    QList<QStringList> rows;
    for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        // The cast gives null for a frame that is no table; testing the pointer in the loop
        // condition skips such a frame without a separate branch.
        for (int r = 0; table && r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                // Inside a spanning cell cellAt() returns the same cell for each column it covers.
                // Comparing its start column with c takes the text once: a title over five columns
                // gives one entry, not five.
                const QTextTableCell cell = table->cellAt(r, c);
                if (cell.column() != c)
                    continue; // the rest of a spanning cell
                QTextCursor text = cell.firstCursorPosition();
                text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << text.selectedText().trimmed();
            }
            rows << cells;
        }
    }
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a test once per row of the
// function with the same name plus _data. There is no shared fixture, so the tests do not depend
// on each other's order.
class TestStartErgebnisList : public QObject
{
    Q_OBJECT

private slots:
    void pointsText_data();
    void pointsText();
    void categoryTexts();
    void sortByPlatz();
    void sortByStartnummer_data();
    void sortByStartnummer();
    void pageBreakOnlyBeforeSecondFloor();
    void timesPausesAndNextDay();
    void timeTexts();
    void finalListMarksAndOrder();
    void qualificationMark_data();
    void qualificationMark();
    void progressModeKeepsOnlyTitleAndClubFlags();
    void limitAcrossCategories();
    void continuousTableWithCodesAndNation();
    void riderNamesAndEscaping();
    void juryAndEmptyList();
};

void TestStartErgebnisList::pointsText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");

    // The same 1234 hundredths print as 12,34 in a final or progress list but as a blank to fill
    // in on a start list, where points are written by hand.
    QTest::newRow("scored final") << 0 << 1234 << "12,34";
    QTest::newRow("scored start list") << 1 << 1234 << "_____,___";
    QTest::newRow("scored progress") << 2 << 1234 << "12,34";
    QTest::newRow("zero final") << 0 << 0 << "0,00";
    QTest::newRow("zero progress") << 2 << 0 << "0,00";
    // Shown as ranked: two starters below 0 are told apart as their places are.
    QTest::newRow("negative final") << 0 << -5 << "-0,05";
    QTest::newRow("negative progress") << 2 << -5 << "-0,05";
    // Three values are states, not points: -99999 is absent, -99998 has a medical certificate and
    // -100000 has no score yet. Absent and certificate show even on a start list, while the
    // unscored value changes its text with the mode. An ordinary negative result such as -5 must
    // not be mistaken for one of them.
    QTest::newRow("fehlt final") << 0 << -99999 << "Fehlt";
    QTest::newRow("fehlt start list") << 1 << -99999 << "Fehlt";
    QTest::newRow("fehlt progress") << 2 << -99999 << "Fehlt";
    QTest::newRow("attest start list") << 1 << -99998 << "Attest";
    QTest::newRow("unscored final") << 0 << -100000 << "Fehlt";
    QTest::newRow("unscored start list") << 1 << -100000 << "_____,___";
    QTest::newRow("unscored progress") << 2 << -100000 << "";
    QTest::newRow("unscored other mode") << 3 << -100000 << "0,00";
}

void TestStartErgebnisList::pointsText()
{
    QFETCH(int, mode);
    QFETCH(int, result);
    QFETCH(QString, text);
    // This entry goes into no list, so the scoped pointer has to free it, also when a comparison
    // fails and returns early.
    QScopedPointer<StartErgebnisList_t> e(entry(101, catA, "x", 0, result));
    QCOMPARE(StartErgebnisList::pointsText(mode, e.data()), text);
    // A null entry must give an empty text. QCOMPARE treats a null and an empty QString as equal,
    // so this does not tell which of the two comes back.
    QCOMPARE(StartErgebnisList::pointsText(mode, nullptr), QString(""));
}

void TestStartErgebnisList::categoryTexts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.ldb");
    // "Einer Kunstradsport Junior Schülerinnen" is 40 bytes with the 'ü' across byte 31.
    ReglementFixture fixture;
    // Each age class carries a male and a female text. catA reads the male text of class 1 and
    // catB the female text of class 2; an "x" turning up in a result would mean that the wrong
    // side or class was read.
    fixture.disziplin(1, "Einer Kunstradsport")
        .altersklasse(1, 0, 99, 1, 0, "Junioren AB", "x")
        .altersklasse(2, 0, 99, 1, 0, "x", "Junior Schülerinnen");
    QVERIFY2(fixture.write(path), qPrintable(fixture.errorText()));
    ReglementDB reglement;
    QVERIFY(reglement.open(path, true));

    StartErgebnisList list;
    list.append(header(catB));
    list.append(header(catA, "old"));
    // Marks the club field so that an unwanted write shows. The text for catA is 20 + 11 = 31
    // bytes and just fits into the name, so nothing may spill over into the club.
    strcpy(list.at(1)->Verein, "XYZ");
    list.append(entry(101, catA, "Sheet"));
    list.append(header(5)); // no valid category: left alone
    list.setDisziTexts(&reglement);

    const QString long40 = QString::fromUtf8("Einer Kunstradsport Junior Schülerinnen");
    QCOMPARE(long40.toUtf8().size(), 40);
    // A category text too long for the name field runs on in the club field: 31 bytes here and the
    // remaining 9 there. The cut goes through the two bytes of the 'ü', so neither half is valid
    // UTF-8 at the seam; disziText() must join the bytes before decoding them.
    QCOMPARE(int(strlen(list.at(0)->WbName)), 31);
    QCOMPARE(int(strlen(list.at(0)->Verein)), 9);
    QCOMPARE(StartErgebnisList::disziText(list.at(0)), long40);
    // exactly 31 bytes: the club part stays as it was
    QCOMPARE(QString(list.at(1)->WbName), QString("Einer Kunstradsport Junioren AB"));
    QCOMPARE(QString(list.at(1)->Verein), QString("XYZ"));
    QCOMPARE(QString(list.at(2)->WbName), QString("Sheet"));
    QCOMPARE(StartErgebnisList::disziText(list.at(2)), QString());
    // The isNull() checks matter because QCOMPARE accepts an empty string for a null one. Null
    // tells "no header" (a starter or no entry) apart from a header whose text is empty.
    QVERIFY(StartErgebnisList::disziText(list.at(2)).isNull());
    QCOMPARE(StartErgebnisList::disziText(list.at(3)), QString(""));
    QVERIFY(StartErgebnisList::disziText(nullptr).isNull());

    // without a rule book nothing changes
    list.at(3)->WbName[0] = 'q';
    list.setDisziTexts(nullptr);
    QCOMPARE(list.at(3)->WbName[0], 'q');
}

void TestStartErgebnisList::sortByPlatz()
{
    StartErgebnisList list;
    list.append(header(catA));
    list.append(entry(101, catA, "p3", 3));
    list.append(entry(102, catA, "p1a", 1));
    list.append(entry(103, catA, "p2", 2));
    list.append(entry(104, catA, "p1b", 1));
    list.append(header(catB));
    list.append(entry(105, catB, "q2", 2));
    list.append(entry(106, catB, "q0", 0));
    list.sortByPlatz();
    // Each category is sorted on its own and headers keep their position. Equal places keep their
    // input order, so 102 stays before 104, and place 0 comes first, so 106 precedes 105.
    QCOMPARE(layout(list), QString("H33 102 104 103 101 H42 106 105"));
}

void TestStartErgebnisList::sortByStartnummer_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // A copy of a category's header goes before each run of its starters.
    QTest::newRow("interleaved categories") << "H33 103:33 101:33 H42 102:42"
                                            << "H33 101 H42 102 H33 103";
    // The header of a category without starters is freed.
    QTest::newRow("orphan header") << "H33 101:33 H42 H99 102:99"
                                   << "H33 101 H99 102";
    // A pause stays directly before its starter.
    QTest::newRow("pause moves with its starter") << "H33 106:33 P 105:33 101:33"
                                                  << "H33 101 P 105 106";
    QTest::newRow("pause stays when another moves") << "H33 P 105:33 101:33"
                                                    << "H33 101 P 105";
    // Category 66 has no header in the list, so 101 is placed without one. It must not end up
    // under H33, which therefore moves down to stand before 102.
    QTest::newRow("starter without header") << "H33 102:33 101:66"
                                            << "101 H33 102";
}

void TestStartErgebnisList::sortByStartnummer()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    StartErgebnisList list;
    // Tokens read "H<cat>", "P" or "<number>:<cat>". The expected strings leave out the category
    // because layout() does not print it. The pause length of 600 plays no part in the order.
    for (const QString& token : in.split(' ')) {
        if (token.startsWith('H'))
            list.append(header(token.mid(1).toInt()));
        else if (token == "P")
            list.append(pause(600, 0));
        else
            list.append(entry(token.section(':', 0, 0).toInt(), token.section(':', 1, 1).toInt()));
    }
    list.sortByStartnummer();
    QCOMPARE(layout(list), out);
}

void TestStartErgebnisList::pageBreakOnlyBeforeSecondFloor()
{
    StartErgebnisList list;
    list.append(header(catA, "Kategorie A"));
    // The hundreds of the start number stand for the floor: 101 to 105 are on the first, 201 to
    // 203 on the second. Only the step from 105 to 201 may start a new page, not a step within a
    // floor.
    for (int nr : { 101, 102, 103, 104, 105 })
        list.append(entry(nr, catA, "a"));
    list.append(header(catB, "Kategorie B"));
    for (int nr : { 201, 202, 203 })
        list.append(entry(nr, catB, "b"));
    QString html;
    StartErgebnisList::toHtml(html, list, 1, nullptr, 0x2, 0, 0, nullptr, nullptr);
    // The break must close the running table before the paragraph that forces the new page. The
    // match is on the exact markup, so a change of white space in toHtml() fails here too.
    const QString brk = "</table><br>\n<p style='page-break-before:always'>\n";
    QCOMPARE(countOf(html, brk), 1);
    QVERIFY(html.startsWith("<html>\n<table width=\"100%\">\n<thead><tr><th"));
    const int at = html.indexOf(brk);
    QVERIFY(html.indexOf(">105 </td>") < at);
    // The header of category B stands between 105 and 201 in the list. It has to move to the new
    // page with its starters instead of being left at the foot of the old one.
    QVERIFY(html.indexOf("Kategorie B") > at);
    QVERIFY(html.contains("<b>Start</b>"));
}

void TestStartErgebnisList::timesPausesAndNextDay()
{
    StartErgebnisList list;
    StartErgebnisList_t* h = header(catA, "Kat A");
    // 32400 s is 9 * 3600, printed as 09:00. The second header's 86400 - 600 = 85800 s is 23:50,
    // and the 1200 s pause after it leads to 87000 s, past the 86400 s of the day, which brings in
    // the next-day line.
    h->aufgestellt = 32400;
    list.append(h);
    list.append(entry(101, catA, "a1"));
    list.append(pause(1800, 102));
    list.append(entry(102, catA, "a2"));
    list.append(pause(600, 201)); // first starter of floor 2: no pause line
    list.append(entry(201, catA, "a3"));
    StartErgebnisList_t* late = header(catB, "Kat B");
    late->aufgestellt = 86400 - 600;
    list.append(late);
    list.append(entry(202, catB, "b1"));
    list.append(pause(1200, 203)); // crosses midnight from 23:50
    list.append(entry(203, catB, "b2"));

    QString html;
    StartErgebnisList::toHtml(html, list, 1, nullptr, 0x2 | 0x4 | 0x20, 0, 0, nullptr, nullptr);
    QVERIFY(html.contains("<b>Beginn: 09:00</b>"));
    QVERIFY(html.contains("<p align=\"center\"><b>Pause: 30 min</b></p>"));
    QVERIFY(!html.contains("Pause: 10 min"));
    QVERIFY(html.contains("<p align=\"center\"><b>------- nächster Tag -------</b></p>"));
    QCOMPARE(countOf(html, "page-break-before"), 1);
    // the pause before 201 still opens a new table
    QCOMPARE(countOf(html, "<table width=\"100%\">"), 5);

    // without the times bit no pause lines and no begin times
    QString plain;
    StartErgebnisList::toHtml(plain, list, 1, nullptr, 0x2, 0, 0, nullptr, nullptr);
    QVERIFY(!plain.contains("Pause"));
    QVERIFY(!plain.contains("Beginn"));
}

void TestStartErgebnisList::timeTexts()
{
    // beginText() takes seconds and may run past midnight: 95400 - 86400 = 9000 s, which is 02:30
    // on day two. pauseText() takes minutes, whereas a pause entry stores seconds, so 1800 s in an
    // entry corresponds to 30 here.
    QCOMPARE(StartErgebnisList::beginText(95400), QString("Beginn: 02:30 (2. Tag)"));
    QCOMPARE(StartErgebnisList::beginText(32400), QString("Beginn: 09:00"));
    QCOMPARE(StartErgebnisList::pauseText(30), QString("Pause: 30 min"));
    QCOMPARE(StartErgebnisList::pauseText(90), QString("Pause: 1:30 h"));
    QCOMPARE(StartErgebnisList::pauseText(125), QString("Pause: 2:05 h"));
}

void TestStartErgebnisList::finalListMarksAndOrder()
{
    StartErgebnisList list;
    list.append(header(catA, "Kategorie"));
    list.append(entry(101, catA, "Second", 2, 5000));
    list.append(entry(102, catA, "First", 1, 6000));
    StartErgebnisList_t* ooc = entry(103, catA, "Guest", 4, 7000);
    ooc->OOC = 1;
    list.append(ooc);
    list.append(entry(104, catA, "Absent", 3, -99999));

    QString html;
    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2, 0, 0, nullptr, nullptr);
    QVERIFY(html.contains("<th width=\"8%\" align=\"center\"><b>Platz</b></th>"));
    QVERIFY(html.contains("<table width=\"100%\">"));
    // "Second" was appended first, so this order shows that a final list is put in order of place
    // by toHtml() itself, without a call of sortByPlatz() beforehand.
    QVERIFY(html.indexOf("First") < html.indexOf("Second"));
    // An entry out of competition shows AK in place of its stored place 4 but keeps its points.
    // The absent starter gets a blank place and a struck-through name, although place 3 is stored.
    QVERIFY(html.contains("<td align=\"center\">AK </td>\n<td align=\"left\">Guest</td>"));
    QVERIFY(html.contains("<td align=\"center\">  </td>\n<td align=\"left\"><s>Absent</s></td>"));
    QVERIFY(html.contains("<td width=\"10%\" align=\"right\">60,00</td>"));
    QVERIFY(html.endsWith("</table>\n</html>"));

    // the separator of the settings shows in a rendered document
    QTextDocument doc;
    doc.setHtml(html);
    const QString text = doc.toPlainText();
    QVERIFY(text.contains("Kategorie"));
    QVERIFY(text.contains("70,00"));
    QVERIFY(text.contains("Fehlt"));

    // fixed width: wider first column, pixel tables
    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2, 0, 600, nullptr, nullptr);
    QVERIFY(html.contains("<table width=\"600\">"));
    QVERIFY(html.contains("<th width=\"16%\" align=\"center\"><b>Platz</b></th>"));
    QVERIFY(html.contains("<th align=\"left\"><b>Name</b></th>"));
}

void TestStartErgebnisList::qualificationMark_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("threshold"); // hundredths, in the category's header entry
    QTest::addColumn<QString>("categoryLine");
    QTest::addColumn<QStringList>("qualified");

    // The threshold counts as reached at equality: 3001 and 3000 qualify, 2999 does not. The mark
    // needs both the 0x10 bit in the flags and a threshold other than 0; if either is missing, the
    // category line also loses its "Quali" part.
    QTest::newRow("reached exactly") << 0x12 << 3000 << "Kategorie Quali: 30,00" << QStringList { "Above", "Equal" };
    QTest::newRow("no threshold") << 0x12 << 0 << "Kategorie" << QStringList();
    QTest::newRow("not asked for") << 0x2 << 3000 << "Kategorie" << QStringList();
}

void TestStartErgebnisList::qualificationMark()
{
    QFETCH(int, flags);
    QFETCH(int, threshold);
    QFETCH(QString, categoryLine);
    QFETCH(QStringList, qualified);
    StartErgebnisList list;
    list.append(header(catA, "Kategorie"));
    list.first()->Ergebnis = threshold;
    list.append(entry(101, catA, "Above", 1, 3001));
    list.append(entry(102, catA, "Equal", 2, 3000));
    list.append(entry(103, catA, "Below", 3, 2999));
    // Out of competition above the threshold: no place, so no qualification.
    list.append(entry(104, catA, "Guest", 0, 3500));
    list.last()->OOC = 1;

    QString html;
    StartErgebnisList::toHtml(html, list, 0, nullptr, flags, 0, 0, nullptr, nullptr);
    QTextDocument doc;
    doc.setHtml(html);
    const QList<QStringList> rows = tableRows(doc);
    // One category line, one title row and four starters make 6. The check also guards
    // rows.first() below against an empty list.
    QVERIFY2(rows.size() == 6, qPrintable(html));
    QCOMPARE(rows.first().join(QLatin1Char(' ')).simplified(), categoryLine);
    QStringList marked;
    // Below the category line and the titles, one row per starter: place, name, ..., the mark.
    for (const QStringList& row : rows.mid(2)) {
        QVERIFY2(row.size() >= 3, qPrintable(row.join('|')));
        // Matches a whole cell, not a part of one, so the "Quali" in the category line or a Q
        // within a name is not taken for the mark.
        if (row.contains(QStringLiteral("Q")))
            marked << row.at(1);
    }
    QCOMPARE(marked, qualified);
}

void TestStartErgebnisList::progressModeKeepsOnlyTitleAndClubFlags()
{
    StartErgebnisList list;
    list.append(header(catA, "K"));
    list.append(entry(102, catA, "Scored", 0, 4321));
    list.append(entry(101, catA, "Waiting", 0, -100000));
    strcpy(list.at(1)->Verein, "RV Test");

    QString html;
    // 0x1f asks for more columns than a progress list shows; the mode has to override the flags.
    // The list is also left in its given order, 102 before 101, since it is not ranked by place.
    StartErgebnisList::toHtml(html, list, 2, nullptr, 0x1f, 0, 0, nullptr, nullptr);
    // order kept, start numbers shown, club column, no best or quali column
    QVERIFY(html.indexOf("Scored") < html.indexOf("Waiting"));
    QVERIFY(html.contains("<td align=\"left\" colspan=\"2\">RV Test</td>"));
    QVERIFY(!html.contains("Bestl."));
    QVERIFY(html.contains("Ausgef."));
    QVERIFY(html.contains("<td align=\"center\">101 </td>"));
    QVERIFY(html.contains("<td width=\"10%\" align=\"right\"></td>"));
    QVERIFY(html.contains("<td width=\"10%\" align=\"right\">43,21</td>"));
}

void TestStartErgebnisList::limitAcrossCategories()
{
    StartErgebnisList list;
    list.append(header(catA, "A"));
    list.append(entry(101, catA, "a1", 1, 100));
    list.append(entry(102, catA, "a2", 2, 90));
    list.append(header(catB, "B"));
    list.append(entry(103, catB, "b1", 1, 100));
    list.append(entry(104, catB, "b2", 2, 90));

    QString html;
    // The limit of 3 counts starters over the whole list, not per category, and headers do not
    // count: a1, a2 and b1 are printed and b2 is dropped. The ending shows that the table is still
    // closed properly after the cut.
    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2, 3, 0, nullptr, nullptr);
    QCOMPARE(countOf(html, "<table"), 2);
    QVERIFY(html.contains("a1") && html.contains("a2") && html.contains("b1"));
    QVERIFY(!html.contains("b2"));
    QVERIFY(html.endsWith("b1</td>\n<td align=\"right\">0,00</td>\n<td width=\"10%\" align=\"right\">1,00</td>\n"
                          "</tr>\n</table>\n</html>"));

    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2, -1, 0, nullptr, nullptr);
    // A limit of -1 prints no entry, not even a header. The comparison with the full string also
    // shows that toHtml() replaces what the string held from the previous call instead of
    // appending to it.
    QCOMPARE(html, QString("<html>\n</table>\n</html>"));
}

void TestStartErgebnisList::continuousTableWithCodesAndNation()
{
    QCOMPARE(StartErgebnisList::disziCode(makeCombinedID(1, 2, 2)), QString("1erSWC"));
    QCOMPARE(StartErgebnisList::disziCode(makeCombinedID(6, 2, 7)), QString("6KREM"));
    QCOMPARE(StartErgebnisList::disziCode(makeCombinedID(2, 1, 6)), QString("2erJM"));

    StartErgebnisList list;
    list.append(header(makeCombinedID(1, 2, 2), "Cat One"));
    list.append(entry(101, makeCombinedID(1, 2, 2), "Rider A", 1, 100));
    strcpy(list.at(1)->Nation, "GER");
    list.append(header(makeCombinedID(6, 2, 7), "Cat Two"));
    list.append(entry(102, makeCombinedID(6, 2, 7), "Team B", 1, 100));

    QString html;
    // With these flags the categories share one table: their title lines disappear, and the code
    // from disziCode() stands in a column of its own in each row. The nation follows the name in
    // brackets.
    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2 | 0x400 | 0x800, 0, 0, nullptr, nullptr);
    QCOMPARE(countOf(html, "<table"), 1);
    QVERIFY(!html.contains("Cat One"));
    QVERIFY(html.contains("<td align=\"left\">Rider A (GER)</td>\n<td align=\"center\">1erSWC</td>"));
    QVERIFY(html.contains("<td align=\"center\">6KREM</td>"));
    QVERIFY(html.contains("<b>Diszi</b>"));
}

void TestStartErgebnisList::riderNamesAndEscaping()
{
    StartErgebnisList list;
    list.append(header(catA, "<i>Cat</i>"));
    list.append(entry(101, catA, "Pair & Co", 1, 100));
    strcpy(list.at(1)->Verein, "<b>Club</b>");
    strcpy(list.at(1)->Verband, "Ve'r<b>");
    list.append(entry(102, catA, "Team <x>", 2, 90));
    strcpy(list.at(2)->Verein, "Club 2");

    StarterRiderNames pair;
    pair.WbID = 101;
    pair.names << "Anna <A>"
               << "Berta";
    StarterRiderNames team;
    team.WbID = 102;
    team.names << "A"
               << "B"
               << "C";
    // Holds pointers to local objects, so pair and team have to live until toHtml() has returned.
    // They are matched to the entries by WbID, not by position.
    QPtrList<StarterRiderNames*> riders;
    riders.append(&pair);
    riders.append(&team);

    QString html;
    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2 | 0x4 | 0x80 | 0x4000, 0, 0, nullptr, &riders);
    QVERIFY(html.contains("&lt;i&gt;Cat&lt;/i&gt;"));
    QVERIFY(html.contains("<small>Anna &lt;A&gt; / Berta</small>"));
    QVERIFY(html.contains("<td align=\"left\">&lt;b&gt;Club&lt;/b&gt;</td>"));
    // Angle brackets are escaped but the apostrophe is left as it is, which is how
    // QString::toHtmlEscaped() treats it.
    QVERIFY(html.contains("<td align=\"center\">Ve\'r&lt;b&gt;</td>"));
    // three riders or more: the sheet name takes the club's place
    QVERIFY(html.contains("<td align=\"left\">Team &lt;x&gt;</td>"));
    QVERIFY(!html.contains("<b>Club</b>"));

    QTextDocument doc;
    doc.setHtml(html);
    // Rendering gives the club name back with its literal tags. This would fail if the name were
    // not escaped, since the tags would vanish, and also if it were escaped twice.
    QVERIFY(doc.toPlainText().contains("<b>Club</b>"));
}

void TestStartErgebnisList::juryAndEmptyList()
{
    StartErgebnisList empty;
    const QStringList jury { "One", "Two", "<Three>", "Four" };
    QString html;
    StartErgebnisList::toHtml(html, empty, 0, nullptr, 0x2, 0, 0, &jury, nullptr);
    // An empty list still prints the jury. Names are set three to a row, so four names make a row
    // of three and a row of one, and they are escaped like the other texts.
    QCOMPARE(html,
        QString("<html>\n</table>\n<p></p><p></p><b>Jury</b>\n<table width=\"100%\">\n"
                "<tr><td>One</td><td>Two</td><td>&lt;Three&gt;</td></tr>\n<tr><td>Four</td></table>\n</html>"));

    // a header without starters still gets its table
    StartErgebnisList list;
    list.append(header(catA, "Lonely"));
    StartErgebnisList::toHtml(html, list, 0, nullptr, 0x2, 0, 0, nullptr, nullptr);
    QVERIFY(html.contains("Lonely"));
    QVERIFY(html.contains("</tr></thead>\n</table>\n</html>"));
}

QTEST_MAIN(TestStartErgebnisList)
#include "tst_startergebnislist.moc"
