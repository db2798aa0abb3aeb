#ifndef NETCHIEFRECORDS_H
#define NETCHIEFRECORDS_H

// Records of the messages between the office, a floor's Chief and the judges. The structs whose
// comment says "wire order" hold their multi-byte fields big-endian, exactly as they travel.

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QtEndian>
#include <cstddef>

struct Wertung_t;

// Qualification threshold of one category (host order in memory).
struct NetQuali_t
{
    qint16 combinedID;
    qint16 punkte; // hundredths
};
static_assert(sizeof(NetQuali_t) == 4, "NetQuali_t layout");
typedef QList<NetQuali_t> QualiList;

// A rider of a routine sheet sent to a Chief; wire order. A slot without a rider is all zero.
struct NetSprotler_t
{
    // Bits 15..9 year modulo 100, bits 8..5 month - 1, bits 4..0 day.
    quint16 geburt;
    quint8 m_w;
    quint8 reserved;
    char Vorname[32];
    char Nachname[32];

    quint16 hostGeburt() const { return qFromBigEndian(geburt); }
};
static_assert(sizeof(NetSprotler_t) == 68, "NetSprotler_t layout");

// A routine sheet sent to a Chief (message 4/3); wire order.
struct NetStarter_t
{
    enum Status { StatusNone = 0, StatusFehlt = 1, StatusAttest = 2, StatusOOC = 3 };

    char Verein[32];
    char WbName[32];
    NetSprotler_t sportler[6];
    quint8 m_w;
    quint8 Diszi;
    quint8 AK;
    quint8 status;
    char Verband[32];
    char Nation[4];
    quint16 Startnummer;
    // Year of the rule book's version date; 2006 without a rule book.
    quint16 Reglement;
    char u[30][8];

    int hostStartnummer() const { return qFromBigEndian(Startnummer); }
    int hostReglement() const { return qFromBigEndian(Reglement); }
};
static_assert(sizeof(NetStarter_t) == 756, "NetStarter_t layout");
static_assert(offsetof(NetStarter_t, m_w) == 472, "NetStarter_t layout");
static_assert(offsetof(NetStarter_t, Startnummer) == 512, "NetStarter_t layout");
static_assert(offsetof(NetStarter_t, u) == 516, "NetStarter_t layout");

// A tactical entry of a panel's result; wire order.
struct TaktischWertung
{
    qint32 PKT;
    quint8 LFD;
    quint8 CNT;
    quint8 reserved[2];
};
static_assert(sizeof(TaktischWertung) == 8, "TaktischWertung layout");

// One judging panel's result as it travels (messages 4/8 and 5/1); wire order. Mark groups 0..29
// are the exercise rows, 30 the start marks, 31 the end marks.
struct FullWertung
{
    qint32 AbzugSchw;
    qint32 AbzugAusf;
    quint16 Startnummer;
    qint8 State;
    quint8 reserved;
    TaktischWertung taktisch[9];
    quint8 marks[32][5];
};
static_assert(sizeof(FullWertung) == 244, "FullWertung layout");
static_assert(offsetof(FullWertung, marks) == 84, "FullWertung layout");

// Head of a starter's complete result (message 5/1, payload bytes 4 to 283); wire order.
struct WholeWertungHead
{
    quint16 Startnummer;
    qint8 m_w;
    qint8 AK;
    quint8 reserved[4];
    char WbName[32];
    char u[30][8];
};
static_assert(sizeof(WholeWertungHead) == 280, "WholeWertungHead layout");

// A complete result at its largest: the head and three panels.
struct WholeWertung
{
    WholeWertungHead head;
    FullWertung wertung[3];
};
static_assert(sizeof(WholeWertung) == 1012, "WholeWertung layout");

// The marks of one exercise (message 4/7); host order in memory, as the signal passes it.
struct NetUebungsWertung_t
{
    qint32 AbzugSchw;
    qint32 AbzugAusf;
    // Points and count of the tactical entry of this exercise, 0 when it has none.
    qint32 PKT;
    quint16 Startnummer;
    // 0 or less: the start marks; 1..30 an exercise row; 31 and more: the end marks.
    quint8 index;
    quint8 State;
    quint8 CNT;
    quint8 reserved[3];
    quint8 marks[5];
    quint8 reserved2[3];
};
static_assert(sizeof(NetUebungsWertung_t) == 28, "NetUebungsWertung_t layout");

// A text report; type 2 warning, 3 error, anything else information.
struct NetTextMessage
{
    QTime time;
    int type = 0;
    QString text;
};

Q_DECLARE_METATYPE(NetTextMessage)
Q_DECLARE_METATYPE(NetUebungsWertung_t)
Q_DECLARE_METATYPE(QualiList)

// Birth dates of riders, packed into 16 bits.
quint16 packBirthDate(int year, int month, int day);
// The packed birth of a rider: a birth day in seconds (jahrgang outside -3000..3000) by its UTC
// date; otherwise the birth year text, read as an unsigned number, with month 0 and day 1.
quint16 packSportlerBirth(qint64 jahrgang, const QString& birthYearText);
// The date of a packed birth in the century of currentYear, or the one before when its two year
// digits lie after currentYear's; invalid when the bits form no date.
QDate unpackBirthDate(quint16 packed, int currentYear);

// A panel's result onto the wire and back. Reading clears the record first; the fields that do
// not travel stay 0.
void wertungToFull(const Wertung_t& wertung, FullWertung& full);
void fullToWertung(const FullWertung& full, Wertung_t& wertung);

#endif
