#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"
#include "import/dorabxmlimport.h"
#include "import/meldeimportengine.h"
#include "import/radnetimport.h"

#include "importedlists.h"
#include "rawsqlite.h"
#include "reglementfixture.h"

#include <QtTest>

// Entry files of both text kinds through the whole import run into an office file; what the
// file holds afterwards is read back with plain SQL.
class TestEntryImportRun : public QObject
{
    Q_OBJECT

    EntryFiles files { "meldung%1" };
    QTemporaryDir dir;
    int runs = 0;

    // Runs the importer into a new office file, checked against a rule book of the file's year
    // (another year makes the run hand every sheet to the editor); the file's path, empty on failure.
    QString importInto(MeldeImporter& importer, const QString& year, QString* error)
    {
        const QString path = dir.filePath(QStringLiteral("office%1.ldb").arg(++runs));
        const QString rules = dir.filePath(QStringLiteral("rules%1.ldb").arg(runs));
        if (!ReglementFixture::sample().version(QStringLiteral("01.01.") + year).write(rules)) {
            *error = QStringLiteral("cannot write the rule book");
            return QString();
        }
        ReglementDB reglement;
        VararazavIzidaDB db;
        if (!reglement.open(rules, true) || !db.open(path)) {
            *error = QStringLiteral("cannot open the databases");
            return QString();
        }
        LumoProps::instance()->setDatabase(&db);
        MeldeImportEngine engine;
        const bool ok = engine.importMeldung(&importer, &db, &reglement, false, false, true);
        LumoProps::instance()->setDatabase(nullptr);
        *error = engine.errorText;
        // The boxes of the run, for a failure's message.
        for (const LumoPrompt::Shown& box : LumoPrompt::instance().shown())
            *error += QLatin1Char('\n') + box.kind + QStringLiteral(": ") + box.text;
        return ok ? path : QString();
    }

private slots:
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    void semicolonList()
    {
        // Two blocks of one club (Latin-1, CRLF), the second with the competition fields.
        const QByteArray club = "RV M\xfcllerstadt";
        const QByteArray exercises = "1013a;x;y\r\n1014a;x;y\r\n1301a;x;y\r\n";
        const QByteArray list = "Meldung;\r\nAnna M;1er Kunst Frauen;112,50;14.05.2019;Hausen;" + club + "\r\n"
            + "1;Muster, Anna;03.04.1995\r\n" + exercises + "Meldung;\r\nBen K;1er Kunst Männer;0;;;" + club
            + ";Pokal;12.06.2021 Sa in Hausen;RV Hausen\r\n2;Ben Kurz;31.01.1994\r\n" + exercises;
        RadNetImport importer(files.write(list));
        QString error;
        const QString path = importInto(importer, QStringLiteral("2011"), &error);
        QVERIFY2(!path.isEmpty(), qPrintable(error));

        QCOMPARE(
            joinedRows(path, "SELECT Name, Nation FROM vereine"), QStringList { QStringLiteral("RV Müllerstadt|GER") });
        QCOMPARE(joinedRows(path, "SELECT Vorname, Nachname, m_w, Verein FROM sportler ORDER BY ID"),
            QStringList({ "Anna|Muster|w|1", "Ben|Kurz|m|1" }));
        QCOMPARE(joinedRows(path, "SELECT Verein, Diszi, m_w, s0, u0, u1, u2, u3 FROM starter ORDER BY ID"),
            QStringList({ "1|1|w|1|1013a|1014a|1301a|", "1|1|m|2|1013a|1014a|1301a|" }));
    }

    void federationXml()
    {
        // Two sheets of the entering club, which gets the contact person.
        auto sportler = [](const QByteArray& vorname, const QByteArray& nachname, const QByteArray& extra) {
            return "<Sportler><Vorname>" + vorname + "</Vorname><Nachname>" + nachname
                + "</Nachname><Gebdat>1995-03-04</Gebdat><Geschlecht>w</Geschlecht><Nation>GER</Nation>" + extra
                + "</Sportler>";
        };
        const QByteArray uebungen = "<Uebungen><Uebung><Reihenfolge>1</Reihenfolge><Nr>1013a</Nr></Uebung>"
                                    "<Uebung><Reihenfolge>2</Reihenfolge><Nr>1014a</Nr></Uebung></Uebungen>";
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

        QCOMPARE(joinedRows(path, "SELECT Name, Fachwart, Email FROM vereine"),
            QStringList { "RV Musterstadt|Eva Wart|eva@rv.de" });
        QCOMPARE(joinedRows(path, "SELECT Vorname, Nachname, Lizense, Verein FROM sportler ORDER BY ID"),
            QStringList({ "Anna|Muster|10012345678|1", "Dora|Ohne||1" }));
        // The check sets the submitted points to the sum of the exercises' values.
        QCOMPARE(joinedRows(path, "SELECT Verein, m_w, AK, s0, u0, u1, aufgestellt FROM starter ORDER BY ID"),
            QStringList({ "1|w|7|1|1013a|1014a|520", "1|w|7|2|1013a|1014a|520" }));
    }
};

QTEST_MAIN(TestEntryImportRun)
#include "tst_entryimportrun.moc"
