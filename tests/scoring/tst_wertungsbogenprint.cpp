// The printed routine sheet, read back from real PDF files: the empty form, the marks of one
// panel, one page per result, the training sheet, and the older rule books' layout.
#include "core/lumoclock.h"
#include "pdftext.h"
#include "printfixture.h"
#include "recordingdevice.h"
#include "scoring/wertungsbogen.h"

#include <QRegularExpression>
#include <QtTest>

namespace {
// print() takes the path from here both for writing and for reading, so the two can't drift apart.
// It has no directory part and is therefore relative to the working directory.
QString pdfFile(const char* name)
{
    return QString::fromLatin1(name) + QLatin1String(".pdf");
}

// The layout line of a page that holds the text, folded to single blanks.
QString lineWith(const QString& page, const QString& needle)
{
    // The needle is looked up in the raw line, before the folding, so its inner blanks must match
    // the page's own spacing. The first line that has it wins.
    for (const QString& line : page.split(QLatin1Char('\n')))
        if (line.contains(needle))
            return line.simplified();
    // A null string contains none of the expected texts, so a missing line makes the caller's
    // check fail instead of passing unnoticed.
    return QString();
}

bool hasLineStarting(const QString& page, int number)
{
    // Blanks may precede the number and whitespace must follow it: 2 is not found in a line
    // starting with 28, nor 1 in one starting with 1011a. The page must still have its line
    // breaks; once folded to one line, only its very start could match.
    return page.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\s").arg(number)));
}
} // namespace

// Two kinds of check share the fixture. Most tests print a Wertungsbogen to a PDF through print()
// and look for texts on the pages read back; the others draw it on a RecordingDevice, which also
// gives the point size, weight and position of a text and the filled areas. The results put on the
// sheet are chosen so that the sums can be worked out by hand from the 23.75 points submitted by
// the fixture's starter.
class TestWertungsbogenPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void emptyForm();
    void marksOfOnePanel();
    // Qt Test pairs the two slots by name: the one ending in _data fills a table, and the other
    // runs once for each of its rows. Renaming one without the other breaks the pair.
    void onePagePerResult_data();
    void onePagePerResult();
    void trainingSheet();
    void olderRuleBook_data();
    void olderRuleBook();
    void longExerciseTextShrinks();
    void infoBlockOrder_data();
    void infoBlockOrder();
    void trainingTimeRowsAndTacticalColumn();
    void longExerciseTextInPdf_data();
    void longExerciseTextInPdf();

private:
    PdfText print(Wertungsbogen& wb, const char* name, QPageLayout::Orientation o = QPageLayout::Portrait);

    // Shared by the tests and set up once. Each test copies fx.single into a local before it
    // passes on the address, so a change made through that pointer does not reach the next test.
    PrintFixture fx;
};

void TestWertungsbogenPrint::initTestCase()
{
    // Qt Test runs this slot first and runs none of the tests if it fails, so they use the fixture
    // without checking it again.
    QString error;
    QVERIFY2(fx.setUp(&error), qPrintable(error));
}

PdfText TestWertungsbogenPrint::print(Wertungsbogen& wb, const char* name, QPageLayout::Orientation o)
{
    // After a failed print the file is not read at all: one left by an earlier run under the same
    // name would otherwise pass for the new sheet. Callers check ok() before they touch the pages.
    if (!PrintFixture::printPdf(wb, pdfFile(name), o))
        return PdfText(QString());
    return PdfText(pdfFile(name));
}

void TestWertungsbogenPrint::emptyForm()
{
    Starter_t s = fx.single;
    Wertungsbogen wb(&fx.db, &s, &fx.rules, &fx.wettkampf);
    WbInfo info;
    // The checksum is not written into the test as a constant. It is asked of the same sheet
    // object and then expected among the printed texts.
    QVERIFY(wb.getInfo(info));
    const PdfText pdf = print(wb, "empty");
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);

    // Two views of the same print: page keeps the line breaks that hasLineStarting() needs, while
    // text is folded so that an expected phrase is found whatever the spacing of the layout.
    const QString page = pdf.pages().at(0);
    const QString text = pdf.simplified();
    const QStringList expected = { QStringLiteral("WERTUNGSBOGEN"), QStringLiteral("für Kunstradsport-Wettbewerbe"),
        QStringLiteral("Anna Ahrens"), QStringLiteral("GER20000101"), QStringLiteral("2000"),
        QStringLiteral("RV Adler Erfurt"), QStringLiteral("Thüringen"), QStringLiteral("Landesmeisterschaft"),
        QStringLiteral("Erfurt"), QStringLiteral("112"), QStringLiteral("1011a"),
        QStringLiteral("Standdrehung vorwärts"), QStringLiteral("5,5"), QStringLiteral("Lenkerstand"),
        QStringLiteral("7,0"), QStringLiteral("1301a"), info.pruefsumme, QStringLiteral("Schwierigkeit"),
        QStringLiteral("Zeichen"), QStringLiteral("23,75"), QStringLiteral("01.01.2022"),
        QStringLiteral("Ruvo2008 V4.4.5"),
        LumoClock::instance().currentDateTime().toString(QStringLiteral("dd.MM.yyyy")) };
    for (const QString& t : expected)
        QVERIFY2(text.contains(t), qPrintable(t + QLatin1String(" missing in: ") + text));
    for (int row = 1; row <= 30; ++row)
        QVERIFY2(hasLineStarting(page, row), qPrintable(QStringLiteral("row %1").arg(row)));
    // Nothing of a result: no officials, no mark heads.
    QVERIFY(!text.contains(QStringLiteral("Ansager 1")));
    QVERIFY(!text.contains(QStringLiteral(" X ~ | O")));
}

void TestWertungsbogenPrint::marksOfOnePanel()
{
    Starter_t s = fx.single;
    // Both deductions are in hundredths of a point, 350 for 3.50 and 80 for 0.80. The second
    // agrees with the four X marks set below, 4 x 20.
    Wertung_t w = fx.wertung(1, 350, 80);
    // 1015a (7.0 points) in row 3: half of it and of its 1.20 tactical points is deducted.
    w.marks[2].P = 50;
    // LFD counts from 1 but the marks array from 0, so LFD 3 and marks[2] mean the same row.
    w.taktisch[0].LFD = 3;
    w.taktisch[0].PKT = 120;
    w.taktisch[0].CNT = 1;
    // Three X marks in the exercises and one at the start: 4 x 0.2 points.
    w.marks[0].X = 2;
    w.marks[1].X = 1;
    w.marks[Wertung_t::StartGroup].X = 1;
    w.marks[1].S = 1;

    Wertungsbogen wb(&fx.db, &s, &fx.rules, &fx.wettkampf);
    WertungList list;
    // The list holds pointers, so the result must live until the sheet is printed.
    list.append(&w);
    wb.setWertungen(list);
    const PdfText pdf = print(wb, "marks");
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    // Printing consumes the results it printed.
    QVERIFY(wb.wertungen.isEmpty());

    const QString text = pdf.simplified();
    // 23.75 submitted + 1.20 tactical - 3.50 - 0.80 = 20.65
    const QStringList expected
        = { QStringLiteral("4,10"), QStringLiteral("1,20"), QStringLiteral("0,80"), QStringLiteral("24,95"),
              QStringLiteral("4,30"), QStringLiteral("20,65"), QStringLiteral("3,50"), QStringLiteral("Ansager 1"),
              QStringLiteral("Schreiber 1"), QStringLiteral("Obmann Otto"), QStringLiteral("X ~ | O") };
    for (const QString& t : expected)
        QVERIFY2(text.contains(t), qPrintable(t + QLatin1String(" missing in: ") + text));
    // The four X marks and their 0,80 points share the first deduction line.
    const QString xLine = lineWith(pdf.pages().at(0), QStringLiteral("X x 0,2 ="));
    // The blank before the 4 keeps a count such as 14 from passing.
    QVERIFY2(xLine.contains(QStringLiteral(" 4 X x 0,2 = 0,80")), qPrintable(xLine));
}

void TestWertungsbogenPrint::onePagePerResult_data()
{
    QTest::addColumn<int>("secondCompetition");
    QTest::addColumn<QStringList>("firstPage");
    QTest::addColumn<QStringList>("notOnFirstPage");

    // Results 21,75 / 20,75 / 19,65 of panels 1, 2, 3.
    QTest::newRow("panels of one competition")
        << 0
        << QStringList { QStringLiteral("21,75"), QStringLiteral("20,75"), QStringLiteral("19,65"),
               QStringLiteral("62,15"), QStringLiteral("20,72") }
        << QStringList();
    // Panel 2 of another competition is no second jury of this start; jury 3 still is.
    QTest::newRow("panel 2 elsewhere") << 1
                                       << QStringList { QStringLiteral("21,75"), QStringLiteral("19,65"),
                                              QStringLiteral("41,40"), QStringLiteral("20,70") }
                                       << QStringList { QStringLiteral("20,75"), QStringLiteral("62,15") };
}

void TestWertungsbogenPrint::onePagePerResult()
{
    QFETCH(int, secondCompetition);
    QFETCH(QStringList, firstPage);
    QFETCH(QStringList, notOnFirstPage);

    Starter_t s = fx.single;
    // From 23.75 points each result loses 1.00 and then 1.00, 2.00 or 3.10, which gives 21.75,
    // 20.75 and 19.65.
    Wertung_t w[3] = { fx.wertung(1, 100, 100), fx.wertung(2, 100, 200), fx.wertung(3, 100, 310) };
    // Adding 1 moves panel 2 to another competition, adding 0 leaves it where it is. It keeps a
    // page of its own either way, so three pages are expected in both rows.
    w[1].WettID += secondCompetition;
    Wertungsbogen wb(&fx.db, &s, &fx.rules, &fx.wettkampf);
    WertungList list;
    for (Wertung_t& r : w)
        list.append(&r);
    wb.setWertungen(list);
    const PdfText pdf = print(wb, "three");
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 3);

    const QString first = pdf.pages().at(0).simplified();
    for (const QString& t : firstPage)
        QVERIFY2(first.contains(t), qPrintable(t + QLatin1String(" missing in: ") + first));
    for (const QString& t : notOnFirstPage)
        QVERIFY2(!first.contains(t), qPrintable(t + QLatin1String(" unexpected in: ") + first));
    // The later pages show their own panel, and no juries: they are no panel 1 any more.
    const QString second = pdf.pages().at(1).simplified();
    QVERIFY(second.contains(QStringLiteral("Ansager 2")));
    QVERIFY(second.contains(QStringLiteral("20,75")));
    QVERIFY(!second.contains(QStringLiteral("19,65")));
    QVERIFY(pdf.pages().at(2).simplified().contains(QStringLiteral("Ansager 3")));
}

void TestWertungsbogenPrint::trainingSheet()
{
    Starter_t s = fx.single;
    const QDateTime start(QDate(2024, 5, 4), QTime(10, 15));
    Wertung_t w[5];
    WertungList list;
    for (int k = 0; k < 5; ++k) {
        // Deductions of 1.00 to 5.00 turn 23.75 into 22.75 down to 18.75. No two results are
        // alike, so a number found on a page tells which result was printed there.
        w[k] = fx.wertung(0, 0, 100 * (k + 1));
        w[k].WettID = 0;
        // addDays() keeps the time of day: all five results are at 10:15, on the dates from
        // 2024-05-04 to 2024-05-08.
        w[k].timeStamp = qint32(start.addDays(k).toSecsSinceEpoch());
        // 95 seconds, expected on the sheet as 1:35.
        w[k].zeiten.total = 95;
        w[k].zeiten.u1 = 2;
        list.append(&w[k]);
    }
    Wertungsbogen wb(&fx.db, &s, &fx.rules, &fx.wettkampf);
    wb.setWertungen(list);
    const PdfText pdf = print(wb, "training", QPageLayout::Landscape);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // A page has room for four results, so the fifth needs a second one.
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY2(pdf.pageSize().width() > pdf.pageSize().height(), "landscape pages expected");

    const QString first = pdf.pages().at(0).simplified();
    const QStringList expected = { QStringLiteral("TRAININGSBOGEN"), QStringLiteral("Kür Anna"),
        QStringLiteral("2024-05-04"), QStringLiteral("2024-05-07"), QStringLiteral("10:15"), QStringLiteral("1:35"),
        QStringLiteral("22,75"), QStringLiteral("21,75"), QStringLiteral("20,75"), QStringLiteral("19,75"),
        QStringLiteral("Abzug Ausführung:") };
    for (const QString& t : expected)
        QVERIFY2(first.contains(t), qPrintable(t + QLatin1String(" missing in: ") + first));
    QVERIFY(!first.contains(QStringLiteral("18,75")));

    // The fifth result alone on the second page, the other three blocks empty.
    const QString second = pdf.pages().at(1).simplified();
    QVERIFY2(second.contains(QStringLiteral("2024-05-08")), qPrintable(second));
    QVERIFY(second.contains(QStringLiteral("18,75")));
    QVERIFY(!second.contains(QStringLiteral("19,75")));
    // One for each empty block.
    QCOMPARE(second.count(QStringLiteral("Zeichen")), 3);
}

void TestWertungsbogenPrint::olderRuleBook_data()
{
    QTest::addColumn<bool>("withRuleBook");
    QTest::addColumn<QStringList>("expected");

    // The base points are added to the submitted ones: 200.00 + 23.75 = 223.75.
    QTest::newRow("rule book of 2006") << true
                                       << QStringList { QStringLiteral("+ Grundpunktzahl:"), QStringLiteral("200,00"),
                                              QStringLiteral("223,75"), QStringLiteral("01.01.2006") };
    QTest::newRow("no rule book") << false
                                  << QStringList { QStringLiteral("+ Grundpunktzahl:"), QStringLiteral("0,00"),
                                         QStringLiteral("KEIN Reglement !!!") };
}

void TestWertungsbogenPrint::olderRuleBook()
{
    QFETCH(bool, withRuleBook);
    QFETCH(QStringList, expected);

    Starter_t s = fx.single;
    // A null rule book is a valid case: the sheet must still print, with base points of 0,00 and a
    // notice that there are no rules.
    Wertungsbogen wb(&fx.db, &s, withRuleBook ? &fx.oldRules : nullptr, &fx.wettkampf);
    wb.testUebungen();
    const PdfText pdf = print(wb, "old");
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    const QString page = pdf.pages().at(0);
    const QString text = pdf.simplified();
    for (const QString& t : expected)
        QVERIFY2(text.contains(t), qPrintable(t + QLatin1String(" missing in: ") + text));
    // 28 numbered rows, no tactical column.
    QVERIFY(hasLineStarting(page, 28));
    QVERIFY(!hasLineStarting(page, 29));
    QVERIFY(!hasLineStarting(page, 30));
    QVERIFY(!text.contains(QStringLiteral("Takt-")));
}

void TestWertungsbogenPrint::longExerciseTextShrinks()
{
    Starter_t s = fx.single;
    Wertungsbogen wb(&fx.db, &s, &fx.rules, &fx.wettkampf);
    // A4 portrait at 150 dpi.
    RecordingDevice device(1240, 1754, 150);
    PrintFixture::printOn(wb, &device);

    const RecordingDevice::Text* shortText = device.find(QStringLiteral("Lenkerstand"));
    QVERIFY(shortText);
    QCOMPARE(shortText->pointSize, 10);
    // Too wide for its cell even at 7 point: three points smaller and no further.
    const RecordingDevice::Text* longText = nullptr;
    // The long text is recognised by its beginning. The pointer goes into device.texts, so nothing
    // more may be drawn on the device while it is in use.
    for (const RecordingDevice::Text& t : device.texts)
        if (t.text.startsWith(QStringLiteral("Kehrtwendung")))
            longText = &t;
    QVERIFY(longText);
    QCOMPARE(longText->pointSize, 7);
    // The row numbers are bold.
    const RecordingDevice::Text* number = device.find(QStringLiteral(" 17 "));
    QVERIFY(number);
    QVERIFY(number->bold);
}

void TestWertungsbogenPrint::infoBlockOrder_data()
{
    QTest::addColumn<bool>("newRules");
    QTest::addColumn<QStringList>("labels");

    // These six labels keep their order under both rule books; just the place of the seventh
    // changes.
    const QStringList later = { QStringLiteral("Pers. Bestl:"), QStringLiteral("Verband:"), QStringLiteral("Verein:"),
        QStringLiteral("Wettbewerb:"), QStringLiteral("Datum/Ort:"), QStringLiteral("Veranstalter:") };
    QTest::newRow("rules from 2008 on") << true << QStringList { QStringLiteral("Disziplin:") } + later;
    // The older sheets have the category in the last row.
    QTest::newRow("older rules") << false << later + QStringList { QStringLiteral("Disziplin:") };
}

void TestWertungsbogenPrint::infoBlockOrder()
{
    QFETCH(bool, newRules);
    QFETCH(QStringList, labels);

    Starter_t s = fx.single;
    Wertungsbogen wb(&fx.db, &s, newRules ? &fx.rules : &fx.oldRules, &fx.wettkampf);
    RecordingDevice device(1240, 1754, 150);
    PrintFixture::printOn(wb, &device);

    // y grows downwards, so each label must lie strictly below the one before it. Starting at -1
    // lets the first label sit even at the top edge.
    qreal above = -1;
    for (const QString& label : labels) {
        const RecordingDevice::Text* t = device.find(label);
        QVERIFY2(t, qPrintable(label));
        QVERIFY2(t->pos.y() > above, qPrintable(label));
        above = t->pos.y();
    }
    // Each value on the line of its label.
    const RecordingDevice::Text* verband = device.find(QStringLiteral("Verband:"));
    const RecordingDevice::Text* value = device.find(QStringLiteral("Thüringen"));
    QVERIFY(verband && value);
    // 10 pixels at 150 dpi are about 1.7 mm.
    QVERIFY(qAbs(value->pos.y() - verband->pos.y()) < 10);
}

void TestWertungsbogenPrint::trainingTimeRowsAndTacticalColumn()
{
    Starter_t s = fx.single;
    Wertung_t w[2] = { fx.wertung(0, 0, 100), fx.wertung(0, 0, 200) };
    // Panel 1 rode the times of the second and fifth body row: exercises 1 and 4.
    w[0].zeiten.total = 95;
    // u1 and u2 count body rows, one ahead of the exercise numbers: 2 is exercise 1 and 5 is
    // exercise 4.
    w[0].zeiten.u1 = 2;
    w[0].zeiten.u2 = 5;
    // The two blocks get different tactical points, 1.20 and 1.50, so the counts at the end can
    // tell them apart.
    w[0].taktisch[0] = { 120, 3, 1 };
    w[1].taktisch[0] = { 150, 5, 1 };
    WertungList list;
    list.append(&w[0]);
    list.append(&w[1]);
    Wertungsbogen wb(&fx.db, &s, &fx.rules, &fx.wettkampf);
    wb.setWertungen(list);
    // A4 landscape at 150 dpi: the training sheet, one page per result on a surface.
    RecordingDevice device(1754, 1240, 150);
    PrintFixture::printOn(wb, &device);
    // The texts of all pages stand in one list, and the next heading marks where the first page
    // ends. Index 0 is passed over because the first page's own heading may stand there; stopping
    // at it would leave the page empty.
    int firstPage = 0;
    while (firstPage < device.texts.size()
        && (firstPage == 0 || device.texts.at(firstPage).text != QLatin1String("TRAININGSBOGEN")))
        ++firstPage;
    const QList<RecordingDevice::Text> page = device.texts.mid(0, firstPage);
    // Counts whole texts that are equal, not texts that merely contain the number.
    auto count = [&](const QString& t) {
        return int(
            std::count_if(page.begin(), page.end(), [&](const RecordingDevice::Text& r) { return r.text == t; }));
    };

    // Grey rows in the first block only, each the row of its running number.
    QList<RecordingDevice::Fill> grey;
    // textsBefore places a fill among the texts. One drawn after the last text of the first page
    // has textsBefore equal to firstPage and already belongs to the next page.
    for (const RecordingDevice::Fill& f : device.fills)
        if (f.textsBefore < firstPage && f.color == QColor(208, 208, 208))
            grey.append(f);
    QCOMPARE(grey.size(), 2);
    const QString rows[2] = { QStringLiteral(" 1 "), QStringLiteral(" 4 ") };
    // The fills are compared in the order they were drawn, so the row of exercise 1 must be filled
    // before that of exercise 4.
    for (int i = 0; i < 2; ++i) {
        const RecordingDevice::Text* number = nullptr;
        for (const RecordingDevice::Text& t : page)
            if (t.text == rows[i])
                number = &t;
        QVERIFY(number);
        QVERIFY2(
            grey.at(i).rect.top() < number->pos.y() && grey.at(i).rect.bottom() > number->pos.y(), qPrintable(rows[i]));
    }
    // A fifth of the width is 1754 / 5 = 350 pixels, so a fill running across several of the
    // page's four blocks fails here.
    QVERIFY(grey.at(0).rect.width() < device.width() / 5);

    // Tactical points of the first block in the tactical column and in its totals; those of the
    // second block in its totals only.
    QCOMPARE(count(QStringLiteral("1,20")), 2);
    QCOMPARE(count(QStringLiteral("1,50")), 1);
}

void TestWertungsbogenPrint::longExerciseTextInPdf_data()
{
    QTest::addColumn<bool>("training");
    QTest::addColumn<int>("bodySize");
    // 10 point is also what longExerciseTextShrinks() finds for a text that fits its cell.
    QTest::newRow("judges' form") << false << 10;
    QTest::newRow("training sheet") << true << 9;
}

void TestWertungsbogenPrint::longExerciseTextInPdf()
{
    QFETCH(bool, training);
    QFETCH(int, bodySize);
    Starter_t s = fx.single;
    // The flag switches three things together: the panel number, the competition and the page
    // orientation.
    Wertung_t w = fx.wertung(training ? 0 : 1, 0, 100);
    if (training)
        w.WettID = 0;
    WertungList list;
    list.append(&w);
    Wertungsbogen wb(&fx.db, &s, &fx.rules, &fx.wettkampf);
    wb.setWertungen(list);
    const PdfText pdf = print(
        wb, training ? "lang-training" : "lang-form", training ? QPageLayout::Landscape : QPageLayout::Portrait);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // longExerciseTextShrinks() looks at the drawing calls, this test at the words of the first
    // page of a real PDF. An empty string means no fault.
    const QString fault = PrintFixture::longTextFault(pdf.words(0), bodySize);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// QTEST_MAIN supplies main(). The class with Q_OBJECT is declared in a .cpp file, so the output of
// moc has to be included here, after the class.
QTEST_MAIN(TestWertungsbogenPrint)
#include "tst_wertungsbogenprint.moc"
