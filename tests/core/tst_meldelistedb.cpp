// Entries database: routine sheets and teams in a real file, their filters, guards and upgrades.
#include "core/lumohelpers.h"
#include "core/lumoprompt.h"
#include "core/lumoprops.h"
#include "core/meldelistedb.h"
#include "core/vararazavizidadb.h"
#include "entryfixtures.h"
#include "rawsqlite.h"

#include <QSignalSpy>
#include <QtTest>

#include <cstring>

namespace {

// Keeps the order of the list, so cases that ask for a sorted result can compare it directly.
QList<int> ids(const QPtrList<Starter_t*>& list)
{
    QList<int> result;
    for (const Starter_t* s : list)
        result << s->ID;
    return result;
}

// Takes the whole array, including what lies behind the terminating zero. Left-over bytes after a
// shorter text therefore show up as a difference, which a comparison as C strings would miss.
template <size_t N> QString bytes(const char (&field)[N])
{
    return QString::fromLatin1(QByteArray(field, int(N)).toHex());
}

// Every field of an entry, text fields with all their bytes: records are compared byte for byte.
QStringList fields(const Starter_t& s)
{
    QStringList f { QString::number(s.ID), QString::number(s.Verein), bytes(s.WbName) };
    for (int i = 0; i < 6; ++i)
        f << QString::number(s.slot(i));
    f << QString::number(s.Prufsumme) << QString::number(s.PbDatum) << bytes(s.PbOrt) << QString::number(s.m_w)
      << QString::number(s.Diszi) << QString::number(s.AK) << QString::number(s.Bestleistung)
      << QString::number(s.aufgestellt);
    for (int i = 0; i < 30; ++i)
        f << bytes(s.u[i]);
    f << QString::number(s.errorFlags) << QString::number(s.checkFlags) << QString::number(s.Startnummer)
      << QString::number(s.teamID);
    return f;
}

// Zeroes the field first, so the bytes behind a short value are defined. A value as long as the
// field fills it without a terminating zero, and a longer one is cut; the insert has to cope with
// both.
template <size_t N> void setBytes(char (&field)[N], const QByteArray& value)
{
    memset(field, 0, N);
    memcpy(field, value.constData(), size_t(qMin(int(N), value.size())));
}

} // namespace

// Each case works on a file of its own through MeldeListeDB and then looks at that file with
// RawSqlite. The second path matters: a mistake made the same way in writing and reading would
// cancel out if the class only checked itself. Signals are counted with spies created after the
// preparing inserts, so only the call under test is seen.
class TestMeldeListeDB : public QObject
{
    Q_OBJECT

private:
    DbFileDir files;

    QString newPath() { return files.newPath(); }

    // Entries of three clubs, a start community of club 1 and one of club 2, and athletes 1..6.
    struct Fixture
    {
        int club1, club2, club3;
        // Index 0 stays unused so that a[n] is athlete n.
        int a[7];
        int e1, e2, e3, community1, community2;
    };

    // Inserts in the order e1, e2, e3, community1, community2, so the ids rise in that order;
    // getStarterFilters relies on it. Athletes 1 to 3 belong to club 1 and 4 to 6 to club 2.
    // Changing a slot, sex or discipline here changes the expected rows of the filter test and the
    // guards that the removal and join tests run into.
    void fill(MeldeListeDB& db, Fixture& f)
    {
        Verein_t v = Verein_t();
        strcpy(v.Name, "RV Eins");
        f.club1 = db.insertVerein(&v);
        strcpy(v.Name, "RV Zwei");
        f.club2 = db.insertVerein(&v);
        strcpy(v.Name, "RV Drei");
        f.club3 = db.insertVerein(&v);
        for (int i = 1; i <= 6; ++i) {
            Sportler_t a = makeSportler(i <= 3 ? f.club1 : f.club2, "Vor", "Nach");
            f.a[i] = db.insertSportler(&a);
        }
        // The arguments after the club are discipline, sex, age class and sheet name.
        Starter_t s = makeStarter(f.club1, 1, 2, 3, "eins");
        s.s0 = f.a[1];
        f.e1 = db.insertStarter(&s);
        s = makeStarter(f.club1, 2, 2, 3, "zwei");
        s.s0 = f.a[2];
        s.s1 = f.a[3];
        // The only entry with submitted points, which the filter on aufgestellt looks for.
        s.aufgestellt = 2500;
        f.e2 = db.insertStarter(&s);
        s = makeStarter(f.club2, 2, 1, 5, "drei");
        // Athlete 3 is a member of club 1 but starts here for club 2; clubAndAthleteGuards needs
        // this crossing.
        s.s0 = f.a[3];
        s.s1 = f.a[4];
        f.e3 = db.insertStarter(&s);
        // A negative Verein marks a start community, its amount being the id of the club it
        // belongs to.
        s = makeStarter(-f.club1, 4, 2, 3, "sg eins");
        s.s0 = f.a[1];
        s.s1 = f.a[4];
        f.community1 = db.insertStarter(&s);
        s = makeStarter(-f.club2, 4, 1, 5, "sg zwei");
        s.s0 = f.a[5];
        f.community2 = db.insertStarter(&s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(files.isValid());
        LumoPrompt::instance().setTestMode(true);
    }

    void newFileHasTablesInOrder()
    {
        const QString path = newPath();
        {
            // The block closes the database, so the checks below read what is left in the file.
            MeldeListeDB db;
            QVERIFY(db.open(path));
        }
        QCOMPARE(RawSqlite::value(path, "SELECT magic FROM Descriptor;"), QStringLiteral("640111"));
        QStringList tables;
        for (const QStringList& row : RawSqlite::rows(path, "SELECT name FROM sqlite_master WHERE type='table';"))
            tables << row.first();
        // The query has no ORDER BY: SQLite lists its schema table in the order the tables were
        // created, and that order is part of the check.
        QCOMPARE(
            tables, QStringList({ "Descriptor", "vereine", "sportler", "namen", "wettkampf", "starter", "Teams" }));

        // errorFlags, checkFlags and Startnummer of the record have no column here, so they cannot
        // survive a round trip through this table.
        QStringList starter = { "ID", "Verein", "WbName", "s0", "s1", "s2", "s3", "s4", "s5", "Prufsumme", "PbDatum",
            "PbOrt", "m_w", "Diszi", "AK", "Bestleistung", "aufgestellt" };
        for (int i = 0; i < 30; ++i)
            starter << QStringLiteral("u%1").arg(i);
        starter << "teamID";
        QCOMPARE(RawSqlite::columns(path, "starter"), starter);
        QCOMPARE(RawSqlite::columns(path, "Teams"),
            QStringList({ "ID", "s0", "s1", "s2", "s3", "s4", "s5", "Diszi", "Name", "UCIName", "BestDatum", "BestOrt",
                "Best", "m_w", "ak", "r1", "r2" }));
        QCOMPARE(RawSqlite::value(path, "SELECT type FROM pragma_table_info('starter') WHERE name='u29';"),
            QStringLiteral("CHAR(8)"));
    }

    // What the caller's record and the file hold after an insert, compared with plain SQL.
    void starterRoundTrip()
    {
        const QString path = newPath();
        MeldeListeDB db;
        QVERIFY(db.open(path));

        Team_t team = Team_t();
        team.Diszi = 4;
        strcpy(team.Name, "Team");
        // Best, date and place differ from those of the entry below, so it is visible which side
        // overwrites the other.
        team.Best = 1234;
        team.BestDatum = 1465992000;
        strcpy(team.BestOrt, "Teamort");
        const int teamId = db.insertTeam(&team);
        QVERIFY(teamId > 0);

        Starter_t s = makeStarter(7, 2, 2, 3, "");
        // 50 bytes with two-byte characters and a double quote.
        const QByteArray name = QString::fromUtf8("Jäger \"Ölmühle\" ÄÖÜäöü und Straßenbahn x").toUtf8();
        // 40 characters, ten of them two bytes long, make 50 bytes. The check guards the literal
        // itself, since the point is a text longer in bytes than in characters.
        QCOMPARE(name.size(), 50);
        memcpy(s.WbName, name.constData(), size_t(name.size()));
        s.s0 = 11;
        s.s5 = 16;
        // The top bit is set, so the value does not fit a signed 32-bit number. It comes back from
        // plain SQL as 2147483649 - 4294967296 = -2147483647 and has to read as the same unsigned
        // value again.
        s.Prufsumme = 0x80000001u;
        s.PbDatum = 1262347200;
        strcpy(s.PbOrt, "Ort;A&B");
        s.Bestleistung = 999;
        // The largest value of 16 bits; a signed column type or conversion would turn it into -1.
        s.aufgestellt = 65535;
        strcpy(s.u[0], "2201a");
        memcpy(s.u[29], "12345678", 8); // one character too many
        s.errorFlags = 5;
        s.checkFlags = 63;
        s.teamID = teamId;

        // Both spies start after insertTeam(), so they count only what the insert of the entry
        // causes.
        QSignalSpy changed(&db, &MeldeListeDB::signalStarterChanged);
        QSignalSpy teamChanged(&db, &MeldeListeDB::signalTeamChanged);
        const int id = db.insertStarter(&s);
        QVERIFY2(id > 0, qPrintable(db.lastError));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), id);
        // Inserting a member also writes its best values into the team, and that change is
        // announced for the team.
        QCOMPARE(teamChanged.count(), 1);
        QCOMPARE(teamChanged.at(0).at(0).toInt(), teamId);

        // The caller sees the stored form: normalised texts, cut code, the team's best values after
        // writing them into the team, cleared flag words.
        const QByteArray expectedName = QString::fromUtf8("Jäger 'Ölmühle' ÄÖÜäöü und Straßenbahn x").toUtf8();
        // Double quotes become apostrophes; in PbOrt a semicolon becomes a comma and an ampersand
        // a plus sign. All replacements are one byte for one byte, so the lengths stay.
        QCOMPARE(QByteArray(s.WbName), expectedName);
        QCOMPARE(QByteArray(s.PbOrt), QByteArray("Ort,A+B"));
        QCOMPARE(QByteArray(s.u[29]), QByteArray("1234567"));
        QCOMPARE(s.Prufsumme, 0x80000001u);
        QCOMPARE(s.errorFlags, 0u);
        QCOMPARE(s.checkFlags, 0u);
        QCOMPARE(s.Startnummer, 0);
        QCOMPARE(int(s.Bestleistung), 999);

        const QString where = QStringLiteral(" FROM starter WHERE ID = %1;").arg(id);
        // Reads the columns without the class, so the stored form itself is compared: sex 2 is
        // kept as the letter w, and an unused code as an empty text.
        const QStringList raw = RawSqlite::rows(path,
            ("SELECT Verein, WbName, s0, s5, Prufsumme, PbDatum, PbOrt, m_w, Diszi, AK, Bestleistung, aufgestellt, "
             "u0, u1, u29, teamID"
                + where)
                .toUtf8()
                .constData())
                                    .value(0);
        QCOMPARE(raw,
            QStringList({ "7", QString::fromUtf8(expectedName), "11", "16", "-2147483647", "1262347200", "Ort,A+B", "w",
                "2", "3", "999", "65535", "2201a", "", "1234567", QString::number(teamId) }));
        // The team carries the entry's best values now.
        QCOMPARE(RawSqlite::rows(path, "SELECT BestDatum, BestOrt, Best FROM Teams;").value(0),
            QStringList({ "1262347200", "Ort,A+B", "999" }));

        // A team member shows the team's best values, whatever its own columns hold.
        QVERIFY(RawSqlite::exec(path, "UPDATE Teams SET Best = 1234, BestOrt = 'Halle', BestDatum = 43200;"));
        Starter_t back;
        QVERIFY(db.getStarterByID(back, id));
        QCOMPARE(int(back.Bestleistung), 1234);
        QCOMPARE(QByteArray(back.PbOrt), QByteArray("Halle"));
        QCOMPARE(back.PbDatum, 43200);
        QCOMPARE(back.Prufsumme, 0x80000001u);
        QCOMPARE(QByteArray(back.WbName), expectedName);
        QCOMPARE(QByteArray(back.u[0]), QByteArray("2201a"));

        // Without its team row the member reads no best values.
        QVERIFY(RawSqlite::exec(path, "DELETE FROM Teams;"));
        // teamID still names the deleted team. The read must succeed all the same, and must give
        // zeros instead of falling back to the 999 in the entry's own column.
        QVERIFY(db.getStarterByID(back, id));
        QCOMPARE(int(back.Bestleistung), 0);
        QCOMPARE(back.PbDatum, 0);
        QCOMPARE(QByteArray(back.PbOrt), QByteArray());

        // setWbName stores its text as given.
        QVERIFY(db.setWbName(id, QStringLiteral("A \"B\"")));
        QCOMPARE(RawSqlite::value(path, ("SELECT WbName" + where).toUtf8().constData()), QStringLiteral("A \"B\""));
    }

    // The record an insert hands back is the one a read of the new row gives, to the byte: texts
    // as the file keeps them, normalised codes, no flags, the start number the office holds for it.
    void insertHandsBackARead_data()
    {
        // Name, place and code are byte arrays because several rows hold bytes that are not valid
        // UTF-8 and would be changed by a QString.
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("place");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("sex");
        QTest::addColumn<int>("diszi");
        QTest::addColumn<int>("ak");
        QTest::newRow("plain") << QByteArray("Anna Ahl") << QByteArray("Halle") << QByteArray("1001a") << 2 << 1 << 3;
        QTest::newRow("umlauts") << QByteArray("J\xc3\xa4ger \xc3\x96lm\xc3\xbchle") << QByteArray("K\xc3\xb6ln")
                                 << QByteArray("2001a") << 1 << 2 << 5;
        // A lone 0xfc or 0xf6 is not valid UTF-8, so the insert has to settle on a form that a
        // later read returns unchanged.
        QTest::newRow("ISO-8859-1 bytes")
            << QByteArray("M\xfcller") << QByteArray("K\xf6ln") << QByteArray("\xe4\xf6") << 2 << 1 << 3;
        // The name starts with two marks and the place is nothing but one, so dropping a single
        // leading mark in one place only would make the two records differ. The literal of the
        // code is split because the 1 would otherwise be read as a further digit of the hex
        // escape.
        QTest::newRow("byte order marks") << QByteArray("\xef\xbb\xbf\xef\xbb\xbfName") << QByteArray("\xef\xbb\xbf")
                                          << QByteArray("\xef\xbb\xbf"
                                                        "1")
                                          << 2 << 1 << 3;
        // The code 123456ä is 8 bytes, exactly the field. With one byte needed for the terminating
        // zero the cut falls between the two bytes of ä, leaving half a character; name and place
        // end in multi-byte characters for the same reason.
        QTest::newRow("cut inside a character")
            << QByteArray(62, 'x') + "\xc3\xa4" << QByteArray(30, 'y') + "\xe2\x82\xac" << QByteArray("123456\xc3\xa4")
            << 2 << 1 << 3;
        // Eight characters leave no room for the terminating zero, so the code has to be shortened
        // before it is written.
        QTest::newRow("full code field") << QByteArray("Name") << QByteArray() << QByteArray("12345678") << 2 << 1 << 3;
        QTest::newRow("quotes and separators")
            << QByteArray("A\"B;C&D\\E") << QByteArray("a;b") << QByteArray("1\"2") << 2 << 1 << 3;
        QTest::newRow("control characters")
            << QByteArray("Tab\there\nzwei") << QByteArray("\x01") << QByteArray("\t") << 2 << 1 << 3;
        // Sex 9, discipline 0 and age class 42: whatever the insert makes of such codes, the
        // caller's record must show the same as a later read.
        QTest::newRow("codes out of range")
            << QByteArray("Name") << QByteArray() << QByteArray("1001a") << 9 << 0 << 42;
    }

    // Fills the record with extreme or stale values, inserts it, and compares it in full with a
    // fresh read of the row. The insert changes the caller's record, so s after the call is the
    // result under test, not the input.
    void insertHandsBackARead()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, place);
        QFETCH(QByteArray, code);
        QFETCH(int, sex);
        QFETCH(int, diszi);
        QFETCH(int, ak);
        const QString path = newPath();
        // This class has the starterliste table from which the start number is taken, and it
        // passes on the signals and calls of MeldeListeDB.
        VararazavIzidaDB db;
        QVERIFY(db.open(path));
        // A start-list row the number of the new sheet already has.
        QVERIFY(RawSqlite::exec(path, "INSERT INTO starterliste VALUES (1, 105);"));

        Starter_t s = makeStarter(7, diszi, sex, ak, "");
        // An id set by the caller is ignored on insert; the row gets 1, not 12.
        s.ID = 12;
        setBytes(s.WbName, name);
        setBytes(s.PbOrt, place);
        setBytes(s.u[0], code);
        // The first and the last code field get the same value, so both ends of the array are
        // covered.
        setBytes(s.u[29], code);
        s.s0 = 3;
        s.s5 = -4;
        // All 32 bits set, which a signed column holds as -1.
        s.Prufsumme = 0xFFFFFFFFu;
        s.PbDatum = -1;
        s.Bestleistung = 65535;
        s.aufgestellt = 1;
        // These two flag words and the start number 77 have to be replaced by the insert; left
        // standing, they would differ from the record that is read back.
        s.errorFlags = 5;
        s.checkFlags = 63;
        s.Startnummer = 77;

        QSignalSpy changed(&db, &MeldeListeDB::signalStarterChanged);
        const int id = db.insertStarter(&s);
        QCOMPARE(id, 1);
        QCOMPARE(changed.count(), 1);
        Starter_t back;
        QVERIFY(db.getStarterByID(back, id));
        // Both sides list all fields as texts with hex bytes, so a failure names the first field
        // that differs.
        QCOMPARE(fields(s), fields(back));
        QCOMPARE(s.Startnummer, 105);
        QCOMPARE(s.errorFlags, 0u);
    }

    void insertAndUpdateIds()
    {
        const QString path = newPath();
        MeldeListeDB db;
        QVERIFY(db.open(path));
        Starter_t s = makeStarter(1, 1, 1, 1, "a");
        // The insert assigns its own id and writes it back over the 12.
        s.ID = 12;
        QCOMPARE(db.insertStarter(&s), 1);
        QCOMPARE(s.ID, 1);

        s.ID = 40;
        // No row 40 exists, so the update adds one and still returns 1. Row 1 stays: a changed ID
        // does not rename a row, it writes a second one.
        QCOMPARE(db.updateStarter(&s), 1);
        QCOMPARE(RawSqlite::value(path, "SELECT group_concat(ID) FROM starter;"), QStringLiteral("1,40"));

        QSignalSpy changed(&db, &MeldeListeDB::signalStarterChanged);
        s.ID = 0;
        // An ID of 0 is refused with error 9 before anything is written or announced.
        QCOMPARE(db.updateStarter(&s), 0);
        QCOMPARE(db.lastError, QStringLiteral("updateStarter (): ") + LumoDB::errorText(9));
        QCOMPARE(changed.count(), 0);
        // Same error as for the update, but here without the method's name in front.
        QVERIFY(!db.removeStarter(0));
        QCOMPARE(db.lastError, LumoDB::errorText(9));
        QCOMPARE(db.countStarter(), 2);
    }

    // Each row sets one field of the filter, named by the first column. For clubs, entries and
    // athletes the value is an index into the fixture, otherwise the value itself. Order 5 sorts
    // by id.
    void getStarterFilters_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("order");
        QTest::addColumn<QList<int>>("expected"); // indexes: 1 e1, 2 e2, 3 e3, 4 community1, 5 community2

        QTest::newRow("no filter, by id") << "" << 0 << 5 << QList<int>({ 1, 2, 3, 4, 5 });
        // Verein 1 gives its own entries 1 and 2, and both start communities, although number 5
        // belongs to club 2. Any club may have riders in a community, so none is left out.
        QTest::newRow("club takes every start community") << "Verein" << 1 << 5 << QList<int>({ 1, 2, 4, 5 });
        // The filter also asks for discipline 1, which entry 3 does not have; it is found because
        // the id alone decides.
        QTest::newRow("id overrides the rest") << "ID+Diszi" << 3 << 0 << QList<int>({ 3 });
        // Athlete 4 stands in s1 of entry 3 and of the first community.
        QTest::newRow("athlete in the same slot") << "s1" << 4 << 5 << QList<int>({ 3, 4 });
        // Athlete 1 is entered in two sheets, both times in s0, so a search in s1 finds nothing.
        QTest::newRow("athlete in another slot does not count") << "s1" << 1 << 5 << QList<int>();
        // Entry 2 has athlete 3 as well, but in s1, and must not appear.
        QTest::newRow("athlete slot s0") << "s0" << 3 << 5 << QList<int>({ 3 });
        QTest::newRow("discipline") << "Diszi" << 2 << 5 << QList<int>({ 2, 3 });
        QTest::newRow("sex") << "m_w" << 1 << 0 << QList<int>({ 3, 5 });
        QTest::newRow("submitted points") << "aufgestellt" << 2500 << 0 << QList<int>({ 2 });
        QTest::newRow("sheet name exact") << "WbName" << 0 << 0 << QList<int>({ 4 });
        // The key joins discipline 4, sex 1 and age class 5. The other community has discipline 4
        // too but sex 2 and age class 3.
        QTest::newRow("category key") << "combined" << makeCombinedID(4, 1, 5) << 0 << QList<int>({ 5 });
        // Age class 0 does not narrow the search: discipline 2 and sex 2 alone select entry 2,
        // whose age class is 3.
        QTest::newRow("category key with invalid age class")
            << "combined" << makeCombinedID(2, 2, 0) << 0 << QList<int>({ 2 });
    }

    void getStarterFilters()
    {
        QFETCH(QString, field);
        QFETCH(int, value);
        QFETCH(int, order);
        QFETCH(QList<int>, expected);

        MeldeListeDB db;
        QVERIFY(db.open(newPath()));
        Fixture f;
        fill(db, f);
        // Turns the indexes of the data rows into the ids of this file; position 0 is unused.
        const int entry[] = { 0, f.e1, f.e2, f.e3, f.community1, f.community2 };
        const int club[] = { 0, f.club1, f.club2, f.club3 };

        Starter_t filter = Starter_t();
        QPtrList<Starter_t*> list;
        bool ok;
        if (field == "combined") {
            ok = db.getStarterByCombinedID(list, value, order);
        } else {
            if (field == "Verein")
                filter.Verein = club[value];
            if (field == "ID+Diszi") {
                filter.ID = entry[value];
                filter.Diszi = 1;
            }
            if (field == "s0")
                filter.s0 = f.a[value];
            if (field == "s1")
                filter.s1 = f.a[value];
            if (field == "Diszi")
                filter.Diszi = value;
            if (field == "m_w")
                filter.m_w = value;
            if (field == "aufgestellt")
                filter.aufgestellt = uint16_t(value);
            if (field == "WbName")
                strcpy(filter.WbName, "sg eins");
            // No field name means no filter at all, passed as a null pointer, and not an empty
            // record.
            ok = db.getStarter(list, field.isEmpty() ? nullptr : &filter, order);
        }
        // Also holds for the row that expects nothing: an empty result counts as success here,
        // while getTeams() returns false when no team matches.
        QVERIFY(ok);
        QList<int> wanted;
        for (int i : expected)
            wanted << entry[i];
        // Order 0 promises no sequence by id, so the result is sorted first. The wanted ids are
        // already ascending, since fill() inserts in index order and the rows name their indexes
        // in that order.
        if (order == 0) {
            QList<int> got = ids(list);
            std::sort(got.begin(), got.end());
            QCOMPARE(got, wanted);
        } else {
            QCOMPARE(ids(list), wanted);
        }
        // The list owns the records it was filled with and frees them.
        QVERIFY(list.autoDelete());
    }

    // Two teams that differ only in discipline, and two entries that differ in their team, show
    // that filters and removal touch just the rows they name.
    void teamFilterAndRemoval()
    {
        const QString path = newPath();
        MeldeListeDB db;
        QVERIFY(db.open(path));
        Team_t t = Team_t();
        t.Diszi = 4;
        t.s0 = 3;
        t.m_w = 2;
        t.ak = 6;
        t.r1 = -5;
        strcpy(t.Name, "Vier & \"mehr\"");
        strcpy(t.UCIName, "ABC");
        const int team4 = db.insertTeam(&t);
        // The insert writes the normalised text back into the caller's record.
        QCOMPARE(QByteArray(t.Name), QByteArray("Vier + 'mehr'"));
        // The same record goes in again; the second insert must give it a new id and leave the
        // first team alone.
        t.Diszi = 6;
        const int team6 = db.insertTeam(&t);
        QVERIFY(team4 > 0 && team6 > team4);

        Starter_t member = makeStarter(1, 4, 2, 6, "member");
        member.teamID = team4;
        QVERIFY(db.insertStarter(&member) > 0);
        Starter_t other = makeStarter(1, 4, 2, 6, "other");
        QVERIFY(db.insertStarter(&other) > 0);

        QPtrList<Team_t*> teams;
        // Athlete slots narrow a discipline's teams down.
        Team_t filter = Team_t();
        filter.Diszi = 4;
        filter.s0 = 3;
        QVERIFY(db.getTeams(teams, &filter));
        QCOMPARE(teams.count(), 1);
        QCOMPARE(teams.at(0)->ID, team4);
        // Slots are compared one by one: athlete 3 is in s0, so asking for the same athlete in s1
        // as well finds no team.
        filter.s1 = 3;
        QVERIFY(!db.getTeams(teams, &filter));
        filter.s1 = 0;
        filter.s0 = 4;
        QVERIFY(!db.getTeams(teams, &filter));
        // The list is reused, and the count of 1 shows that it holds just the result of this call.
        QVERIFY(db.getTeamsByDiszi(teams, 6));
        QCOMPARE(teams.count(), 1);
        QCOMPARE(teams.at(0)->ID, team6);
        QCOMPARE(teams.at(0)->r1, -5);
        QCOMPARE(teams.at(0)->ak, 6);
        QCOMPARE(QByteArray(teams.at(0)->UCIName), QByteArray("ABC"));

        QPtrList<Starter_t*> entries;
        QVERIFY(db.getStarterByTeam(entries, team4, 0));
        QCOMPARE(ids(entries), QList<int>({ member.ID }));

        QSignalSpy removed(&db, &MeldeListeDB::signalTeamRemoved);
        QVERIFY(db.removeTeam(team4));
        QCOMPARE(removed.count(), 1);
        // Removing the team also takes its id out of the member, so no entry points to a team that
        // is gone.
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM starter WHERE teamID <> 0;"), QStringLiteral("0"));
        Team_t gone = Team_t();
        QVERIFY(!db.getTeamByID(gone, team4));
        QVERIFY(db.getTeamByID(gone, team6));

        // The record still has the id of the second team; 0 makes it one without a row.
        t.ID = 0;
        QVERIFY(!db.updateTeam(&t));
        QCOMPARE(db.lastError, QStringLiteral("updateTeam(): ") + LumoDB::errorText(9));
    }

    // A hook receiver that refuses: nothing is written and nothing announced.
    void hookVetoes()
    {
        const QString path = newPath();
        MeldeListeDB db;
        QVERIFY(db.open(path));
        Starter_t s = makeStarter(1, 1, 1, 1, "first");
        QVERIFY(db.insertStarter(&s) > 0);

        // The lambda captures this by reference, so setting it to true later turns the same
        // receiver from refusing to permitting.
        bool allow = false;
        // Entry and answer arrive as references and the receiver runs within the emitting call, so
        // the database sees both changes before it decides. A queued connection could not work
        // here.
        connect(&db, &MeldeListeDB::starterHook, this, [&](Starter_t& entry, bool& ok) {
            ok = allow;
            entry.AK = 7;
        });
        QSignalSpy changed(&db, &MeldeListeDB::signalStarterChanged);
        // The whole row as one text. The receiver sets age class 7 even while refusing, so a write
        // in spite of the refusal would show up in it.
        const QByteArray before = RawSqlite::rows(path, "SELECT * FROM starter;").value(0).join('|').toUtf8();

        Starter_t t = makeStarter(1, 1, 1, 1, "second");
        // A refused insert returns -1 and a refused update 0; callers have to test for the right
        // one.
        QCOMPARE(db.insertStarter(&t), -1);
        QCOMPARE(db.lastError, QStringLiteral("insertStarter(): refused by user"));
        QCOMPARE(db.updateStarter(&s), 0);
        QCOMPARE(db.lastError, QStringLiteral("updateStarter (): refused by user"));
        QCOMPARE(db.countStarter(), 1);
        QCOMPARE(RawSqlite::rows(path, "SELECT * FROM starter;").value(0).join('|').toUtf8(), before);
        QCOMPARE(changed.count(), 0);

        // A receiver's change is what gets written.
        allow = true;
        QCOMPARE(db.updateStarter(&s), 1);
        // The entry was created with age class 1, so the 7 can only come from the receiver.
        QCOMPARE(RawSqlite::value(path, "SELECT AK FROM starter;"), QStringLiteral("7"));
    }

    // Removal is refused as long as something still refers to the club or athlete. After each
    // refusal the rows must still be there, and no removal may have been announced.
    void clubAndAthleteGuards()
    {
        const QString path = newPath();
        MeldeListeDB db;
        QVERIFY(db.open(path));
        Fixture f;
        fill(db, f);
        QSignalSpy clubRemoved(&db, &AddressDB::signalVereinRemoved);
        QSignalSpy athleteRemoved(&db, &AddressDB::signalSportlerRemoved);

        // Club 1 has entries of its own.
        QVERIFY(!db.removeVerein(f.club1));
        QCOMPARE(db.lastError, QStringLiteral("Dem Verein sind noch Wertungsbogen zugeordnet!"));
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM vereine;"), QStringLiteral("3"));

        // Club 3 is free although start communities of other clubs exist.
        QVERIFY(db.removeVerein(f.club3));
        QCOMPARE(clubRemoved.count(), 1);

        // Athlete 3 belongs to club 1 but rides for club 2 as well: every entry counts, of any club.
        QVERIFY(db.removeStarter(f.e2));
        QVERIFY(!db.removeSportler(f.a[3]));
        QCOMPARE(db.lastError, QStringLiteral("Der Sportler ist noch in Wertungsbögen enthalten!"));
        // Athlete 6 has no entry but is in a team.
        Team_t t = Team_t();
        t.Diszi = 4;
        // A team slot other than the first, so a guard that looks only at s0 would let the athlete
        // go.
        t.s2 = f.a[6];
        QVERIFY(db.insertTeam(&t) > 0);
        QVERIFY(!db.removeSportler(f.a[6]));
        QCOMPARE(db.lastError, QStringLiteral("Der Sportler ist noch in Teams enthalten!"));
        QCOMPARE(RawSqlite::value(path, "SELECT COUNT(*) FROM sportler;"), QStringLiteral("6"));
        QCOMPARE(athleteRemoved.count(), 0);

        // Unknown athletes need no guard.
        QVERIFY(db.removeSportler(999));
        QVERIFY(db.removeSportler(0));
        QCOMPARE(athleteRemoved.count(), 0);
    }

    void joinRepointsEntries()
    {
        const QString path = newPath();
        MeldeListeDB db;
        QVERIFY(db.open(path));
        Fixture f;
        fill(db, f);
        // The athlete inserted earlier survives, here as the second argument and further down as
        // the first, so its place in the call does not decide.
        const int kept = f.a[1];
        const int dropped = f.a[4]; // in e3 (slot s1) and community1 (slot s1)

        // Returns the id that is left. Entries have to move to it before the other athlete is
        // removed, or the guard on entries would stop the removal.
        QCOMPARE(db.joinSportler(dropped, kept), kept);
        QCOMPARE(RawSqlite::value(path,
                     QStringLiteral("SELECT COUNT(*) FROM starter WHERE s1 = %1;").arg(dropped).toUtf8().constData()),
            QStringLiteral("0"));
        Starter_t s;
        QVERIFY(db.getStarterByID(s, f.e3));
        QCOMPARE(s.s1, kept);
        Sportler_t a;
        QVERIFY(!db.getSportlerByID(&a, dropped));
        QVERIFY(db.getSportlerByID(&a, kept));

        // An athlete still in a team stays, though its entries move.
        Team_t t = Team_t();
        t.Diszi = 4;
        // Athlete 5 is also in s0 of the second community, so the join has an entry to move and a
        // team that holds the athlete back.
        t.s0 = f.a[5];
        QVERIFY(db.insertTeam(&t) > 0);
        // Still returns the kept id, although the other athlete could not be removed; the return
        // value does not tell whether the row is gone.
        QCOMPARE(db.joinSportler(f.a[2], f.a[5]), f.a[2]);
        QVERIFY(db.getSportlerByID(&a, f.a[5]));
        QVERIFY(db.getStarterByID(s, f.community2));
        QCOMPARE(s.s0, f.a[2]);

        // Joining an athlete with itself keeps it.
        QCOMPARE(db.joinSportler(f.a[3], f.a[3]), f.a[3]);
        QVERIFY(db.getSportlerByID(&a, f.a[3]));
    }

    void oldFileIsUpgraded()
    {
        const QString path = newPath();
        QString error;
        // An older layout: starter ends at u27 and has no teamID, and Teams lacks m_w, ak, r1 and
        // r2. The number 640111 is also the one a new file carries, so it does not tell the two
        // layouts apart.
        const QByteArray sql = oldAddressFileSql(640111)
            + "CREATE TABLE starter (ID INTEGER PRIMARY KEY, Verein INTEGER, WbName VARCHAR(32), s0 INTEGER, "
              "s1 INTEGER, s2 INTEGER, s3 INTEGER, s4 INTEGER, s5 INTEGER, Prufsumme INTEGER, "
              "PbDatum INTEGER, PbOrt VARCHAR(32), m_w CHAR, Diszi CHAR, AK CHAR, Bestleistung INTEGER, "
              "aufgestellt INTEGER, u0 CHAR(8), u1 CHAR(8), u2 CHAR(8), u3 CHAR(8), u4 CHAR(8), u5 CHAR(8), "
              "u6 CHAR(8), u7 CHAR(8), u8 CHAR(8), u9 CHAR(8), u10 CHAR(8), u11 CHAR(8), u12 CHAR(8), "
              "u13 CHAR(8), u14 CHAR(8), u15 CHAR(8), u16 CHAR(8), u17 CHAR(8), u18 CHAR(8), u19 CHAR(8), "
              "u20 CHAR(8), u21 CHAR(8), u22 CHAR(8), u23 CHAR(8), u24 CHAR(8), u25 CHAR(8), u26 CHAR(8), "
              "u27 CHAR(8));"
              "INSERT INTO starter (ID, Verein, WbName, m_w, Diszi, AK, u27) "
              "VALUES (3, 1, 'alt', 'm', '1', '4', '1101a');"
              "CREATE TABLE Teams (ID INTEGER PRIMARY KEY, s0 INTEGER, s1 INTEGER, s2 INTEGER, s3 INTEGER, "
              "s4 INTEGER, s5 INTEGER, Diszi CHAR, Name VARCHAR(32), UCIName VARCHAR(4), BestDatum INTEGER, "
              "BestOrt VARCHAR(32), Best INTEGER);"
              "INSERT INTO Teams VALUES (6, 11, 12, 13, 14, 0, 0, '4', 'Altes Team', 'ALT', 43200, 'Halle', 1234);";
        QVERIFY2(RawSqlite::exec(path, sql.constData(), &error), qPrintable(error));
        {
            MeldeListeDB db;
            // Opening is what upgrades the file; nothing else is called for it.
            QVERIFY(db.open(path));
            Starter_t s;
            QVERIFY(db.getStarterByID(s, 3));
            QCOMPARE(QByteArray(s.u[27]), QByteArray("1101a"));
            // The column did not exist when the row was written, and it must read as no team.
            QCOMPARE(s.teamID, 0);
            // The old row holds the text '4', which has to come back as the number.
            QCOMPARE(s.AK, 4);
        }
        const QStringList starter = RawSqlite::columns(path, "starter");
        QCOMPARE(starter.mid(starter.size() - 3), QStringList({ "u28", "u29", "teamID" }));
        // The old Teams table gets the new columns behind its own, in the order of a new file.
        QCOMPARE(RawSqlite::columns(path, "Teams"),
            QStringList({ "ID", "s0", "s1", "s2", "s3", "s4", "s5", "Diszi", "Name", "UCIName", "BestDatum", "BestOrt",
                "Best", "m_w", "ak", "r1", "r2" }));
        {
            MeldeListeDB db;
            // Opens the file a second time, now with all columns present. This must neither add
            // them again nor disturb the old team.
            QVERIFY(db.open(path));
            Team_t old = Team_t();
            QVERIFY(db.getTeamByID(old, 6));
            QCOMPARE(QList<int>({ old.s0, old.s3, old.Diszi, old.BestDatum, int(old.Best) }),
                QList<int>({ 11, 14, 4, 43200, 1234 }));
            QCOMPARE(QByteArrayList({ old.Name, old.UCIName, old.BestOrt }),
                QByteArrayList({ "Altes Team", "ALT", "Halle" }));
            // Fills the four added columns, so the update proves that they can be written and that
            // the old values survive beside them.
            old.m_w = 2;
            old.ak = 5;
            old.r1 = 7;
            old.r2 = 8;
            QVERIFY(db.updateTeam(&old));
        }
        // Sex 2 is stored as the letter w, as in starter.
        QCOMPARE(RawSqlite::rows(path, "SELECT Name, Best, m_w, ak, r1, r2 FROM Teams;"),
            QList<QStringList>({ { "Altes Team", "1234", "w", "5", "7", "8" } }));
        QCOMPARE(RawSqlite::columns(path, "vereine").last(), QStringLiteral("Nation"));
        QCOMPARE(RawSqlite::columns(path, "sportler").last(), QStringLiteral("Nation"));
    }

    // The riders stand for athletes 1 Anna Zeh, 2 Carl Ahrens, 3 Bea Zeh and 4 Dora Ulm. Carl
    // belongs to club B, the others to club A. Numbers outside 1 to 4 become ids that no athlete
    // has.
    void buildWbName_data()
    {
        QTest::addColumn<int>("diszi");
        QTest::addColumn<int>("verein"); // 0 none, 1 club A, -1 start community of club A, 9 unknown
        QTest::addColumn<QList<int>>("riders"); // athletes 1..4 of the fixture below
        QTest::addColumn<bool>("surnameFirst");
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("expected");

        QTest::newRow("single") << 1 << 1 << QList<int>({ 1 }) << false << "x"
                                << "Anna Zeh";
        QTest::newRow("single surname first") << 1 << 1 << QList<int>({ 1 }) << true << "x"
                                              << "Zeh, Anna";
        // Without a known rider no name can be built, so the old one stays.
        QTest::newRow("single without athlete") << 1 << 1 << QList<int>({ 0 }) << false << "alt"
                                                << "alt";
        // Anna Zeh is in the first slot, yet Ahrens comes first: the surnames are sorted, not
        // taken in slot order.
        QTest::newRow("pair by surname") << 2 << 1 << QList<int>({ 1, 2 }) << false << ""
                                         << "Ahrens / Zeh";
        // A shared surname is written once, after both first names or, with the surname first,
        // before them.
        QTest::newRow("pair same surname") << 2 << 1 << QList<int>({ 1, 3 }) << false << ""
                                           << "Anna + Bea Zeh";
        QTest::newRow("pair same surname first") << 2 << 1 << QList<int>({ 1, 3 }) << true << ""
                                                 << "Zeh, Anna + Bea";
        // One unknown rider is enough to keep the old name; no half name is built from the other.
        QTest::newRow("pair missing athlete") << 2 << 1 << QList<int>({ 1, 7 }) << false << "alt"
                                              << "alt";
        // The club's present name replaces the old text, but the number at its end is carried
        // over, as it tells several teams of a club apart.
        QTest::newRow("team keeps its number") << 4 << 1 << QList<int>({ 1 }) << false << "RSV Altname 2"
                                               << "RSV Neuname 2";
        QTest::newRow("team keeps a numeral") << 4 << 1 << QList<int>({ 1 }) << false << "RSV Altname II"
                                              << "RSV Neuname II";
        // Four digits at the end are taken for a year and dropped, where a 2 would have been kept.
        QTest::newRow("a year is no number") << 4 << 1 << QList<int>({ 1 }) << false << "RSV Altname 2008"
                                             << "RSV Neuname";
        // The club's name is found within the old one regardless of case, so the whole text stays,
        // with its spelling and its number.
        QTest::newRow("name holds the club") << 4 << 1 << QList<int>({ 1 }) << false << "Team rsv NEUNAME 3"
                                             << "Team rsv NEUNAME 3";
        // Each club of the four riders appears once: three are from club A and one from club B.
        QTest::newRow("start community") << 4 << -1 << QList<int>({ 1, 2, 3, 4 }) << false << "x"
                                         << "SG: RSV Neuname/RV Zwei";
    }

    void buildWbName()
    {
        QFETCH(int, diszi);
        QFETCH(int, verein);
        QFETCH(QList<int>, riders);
        QFETCH(bool, surnameFirst);
        QFETCH(QString, oldName);
        QFETCH(QString, expected);

        MeldeListeDB db;
        QVERIFY(db.open(newPath()));
        // The object behind instance() outlives this case, while db is a local variable.
        LumoProps::instance()->setDatabase(&db);
        QVERIFY(setNameFormat(surnameFirst ? 1 : 0));
        Verein_t v = Verein_t();
        strcpy(v.Name, "RSV Neuname");
        const int clubA = db.insertVerein(&v);
        strcpy(v.Name, "RV Zwei");
        const int clubB = db.insertVerein(&v);
        // Position 0 is unused, so athlete[n] matches the numbers in the data rows.
        int athlete[5] = { 0 };
        const char* names[][2] = { { "Anna", "Zeh" }, { "Carl", "Ahrens" }, { "Bea", "Zeh" }, { "Dora", "Ulm" } };
        for (int i = 0; i < 4; ++i) {
            // Only Carl, at index 1, goes to the second club; the start community row needs him
            // there.
            Sportler_t a = makeSportler(i == 1 ? clubB : clubA, names[i][0], names[i][1]);
            athlete[i + 1] = db.insertSportler(&a);
        }

        Starter_t s = makeStarter(verein == 1 ? clubA : verein == -1 ? -clubA : verein, diszi, 2, 3, "");
        strcpy(s.WbName, oldName.toUtf8().constData());
        // Rider 0 becomes id 100 and rider 7 becomes 107. The file holds four athletes, so neither
        // id is found.
        for (int i = 0; i < riders.size(); ++i)
            s.setSlot(i, riders.at(i) >= 1 && riders.at(i) <= 4 ? athlete[riders.at(i)] : riders.at(i) + 100);
        db.buildWbName(&s);
        QCOMPARE(QString::fromUtf8(s.WbName), expected);
        // Takes the pointer back before db goes out of scope; otherwise the next user of LumoProps
        // would reach a destroyed database.
        LumoProps::instance()->setDatabase(nullptr);
    }

    // An AddressDB file lacks the tables for sheets and teams. Opening it as an entries database
    // must fail and not quietly add them.
    void addressFileIsRefused()
    {
        const QString path = newPath();
        {
            // Closed at the end of the block, so the bytes read next are the finished file.
            AddressDB address;
            QVERIFY(address.open(path));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        MeldeListeDB db;
        QVERIFY(!db.open(path));
        QCOMPARE(db.lastError, LumoDB::errorText(8));
        // After a refused open both flags are set, so the object is barred from reading as well as
        // writing.
        QVERIFY(db.readProtected && db.writeProtected);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares the complete contents, which also catches a changed header or an added table
        // that a query on single rows would miss.
        QCOMPARE(file.readAll(), before);
    }
};

QTEST_MAIN(TestMeldeListeDB)
#include "tst_meldelistedb.moc"
