/*
 * Feeds small hand-built entry files to the importers and compares the clubs, athletes and
 * starters left in a fresh office database. Accepted and refused runs alike go through importInto,
 * which writes a rule book, opens both databases, runs the engine and collects its error text
 * together with the message boxes shown. The accepted runs check the resulting rows against
 * literal values, and the refused ones check the reported text and that the tables stayed empty.
 * The box log is shared by the whole process, so it has to be emptied before each test, or boxes
 * of an earlier run would show up in a later error.
 */
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "import/dorabxmlimport.h"
#include "import/exchangeformat.h"
#include "import/meldeimportengine.h"
#include "import/radnetimport.h"
#include "import/xmlimport.h"

#include "importedlists.h"
#include "rawsqlite.h"
#include "reglementfixture.h"

#include <QtTest>
#include <memory>

// Entry files of both text kinds through the whole import run into an office file; what the
// file holds afterwards is read back with plain SQL.
class TestEntryImportRun : public QObject
{
    Q_OBJECT

    EntryFiles files { "meldung%1" };
    // Holds the office and rule book files of the runs; QTemporaryDir deletes them with the test
    // object.
    QTemporaryDir dir;
    // Qt Test uses one object for all test functions and data rows, so the counter keeps rising
    // and no run opens a file left by an earlier one.
    int runs = 0;
    // The office file of the last run, also when it failed.
    QString lastOffice;

    // Runs the importer into a new office file, checked against a rule book of the file's year
    // (another year makes the run hand every sheet to the editor); the file's path, empty on failure.
    QString importInto(MeldeImporter& importer, const QString& year, QString* error)
    {
        // The counter is raised here and read again for the rule book below, so the first run gets
        // office1.ldb together with rules1.ldb.
        const QString path = dir.filePath(QStringLiteral("office%1.ldb").arg(++runs));
        lastOffice = path;
        const QString rules = dir.filePath(QStringLiteral("rules%1.ldb").arg(runs));
        // The year becomes a rule book version of 1 January, for example 01.01.2011.
        if (!ReglementFixture::sample().version(QStringLiteral("01.01.") + year).write(rules)) {
            *error = QStringLiteral("cannot write the rule book");
            return QString();
        }
        // Both databases are locals, so they are closed when this method returns and the tests
        // read the office file only afterwards.
        ReglementDB reglement;
        VararazavIzidaDB db;
        // The short circuit matters: if the rule book does not open, the office file is not opened
        // either.
        if (!reglement.open(rules, true) || !db.open(path)) {
            *error = QStringLiteral("cannot open the databases");
            return QString();
        }
        // The properties are a singleton that outlives this method, so they may hold the pointer
        // only while db exists.
        LumoProps::instance()->setDatabase(&db);
        MeldeImportEngine engine;
        const bool ok = engine.importMeldung(&importer, &db, &reglement, false, false, true);
        // Takes the pointer back before db goes out of scope and before the result is looked at,
        // so a failed run detaches it as well.
        LumoProps::instance()->setDatabase(nullptr);
        *error = engine.errorText;
        // The boxes of the run, for a failure's message.
        for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
            *error += QLatin1Char('\n') + box.kind + QStringLiteral(": ") + box.text;
        // The error text is filled on success too, since boxes may have been shown; callers must
        // judge the run by the path, not by an empty error.
        return ok ? path : QString();
    }

private slots:
    // Runs before each test function and each data row. Without the clearing, a refused file could
    // pass on the message of the row before it.
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    void semicolonList()
    {
        // Two blocks of one club (Latin-1, CRLF), the second with the competition fields.
        const QByteArray club = "RV M\xfcllerstadt";
        // The code is the first field of each line. Three lines fill u0 to u2 of a starter and
        // leave u3 empty.
        const QByteArray exercises = "1013a;x;y\r\n1014a;x;y\r\n1301a;x;y\r\n";
        const QByteArray list = "Meldung;\r\nAnna M;1er Kunst Frauen;112,50;14.05.2019;Hausen;" + club + "\r\n"
            + "1;Muster, Anna;03.04.1995\r\n" + exercises + "Meldung;\r\nBen K;1er Kunst Männer;0;;;" + club
            + ";Pokal;12.06.2021 Sa in Hausen;RV Hausen\r\n2;Ben Kurz;31.01.1994\r\n" + exercises;
        RadNetImport importer(files.write(list));
        QString error;
        const QString path = importInto(importer, QStringLiteral("2011"), &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));

        // Both blocks name the same club, so one row is expected, not two. The list states no
        // nation; GER is expected all the same.
        QCOMPARE(
            joinedRows(path, "SELECT Name, Nation FROM vereine"), QStringList { QStringLiteral("RV Müllerstadt|GER") });
        // The two name forms must end up alike: "Muster, Anna" is split at the comma with the
        // surname first, "Ben Kurz" at the blank with the first name first. The sex is not in the
        // athlete's line; w and m match the categories Frauen and Männer.
        QCOMPARE(joinedRows(path, "SELECT Vorname, Nachname, m_w, Verein FROM sportler ORDER BY ID"),
            QStringList({ "Anna|Muster|w|1", "Ben|Kurz|m|1" }));
        // s0 holds the athlete's ID, so the second sheet points to 2. The closing bar of each
        // expected row is the empty u3.
        QCOMPARE(joinedRows(path, "SELECT Verein, Diszi, m_w, s0, u0, u1, u2, u3 FROM starter ORDER BY ID"),
            QStringList({ "1|1|w|1|1013a|1014a|1301a|", "1|1|m|2|1013a|1014a|1301a|" }));
    }

    void federationXml()
    {
        // Two sheets of the entering club, which gets the contact person.
        auto sportler = [](const QByteArray& vorname, const QByteArray& nachname, const QByteArray& extra) {
            // The extra elements go inside Sportler, which lets one athlete carry a UCIId and the
            // other none.
            return "<Sportler><Vorname>" + vorname + "</Vorname><Nachname>" + nachname
                + "</Nachname><Gebdat>1995-03-04</Gebdat><Geschlecht>w</Geschlecht><Nation>GER</Nation>" + extra
                + "</Sportler>";
        };
        const QByteArray uebungen = "<Uebungen><Uebung><Reihenfolge>1</Reihenfolge><Nr>1013a</Nr></Uebung>"
                                    "<Uebung><Reihenfolge>2</Reihenfolge><Nr>1014a</Nr></Uebung></Uebungen>";
        // The first sheet has a start name with an escaped ampersand, the second has no
        // Startername at all; both must import.
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kunstradmeldung>"
                               "<Hauptversion>14</Hauptversion><Verantwortlich><VornameVerantwortlich>Eva"
                               "</VornameVerantwortlich><NachnameVerantwortlich>Wart</NachnameVerantwortlich>"
                               "<EmailVerantwortlich>eva@rv.de</EmailVerantwortlich></Verantwortlich>"
                               "<VereinMeldung>RV Musterstadt</VereinMeldung>"
                               "<Starter><Kopf><Disziplin>Frauen</Disziplin><Startername>Anna &amp; Co"
                               "</Startername></Kopf>"
            + sportler("Anna", "Muster", "<UCIId>10012345678</UCIId>") + uebungen
            + "<Aufgestellt>123,45</Aufgestellt></Starter>"
              "<Starter><Kopf><Disziplin>Frauen</Disziplin></Kopf>"
            + sportler("Dora", "Ohne", QByteArray()) + uebungen + "<Aufgestellt>99,00</Aufgestellt></Starter>"
            + "</Kunstradmeldung>\n";
        DorabXmlImport importer(files.write(xml));
        QString error;
        const QString path = importInto(importer, QStringLiteral("2017"), &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));

        // First and last name of the contact come from separate elements and are joined with a
        // blank in Fachwart.
        QCOMPARE(joinedRows(path, "SELECT Name, Fachwart, Email FROM vereine"),
            QStringList { "RV Musterstadt|Eva Wart|eva@rv.de" });
        // Lizense receives the UCIId. Dora has none, which shows as the empty field between two
        // bars.
        QCOMPARE(joinedRows(path, "SELECT Vorname, Nachname, Lizense, Verein FROM sportler ORDER BY ID"),
            QStringList({ "Anna|Muster|10012345678|1", "Dora|Ohne||1" }));
        // The check sets the submitted points to the sum of the exercises' values.
        QCOMPARE(joinedRows(path, "SELECT Verein, m_w, AK, s0, u0, u1, aufgestellt FROM starter ORDER BY ID"),
            QStringList({ "1|w|7|1|1013a|1014a|520", "1|w|7|2|1013a|1014a|520" }));
    }

    // Each row pairs a file with a part of the message it must cause; the format number selects
    // the importer in the test.
    void hostileFilesLeaveNoRow_data()
    {
        QTest::addColumn<int>("format"); // 0 semicolon list, 1 exchange file, 2 federation XML
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("says");

        const QByteArray exercises = "1013a;x;y\n1014a;x;y\n";
        QTest::newRow("semicolon list, second club without a name")
            << 0 << "a.txt"
            << "Meldung;\nAnna M;1er Kunst Frauen;0;;;RV Hausen\n1;Muster, Anna;03.04.1995\n" + exercises
                + "Meldung;\nBen K;1er Kunst Männer;0;;;\n2;Ben Kurz;31.01.1994\n" + exercises
            << "Der Verein in Zeile 7 hat keinen Namen.";

        auto exchange = [](const QByteArray& club, const QByteArray& extra) {
            return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Meldung><Version>20030602</Version><Software>"
                   "<Reglement>01.01.2017</Reglement></Software>"
                + extra + "<Startpositionen><Starter><Kopfdaten><Geschlecht>w</Geschlecht><AK>E</AK>" + club
                + "<Sportler><Vorname>Anna</Vorname><Nachname>Ahl</Nachname><Jahrgang>2001</Jahrgang>"
                  "<Geschlecht>w</Geschlecht><Nation>GER</Nation></Sportler></Kopfdaten><Wertungsbogen><Uebung>"
                  "<LaufendeNummer>1</LaufendeNummer><Uebungsnummer>1013a</Uebungsnummer></Uebung>"
                  "<Aufgestellt>12,50</Aufgestellt></Wertungsbogen></Starter></Startpositionen></Meldung>\n";
        };
        QTest::newRow("exchange file, head with a federation only")
            << 1 << "a.xml" << exchange("<Verband>BDR</Verband>", QByteArray())
            << "Der Verein des 1. Wertungsbogens (Zeile 2) hat keinen Namen.";
        // Well-formed nesting of about 1.4 MB: only its depth can be the reason for refusal, not a
        // missing end tag.
        const QByteArray deep = QByteArray("<x>").repeated(200000) + QByteArray("</x>").repeated(200000);
        QTest::newRow("compressed exchange file, 200,000 levels")
            << 1 << "a.xqz" << compressDocument(exchange("<Verein>RV Adler</Verein>", deep))
            << "XML-Syntax-Error elements nested more than 256 levels deep";
        QTest::newRow("federation XML, 200,000 levels")
            << 2 << "a.xml"
            << "<?xml version=\"1.0\"?>\n<Kunstradmeldung><VereinMeldung>RV Adler</VereinMeldung>" + deep
                + "</Kunstradmeldung>\n"
            << "XML-Syntax-Error elements nested more than 256 levels deep";
    }

    void hostileFilesLeaveNoRow()
    {
        QFETCH(int, format);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(QString, says);
        const QString file = files.path(fileName);
        QVERIFY(writeTestFile(file, content));
        std::unique_ptr<MeldeImporter> importer;
        if (format == 0)
            importer.reset(new RadNetImport(file));
        else if (format == 1)
            importer.reset(new XmlImport(file));
        else
            importer.reset(new DorabXmlImport(file));
        QString error;
        // The year equals the Reglement date that the exchange files state, so a differing year is
        // not what stops them.
        QVERIFY(importInto(*importer, QStringLiteral("2017"), &error).isEmpty());
        QVERIFY2(error.contains(says), qPrintable(error));
        // Counts cannot be negative, so a sum of 0 means that all three tables are empty. The path
        // returned is empty after a failure, hence lastOffice.
        QCOMPARE(RawSqlite::value(lastOffice,
                     "SELECT (SELECT COUNT(*) FROM vereine) + (SELECT COUNT(*) FROM sportler) + "
                     "(SELECT COUNT(*) FROM starter)"),
            QStringLiteral("0"));
    }

    void impossibleBirthStopsAtTheAthlete()
    {
        // Born 2100: cut to 32 bits that was 1963. Now the athlete has no birth and is incomplete,
        // which stops a run that has no editor to complete it.
        const QByteArray list = "Meldung;\nAnna M;1er Kunst Frauen;0;;;RV Hausen\n1;Muster, Anna;01.01.2100\n"
                                "1013a;x;y\n1014a;x;y\n";
        RadNetImport importer(files.write(list));
        QString error;
        QVERIFY(importInto(importer, QStringLiteral("2011"), &error).isEmpty());
        // The athlete is named first name first, although the list has "Muster, Anna", so the name
        // was read before the run stopped.
        QVERIFY2(error.contains(QStringLiteral("Anna Muster<br>sind nicht vollständig")), qPrintable(error));
        QCOMPARE(RawSqlite::value(lastOffice, "SELECT COUNT(*) FROM sportler"), QStringLiteral("0"));
        QCOMPARE(RawSqlite::value(lastOffice, "SELECT COUNT(*) FROM starter"), QStringLiteral("0"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below it.
QTEST_MAIN(TestEntryImportRun)
#include "tst_entryimportrun.moc"
