/*
 * Moves text between fixed-size char fields and QString; before storing, a field is cut and
 * normalised in place.
 */
#include "recordfield.h"
#include "lumohelpers.h"

#include <cstring>

void terminateRecordText(char* field, int maxBytes)
{
    int n = int(strnlen(field, size_t(maxBytes) + 1));
    if (n <= maxBytes)
        return;
    n = maxBytes;
    // A cut inside a multi-byte character would make the whole text read back as ISO-8859-1.
    int lead = n;
    while (lead > 0 && (uchar(field[lead - 1]) & 0xC0) == 0x80)
        --lead;
    // Example: "abcdü" takes 6 bytes. With maxBytes 5 the lead byte sits at index 4 and only one
    // of its two bytes fits, so n drops to 4 and "abcd" remains.
    if (lead > 0 && uchar(field[lead - 1]) >= 0xC0) {
        const uchar c = uchar(field[lead - 1]);
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (n - (lead - 1) < length)
            n = lead - 1;
    }
    field[n] = 0;
}

QString prepareRecordText(char* field, int size)
{
    terminateRecordText(field, size - 1);
    sanitizeChars(field);
    return fromUtf8OrLatin1(field);
}

QString recordText(const char* field, int size)
{
    return fromUtf8OrLatin1(field, int(strnlen(field, size_t(size))));
}

void readRecordText(char* field, int size, const QString& text)
{
    toUtf8Buffer(field, text, size);
}
