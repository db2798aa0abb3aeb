/*
 * Checks how score records and birth dates are turned into their compact wire form and back. Birth
 * dates are tested as tables, once for packing and once for unpacking, where the missing century
 * has to be worked out from the current year. For the scores, one fully filled record is converted
 * and its bytes are checked at fixed offsets, then it is sent through both directions and compared
 * as raw memory. That comparison includes padding, so the records are cleared or filled with a
 * pattern beforehand.
 */
#include "core/wertunglistedb.h"
#include "net/netchiefrecords.h"

#include <QDateTime>
#include <QtTest>
#include <cstring>

namespace {

// Gives the fields telling values, so that a swapped, shortened or byte-reversed field shows up.
// The memset also clears the padding, which the round trip compares.
Wertung_t filledWertung()
{
    Wertung_t w;
    memset(&w, 0, sizeof w);
    w.ID = 11;
    w.WbID = 12;
    w.WettID = 13;
    w.timeStamp = 14;
    w.Gericht = 2;
    qstrncpy(w.Obmann, "Obmann", sizeof w.Obmann);
    w.zeiten.total = 300;
    // Too large for a signed 16-bit number, so a wrong sign on the way would show.
    w.Startnummer = 0xBEEF;
    w.State = 4;
    w.AbzugSchw = -123456;
    w.AbzugAusf = 0x01020304;
    for (int i = 0; i < Wertung_t::TaktischCount; ++i) {
        // Row 8, for example, gets PKT 8995, LFD 11 and CNT 9, the numbers fullWertungLayout()
        // looks for.
        w.taktisch[i].PKT = 1000 * (i + 1) - 5;
        w.taktisch[i].LFD = quint8(i + 3);
        w.taktisch[i].CNT = quint8(i + 1);
    }
    // Fills all marks as one run of bytes. The step of 7 is odd, so a value comes back only after
    // 256 bytes and neighbouring bytes always differ.
    quint8* m = &w.marks[0].X;
    for (int i = 0; i < int(sizeof w.marks); ++i)
        m[i] = quint8(i * 7 + 1);
    return w;
}

} // namespace

class TestNetChiefRecords : public QObject
{
    Q_OBJECT

private slots:
    void packBirth_data()
    {
        QTest::addColumn<qint64>("jahrgang");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("packed");
        // Noon keeps the calendar day the same in time zones less than twelve hours from UTC.
        const qint64 born = QDateTime(QDate(2005, 3, 7), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
        // The packed form is year of the century * 512 + month counted from 0 * 32 + day. For 7
        // March 2005 that is 5 * 512 + 2 * 32 + 7 = 2631.
        QTest::newRow("birth day") << born << "" << 2631;
        // With a year only, the date becomes 1 January: 98 * 512 + 0 * 32 + 1 = 50177.
        QTest::newRow("birth year") << qint64(1998) << "1998" << 50177;
        QTest::newRow("year text not a number") << qint64(0) << "abc" << 1;
        QTest::newRow("31 December 1999") << QDateTime(QDate(1999, 12, 31), QTime(12, 0), Qt::UTC).toSecsSinceEpoch()
                                          << "" << (99 * 512 + 11 * 32 + 31);
        QTest::newRow("year bound") << qint64(3000) << "3000" << 1;
    }

    void packBirth()
    {
        QFETCH(qint64, jahrgang);
        QFETCH(QString, text);
        QFETCH(int, packed);
        QCOMPARE(int(packSportlerBirth(jahrgang, text)), packed);
    }

    void unpackBirth_data()
    {
        QTest::addColumn<int>("packed");
        QTest::addColumn<int>("currentYear");
        QTest::addColumn<QDate>("date");
        QTest::newRow("99 in 2024") << int(packBirthDate(1999, 5, 4)) << 2024 << QDate(1999, 5, 4);
        QTest::newRow("10 in 2024") << int(packBirthDate(2010, 1, 31)) << 2024 << QDate(2010, 1, 31);
        QTest::newRow("own year") << int(packBirthDate(2024, 12, 1)) << 2024 << QDate(2024, 12, 1);
        // The century is the latest one that does not put the year after the current one. In 2024
        // a 24 is still 2024, but a 25 becomes 1925.
        QTest::newRow("one after own year") << int(packBirthDate(2025, 2, 2)) << 2024 << QDate(1925, 2, 2);
        QTest::newRow("00 in 2100") << int(packBirthDate(2000, 6, 15)) << 2100 << QDate(2100, 6, 15);
        QTest::newRow("year only") << 50177 << 2024 << QDate(1998, 1, 1);
        QTest::newRow("packed 2631") << 2631 << 2030 << QDate(2005, 3, 7);
        // The last three rows are bit patterns that are no calendar date. They must give an
        // invalid QDate and not slide into a neighbouring month.
        QTest::newRow("day 0") << (5 * 512 + 2 * 32) << 2024 << QDate();
        QTest::newRow("month 16") << (5 * 512 + 15 * 32 + 1) << 2024 << QDate();
        QTest::newRow("30 February") << (5 * 512 + 1 * 32 + 30) << 2024 << QDate();
    }

    void unpackBirth()
    {
        QFETCH(int, packed);
        QFETCH(int, currentYear);
        QFETCH(QDate, date);
        QCOMPARE(unpackBirthDate(quint16(packed), currentYear), date);
    }

    void fullWertungLayout()
    {
        const Wertung_t w = filledWertung();
        FullWertung full;
        // The pattern makes a byte that wertungToFull() leaves unwritten differ from an accidental
        // zero.
        memset(&full, 0xAA, sizeof full);
        wertungToFull(w, full);
        const uchar* b = reinterpret_cast<const uchar*>(&full);
        QCOMPARE(qFromBigEndian<qint32>(b), -123456);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(b + 4), 4), QByteArray("\x01\x02\x03\x04", 4));
        QCOMPARE(qFromBigEndian<quint16>(b + 8), quint16(0xBEEF));
        QCOMPARE(int(b[10]), 4);
        // The rows of taktisch start at byte 12 and take 8 bytes each, so row 8 starts at 76: four
        // bytes of PKT, then LFD and CNT.
        QCOMPARE(qFromBigEndian<qint32>(b + 12 + 8 * 8), 8995);
        QCOMPARE(int(b[12 + 8 * 8 + 4]), 11);
        QCOMPARE(int(b[12 + 8 * 8 + 5]), 9);
        QCOMPARE(int(b[84]), 1); // X of exercise row 1
        QCOMPARE(int(b[234]), int(w.marks[Wertung_t::StartGroup].X));
        QCOMPARE(int(b[243]), int(w.marks[Wertung_t::EndGroup].P));
    }

    void fullWertungRoundTrip()
    {
        const Wertung_t w = filledWertung();
        FullWertung full;
        wertungToFull(w, full);
        Wertung_t back;
        // Every byte of the target starts wrong, so fullToWertung() has to set or clear all of it,
        // including fields that are not in the packet.
        memset(&back, 0x55, sizeof back);
        fullToWertung(full, back);

        Wertung_t expected = w;
        // What does not travel comes back cleared.
        expected.ID = expected.WbID = expected.WettID = expected.timeStamp = expected.Gericht = 0;
        memset(expected.Obmann, 0, sizeof expected.Obmann);
        memset(&expected.zeiten, 0, sizeof expected.zeiten);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(&back), sizeof back),
            QByteArray(reinterpret_cast<const char*>(&expected), sizeof expected));

        // State travels as a signed byte.
        Wertung_t negative = w;
        negative.State = -1;
        wertungToFull(negative, full);
        fullToWertung(full, back);
        // Read back as an unsigned byte this would be 255.
        QCOMPARE(back.State, -1);
    }
};

QTEST_MAIN(TestNetChiefRecords)
#include "tst_netchiefrecords.moc"
