#ifndef FIXEDFIELD_H
#define FIXEDFIELD_H

#include "core/lumohelpers.h"

#include <QString>
#include <cstring>

// Writes a text into a fixed field of a record the way a read from the database leaves it: UTF-8,
// NUL-terminated and zero to the end, so that the editors' byte-for-byte comparisons see only real
// changes.
inline void setFixedField(char* field, int size, const QString& text)
{
    memset(field, 0, size_t(size));
    toUtf8Buffer(field, text, size);
}

#endif
