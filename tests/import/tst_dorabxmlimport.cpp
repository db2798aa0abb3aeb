/*
 * Checks how DorabXmlImport turns an XML entry file into clubs, athletes and sheets, and what it
 * does with files that are damaged, foreign or nested too deeply. The helpers build a file from
 * the inside out: sportler() goes into starter(), and that into document(). A test writes the
 * bytes to a file, constructs the importer on its path and usually lets ImportedLists run the
 * three list imports before it compares records and errorText. Prompts are recorded in a
 * singleton, so init() clears them before every test.
 */
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/recordfield.h"
#include "import/dorabxmlimport.h"
#include "importedlists.h"

#include <QDateTime>
#include <QDomDocument>
#include <QtTest>

namespace {

// Dates in the records are seconds at noon UTC. The expected numbers are built the same way,
// independent of the machine's time zone.
int noon(int y, int m, int d)
{
    return int(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

// One athlete, with birth date and sex fixed so that tests need to give names alone. The blank in
// " w" checks that the value is trimmed. extra goes in last and, like the names, is not escaped:
// callers have to pass valid XML.
QByteArray sportler(const QByteArray& vorname, const QByteArray& nachname, const QByteArray& extra = QByteArray())
{
    return "<Sportler><Vorname>" + vorname + "</Vorname><Nachname>" + nachname
        + "</Nachname><Gebdat>2008-03-04</Gebdat><Geschlecht> w</Geschlecht>" + extra + "</Sportler>";
}

// levels elements "x" one inside the other, around the given content.
QByteArray nested(int levels, const QByteArray& content = QByteArray())
{
    // An opening and a closing tag take 3 + 4 = 7 bytes, so 200,000 levels need 1.4 million bytes,
    // reserved in one go.
    QByteArray x;
    x.reserve(levels * 7 + content.size());
    for (int i = 0; i < levels; ++i)
        x += "<x>";
    x += content;
    for (int i = 0; i < levels; ++i)
        x += "</x>";
    return x;
}

// The number follows from the position: 1 gives "1101a", 2 gives "1102a". Positions may repeat or
// leave gaps, which duplicateReihenfolge() uses.
QByteArray uebungen(const QList<int>& positions)
{
    QByteArray x = "<Uebungen>";
    for (int p : positions)
        x += "<Uebung><Reihenfolge>" + QByteArray::number(p) + "</Reihenfolge><Nr>" + QByteArray::number(1100 + p)
            + "a</Nr></Uebung>";
    return x + "</Uebungen>";
}

// A sheet that is complete unless the arguments spoil it. The exercises 1 and 2 are always
// appended after the body, so a test that wants to leave them out, or leave out the points, has to
// write its Starter element by hand.
QByteArray starter(const QByteArray& kopfExtra, const QByteArray& body, const QByteArray& aufgestellt = "123,45")
{
    return "<Starter><Kopf><Disziplin>Schülerinnen B</Disziplin>" + kopfExtra + "</Kopf>" + body + uebungen({ 1, 2 })
        + "<Aufgestellt>" + aufgestellt + "</Aufgestellt></Starter>";
}

QByteArray document(const QByteArray& starters, const QByteArray& head = "<Hauptversion>14</Hauptversion>",
    const QByteArray& meldung = "<VereinMeldung>RV Musterstadt</VereinMeldung>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Kunstradmeldung>" + head
        + "<Wettbewerb><Wettbewerbsname>Landespokal</Wettbewerbsname><Wettbewerbsort>Hausen</Wettbewerbsort>"
          "<Veranstalter>RV Hausen</Veranstalter><Wettbewerbsdatum>2022-05-14</Wettbewerbsdatum></Wettbewerb>"
          "<Verantwortlich><VornameVerantwortlich>Eva</VornameVerantwortlich><NachnameVerantwortlich>Wart"
          "</NachnameVerantwortlich><StrasseVerantwortlich>Weg 1</StrasseVerantwortlich><PLZVerantwortlich>12345"
          "</PLZVerantwortlich><OrtVerantwortlich>Musterstadt</OrtVerantwortlich><EmailVerantwortlich>eva@rv.de"
          "</EmailVerantwortlich></Verantwortlich>"
        + meldung + starters + "</Kunstradmeldung>\n";
}

} // namespace

// Each test gets its input through write(), which stores the bytes and returns the path for the
// constructor.
class TestDorabXmlImport : public QObject
{
    Q_OBJECT

    EntryFiles files { "meldung%1.xml" };

    QString write(const QByteArray& content) { return files.write(content); }

private slots:
    // Called before each test function and data row. Two tests look at the recorded prompts, one
    // expecting exactly one and the other none, so those of an earlier test must be gone.
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    // Reads a sound file with two sheets and checks nearly every field, among them the ones that
    // need trimming, converting or replacing.
    void wholeFile()
    {
        // The starter name holds an ampersand, a semicolon and double quotes. They must arrive
        // replaced by plus, comma and single quotes, as compared further down.
        const QByteArray kopf = "<Bestleistung><PunkteBestleistung>110,5</PunkteBestleistung>"
                                "<DatumBestleistung>2021-09-18</DatumBestleistung><OrtBestleistung>Bad Hausen"
                                "</OrtBestleistung></Bestleistung><Startername>Anna &amp; Ben; \"Duo\"</Startername>";
        // Anna gives her nation as LKZ and Ben as Nation; both elements have to fill the same
        // field. The blanks around "Muster" have to go.
        const QByteArray body = sportler("Anna", "  Muster  ", "<UCIId>10012345678</UCIId><LKZ>AUT</LKZ>")
            + sportler("Ben", "Kurz", "<Nation>SUI</Nation><Geschlecht>m</Geschlecht><PLZ>54321</PLZ>");
        // Ben rides on both sheets. His second entry has the same name and birth date but lacks
        // the extra elements, and the values of the first entry must survive.
        DorabXmlImport imp(write(document(starter(kopf, body) + starter(QByteArray(), sportler("Ben", "Kurz")))));
        QVERIFY(imp.errorText.isEmpty());
        ImportedLists out;
        out.run(imp);
        QVERIFY(out.vereineOk);
        QVERIFY(out.sportlerOk);
        QVERIFY(out.starterOk);

        Wettkampf_t w;
        QVERIFY(imp.ImportWettbewerb(w));
        QCOMPARE(w.Name, QStringLiteral("Landespokal"));
        QCOMPARE(w.Ort, QStringLiteral("Hausen"));
        QCOMPARE(w.Veranstalter, QStringLiteral("RV Hausen"));
        QCOMPARE(w.Datum, QDate(2022, 5, 14));
        // The default head of document() carries version 14.
        QCOMPARE(imp.getReglementVersion(), 2017);

        QCOMPARE(out.vereine.count(), 1);
        const Verein_t& v = *out.vereine.at(0);
        QCOMPARE(fieldValue(v.Name), QStringLiteral("RV Musterstadt"));
        QCOMPARE(fieldValue(v.Fachwart), QStringLiteral("Eva Wart"));
        QCOMPARE(fieldValue(v.Str), QStringLiteral("Weg 1"));
        QCOMPARE(fieldValue(v.PLZ), QStringLiteral("12345"));
        QCOMPARE(fieldValue(v.Email), QStringLiteral("eva@rv.de"));

        // Three Sportler elements, two athletes: the repeated one is recognised.
        QCOMPARE(out.sportler.count(), 2);
        const Sportler_t& anna = *out.sportler.at(0);
        QCOMPARE(fieldValue(anna.Nachname), QStringLiteral("Muster"));
        QCOMPARE(fieldValue(anna.Lizenz), QStringLiteral("10012345678"));
        QCOMPARE(fieldValue(anna.Nation), QStringLiteral("AUT"));
        QCOMPARE(anna.Jahrgang, noon(2008, 3, 4));
        QCOMPARE(anna.m_w, 2);
        QCOMPARE(anna.Verein, 1);
        const Sportler_t& ben = *out.sportler.at(1);
        QCOMPARE(fieldValue(ben.Nation), QStringLiteral("SUI"));
        QCOMPARE(fieldValue(ben.PLZ), QStringLiteral("54321"));

        QCOMPARE(out.starter.count(), 2);
        const Starter_t& s = *out.starter.at(0);
        // The file gives its sheets no numbers, so they are counted in the order they appear, 1
        // and then 2.
        QCOMPARE(s.ID, 1);
        QCOMPARE(s.Verein, 1);
        QCOMPARE(s.m_w, 2);
        QCOMPARE(s.AK, 3);
        // A single decimal digit counts as tenths: "110,5" is 11050 hundredths and not 11005.
        QCOMPARE(int(s.Bestleistung), 11050);
        QCOMPARE(s.PbDatum, noon(2021, 9, 18));
        QCOMPARE(fieldValue(s.PbOrt), QStringLiteral("Bad Hausen"));
        QCOMPARE(fieldValue(s.WbName), QStringLiteral("Anna + Ben, 'Duo'"));
        QCOMPARE(s.s0, 1);
        QCOMPARE(s.s1, 2);
        QCOMPARE(s.s2, 0);
        QCOMPARE(QByteArray(s.u[0]), QByteArray("1101a"));
        QCOMPARE(QByteArray(s.u[1]), QByteArray("1102a"));
        QCOMPARE(int(s.aufgestellt), 12345);
        QCOMPARE(out.starter.at(1)->ID, 2);
        QCOMPARE(out.starter.at(1)->s0, 2);
    }

    // Maps the main version of the entry program to the year of the rule book. Versions 10 and 11
    // share one year. A missing element gives 2017, the same as version 14, and the last row shows
    // that the element is found below another one too.
    void hauptversion_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("year");
        QTest::newRow("none") << QByteArray() << 2017;
        QTest::newRow("7") << QByteArray("<Hauptversion>7</Hauptversion>") << 2006;
        QTest::newRow("8") << QByteArray("<Hauptversion>8</Hauptversion>") << 2008;
        QTest::newRow("9") << QByteArray("<Hauptversion>9</Hauptversion>") << 2011;
        QTest::newRow("10") << QByteArray("<Hauptversion>10</Hauptversion>") << 2012;
        QTest::newRow("11") << QByteArray("<Hauptversion>11</Hauptversion>") << 2012;
        QTest::newRow("12") << QByteArray("<Hauptversion>12</Hauptversion>") << 2014;
        QTest::newRow("13") << QByteArray("<Hauptversion>13</Hauptversion>") << 2016;
        QTest::newRow("15") << QByteArray("<Hauptversion>15</Hauptversion>") << 2020;
        QTest::newRow("16") << QByteArray("<Hauptversion>16</Hauptversion>") << 2021;
        QTest::newRow("17") << QByteArray("<Hauptversion>17</Hauptversion>") << 2022;
        QTest::newRow("nested") << QByteArray("<Info><Hauptversion>12</Hauptversion></Info>") << 2014;
    }

    // No import runs here: the year has to be available as soon as the file has been read.
    void hauptversion()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, year);
        DorabXmlImport imp(write(document(starter(QByteArray(), sportler("Anna", "Muster")), head)));
        QCOMPARE(imp.getReglementVersion(), year);
    }

    // A best result may carry a date with parts missing, and a missing month or day counts as 1.
    // Anything that is no date gives 0.
    void datumBestleistung_data()
    {
        QTest::addColumn<QByteArray>("datum");
        QTest::addColumn<int>("expected");
        QTest::newRow("year") << QByteArray("2018") << noon(2018, 1, 1);
        QTest::newRow("year-month") << QByteArray("2018-05") << noon(2018, 5, 1);
        QTest::newRow("full") << QByteArray("2018-05-07") << noon(2018, 5, 7);
        // Splitting at the dashes leaves empty parts, which are dropped. What remains is year and
        // month, so the day becomes 1.
        QTest::newRow("empty parts dropped") << QByteArray("2018--05-") << noon(2018, 5, 1);
        // More than three parts are refused as a whole; the first three are not taken for a date.
        QTest::newRow("four parts") << QByteArray("2018-05-07-01") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("no such day") << QByteArray("2018-02-30") << 0;
    }

    // The sheet is imported in every row, so an unreadable date costs the date alone.
    void datumBestleistung()
    {
        QFETCH(QByteArray, datum);
        QFETCH(int, expected);
        const QByteArray kopf = "<Bestleistung><DatumBestleistung>" + datum + "</DatumBestleistung></Bestleistung>";
        DorabXmlImport imp(write(document(starter(kopf, sportler("Anna", "Muster")))));
        ImportedLists out;
        out.run(imp);
        QVERIFY(out.starterOk);
        QCOMPARE(out.starter.at(0)->PbDatum, expected);
    }

    // Sheets at the border of what is accepted. The expected number of athletes holds in all rows,
    // while club and riders are compared for the accepted sheets only. An empty error means that
    // the text is not checked.
    void sheets_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("starterOk");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("sportler");
        QTest::addColumn<int>("verein");
        QTest::addColumn<int>("riders");

        const QByteArray anna = sportler("Anna", "Muster");
        // The id alone is enough to identify an athlete, who is then imported without names.
        QTest::newRow("UCIId without names") << document(starter(QByteArray(),
            "<Sportler><UCIId>10012345678</UCIId>"
            "</Sportler>")) << true << QString()
                                             << 1 << 1 << 1;
        // Ben has a first name but neither surname nor id. He is left out of the athletes without
        // failing that import, but the sheet that needs him is refused.
        QTest::newRow("neither names nor UCIId")
            << document(starter(QByteArray(), anna + "<Sportler><Vorname>Ben</Vorname></Sportler>")) << false
            << "nicht decodierbare Sporter data" << 1 << 1 << 0;
        // Ben names a club of his own, so the riders belong to two clubs. The sheet is then
        // assigned to none, which is club 0.
        QTest::newRow("two clubs: community")
            << document(starter(QByteArray(), anna + sportler("Ben", "Kurz", "<Verein>RSV Nachbarort</Verein>")))
            << true << QString() << 2 << 0 << 2;
        QByteArray seven;
        // Different first names keep the seven apart as athletes. All of them are imported, but
        // the sheet takes six.
        for (int i = 0; i < 7; ++i)
            seven += sportler("Rider" + QByteArray::number(i), "Muster");
        QTest::newRow("seventh Sportler dropped")
            << document(starter(QByteArray(), seven)) << true << QString() << 7 << 1 << 6;
        // The highest position is 30. This list stands before the one that starter() appends, and
        // its single entry makes the whole sheet fail, whereas the database import ignores such a
        // row.
        QTest::newRow("Reihenfolge 31") << document(starter(QByteArray(),
            anna
                + "<Uebungen><Uebung><Reihenfolge>31</Reihenfolge><Nr>1</Nr>"
                  "</Uebung></Uebungen>"))
                                        << false << "ungültige Übungsanzahl" << 1 << 1 << 0;
        // Written by hand, because starter() would add the points whose absence is tested.
        QTest::newRow("no Aufgestellt") << document(
            "<Starter><Kopf><Disziplin>Frauen</Disziplin></Kopf>" + anna + "</Starter>")
                                        << false << "keine aufgestellten Punkte" << 1 << 1 << 0;
        // 700,00 is 70000 hundredths and exceeds the 65535 of an unsigned 16-bit number.
        QTest::newRow("Aufgestellt beyond 16 bits") << document(starter(QByteArray(), anna, "700,00")) << false
                                                    << "ungültige aufgestellte Punkte" << 1 << 1 << 0;
        // The other end of the range: -1 becomes -100 hundredths, which an unsigned field would
        // turn into a large positive result.
        QTest::newRow("Bestleistung beyond 16 bits")
            << document(starter("<Bestleistung><PunkteBestleistung>-1</PunkteBestleistung></Bestleistung>", anna))
            << false << "ungültige Bestleistung" << 1 << 1 << 0;
        // The discipline decides the class of a sheet, so a head without it cannot be imported.
        QTest::newRow("head without Disziplin")
            << document("<Starter><Kopf/>" + anna + uebungen({ 1 }) + "<Aufgestellt>1</Aufgestellt></Starter>") << false
            << QString() << 1 << 1 << 0;
    }

    void sheets()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, starterOk);
        QFETCH(QString, error);
        // From here on the name hides the function sportler(), which therefore cannot be called in
        // this test.
        QFETCH(int, sportler);
        QFETCH(int, verein);
        QFETCH(int, riders);

        DorabXmlImport imp(write(file));
        ImportedLists out;
        out.run(imp);
        // A refused sheet does not undo the athletes: their import succeeds in every row.
        QVERIFY(out.sportlerOk);
        QCOMPARE(out.sportler.count(), sportler);
        QCOMPARE(out.starterOk, starterOk);
        if (!error.isEmpty())
            QCOMPARE(imp.errorText, error);
        if (!starterOk)
            return;
        QCOMPARE(out.starter.count(), 1);
        const Starter_t& s = *out.starter.at(0);
        QCOMPARE(s.Verein, verein);
        // Counts the filled places up to the first empty one, at most six, so a gap between riders
        // would show as a number too small.
        int n = 0;
        while (n < 6 && s.slot(n))
            ++n;
        QCOMPARE(n, riders);
    }

    // Both exercises claim position 4. The sheet is refused instead of the second one silently
    // replacing the first.
    void duplicateReihenfolge()
    {
        const QByteArray file = document("<Starter><Kopf><Disziplin>Frauen</Disziplin></Kopf>"
            + sportler("Anna", "Muster") + uebungen({ 4, 4 }) + "<Aufgestellt>1</Aufgestellt></Starter>");
        DorabXmlImport imp(write(file));
        ImportedLists out;
        out.run(imp);
        QVERIFY(!out.starterOk);
        QCOMPARE(imp.errorText, QStringLiteral("Übung doppelt definiert"));
    }

    // Single and double quotes are removed from club names, and the blanks around and between the
    // words are reduced: "RSV 'Adler'  "Nord"" becomes "RSV Adler Nord". In starter names, by
    // contrast, double quotes turn into single ones.
    void quotesInClubNames()
    {
        const QByteArray file = document(starter("<Verein>RSV 'Adler'  \"Nord\"</Verein>", sportler("Anna", "Muster")),
            QByteArray(), "<VereinMeldung>RV \"Musterstadt\" </VereinMeldung>");
        DorabXmlImport imp(write(file));
        ImportedLists out;
        out.run(imp);
        // The entering club comes first and the one from the sheet's head second.
        QCOMPARE(out.vereine.count(), 2);
        QCOMPARE(fieldValue(out.vereine.at(0)->Name), QStringLiteral("RV Musterstadt"));
        QCOMPARE(fieldValue(out.vereine.at(1)->Name), QStringLiteral("RSV Adler Nord"));
        // The responsible person of the file belongs to the entering club and must not be copied
        // to the others.
        QCOMPARE(fieldValue(out.vereine.at(1)->Fachwart), QString());
        QVERIFY(out.starterOk);
        // The athlete has no club of its own: the entering club's, unlike the head's.
        QCOMPARE(out.starter.at(0)->Verein, 0);
    }

    // With no entering club given, the clubs are taken from the heads in the order they appear,
    // and the first of them stands in wherever a club is missing.
    void headsOfTwoClubsWithoutVereinMeldung()
    {
        const QByteArray file = document(starter("<Verein>RV Erstadt</Verein>", sportler("Anna", "Muster"))
                + starter("<Verein>RSV Zweitdorf</Verein>", sportler("Ben", "Kurz") + sportler("Carl", "Lang"))
                // A head without a club: its sheet and athlete belong to the first club.
                + starter(QByteArray(), sportler("Dora", "Ohne")),
            QByteArray(), QByteArray());
        DorabXmlImport imp(write(file));
        ImportedLists out;
        out.run(imp);
        QVERIFY2(out.starterOk, qPrintable(imp.errorText));
        QCOMPARE(out.vereine.count(), 2);
        QCOMPARE(out.sportler.count(), 4);
        // Athletes without a club of their own get the club of their sheet's head. Numbers run on
        // across the clubs, so the second sheet refers to athletes 2 and 3.
        QCOMPARE(out.sportler.at(0)->Verein, 1);
        QCOMPARE(out.sportler.at(1)->Verein, 2);
        QCOMPARE(out.sportler.at(2)->Verein, 2);
        QCOMPARE(out.sportler.at(3)->Verein, 1);
        QCOMPARE(out.starter.count(), 3);
        QCOMPARE(out.starter.at(2)->Verein, 1);
        QCOMPARE(out.starter.at(2)->s0, 4);
        QCOMPARE(out.starter.at(0)->Verein, 1);
        QCOMPARE(out.starter.at(1)->Verein, 2);
        QCOMPARE(out.starter.at(1)->s0, 2);
        QCOMPARE(out.starter.at(1)->s1, 3);
    }

    // The root element is Meldung, not Kunstradmeldung. The content looks familiar and is
    // well-formed, but must not be read at all.
    void exchangeFileRefused()
    {
        DorabXmlImport imp(write("<?xml version=\"1.0\"?><Meldung><Wettbewerb><Wettbewerbsname>X</Wettbewerbsname>"
                                 "</Wettbewerb><Hauptversion>9</Hauptversion></Meldung>"));
        QVERIFY(imp.errorText.contains(QStringLiteral("nicht das erwartete Datenformat")));
        ImportedLists out;
        out.run(imp);
        QVERIFY(!out.vereineOk);
        QVERIFY(!out.sportlerOk);
        QVERIFY(!out.starterOk);
        QVERIFY(out.vereine.isEmpty());
        Wettkampf_t w;
        QVERIFY(!imp.ImportWettbewerb(w));
        // The file says version 9, which would give 2011. The default shows that even this element
        // is ignored in a refused file.
        QCOMPARE(imp.getReglementVersion(), 2017);
    }

    // Damage at the very end of a file should not cost the entries before it. The user is told
    // once, and whatever was parsed up to that point is imported.
    void syntaxErrorWarnsAndReadsOn()
    {
        QByteArray file = document(starter(QByteArray(), sportler("Anna", "Muster")));
        // Replaces the closing root tag by a broken one, so everything up to it is intact.
        file.replace("</Kunstradmeldung>", "<Kaputt a=<b>");
        DorabXmlImport imp(write(file));
        QVERIFY(imp.errorText.startsWith(QStringLiteral("XML-Syntax-Error ")));
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).kind, QStringLiteral("inform"));
        QCOMPARE(shown.at(0).title, QStringLiteral("DorabXmlImport"));
        // The prompt shows HTML, hence the escaped form; errorText itself stays plain.
        QVERIFY(shown.at(0).text.contains(imp.errorText.toHtmlEscaped()));
        ImportedLists out;
        out.run(imp);
        // errorText is set here although the import succeeds. The ok flags tell whether the data
        // was read, not the absence of a text.
        QCOMPARE(out.sportler.count(), 1);
        QCOMPARE(out.starter.count(), 1);
    }

    // Changes the declaration and the bytes together. With just one of them changed, the umlauts
    // would be decoded by the wrong table.
    void latin1Declaration()
    {
        const QByteArray file = QString::fromUtf8(document(starter(QByteArray(), sportler("Jürgen", "Müller"))))
                                    .replace(QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-1"))
                                    .toLatin1();
        DorabXmlImport imp(write(file));
        ImportedLists out;
        out.run(imp);
        QCOMPARE(out.sportler.count(), 1);
        QCOMPARE(fieldValue(out.sportler.at(0)->Vorname), QStringLiteral("Jürgen"));
        QCOMPARE(out.starter.at(0)->m_w, 2);
    }

    // Fixes the order of the search: direct children of an element first, then its subtrees one
    // after another, each searched to the bottom before the next.
    void findElementOrder_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("found"); // the "n" attribute of the element found, empty for none
        QTest::newRow("child before deeper")
            << QByteArray("<r><a><T n='deep'/></a><T n='child'/></r>") << QStringLiteral("child");
        QTest::newRow("first subtree first")
            << QByteArray("<r><a><b><T n='a'/></b></a><c><T n='c'/></c></r>") << QStringLiteral("a");
        // The match in the second subtree lies two levels higher, yet loses: the first subtree is
        // finished before the second is entered.
        QTest::newRow("shallow in a later subtree loses")
            << QByteArray("<r><a><b><c><T n='a'/></c></b></a><d><T n='d'/></d></r>") << QStringLiteral("a");
        // A subtree without a match must not end the search.
        QTest::newRow("after an empty subtree")
            << QByteArray("<r><a><b/></a><c><d><T n='d'/></d></c></r>") << QStringLiteral("d");
        QTest::newRow("none") << QByteArray("<r><a><b/></a><c/></r>") << QString();
        // A search that called itself once for each level could exhaust the stack at this depth.
        QTest::newRow("20,000 levels") << "<r>" + nested(20000, "<T n='bottom'/>") + "</r>" << QStringLiteral("bottom");
    }

    void findElementOrder()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, found);
        QDomDocument doc;
        QVERIFY(doc.setContent(xml));
        const QDomElement e = DorabXmlImport::findElement(QStringLiteral("T"), doc);
        // A null element returns an empty attribute, so one comparison covers the case of nothing
        // found as well.
        QCOMPARE(e.attribute(QStringLiteral("n")), found);
        QCOMPARE(e.isNull(), found.isEmpty());
        // From an element too, not only from the document.
        QCOMPARE(DorabXmlImport::findElement(QStringLiteral("T"), doc.documentElement()), e);
    }

    // The limit is 256 levels. 250 inside the root element make 251 and pass; the large numbers
    // are meant to bring down code that recurses before it has checked the depth.
    void deepNesting_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("read");
        // A byte that is no UTF-8: a stream reader stops there, the DOM parser reads on.
        const QByteArray invalid = "<Notiz>Gr\xfc\xdf</Notiz>";
        QTest::newRow("within the limit") << QByteArray() << 250 << true;
        QTest::newRow("20,000 levels") << QByteArray() << 20000 << false;
        QTest::newRow("200,000 levels") << QByteArray() << 200000 << false;
        // Paired with the next row: the bad byte alone does not stop the reading, and it must not
        // hide the depth that follows it either.
        QTest::newRow("no UTF-8, within the limit") << invalid << 250 << true;
        QTest::newRow("no UTF-8, 50,000 levels") << invalid << 50000 << false;
    }

    void deepNesting()
    {
        QFETCH(QByteArray, before);
        QFETCH(int, levels);
        QFETCH(bool, read);
        // The deep branch between the head and the sheet: every search for a later element walks it.
        QByteArray file = document(starter(QByteArray(), sportler("Anna", "Muster")));
        // The full tag occurs once in the file; longer names such as Wettbewerbsname do not match
        // because of the closing bracket.
        file.replace("<Wettbewerb>", before + nested(levels) + "<Wettbewerb>");
        // Has to be announced before the constructor runs. QtTest also fails the test if the
        // announced warning does not come.
        if (!read)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nested more than 256 levels")));
        DorabXmlImport imp(write(file));
        ImportedLists out;
        out.run(imp);
        QCOMPARE(out.vereineOk, read);
        QCOMPARE(out.starter.count(), read ? 1 : 0);
        if (!read) {
            QVERIFY2(imp.errorText.startsWith(QStringLiteral("XML-Syntax-Error elements nested more than 256 levels "
                                                             "deep (line 2, column ")),
                qPrintable(imp.errorText));
            QVERIFY(out.vereine.isEmpty());
            // Unlike a plain syntax error this one is logged without a prompt.
            QVERIFY(LumoPrompt::instance().shown().isEmpty());
        }
    }

    // Birth dates are accepted from the first day of 1902 up to and including today; others give
    // 0. The rows sit on both sides of each border.
    void birthDates_data()
    {
        QTest::addColumn<QByteArray>("gebdat");
        QTest::addColumn<int>("jahrgang");
        // Taken from the application's clock at run time, so the rows for today and tomorrow do
        // not age.
        const QDate today = LumoClock::instance().currentDateTime().date();
        QTest::newRow("2035") << QByteArray("2035-01-01") << 0;
        QTest::newRow("tomorrow") << today.addDays(1).toString(Qt::ISODate).toLatin1() << 0;
        QTest::newRow("before 1902") << QByteArray("1901-12-31") << 0;
        QTest::newRow("today") << today.toString(Qt::ISODate).toLatin1()
                               << noon(today.year(), today.month(), today.day());
        // Noon of that day is -2145873600 seconds, still above the lower end of a 32-bit integer,
        // -2147483648.
        QTest::newRow("1902") << QByteArray("1902-01-01") << noon(1902, 1, 1);
    }

    // A refused birth date is logged and stored as 0, but athlete and sheet are kept. The database
    // import, in contrast, drops a person who has none.
    void birthDates()
    {
        QFETCH(QByteArray, gebdat);
        QFETCH(int, jahrgang);
        QByteArray athlete = sportler("Anna", "Muster");
        // Replaces the fixed birth date that sportler() writes.
        athlete.replace("2008-03-04", gebdat);
        DorabXmlImport imp(write(document(starter(QByteArray(), athlete))));
        // Said once for each of the two readings of the athletes.
        if (jahrgang == 0) {
            const QString said
                = QStringLiteral("DorabXmlImport: no date of birth in Gebdat '%1'").arg(QString::fromLatin1(gebdat));
            // Every ignoreMessage() call swallows one occurrence, so two warnings need two calls.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(said));
            QTest::ignoreMessage(QtWarningMsg, qPrintable(said));
        }
        ImportedLists out;
        out.run(imp);
        QCOMPARE(out.sportler.count(), 1);
        QCOMPARE(out.sportler.at(0)->Jahrgang, jahrgang);
        QCOMPARE(out.starter.count(), 1);
    }

    // The path lies in the test's folder but nothing was written there. Construction only records
    // the error, and the later import calls return false.
    void missingFile()
    {
        DorabXmlImport imp(files.path(QStringLiteral("fehlt.xml")));
        QCOMPARE(imp.errorText, QStringLiteral("file couldn't be opened"));
        ImportedLists out;
        out.run(imp);
        QVERIFY(!out.vereineOk);
    }
};

// Supplies main() and runs the slots above. The moc output follows because the class is declared
// in this source file.
QTEST_MAIN(TestDorabXmlImport)
#include "tst_dorabxmlimport.moc"
