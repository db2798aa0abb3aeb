// The judges' sheet of one start: the final result of several juries, the per-jury columns,
// the choice between the mark table and the free-form blocks, and repeated printing.
#include "core/lumohelpers.h"
#include "pdftext.h"
#include "printfixture.h"
#include "recordingdevice.h"
#include "scoring/wertungsblatt.h"

#include <QMap>
#include <QtTest>
#include <algorithm>

class TestWertungsblatt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void finalResultOfTwoJuries();
    void namesAsTyped();
    void finalResult_data();
    void finalResult();
    void juryValueColumn();
    void bodyOfTheSheet_data();
    void bodyOfTheSheet();
    void freeBodyValueLines();
    void freeBodyPanelsInTheirPlaces_data();
    void freeBodyPanelsInTheirPlaces();
    void withoutResults();
    void longExerciseTextWithThreeJuries();

private:
    PdfText print(Wertungsblatt& sheet, const QString& name);
    // The sheet of the entry with the results, juries in list order.
    PdfText print(Starter_t& s, QList<Wertung_t>& results, const QString& name);

    PrintFixture fx;
};

void TestWertungsblatt::initTestCase()
{
    QString error;
    QVERIFY2(fx.setUp(&error), qPrintable(error));
}

PdfText TestWertungsblatt::print(Wertungsblatt& sheet, const QString& name)
{
    const QString file = name + QLatin1String(".pdf");
    if (!PrintFixture::printPdf(sheet, file, QPageLayout::Portrait))
        return PdfText(QString());
    return PdfText(file);
}

PdfText TestWertungsblatt::print(Starter_t& s, QList<Wertung_t>& results, const QString& name)
{
    WertungList list;
    for (Wertung_t& r : results)
        list.append(&r);
    Wertungsblatt sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    sheet.setWertungen(list);
    return print(sheet, name);
}

void TestWertungsblatt::finalResultOfTwoJuries()
{
    Starter_t s = fx.single;
    s.aufgestellt = 15000;
    // 148,35 and 147,90: (29625 + 1) / 2 hundredths, truncated.
    Wertung_t w[2] = { fx.wertung(1, 100, 65), fx.wertung(2, 100, 110) };
    WertungList list;
    list.append(&w[0]);
    list.append(&w[1]);
    Wertungsblatt sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    sheet.setWertungen(list);

    const PdfText first = print(sheet, QStringLiteral("blatt1"));
    QVERIFY2(first.ok(), qPrintable(first.error()));
    QCOMPARE(first.pageCount(), 1);
    const QString text = first.simplified();
    for (const char* t : { "WERTUNGSBLATT", "148,35", "147,90", "148,13", "Ansager1", "Ansager2", "Schreiber2",
             "Ansager 2", "Obmann Otto", "Landesmeisterschaft", "Kür Anna", "aufgestellt: 150,00" })
        QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + " missing in: " + text));
    // The final result stands after the caption of the bottom row.
    QVERIFY2(text.contains(QStringLiteral("ERGEBNIS: 148,13")), qPrintable(text));

    // The results stay with the sheet: a second print is the same page.
    QCOMPARE(sheet.wertungen.size(), 2);
    const PdfText second = print(sheet, QStringLiteral("blatt2"));
    QVERIFY2(second.ok(), qPrintable(second.error()));
    QCOMPARE(second.pages(), first.pages());
}

// "ff" and "fl" are not set as ligature glyphs: a reader finds the names as typed.
void TestWertungsblatt::namesAsTyped()
{
    Starter_t s = fx.single;
    toUtf8Buffer(s.WbName, QStringLiteral("Hoffmann Schiffer Seefl"), int(sizeof s.WbName));
    QList<Wertung_t> w { fx.wertung(1, 100, 65) };
    const PdfText pdf = print(s, w, QStringLiteral("names"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QVERIFY2(pdf.simplified().contains(QStringLiteral("Hoffmann Schiffer Seefl")), qPrintable(pdf.simplified()));
}

void TestWertungsblatt::finalResult_data()
{
    QTest::addColumn<int>("aufgestellt");
    QTest::addColumn<QList<int>>("deductions"); // per jury, hundredths
    QTest::addColumn<QList<int>>("states"); // per jury; none: all scored
    QTest::addColumn<QString>("expected");

    // 148,35 + 147,90 + 146,00 = 442,25; (44225 + 1) / 3 hundredths, truncated.
    QTest::newRow("three juries") << 15000 << QList<int> { 165, 210, 400 } << QList<int>() << QStringLiteral("147,42");
    // -0,50 and -0,51 by the result list's rule: (-101 + 1) / 2, truncated toward zero.
    QTest::newRow("total below 0") << 100 << QList<int> { 150, 151 } << QList<int>() << QStringLiteral("-0,50");
    // -0,03 and -0,01: (-4 + 1) / 2.
    QTest::newRow("just below 0") << 100 << QList<int> { 103, 101 } << QList<int>() << QStringLiteral("-0,01");
    // An absent starter's panels carry no deductions: the sheet must not read as full points.
    QTest::newRow("Fehlt") << 6020 << QList<int> { 0 } << QList<int> { 6 } << QStringLiteral("Fehlt");
    QTest::newRow("Fehlt on every panel")
        << 6020 << QList<int> { 0, 0, 0 } << QList<int> { 6, 6, 6 } << QStringLiteral("Fehlt");
    QTest::newRow("Attest") << 6020 << QList<int> { 0 } << QList<int> { 5 } << QStringLiteral("Attest");
    QTest::newRow("one panel absent, one scored")
        << 6020 << QList<int> { 0, 20 } << QList<int> { 6, 4 } << QStringLiteral("60,10");
    // The highest panel decides, as in the result list: a lower panel's score does not count.
    QTest::newRow("one panel scored, a higher one absent")
        << 6020 << QList<int> { 0, 20 } << QList<int> { 4, 6 } << QStringLiteral("Fehlt");
}

void TestWertungsblatt::finalResult()
{
    QFETCH(int, aufgestellt);
    QFETCH(QList<int>, deductions);
    QFETCH(QList<int>, states);
    QFETCH(QString, expected);

    Starter_t s = fx.single;
    s.aufgestellt = aufgestellt;
    QList<Wertung_t> w;
    for (int i = 0; i < deductions.size(); ++i) {
        w.append(fx.wertung(i + 1, 0, deductions.at(i)));
        if (i < states.size())
            w.last().State = states.at(i);
    }
    const PdfText pdf = print(s, w, QStringLiteral("final"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const QString text = pdf.simplified();
    QVERIFY2(text.contains(QStringLiteral("ERGEBNIS: ") + expected), qPrintable(text));
    // Absent: the submitted points stand beside their caption only, no jury's result repeats them.
    if (expected == QLatin1String("Fehlt") || expected == QLatin1String("Attest"))
        QVERIFY2(text.count(QString::fromLatin1(punkteToText(aufgestellt))) == 1, qPrintable(text));
}

void TestWertungsblatt::juryValueColumn()
{
    Starter_t s = fx.single;
    s.aufgestellt = 15000;
    Wertung_t w = fx.wertung(1, 120, 340);
    w.taktisch[0] = { 50, 2, 1 };
    w.taktisch[1] = { 30, 4, 3 };
    // A later entry for row 4 is the one that counts.
    w.taktisch[2] = { 0, 4, 5 };
    WertungList list;
    list.append(&w);
    Wertungsblatt sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    sheet.setWertungen(list);

    RecordingDevice device(1240, 1754, 150);
    PrintFixture::printOn(sheet, &device);

    // Tactical points, the two deductions, the whole deduction and the result, one under the
    // other in the value column, all at one size: 10 point, or smaller so that the widest fits.
    const QStringList column = { QStringLiteral("0,80"), QStringLiteral("1,20"), QStringLiteral("3,40"),
        QStringLiteral("3,80"), QStringLiteral("146,20") };
    const RecordingDevice::Text* above = nullptr;
    for (const QString& v : column) {
        // The summary is drawn last; the final result under it is bold.
        const RecordingDevice::Text* t = nullptr;
        for (const RecordingDevice::Text& r : device.texts)
            if (r.text == v && !r.bold)
                t = &r;
        QVERIFY2(t, qPrintable(v));
        QVERIFY2(t->pointSize <= 10 && t->pointSize >= 7, qPrintable(v));
        if (above) {
            QVERIFY2(t->pos.y() > above->pos.y(), qPrintable(v));
            QCOMPARE(t->pointSize, above->pointSize);
        }
        above = t;
    }

    // The T column shows the counts in the rows of the tactical entries (2 and 4, the last entry
    // of a row) and the sum only in the totals row; no other row has anything there.
    const RecordingDevice::Text* head = device.find(QStringLiteral("T1"));
    const RecordingDevice::Text* nextHead = device.find(QStringLiteral("T2"));
    QVERIFY(head && nextHead);
    // Texts are centred in their columns: a column reaches half a column to each side of its heading.
    const qreal half = (nextHead->pos.x() - head->pos.x()) / 2;
    QStringList inColumn;
    for (const RecordingDevice::Text& r : device.texts)
        if (r.pos.x() >= head->pos.x() - half && r.pos.x() < nextHead->pos.x() - half && r.pos.y() > head->pos.y())
            inColumn.append(r.text);
    QCOMPARE(inColumn, (QStringList { QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("0,80") }));
}

void TestWertungsblatt::bodyOfTheSheet_data()
{
    QTest::addColumn<bool>("firstCode");
    QTest::addColumn<bool>("checksum");
    QTest::addColumn<bool>("table");

    QTest::newRow("declared exercises") << true << true << true;
    // Only a sheet without codes and without a checksum was judged without an exercise list.
    QTest::newRow("first slot empty, with a checksum") << false << true << true;
    QTest::newRow("no codes and no checksum") << false << false << false;
}

void TestWertungsblatt::bodyOfTheSheet()
{
    QFETCH(bool, firstCode);
    QFETCH(bool, checksum);
    QFETCH(bool, table);

    Starter_t s = fx.single;
    if (!firstCode)
        memset(s.u[0], 0, sizeof s.u[0]);
    if (!checksum) {
        memset(s.u, 0, sizeof s.u);
        s.Prufsumme = 0;
    }
    Wertung_t w = fx.wertung(1, 0, 0);
    WertungList list;
    list.append(&w);
    Wertungsblatt sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    sheet.setWertungen(list);
    const PdfText pdf = print(sheet, QStringLiteral("body"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const QString text = pdf.simplified();
    QCOMPARE(text.contains(QStringLiteral("T1 T2 T3 %1 %2 %3 X1 X2 X3")), table);
    QCOMPARE(text.contains(QStringLiteral("Jury 1")), !table);
    QCOMPARE(text.contains(QStringLiteral("Taktisch:")), !table);
    QCOMPARE(text.contains(QStringLiteral("Lenkerstand")), checksum);
    QCOMPARE(text.contains(QStringLiteral("Standdrehung vorwärts")), firstCode);
}

void TestWertungsblatt::freeBodyValueLines()
{
    Starter_t s = fx.single;
    memset(s.u, 0, sizeof s.u);
    s.Prufsumme = 0;
    // Hand-scored: 14 exercises with 10 % deducted, their points 0,11 to 0,24 kept in X and W.
    Wertung_t w = fx.wertung(1, 245, 0);
    for (int row = 0; row < 14; ++row) {
        w.marks[row].P = 10;
        w.marks[row].W = quint8(11 + row);
    }
    w.marks[20].P = 50;
    w.marks[20].X = 1; // 256 hundredths
    w.marks[Wertung_t::StartGroup].X = 3;
    WertungList list;
    list.append(&w);
    Wertungsblatt sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    sheet.setWertungen(list);

    RecordingDevice device(1240, 1754, 150);
    PrintFixture::printOn(sheet, &device);

    const RecordingDevice::Text* label = device.find(QStringLiteral("10% :"));
    QVERIFY(label);
    QMap<int, int> perLine;
    // Values are drawn after a blank that keeps them apart.
    for (int v = 11; v <= 24; ++v) {
        const RecordingDevice::Text* t = device.find(QStringLiteral(" 0,%1").arg(v));
        QVERIFY2(t, qPrintable(QString::number(v)));
        ++perLine[qRound(t->pos.y())];
    }
    QCOMPARE(perLine.values(), (QList<int> { 6, 6, 2 }));
    // On the label's line (a label fitted to its cell sits a pixel higher or lower).
    QVERIFY(qAbs(perLine.firstKey() - label->pos.y()) <= 2);

    // The next group starts two lines below the last value line.
    const RecordingDevice::Text* fifty = device.find(QStringLiteral("50% :"));
    QVERIFY(fifty);
    const int lineHeight = (perLine.keys().at(2) - perLine.keys().at(0)) / 2;
    QVERIFY(qAbs(fifty->pos.y() - perLine.lastKey() - 2 * lineHeight) <= 2);
    QVERIFY(device.find(QStringLiteral(" 2,56")));
    // Three X at the start: 0,60.
    QVERIFY(device.find(QStringLiteral("0,60")));
}

void TestWertungsblatt::freeBodyPanelsInTheirPlaces_data()
{
    QTest::addColumn<QList<int>>("panels");
    QTest::newRow("{2}") << QList<int> { 2 };
    QTest::newRow("{1,3}") << QList<int> { 1, 3 };
    QTest::newRow("{3,1}") << QList<int> { 3, 1 };
}

// A start judged without an exercise list: each panel's block in the third of the page its number
// names, headed by that number.
void TestWertungsblatt::freeBodyPanelsInTheirPlaces()
{
    QFETCH(QList<int>, panels);
    Starter_t s = fx.single;
    memset(s.u, 0, sizeof s.u);
    s.Prufsumme = 0;
    QList<Wertung_t> w;
    for (int panel : panels)
        w.append(fx.wertung(panel, 100, 0));
    const PdfText pdf = print(s, w, QStringLiteral("free"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const QList<PdfText::Word> words = pdf.words(0);
    QList<int> shown;
    for (int i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i).text != QLatin1String("Jury"))
            continue;
        const int panel = words.at(i + 1).text.toInt();
        shown << panel;
        const int third = int(3 * words.at(i).box.center().x() / pdf.pageSize().width());
        QCOMPARE(third, panel - 1);
    }
    std::sort(panels.begin(), panels.end());
    QCOMPARE(shown, panels);
}

void TestWertungsblatt::withoutResults()
{
    Starter_t s = fx.single;
    Wertungsblatt sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    const PdfText pdf = print(sheet, QStringLiteral("none"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.simplified();
    QVERIFY(text.contains(QStringLiteral("WERTUNGSBLATT")));
    QVERIFY(text.contains(QStringLiteral("Lenkerstand")));
    QVERIFY(text.contains(QStringLiteral("K3")));
    QVERIFY(!text.contains(QStringLiteral("Ansager1")));
    QVERIFY(!text.contains(QStringLiteral("aufgestellt:")));
}

void TestWertungsblatt::longExerciseTextWithThreeJuries()
{
    Starter_t s = fx.single;
    QList<Wertung_t> w { fx.wertung(1, 100, 65), fx.wertung(2, 100, 110), fx.wertung(3, 50, 20) };
    const PdfText pdf = print(s, w, QStringLiteral("lang"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    // The text is drawn at 8 point, at most one smaller, and cut by its cell.
    const QString fault = PrintFixture::longTextFault(pdf.words(0), 8);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(TestWertungsblatt)
#include "tst_wertungsblatt.moc"
