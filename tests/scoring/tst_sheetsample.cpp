// Writes the routine sheet, the training sheet and the judges' sheet to PDF files, as the office
// prints them, reads them back and checks where the key texts stand: values inside their cells,
// nothing over a caption. With LUMO_PDF_OUT set to a folder the files are copied there to be
// looked at.
#include "pdftext.h"
#include "printfixture.h"
#include "scoring/wertungsblatt.h"
#include "sheetfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
typedef QList<PdfText::Word> Words;

// Word boxes come from the font's bounding box; this much overhang is no overlap.
constexpr qreal kSlack = 0.5;
// Millimetres to points.
constexpr qreal kPt = 72 / 25.4;
// The fixture's printer keeps 5 mm margins: the page rectangle starts there.
constexpr qreal kMargin = 5 * kPt;

void keepCopy(const QString& file)
{
    const QString out = qEnvironmentVariable("LUMO_PDF_OUT");
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    QFile::remove(out + QLatin1Char('/') + file);
    QFile::copy(file, out + QLatin1Char('/') + file);
}

// Prints the sheet into the file, keeps a copy to look at and reads it back.
PdfText printSample(LumoPrint& sheet, const QString& file, QPageLayout::Orientation o = QPageLayout::Portrait)
{
    if (!PrintFixture::printPdf(sheet, file, o))
        return PdfText(QString());
    keepCopy(file);
    return PdfText(file);
}

// The leftmost word with the text: the running numbers stand left of everything else.
const PdfText::Word* leftmost(const Words& words, const QString& text)
{
    const PdfText::Word* found = nullptr;
    for (const PdfText::Word& w : words)
        if (w.text == text && (!found || w.box.left() < found->box.left()))
            found = &w;
    return found;
}

const PdfText::Word* word(const Words& words, const QString& text)
{
    for (const PdfText::Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

QString describe(const PdfText::Word& w)
{
    return QStringLiteral("%1 at (%2, %3)-(%4, %5)")
        .arg(w.text)
        .arg(w.box.left())
        .arg(w.box.top())
        .arg(w.box.right())
        .arg(w.box.bottom());
}

bool inside(const QRectF& box, qreal left, qreal top, qreal right, qreal bottom)
{
    return box.left() >= left - kSlack && box.right() <= right + kSlack && box.top() >= top - kSlack
        && box.bottom() <= bottom + kSlack;
}

// The rows of a sheet's table, found from what is printed: the running numbers 1 and 2 are
// centred in their rows, row 0 lies between the heading and row 1, and the caption over the
// exercise texts is centred in the heading.
struct TableRows
{
    qreal headTop = 0;
    qreal headBottom = 0;
    qreal height = 0;
    qreal rowTop(int row) const { return headBottom + row * height; }
};

bool findRows(const Words& words, TableRows* rows)
{
    const PdfText::Word* one = leftmost(words, QStringLiteral("1"));
    const PdfText::Word* two = leftmost(words, QStringLiteral("2"));
    const PdfText::Word* caption = word(words, QStringLiteral("Übungstext"));
    if (!one || !two || !caption)
        return false;
    rows->height = two->box.center().y() - one->box.center().y();
    rows->headBottom = one->box.center().y() - 1.5 * rows->height;
    rows->headTop = 2 * caption->box.center().y() - rows->headBottom;
    return rows->height > 0;
}

// The words of the two-line headings (one word centred over another) stay inside the heading
// row: none is cut at the top or the bottom.
void headingsInsideTheirRow(const Words& words)
{
    TableRows rows;
    QVERIFY(findRows(words, &rows));
    auto inHeading = [&](const PdfText::Word& w) {
        return w.box.center().y() > rows.headTop && w.box.center().y() < rows.headBottom;
    };
    int checked = 0;
    for (const PdfText::Word& upper : words) {
        if (!inHeading(upper))
            continue;
        for (const PdfText::Word& lower : words) {
            if (!inHeading(lower) || qAbs(lower.box.center().x() - upper.box.center().x()) > 2
                || lower.box.center().y() < upper.box.bottom() - kSlack)
                continue;
            ++checked;
            for (const PdfText::Word* w : { &upper, &lower })
                QVERIFY2(inside(w->box, 0, rows.headTop, 1e6, rows.headBottom),
                    qPrintable(describe(*w)
                        + QStringLiteral(" outside the heading %1-%2").arg(rows.headTop).arg(rows.headBottom)));
        }
    }
    QVERIFY2(checked >= 3, qPrintable(QString::number(checked)));
}
} // namespace

class TestSheetSample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void routineSheetAndJudgesSheet();
    void judgesSheetOfThreeJuries();
    void trainingSheet();

private:
    PrintFixture fx;
};

void TestSheetSample::initTestCase()
{
    QString error;
    QVERIFY2(fx.setUp(&error), qPrintable(error));
}

void TestSheetSample::routineSheetAndJudgesSheet()
{
    Starter_t pair = SheetFixture::starter(2, 7, 2,
        { QStringLiteral("2001a"), QStringLiteral("2002a"), QStringLiteral("2250a"), QStringLiteral("2261a"),
            QStringLiteral("2262a") });
    SheetFixture::setRider(pair, 0, fx.anna);
    SheetFixture::setRider(pair, 1, fx.berta);
    toUtf8Buffer(pair.WbName, QStringLiteral("Paar Ahrens/Bauer"), int(sizeof pair.WbName));
    {
        Wertungsbogen check(&fx.db, &pair, &fx.rules, &fx.wettkampf);
        QVERIFY2(check.testAll(true), qPrintable(check.errorText));
        check.testUebungen();
    }
    QVERIFY(fx.db.insertStarter(&pair) > 0);
    pair.Startnummer = 205;
    QCOMPARE(int(pair.aufgestellt), 1100); // 1.2 + 1.4 + 3.6 + 2.0 + 2.8

    Wertung_t w[2] = { fx.wertung(1, 40, 120), fx.wertung(2, 60, 90) };
    for (Wertung_t& r : w) {
        r.WbID = pair.ID;
        r.Startnummer = pair.Startnummer;
        r.marks[3].X = 2;
        r.marks[4].P = 10;
    }
    WertungList list;
    list.append(&w[0]);
    list.append(&w[1]);

    Wertungsbogen bogen(&fx.db, &pair, &fx.rules, &fx.wettkampf);
    bogen.setWertungen(list);
    const PdfText bogenPdf = printSample(bogen, QStringLiteral("wertungsbogen.pdf"));
    Wertungsblatt blatt(&fx.db, &pair, &fx.rules, &fx.wettkampf);
    blatt.setWertungen(list);
    const PdfText blattPdf = printSample(blatt, QStringLiteral("wertungsblatt.pdf"));

    // Both sheets: the riders, the exercises with their values.
    const QStringList common = { QStringLiteral("2001a"), QStringLiteral("Paarfahrt nebeneinander"),
        QStringLiteral("1,2"), QStringLiteral("2262a"), QStringLiteral("Schulterstand auf einem Rad"),
        QStringLiteral("2,8"), QStringLiteral("205") };
    // One page per result on the routine sheet: panel 1 first, with panel 2 as second jury.
    // 11,00 - 0,40 - 1,20 = 9,40 and 11,00 - 0,60 - 0,90 = 9,50; together 18,90, mean 9,45.
    QVERIFY2(bogenPdf.ok(), qPrintable(bogenPdf.error()));
    QCOMPARE(bogenPdf.pageCount(), 2);
    const QString bogenText = bogenPdf.pages().at(0).simplified();
    for (const QString& t : common
            + QStringList { QStringLiteral("Anna Ahrens"), QStringLiteral("Berta Bauer"), QStringLiteral("GER20010202"),
                QStringLiteral("9,40"), QStringLiteral("9,50"), QStringLiteral("18,90"), QStringLiteral("9,45") })
        QVERIFY2(bogenText.contains(t), qPrintable(t + QLatin1String(" missing in: ") + bogenText));

    // The mean of the juries stands between ": 2 oder 3 =" and "Punkte", clear of both.
    const Words bogenWords = bogenPdf.words(0);
    const PdfText::Word* oder = word(bogenWords, QStringLiteral("oder"));
    QVERIFY(oder);
    const PdfText::Word* equals = nullptr;
    const PdfText::Word* unit = nullptr;
    const PdfText::Word* mean = nullptr;
    for (const PdfText::Word& w : bogenWords) {
        if (qAbs(w.box.center().y() - oder->box.center().y()) > 3 || w.box.left() < oder->box.left())
            continue;
        if (w.text == QLatin1String("="))
            equals = &w;
        else if (w.text == QLatin1String("Punkte"))
            unit = &w;
        else if (w.text == QLatin1String("9,45"))
            mean = &w;
    }
    QVERIFY2(equals && unit && mean, "the mean is no word of its own beside its captions");
    QVERIFY2(mean->box.left() > equals->box.right() && mean->box.right() < unit->box.left(),
        qPrintable(describe(*equals) + QLatin1String(", ") + describe(*mean) + QLatin1String(", ") + describe(*unit)));
    headingsInsideTheirRow(bogenWords);

    QVERIFY2(blattPdf.ok(), qPrintable(blattPdf.error()));
    QCOMPARE(blattPdf.pageCount(), 1);
    const QString blattText = blattPdf.simplified();
    for (const QString& t : common
            + QStringList { QStringLiteral("9,40"), QStringLiteral("9,50"), QStringLiteral("ERGEBNIS: 9,45"),
                QStringLiteral("Paar Ahrens/Bauer"), QStringLiteral("RV Adler Erfurt"), QStringLiteral("Ansager 1"),
                QStringLiteral("Ansager 2") })
        QVERIFY2(blattText.contains(t), qPrintable(t + QLatin1String(" missing in: ") + blattText));
}

void TestSheetSample::judgesSheetOfThreeJuries()
{
    Starter_t s = fx.single;
    s.aufgestellt = 15000;
    // Deductions of an elite start: points texts of five characters in the 5 mm jury columns.
    Wertung_t w[3] = { fx.wertung(1, 1235, 340), fx.wertung(2, 980, 410), fx.wertung(3, 1410, 295) };
    w[0].taktisch[0] = { 50, 2, 1 };
    w[0].taktisch[1] = { 70, 4, 2 };
    w[1].taktisch[0] = { 120, 4, 3 };
    for (Wertung_t& r : w) {
        r.marks[0].X = 2;
        r.marks[2].S = 1;
        r.marks[3].P = 50;
        r.marks[Wertung_t::EndGroup].W = 1;
    }
    WertungList list;
    for (Wertung_t& r : w)
        list.append(&r);
    Wertungsblatt sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    sheet.setWertungen(list);
    const PdfText pdf = printSample(sheet, QStringLiteral("wertungsblatt3.pdf"));
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    const Words words = pdf.words(0);

    // 135,45 + 137,30 + 132,95 = 405,70; (40570 + 1) / 3 hundredths.
    const QString text = pdf.simplified();
    for (const char* t : { "135,45", "137,30", "132,95", "ERGEBNIS: 135,23", "Ansager3", "Schreiber 3" })
        QVERIFY2(text.contains(QLatin1String(t)), qPrintable(QLatin1String(t) + QLatin1String(" missing in: ") + text));

    headingsInsideTheirRow(words);
    // The narrow columns keep their two-line headings: running number 5 mm, then the exercise
    // number 11 mm, 1.5 mm space, the text 85 mm and the value 8 mm, each in whole pixels of
    // the 300 dpi printer.
    const double pxX = 300 / 25.4;
    auto px = [pxX](double mm) { return int(mm * pxX); };
    auto pt = [](int x) { return kMargin + x * 72.0 / 300; };
    const int xL = px(5);
    const int xE = int(xL + px(11) + 1.5 * pxX) + px(85);
    const struct
    {
        const char* text;
        qreal left;
        qreal right;
    } narrow[4] = { { "Lfd.", pt(0), pt(xL - 1) }, { "Nr.", pt(0), pt(xL - 1) }, { "Punkt-", pt(xE), pt(xE + px(8)) },
        { "Wert", pt(xE), pt(xE + px(8)) } };
    for (const auto& n : narrow) {
        const PdfText::Word* w = leftmost(words, QString::fromUtf8(n.text));
        QVERIFY2(w, n.text);
        QVERIFY2(inside(w->box, n.left, 0, n.right, 1e6), qPrintable(describe(*w)));
    }

    // The totals row: every text readable, counts inside their own column, the wider points
    // totals of T and % inside their group, and no two of them touching.
    TableRows rows;
    QVERIFY(findRows(words, &rows));
    auto column = [&](const QString& heading, qreal* left, qreal* right) {
        const PdfText::Word* h = word(words, heading);
        const PdfText::Word* next = word(words, heading.left(1) + QLatin1Char('2'));
        if (!h || !next)
            return false;
        const qreal half
            = (next->box.center().x() - word(words, heading.left(1) + QLatin1Char('1'))->box.center().x()) / 2;
        *left = h->box.center().x() - half;
        *right = h->box.center().x() + half;
        return true;
    };
    const struct
    {
        const char* group;
        QStringList totals; // juries 1 to 3, empty for none
    } groups[4] = { { "T", { QStringLiteral("1,20"), QStringLiteral("1,20"), QString() } },
        { "%", { QStringLiteral("12,35"), QStringLiteral("9,80"), QStringLiteral("14,10") } },
        { "X", { QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("2") } },
        { "W", { QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1") } } };
    QList<const PdfText::Word*> totals;
    for (const auto& g : groups) {
        qreal groupLeft = 0, groupRight = 0, dummy = 0;
        QVERIFY(column(QLatin1String(g.group) + QLatin1Char('1'), &groupLeft, &dummy));
        QVERIFY(column(QLatin1String(g.group) + QLatin1Char('3'), &dummy, &groupRight));
        QStringList found;
        for (const PdfText::Word& w : words) {
            const QPointF c = w.box.center();
            if (c.x() < groupLeft || c.x() > groupRight || c.y() < rows.rowTop(32) || c.y() > rows.rowTop(33))
                continue;
            QVERIFY2(inside(w.box, groupLeft, rows.rowTop(32), groupRight, rows.rowTop(33)), qPrintable(describe(w)));
            // Readable: at 6 point or more (a box of 1.16 em).
            QVERIFY2(w.box.height() >= 6 * 1.1, qPrintable(describe(w)));
            found.append(w.text);
            totals.append(&w);
            // Counts have the room of their own column.
            if (w.text.size() <= 2) {
                qreal left = 0, right = 0;
                const int j = 1 + int((c.x() - groupLeft) / ((groupRight - groupLeft) / 3));
                QVERIFY(column(QLatin1String(g.group) + QString::number(j), &left, &right));
                QVERIFY2(inside(w.box, left, 0, right, 1e6), qPrintable(describe(w)));
            }
        }
        QStringList expected = g.totals;
        expected.removeAll(QString());
        found.sort();
        expected.sort();
        QCOMPARE(found, expected);
    }
    for (int i = 0; i < totals.size(); ++i)
        for (int k = i + 1; k < totals.size(); ++k)
            QVERIFY2(!totals.at(i)->box.intersects(totals.at(k)->box),
                qPrintable(describe(*totals.at(i)) + QLatin1String(" on ") + describe(*totals.at(k))));

    // The same juries on an entry judged without an exercise list: their blocks side by side.
    memset(s.u, 0, sizeof s.u);
    s.Prufsumme = 0;
    for (Wertung_t& r : w) {
        for (int row = 0; row < 8; ++row) {
            r.marks[row].P = row < 4 ? 10 : (row < 7 ? 50 : 100);
            r.marks[row].X = quint8(row / 2);
            r.marks[row].W = quint8(35 + 10 * row);
        }
    }
    Wertungsblatt free(&fx.db, &s, &fx.rules, &fx.wettkampf);
    free.setWertungen(list);
    const PdfText freePdf = printSample(free, QStringLiteral("wertungsblatt-frei.pdf"));
    QVERIFY2(freePdf.ok(), qPrintable(freePdf.error()));
    // Every group label ends before the first value of its line, and the values of a line keep
    // apart from each other.
    const Words freeWords = freePdf.words(0);
    int labels = 0;
    for (const PdfText::Word& label : freeWords) {
        if (!label.text.endsWith(QLatin1Char('%')))
            continue;
        ++labels;
        Words line;
        for (const PdfText::Word& v : freeWords)
            if (qAbs(v.box.center().y() - label.box.center().y()) < 2 && v.box.left() > label.box.left()
                && v.box.left() < label.box.left() + 150)
                line.append(v);
        std::sort(line.begin(), line.end(),
            [](const PdfText::Word& a, const PdfText::Word& b) { return a.box.left() < b.box.left(); });
        QVERIFY2(line.size() >= 2 && line.at(0).text == QLatin1String(":"), qPrintable(describe(label)));
        for (int i = 1; i < line.size(); ++i)
            QVERIFY2(line.at(i).box.left() > line.at(i - 1).box.right() + 1,
                qPrintable(describe(line.at(i - 1)) + QLatin1String(", ") + describe(line.at(i))));
    }
    QCOMPARE(labels, 9);
}

void TestSheetSample::trainingSheet()
{
    Starter_t s = fx.single;
    const QDateTime start(QDate(2024, 5, 4), QTime(10, 15));
    Wertung_t w[4];
    WertungList list;
    for (int k = 0; k < 4; ++k) {
        w[k] = fx.wertung(0, 150 * k, 100 * (k + 1));
        w[k].WettID = 0;
        w[k].timeStamp = qint32(start.addDays(k).toSecsSinceEpoch());
        w[k].zeiten.total = 95 + k;
        w[k].zeiten.u1 = 2;
        w[k].zeiten.u2 = qint8(4 + k);
        w[k].taktisch[0] = { 120, 3, 1 };
        w[k].marks[2].P = 50;
        w[k].marks[1].X = 1;
        w[k].marks[4].O = 1;
        list.append(&w[k]);
    }
    Wertungsbogen sheet(&fx.db, &s, &fx.rules, &fx.wettkampf);
    sheet.setWertungen(list);
    const PdfText pdf = printSample(sheet, QStringLiteral("trainingsbogen.pdf"), QPageLayout::Landscape);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.simplified();
    for (const char* t : { "TRAININGSBOGEN", "2024-05-07", "10:15", "1:38", "4,10" })
        QVERIFY2(text.contains(QLatin1String(t)), qPrintable(QLatin1String(t) + QLatin1String(" missing in: ") + text));
    headingsInsideTheirRow(pdf.words(0));
}

QTEST_MAIN(TestSheetSample)
#include "tst_sheetsample.moc"
