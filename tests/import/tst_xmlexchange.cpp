/*
 * Writes competition documents with XmlExporter, directly or through ExchangeFixture, and reads
 * them back with XmlImport; other tests feed the reader handmade documents put together by
 * document() and starter(). Imported collects what a run of the reader yields and calls the import
 * steps in the order they depend on one another: clubs, athletes, sheets. An exporter has to be
 * finished or destroyed before its output is read, since the end of the document is written only
 * then. The tests work in temporary directories of their own and share the prompt recorder, which
 * init() empties, and the program's clock.
 */
#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "import/exchangeformat.h"
#include "import/xmlexporter.h"
#include "import/xmlimport.h"
#include "scoring/wertungsbogen.h"

#include "exchangefixture.h"
#include "failingdevice.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QXmlStreamReader>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

// A file that cannot be opened gives "<missing>" instead of an empty array, so a comparison tells
// a vanished file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the content of the file. True only if the file opened and took all bytes; f closes it
// on return, so the caller can read it at once.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Seconds since 1970 at 12:00 UTC, the form in which the reader stores a full date: noon(1970, 1,
// 2) is 86400 + 43200 = 129600. Dates before 1970 come out negative.
qint32 noon(int y, int m, int d)
{
    return qint32(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

// N is deduced from the array, so the length handed on is that of the field itself, and a plain
// char pointer does not compile.
template <size_t N> QString text(const char (&field)[N])
{
    return fromUtf8OrLatin1(field, int(N));
}

// The lists one import fills. The records refer to one another by ID, so the tests look references
// up in these lists and do not depend on how the reader numbers its records.
struct Imported
{
    QPtrList<Verein_t*> vereine;
    QPtrList<Sportler_t*> sportler;
    QPtrList<Starter_t*> starter;
    QPtrList<Wertung_t*> wertungen;
    // With auto-delete these lists own the records the reader appends and delete them along with
    // themselves.
    Imported()
    {
        vereine.setAutoDelete(true);
        sportler.setAutoDelete(true);
        starter.setAutoDelete(true);
    }
    // The order matters: athletes are given their club from vereine, and sheets refer to athletes
    // and clubs. The first step that fails ends the chain, so the later lists stay empty and
    // errorText is that of the failed step.
    bool read(XmlImport& imp)
    {
        return imp.ImportVereine(vereine) && imp.ImportSportler(sportler, vereine)
            && imp.ImportStarter(starter, sportler, vereine);
    }
    const Sportler_t* athlete(int id)
    {
        for (Sportler_t* s : sportler)
            if (s->ID == id)
                return s;
        return nullptr;
    }
};

// A document of the exchange format with the given sheets.
QByteArray document(const QByteArray& starters, const QByteArray& extra = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Meldung>\n<Version>20030602</Version>\n" + extra
        + "<Startpositionen>\n<Anzahl>1</Anzahl>\n" + starters + "</Startpositionen>\n</Meldung>\n";
}

// One complete sheet with a single exercise and 12,50 submitted points. kopf goes to the front of
// Kopfdaten, more goes behind Wertungsbogen. Several tests replace pieces of this text literally,
// so a changed tag or value here silently turns their replace() into nothing.
QByteArray starter(const QByteArray& kopf, const QByteArray& more = QByteArray())
{
    return "<Starter><Kopfdaten>" + kopf
        + "<Verein>RV Adler</Verein><Sportler><Vorname>Anna</Vorname><Nachname>Ahl</Nachname><Jahrgang>2001</Jahrgang>"
          "<Geschlecht>w</Geschlecht></Sportler></Kopfdaten><Wertungsbogen><Uebung><LaufendeNummer>1</LaufendeNummer>"
          "<Uebungsnummer>1001a</Uebungsnummer></Uebung><Aufgestellt>12,50</Aufgestellt></Wertungsbogen>"
        + more + "</Starter>\n";
}

// levels elements "x" one inside the other.
QByteArray nested(int levels)
{
    // nested(2) gives <x><x></x></x>.
    return QByteArray("<x>").repeated(levels) + QByteArray("</x>").repeated(levels);
}

// Everything below a soft file-size limit fails its write the way a full disk does.
class FileSizeLimit
{
public:
    // The limit holds for the whole process and not for one file, so an object of this class
    // should live only around the export under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit
        // fails with an error instead, which is what the exporter has to notice. It is ignored
        // before the limit drops, so no write can meet the limit with the default action in force.
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved;
        // Only the soft limit is lowered. A lowered hard limit could not be raised again without
        // privileges, and the destructor would fail to restore it.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // Undoes the constructor in reverse: first the limit, then the handler, so the signal stays
    // ignored for as long as the low limit is in force.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit saved;
    void (*oldHandler)(int);
};

} // namespace

// QtTest runs the private slots as tests. A slot with the suffix _data fills a table, and the slot
// of the same name without it runs once for each row.
class TestXmlExchange : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. The prompt object is shared by the whole program,
    // so without clearShown() a message from an earlier test would upset the counts in
    // syntaxWarning() and deepNesting().
    void init()
    {
        LumoPrompt::instance().setTestMode(true);
        LumoPrompt::instance().clearShown();
    }

    // File suffix and compression flag go together: .xml is plain, .xqz is compressed.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << QStringLiteral("m.xml") << false;
        QTest::newRow("compressed") << QStringLiteral("m.xqz") << true;
    }

    // Exports the fixture's three sheets with clubA as the entering club and compares everything
    // the reader returns with what the fixture stored. The names contain angle brackets,
    // apostrophes, slashes and umlauts, so escaping and encoding are checked on the way.
    void roundTrip()
    {
        QFETCH(QString, name);
        QFETCH(bool, compressed);
        QTemporaryDir dir;
        ExchangeFixture fx;
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("office.ldb"))), qPrintable(fx.lastError));
        const QString file = dir.filePath(name);
        QVERIFY2(fx.exportTo(file, compressed, fx.clubA), qPrintable(fx.lastError));
        // The two files are the database office.ldb and the exported document.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary left

        XmlImport imp(file);
        // The constructor already loads the document, so a refusal would show up here, before any
        // import call.
        QCOMPARE(imp.errorText, QString());
        Wettkampf_t wk;
        QVERIFY(imp.ImportWettbewerb(wk));
        QCOMPARE(wk.Name, QStringLiteral("Landesmeisterschaft Süd"));
        QCOMPARE(wk.Ort, QStringLiteral("Halle <Saale>"));
        QCOMPARE(wk.Veranstalter, QStringLiteral("RV 'Halle'"));
        QCOMPARE(wk.Datum, QDate(2024, 5, 11));
        // The version text of the rules ends in the year, and the reader returns that year as a
        // number.
        QCOMPARE(imp.getReglementVersion(), fx.reglement.getVersion().right(4).toInt());

        Imported in;
        QVERIFY2(in.read(imp), qPrintable(imp.errorText));

        // Clubs; the contact data belong to the entering club only.
        QCOMPARE(in.vereine.count(), 2);
        const Verein_t* a = in.vereine.at(0);
        const Verein_t* b = in.vereine.at(1);
        QCOMPARE(text(a->Name), QStringLiteral("RV <Adler> Süd"));
        QCOMPARE(text(a->Verband), QStringLiteral("BDR"));
        QCOMPARE(text(a->Fachwart), QStringLiteral("Jürgen Groß"));
        QCOMPARE(text(a->PLZ), QStringLiteral("12345"));
        QCOMPARE(text(a->Ort), QStringLiteral("A/B"));
        QCOMPARE(text(a->Str), QStringLiteral("Hauptstr. 1"));
        QCOMPARE(text(a->Tel), QStringLiteral("0123 45"));
        QCOMPARE(text(a->Email), QStringLiteral("info@adler.example"));
        QCOMPARE(text(b->Name), QStringLiteral("RSV Öhringen"));
        QCOMPARE(text(b->Verband), QStringLiteral("WRSV"));
        QCOMPARE(text(b->Fachwart), QString());
        QCOMPARE(text(b->Email), QString());

        // Athletes.
        QCOMPARE(in.sportler.count(), 4);
        // QCOMPARE returns from the lambda only. A mismatch marks the test as failed, but the
        // checks that follow still run. sex is 1 for male and 2 for female; born is either a bare
        // year or the seconds noon() gives.
        auto check = [&](int i, const char* vor, const char* nach, int club, int sex, qint32 born, const char* lizenz,
                         const char* nation) {
            const Sportler_t* s = in.sportler.at(i);
            QCOMPARE(text(s->Vorname), QString::fromUtf8(vor));
            QCOMPARE(text(s->Nachname), QString::fromUtf8(nach));
            QCOMPARE(s->Verein, club);
            QCOMPARE(s->m_w, sex);
            QCOMPARE(s->Jahrgang, born);
            QCOMPARE(text(s->Lizenz), QString::fromLatin1(lizenz));
            QCOMPARE(text(s->Nation), QString::fromLatin1(nation));
        };
        // Only Anna has day and month in the document, so her Jahrgang holds a full date; the
        // other three keep the bare year, such as 1999.
        check(0, "Anna", "Müller", a->ID, 2, noon(2001, 3, 5), "10012345678", "GER");
        check(1, "Ben", "O'Brien", a->ID, 1, 1999, "10087654321", "AUT");
        check(2, "Clara", "Weiß", a->ID, 2, 2000, "10011112222", "GER");
        check(3, "Dora", "Schön", b->ID, 2, 2002, "10033334444", "GER");

        // Sheets.
        QCOMPARE(in.starter.count(), 3);
        Starter_t stored;
        QVERIFY(fx.db.getStarterByID(stored, fx.single));
        const Starter_t* single = in.starter.at(0);
        QCOMPARE(text(single->WbName), QStringLiteral("Anna Müller"));
        QCOMPARE(single->Verein, a->ID);
        QCOMPARE(single->s0, in.sportler.at(0)->ID);
        // 0 in s1 means that there is no second athlete.
        QCOMPARE(single->s1, 0);
        // 7 is the age class written as the letter E.
        QCOMPARE(single->AK, 7);
        QCOMPARE(single->m_w, 2);
        QCOMPARE(QByteArray(single->u[0]), QByteArray("1001a"));
        // The second exercise was left empty. The exporter still writes its position, so 1003a
        // comes back in the third place and does not move up.
        QCOMPARE(QByteArray(single->u[1]), QByteArray());
        QCOMPARE(QByteArray(single->u[2]), QByteArray("1003a"));
        QCOMPARE(QByteArray(single->u[3]), QByteArray());
        // Points are kept in hundredths: 12,34 is 1234, and 100,50 below is 10050.
        QCOMPARE(int(single->aufgestellt), 1234);
        QCOMPARE(int(single->Bestleistung), 10050);
        QCOMPARE(single->PbDatum, noon(2023, 6, 10));
        QCOMPARE(text(single->PbOrt), QStringLiteral("Köln"));
        QVERIFY(single->Prufsumme != 0);
        QCOMPARE(single->Diszi, 0); // derived by the import run from the codes

        const Starter_t* pair = in.starter.at(1);
        QCOMPARE(text(pair->WbName), QStringLiteral("O'Brien <Ben> / Weiß"));
        QCOMPARE(pair->s0, in.sportler.at(1)->ID);
        QCOMPARE(pair->s1, in.sportler.at(2)->ID);
        QCOMPARE(pair->m_w, 1);
        QCOMPARE(int(pair->aufgestellt), 5000);

        const Starter_t* community = in.starter.at(2);
        // The two athletes come from different clubs, the first from a and the fourth from b, so
        // the sheet belongs to neither and Verein is 0.
        QCOMPARE(community->Verein, 0);
        QCOMPARE(community->s0, in.sportler.at(0)->ID);
        QCOMPARE(community->s1, in.sportler.at(3)->ID);
        // A sheet without a best result gives 0 for both points and date.
        QCOMPARE(int(community->Bestleistung), 0);
        QCOMPARE(community->PbDatum, 0);

        // Results of the first sheet that has any, every tactical entry included.
        QVERIFY(imp.ImportWertungen(in.wertungen));
        // The comparison is made with the results as the database holds them, read independently
        // of the exported file.
        WertungList original;
        fx.readResults(fx.single, original);
        QCOMPARE(in.wertungen.count(), original.count());
        for (int i = 0; i < original.count(); ++i) {
            const Wertung_t* o = original.at(i);
            const Wertung_t* r = in.wertungen.at(i);
            QCOMPARE(r->Gericht, o->Gericht);
            // 4 is the state written as "Abgeschlossen".
            QCOMPARE(r->State, 4);
            QCOMPARE(text(r->Ansager), QStringLiteral("Änne"));
            QCOMPARE(text(r->Schreiber), QStringLiteral("Bernd"));
            QCOMPARE(text(r->Obmann), QStringLiteral("Otto"));
            QCOMPARE(r->AbzugAusf, o->AbzugAusf);
            QCOMPARE(r->AbzugSchw, o->AbzugSchw);
            // Compares the whole array of marks, the positions without marks included, so a mark
            // that lands in the wrong place is noticed too.
            QVERIFY(memcmp(r->marks, o->marks, sizeof r->marks) == 0);
            for (int t = 0; t < Wertung_t::TaktischCount; ++t) {
                QCOMPARE(r->taktisch[t].PKT, o->taktisch[t].PKT);
                QCOMPARE(int(r->taktisch[t].LFD), int(o->taktisch[t].LFD));
                QCOMPARE(int(r->taktisch[t].CNT), int(o->taktisch[t].CNT));
            }
        }
        // The loop above would also pass if both sides held nothing but zeros. These two fixed
        // values prove that the fixture really has a negative entry, -0,05, and an entry for
        // exercise 4.
        QCOMPARE(in.wertungen.at(0)->taktisch[0].PKT, -5);
        QCOMPARE(int(in.wertungen.at(0)->taktisch[2].LFD), 4);
    }

    // Pins the exact text of the document, white space and order of attributes included. The sheet
    // comes from the database, the result is made here with few fields set, so the text also shows
    // that zero marks and unused positions are left out.
    void goldenDocument()
    {
        QTemporaryDir dir;
        ExchangeFixture fx;
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("office.ldb"))), qPrintable(fx.lastError));
        Starter_t s;
        QVERIFY(fx.db.getStarterByID(s, fx.single));
        Wettkampf_t wk;
        // The head writes the ampersand as "+" and double quotes as single ones: Cup + 'Pokal'.
        // The club name in the sheet is escaped instead.
        wk.Name = QStringLiteral("Cup & \"Pokal\"");
        wk.Ort = QStringLiteral("Halle");
        // An empty organiser is written as one space between the tags.
        wk.Veranstalter = QString();
        wk.Datum = QDate(2024, 5, 11);
        // The third argument, the rules, is null here, and the Software group has no Reglement
        // element.
        Wertungsbogen wb(&fx.db, &s, nullptr, &wk);
        WertungList results;
        results.setAutoDelete(true);
        auto* w = new Wertung_t;
        // Zeroing with memset requires that Wertung_t stays a plain structure; a member such as a
        // QString would be destroyed by it. The same holds for the other tests that build a result
        // this way.
        memset(w, 0, sizeof *w);
        // The ID leads to the competition stored in the database, so the Wertungsblatt names
        // "Landesmeisterschaft Süd" while the head of the document names the cup from wk.
        w->WettID = fx.wettId;
        w->Gericht = 1;
        w->State = 4;
        w->AbzugAusf = 150;
        w->AbzugSchw = 20;
        // Fields that are 0 get no attribute: this entry is written as X="1" P="50". The entry at
        // EndGroup becomes the NachEnde element with W="2".
        w->marks[0] = { 1, 0, 0, 0, 50 };
        w->marks[Wertung_t::EndGroup] = { 0, 2, 0, 0, 0 };
        // -5 hundredths for exercise index 0, counted once. It appears as Pkt="-0,05" and again as
        // the tactical sum in Abzug.
        w->taktisch[0] = { -5, 0, 1 };
        // Seconds, written as minutes and seconds: 125 is "2:05". The negative value below stays a
        // plain number, "-3".
        w->zeiten.total = 125;
        w->zeiten.u2 = -3;
        qstrcpy(w->Obmann, "Otto");
        results.append(w);
        wb.setWertungen(results);

        QBuffer out;
        out.open(QIODevice::WriteOnly);
        XmlExporter exporter(&out, 1, 0, false);
        QVERIFY(exporter.exportStarter(wb));
        // Writes the closing tags; before this call the buffer does not hold the complete
        // document.
        QVERIFY(exporter.finish());

        const QString today = LumoClock::instance().currentDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
        // The date and the checksum are filled in because they depend on the day and on the stored
        // sheet; the checksum has eight hexadecimal digits with leading zeros. Ausgefahren follows
        // from the values above: 12,34 less 1,50, 0,20 and 0,05 is 10,59, so a negative tactical
        // entry lowers the result.
        const QString golden = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"http://www.example.org/xml/2005/RuvoExport.xsl\" ?>\n"
            "<Meldung>\n"
            "<Version>20030602</Version>\n"
            "<Datum>%1</Datum>\n"
            "<Software>\n"
            "\t<Programm>Ruvo2008-Qt</Programm>\n"
            "\t<Release>4.4.5.0</Release>\n"
            "</Software>\n"
            "<Wettkampf>\n"
            "\t<Name>Cup + 'Pokal'</Name>\n"
            "\t<Ort>Halle</Ort>\n"
            "\t<Ausrichter> </Ausrichter>\n"
            "\t<Datum>11.05.2024</Datum>\n"
            "</Wettkampf>\n"
            "<Startpositionen>\n"
            "<Anzahl>1</Anzahl>\n"
            "<Starter>\n"
            "\t<Kopfdaten>\n"
            "\t\t<Disziplin></Disziplin>\n"
            "\t\t<AK>E</AK>\n"
            "\t\t<Geschlecht>w</Geschlecht>\n"
            "\t\t<WBName>Anna Müller</WBName>\n"
            "\t\t<Verein>RV &lt;Adler&gt; Süd</Verein>\n"
            "\t\t<Verband>BDR</Verband>\n"
            "\t\t<Bestleistung>\n"
            "\t\t\t<Punkte>100,50</Punkte>\n"
            "\t\t\t<Datum>10.06.2023</Datum>\n"
            "\t\t\t<Ort>Köln</Ort>\n"
            "\t\t</Bestleistung>\n"
            "\t\t<Sportler>\n"
            "\t\t\t<Lizenznummer>10012345678</Lizenznummer>\n"
            "\t\t\t<Nation>GER</Nation>\n"
            "\t\t\t<Jahrgang>2001</Jahrgang>\n"
            "\t\t\t<Name>Anna Müller</Name>\n"
            "\t\t\t<Vorname>Anna</Vorname>\n"
            "\t\t\t<Nachname>Müller</Nachname>\n"
            "\t\t\t<Geschlecht>w</Geschlecht>\n"
            "\t\t\t<Geb Tag=\"05\" Monat=\"03\"/>\n"
            "\t\t</Sportler>\n"
            "\t</Kopfdaten>\n"
            "\t<Wertungsbogen>\n"
            "\t\t<Uebung> <LaufendeNummer>1</LaufendeNummer>  <Uebungsnummer>1001a</Uebungsnummer> </Uebung>\n"
            "\t\t<Uebung> <LaufendeNummer>2</LaufendeNummer>  <Uebungsnummer></Uebungsnummer> </Uebung>\n"
            "\t\t<Uebung> <LaufendeNummer>3</LaufendeNummer>  <Uebungsnummer>1003a</Uebungsnummer> </Uebung>\n"
            "\t\t<Aufgestellt>12,34</Aufgestellt>\n"
            "\t\t<Pruefsumme>%2</Pruefsumme>\n"
            "\t</Wertungsbogen>\n"
            "\t<Wertungsblatt>\n"
            "\t\t<Wettkampf Name=\"Landesmeisterschaft Süd\" Datum=\"2024-05-11\" />\n"
            "\t\t<Status>Abgeschlossen</Status>\n"
            "\t\t<Obmann Name=\"Otto\" />\n"
            "\t\t<Zeiten total=\"2:05\" m2=\"-3\" />\n"
            "\t\t<Wertung Kampfgericht=\"1\">\n"
            "\t\t\t<Ansager Name=\"\" />\n"
            "\t\t\t<Schreiber Name=\"\" />\n"
            "\t\t\t<Uebung LfdNr=\"1\" X=\"1\" P=\"50\"  />\n"
            "\t\t\t<NachEnde W=\"2\"  />\n"
            "\t\t\t<Taktisch LfdNr=\"0\" Anzahl=\"1\" Pkt=\"-0,05\" />\n"
            "\t\t\t<Abzug Ausf=\"1,50\" Taktisch=\"-0,05\" Schw=\"0,20\" />\n"
            "\t\t</Wertung>\n"
            "\t\t<Ausgefahren>10,59</Ausgefahren>\n"
            "\t</Wertungsblatt>\n"
            "</Starter>\n"
            "</Startpositionen>\n"
            "</Meldung>\n")
                                   .arg(today, QString::asprintf("%08X", s.Prufsumme));
        QCOMPARE(QString::fromUtf8(out.data()), golden);
    }

    // Sheets as they go through one writer: what the reader gets back.
    void writerEdges()
    {
        // Each part uses an exporter of its own, since a finished document takes no more sheets.
        QTemporaryDir dir;
        ExchangeFixture fx;
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("office.ldb"))), qPrintable(fx.lastError));

        // Nothing exported: head and end of the document only.
        QBuffer none;
        none.open(QIODevice::WriteOnly);
        {
            // finish() is not called: the destructor completes the document at the end of this
            // block, and the buffer may be read only after that.
            XmlExporter exporter(&none, 5, 0, false);
        }
        const QList<QByteArray> lines = none.data().split('\n');
        // Six lines and the empty piece behind the last line break: declaration, style sheet,
        // Meldung, Version, Datum and the closing tag. Software, Wettkampf and Startpositionen are
        // absent because they are written only once there is a sheet.
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines.at(2), QByteArray("<Meldung>"));
        QCOMPARE(lines.at(5), QByteArray("</Meldung>"));
        const QString emptyFile = dir.filePath(QStringLiteral("none.xml"));
        QVERIFY(writeFile(emptyFile, none.data()));
        XmlImport empty(emptyFile);
        Wettkampf_t wk;
        // The document is well formed, but an import that finds nothing to read reports failure
        // rather than success with an empty list.
        QVERIFY(!empty.ImportWettbewerb(wk));
        QPtrList<Verein_t*> clubs;
        QVERIFY(!empty.ImportVereine(clubs));

        // Age class 0 is written as "?" and the reader refuses the sheet, naming the letter.
        Starter_t s;
        QVERIFY(fx.db.getStarterByID(s, fx.pair));
        s.AK = 0;
        // The change has to reach the database, because exportTo() is given the ID of the sheet
        // and not this copy.
        QVERIFY(fx.db.updateStarter(&s) == 1);
        const QString akFile = dir.filePath(QStringLiteral("ak.xml"));
        QVERIFY(fx.exportTo(akFile, false, 0, { fx.pair }));
        QVERIFY(readFile(akFile).contains("\t\t<AK>?</AK>\n"));
        XmlImport ak(akFile);
        Imported in;
        QVERIFY(!in.read(ak));
        QVERIFY2(ak.errorText.contains(QStringLiteral("'?'")), qPrintable(ak.errorText));

        // "Ausgefahren": (150 + 101) / 2 = 125 off 100,00.
        Wertungsbogen wb(&fx.db, &s, nullptr, nullptr);
        // wb was made from the address of s and sees changes made afterwards, which the expected
        // 98,75 depends on. The age class is set back to a valid one.
        s.aufgestellt = 10000;
        s.AK = 7;
        WertungList results;
        results.setAutoDelete(true);
        // Two panels whose deductions add up to the odd number 251, so the mean has to drop half a
        // hundredth: 10000 - 125 = 9875.
        for (int d : { 150, 101 }) {
            auto* w = new Wertung_t;
            memset(w, 0, sizeof *w);
            w->WettID = 5;
            // count() is read before the append, which numbers the panels 1 and 2.
            w->Gericht = results.count() + 1;
            w->AbzugAusf = d;
            results.append(w);
        }
        wb.setWertungen(results);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        XmlExporter exporter(&out, 1, 0, false);
        QVERIFY(exporter.exportStarter(wb));
        QVERIFY(exporter.finish());
        QVERIFY(out.data().contains("\t\t<Ausgefahren>98,75</Ausgefahren>\n"));
        // No competition 5 in the file: the group has no "Wettkampf" element.
        QVERIFY(!out.data().contains("<Wettkampf Name"));
    }

    // error is a part of the expected message and counts only in rows with -1 sheets; startnummer
    // and ak are looked at only in the others.
    void readerEdges_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("sheets"); // -1: ImportStarter fails
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("startnummer");
        QTest::addColumn<int>("ak");

        const QByteArray head = "<Geschlecht>w</Geschlecht><AK>E</AK>";
        // The reader takes the start number from the file name if that is a three-digit number:
        // 204 is taken, 99 and 1000 in the next rows are not, and the number stays 0.
        QTest::newRow("204.xml gives its number") << "204.xml" << document(starter(head)) << 1 << "" << 204 << 7;
        QTest::newRow("99.xml does not") << "99.xml" << document(starter(head)) << 1 << "" << 0 << 7;
        QTest::newRow("1000.xml does not") << "1000.xml" << document(starter(head)) << 1 << "" << 0 << 7;
        // A Startnummer element in the head takes precedence over the file name.
        QTest::newRow("own number wins") << "204.xml" << document(starter(head + "<Startnummer>305</Startnummer>")) << 1
                                         << "" << 305 << 7;
        // Without the AK element the age class comes from the name of the discipline: "Schüler B"
        // gives 3.
        QTest::newRow("Disziplin instead of AK")
            << "a.xml" << document(starter("<Disziplin>Schüler B</Disziplin>")) << 1 << "" << 0 << 3;
        QTest::newRow("unknown letter") << "a.xml" << document(starter("<Geschlecht>w</Geschlecht><AK>X</AK>")) << -1
                                        << "'X'" << 0 << 0;
        // 999,00 is 99900 hundredths, more than the 65535 that fit into 16 bits. Cut to 16 bits it
        // would be stored as 34364, that is 343,64, so the reader has to refuse it.
        QTest::newRow("submitted points beyond 16 bits")
            << "a.xml"
            << document(starter(head).replace("<Aufgestellt>12,50</Aufgestellt>", "<Aufgestellt>999,00</Aufgestellt>"))
            << -1 << "999,00" << 0 << 0;
        QTest::newRow("negative best result")
            << "a.xml"
            << document(starter(head + "<Bestleistung><Punkte>-1,00</Punkte><Datum></Datum><Ort></Ort></Bestleistung>"))
            << -1 << "-1,00" << 0 << 0;
        // A position out of range in the sheet makes the whole import fail, whereas in a result it
        // costs only the panel concerned, as results_data() shows.
        QTest::newRow("position 31") << "a.xml"
                                     << document(starter(head).replace("<LaufendeNummer>1<", "<LaufendeNummer>31<"))
                                     << -1 << QStringLiteral("ungültige Übungsanzahl") << 0 << 0;
        // The text ends before the closing tag of Startpositionen and is not well formed. Both
        // sheets before the cut are complete and are read, although Anzahl says 1.
        QTest::newRow("cut after the second sheet")
            << "a.xml"
            << document(starter(head) + starter(head))
                   .left(document(starter(head) + starter(head)).indexOf("</Startpositionen>"))
            << 2 << "" << 0 << 7;
    }

    void readerEdges()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, xml);
        QFETCH(int, sheets);
        QFETCH(QString, error);
        QFETCH(int, startnummer);
        QFETCH(int, ak);
        QTemporaryDir dir;
        // The name from the row has to be kept, because the start number may be derived from it.
        const QString path = dir.filePath(fileName);
        QVERIFY(writeFile(path, xml));
        XmlImport imp(path);
        Imported in;
        const bool ok = in.read(imp);
        // A refused document must name its cause; the lists are not looked at in that case.
        if (sheets < 0) {
            QVERIFY(!ok);
            QVERIFY2(imp.errorText.contains(error), qPrintable(imp.errorText));
            return;
        }
        QVERIFY2(ok, qPrintable(imp.errorText));
        QCOMPARE(in.starter.count(), sheets);
        // Only the first sheet is compared; where a row has two, they are identical.
        QCOMPARE(in.starter.at(0)->Startnummer, startnummer);
        QCOMPARE(in.starter.at(0)->AK, ak);
    }

    void syntaxWarning_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("interactive") << false;
        QTest::newRow("silent") << true;
    }

    // A document that breaks off inside its sheet: the sheets cannot be read, the clubs still can,
    // and the user is told about the syntax error once, or not at all if silent is set.
    void syntaxWarning()
    {
        QFETCH(bool, silent);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.xml"));
        const QByteArray doc = document(starter("<Geschlecht>w</Geschlecht><AK>E</AK>"));
        QVERIFY(writeFile(path, doc.left(doc.indexOf("<Aufgestellt>"))));
        XmlImport imp(path);
        // Set after the constructor has loaded the document, so the warning must wait for the
        // first import call. If the constructor showed it, the silent row would fail.
        imp.silent = silent;
        Imported in;
        QVERIFY(!in.read(imp)); // cut inside the sheet
        // The club stands in the head of the sheet, which lies before the cut.
        QVERIFY(imp.ImportVereine(in.vereine));
        const QList<LumoPrompt::Shown> shown = LumoPrompt::instance().shown();
        if (silent) {
            QVERIFY(shown.isEmpty());
        } else {
            // Several import calls have been made on this document by now, but the warning may
            // appear only the first time.
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown.at(0).title, QStringLiteral("XmlImport"));
            QVERIFY(shown.at(0).text.contains(QStringLiteral("XML-Syntax-Error")));
        }
    }

    // Documents just within the depth limit and far beyond it, each in several forms on disk,
    // because the limit must hold for whatever the DOM parser would accept. An empty refusal means
    // that the document has to be read.
    void deepNesting_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("encoding"); // of the file, UTF-8 when empty
        QTest::addColumn<QByteArray>("prolog");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("refusal");
        const QString tooDeep = QStringLiteral("elements nested more than 256 levels deep (line 4, column ");
        // A byte that is no UTF-8: a stream reader stops there, the DOM parser reads on.
        const QByteArray invalid = "<Notiz>Gr\xfc\xdf</Notiz>";
        // The elements lie below Meldung, so 250 of them reach a depth of 251, within the 256
        // allowed.
        QTest::newRow("plain, within the limit")
            << "a.xml" << QByteArray() << QByteArray() << QByteArray() << 250 << QString();
        QTest::newRow("plain, 200,000 levels")
            << "a.xml" << QByteArray() << QByteArray() << QByteArray() << 200000 << tooDeep;
        QTest::newRow("compressed, within the limit")
            << "a.xqz" << QByteArray() << QByteArray() << QByteArray() << 250 << QString();
        QTest::newRow("compressed, 200,000 levels")
            << "a.xqz" << QByteArray() << QByteArray() << QByteArray() << 200000 << tooDeep;
        QTest::newRow("plain, no UTF-8, within the limit")
            << "a.xml" << QByteArray() << QByteArray() << invalid << 250 << QString();
        QTest::newRow("plain, no UTF-8, 200,000 levels")
            << "a.xml" << QByteArray() << QByteArray() << invalid << 200000 << tooDeep;
        QTest::newRow("compressed, no UTF-8, 200,000 levels")
            << "a.xqz" << QByteArray() << QByteArray() << invalid << 200000 << tooDeep;
        // In UTF-16 the characters of a tag take two bytes each, so counting tags in the raw bytes
        // would find none; the depth has to be measured on the decoded text.
        QTest::newRow("UTF-16, within the limit")
            << "a.xml" << QByteArray("UTF-16") << QByteArray() << QByteArray() << 250 << QString();
        QTest::newRow("UTF-16, 200,000 levels")
            << "a.xml" << QByteArray("UTF-16") << QByteArray() << QByteArray() << 200000 << tooDeep;
        // Each entity holds one element and the next entity: the elements are nowhere in the text.
        QByteArray entities = "<!DOCTYPE Meldung [";
        // e0 expands to an x holding e1, that to an x holding e2, and so on: 300 levels from one
        // short reference, beyond the limit of 256.
        for (int i = 0; i < 300; ++i)
            entities += "<!ENTITY e" + QByteArray::number(i) + " \"<x>&e" + QByteArray::number(i + 1) + ";</x>\">";
        // The empty e300 ends the chain.
        entities += "<!ENTITY e300 \"\">]>\n";
        QTest::newRow("entities in the document type")
            << "a.xml" << QByteArray() << entities << QByteArray("<y>&e0;</y>") << 0
            << QStringLiteral("document type with declarations of its own "
                              "(line 2, column 1)");
    }

    void deepNesting()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, prolog);
        QFETCH(QByteArray, before);
        QFETCH(int, levels);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        // The nested elements go in front of Startpositionen, outside the sheet, so a document
        // within the limit still gives its one sheet.
        QByteArray doc = document(starter("<Geschlecht>w</Geschlecht><AK>E</AK>"), before + nested(levels));
        // The document type has to stand between the XML declaration and the root element. With an
        // empty prolog the text stays as it is.
        doc.replace("\n<Meldung>", "\n" + prolog + "<Meldung>");
        // The encoding named in the declaration is changed before the conversion, so that it
        // agrees with the bytes written. The rows with bytes that are no UTF-8 leave encoding
        // empty and so keep those bytes unchanged.
        if (!encoding.isEmpty())
            doc = QTextCodec::codecForName(encoding)->fromUnicode(
                QString::fromUtf8(doc.replace("encoding=\"UTF-8\"", "encoding=\"" + encoding + "\"")));
        QVERIFY(writeFile(path, path.endsWith(QLatin1String("xqz")) ? compressDocument(doc) : doc));
        const bool read = refusal.isEmpty();
        // Has to be announced before the reader is constructed. QtTest fails the test if the
        // warning does not come. The beginning of the text is enough here; the position is checked
        // in errorText below.
        if (!read)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(refusal.left(30))));
        XmlImport imp(path);
        Imported in;
        QCOMPARE(in.read(imp), read);
        if (read) {
            QCOMPARE(in.starter.count(), 1);
            return;
        }
        // Refused before the parse, as a syntax error, and nothing of it is read.
        QVERIFY2(imp.errorText.startsWith(QStringLiteral("XML-Syntax-Error ") + refusal), qPrintable(imp.errorText));
        QVERIFY(imp.document.isNull());
        QVERIFY(in.vereine.isEmpty());
        // Although silent is not set, no prompt appears, unlike for the cut document in
        // syntaxWarning().
        QVERIFY(LumoPrompt::instance().shown().isEmpty());
    }

    // stored is the expected Jahrgang: 0 for a refused date, the bare year without a Geb element,
    // the seconds from noon() with one.
    void birthYears_data()
    {
        QTest::addColumn<QByteArray>("jahrgang");
        QTest::addColumn<QByteArray>("geb");
        QTest::addColumn<int>("stored");
        // Today comes from the program's clock rather than from the system, so that the limits
        // move with the date the program works with.
        const QDate today = LumoClock::instance().currentDateTime().date();
        const QDate tomorrow = today.addDays(1);
        const QByteArray year = QByteArray::number(today.year());
        QTest::newRow("-5") << QByteArray("-5") << QByteArray() << 0;
        QTest::newRow("2999") << QByteArray("2999") << QByteArray() << 0;
        // 1902, accepted below, is the first whole year that 32-bit seconds since 1970 can
        // express; they begin in December 1901.
        QTest::newRow("1901") << QByteArray("1901") << QByteArray() << 0;
        QTest::newRow("next year") << QByteArray::number(today.year() + 1) << QByteArray() << 0;
        // Except on 31 December this is a date in the current year, which would be accepted as a
        // bare year, so the row shows that day and month count as well.
        QTest::newRow("tomorrow") << QByteArray::number(tomorrow.year())
                                  << QByteArray("<Geb Tag=\"" + QByteArray::number(tomorrow.day()) + "\" Monat=\""
                                         + QByteArray::number(tomorrow.month()) + "\"/>")
                                  << 0;
        QTest::newRow("this year") << year << QByteArray() << today.year();
        QTest::newRow("1902") << QByteArray("1902") << QByteArray() << 1902;
        // Tag is the day and Monat the month: 3 April, not 4 March.
        QTest::newRow("full date") << QByteArray("1995") << QByteArray("<Geb Tag=\"3\" Monat=\"4\"/>")
                                   << noon(1995, 4, 3);
    }

    void birthYears()
    {
        QFETCH(QByteArray, jahrgang);
        QFETCH(QByteArray, geb);
        QFETCH(int, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xml"));
        QByteArray sheet = starter("<Geschlecht>w</Geschlecht><AK>E</AK>");
        // Geb is placed right behind Jahrgang, inside the same Sportler element.
        sheet.replace("<Jahrgang>2001</Jahrgang>", "<Jahrgang>" + jahrgang + "</Jahrgang>" + geb);
        QVERIFY(writeFile(path, document(sheet)));
        // Said once for each of the two readings of the athletes.
        if (stored == 0) {
            const QRegularExpression said(
                QStringLiteral("XmlImport: no date of birth in Jahrgang '%1'").arg(QString::fromLatin1(jahrgang)));
            // One call covers one message, so there are two, and the test fails if the warning
            // comes only once.
            QTest::ignoreMessage(QtWarningMsg, said);
            QTest::ignoreMessage(QtWarningMsg, said);
        }
        XmlImport imp(path);
        Imported in;
        QVERIFY2(in.read(imp), qPrintable(imp.errorText));
        // A refused date does not cost the athlete: the record is imported with Jahrgang 0.
        QCOMPARE(in.sportler.count(), 1);
        QCOMPARE(in.sportler.at(0)->Jahrgang, stored);
    }

    void clubWithoutName()
    {
        // The second sheet's head names a federation and no club.
        const QByteArray head = "<Geschlecht>w</Geschlecht><AK>E</AK>";
        QByteArray second = starter(head);
        second.replace("<Verein>RV Adler</Verein>", "<Verband>BDR</Verband>");
        const QByteArray doc = document(starter(head) + second);
        // Counts the line breaks before the second sheet. Five lines precede the first sheet and a
        // sheet takes one line, so this gives 7; computed, it stays right when document() gains a
        // line.
        const int line = doc.left(doc.lastIndexOf("<Starter>")).count('\n') + 1;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.xml"));
        QVERIFY(writeFile(path, doc));
        QTest::ignoreMessage(
            QtWarningMsg, qPrintable(QStringLiteral("XmlImport: club without a name in sheet 2, line %1").arg(line)));
        XmlImport imp(path);
        QPtrList<Verein_t*> vereine;
        vereine.setAutoDelete(true);
        // One nameless club makes the whole import of clubs fail, although the first sheet names
        // its club properly.
        QVERIFY(!imp.ImportVereine(vereine));
        QCOMPARE(
            imp.errorText, QStringLiteral("Der Verein des 2. Wertungsbogens (Zeile %1) hat keinen Namen.").arg(line));
    }

    // The state numbers expected here stand for the Status texts: Aktiv 1, Abgebrochen 2,
    // Abgeschlossen 4, Attest 5, Fehlt 6, and 0 for a text the reader does not know.
    void results_data()
    {
        QTest::addColumn<QByteArray>("blocks");
        QTest::addColumn<QString>("expected"); // "panel:state" per result

        const QByteArray panel1 = "<Wertung Kampfgericht=\"1\"><Uebung LfdNr=\"1\" X=\"1\" /></Wertung>";
        // The comparison is case-sensitive, so this spelling is an unknown status; the marks are
        // kept all the same.
        QTest::newRow("abgeschlossen in lower case")
            << QByteArray("<Wertungsblatt><Status>abgeschlossen</Status>" + panel1 + "</Wertungsblatt>") << "1:0";
        // If no panel of a block can be used, the block still yields one result with panel 0, so
        // that its status, here 6, is not lost.
        QTest::newRow("panel 4 dropped, block kept")
            << QByteArray("<Wertungsblatt><Status>Fehlt</Status><Wertung Kampfgericht=\"4\" /></Wertungsblatt>")
            << "0:6";
        QTest::newRow("LfdNr 31 drops its panel only") << QByteArray("<Wertungsblatt><Status>Abgeschlossen</Status>"
            + panel1 + "<Wertung Kampfgericht=\"2\"><Uebung LfdNr=\"31\" X=\"1\" /></Wertung></Wertungsblatt>")
                                                       << "1:4";
        // 256 is the first value that does not fit into a byte; cut to one it would be read as 0.
        QTest::newRow("mark beyond a byte drops its panel")
            << QByteArray("<Wertungsblatt><Status>Abgeschlossen</Status>" + panel1
                   + "<Wertung Kampfgericht=\"2\"><Uebung LfdNr=\"2\" X=\"256\" /></Wertung></Wertungsblatt>")
            << "1:4";
        // Ten entries are more than a panel can hold. The panel is dropped as a whole, not
        // shortened, and panel 0 carries the status.
        QTest::newRow("tenth tactical entry") << QByteArray(
            "<Wertungsblatt><Status>Attest</Status><Wertung Kampfgericht=\"1\">"
            + QByteArray("<Taktisch LfdNr=\"0\" Anzahl=\"1\" Pkt=\"0,10\" />").repeated(10)
            + "</Wertung></Wertungsblatt>") << "0:5";
        // A sheet may have several blocks. They are read in the order of the document, and each
        // result gets the status of its own block.
        QTest::newRow("three blocks") << QByteArray("<Wertungsblatt><Status>Abgeschlossen</Status>" + panel1
            + "</Wertungsblatt><Wertungsblatt><Status>Aktiv</Status><Wertung Kampfgericht=\"0\" />"
              "</Wertungsblatt><Wertungsblatt><Status>Abgebrochen</Status>"
            + panel1 + "</Wertungsblatt>")
                                      << "1:4 0:1 1:2";
    }

    void results()
    {
        QFETCH(QByteArray, blocks);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.xml"));
        QVERIFY(writeFile(path, document(starter("<Geschlecht>w</Geschlecht><AK>E</AK>", blocks))));
        XmlImport imp(path);
        QPtrList<Wertung_t*> list;
        // Needs no earlier import of clubs, athletes or sheets.
        QVERIFY(imp.ImportWertungen(list));
        QStringList got;
        for (const Wertung_t* w : list)
            got << QStringLiteral("%1:%2").arg(w->Gericht).arg(w->State);
        QCOMPARE(got.join(QLatin1Char(' ')), expected);
    }

    // A missing Reglement gives the default 2006, a date gives its year, and a text that is no
    // date gives 0.
    void rulesYear_data()
    {
        QTest::addColumn<QByteArray>("software");
        QTest::addColumn<int>("year");
        QTest::newRow("none") << QByteArray() << 2006;
        QTest::newRow("pair without Reglement")
            << QByteArray("<Software><Programm>Tolka</Programm><Release>2.0.9.27</Release></Software>") << 2006;
        // For this pair of program and release the year is not simply taken from the date: 2011 in
        // the file gives 2012.
        QTest::newRow("pair with Reglement") << QByteArray("<Software><Programm>Tolka</Programm><Release>2.0.9.27"
                                                           "</Release><Reglement>01.01.2011</Reglement></Software>")
                                             << 2012;
        QTest::newRow("date") << QByteArray("<Software><Reglement>01.12.2022</Reglement></Software>") << 2022;
        QTest::newRow("no date") << QByteArray("<Software><Reglement>neu</Reglement></Software>") << 0;
    }

    void rulesYear()
    {
        QFETCH(QByteArray, software);
        QFETCH(int, year);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("y.xml"));
        // The Software group is passed as extra, in front of a list without sheets.
        QVERIFY(writeFile(path, document(QByteArray(), software)));
        XmlImport imp(path);
        QCOMPARE(imp.getReglementVersion(), year);
    }

    void textsAnXmlParserReads()
    {
        QTemporaryDir dir;
        ExchangeFixture fx;
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("office.ldb"))), qPrintable(fx.lastError));
        Starter_t s;
        QVERIFY(fx.db.getStarterByID(s, fx.single));
        // Control characters such as \x01 and \x1f are not allowed in XML 1.0, not even as
        // character references, so the exporter has to leave them out. The umlaut is UTF-8 here
        // and Latin-1 in the names of the panel below.
        qstrcpy(s.WbName, "Anna\x01 M\xC3\xBCller\x1f");
        QCOMPARE(fx.db.updateStarter(&s), 1);
        // Read again so that s is the sheet as the database keeps it.
        QVERIFY(fx.db.getStarterByID(s, fx.single));

        // Names from an older Chief or file arrive in Latin-1.
        WertungList results;
        results.setAutoDelete(true);
        auto* w = new Wertung_t;
        memset(w, 0, sizeof *w);
        w->Gericht = 1;
        w->WettID = fx.wettId;
        qstrcpy(w->Ansager, "J\xFCrgen");
        qstrcpy(w->Obmann, "Gro\xDF\x02");
        results.append(w);
        Wertungsbogen wb(&fx.db, &s, &fx.reglement, nullptr);
        wb.setWertungen(results);
        const QString path = dir.filePath(QStringLiteral("t.xml"));
        {
            // The block ends the exporter's life before the file is opened for reading.
            XmlExporter exporter(path, 1, 0, false);
            QVERIFY(exporter.exportStarter(wb));
            QVERIFY(exporter.finish());
        }

        // The stream reader stops at the first violation, while the DOM parser behind XmlImport
        // reads on past some of them; importing the file alone would not prove it correct.
        QXmlStreamReader strict(readFile(path));
        // atEnd() is also true after an error, so the loop ends for a broken document too.
        while (!strict.atEnd())
            strict.readNext();
        QVERIFY2(!strict.hasError(), qPrintable(strict.errorString()));

        XmlImport imp(path);
        QCOMPARE(imp.errorText, QString());
        Imported in;
        QVERIFY(in.read(imp));
        // The control characters are gone and the space behind the first one has stayed.
        QCOMPARE(text(in.starter.at(0)->WbName), QStringLiteral("Anna Müller"));
        QVERIFY(imp.ImportWertungen(in.wertungen));
        QCOMPARE(text(in.wertungen.at(0)->Ansager), QStringLiteral("Jürgen"));
        QCOMPARE(text(in.wertungen.at(0)->Obmann), QStringLiteral("Groß"));
    }

    void longTextCutAtCharacter()
    {
        // 1022 letters and the two bytes of "ü" make 1024, one more than the 1023 allowed. Half a
        // character would be invalid UTF-8, so the whole "ü" is dropped and 1022 bytes remain.
        const QByteArray cut = XmlExporter::toText(QString(1022, QLatin1Char('a')) + QStringLiteral("ü"));
        QCOMPARE(cut.size(), 1022);
        QCOMPARE(XmlExporter::toText(QString(2000, QLatin1Char('a'))).size(), 1023);
        // With true as the second argument quotes are escaped too, as an attribute value needs it.
        // Without it, in the next line, quotes stay; tab and line feed stay as well, and the
        // carriage return is dropped.
        QCOMPARE(XmlExporter::escaped(QStringLiteral("a&b<\"c\">"), true), QByteArray("a&amp;b&lt;&quot;c&quot;&gt;"));
        QCOMPARE(XmlExporter::escaped(QStringLiteral("\"x\"\t\r\n")), QByteArray("\"x\"\t\n"));
    }

    // limit is the number of bytes the device takes before it fails.
    void failingDevice_data()
    {
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<int>("limit");
        // The XML declaration and the style sheet line alone are longer than 100 bytes, so the
        // failure comes before any sheet.
        QTest::newRow("plain, fails in the head") << false << 100;
        QTest::newRow("plain, fails in a sheet") << false << 800;
        QTest::newRow("compressed") << true << 200;
    }

    // Wherever the device fails, finish() has to return false and errorText has to be set, so a
    // caller that checks only the end still learns of it.
    void failingDevice()
    {
        QFETCH(bool, compressed);
        QFETCH(int, limit);
        QTemporaryDir dir;
        ExchangeFixture fx;
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("office.ldb"))), qPrintable(fx.lastError));
        FailingDevice device(limit);
        device.open(QIODevice::WriteOnly);
        XmlExporter exporter(&device, 1, 0, compressed);
        Starter_t s;
        QVERIFY(fx.db.getStarterByID(s, fx.single));
        Wertungsbogen wb(&fx.db, &s, &fx.reglement, nullptr);
        const bool exported = exporter.exportStarter(wb);
        // A plain document is written as it grows, so exportStarter() already fails; a compressed
        // one succeeds here and fails in finish().
        QCOMPARE(exported, compressed); // in memory until finish
        QVERIFY(!exporter.finish());
        QVERIFY(!exporter.errorText.isEmpty());
        // The device took everything up to its limit and nothing afterwards.
        QCOMPARE(device.written.size(), limit);
    }

    void fullDiskLeavesFilesAlone_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("compressed");
        QTest::newRow("plain") << QStringLiteral("a.xml") << false;
        QTest::newRow("compressed") << QStringLiteral("a.xqz") << true;
    }

    // An export that fails halfway must leave the old target and the files beside it untouched and
    // no temporary behind.
    void fullDiskLeavesFilesAlone()
    {
        QFETCH(QString, target);
        QFETCH(bool, compressed);
        QTemporaryDir dir;
        ExchangeFixture fx;
        QVERIFY2(fx.create(dir.filePath(QStringLiteral("office.ldb"))), qPrintable(fx.lastError));
        const QString targetPath = dir.filePath(target);
        QVERIFY(writeFile(targetPath, "old target"));
        // These neighbours bear names that a careless choice of temporary file would overwrite:
        // the target's base name with .tmp and, below, with the suffix of the other format.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("a.tmp")), "the user's a.tmp"));
        if (!compressed)
            QVERIFY(writeFile(dir.filePath(QStringLiteral("a.xqz")), "the user's a.xqz"));
        else
            QVERIFY(writeFile(dir.filePath(QStringLiteral("a.xml")), "the user's a.xml"));
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        {
            // 100 bytes are too few for either format. The inner block lifts the limit before the
            // comparisons and before the second export, which has to succeed.
            const FileSizeLimit limit(100);
            QVERIFY(!fx.exportTo(targetPath, compressed));
        }
        QCOMPARE(readFile(targetPath), QByteArray("old target"));
        // The same list of names as before means that the unfinished temporary file has been
        // removed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("a.tmp"))), QByteArray("the user's a.tmp"));

        // Without the limit the same export replaces the target, and the neighbours stay.
        QVERIFY2(fx.exportTo(targetPath, compressed), qPrintable(fx.lastError));
        QVERIFY(readFile(targetPath) != QByteArray("old target"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
        QCOMPARE(readFile(dir.filePath(QStringLiteral("a.tmp"))), QByteArray("the user's a.tmp"));
        XmlImport imp(targetPath);
        Imported in;
        QVERIFY2(in.read(imp), qPrintable(imp.errorText));
        // The replaced target is complete: it holds all three sheets of the fixture.
        QCOMPARE(in.starter.count(), 3);
    }

    void missingDirectory()
    {
        QTemporaryDir dir;
        // The directory does not exist, so the error is known right after construction; finish()
        // must then report failure too.
        XmlExporter exporter(dir.filePath(QStringLiteral("no/such/dir/a.xml")), 1, 0, false);
        QVERIFY(!exporter.errorText.isEmpty());
        QVERIFY(!exporter.finish());
    }

    void destructorCompletesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("d.xqz"));
        {
            // No sheet and no finish(). A compressed document is held in memory until the end, so
            // the file gets its content only if the destructor completes it.
            XmlExporter exporter(path, 0, 0, true);
        }
        XmlImport imp(path);
        QVERIFY(!imp.document.isNull());
        QCOMPARE(imp.errorText, QString());
    }
};

// Supplies main(). The .moc file is included because the class with Q_OBJECT is declared in a
// source file; without it the meta-object code would be missing at link time.
QTEST_MAIN(TestXmlExchange)
#include "tst_xmlexchange.moc"
