/*
 * Converts the numbers of fixed-size display records between host and big-endian order and keeps
 * their texts terminated within their fields. The long record embeds the short one, whose
 * functions handle that part.
 */
#include "displayrecords.h"

#include <QByteArray>
#include <QtEndian>
#include <cstring>

// Works in place and is its own inverse: a second call on the same record restores host order.
bool convertNetStarter(NetStarter* starter)
{
    if (!starter)
        return false;
    // Network order is big-endian: on a big-endian host this changes nothing, elsewhere it swaps.
    starter->Startnummer = qToBigEndian(starter->Startnummer);
    starter->Punkte = qToBigEndian(starter->Punkte);
    starter->Erwirtschaftet = qToBigEndian(starter->Erwirtschaftet);
    return true;
}

bool convertNetStarterLong(NetStarterLong* starter)
{
    if (!starter)
        return false;
    convertNetStarter(&starter->starter);
    starter->combinedID = qToBigEndian(starter->combinedID);
    return true;
}

void terminateTexts(NetStarter* starter)
{
    if (starter)
        starter->WbName[sizeof(starter->WbName) - 1] = 0;
}

void terminateTexts(NetStarterLong* starter)
{
    if (!starter)
        return;
    terminateTexts(&starter->starter);
    starter->Verein[sizeof(starter->Verein) - 1] = 0;
    starter->Kategorie[sizeof(starter->Kategorie) - 1] = 0;
    starter->Reserve[sizeof(starter->Reserve) - 1] = 0;
    starter->Verband[sizeof(starter->Verband) - 1] = 0;
    starter->Nation[sizeof(starter->Nation) - 1] = 0;
}

void copyTextField(char* dest, int destSize, const char* src, int srcSize)
{
    if (!dest || destSize < 1)
        return;
    // src may lack a terminator within srcSize; a null src gives an empty text.
    int len = (src && srcSize > 0) ? int(qstrnlen(src, uint(srcSize))) : 0;
    if (len > destSize - 1) {
        // With destSize 5, the bytes 61 62 63 C3 BC are cut to 4; src[4] is a continuation byte,
        // so len falls to 3.
        len = destSize - 1;
        // A cut character would turn the whole text into Latin-1 on the far side.
        while (len > 0 && (uchar(src[len]) & 0xC0) == 0x80)
            --len;
    }
    if (len > 0)
        memmove(dest, src, size_t(len));
    dest[len] = 0;
}
