// lumo-test: timeout 300
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "import/cahkimport.h"
#include "import/meldeimportengine.h"

#include "cahkworkbook.h"
#include "importedlists.h"
#include "rawsqlite.h"
#include "reglementfixture.h"

#include <QDateTime>
#include <QtTest>

// CAHK workbooks made at test time through the whole import run into an office file, read back
// with plain SQL. The format carries no sex of its athletes: the run takes it from their sheets.
class TestCahkImportRun : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Raised at the start of importInto(), so each run gets its own pair of files: office1.ldb
    // with rules1.ldb, then office2.ldb with rules2.ldb.
    int runs = 0;

    QString book(const QString& name) const { return dir.filePath(name + QStringLiteral(".xlsx")); }

    // The run against a rule book of the workbook's year (another year sends every sheet to the
    // editor hook); the office file's path.
    QString importInto(MeldeImporter& importer, bool silent, bool* ok)
    {
        const QString path = dir.filePath(QStringLiteral("office%1.ldb").arg(++runs));
        const QString rules = dir.filePath(QStringLiteral("rules%1.ldb").arg(runs));
        // Elite pairs without the one-wheel minimum, so that three exercises do.
        if (!ReglementFixture::sample().version(QStringLiteral("01.01.2021")).figure(2, 7, 30).write(rules))
            qFatal("cannot write the rule book");
        // Both databases are locals and go away on return, so the tests read the office file
        // afterwards by its path alone.
        ReglementDB reglement;
        VararazavIzidaDB db;
        if (!reglement.open(rules, true) || !db.open(path))
            qFatal("cannot open the databases");
        LumoProps::instance()->setDatabase(&db);
        MeldeImportEngine engine;
        *ok = engine.importMeldung(&importer, &db, &reglement, false, false, silent);
        // The props singleton outlives db. Without this reset it would keep a pointer to a
        // destroyed local once the function returns.
        LumoProps::instance()->setDatabase(nullptr);
        // The engine ends with this function, so its error text is logged here. The caller gets
        // just the flag and the path.
        if (!*ok)
            qDebug() << "run:" << engine.errorText;

        return path;
    }

    // A birth date as the tests expect it in Jahrgang: seconds since 1970 for 12:00 UTC, as text
    // to fit the joined rows. 1 May 2000 gives 957182400.
    static QString noon(const QDate& date)
    {
        return QString::number(QDateTime(date, QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
    }

private slots:
    // QtTest runs this once before the tests and skips them if it fails, as both depend on the
    // workbooks written here.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        LumoPrompt::instance().setTestMode(true);
        CahkWorkbooks books;
        CahkBook& entry = books.add(QStringLiteral("entry"));
        // The name mixes a capitalised surname, given names and Chinese characters; the first test
        // expects it stored as "Mei Ling" and "CHAN" with the characters dropped. The licence
        // number is not set here, so the expected 10012345678 comes from the sheet helper.
        entry.add(CahkSheet::entry(QStringLiteral("Single"), true, QStringLiteral("Women Elite Single"))
                      .set("A1", 2021)
                      .set("C3", "CHAN Mei Ling 陳美玲")
                      .set("E3", QDate(2000, 5, 1)));
        // The two riders cover different cell forms. A birth year given as the number 1999 is
        // expected as 1 January 1999, the text "12.03.2001" as 12 March, day first, and the
        // licence "100 3333 4444" without its spaces.
        entry.add(CahkSheet::entry(QStringLiteral("Pair"), true, QStringLiteral("Women Elite Pair"),
            { QStringLiteral("2001a"), QStringLiteral("2002a"), QStringLiteral("2250a") })
                      .set("A3", "10022223333")
                      .set("C3", "LEE Ka Yan")
                      .set("E3", 1999)
                      .set("A4", "100 3333 4444")
                      .set("C4", "WONG Siu Ling")
                      .set("E4", "12.03.2001"));
        // A sheet without any cells. The first test expects two starters and no message box, so
        // this sheet must add neither.
        entry.add(CahkSheet { QStringLiteral("figure"), QJsonObject() });

        CahkBook& men = books.add(QStringLiteral("menpair"));
        // Row 3 keeps the helper's own rider, and only row 4 is replaced. That is why the message
        // expected later names Tai Man CHAN and not HO Ka Lok.
        men.add(CahkSheet::entry(QStringLiteral("Pair"), true, QStringLiteral("Men Elite Pair"),
            { QStringLiteral("2001a"), QStringLiteral("2002a"), QStringLiteral("2250a") })
                    .set("A1", 2021)
                    .set("C4", "HO Ka Lok")
                    .set("E4", 1999));
        men.add(CahkSheet { QStringLiteral("figure"), QJsonObject() });

        QString error;
        QVERIFY2(books.write(dir.path(), false, &error), qPrintable(error));
    }

    // Runs before each test function, so boxes left by one test can't spoil the other's check of
    // what was shown.
    void init() { LumoPrompt::instance().clearShown(); }

    void singleAndWomensPair()
    {
        CahkImport importer(book(QStringLiteral("entry")));
        bool ok = false;
        const QString path = importInto(importer, true, &ok);
        QVERIFY2(ok, qPrintable(importer.errorText));

        // Both sheets name the same club, yet one row is expected: the second sheet has to reuse
        // the club stored for the first.
        QCOMPARE(joinedRows(path, "SELECT ID, Name, Verband, Nation FROM vereine"),
            QStringList { QStringLiteral("1|Kowloon CC|HKG|HKG") });
        QCOMPARE(joinedRows(path,
                     "SELECT ID, Vorname, Nachname, m_w, Verein, Nation, Lizense, Jahrgang FROM sportler "
                     "ORDER BY ID"),
            QStringList({ "1|Mei Ling|CHAN|w|1|HKG|10012345678|" + noon(QDate(2000, 5, 1)),
                "2|Ka Yan|LEE|w|1|HKG|10022223333|" + noon(QDate(1999, 1, 1)),
                "3|Siu Ling|WONG|w|1|HKG|10033334444|" + noon(QDate(2001, 3, 12)) }));
        // s0 and s1 hold rider IDs from the table checked above: the single has rider 1 and 0 for
        // the empty place, the pair has riders 2 and 3. The pair's u0 to u2 are the three
        // exercises passed to its sheet.
        QCOMPARE(joinedRows(path,
                     "SELECT Verein, Diszi, m_w, AK, s0, s1, u0, u1, u2, Bestleistung FROM starter "
                     "ORDER BY ID"),
            QStringList({ "1|1|w|7|1|0|1013a|1014a|1301a|12345", "1|2|w|7|2|3|2001a|2002a|2250a|12345" }));
        // Only the import run's boxes: the workbook had nothing to warn about.
        QVERIFY(LumoPrompt::instance().shown().isEmpty());
    }

    void mensPairStopsIncomplete()
    {
        // Nothing tells the sex of a men's pair's riders: the run stops at the first of them and
        // its report says what it stored.
        CahkImport importer(book(QStringLiteral("menpair")));
        // Starts as the opposite of the expected outcome, so the check below can't pass on the
        // initial value.
        bool ok = true;
        const QString path = importInto(importer, false, &ok);
        QVERIFY(!ok);
        QStringList critical;
        QString report;
        // Critical texts are all collected, so the comparison also fails on a second one. Of the
        // inform boxes the last text wins, which is taken as the closing report.
        for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown()) {
            if (box.kind == QLatin1String("critical"))
                critical << box.text;
            else if (box.kind == QLatin1String("inform"))
                report = box.text;
        }
        QCOMPARE(critical,
            QStringList { QStringLiteral("Die Sportlerdaten für<br>Tai Man CHAN<br>sind nicht vollständig!") });
        QVERIFY2(report.contains(QStringLiteral("Gespeichert sind <b>1</b> neue Vereine, <b>0</b> neue Sportler")),
            qPrintable(report));
        // The club is stored before its riders and stays in the file although the run fails.
        // Riders and starters must both be absent, which matches the report's count of one club
        // and no riders.
        QCOMPARE(joinedRows(path, "SELECT Name FROM vereine"), QStringList { QStringLiteral("Kowloon CC") });
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM sportler").toInt(), 0);
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM starter").toInt(), 0);
    }
};

QTEST_MAIN(TestCahkImportRun)
#include "tst_cahkimportrun.moc"
