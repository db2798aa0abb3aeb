#ifndef RECORDFIELD_H
#define RECORDFIELD_H

#include <QString>
#include <cstddef>

// The fixed-size text fields of the database records (UTF-8, always terminated).

// Prepares a field for storing, in place: terminated within the field, never inside a UTF-8
// character, and normalised like every stored record text. Answers the text to bind.
QString prepareRecordText(char* field, int size);
// Terminates a field after at most maxBytes bytes, never inside a UTF-8 character.
void terminateRecordText(char* field, int maxBytes);
// The text of a field that may lack its terminating zero.
QString recordText(const char* field, int size);
// Fills a field from a text read from the database.
void readRecordText(char* field, int size, const QString& text);

// The first character of a one-character column, 0 when empty.
inline char firstChar(const QString& text)
{
    return text.isEmpty() ? 0 : text.at(0).toLatin1();
}

template <size_t N> QString preparedField(char (&field)[N])
{
    return prepareRecordText(field, int(N));
}

template <size_t N> QString fieldValue(const char (&field)[N])
{
    return recordText(field, int(N));
}

template <size_t N> void readField(char (&field)[N], const QString& text)
{
    readRecordText(field, int(N), text);
}

#endif
