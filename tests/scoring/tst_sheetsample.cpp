// Writes the routine sheet and the judges' sheet of a pairs entry to PDF files, as the office
// prints them after a start, and reads them back. With LUMO_PDF_OUT set to a folder the two
// files are copied there to be looked at.
#include "pdftext.h"
#include "printfixture.h"
#include "scoring/wertungsblatt.h"
#include "sheetfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestSheetSample : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void routineSheetAndJudgesSheet();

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
    QVERIFY(PrintFixture::printPdf(bogen, QStringLiteral("wertungsbogen.pdf"), QPageLayout::Portrait));
    Wertungsblatt blatt(&fx.db, &pair, &fx.rules, &fx.wettkampf);
    blatt.setWertungen(list);
    QVERIFY(PrintFixture::printPdf(blatt, QStringLiteral("wertungsblatt.pdf"), QPageLayout::Portrait));

    const QString out = qEnvironmentVariable("LUMO_PDF_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        for (const char* f : { "wertungsbogen.pdf", "wertungsblatt.pdf" }) {
            QFile::remove(out + QLatin1Char('/') + QLatin1String(f));
            QVERIFY(QFile::copy(QLatin1String(f), out + QLatin1Char('/') + QLatin1String(f)));
        }
    }

    // Both sheets: the riders, the exercises with their values.
    const QStringList common = { QStringLiteral("2001a"), QStringLiteral("Paarfahrt nebeneinander"),
        QStringLiteral("1,2"), QStringLiteral("2262a"), QStringLiteral("Schulterstand auf einem Rad"),
        QStringLiteral("2,8"), QStringLiteral("205") };
    // One page per result on the routine sheet: panel 1 first, with panel 2 as second jury.
    // 11,00 - 0,40 - 1,20 = 9,40 and 11,00 - 0,60 - 0,90 = 9,50; together 18,90, mean 9,45.
    const PdfText bogenPdf(QStringLiteral("wertungsbogen.pdf"));
    QVERIFY2(bogenPdf.ok(), qPrintable(bogenPdf.error()));
    QCOMPARE(bogenPdf.pageCount(), 2);
    const QString bogenText = bogenPdf.pages().at(0).simplified();
    for (const QString& t : common
            + QStringList { QStringLiteral("Anna Ahrens"), QStringLiteral("Berta Bauer"), QStringLiteral("GER20010202"),
                QStringLiteral("9,40"), QStringLiteral("9,50"), QStringLiteral("18,90"), QStringLiteral("9,45") })
        QVERIFY2(bogenText.contains(t), qPrintable(t + QLatin1String(" missing in: ") + bogenText));

    const PdfText blattPdf(QStringLiteral("wertungsblatt.pdf"));
    QVERIFY2(blattPdf.ok(), qPrintable(blattPdf.error()));
    QCOMPARE(blattPdf.pageCount(), 1);
    const QString blattText = blattPdf.simplified();
    for (const QString& t : common
            + QStringList { QStringLiteral("9,40"), QStringLiteral("9,50"), QStringLiteral("ERGEBNIS: 9,45"),
                QStringLiteral("Paar Ahrens/Bauer"), QStringLiteral("RV Adler Erfurt"), QStringLiteral("Ansager 1"),
                QStringLiteral("Ansager 2") })
        QVERIFY2(blattText.contains(t), qPrintable(t + QLatin1String(" missing in: ") + blattText));
}

QTEST_MAIN(TestSheetSample)
#include "tst_sheetsample.moc"
