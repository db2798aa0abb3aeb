/*
 * Checks how NetImport turns one fixed-layout NetStarter_t record into club, athlete, starter and
 * result lists. wireRecord() builds the record byte by byte, and tests that need one pass its
 * address to the importer, which then fills the lists. In readsTheRecord() the lists build on one
 * another: clubs come first, then athletes that refer to a club by ID, then the starter that
 * refers to both. The other tests vary one input: no record at all, the status byte, the year used
 * for two-digit birth years, or texts that fill their field without a NUL.
 */
#include "core/lumoclock.h"
#include "core/wertunglistedb.h"
#include "import/netimport.h"
#include "net/netchiefrecords.h"

#include <QDateTime>
#include <QtTest>
#include <cstring>

namespace {

// High byte first: 258 (0x0102) is stored as 01 02. Its two bytes differ, so an importer reading
// them in the wrong order would report 513.
void put16(uchar* p, int value)
{
    p[0] = uchar(value >> 8);
    p[1] = uchar(value);
}

// Copies no NUL. The text ends only because wireRecord() zeroes the record beforehand, so it must
// be shorter than its field.
void putText(uchar* p, const char* text)
{
    memcpy(p, text, strlen(text));
}

// A starter message record as it comes off the wire, built byte by byte.
NetStarter_t wireRecord(int status = 0)
{
    NetStarter_t rec;
    memset(&rec, 0, sizeof rec);
    uchar* b = reinterpret_cast<uchar*>(&rec);
    putText(b + 0, "RV Musterstadt");
    putText(b + 32, "Anna / Ben");
    // Rider 0: 4 May 1999; rider 1: 31 January 2010; rider 2 has no last name; rider 3: same as 0.
    put16(b + 64, 99 * 512 + 4 * 32 + 4);
    b[66] = 2;
    putText(b + 68, "Anna");
    putText(b + 100, "Müller");
    // A date packs the last two digits of the year from bit 9 up, the month counted from 0 in bits
    // 5 to 8, and the day in the low five bits. Here 10 * 512 + 0 * 32 + 31 = 5151 is 31 January
    // of year 10. Each rider takes 68 bytes, so rider 1's date, at 64 for rider 0, is at 132.
    put16(b + 64 + 68, 10 * 512 + 0 * 32 + 31);
    b[66 + 68] = 1;
    putText(b + 68 + 68, "Ben");
    putText(b + 100 + 68, "Kurz");
    putText(b + 68 + 2 * 68, "Carl");
    // Same date as rider 0 and the same name in other letter case. The slot's third byte stays 0
    // here but is 2 for rider 0, so the match must not depend on it.
    put16(b + 64 + 3 * 68, 99 * 512 + 4 * 32 + 4);
    putText(b + 68 + 3 * 68, "ANNA");
    putText(b + 100 + 3 * 68, "müller");
    b[472] = 2;
    b[473] = 2;
    b[474] = 4;
    b[475] = uchar(status);
    putText(b + 476, "BDR");
    putText(b + 508, "GER");
    put16(b + 512, 0x0102); // 258
    put16(b + 514, 2022);
    putText(b + 516, "2101a");
    // An exercise field without its NUL: the code is cut to seven characters.
    memcpy(b + 516 + 8, "22222222", 8);
    return rec;
}

// A deep copy, so a snapshot taken before the import keeps the old bytes even if the record
// changes later.
QByteArray bytes(const NetStarter_t& rec)
{
    return QByteArray(reinterpret_cast<const char*>(&rec), int(sizeof rec));
}

} // namespace

class TestNetImport : public QObject
{
    Q_OBJECT

private slots:
    void withoutRecord()
    {
        NetImport imp;
        QVERIFY(imp.silent);
        QVERIFY(imp.fileName.isNull());
        QCOMPARE(imp.metaObject()->className(), "MeldeImporter");
        QCOMPARE(imp.getReglementVersion(), 2006);
        QCOMPARE(imp.getStartNummer(), -1);
        QVERIFY(!imp.isOutOfCompetition());
        QPtrList<Verein_t*> vereine;
        QPtrList<Sportler_t*> sportler;
        QPtrList<Starter_t*> starter;
        QPtrList<Wertung_t*> wertungen;
        vereine.setAutoDelete(true);
        // This old entry shows that the list is emptied even though the import returns false;
        // auto-delete makes the list free it.
        vereine.append(new Verein_t());
        QVERIFY(!imp.ImportVereine(vereine));
        QVERIFY(vereine.isEmpty());
        QVERIFY(!imp.ImportSportler(sportler, vereine));
        QVERIFY(!imp.ImportStarter(starter, sportler, vereine));
        QVERIFY(!imp.ImportWertungen(wertungen));
        Wettkampf_t w;
        QVERIFY(!imp.ImportWettbewerb(w));
        QVERIFY(imp.errorText.isEmpty());
    }

    void readsTheRecord()
    {
        const NetStarter_t rec = wireRecord();
        const QByteArray original = bytes(rec);
        NetImport imp(&rec);
        // Fixes the year against which two-digit birth years are read: with 2024, 99 becomes 1999
        // and 10 becomes 2010. Otherwise the expected dates would depend on the clock.
        imp.setCurrentYear(2024);
        // Handing the same record over again changes nothing.
        imp.setStarter(&rec);
        QCOMPARE(imp.getStartNummer(), 258);
        QCOMPARE(imp.getReglementVersion(), 2022);

        QPtrList<Verein_t*> vereine;
        vereine.setAutoDelete(true);
        QVERIFY(imp.ImportVereine(vereine));
        QVERIFY(imp.ImportVereine(vereine)); // the same club, not twice
        QCOMPARE(vereine.count(), 1);
        QCOMPARE(vereine.at(0)->ID, 1);
        QCOMPARE(QByteArray(vereine.at(0)->Name), QByteArray("RV Musterstadt"));
        QCOMPARE(QByteArray(vereine.at(0)->Verband), QByteArray("BDR"));

        QPtrList<Sportler_t*> sportler;
        sportler.setAutoDelete(true);
        QVERIFY(imp.ImportSportler(sportler, vereine));
        // Four riders are filled in but two remain: rider 2 lacks a last name and rider 3 repeats
        // rider 0.
        QCOMPARE(sportler.count(), 2);
        const Sportler_t* anna = sportler.at(0);
        QCOMPARE(anna->ID, 1);
        QCOMPARE(anna->Verein, 1);
        QCOMPARE(anna->m_w, 2);
        QCOMPARE(QString::fromUtf8(anna->Nachname), QStringLiteral("Müller"));
        QCOMPARE(QByteArray(anna->Nation), QByteArray("GER"));
        // Jahrgang holds the full birth date as seconds since 1970 at noon UTC, here 925819200,
        // not just a year.
        QCOMPARE(anna->Jahrgang, int(QDateTime(QDate(1999, 5, 4), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));
        QCOMPARE(sportler.at(1)->ID, 2);
        QCOMPARE(
            sportler.at(1)->Jahrgang, int(QDateTime(QDate(2010, 1, 31), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()));

        QPtrList<Starter_t*> starter;
        starter.setAutoDelete(true);
        QVERIFY(imp.ImportStarter(starter, sportler, vereine));
        QCOMPARE(starter.count(), 1);
        const Starter_t* s = starter.at(0);
        QCOMPARE(s->ID, 0);
        QCOMPARE(s->Verein, 1);
        QCOMPARE(QByteArray(s->WbName), QByteArray("Anna / Ben"));
        QCOMPARE(s->m_w, 2);
        QCOMPARE(s->Diszi, 2);
        QCOMPARE(s->AK, 4);
        QCOMPARE(s->Startnummer, 258);
        // These are athlete IDs from the list above; 0 marks a free place.
        QCOMPARE(s->s0, 1);
        QCOMPARE(s->s1, 2);
        QCOMPARE(s->s2, 0);
        QCOMPARE(QByteArray(s->u[0]), QByteArray("2101a"));
        QCOMPARE(QByteArray(s->u[1]), QByteArray("2222222"));
        QCOMPARE(QByteArray(s->u[2]), QByteArray());

        QPtrList<Wertung_t*> wertungen;
        QVERIFY(!imp.ImportWertungen(wertungen));
        // The test never switched this on, so the importer does, even when it has no result to
        // add.
        QVERIFY(wertungen.autoDelete());
        QVERIFY(!imp.isOutOfCompetition());

        // The importer reads; the received record stays as it came.
        QCOMPARE(bytes(rec), original);
    }

    void status_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("state"); // 0: no result
        QTest::addColumn<bool>("ooc");
        QTest::newRow("none") << 0 << 0 << false;
        QTest::newRow("Fehlt") << 1 << 6 << false;
        QTest::newRow("Attest") << 2 << 5 << false;
        QTest::newRow("out of competition") << 3 << 0 << true;
    }

    // Status 1 or 2 yields one result whose WbID is the start number; status 3 yields none and
    // shows only in isOutOfCompetition().
    void status()
    {
        QFETCH(int, status);
        QFETCH(int, state);
        QFETCH(bool, ooc);
        const NetStarter_t rec = wireRecord(status);
        NetImport imp(&rec);
        QCOMPARE(imp.isOutOfCompetition(), ooc);
        QPtrList<Wertung_t*> wertungen;
        QCOMPARE(imp.ImportWertungen(wertungen), state != 0);
        QCOMPARE(wertungen.count(), state ? 1 : 0);
        if (state) {
            QCOMPARE(wertungen.at(0)->State, state);
            QCOMPARE(wertungen.at(0)->WbID, 258);
            QCOMPARE(wertungen.at(0)->Gericht, 0);
        }
    }

    void birthYearFollowsTheClock()
    {
        const NetStarter_t rec = wireRecord();
        // Without setCurrentYear() the importer has to take the year from LumoClock. With 2024 on
        // the clock, the year expected below is 2024 - 24 + 10 = 2010.
        NetImport imp(&rec);
        QPtrList<Verein_t*> vereine;
        QPtrList<Sportler_t*> sportler;
        sportler.setAutoDelete(true);
        QVERIFY(imp.ImportSportler(sportler, vereine));
        const int year = LumoClock::instance().currentDateTime().date().year();
        // Year digits 10 lie before the current year's in this century.
        const QDate born = QDateTime::fromSecsSinceEpoch(sportler.at(1)->Jahrgang, Qt::UTC).date();
        QCOMPARE(born, QDate(year - year % 100 + 10, 1, 31));
    }

    // Every byte of these fields is filled, so only the field length can end the text. Copies are
    // cut to leave room for a NUL, 31 of 32 bytes and 3 of 4, while WbName keeps all 32. Reading
    // past the first name would run into "Müller" at byte 100.
    void unterminatedTexts()
    {
        NetStarter_t rec = wireRecord();
        uchar* b = reinterpret_cast<uchar*>(&rec);
        memset(b, 'V', 32);
        memset(b + 32, 'W', 32);
        memset(b + 68, 'F', 32);
        memset(b + 476, 'B', 32);
        memset(b + 508, 'N', 4);
        NetImport imp(&rec);
        QPtrList<Verein_t*> vereine;
        QPtrList<Sportler_t*> sportler;
        QPtrList<Starter_t*> starter;
        vereine.setAutoDelete(true);
        sportler.setAutoDelete(true);
        starter.setAutoDelete(true);
        QVERIFY(imp.ImportVereine(vereine));
        QCOMPARE(QByteArray(vereine.at(0)->Name), QByteArray(31, 'V'));
        QCOMPARE(QByteArray(vereine.at(0)->Verband), QByteArray(31, 'B'));
        QVERIFY(imp.ImportSportler(sportler, vereine));
        QCOMPARE(QByteArray(sportler.at(0)->Vorname), QByteArray(31, 'F'));
        QCOMPARE(QByteArray(sportler.at(0)->Nation), QByteArray(3, 'N'));
        QVERIFY(imp.ImportStarter(starter, sportler, vereine));
        QCOMPARE(QByteArray(starter.at(0)->WbName), QByteArray(32, 'W'));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc file has to be included below; the test
// slots are found through that meta-object.
QTEST_MAIN(TestNetImport)
#include "tst_netimport.moc"
