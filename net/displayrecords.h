#ifndef DISPLAYRECORDS_H
#define DISPLAYRECORDS_H

#include <QList>
#include <QMetaType>
#include <cstdint>
#include <ctime>

// Records of the clock and display messages. NetStarterStruct and NetStarterLongStruct travel
// byte for byte (big-endian integers); the list types only exist in memory.

// The running score of a starter, 44 bytes.
struct NetStarterStruct
{
    // 999: no starter
    uint16_t Startnummer;
    // state of the starter's Wertung: 4 scored, 5 Attest, 6 Fehlt
    uint8_t State;
    uint8_t UebungCount;
    // hundredths
    int32_t Punkte;
    // earned points (hundredths), shown instead of the points by a display set to earned points
    int32_t Erwirtschaftet;
    char WbName[32];
};
static_assert(sizeof(NetStarterStruct) == 44, "NetStarterStruct layout");

// The next starter of a floor, 176 bytes.
struct NetStarterLongStruct
{
    NetStarterStruct starter;
    char Verein[32];
    // discipline and age class
    char Kategorie[52];
    // always sent empty; nobody reads it
    char Reserve[8];
    // 0 from an older sender that does not fill it
    int32_t combinedID;
    char Verband[32];
    char Nation[4];
};
static_assert(sizeof(NetStarterLongStruct) == 176, "NetStarterLongStruct layout");

typedef NetStarterStruct NetStarter;
typedef NetStarterLongStruct NetStarterLong;

// Swaps the integers between host and network order; the same call works both ways.
// False only for a null record.
bool convertNetStarter(NetStarter* starter);
bool convertNetStarterLong(NetStarterLong* starter);

// Terminates every text field of a received record inside its field, so that receivers may read
// them as C strings.
void terminateTexts(NetStarter* starter);
void terminateTexts(NetStarterLong* starter);

// Copies the text of a fixed field (up to its NUL, at most srcSize bytes) into a field of destSize
// bytes: at most destSize - 1 bytes and a NUL, never ending inside a UTF-8 character.
void copyTextField(char* dest, int destSize, const char* src, int srcSize);

typedef QList<int> StarterRequestList;

// The factor of one category (combinedID).
struct factors
{
    int combinedID;
    double factor;
};
typedef QList<factors> FactorList;

// One slot of a training block.
struct TrainingsDataEntry
{
    time_t time;
    char name[64];
};

// A training block of one floor: its start and end (seconds since 1970), a third value (the
// office sends 600) and the slots that have not ended yet.
struct TrainingsData
{
    time_t start = 0;
    time_t end = 0;
    time_t third = 0;
    QList<TrainingsDataEntry> entries;
};

Q_DECLARE_METATYPE(NetStarterStruct)
Q_DECLARE_METATYPE(NetStarterLongStruct)
Q_DECLARE_METATYPE(const NetStarterStruct*)
Q_DECLARE_METATYPE(const NetStarterLongStruct*)
Q_DECLARE_METATYPE(factors)
Q_DECLARE_METATYPE(TrainingsData)

#endif
