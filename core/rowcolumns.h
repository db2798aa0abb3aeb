#ifndef ROWCOLUMNS_H
#define ROWCOLUMNS_H

// Column readers for decoding a record either from a text row (as query and queryRows give it)
// or straight from the statement a read stands on. Both give the same values; the statement
// spares a large read the text rows.

#include "lumodb.h"
#include "lumohelpers.h"
#include "recordfield.h"

#include <QStringList>
#include <cstring>
#include <sqlite3.h>

struct RowColumns
{
    const QStringList& row;
    QString text(int c) const { return row.at(c); }
    int number(int c) const { return qStringToInt(row.at(c)); }
    template <size_t N> void field(int c, char (&f)[N]) const { readField(f, row.at(c)); }
};

struct StatementColumns
{
    sqlite3_stmt* st;
    QString text(int c) const { return LumoDB::rowText(st, c); }
    int number(int c) const { return LumoDB::rowInt(st, c); }
    // ASCII up to the first zero byte is what the text row and the field conversion would give
    // too, cut to the field; anything else takes that way.
    template <size_t N> void field(int c, char (&f)[N]) const
    {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        const int len = text ? int(qstrnlen(text, uint(sqlite3_column_bytes(st, c)))) : 0;
        int i = 0;
        while (i < len && uchar(text[i]) < 0x80)
            ++i;
        if (i < len) {
            readField(f, LumoDB::rowText(st, c));
            return;
        }
        const int n = qMin(len, int(N) - 1);
        if (n > 0)
            memcpy(f, text, size_t(n));
        f[n] = 0;
    }
};

#endif
