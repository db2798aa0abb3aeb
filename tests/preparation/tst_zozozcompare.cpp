// The comparison of two office files: clubs paired by their reduced names, team entries side by
// side, and the printed report.
#include "core/lumocommitgroup.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "frame/printerdialog.h"
#include "preparation/zozozcompare.h"

#include "filesizelimit.h"
#include "heldfile.h"
#include "officefixture.h"
#include "pdftext.h"
#include "rawsqlite.h"
#include "sheetfixture.h"
#include "statementhook.h"
#include "storingoffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QtTest>

#include <cstring>
#include <memory>
#include <sqlite3.h>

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
        // One commit, not one per row: each waits for the disk.
        LumoCommitGroup group(&fx.db);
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

    // The other file as the office opens it for a comparison, the settings bound to the own one;
    // its bytes are held against it after the test.
    QByteArray otherBefore;
    bool openOtherAsOffice()
    {
        const QString path = other.db.fileName;
        other.db.close();
        otherBefore = RawSqlite::fileBytes(path);
        LumoProps::instance()->setDatabase(&own.db);
        return other.db.openUnchanged(path);
    }
    // count clubs named "<prefix> <n>" (n from 1) by plain SQL, with teams entries of discipline 4 each.
    static bool addClubs(OfficeFixture& fx, const char* prefix, int count, int teams = 0)
    {
        const QByteArray sql = QByteArray("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ")
            + QByteArray::number(count) + ") INSERT INTO vereine (Name) SELECT '" + prefix + " ' || i FROM n;"
            + "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < " + QByteArray::number(teams)
            + ") INSERT INTO starter (Verein, WbName, Diszi, AK, m_w) SELECT vereine.ID, 'Team ' || t.i, '4', '7', "
              "'w' FROM vereine, t WHERE vereine.Name LIKE '"
            + prefix + " %' AND " + QByteArray::number(teams) + " > 0;";
        return RawSqlite::exec(fx.db.fileName, sql.constData());
    }

private slots:
    void initTestCase()
    {
        LumoPrompt::instance().setTestMode(true);
        QVERIFY(dir.isValid());
        // Both files are made once and copied for each case: setting a file up takes many commits.
        for (OfficeFixture* fx : { &own, &other }) {
            QVERIFY(fx->create(dir.filePath(fx == &own ? QStringLiteral("own.ldb") : QStringLiteral("other.ldb")), 1));
            // The fixture's own club is not part of these cases.
            QVERIFY(fx->db.exec("DELETE FROM vereine;"));
            fx->db.close();
        }
    }
    void init()
    {
        LumoPrompt::instance().clearShown();
        ++files;
        for (OfficeFixture* fx : { &own, &other }) {
            const bool mine = fx == &own;
            const QString copy
                = dir.filePath((mine ? QStringLiteral("own%1.ldb") : QStringLiteral("o<u>x%1.ldb")).arg(files));
            QVERIFY(QFile::copy(dir.filePath(mine ? "own.ldb" : "other.ldb"), copy));
            QVERIFY(fx->db.open(copy));
        }
        LumoProps::instance()->setDatabase(&other.db);
        QVERIFY(reglement.open(OfficeFixture::reglementPath(), true));
    }
    void cleanup()
    {
        PrinterDialog::setExecHandler(PrinterDialog::ExecHandler());
        reglement.close();
        own.db.close();
        other.db.close();
        if (!otherBefore.isEmpty())
            QCOMPARE(RawSqlite::fileBytes(other.db.fileName), otherBefore);
        otherBefore.clear();
    }

    void pairing_data();
    void pairing();
    void entriesByPosition();
    void clubsWithoutTeams();
    void outsideTextShowsLiterally();
    void printedPortrait();
    void pdfIntoMissingFolderWarns();
    void failedPdfKeepsTheEarlierReport();
    void tooLargeFilesAreNotCompared_data();
    void tooLargeFilesAreNotCompared();
    void longReportIsCut();
    void writerMidwayIsNeverMixedIn_data();
    void writerMidwayIsNeverMixedIn();
    void walFileWrittenMeanwhile_data();
    void walFileWrittenMeanwhile();
    void otherOfficeStoresMeanwhile();
    void codeInTheOtherFileIsRefused_data();
    void codeInTheOtherFileIsRefused();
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
    QVERIFY(openOtherAsOffice());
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
    QVERIFY(openOtherAsOffice());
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
    QVERIFY(openOtherAsOffice());
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    const QString text = c.reportView()->toPlainText().simplified();
    QCOMPARE(text, QStringLiteral("Vergleich der Mannschaften 2 Vereine ohne Mannschaften RV Halle, RSV Bonn,"));
}

void TestZozozCompare::outsideTextShowsLiterally()
{
    addClub(own, QStringLiteral("<b>X</b> Co<br>"));
    addClub(other, QStringLiteral("<b>X</b> Co<br>"));
    QVERIFY(openOtherAsOffice());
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
    QVERIFY(openOtherAsOffice());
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
    QVERIFY(openOtherAsOffice());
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
    QVERIFY2(shown.first().text.endsWith(
                 QStringLiteral("<br>Die Datei wäre größer, als das System eine Datei werden lässt.")),
        qPrintable(shown.first().text));
}

void TestZozozCompare::tooLargeFilesAreNotCompared_data()
{
    QTest::addColumn<bool>("ownSide");
    QTest::addColumn<int>("clubs");
    QTest::addColumn<int>("teams"); // entries per club
    QTest::addColumn<QString>("refusal"); // empty: compared

    const int clubs = ZozozCompare::maxClubs;
    const int entries = ZozozCompare::maxEntries;
    const QString tooManyClubs = QStringLiteral("enthält <b>mehr als %1 Vereine</b>").arg(clubs);
    // Each with the club of the pair.
    QTest::newRow("clubs at the bound") << false << clubs - 1 << 0 << QString();
    QTest::newRow("one club too many") << false << clubs << 0 << tooManyClubs;
    QTest::newRow("too many entries") << false << 10 << entries / 10
                                      << QStringLiteral("enthält <b>mehr als %1 Wertungsbögen</b>").arg(entries);
    QTest::newRow("own file too large") << true << clubs << 0
                                        << QStringLiteral("'<b>aktueller Wettkampf</b>' ") + tooManyClubs;
}

void TestZozozCompare::tooLargeFilesAreNotCompared()
{
    QFETCH(bool, ownSide);
    QFETCH(int, clubs);
    QFETCH(int, teams);
    QFETCH(QString, refusal);
    addClub(own, QStringLiteral("RV Halle"));
    addClub(other, QStringLiteral("RV Halle"));
    QVERIFY(addClubs(ownSide ? own : other, "Verein", clubs, teams));
    QVERIFY(openOtherAsOffice());
    QCOMPARE(
        ZozozCompare::sizeRefusal(ownSide ? &own.db : &other.db, QStringLiteral("x")).isEmpty(), refusal.isEmpty());
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    const QString text = c.reportView()->toPlainText();
    if (refusal.isEmpty()) {
        QCOMPARE(pairs(c), QStringList({ "RV Halle <-> RV Halle" }));
        QVERIFY(text.contains(QStringLiteral("Verein %1,").arg(clubs)));
    } else {
        // Nothing but the title and why: no club was read.
        QVERIFY(pairs(c).isEmpty());
        QVERIFY(text.startsWith(QStringLiteral("Vergleich der Mannschaften")));
        const QString plain = QString(refusal).remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
        QVERIFY2(text.contains(plain), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Vereine nur in einem")));
    }
}

void TestZozozCompare::longReportIsCut()
{
    // Start communities show under every pair of clubs: 30 pairs with 100 of them make 3000 rows.
    for (OfficeFixture* fx : { &own, &other }) {
        QVERIFY(addClubs(*fx, "Club", 30));
        QVERIFY(RawSqlite::exec(fx->db.fileName,
            "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < 100) INSERT INTO starter "
            "(Verein, WbName, Diszi, AK, m_w) SELECT -1, 'SG ' || i, '4', '7', 'w' FROM t;"));
    }
    QVERIFY(openOtherAsOffice());
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    const QString text = c.reportView()->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("Der Vergleich wurde nach %1 Zeilen gekürzt").arg(ZozozCompare::maxRows)),
        qPrintable(text.right(300)));
    // The rows stop at the bound, after whole pairs here; the pairs after it are not shown.
    QCOMPARE(text.count(QStringLiteral("SG 100")), 2 * ZozozCompare::maxRows / 100);
    QCOMPARE(pairs(c).size(), ZozozCompare::maxRows / 100);
    QVERIFY(!text.contains(QStringLiteral("ohne Mannschaften")));
}

void TestZozozCompare::writerMidwayIsNeverMixedIn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused"); // the comparison while the other program writes
    QTest::addColumn<bool>("commitLands"); // the other program's commit meanwhile

    // The other program's transaction renames clubs and entries and is left open.
    QTest::newRow("changes in the writer's cache") << "cache" << false << false;
    // Too much for the writer's cache: part of the transaction is in the file before its commit.
    QTest::newRow("changes in the file before the commit") << "spilled" << true << false;
    // The writer commits while the file's pages are copied: it waits for the copy.
    QTest::newRow("commit while the file is copied") << "copying" << false << false;
    // The writer commits once the clubs have been read, before the entries are: the report is made
    // from the copy, and the commit does not wait for it.
    QTest::newRow("commit while the report is made") << "midway" << false << true;
}

// Another program writes the other file while it is compared: the report shows the file as it was
// committed, or is refused; after the commit, a new comparison shows the new state.
void TestZozozCompare::writerMidwayIsNeverMixedIn()
{
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    QFETCH(bool, commitLands);
    for (OfficeFixture* fx : { &own, &other })
        QVERIFY(addClubs(*fx, "Club", 20, 1));
    QVERIFY(openOtherAsOffice());
    QString committed;
    {
        ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
        QCOMPARE(pairs(c).size(), 20);
        committed = c.reportView()->toPlainText();
    }
    other.db.close();
    const QString path = other.db.fileName;

    // Without a journal file nothing beside the file shows that a write is under way.
    QByteArray writer = "PRAGMA journal_mode=MEMORY; BEGIN; UPDATE vereine SET Name = 'Neu ' || Name;"
                        "UPDATE starter SET WbName = 'Neu ' || WbName;";
    if (kind == QLatin1String("spilled"))
        writer = "PRAGMA cache_size=2;" + writer
            + "CREATE TABLE ballast (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
              "INSERT INTO ballast SELECT zeroblob(900) FROM n;";
    HeldFile writing(path, writer.constData());
    QVERIFY2(writing.holds(), qPrintable(writing.error));
    QVERIFY(RawSqlite::companions(path).isEmpty());
    bool landed = false;
    {
        // Once the file is held for the copy, just before its pages are copied.
        std::unique_ptr<StatementHook> copying;
        if (kind == QLatin1String("copying"))
            copying.reset(new StatementHook(path, "pragma_page_count", [&] { landed = writing.release("COMMIT;"); }));
        // The wait for the writer ends by the clock.
        FastClock clock;
        QCOMPARE(other.db.openUnchanged(path), !refused);
        QVERIFY(!copying || copying->ran());
    }
    if (refused) {
        QVERIFY2(other.db.lastError.startsWith(QStringLiteral("Die Datenbank ist gesperrt")),
            qPrintable(other.db.lastError));
    } else {
        struct Midway
        {
            HeldFile* writer;
            bool* landed;
            bool tried = false;
        } midway { kind == QLatin1String("midway") ? &writing : nullptr, &landed };
        sqlite3_trace_v2(
            other.db.handle, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                auto* m = static_cast<Midway*>(context);
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                // The read of the team entries, which follows that of the clubs.
                if (m->writer && !m->tried && sql && strstr(sql, "FROM starter") && strstr(sql, "Teams")) {
                    m->tried = true;
                    *m->landed = m->writer->release("COMMIT;");
                }
                return 0;
            },
            &midway);
        ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
        sqlite3_trace_v2(other.db.handle, 0, nullptr, nullptr);
        QCOMPARE(midway.tried, midway.writer != nullptr);
        QCOMPARE(c.reportView()->toPlainText(), committed);
    }
    QCOMPARE(landed, commitLands);
    other.db.close();

    if (!landed)
        QVERIFY2(writing.release("COMMIT;"), qPrintable(writing.error));
    otherBefore = RawSqlite::fileBytes(path);
    QVERIFY(other.db.openUnchanged(path));
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    QVERIFY(pairs(c).isEmpty());
    QVERIFY(c.reportView()->toPlainText().contains(QStringLiteral("Neu Club 20, ")));
}

void TestZozozCompare::walFileWrittenMeanwhile_data()
{
    QTest::addColumn<bool>("whileCopied");

    // Read without a lock: a write during the copy may be in some of its pages.
    QTest::newRow("while it is copied") << true;
    // The copy is one state: what is written after it is not in the report.
    QTest::newRow("after it was opened") << false;
}

// A WAL file nobody had open is copied without a lock: a write to it during the copy is told, not
// mixed into the report; opened again, it is compared as it is now.
void TestZozozCompare::walFileWrittenMeanwhile()
{
    QFETCH(bool, whileCopied);
    for (OfficeFixture* fx : { &own, &other })
        QVERIFY(addClubs(*fx, "Club", 20, 1));
    const QString path = other.db.fileName;
    QString error;
    QVERIFY2(RawSqlite::exec(path, "PRAGMA journal_mode=WAL;", &error), qPrintable(error));
    const char* const write = "UPDATE vereine SET Name = 'Neu ' || Name;";
    if (whileCopied) {
        bool written = false;
        StatementHook copying(path, "pragma_page_count", [&] { written = RawSqlite::exec(path, write, &error); });
        QVERIFY(!openOtherAsOffice());
        QVERIFY(copying.ran());
        QVERIFY2(written, qPrintable(error));
        QVERIFY2(other.db.lastError.startsWith(QStringLiteral("Die Datenbank ist gesperrt")),
            qPrintable(other.db.lastError));
        QVERIFY(!other.db.handle);
    } else {
        QVERIFY(openOtherAsOffice());
        QVERIFY2(RawSqlite::exec(path, write, &error), qPrintable(error));
        ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
        QCOMPARE(pairs(c).size(), 20);
        QVERIFY(!c.reportView()->toPlainText().contains(QStringLiteral("Neu")));
    }
    QVERIFY(RawSqlite::companions(path).isEmpty());
    otherBefore.clear();
    QVERIFY(openOtherAsOffice());
    ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
    QVERIFY(pairs(c).isEmpty());
    QVERIFY(c.reportView()->toPlainText().contains(QStringLiteral("Neu Club 20, ")));
}

// The comparison at its bounds while the other office stores a result every 100 ms: every result
// lands (a store waits at most 500 ms for a reader), and the report is the one made while nobody
// writes. How long a store waits is measured in bench_compare.
void TestZozozCompare::otherOfficeStoresMeanwhile()
{
    // As many clubs as are compared, all paired, and start communities that fill the report.
    for (OfficeFixture* fx : { &own, &other }) {
        QVERIFY(addClubs(*fx, "Club", ZozozCompare::maxClubs, 2));
        QVERIFY(RawSqlite::exec(fx->db.fileName,
            "WITH RECURSIVE t(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM t WHERE i < 50) INSERT INTO starter "
            "(Verein, WbName, Diszi, AK, m_w) SELECT -1, 'SG ' || i, '4', '7', 'w' FROM t;"));
    }
    QVERIFY(openOtherAsOffice());
    QString quiet;
    {
        ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
        quiet = c.reportView()->toPlainText();
    }
    QVERIFY(quiet.contains(QStringLiteral("Der Vergleich wurde nach %1 Zeilen gekürzt").arg(ZozozCompare::maxRows)));
    other.db.close();
    otherBefore.clear();

    const QString path = other.db.fileName;
    const QString before = RawSqlite::value(path, "SELECT COUNT(*) FROM wertung;");
    StoringOffice office(path);
    QVERIFY2(office.running(), qPrintable(office.error));
    QString report;
    int storedMeanwhile = 0;
    {
        QVERIFY(other.db.openUnchanged(path));
        const int storedBefore = office.stored;
        ZozozCompare c(nullptr, &own.db, &other.db, &reglement);
        report = c.reportView()->toPlainText();
        storedMeanwhile = office.stored - storedBefore;
    }
    office.stop();
    QVERIFY2(office.failed == 0, qPrintable(office.error));
    // Otherwise nothing was stored while the report was made.
    QVERIFY2(storedMeanwhile > 0, qPrintable(QString::number(storedMeanwhile)));
    QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM wertung;").toInt(), before.toInt() + office.stored);
    QCOMPARE(report, quiet);
}

void TestZozozCompare::codeInTheOtherFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("change");

    // Each would run for every row read, or already for every row of the check of the pages.
    const QByteArray slow = "length(replace(hex(zeroblob(2000000)), '00', 'x'))";
    QTest::newRow("view in place of a table")
        << "DROP TABLE vereine; CREATE VIEW vereine AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
           "WHERE i < 100000000) SELECT i AS ID, 'Verein ' || i AS Name FROM n ORDER BY "
            + slow + ";";
    QTest::newRow("computed column") << "ALTER TABLE starter ADD COLUMN slow INTEGER GENERATED ALWAYS AS (" + slow
            + ") VIRTUAL;";
    const QByteArray check
        = "PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql = replace(sql, 'Name VARCHAR(32),', "
          "'Name VARCHAR(32) CHECK ("
        + QByteArray(slow).replace("'", "''") + " > 0),') WHERE name = 'vereine';";
    QTest::newRow("CHECK constraint") << check;
    // SQLite takes the schema's types in any letter case.
    const QByteArray typed = "PRAGMA writable_schema=ON; UPDATE sqlite_master SET type = ";
    QTest::newRow("view typed in capitals")
        << "CREATE VIEW teamview AS SELECT * FROM starter;" + typed + "'VIEW' WHERE type = 'view';";
    QTest::newRow("view typed in mixed case")
        << "CREATE VIEW teamview AS SELECT * FROM starter;" + typed + "'vIeW' WHERE type = 'view';";
    QTest::newRow("computed column in a table typed in capitals")
        << "ALTER TABLE starter ADD COLUMN slow INTEGER GENERATED ALWAYS AS (" + slow + ") VIRTUAL;" + typed
            + "'TABLE' WHERE name = 'starter';";
    QTest::newRow("CHECK in a table typed in mixed case") << check + typed + "'Table' WHERE name = 'vereine';";
    // Written with a comment inside, its text does not begin with "CREATE VIRTUAL".
    QTest::newRow("virtual table behind a comment, typed in capitals") << "CREATE VIRTUAL TABLE notes USING fts5(x);"
            + typed + "'TABLE', sql = replace(sql, 'CREATE VIRTUAL', 'create/**/virtual') WHERE name = 'notes';";
}

void TestZozozCompare::codeInTheOtherFileIsRefused()
{
    QFETCH(QByteArray, change);
    QVERIFY(addClubs(other, "Club", 20, 1));
    const char* const schemaSql = "SELECT type, sql FROM sqlite_master;";
    const QList<QStringList> schema = RawSqlite::rows(other.db.fileName, schemaSql);
    QString error;
    QVERIFY2(RawSqlite::exec(other.db.fileName, change.constData(), &error), qPrintable(error));
    QVERIFY(RawSqlite::rows(other.db.fileName, schemaSql) != schema);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!openOtherAsOffice());
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(other.db.lastError, QStringLiteral("Dies ist keine Datenbank vom erforderlichen Typ!"));
    QVERIFY(!other.db.handle);
}

QTEST_MAIN(TestZozozCompare)
#include "tst_zozozcompare.moc"
