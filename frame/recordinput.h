#ifndef RECORDINPUT_H
#define RECORDINPUT_H

#include <QString>
#include <cstddef>

// Typed text into a fixed record field: the whole field is cleared first, so that the bytes after
// the text are zero as in a record read from the database. The editors compare records byte for
// byte; a stale tail would count as a change.
void storeInput(char* field, int size, const QString& text);

template <size_t N> void storeInput(char (&field)[N], const QString& text)
{
    storeInput(field, int(N), text);
}

#endif
