/*
 * Converts between records in memory and their wire forms: birth dates to and from 16 bits, and a
 * panel's result to and from the big-endian FullWertung. The two result functions mirror each
 * other field by field, so a change to one needs the same change in the other.
 */
#include "netchiefrecords.h"

#include "core/wertunglistedb.h"

#include <QDateTime>
#include <cstring>

quint16 packBirthDate(int year, int month, int day)
{
    // 15 March 2009 becomes 9 * 512 + 2 * 32 + 15 = 4687.
    return quint16(((year % 100) << 9) | (((month - 1) & 15) << 5) | (day & 31));
}

quint16 packSportlerBirth(qint64 jahrgang, const QString& birthYearText)
{
    if (jahrgang < -3000 || jahrgang > 3000) {
        const QDate date = QDateTime::fromSecsSinceEpoch(jahrgang, Qt::UTC).date();
        if (date.isValid())
            return packBirthDate(date.year(), date.month(), date.day());
    }
    const uint year = birthYearText.trimmed().toUInt();
    // "2010" gives 10 * 512 + 1 = 5121, which unpacks as 1 January. Text that is not a number
    // reads as 0 and gives 1.
    return quint16((year % 100) * 512 + 1);
}

QDate unpackBirthDate(quint16 packed, int currentYear)
{
    const int day = packed & 31;
    const int month = ((packed >> 5) & 15) + 1;
    const int yy = packed >> 9;
    // With currentYear 2024, the digits 24 give 2024 and 30 gives 1930.
    int century = currentYear - currentYear % 100;
    // A birth year never lies in the future.
    if (yy > currentYear % 100)
        century -= 100;
    return QDate(century + yy, month, day);
}

void wertungToFull(const Wertung_t& w, FullWertung& f)
{
    // Also zeroes the reserved bytes, so no leftover memory travels.
    memset(&f, 0, sizeof f);
    f.AbzugSchw = qToBigEndian<qint32>(w.AbzugSchw);
    f.AbzugAusf = qToBigEndian<qint32>(w.AbzugAusf);
    f.Startnummer = qToBigEndian<quint16>(quint16(w.Startnummer));
    f.State = qint8(w.State);
    for (int i = 0; i < 9; ++i) {
        f.taktisch[i].PKT = qToBigEndian<qint32>(w.taktisch[i].PKT);
        f.taktisch[i].LFD = w.taktisch[i].LFD;
        f.taktisch[i].CNT = w.taktisch[i].CNT;
    }
    static_assert(sizeof f.marks == sizeof w.marks, "one mark group is five bytes");
    memcpy(f.marks, w.marks, sizeof f.marks);
}

void fullToWertung(const FullWertung& f, Wertung_t& w)
{
    memset(&w, 0, sizeof w);
    w.AbzugSchw = qFromBigEndian(f.AbzugSchw);
    w.AbzugAusf = qFromBigEndian(f.AbzugAusf);
    w.Startnummer = qFromBigEndian(f.Startnummer);
    w.State = f.State;
    for (int i = 0; i < 9; ++i) {
        w.taktisch[i].PKT = qFromBigEndian(f.taktisch[i].PKT);
        w.taktisch[i].LFD = f.taktisch[i].LFD;
        w.taktisch[i].CNT = f.taktisch[i].CNT;
    }
    memcpy(w.marks, f.marks, sizeof f.marks);
}
