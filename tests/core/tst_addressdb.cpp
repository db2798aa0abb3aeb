// Address database: clubs, athletes, names and competitions in a real file.
#include "core/addressdb.h"
#include "core/lumoprompt.h"
#include "entryfixtures.h"
#include "rawsqlite.h"
#include "timezonescope.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <ctime>

namespace {

// N is deduced from the array, so the whole field is taken, including what stands behind the
// terminating zero. Hex keeps such bytes visible in a failure message: a char[4] holding "GER"
// gives "47455200".
template <size_t N> QString bytes(const char (&field)[N])
{
    return QString::fromLatin1(QByteArray(field, int(N)).toHex());
}

// Every field with all its bytes: records are compared byte for byte.
QStringList fields(const Verein_t& v)
{
    // A member that is missing here is not compared by insertHandsBackARead(), so a new field of
    // the record has to be added to this list.
    return { QString::number(v.ID), bytes(v.Name), bytes(v.Verband), bytes(v.Nation), bytes(v.Nummer),
        bytes(v.Fachwart), bytes(v.PLZ), bytes(v.Ort), bytes(v.Str), bytes(v.Tel), bytes(v.Fax), bytes(v.Email) };
}

QStringList fields(const Sportler_t& s)
{
    return { QString::number(s.Verein), QString::number(s.ID), QString::number(s.Jahrgang), bytes(s.Lizenz),
        bytes(s.Vorname), bytes(s.Nachname), QString::number(s.m_w), bytes(s.PLZ), bytes(s.Ort), bytes(s.Str),
        bytes(s.Tel), bytes(s.Email), bytes(s.Nation) };
}

// Every text field of a record filled with the text, cut to the field.
void fillTexts(char* const* texts, const size_t* sizes, int count, const QByteArray& text)
{
    // Clearing the field first leaves zeros behind a short text. A text as long as the field or
    // longer fills it to the last byte and leaves no terminating zero, which is an input the
    // inserts have to cope with.
    for (int i = 0; i < count; ++i) {
        memset(texts[i], 0, sizes[i]);
        memcpy(texts[i], text.constData(), qMin(sizes[i], size_t(text.size())));
    }
}

} // namespace

// Tests AddressDB against real SQLite files. A test opens a fresh path, writes through AddressDB
// and checks the result through its reads, through RawSqlite, which looks at the file without
// AddressDB, and through signal spies. QtTest runs the private slots in the order of their
// declaration, with initTestCase() first, and calls a slot once per row of the _data slot of the
// same name. Tests share the directory and the LumoPrompt instance, but no database.
class TestAddressDB : public QObject
{
    Q_OBJECT

private:
    // A member, so that it lives as long as the test object and outlasts every database a test
    // opens.
    DbFileDir files;

    QString newPath() { return files.newPath(); }

private slots:
    void initTestCase()
    {
        // A failure here makes QtTest skip all the tests, which could not create their files
        // anyway.
        QVERIFY(files.isValid());
        // The prompt is one instance for the whole process, so the mode set here also holds for
        // checkUCI(), which reads the messages back from it.
        LumoPrompt::instance().setTestMode(true);
    }

    void newFileHasTablesInOrder()
    {
        const QString path = newPath();
        {
            // The block destroys the database object before the file is examined, so the checks
            // see what is left in the file after closing.
            AddressDB db;
            QVERIFY(db.open(path));
        }
        QCOMPARE(RawSqlite::value(path, "SELECT magic FROM Descriptor;"), QStringLiteral("940829"));
        QCOMPARE(RawSqlite::tables(path), QStringList({ "Descriptor", "vereine", "sportler", "namen", "wettkampf" }));
        // The comparison depends on the order of the columns. Nation is last here and in sportler,
        // and oldFileGetsNewTablesAndColumns() expects the same of an upgraded file, where SQLite
        // can add a column only at the end.
        QCOMPARE(RawSqlite::columns(path, "vereine"),
            QStringList({ "ID", "Name", "Verband", "Nummer", "Fachwart", "PLZ", "Ort", "Str", "Tel", "Email", "Fax",
                "Nation" }));
        QCOMPARE(RawSqlite::columns(path, "sportler"),
            QStringList({ "Verein", "ID", "Jahrgang", "Lizense", "Vorname", "Nachname", "m_w", "PLZ", "Ort", "Str",
                "Tel", "Email", "Nation" }));
        QCOMPARE(RawSqlite::columns(path, "namen"), QStringList({ "ID", "NAME" }));
        QCOMPARE(RawSqlite::columns(path, "wettkampf"), QStringList({ "ID", "Datum", "Ort", "Veranstalter", "Name" }));
    }

    void clubRoundTripAndNormalisation()
    {
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));
        Verein_t v = Verein_t();
        // An insert ignores the id it is given: the row gets 1, the first id of the empty table,
        // and the record is changed from 5 to 1.
        v.ID = 5;
        strcpy(v.Name, "RV \"Adler\"; Süd");
        strcpy(v.Nation, "GER");
        strcpy(v.Email, "a&b@example.org");
        strcpy(v.Fax, "\\fax");
        memset(v.Nummer, 'x', sizeof(v.Nummer)); // no terminating zero
        QSignalSpy changed(&db, &AddressDB::signalVereinChanged);

        QCOMPARE(db.insertVerein(&v), 1);
        QCOMPARE(v.ID, 1);
        // The record itself is rewritten by the insert: a double quote becomes a single one, a
        // semicolon a comma, an ampersand a plus and a backslash a slash. Callers go on with the
        // stored text, not with the one they passed in.
        QCOMPARE(QString::fromUtf8(v.Name), QString::fromUtf8("RV 'Adler', Süd"));
        // QByteArray reads up to the first zero, so 15 characters mean that the insert has put a
        // terminator at index 15 of a field that was filled with x to its end.
        QCOMPARE(QByteArray(v.Nummer), QByteArray(15, 'x'));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(RawSqlite::rows(path, "SELECT Name, Nummer, Email, Fax, Nation FROM vereine;").value(0),
            QStringList({ QString::fromUtf8("RV 'Adler', Süd"), QString(15, 'x'), "a+b@example.org", "/fax", "GER" }));

        // An update of a row deleted meanwhile stores it again under its id.
        QVERIFY(RawSqlite::exec(path, "DELETE FROM vereine;"));
        strcpy(v.Name, "Neu");
        QVERIFY(db.updateVerein(&v));
        Verein_t back;
        QVERIFY(db.getVereinByID(&back, 1));
        QCOMPARE(QByteArray(back.Name), QByteArray("Neu"));
        QCOMPARE(QByteArray(back.Fax), QByteArray("/fax"));
        // Id 0 is refused with error text 9, the same text that updates without an id and
        // removeSportler(0) leave in lastError.
        QVERIFY(!db.getVereinByID(&back, 0));
        QCOMPARE(db.lastError, LumoDB::errorText(9));
    }

    // The club and the athlete an insert hands back are what a read of the new row gives, to the
    // byte, whatever the texts held.
    void insertHandsBackARead_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("sex");
        QTest::newRow("plain") << QByteArray("Anna") << 2;
        QTest::newRow("umlauts") << QByteArray("J\xc3\xa4ger \xc3\x96lm\xc3\xbchle") << 1;
        QTest::newRow("ISO-8859-1 bytes") << QByteArray("M\xfcller") << 2;
        QTest::newRow("byte order marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfName") << 2;
        // Taken as ISO-8859-1, each E4 byte becomes two bytes of UTF-8. After the two x, a field
        // with room for 15 bytes of text would then have 13 left, which is six characters and half
        // of a seventh.
        QTest::newRow("cut inside a character") << QByteArray(2, 'x') + QByteArray(40, '\xe4') << 2;
        // The text has 66 bytes. With room for 63 of them, a field would end in the first byte of
        // a two-byte character.
        QTest::newRow("long, cut inside a character") << QByteArray(62, 'x') + "\xc3\xa4\xc3\xa4" << 2;
        QTest::newRow("quotes and separators") << QByteArray("A\"B;C&D\\E") << 1;
        // 9 is none of the values 0, 1 and 2 that athleteFiltersAndNames() stores. The insert
        // therefore has to change m_w in the passed record to what a read gives, or the comparison
        // fails.
        QTest::newRow("control characters") << QByteArray("Tab\there\nzwei") << 9;
        QTest::newRow("plain, longer than every field") << QByteArray(70, 'y') << 1;
    }

    void insertHandsBackARead()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, sex);
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));

        Verein_t v = Verein_t();
        v.ID = 9;
        // The pointers no longer know the size of their fields, so a second array carries the
        // sizes. Both must list the fields in the same order and have as many entries as the count
        // given to fillTexts(), which checks neither.
        char* clubTexts[]
            = { v.Name, v.Verband, v.Nation, v.Nummer, v.Fachwart, v.PLZ, v.Ort, v.Str, v.Tel, v.Fax, v.Email };
        const size_t clubSizes[] = { sizeof v.Name, sizeof v.Verband, sizeof v.Nation, sizeof v.Nummer,
            sizeof v.Fachwart, sizeof v.PLZ, sizeof v.Ort, sizeof v.Str, sizeof v.Tel, sizeof v.Fax, sizeof v.Email };
        fillTexts(clubTexts, clubSizes, 11, text);
        QSignalSpy clubChanged(&db, &AddressDB::signalVereinChanged);
        const int club = db.insertVerein(&v);
        QCOMPARE(club, 1);
        QCOMPARE(clubChanged.count(), 1);
        Verein_t clubBack;
        QVERIFY(db.getVereinByID(&clubBack, club));
        // The insert has changed v in place, so this compares its result with the read, including
        // the bytes behind the end of each text. Leftovers of the long input behind a new
        // terminator would show up here.
        QCOMPARE(fields(v), fields(clubBack));

        Sportler_t a = Sportler_t();
        a.ID = 4;
        a.Verein = club;
        // A negative time, noon UTC on 1 January 1940, has to pass through the file unchanged as
        // well.
        a.Jahrgang = -946728000;
        a.m_w = sex;
        char* athleteTexts[] = { a.Lizenz, a.Vorname, a.Nachname, a.PLZ, a.Ort, a.Str, a.Tel, a.Email, a.Nation };
        const size_t athleteSizes[] = { sizeof a.Lizenz, sizeof a.Vorname, sizeof a.Nachname, sizeof a.PLZ,
            sizeof a.Ort, sizeof a.Str, sizeof a.Tel, sizeof a.Email, sizeof a.Nation };
        fillTexts(athleteTexts, athleteSizes, 9, text);
        QSignalSpy athleteChanged(&db, &AddressDB::signalSportlerChanged);
        const int athlete = db.insertSportler(&a);
        QCOMPARE(athlete, 1);
        QCOMPARE(athleteChanged.count(), 1);
        Sportler_t athleteBack;
        QVERIFY(db.getSportlerByID(&athleteBack, athlete));
        QCOMPARE(fields(a), fields(athleteBack));
        // The list read decodes from the statement, the single read from text rows: the same.
        QPtrList<Sportler_t*> listed;
        // Without a filter record the list holds every athlete, here the single one just inserted.
        QVERIFY(db.getSportler(listed, nullptr, 0));
        QCOMPARE(listed.count(), 1);
        QCOMPARE(fields(a), fields(*listed.at(0)));
    }

    // Every field of a club and an athlete lands in its own column: distinct values show a swapped
    // bind at once.
    void everyAddressFieldInItsColumn()
    {
        // insertHandsBackARead() puts the same text into all fields, so two swapped fields of
        // equal size would go unnoticed there.
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));
        Verein_t v = Verein_t();
        strcpy(v.Name, "vName");
        strcpy(v.Verband, "vVerband");
        strcpy(v.Nation, "vNa");
        strcpy(v.Nummer, "vNummer");
        strcpy(v.Fachwart, "vFachwart");
        strcpy(v.PLZ, "vPLZ");
        strcpy(v.Ort, "vOrt");
        strcpy(v.Str, "vStr");
        strcpy(v.Tel, "vTel");
        strcpy(v.Fax, "vFax");
        strcpy(v.Email, "vEmail");
        const int club = db.insertVerein(&v);
        QVERIFY(club > 0);
        // The raw query names its columns. A swap made in both the insert and the read would
        // cancel out in a round trip, but not here.
        QCOMPARE(
            RawSqlite::rows(path,
                "SELECT ID, Name, Verband, Nummer, Fachwart, PLZ, Ort, Str, Tel, Email, Fax, Nation FROM vereine;"),
            QList<QStringList>({ { QString::number(club), "vName", "vVerband", "vNummer", "vFachwart", "vPLZ", "vOrt",
                "vStr", "vTel", "vEmail", "vFax", "vNa" } }));

        Sportler_t a = Sportler_t();
        a.Verein = club;
        a.Jahrgang = 1987;
        a.m_w = 2;
        strcpy(a.Lizenz, "sLizenz");
        strcpy(a.Vorname, "sVorname");
        strcpy(a.Nachname, "sNachname");
        strcpy(a.PLZ, "sPLZ");
        strcpy(a.Ort, "sOrt");
        strcpy(a.Str, "sStr");
        strcpy(a.Tel, "sTel");
        strcpy(a.Email, "sEmail");
        strcpy(a.Nation, "sNa");
        const int athlete = db.insertSportler(&a);
        QVERIFY(athlete > 0);
        // The column for Lizenz is spelled Lizense, and m_w is stored as a letter: 2 becomes "w".
        QCOMPARE(RawSqlite::rows(path,
                     "SELECT Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, PLZ, Ort, Str, Tel, Email, Nation "
                     "FROM sportler;"),
            QList<QStringList>({ { QString::number(club), QString::number(athlete), "1987", "sLizenz", "sVorname",
                "sNachname", "w", "sPLZ", "sOrt", "sStr", "sTel", "sEmail", "sNa" } }));

        // And back through the reads.
        Verein_t club2;
        QVERIFY(db.getVereinByID(&club2, club));
        // The columns are already proven right, so a difference here can only come from the read.
        QCOMPARE(QByteArrayList({ club2.Fachwart, club2.PLZ, club2.Ort, club2.Str, club2.Tel, club2.Fax, club2.Email }),
            QByteArrayList({ "vFachwart", "vPLZ", "vOrt", "vStr", "vTel", "vFax", "vEmail" }));
        Sportler_t athlete2;
        QVERIFY(db.getSportlerByID(&athlete2, athlete));
        QCOMPARE(QByteArrayList({ athlete2.PLZ, athlete2.Ort, athlete2.Str, athlete2.Tel, athlete2.Email }),
            QByteArrayList({ "sPLZ", "sOrt", "sStr", "sTel", "sEmail" }));
    }

    // An update without a valid id names itself, writes nothing and announces nothing.
    void updateWithoutId_data()
    {
        // The text selects the call and is also the name that is expected at the start of the
        // error message.
        QTest::addColumn<QString>("operation");
        QTest::newRow("name") << "updateName";
        QTest::newRow("club") << "updateVerein";
        QTest::newRow("athlete") << "updateSportler";
        QTest::newRow("competition") << "updateWettkampf";
    }

    void updateWithoutId()
    {
        QFETCH(QString, operation);
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));
        QSignalSpy names(&db, &AddressDB::signalNameChanged);
        QSignalSpy clubs(&db, &AddressDB::signalVereinChanged);
        QSignalSpy athletes(&db, &AddressDB::signalSportlerChanged);
        QSignalSpy competitions(&db, &AddressDB::signalWettkampfChanged);
        bool ok = true;
        if (operation == "updateName") {
            Namen_t n = Namen_t();
            ok = db.updateName(&n);
        } else if (operation == "updateVerein") {
            Verein_t v = Verein_t();
            ok = db.updateVerein(&v);
        } else if (operation == "updateSportler") {
            Sportler_t a = Sportler_t();
            // A negative id counts as missing, just like the 0 in the other records.
            a.ID = -3;
            ok = db.updateSportler(&a);
        } else {
            WettkampfEintrag_t w;
            ok = db.updateWettkampf(&w);
        }
        QVERIFY(!ok);
        QCOMPARE(db.lastError, operation + "(): " + LumoDB::errorText(9));
        QCOMPARE(names.count() + clubs.count() + athletes.count() + competitions.count(), 0);
        // An update whose row does not exist stores the record as a new row, so without the check
        // of the id a row would appear in one of the tables. The sum covers all four of them.
        QCOMPARE(RawSqlite::value(path,
                     "SELECT (SELECT COUNT(*) FROM namen) + (SELECT COUNT(*) FROM vereine) + "
                     "(SELECT COUNT(*) FROM sportler) + (SELECT COUNT(*) FROM wettkampf);"),
            QStringLiteral("0"));
    }

    // The stored day is noon UTC, whatever zone the office writes and reads in.
    void competitionDateKeepsItsDay_data()
    {
        QTest::addColumn<QByteArray>("writeZone");
        QTest::addColumn<QByteArray>("readZone");
        QTest::newRow("Berlin to Samoa") << QByteArray("Europe/Berlin") << QByteArray("Pacific/Apia");
        // Kiritimati is 14 hours ahead of UTC and Honolulu 10 behind. Local midnight of 15 June in
        // Kiritimati is 10:00 UTC on the 14th, which is still the 14th in Honolulu, so storing
        // local midnight would lose a day.
        QTest::newRow("Kiritimati to Honolulu") << QByteArray("Pacific/Kiritimati") << QByteArray("Pacific/Honolulu");
        QTest::newRow("Honolulu to Tokyo") << QByteArray("Pacific/Honolulu") << QByteArray("Asia/Tokyo");
    }

    void competitionDateKeepsItsDay()
    {
        QFETCH(QByteArray, writeZone);
        QFETCH(QByteArray, readZone);
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));
        int id;
        {
            // The write zone ends with this block, before the read zone is set. The id is declared
            // outside because the read still needs it.
            TimeZoneScope zone(writeZone.constData());
            WettkampfEintrag_t w;
            w.Datum = QDate(2016, 6, 15);
            w.Name = QStringLiteral("Pokal");
            id = db.insertWettkampf(&w);
            QVERIFY(id > 0);
        }
        // 1465992000 seconds are 16967.5 days after 1 January 1970, which is 15 June 2016 at 12:00
        // UTC. The value has to be the same for all write zones.
        QCOMPARE(RawSqlite::value(path, "SELECT Datum FROM wettkampf;"), QStringLiteral("1465992000"));
        TimeZoneScope zone(readZone.constData());
        WettkampfEintrag_t back;
        QVERIFY(db.getWettkampfByID(&back, id));
        QCOMPARE(back.Datum, QDate(2016, 6, 15));
    }

    void competitionTextsAndFilters()
    {
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));
        WettkampfEintrag_t w;
        w.Name = QStringLiteral("Cup \"A\"");
        w.Veranstalter = QStringLiteral("RV & Co");
        const int first = db.insertWettkampf(&w);
        // An Ort that was not set is replaced by a placeholder, in the record and in the file. A
        // missing date gets none: it is stored as NULL and stays invalid.
        QCOMPARE(w.Ort, QStringLiteral("????"));
        QCOMPARE(w.Name, QStringLiteral("Cup 'A'"));
        QVERIFY(!w.Datum.isValid());
        QCOMPARE(RawSqlite::rows(path, "SELECT Datum IS NULL, Ort, Veranstalter FROM wettkampf;").value(0),
            QStringList({ "1", "????", "RV + Co" }));

        WettkampfEintrag_t other;
        other.Name = QStringLiteral("Meisterschaft");
        other.Ort = QString(300, QChar(0xE4)); // 600 bytes of UTF-8
        const int second = db.insertWettkampf(&other);
        QVERIFY(second > first);
        // 127 characters take 254 bytes and one more would make 256. The cut falls between two
        // characters and the record is shortened along with the row.
        QCOMPARE(other.Ort, QString(127, QChar(0xE4)));

        QPtrList<WettkampfEintrag_t*> list;
        WettkampfEintrag_t filter;
        // The filter names the first competition by id and the second by name. Only the first is
        // found, so an id overrides the name.
        filter.ID = first;
        filter.Name = other.Name;
        QVERIFY(db.getWettkampf(list, &filter));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0)->ID, first);
        filter.ID = 0;
        // With id 0 the name decides. The list still holds one entry although it was filled
        // before, so a read replaces the old content instead of appending to it.
        QVERIFY(db.getWettkampf(list, &filter));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0)->ID, second);

        QSignalSpy removed(&db, &AddressDB::signalWettkampfRemoved);
        QVERIFY(db.removeWettkampf(first));
        // Id 0 is refused without a signal, so the spy still counts only the removal before it.
        QVERIFY(!db.removeWettkampf(0));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(db.countRows("wettkampf"), 1);
    }

    void athleteFiltersAndNames()
    {
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));
        Sportler_t a = makeSportler(1, "Anna", "Zeh", 2);
        a.Jahrgang = 1990;
        QVERIFY(db.insertSportler(&a) > 0);
        Sportler_t b = makeSportler(1, "Bert", "Abel", 1);
        b.Jahrgang = 1985;
        QVERIFY(db.insertSportler(&b) > 0);
        Sportler_t c = makeSportler(2, "Cleo", "Mai", 0);
        QVERIFY(db.insertSportler(&c) > 0);
        // The three athletes were inserted with m_w 2, 1 and 0, which are stored as "w", "m" and
        // "?".
        QCOMPARE(RawSqlite::value(path, "SELECT group_concat(m_w, '') FROM sportler;"), QStringLiteral("wm?"));

        QPtrList<Sportler_t*> list;
        Sportler_t filter = Sportler_t();
        filter.m_w = 2;
        QVERIFY(db.getSportler(list, &filter, 5));
        QCOMPARE(list.count(), 1);
        QCOMPARE(QByteArray(list.at(0)->Vorname), QByteArray("Anna"));
        QCOMPARE(list.at(0)->m_w, 2);

        // Fields left at zero do not restrict the result: this filter has m_w 0 and still finds
        // Anna with 2 and Bert with 1.
        filter = Sportler_t();
        filter.Verein = 1;
        QVERIFY(db.getSportler(list, &filter, 1));
        QCOMPARE(list.count(), 2);
        // Zeh was inserted before Abel, so sort order 1 does more than return the rows as they
        // were stored.
        QCOMPARE(QByteArray(list.at(0)->Nachname), QByteArray("Abel"));

        Namen_t n = Namen_t();
        strcpy(n.NAME, "Zoe; \"Z\"");
        QVERIFY(db.insertName(&n) > 0);
        strcpy(n.NAME, "Adam");
        QVERIFY(db.insertName(&n) > 0);
        QPtrList<Namen_t*> names;
        QVERIFY(db.getNamen(names));
        QCOMPARE(names.count(), 2);
        QCOMPARE(QByteArray(names.at(0)->NAME), QByteArray("Adam"));
        QCOMPARE(QByteArray(names.at(1)->NAME), QByteArray("Zoe, 'Z'"));

        QSignalSpy nameRemoved(&db, &AddressDB::signalNameRemoved);
        // Unlike removeWettkampf(0) and removeSportler(0), this call succeeds and sends its
        // signal, yet both names stay in the table.
        QVERIFY(db.removeName(0));
        QCOMPARE(nameRemoved.count(), 1);
        QCOMPARE(db.countRows("namen"), 2);
    }

    // Removing what is still used changes nothing and announces nothing.
    void clubGuard()
    {
        const QString path = newPath();
        AddressDB db;
        QVERIFY(db.open(path));
        Verein_t v = Verein_t();
        strcpy(v.Name, "Club");
        const int club = db.insertVerein(&v);
        Sportler_t a = makeSportler(club, "Anna", "Zeh", 2);
        const int athlete = db.insertSportler(&a);
        QSignalSpy removed(&db, &AddressDB::signalVereinRemoved);

        QVERIFY(!db.removeVerein(club));
        QCOMPARE(db.lastError, QStringLiteral("Dem Verein sind noch Sportler zugeordnet!"));
        // One assigned athlete is enough to block the removal of all clubs, not just of his own.
        QVERIFY(!db.deleteAllVereine());
        QCOMPARE(db.countRows("vereine"), 1);
        QCOMPARE(removed.count(), 0);

        // The order matters: the club can go only after its last athlete has gone.
        QVERIFY(db.removeSportler(athlete));
        QVERIFY(db.removeVerein(club));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), club);
        QCOMPARE(db.countRows("vereine"), 0);

        QVERIFY(db.insertVerein(&v) > 0);
        QVERIFY(db.deleteAllVereine());
        // The signal carries the id of the removed club, and 0 when all clubs were removed at
        // once. Receivers must not take 0 for a single club.
        QCOMPARE(removed.last().at(0).toInt(), 0);
        QCOMPARE(db.countRows("vereine"), 0);
    }

    void joinSportler_data()
    {
        QTest::addColumn<int>("id1");
        QTest::addColumn<int>("id2");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("removed"); // 0: nothing removed
        QTest::addColumn<bool>("joining");
        // An id of 0 stands for a missing athlete. The other id is then returned and nothing is
        // removed; if both are missing the result is -1.
        QTest::newRow("first missing") << 0 << 7 << 7 << 0 << false;
        QTest::newRow("both missing") << 0 << 0 << -1 << 0 << false;
        QTest::newRow("second missing") << 4 << 0 << 4 << 0 << false;
        QTest::newRow("higher one goes") << 9 << 4 << 4 << 9 << true;
        QTest::newRow("with itself") << 7 << 7 << 7 << 0 << false;
    }

    void joinSportler()
    {
        QFETCH(int, id1);
        QFETCH(int, id2);
        QFETCH(int, kept);
        QFETCH(int, removed);
        QFETCH(bool, joining);
        AddressDB db;
        QVERIFY(db.open(newPath()));
        // updateSportler() stores a record whose row does not exist under its own id. That gives
        // the fixed ids 4, 7 and 9 the rows refer to, while an insert would assign its own.
        for (int id : { 4, 7, 9 }) {
            Sportler_t a = makeSportler(1, "A", "B", 1);
            a.ID = id;
            QVERIFY(db.updateSportler(&a));
        }
        QSignalSpy removedSpy(&db, &AddressDB::signalSportlerRemoved);
        QCOMPARE(db.joinSportler(id1, id2), kept);
        // The flag is read after the call has returned: a real join leaves it set, while a missing
        // id or an athlete joined with himself leaves it false.
        QCOMPARE(db.joining, joining);
        QCOMPARE(removedSpy.count(), removed ? 1 : 0);
        QCOMPARE(db.countRows("sportler"), removed ? 2 : 3);
        Sportler_t a;
        if (removed)
            QVERIFY(!db.getSportlerByID(&a, removed));
    }

    // Kept reads answer without a query (a change behind the object's back is not seen) until an
    // athlete is written or removed through it, or keeping is switched off.
    void keptSportlerReads_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name"); // first name read afterwards; empty: not found
        QTest::newRow("kept") << QString("none") << QString("Anna");
        QTest::newRow("updated") << QString("update") << QString("Berta");
        // The new athlete is a different one, but the insert drops the kept read of the first as
        // well, so the next read fetches Clara from the file.
        QTest::newRow("another inserted") << QString("insert") << QString("Clara");
        QTest::newRow("removed") << QString("remove") << QString();
        QTest::newRow("switched off") << QString("off") << QString("Clara");
    }

    void keptSportlerReads()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        AddressDB db;
        const QString path = newPath();
        QVERIFY(db.open(path));
        Sportler_t a = makeSportler(1, "Anna", "Rad", 2);
        const int id = db.insertSportler(&a);
        QVERIFY(id > 0);
        db.keepSportlerReads(true);
        Sportler_t read;
        // This first read is the one that is kept. The raw update after it makes the file differ
        // from it, so the name read at the end tells where the answer came from: Anna from the
        // kept read, Clara from the file.
        QVERIFY(db.getSportlerByID(&read, id));
        QVERIFY(RawSqlite::exec(path, "UPDATE sportler SET Vorname = 'Clara';"));
        if (step == "update") {
            qstrcpy(a.Vorname, "Berta");
            // The record still has the id from its insert, so Berta overwrites the Clara that was
            // written behind the object's back.
            QVERIFY(db.updateSportler(&a));
        } else if (step == "insert") {
            Sportler_t b = makeSportler(1, "Doris", "Rad", 2);
            QVERIFY(db.insertSportler(&b) > 0);
        } else if (step == "remove") {
            QVERIFY(db.removeSportler(id));
        } else if (step == "off") {
            db.keepSportlerReads(false);
        }
        // Clearing the record makes sure that the name compared below does not come from the first
        // read when the athlete is no longer found.
        read = Sportler_t();
        QCOMPARE(db.getSportlerByID(&read, id), !name.isEmpty());
        QCOMPARE(QString::fromUtf8(read.Vorname), name);
        db.keepSportlerReads(false);
    }

    void removeSportlerEdges()
    {
        AddressDB db;
        QVERIFY(db.open(newPath()));
        QSignalSpy removed(&db, &AddressDB::signalSportlerRemoved);
        // Removing an id that has no row succeeds but sends no signal, whereas id 0 is an error.
        QVERIFY(db.removeSportler(42));
        QVERIFY(!db.removeSportler(0));
        QCOMPARE(db.lastError, LumoDB::errorText(9));
        QCOMPARE(removed.count(), 0);
    }

    void birthDates_data()
    {
        QTest::addColumn<int>("jahrgang");
        QTest::addColumn<int>("year");
        QTest::addColumn<QByteArray>("full");
        QTest::addColumn<QByteArray>("brief");
        QTest::newRow("bare year") << 1985 << 1985 << QByteArray("1985") << QByteArray("1985");
        // 487684800 seconds are 5644.5 days, which is noon UTC on 15 June 1985.
        QTest::newRow("noon date") << 487684800 << 1985 << QByteArray("15.06.1985") << QByteArray("1985");
        QTest::newRow("unset") << 0 << 0 << QByteArray() << QByteArray();
        // Up to 2999 the number is the year itself. Taken as seconds it would be a time within the
        // first hour of 1970.
        QTest::newRow("limit of bare years") << 2999 << 2999 << QByteArray("2999") << QByteArray("2999");
        // Minus 1000.5 days from the start of 1970 is noon on 6 April 1967. The value is below
        // 2999 too, so negative numbers must not pass as bare years.
        QTest::newRow("before 1970") << -86443200 << 1967 << QByteArray("06.04.1967") << QByteArray("1967");
    }

    void birthDates()
    {
        QFETCH(int, jahrgang);
        QFETCH(int, year);
        QFETCH(QByteArray, full);
        QFETCH(QByteArray, brief);
        // In this zone noon UTC is already 02:00 on the next day. A conversion in local time would
        // give 16.06.1985 instead of 15.06.1985.
        TimeZoneScope zone("Pacific/Kiritimati");
        Sportler_t a = Sportler_t();
        a.Jahrgang = jahrgang;
        QCOMPARE(a.getJahrgang(), year);
        QCOMPARE(QByteArray(a.getGeburtsdatumText(true)), full);
        QCOMPARE(QByteArray(a.getGeburtsdatumText(false)), brief);
    }

    void labels()
    {
        QCOMPARE(AddressDB::labelText(0), QStringLiteral("Anprechpartner:"));
        // 17 is the last valid index. One step beyond either end gives the question marks instead
        // of reading outside the labels.
        QCOMPARE(AddressDB::labelText(17), QStringLiteral("Nation"));
        QCOMPARE(AddressDB::labelText(18), QStringLiteral("???"));
        QCOMPARE(AddressDB::labelText(-1), QStringLiteral("???"));
    }

    // The licence warning shows the athlete's name as text, never as markup.
    void checkUCI()
    {
        LumoPrompt& prompt = LumoPrompt::instance();
        // The prompt is shared by the whole process, so older messages are cleared before the
        // count below can mean anything.
        prompt.clearShown();
        Sportler_t a = makeSportler(1, "<i>Eva</i>", "O&Neil", 2);
        strcpy(a.Lizenz, "GER19990101");
        QVERIFY(!a.checkUCI(false));
        // The country comes from the first three letters of the licence, and it is filled in
        // although the check fails.
        QCOMPARE(QByteArray(a.Nation), QByteArray("GER"));
        QCOMPARE(prompt.shown().count(), 1);
        QCOMPARE(prompt.shown().at(0).title, QStringLiteral("UCI-Code"));
        QVERIFY(prompt.shown().at(0).text.contains(QStringLiteral("<b>&lt;i&gt;Eva&lt;/i&gt; O&amp;Neil</b>")));

        strcpy(a.Lizenz, "10012345678");
        strcpy(a.Nation, "AUT");
        // A licence of eleven digits passes and leaves Nation alone, since it contains no country.
        QVERIFY(a.checkUCI(false));
        strcpy(a.Lizenz, "SUI19990101");
        // With true the check still fails but stays silent: the message count remains 1 and Nation
        // keeps AUT instead of changing to SUI.
        QVERIFY(!a.checkUCI(true));
        QCOMPARE(QByteArray(a.Nation), QByteArray("AUT"));
        QCOMPARE(prompt.shown().count(), 1);
    }

    void oldFileGetsNewTablesAndColumns()
    {
        const QString path = newPath();
        QString error;
        // The row is added by plain SQL, so it exists before AddressDB opens the file and has to
        // survive the upgrade.
        const QByteArray sql
            = oldAddressFileSql(940829) + "INSERT INTO sportler (Verein, ID, Vorname, m_w) VALUES (1, 8, 'Alt', 'W');";
        // The SQL error text is passed on so that a broken setup is not mistaken for a failed
        // upgrade.
        QVERIFY2(RawSqlite::exec(path, sql.constData(), &error), qPrintable(error));
        AddressDB db;
        QVERIFY(db.open(path));
        QCOMPARE(RawSqlite::columns(path, "vereine").last(), QStringLiteral("Nation"));
        QCOMPARE(RawSqlite::columns(path, "sportler").last(), QStringLiteral("Nation"));
        QVERIFY(db.tableExists(QStringLiteral("namen")));
        QVERIFY(db.tableExists(QStringLiteral("wettkampf")));
        Sportler_t a;
        QVERIFY(db.getSportlerByID(&a, 8));
        QCOMPARE(QByteArray(a.Vorname), QByteArray("Alt"));
        // The old row has a capital W, while inserts write a small one; the read has to accept
        // both as 2.
        QCOMPARE(a.m_w, 2);
    }
};

// The class with Q_OBJECT is defined in this .cpp file, so its moc output has to be included below
// it; without that the meta object QtTest uses to find the slots would be missing.
QTEST_MAIN(TestAddressDB)
#include "tst_addressdb.moc"
