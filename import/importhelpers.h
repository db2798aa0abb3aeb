#ifndef IMPORTHELPERS_H
#define IMPORTHELPERS_H

#include <QByteArray>
#include <QDate>

// Small value conversions shared by the entry readers.

// The rules year that belongs to a main version of the federation's exercise catalogue, as its
// entry files (backups and XML) carry it.
int dorabReglementJahr(int version);

// A points text in hundredths for a 16-bit field (best result, submitted points); -1 when the
// value does not fit, so that it is refused rather than wrapped.
int punkte16(const QByteArray& text);

// The day at 12:00 UTC in seconds since 1970; 0 for an invalid day or one beyond the int range.
int dayAtNoon(const QDate& date);

#endif
