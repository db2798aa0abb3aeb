// Results database: the judging-result record in its file, the reads by filter, times rows,
// out-of-competition marks, team names and the guards that protect results.
#include "core/lumoclock.h"
#include "core/lumoprompt.h"
#include "core/wertunglistedb.h"
#include "rawsqlite.h"
#include "resultsfixture.h"
#include "testdatabase.h"

#include <QSignalSpy>
#include <QtTest>
#include <cstring>

namespace {

// Column name -> value text of the record as it must stand in table wertung.
QMap<QString, QString> expectedColumns(const Wertung_t& w)
{
    // Keys are column names and values are text, because the raw read of the file these are
    // compared with hands out strings.
    QMap<QString, QString> c;
    c["ID"] = QString::number(w.ID);
    c["WbID"] = QString::number(w.WbID);
    c["WettID"] = QString::number(w.WettID);
    c["Startnummer"] = QString::number(w.Startnummer);
    c["timeStamp"] = QString::number(w.timeStamp);
    c["State"] = QString::number(w.State);
    c["Gericht"] = QString::number(w.Gericht);
    c["Ansager"] = QString::fromUtf8(w.Ansager);
    c["Schreiber"] = QString::fromUtf8(w.Schreiber);
    c["Obmann"] = QString::fromUtf8(w.Obmann);
    c["AbzugSchw"] = QString::number(w.AbzugSchw);
    c["AbzugAusf"] = QString::number(w.AbzugAusf);
    // The letters follow the order of the members that start at X, so index k picks both the
    // letter and the byte. With g = 4 and k = 1 the key is W5 and the value is the second member
    // of marks[4]. Reordering the members of a mark group would break this pairing.
    const char letters[] = "XWSOP";
    for (int g = 0; g < 30; ++g)
        for (int k = 0; k < 5; ++k)
            c[QString("%1%2").arg(letters[k]).arg(g + 1)] = QString::number((&w.marks[g].X)[k]);
    // The start and end groups have four columns each. The loop stops before P, which has no
    // column there.
    for (int k = 0; k < 4; ++k) {
        c[QString("A_%1").arg(letters[k])] = QString::number((&w.marks[Wertung_t::StartGroup].X)[k]);
        c[QString("E_%1").arg(letters[k])] = QString::number((&w.marks[Wertung_t::EndGroup].X)[k]);
    }
    for (int n = 0; n < 9; ++n) {
        c[QString("T%1_LFD").arg(n + 1)] = QString::number(w.taktisch[n].LFD);
        c[QString("T%1_CNT").arg(n + 1)] = QString::number(w.taktisch[n].CNT);
        c[QString("T%1_PKT").arg(n + 1)] = QString::number(w.taktisch[n].PKT);
    }
    return c;
}

// A record with a different value in every column, marks 0 and 255 and negative points among them.
Wertung_t distinctWertung()
{
    Wertung_t w = ResultsFixture::wertung(17, 3, 2, 1500000000);
    w.Startnummer = 205;
    strcpy(w.Ansager, "Anna Ansager");
    strcpy(w.Schreiber, "Sven Schreiber");
    strcpy(w.Obmann, "Otto Obmann");
    w.AbzugSchw = -1234;
    w.AbzugAusf = 5678;
    // The values run from 1 for X1 to 150 for P30. X5 gets 4 * 5 + 0 + 1 = 21 and X6 gets 26,
    // numbers that updateReplacesAndRefusesBadIds() relies on.
    for (int g = 0; g < 30; ++g)
        for (int k = 0; k < 5; ++k)
            (&w.marks[g].X)[k] = quint8(g * 5 + k + 1);
    // These two replace the computed 1 and 150 with the ends of the byte range.
    w.marks[0].X = 0;
    w.marks[29].P = 255;
    for (int k = 0; k < 4; ++k) {
        (&w.marks[Wertung_t::StartGroup].X)[k] = quint8(200 + k);
        (&w.marks[Wertung_t::EndGroup].X)[k] = quint8(210 + k);
    }
    // Points alternate in sign: 111, -222, 333 and so on up to 999. CNT runs from 247 to 255, so
    // the last entry reaches the top of a byte.
    for (int n = 0; n < 9; ++n) {
        w.taktisch[n].PKT = (n % 2 ? -1 : 1) * (n + 1) * 111;
        w.taktisch[n].LFD = quint8(n + 21);
        w.taktisch[n].CNT = quint8(247 + n);
    }
    return w;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each of its data rows, so a
// test starts from a newly opened database. Many checks read the file through RawSqlite instead of
// through db, so an error that writing and reading share in WertungListeDB still shows.
class TestWertungListeDB : public QObject
{
    Q_OBJECT

    TestDatabase<WertungListeDB> t;
    // Taken from t in init(), together with path. Use both only between init() and cleanup().
    WertungListeDB* db = nullptr;
    QString path;

private slots:
    void initTestCase() { LumoPrompt::instance().setTestMode(true); }

    void init()
    {
        // A failure returns from init() here, before db and path are set, and Qt Test then skips
        // the test function.
        QVERIFY2(t.open("results"), qPrintable(t.db->lastError));
        db = t.db;
        path = t.path;
    }

    void cleanup() { t.close(); }

    // Compares three things with one expected record: what insertWertung() leaves in the caller's
    // record, what getWertungByID() reads back, and the raw column texts in the file.
    void everyColumnRoundTrips()
    {
        Wertung_t w = distinctWertung();
        // A spy records only what is emitted after its construction, so it has to exist before the
        // insert.
        QSignalSpy changed(db, &WertungListeDB::signalWertungChanged);
        const int id = db->insertWertung(&w);
        QVERIFY(id > 0);
        QCOMPARE(w.ID, id);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), id);

        // Built anew instead of copied from w, because the insert writes into w. A copy would hide
        // an unwanted change to the caller's record.
        Wertung_t expected = distinctWertung();
        expected.ID = id;
        expected.marks[Wertung_t::StartGroup].P = 0; // no column for it
        expected.marks[Wertung_t::EndGroup].P = 0;
        Wertung_t read;
        QVERIFY(db->getWertungByID(&read, id));
        // memcmp compares the whole structure, including the bytes behind the end of each name, so
        // stale bytes there fail the test as well.
        QVERIFY(memcmp(&read, &expected, sizeof(read)) == 0);
        QVERIFY(memcmp(&w, &expected, sizeof(w)) == 0);

        const QStringList names = RawSqlite::columns(path, "wertung");
        // 12 single columns, 30 groups of 5 marks, 2 groups of 4 marks and 9 entries of 3 values:
        // 12 + 150 + 8 + 27 = 197. A new column needs a matching entry in expectedColumns() and a
        // new count here and below.
        QCOMPARE(names.size(), 197);
        const QList<QStringList> rows = RawSqlite::rows(path, "SELECT * FROM wertung;");
        QCOMPARE(rows.size(), 1);
        const QMap<QString, QString> want = expectedColumns(expected);
        // A map keeps one entry per key, so the full count also shows that no column name was
        // built twice.
        QCOMPARE(want.size(), 197);
        // Pairs names and values by position, which relies on SELECT * giving the columns in the
        // order of the name list. A name missing from the map yields an empty string and so
        // differs from a column that holds text.
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(rows.at(0).at(i) == want.value(names.at(i)),
                qPrintable(names.at(i) + ": " + rows.at(0).at(i) + " != " + want.value(names.at(i))));
    }

    void insertAlwaysAddsAndStampsTime()
    {
        // The time stamp 0 asks the insert to fill in the current time. The second record comes
        // with 4242, which has to stay.
        Wertung_t a = ResultsFixture::wertung(1, 0, 1, 0);
        // Read before the insert, so the stamp cannot lie below it unless the clock goes back. The
        // upper bound leaves room for a slow run.
        const qint32 before = qint32(LumoClock::instance().currentTime());
        const int first = db->insertWertung(&a);
        QVERIFY(a.timeStamp >= before && a.timeStamp <= before + 5);

        Wertung_t b = ResultsFixture::wertung(1, 0, 2, 4242);
        b.ID = first; // an id already set still gives a new row
        const int second = db->insertWertung(&b);
        QVERIFY(second > first);
        QCOMPARE(b.timeStamp, 4242);
        QCOMPARE(t.count("wertung"), 2);
    }

    void names_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << QByteArray("Erika Muster") << QString("Erika Muster");
        // Four characters are replaced on storing: the double quote becomes a single quote, the
        // backslash a slash, the ampersand a plus sign and the semicolon a comma.
        QTest::newRow("normalised") << QByteArray("a\"b\\c&d;e") << QString("a'b/c+d,e");
        // A field filled to its last byte without a NUL is still read no further than 31 bytes.
        QTest::newRow("full field") << QByteArray(32, 'x') << QString(31, 'x');
        // 12 characters but 15 bytes in UTF-8, since ü and ß take two bytes each. It still fits,
        // so nothing is cut.
        QTest::newRow("umlauts") << QByteArray("Jürgen Müßig") << QString("Jürgen Müßig");
        // 30 bytes, then an umlaut across the cut: the whole character goes, never half of it.
        QTest::newRow("umlaut at the cut")
            << QByteArray("J") + QByteArray(29, 'u') + QByteArray("ö") + "x" << QString("J") + QString(29, 'u');
    }

    void names()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, stored);
        Wertung_t w = ResultsFixture::wertung(1, 0, 1, 100);
        // Clearing the field first gives the shorter inputs their terminating NUL, which the
        // memcpy below does not add.
        memset(w.Obmann, 0, sizeof(w.Obmann));
        // At most 32 bytes fit. The last data row has 1 + 29 + 2 + 1 = 33, so the x is dropped
        // here and the field ends with the second byte of ö, without a NUL. The insert must then
        // cut at 31 bytes, which would split the ö, and so falls back to 30.
        memcpy(w.Obmann, input.constData(), size_t(qMin(input.size(), 32)));
        memcpy(w.Ansager, w.Obmann, sizeof(w.Ansager));
        QVERIFY(db->insertWertung(&w) > 0);
        // The caller's record shows what was stored; the file holds readable UTF-8.
        QCOMPARE(QString::fromUtf8(w.Obmann), stored);
        // The table holds one row, so no WHERE clause is needed.
        QCOMPARE(RawSqlite::value(path, "SELECT Obmann FROM wertung;"), stored);
        QCOMPARE(RawSqlite::value(path, "SELECT Ansager FROM wertung;"), stored);
    }

    void updateReplacesAndRefusesBadIds()
    {
        Wertung_t w = distinctWertung();
        const int id = db->insertWertung(&w);
        // Created after the insert, so that signal is not counted. The refused calls must add
        // none, and the two successful updates further down bring the count to 2.
        QSignalSpy changed(db, &WertungListeDB::signalWertungChanged);

        Wertung_t zero = ResultsFixture::wertung(9, 9, 1, 1);
        QVERIFY(!db->updateWertung(&zero));
        QCOMPARE(db->lastError, QString("updateWertung(): Der angegebene Index ist ungültig (<=0)."));
        // Group numbers start at 1 and end at 30, so 31 is refused even with a valid id. The next
        // call has a valid group but the id 0.
        QVERIFY(!db->updateUebungsWertung(id, 31, 1, 1, 1, 1, 1));
        QVERIFY(!db->updateUebungsWertung(0, 1, 1, 1, 1, 1, 1));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(t.count("wertung"), 1);

        // A manual-entry group: 1230 hundredths as big-endian X/W, class 10 in P.
        QVERIFY(db->updateUebungsWertung(id, 5, 1230 >> 8, 1230 & 0xff, 0, 0, 10));
        // 1230 = 4 * 256 + 206. X6 still holds its 26, so the neighbouring group was not touched.
        QCOMPARE(RawSqlite::rows(path, "SELECT X5, W5, S5, O5, P5, X6 FROM wertung;").value(0),
            QStringList({ "4", "206", "0", "0", "10", "26" }));

        // w got its id from the insert but knows nothing of the group written in between.
        // updateWertung() stores the whole record, so X5 goes from 4 back to the 21 that w
        // carries.
        w.State = 6;
        w.AbzugAusf = 0;
        QVERIFY(db->updateWertung(&w));
        QCOMPARE(t.count("wertung"), 1);
        QCOMPARE(RawSqlite::rows(path, "SELECT State, AbzugAusf, X5 FROM wertung;").value(0),
            QStringList({ "6", "0", "21" }));
        QCOMPARE(changed.count(), 2);
    }

    void readsByFilter_data()
    {
        // Stored rows: 0 (sheet 1, outside), 1 (sheet 1, comp 1), 2 (sheet 2, comp 1), 3 (sheet 2, comp 2).
        QTest::addColumn<bool>("withFilter");
        QTest::addColumn<int>("idOf"); // index of the stored row whose id goes into the filter, -1 none
        QTest::addColumn<int>("wbId");
        QTest::addColumn<int>("wettId");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("no filter") << false << -1 << 0 << 0 << QList<int> { 0, 1, 2, 3 };
        // Zero means different things in the two fields. A sheet id of 0 leaves the sheet open,
        // while a competition id of 0 selects the results outside any competition. Only -1 leaves
        // the competition open.
        QTest::newRow("zeros: outside any competition") << true << -1 << 0 << 0 << QList<int> { 0 };
        QTest::newRow("any competition") << true << -1 << 0 << -1 << QList<int> { 0, 1, 2, 3 };
        QTest::newRow("one competition") << true << -1 << 0 << 1 << QList<int> { 1, 2 };
        QTest::newRow("sheet, any competition") << true << -1 << 1 << -1 << QList<int> { 0, 1 };
        QTest::newRow("sheet in competition") << true << -1 << 2 << 2 << QList<int> { 3 };
        // Sheet 1 and competition 0 alone would select row 0. The id of row 2 in the filter wins
        // over both.
        QTest::newRow("id overrides the rest") << true << 2 << 1 << 0 << QList<int> { 2 };
    }

    void readsByFilter()
    {
        QFETCH(bool, withFilter);
        QFETCH(int, idOf);
        QFETCH(int, wbId);
        QFETCH(int, wettId);
        QFETCH(QList<int>, expected);
        // Each pair is the sheet id and the competition id of one stored row, in the order of the
        // indexes used in the data.
        const int stored[4][2] = { { 1, 0 }, { 1, 1 }, { 2, 1 }, { 2, 2 } };
        QList<int> ids;
        for (const auto& s : stored) {
            Wertung_t w = ResultsFixture::wertung(s[0], s[1], 1, 100);
            ids << db->insertWertung(&w);
        }
        // Panel and time stamp are 0 here while the stored rows have panel 1 and time 100, so a
        // match shows that neither takes part in the filter.
        Wertung_t filter = ResultsFixture::wertung(wbId, wettId, 0, 0);
        if (idOf >= 0)
            filter.ID = ids.at(idOf);
        WertungList list;
        QVERIFY(db->getWertung(list, withFilter ? &filter : nullptr));
        QList<int> got;
        // Translates ids back into row indexes. A record that was never stored would become -1,
        // and the comparison also fixes the order of the read.
        for (Wertung_t* w : list)
            got << ids.indexOf(w->ID);
        QCOMPARE(got, expected);
        // The list owns the records the read put into it, so callers must not delete them
        // themselves.
        QVERIFY(list.autoDelete());
    }

    void headsReadAsFullRecords_data()
    {
        // Whatever a head column holds, the heads carry what the full read makes of it.
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("integer") << QByteArray("42");
        QTest::newRow("negative") << QByteArray("-7");
        QTest::newRow("null") << QByteArray("NULL");
        QTest::newRow("text with a number ahead") << QByteArray("'  42abc'");
        QTest::newRow("text without a number") << QByteArray("'abc'");
        QTest::newRow("non-ASCII text") << QByteArray("x'e4313233'");
        QTest::newRow("real") << QByteArray("3.9");
        // Beyond 2147483647, the largest qint32, so both reads have to narrow the stored number in
        // the same way.
        QTest::newRow("beyond the int range") << QByteArray("99999999999");
        QTest::newRow("below the int range") << QByteArray("-99999999999");
    }

    // The test does not say what an odd value turns into. It demands that getWertungHeads() and
    // getWertung() agree on it, since code judging from heads must see the same results as code
    // judging from full records.
    void headsReadAsFullRecords()
    {
        QFETCH(QByteArray, value);
        Wertung_t plain = ResultsFixture::wertung(3, 1, 2, 1700000000, 5);
        Wertung_t odd = ResultsFixture::wertung(4, 1, 1, 1700000100);
        QVERIFY(db->insertWertung(&plain) > 0 && db->insertWertung(&odd) > 0);
        QString error;
        // The value goes into the statement as SQL source text, so NULL, quoted text and the blob
        // literal reach the column with their own storage class. The WHERE clause leaves the row
        // of plain as it was inserted.
        const QByteArray sql = "UPDATE wertung SET WettID = " + value + ", Startnummer = " + value + ", timeStamp = "
            + value + ", State = " + value + ", Gericht = " + value + " WHERE ID = " + QByteArray::number(odd.ID) + ";";
        QVERIFY2(RawSqlite::exec(path, sql.constData(), &error), qPrintable(error));

        WertungList full;
        QVector<WertungHead> heads;
        QVERIFY(db->getWertung(full, nullptr));
        QVERIFY(db->getWertungHeads(heads));
        QCOMPARE(heads.count(), full.count());
        // Rows are paired by index, so both reads must also deliver the same order, even with odd
        // values in the time stamp and panel columns.
        for (int i = 0; i < full.count(); ++i) {
            const Wertung_t* w = full.at(i);
            const WertungHead& h = heads.at(i);
            const QVector<qint32> expected = { w->ID, w->WbID, w->WettID, w->timeStamp, w->State, w->Gericht };
            const QVector<qint32> got = { h.ID, h.WbID, h.WettID, h.timeStamp, h.State, h.Gericht };
            QCOMPARE(got, expected);
        }
    }

    void timesRows()
    {
        Wertung_t w = ResultsFixture::wertung(1, 0, 1, 100);
        const int id = db->insertWertung(&w);
        // No times row exists yet, so getZeiten() answers false, and the record itself carries a
        // total of 0.
        Zeiten_t none;
        QVERIFY(!db->getZeiten(id, &none));
        QCOMPARE(w.zeiten.total, quint16(0));

        // 65535 is the top of the unsigned 16-bit total, and -128 and 127 are the ends of a signed
        // byte. A wrong width or sign on the way through the file would change them.
        const Zeiten_t first = { 65535, -128, 127, 0, 1, -1, 5 };
        const Zeiten_t second = { 7, 7, 7, 7, 7, 7, 7 };
        QVERIFY(db->insertZeiten(id, &first));
        // A second row for the same result is accepted, but the read below must still return the
        // first one.
        QVERIFY(db->insertZeiten(id, &second));
        Wertung_t read;
        QVERIFY(db->getWertungByID(&read, id));
        QVERIFY(memcmp(&read.zeiten, &first, sizeof(first)) == 0);
    }

    void deletedResultsTakeTheirTimes()
    {
        Wertung_t a = ResultsFixture::wertung(1, 4, 1, 100);
        Wertung_t b = ResultsFixture::wertung(2, 4, 1, 100);
        db->insertWertung(&a);
        // b has to be inserted last. SQLite hands a freed row id out again when it was the highest
        // in the table, which the reuse further down depends on.
        const int last = db->insertWertung(&b);
        const Zeiten_t z = { 300, 1, 2, 3, 4, 5, 6 };
        QVERIFY(db->insertZeiten(a.ID, &z));
        QVERIFY(db->insertZeiten(last, &z));

        QSignalSpy removed(db, &WertungListeDB::signalWertungRemoved);
        // The argument is a sheet id, not a result id: only b, on sheet 2, goes, and the times of
        // a stay. The signal carries 0 instead of a result id.
        QVERIFY(db->deleteWertung(2));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.at(0).at(0).toInt(), 0);
        QCOMPARE(t.count("zeiten"), 1);

        // The freed row id comes back for the next result, which must not inherit the old time.
        Wertung_t c = ResultsFixture::wertung(3, 4, 1, 100);
        QCOMPARE(db->insertWertung(&c), last);
        QCOMPARE(c.zeiten.total, quint16(0));

        // A sheet id of 0 deletes the results of all sheets together with their times.
        QVERIFY(db->deleteWertung(0));
        QCOMPARE(t.count("wertung"), 0);
        QCOMPARE(t.count("zeiten"), 0);
    }

    void removeSingleResult()
    {
        Wertung_t inComp = ResultsFixture::wertung(1, 4, 1, 100);
        Wertung_t outside = ResultsFixture::wertung(1, 0, 1, 100);
        db->insertWertung(&inComp);
        db->insertWertung(&outside);
        const Zeiten_t z = { 90, 0, 0, 0, 0, 0, 0 };
        db->insertZeiten(outside.ID, &z);
        QSignalSpy removed(db, &WertungListeDB::signalWertungRemoved);

        // A result that belongs to a competition is refused, and so is the id 0. Only the result
        // stored outside a competition may be removed singly, and its times row goes with it.
        QVERIFY(!db->removeWertung(inComp.ID));
        QCOMPARE(db->lastError, QString("Wettkampf Wertungen können nicht gelöscht werden!"));
        QVERIFY(!db->removeWertung(0));
        QVERIFY(db->removeWertung(outside.ID));
        QCOMPARE(removed.count(), 1);
        // Here the signal names the removed result, unlike deleteWertung(), which sends 0.
        QCOMPARE(removed.at(0).at(0).toInt(), outside.ID);
        QCOMPARE(t.count("wertung"), 1);
        QCOMPARE(t.count("zeiten"), 0);
    }

    void officialsNames()
    {
        // Each triple is Obmann, Ansager, Schreiber. Names are collected record by record in that
        // order, empty ones are skipped, and a repeat is dropped regardless of case or field:
        // meier falls to the earlier Meier, and the second Ansager A is dropped although it stands
        // in another field.
        const char* names[][3]
            = { { "Meier", "Ansager A", "" }, { "meier", "Schulz", "Ansager A" }, { "Lang", "", "Schulz" } };
        for (const auto& n : names) {
            Wertung_t w = ResultsFixture::wertung(1, 5, 1, 100);
            strcpy(w.Obmann, n[0]);
            strcpy(w.Ansager, n[1]);
            strcpy(w.Schreiber, n[2]);
            db->insertWertung(&w);
        }
        // Belongs to competition 6, so its name must not appear in the list for competition 5.
        Wertung_t other = ResultsFixture::wertung(1, 6, 1, 100);
        strcpy(other.Obmann, "Fremd");
        db->insertWertung(&other);
        QStringList got;
        QVERIFY(db->getKampfrichterNamen(got, 5));
        QCOMPARE(got, QStringList({ "Meier", "Ansager A", "Schulz", "Lang" }));
    }

    void outOfCompetition()
    {
        QSignalSpy changed(db, &WertungListeDB::signalStarterChanged);
        db->insertOOC(3, 11);
        db->insertOOC(3, 11);
        db->insertOOC(3, 12);
        db->insertOOC(4, 11);
        QCOMPARE(t.count("OOC"), 3);
        // Four calls but three signals: repeating the mark of sheet 11 in competition 3 neither
        // adds a row nor announces a change.
        QCOMPARE(changed.count(), 2 + 1);
        QVERIFY(db->isOOC(3, 11));
        QVERIFY(!db->isOOC(3, 13));
        // The 99 must be gone afterwards: getOOC() replaces the content of the list instead of
        // appending to it.
        QList<int> wbs { 99 };
        db->getOOC(3, wbs);
        QCOMPARE(wbs, QList<int>({ 11, 12 }));

        changed.clear();
        // Sheet 13 has no mark in this competition, yet the removal still signals, with the sheet
        // id as argument.
        db->removeOOC(3, 13);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 13);
    }

    void competitionGuard()
    {
        WettkampfEintrag_t comp;
        comp.Name = "Pokal";
        const int wett = db->insertWettkampf(&comp);
        QVERIFY(wett > 0);
        db->insertOOC(wett, 7);
        Wertung_t w = ResultsFixture::wertung(7, wett, 1, 100);
        db->insertWertung(&w);

        // The refusal must come before anything is deleted, so the competition's mark and its own
        // row are both still counted below.
        QVERIFY(!db->removeWettkampf(wett));
        QCOMPARE(db->lastError, QString("Der Wettkampf kann nicht gelöscht werden, weil Wertungen zugeordnet sind!"));
        QCOMPARE(t.count("OOC"), 1);
        QCOMPARE(t.count("wettkampf"), 1);

        // Another competition's marks, of the same sheet too, outlive this one.
        db->insertOOC(wett + 1, 7);
        db->insertOOC(wett + 1, 8);
        // Once no result refers to the competition, the same removal succeeds. Of the three marks
        // then stored, only the one of this competition goes.
        QVERIFY(db->deleteWertung(0));
        QVERIFY(db->removeWettkampf(wett));
        QCOMPARE(t.count("OOC"), 2);
        QVERIFY(db->isOOC(wett + 1, 7));
        QVERIFY(db->isOOC(wett + 1, 8));
        QVERIFY(!db->isOOC(wett, 7));
        QCOMPARE(t.count("wettkampf"), 0);
    }

    void sheetAndBulkGuards()
    {
        const int rider = ResultsFixture::athlete(*db, 0, "Eva", "Rad");
        const int wb = ResultsFixture::sheet(*db, 1, "Eva Rad", { rider });
        const int free = ResultsFixture::sheet(*db, 1, "Ohne Wertung");
        QVERIFY(wb > 0 && free > 0);
        // Stored with competition 0. A result outside any competition protects its sheet just as
        // one inside does.
        Wertung_t outside = ResultsFixture::wertung(wb, 0, 1, 100);
        db->insertWertung(&outside);
        db->insertOOC(2, free);
        db->insertOOC(2, wb);
        QSignalSpy removed(db, &WertungListeDB::signalStarterRemoved);

        const QString refused = "Der Starter kann nicht gelöscht werden, weil Wertungen zugeordnet sind!";
        QVERIFY(!db->removeStarter(wb));
        QCOMPARE(db->lastError, refused);
        QVERIFY(!db->removeStarter(0)); // any result at all refuses it
        QCOMPARE(db->lastError, refused);
        QVERIFY(!db->deleteAllStarter());
        QCOMPARE(db->lastError, refused);
        // Refused for a different reason than the calls above: the rider is still entered in a
        // sheet.
        QVERIFY(!db->deleteAllSportler());
        QCOMPARE(db->lastError, QString("Der Sportler ist noch in Wertungsbögen enthalten!"));
        // A refused bulk deletion is complete in its refusal: even the sheet without results
        // stays, and no signal is sent.
        QCOMPARE(t.count("starter"), 2);
        QCOMPARE(removed.count(), 0);

        // A removed sheet takes its out-of-competition marks along: its id may come back.
        QVERIFY(db->removeStarter(free));
        QCOMPARE(RawSqlite::rows(path, "SELECT competition, wb FROM OOC;"),
            QList<QStringList>({ { "2", QString::number(wb) } }));

        QVERIFY(db->deleteWertung(0));
        QVERIFY(db->deleteAllStarter());
        QCOMPARE(t.count("starter"), 0);
        // The single removal above has already signalled, so the last entry is checked. Deleting
        // all sheets sends 0 in place of a sheet id.
        QCOMPARE(removed.last().at(0).toInt(), 0);
    }

    void athletesInTeamsAreKept()
    {
        const int rider = ResultsFixture::athlete(*db, 0, "Tom", "Team");
        Team_t team;
        // Zeroing the structure leaves the remaining rider places empty, so that rider is the one
        // athlete the team refers to.
        memset(&team, 0, sizeof(team));
        team.Diszi = 4;
        team.s0 = rider;
        QVERIFY(db->insertTeam(&team) > 0);
        QVERIFY(!db->deleteAllSportler());
        QCOMPARE(db->lastError, QString("Der Sportler ist noch in Teams enthalten!"));
        QCOMPARE(t.count("sportler"), 1);

        // insertTeam() has filled in team.ID. With the team gone, nothing holds the athlete any
        // more, and the bulk deletion sends a single signal.
        QVERIFY(db->removeTeam(team.ID));
        QSignalSpy removed(db, &WertungListeDB::signalSportlerRemoved);
        QVERIFY(db->deleteAllSportler());
        QCOMPARE(t.count("sportler"), 0);
        QCOMPARE(removed.count(), 1);
    }

    void changeSheetWithResults_data()
    {
        QTest::addColumn<QList<int>>("states"); // one stored result per state, in competitions 1, 2, ...
        QTest::addColumn<bool>("changeCode");
        QTest::addColumn<bool>("hookRefuses");
        // The answer of updateStarter(): 1 when the sheet was stored, 0 when the write was
        // refused, -1 when results forbid the change.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("resultsLeft");
        // A score (state 4) forbids a change of the exercise code but not of the name. Absences (5
        // and 6) never forbid it; they are deleted along with a successful change, whatever was
        // changed.
        QTest::newRow("scored, name changed") << QList<int> { 4 } << false << false << 1 << 1;
        QTest::newRow("scored, code changed") << QList<int> { 4 } << true << false << -1 << 1;
        QTest::newRow("lone Attest, code changed") << QList<int> { 5 } << true << false << 1 << 0;
        QTest::newRow("lone Fehlt, name changed") << QList<int> { 6 } << false << false << 1 << 0;
        QTest::newRow("lone Fehlt, write refused") << QList<int> { 6 } << true << true << 0 << 1;
        // One score in any competition is enough to refuse the new code, and then the absence
        // stays as well.
        QTest::newRow("Attest and a score elsewhere") << QList<int> { 5, 4 } << true << false << -1 << 2;
        QTest::newRow("absent wherever stored") << QList<int> { 6, 5 } << true << false << 1 << 0;
        QTest::newRow("no results, code changed") << QList<int> {} << true << false << 1 << 0;
    }

    void changeSheetWithResults()
    {
        QFETCH(QList<int>, states);
        QFETCH(bool, changeCode);
        QFETCH(bool, hookRefuses);
        QFETCH(int, answer);
        QFETCH(int, resultsLeft);
        const int wb = ResultsFixture::sheet(*db, 1, "Vorher");
        // Result i goes into competition i + 1, so two states never meet in the same competition.
        for (int i = 0; i < states.size(); ++i) {
            Wertung_t w = ResultsFixture::wertung(wb, i + 1, 1, 100, states.at(i));
            db->insertWertung(&w);
        }
        Starter_t s;
        QVERIFY(db->getStarterByID(s, wb));
        // The name changes in each case, so the stored name tells afterwards whether the sheet was
        // written.
        strcpy(s.WbName, "Nachher");
        if (changeCode)
            strcpy(s.u[1], "1002b");
        // The hook passes ok by reference, and clearing it makes updateStarter() answer 0. The
        // absence must then survive, because the change it would have made way for did not happen.
        if (hookRefuses)
            connect(db, &MeldeListeDB::starterHook, db, [](Starter_t&, bool& ok) { ok = false; });

        QCOMPARE(db->updateStarter(&s), answer);
        QCOMPARE(t.count("wertung"), resultsLeft);
        const QString storedName = RawSqlite::value(path, "SELECT WbName FROM starter;");
        QCOMPARE(storedName, QString(answer == 1 ? "Nachher" : "Vorher"));
        if (answer == -1)
            QCOMPARE(db->lastError, QString("Der Starter kann nicht geändert werden, weil Wertungen zugeordnet sind!"));
    }

    void replaceIsAllOrNothing_data()
    {
        QTest::addColumn<bool>("withSheet");
        QTest::newRow("results only") << false;
        QTest::newRow("with a changed sheet") << true;
    }

    void replaceIsAllOrNothing()
    {
        QFETCH(bool, withSheet);
        const int wb = ResultsFixture::sheet(*db, 1, "Anna", {}, 0, "1011a");
        // Two panels with times rows form the old state of competition 3. The replacement brings
        // three panels, so it cannot succeed by merely overwriting existing rows.
        for (int panel = 1; panel <= 2; ++panel) {
            Wertung_t old = ResultsFixture::wertung(wb, 3, panel, 1000 + panel);
            QVERIFY(db->insertWertung(&old) > 0);
            Zeiten_t z { quint16(60 + panel), 1, 2, 3, 4, 5, 6 };
            QVERIFY(db->insertZeiten(old.ID, &z));
        }
        // The same sheet scored in another competition of the file is not the replacement's business.
        Wertung_t otherCompetition = ResultsFixture::wertung(wb, 7, 1, 999);
        QVERIFY(db->insertWertung(&otherCompetition) > 0);
        const QList<QStringList> before = RawSqlite::rows(path, "SELECT * FROM wertung ORDER BY ID;");
        const QList<QStringList> sheetBefore = RawSqlite::rows(path, "SELECT * FROM starter;");

        Starter_t changed;
        QVERIFY(db->getStarterByID(changed, wb));
        strcpy(changed.u[0], "1011b");
        // Builds a new list for each attempt, because replaceWertungen() writes ids into the
        // records it is given. Sheet id and time stamp start at 0, and the call has to fill them
        // in.
        auto panels = [&] {
            auto* list = new WertungList;
            list->setAutoDelete(true);
            for (int panel = 1; panel <= 3; ++panel) {
                auto* w = new Wertung_t(ResultsFixture::wertung(0, 3, panel, 0));
                w->AbzugAusf = 100 * panel;
                list->append(w);
            }
            return list;
        };

        // The third panel's row cannot be written: nothing of the replacement stays.
        QVERIFY(RawSqlite::exec(path,
            "CREATE TRIGGER refuse_third BEFORE INSERT ON wertung WHEN NEW.Gericht = 3 "
            "BEGIN SELECT RAISE(ABORT, 'disk full'); END;"));
        // The scoped pointer deletes the list, and the list, set to auto-delete, deletes its
        // records.
        QScopedPointer<WertungList> failing(panels());
        QSignalSpy changedSignals(db, &WertungListeDB::signalWertungChanged);
        QSignalSpy sheetSignals(db, &MeldeListeDB::signalStarterChanged);
        // What a receiver of the sheet's signal finds in the file, read through another connection.
        QList<QStringList> seenBySignal;
        // The slot runs while the signal is being sent. A separate connection sees committed data
        // only, so finding the new rows here proves that results and sheet were committed before
        // anyone was told.
        connect(db, &MeldeListeDB::signalStarterChanged, this, [&] {
            seenBySignal = RawSqlite::rows(path, "SELECT WettID, Gericht FROM wertung ORDER BY WettID, Gericht;");
        });
        // RAISE(ABORT) undoes just the failing statement and leaves the transaction open. The
        // deleted old rows and the first two new panels are therefore restored only if the call
        // rolls back the whole replacement, including the changed sheet.
        QVERIFY(!db->replaceWertungen(wb, 3, *failing, withSheet ? &changed : nullptr));
        QVERIFY2(db->lastError.contains("disk full"), qPrintable(db->lastError));
        QCOMPARE(RawSqlite::rows(path, "SELECT * FROM wertung ORDER BY ID;"), before);
        QCOMPARE(RawSqlite::rows(path, "SELECT * FROM starter;"), sheetBefore);
        QCOMPARE(t.count("zeiten"), 2);
        QCOMPARE(changedSignals.count(), 0);
        QCOMPARE(sheetSignals.count(), 0);

        QVERIFY(RawSqlite::exec(path, "DROP TRIGGER refuse_third;"));
        QScopedPointer<WertungList> good(panels());
        QVERIFY2(db->replaceWertungen(wb, 3, *good, withSheet ? &changed : nullptr), qPrintable(db->lastError));
        // Three new panels plus the untouched result of competition 7. The two old times rows went
        // with the results they belonged to.
        QCOMPARE(t.count("wertung"), 4);
        QCOMPARE(t.count("zeiten"), 0);
        // One signal per stored panel. The count also shows that the failed attempt has left no
        // late signals behind.
        QCOMPARE(changedSignals.count(), 3);
        QCOMPARE(sheetSignals.count(), withSheet ? 1 : 0);
        if (withSheet)
            QCOMPARE(seenBySignal, QList<QStringList>({ { "3", "1" }, { "3", "2" }, { "3", "3" }, { "7", "1" } }));
        QCOMPARE(RawSqlite::rows(path, "SELECT AbzugAusf, timeStamp FROM wertung WHERE WettID = 7;"),
            QList<QStringList>({ { "0", "999" } }));
        for (int panel = 1; panel <= 3; ++panel) {
            // The caller's records carry the new ids, the sheet id and a time stamp after the
            // call, and each id leads to the row with that panel's own deduction.
            const Wertung_t* w = good->at(panel - 1);
            QVERIFY(w->ID > 0);
            QCOMPARE(w->WbID, wb);
            QVERIFY(w->timeStamp > 0);
            Wertung_t read;
            QVERIFY(db->getWertungByID(&read, w->ID));
            QCOMPARE(read.AbzugAusf, 100 * panel);
        }
        Starter_t stored;
        QVERIFY(db->getStarterByID(stored, wb));
        QCOMPARE(QByteArray(stored.u[0]), QByteArray(withSheet ? "1011b" : "1011a"));
    }

    void teamNames()
    {
        Verein_t club;
        memset(&club, 0, sizeof(club));
        strcpy(club.Name, "RV Musterstadt");
        const int c = db->insertVerein(&club);
        QList<int> riders;
        for (const char* last : { "Eins", "Zwei", "Drei", "Vier" })
            riders << ResultsFixture::athlete(*db, c, "Anna", last);
        ResultsFixture::sheet(*db, 4, "RV Musterstadt", riders, c);
        ResultsFixture::sheet(*db, 4, "RV Musterstadt 2", riders, c); // same team, second sheet
        // The same four riders with the last two swapped. The order of the riders counts, so this
        // is a second team, while the two sheets above fold into one.
        ResultsFixture::sheet(*db, 4, "RV Musterstadt II", { riders[0], riders[1], riders[3], riders[2] }, c);
        ResultsFixture::sheet(*db, 1, "Anna Eins", { riders[0] }, c);

        QPtrList<Mannschaft_t*> teams;
        QVERIFY(db->getDisziMannschaften(teams, 4));
        QCOMPARE(teams.count(), 2);
        QCOMPARE(QString::fromUtf8(teams.at(0)->Name), QString("RV Musterstadt"));

        // Works on a copy, so the entry in the list keeps its old name.
        Mannschaft_t named = *teams.at(1);
        strcpy(named.Name, "Die \"Vier\"");
        QVERIFY(db->setMannschaftName(&named));
        QCOMPARE(QString::fromUtf8(named.Name), QString("Die 'Vier'"));
        // Naming the same team again replaces the earlier name, which is why the table still has
        // one row.
        strcpy(named.Name, "Die Vier");
        QVERIFY(db->setMannschaftName(&named));
        QCOMPARE(t.count("mannschaft"), 1);

        // Without a filter the teams of all disciplines are read. The count of 3 also shows that
        // the list was emptied first, since the two earlier entries would otherwise make it 5.
        QVERIFY(db->getMannschaften(teams, nullptr));
        QCOMPARE(teams.count(), 3); // two teams of 4er and one single
        QStringList got;
        for (Mannschaft_t* m : teams)
            got << QString::fromUtf8(m->Name);
        // Checks that the names are contained and leaves the order of the teams open.
        QVERIFY2(got.contains("Die Vier") && got.contains("RV Musterstadt"), qPrintable(got.join('|')));
    }

    void refusesAnEntriesFile()
    {
        const QString entries = t.filePath("entries.ldb");
        {
            // The inner block closes the entries file by destroying m before its bytes are read
            // for comparison.
            MeldeListeDB m;
            QVERIFY(m.open(entries));
        }
        const QByteArray before = TestDatabase<WertungListeDB>::fileBytes(entries);
        WertungListeDB results;
        // The refusal has to come before any write: opening the wrong type must not add tables or
        // change a byte of the user's entries.
        QVERIFY(!results.open(entries));
        QCOMPARE(results.lastError, QString("Dies ist keine Datenbank vom erforderlichen Typ!"));
        QCOMPARE(TestDatabase<WertungListeDB>::fileBytes(entries), before);
    }
};

// The test class is declared in a .cpp file, so its moc output has to be included after it.
// Without that, the Q_OBJECT members would have no definition.
QTEST_MAIN(TestWertungListeDB)
#include "tst_wertunglistedb.moc"
