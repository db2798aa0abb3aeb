// lumo-test: no-leak-check
// lumo-test: timeout 300
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "import/dorabfbimport.h"
#include "import/meldeimportengine.h"

#include "firebirdfixture.h"
#include "importedlists.h"
#include "rawsqlite.h"
#include "reglementfixture.h"

#include <QtTest>

// A federation backup made at test time through the whole import run into an office file.
class TestDorabFbImportRun : public QObject
{
    Q_OBJECT

    FirebirdFixture fb;

private slots:
    // Without the Firebird tools there is no backup to import, and a skip at this point leaves out
    // the test below as well.
    void initTestCase()
    {
        QString why;
        if (!fb.available(&why))
            QSKIP(qPrintable(QStringLiteral("Firebird tools missing: ") + why));
        LumoPrompt::instance().setTestMode(true);
    }

    // Takes a backup through DorabFbImport and MeldeImportEngine into a fresh office file, then
    // reads that file with plain SQL. The tables are checked from outside, so the result does not
    // depend on the classes that wrote them.
    void backupIntoOffice()
    {
        // The contact person (-1), two riders on two sheets, a trainer who is no athlete.
        const QString sql = FirebirdFixture::schema()
            + QStringLiteral(
                "INSERT INTO ALLGEMEIN VALUES ('Pokal', '14.05.2022 Hausen', 'RV Hausen', 'RV Musterstadt', 'BDR',"
                " '4711', '14');\n"
                "INSERT INTO RUVO_PERSON VALUES (1, '-1', 'Wart', 'Eva', NULL, '1970-01-01', NULL, 'W', 'Weg 1',"
                " '12345', 'Musterstadt', '0123 45', 'eva@rv.de', 'GER', NULL);\n"
                "INSERT INTO RUVO_PERSON VALUES (1, '1', 'Muster', 'Anna', NULL, '1995-03-04', NULL, 'W', NULL,"
                " NULL, NULL, NULL, NULL, 'GER', NULL);\n"
                "INSERT INTO RUVO_PERSON VALUES (1, '2', 'Kurz', 'Ben', NULL, '1994-12-24', NULL, 'M', NULL, NULL,"
                " NULL, NULL, NULL, 'GER', NULL);\n"
                "INSERT INTO RUVO_PERSON VALUES (0, '2', 'Trainer', 'Tom', NULL, '1980-01-01', NULL, 'M', NULL,"
                " NULL, NULL, NULL, NULL, 'GER', NULL);\n"
                "INSERT INTO WERTUNGSBOGEN VALUES ('1', 'Anna', 'Frauen', NULL, NULL, NULL, '123,45', NULL, NULL);\n"
                "INSERT INTO WERTUNGSBOGEN VALUES ('2', 'Ben', 'Männer', NULL, NULL, NULL, '99,5', NULL, NULL);\n"
                "INSERT INTO RUVO_UEBUNG VALUES ('1', 1, '1013a');\n"
                "INSERT INTO RUVO_UEBUNG VALUES ('1', 2, '1014a');\n"
                "INSERT INTO RUVO_UEBUNG VALUES ('2', 2, '1301a');\n"
                "INSERT INTO RUVO_UEBUNG VALUES ('2', 1, '1011a');\n");
        const QString me5 = fb.path(QStringLiteral("entry.me5"));
        QString error;
        QVERIFY2(fb.makeBackup(QStringLiteral("entry"), sql, me5, &error), qPrintable(error));

        // Declared outside the block, because the queries run after the database object is gone
        // and the file is closed.
        const QString path = fb.path(QStringLiteral("office.ldb"));
        {
            ReglementDB reglement;
            VararazavIzidaDB db;
            // A rule book of the entry's year: another year hands every sheet to the editor.
            const QString rules = fb.path(QStringLiteral("rules.ldb"));
            // Exercise version 14 in the entry belongs to the year 2017, so the rule book has to
            // carry that year to match.
            QVERIFY(ReglementFixture::sample().version(QStringLiteral("01.01.2017")).write(rules));
            QVERIFY(reglement.open(rules, true));
            QVERIFY(db.open(path));
            // Global properties point at a local object from here on. The pointer is taken back
            // before the block ends, or it would outlive db.
            LumoProps::instance()->setDatabase(&db);
            DorabFbImport importer(me5);
            QVERIFY2(importer.isAttached(), qPrintable(importer.errorText));
            // The engine pulls clubs, athletes and sheets from the importer and checks the sheets
            // against the rule book. That check replaces the submitted points: 123,45 would be
            // 12345 in the table, but 520 is expected there.
            MeldeImportEngine engine;
            QVERIFY2(
                engine.importMeldung(&importer, &db, &reglement, false, false, true), qPrintable(engine.errorText));
            QCOMPARE(engine.importedIds.count(), 2);
            LumoProps::instance()->setDatabase(nullptr);
        }

        // The contact person becomes part of the club's row and does not turn up among the
        // athletes.
        QCOMPARE(joinedRows(path, "SELECT Name, Fachwart, Email FROM vereine"),
            QStringList { "RV Musterstadt|Eva Wart|eva@rv.de" });
        // The trainer is missing, as the first column of his row is 0. In the file the sex is a
        // letter, while the importer's records hold 1 or 2. Sheet 2 has its exercises inserted in
        // reverse, and the last query expects them sorted.
        QCOMPARE(joinedRows(path, "SELECT Vorname, Nachname, m_w, Verein FROM sportler ORDER BY ID"),
            QStringList({ "Anna|Muster|w|1", "Ben|Kurz|m|1" }));
        // The check sets the submitted points to the sum of the exercises' values.
        QCOMPARE(joinedRows(path, "SELECT Verein, m_w, AK, s0, u0, u1, aufgestellt FROM starter ORDER BY ID"),
            QStringList({ "1|w|7|1|1013a|1014a|520", "1|m|7|2|1011a|1301a|850" }));
    }
};

QTEST_MAIN(TestDorabFbImportRun)
#include "tst_dorabfbimportrun.moc"
