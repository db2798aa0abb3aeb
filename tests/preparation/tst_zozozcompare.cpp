// The comparison of two office files: clubs paired by their reduced names, team entries side by
// side, and the printed report.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/reglementdb.h"
#include "frame/printerdialog.h"
#include "preparation/zozozcompare.h"

#include "filesizelimit.h"
#include "officefixture.h"
#include "pdftext.h"
#include "rawsqlite.h"
#include "sheetfixture.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QtTest>

#include <cstring>

class TestZozozCompare : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    int files = 0;
    OfficeFixture own;
    OfficeFixture other;
    ReglementDB reglement;

    // A club with team entries of discipline 4 named after it.
    static int addClub(OfficeFixture& fx, const QString& name, int teams = 1)
    {
        Verein_t club;
        memset(&club, 0, sizeof club);
        toUtf8Buffer(club.Name, name, sizeof club.Name);
        const int id = fx.db.insertVerein(&club);
        for (int t = 1; t <= teams; ++t) {
            Starter_t s = SheetFixture::starter(4, 7, 2, { "1011a" });
            s.Verein = id;
            toUtf8Buffer(s.WbName, QStringLiteral("%1 T%2").arg(name).arg(t), sizeof s.WbName);
            for (int i = 0; i < 4; ++i)
                SheetFixture::setRider(s, i,
                    SheetFixture::addSportler(
                        fx.db, id, QStringLiteral("R%1").arg(i), QStringLiteral("Team%1").arg(t), 2, 2004));
            fx.db.insertStarter(&s);
        }
        return id;
    }
    // The headings of the paired clubs, in the report's order.
    static QStringList pairs(const ZozozCompare& c)
    {
        QStringList out;
        for (const QString& line : c.reportView()->toPlainText().split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral(" <-> ")))
                out << line.trimmed();
        return out;
    }
    static int tables(const ZozozCompare& c) { return c.reportView()->document()->rootFrame()->childFrames().size(); }

private slots:
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
        QVERIFY(dir.isValid());
        ++files;
        QVERIFY(own.create(dir.filePath(QStringLiteral("own%1.ldb").arg(files)), 1));
        QVERIFY(other.create(dir.filePath(QStringLiteral("o<u>x%1.ldb").arg(files)), 1));
        // The fixture's own club is not part of these cases.
        for (OfficeFixture* fx : { &own, &other })
            QVERIFY(RawSqlite::exec(fx->db.fileName, "DELETE FROM vereine"));
        QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    }
    void cleanup()
    {
        PrinterDialog::setExecHandler(PrinterDialog::ExecHandler());
        reglement.close();
        own.db.close();
        other.db.close();
    }

    void pairing_data();
    void pairing();
    void entriesByPosition();
    void clubsWithoutTeams();
    void outsideTextShowsLiterally();
    void printedPortrait();
    void pdfIntoMissingFolderWarns();
    void failedPdfKeepsTheEarlierReport();
};

void TestZozozCompare::pairing_data()
{
    QTest::addColumn<QStringList>("ownClubs");
    QTest::addColumn<QStringList>("otherClubs");
    QTest::addColumn<QStringList>("expectedPairs");
    QTest::addColumn<QString>("onlyOne"); // the plain text after the section heading, empty: no section

    QTest::newRow("blanks digits stops case")
        << QStringList({ "RV Halle 1", "R.S.V. Bonn" }) << QStringList({ "RSV Bonn 2", "rv halle" })
        << QStringList({ "RV Halle 1 <-> rv halle", "R.S.V. Bonn <-> RSV Bonn 2" }) << QString();
    QTest::newRow("other character") << QStringList({ "RV-Halle" }) << QStringList({ "RV Halle" }) << QStringList()
                                     << QStringLiteral("RV-Halle, RV Halle, ");
    QTest::newRow("two own clubs of one key")
        << QStringList({ "RV Halle", "RV Halle 2", "RV Halle 3" }) << QStringList({ "RV Halle 1", "RVHalle" })
        << QStringList({ "RV Halle <-> RV Halle 1", "RV Halle 2 <-> RVHalle" }) << QStringLiteral("RV Halle 3, ");
}

void TestZozozCompare::pairing()
{
    QFETCH(QStringList, ownClubs);
    QFETCH(QStringList, otherClubs);
    QFETCH(QStringList, expectedPairs);
    QFETCH(QString, onlyOne);
    for (const QString& n : ownClubs)
        addClub(own, n);
    for (const QString& n : otherClubs)
        addClub(other, n);
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    QCOMPARE(pairs(c), expectedPairs);
    const QString text = c.reportView()->toPlainText();
    const int section = text.indexOf(QStringLiteral("Vereine nur in einem der Wettkämpfe"));
    QCOMPARE(section >= 0, !onlyOne.isEmpty());
    if (section >= 0)
        QVERIFY2(
            text.mid(section).simplified().remove(QLatin1Char(' ')).contains(QString(onlyOne).remove(QLatin1Char(' '))),
            qPrintable(text.mid(section)));
    QVERIFY(!text.contains(QStringLiteral("ohne Mannschaften")));
}

void TestZozozCompare::entriesByPosition()
{
    addClub(own, QStringLiteral("RV Halle"), 3);
    addClub(other, QStringLiteral("RV Halle"), 1);
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    c.resize(800, 600);
    QVERIFY(c.grab().save(QStringLiteral(LUMO_BUILD_DIR "/shot_zozozcompare.png")));
    // One discipline: its label row and three rows, the first pairing the first entries.
    QCOMPARE(tables(c), 4);
    const QString text = c.reportView()->toPlainText();
    QVERIFY(text.contains(QStringLiteral("4er Kunst")));
    QVERIFY(text.contains(QStringLiteral("aktueller Wettkampf")));
    QVERIFY(text.contains(QStringLiteral("o<u>x1")) || text.contains(QStringLiteral("o<u>x")));
    QTextFrame* first = c.reportView()->document()->rootFrame()->childFrames().at(1);
    QTextCursor cells = first->firstCursorPosition();
    cells.setPosition(first->lastPosition(), QTextCursor::KeepAnchor);
    QVERIFY(cells.selectedText().contains(QStringLiteral("RV Halle T1")));
    const QString third
        = c.reportView()->document()->rootFrame()->childFrames().at(3)->firstCursorPosition().block().text();
    QVERIFY2(third.contains(QStringLiteral("RV Halle T3")), qPrintable(third));
    QVERIFY(text.contains(QStringLiteral("R0 Team1 / R1 Team1 /")) || text.contains(QStringLiteral("Team1, R0 /")));
    QVERIFY(!text.contains(QStringLiteral("Vereine nur")));
}

void TestZozozCompare::clubsWithoutTeams()
{
    for (OfficeFixture* fx : { &own, &other })
        for (const char* n : { "RV Halle", "RSV Bonn" }) {
            Verein_t club;
            memset(&club, 0, sizeof club);
            toUtf8Buffer(club.Name, QString::fromLatin1(n), sizeof club.Name);
            fx->db.insertVerein(&club);
        }
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    const QString text = c.reportView()->toPlainText().simplified();
    QCOMPARE(text, QStringLiteral("Vergleich der Mannschaften 2 Vereine ohne Mannschaften RV Halle, RSV Bonn,"));
}

void TestZozozCompare::outsideTextShowsLiterally()
{
    addClub(own, QStringLiteral("<b>X</b> Co<br>"));
    addClub(other, QStringLiteral("<b>X</b> Co<br>"));
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    QCOMPARE(pairs(c), QStringList({ "<b>X</b> Co<br> <-> <b>X</b> Co<br>" }));
    QVERIFY(c.reportView()->toPlainText().contains(QStringLiteral("<b>X</b> Co<br> T1")));
    QVERIFY(c.reportView()->toPlainText().contains(QFileInfo(other.db.fileName).baseName()));
}

void TestZozozCompare::printedPortrait()
{
    addClub(own, QStringLiteral("RV Halle"));
    addClub(other, QStringLiteral("RV Halle"));
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    PrinterDialog::setExecHandler([&](QPrintDialog* d) {
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(path);
        d->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    c.print();
    PdfText pdf(path);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QVERIFY(pdf.pageSize().height() > pdf.pageSize().width());
    QVERIFY(pdf.simplified().contains(QStringLiteral("RV Halle <-> RV Halle")));
    const QString picture = QStringLiteral(LUMO_BUILD_DIR "/compare_report.pdf");
    QFile::remove(picture);
    QFile::copy(path, picture);

    // Cancelled: nothing is printed.
    QFile::remove(path);
    PrinterDialog::setExecHandler([](QPrintDialog*) { return int(QDialog::Rejected); });
    c.print();
    QVERIFY(!QFile::exists(path));
}

void TestZozozCompare::pdfIntoMissingFolderWarns()
{
    addClub(own, QStringLiteral("RV Halle"));
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    const QString path = dir.filePath(QStringLiteral("missing/report.pdf"));
    QVERIFY(!c.printReport(path));
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QStringLiteral("warn"));
    QVERIFY(shown.first().text.contains(QStringLiteral("report.pdf")));

    // Through the file dialog into a folder that is there.
    const QString written = dir.filePath(QStringLiteral("report.pdf"));
    LumoPrompt::instance().pushFileName(written);
    c.pdf();
    PdfText pdf(written);
    QVERIFY2(pdf.ok(), qPrintable(pdf.error()));
    QVERIFY(pdf.simplified().contains(QStringLiteral("Vergleich der Mannschaften")));
}

// A PDF that cannot be written whole (the size limit stands in for a full disk) leaves the earlier
// report as it was and no temporary file; the user is told once.
void TestZozozCompare::failedPdfKeepsTheEarlierReport()
{
    addClub(own, QStringLiteral("RV Halle"));
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    const QString path = dir.filePath(QStringLiteral("earlier.pdf"));
    QVERIFY(c.printReport(path));
    QFile earlier(path);
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    const QByteArray good = earlier.readAll();
    earlier.close();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    {
        const FileSizeLimit limit(16);
        QVERIFY(!c.printReport(path));
    }
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QVERIFY2(earlier.readAll() == good, "the earlier report was changed");
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().kind, QStringLiteral("warn"));
    QVERIFY(shown.first().text.contains(QStringLiteral("earlier.pdf")));
}

QTEST_MAIN(TestZozozCompare)
#include "tst_zozozcompare.moc"
