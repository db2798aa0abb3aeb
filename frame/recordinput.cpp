/*
 * Clears a fixed record field, then has toUtf8Buffer write the text into it.
 */
#include "recordinput.h"

#include "core/lumohelpers.h"

#include <cstring>

void storeInput(char* field, int size, const QString& text)
{
    if (!field || size < 1)
        return;
    std::memset(field, 0, size_t(size));
    toUtf8Buffer(field, text, size);
}
