#ifndef IMPORTHELPERS_H
#define IMPORTHELPERS_H

#include <QByteArray>
#include <QDate>
#include <QString>

// Small value conversions shared by the entry readers.

// The rules year that belongs to a main version of the federation's exercise catalogue, as its
// entry files (backups and XML) carry it.
int dorabReglementJahr(int version);

// A points text in hundredths for a 16-bit field (best result, submitted points); -1 when the
// value does not fit, so that it is refused rather than wrapped.
int punkte16(const QByteArray& text);

// The day at 12:00 UTC in seconds since 1970; 0 for an invalid day or one beyond the int range.
int dayAtNoon(const QDate& date);

// Whether a day can be an athlete's birth: from 1902 on and not after today (by the program's
// clock). A birth outside it is a typing or file error and is taken as missing.
bool plausibleBirthDate(const QDate& date);
// The same for a bare year of birth.
bool plausibleBirthYear(int year);
// Both against a today read once: asking the clock costs more than the check, and a file brings
// thousands of births.
bool plausibleBirthDate(const QDate& date, const QDate& today);
bool plausibleBirthYear(int year, const QDate& today);

// Elements nested deeper than this are refused before a DOM parse: the entry formats nest a few
// levels, and the DOM parser and its tree recurse once per level.
constexpr int kMaxXmlDepth = 256;

// The document as the DOM parser decodes it: by its byte order mark, else by the encoding its
// declaration names, else as UTF-8; bytes that are not valid in the encoding become U+FFFD.
QString decodeXmlDocument(const QByteArray& data);

// A look at the decoded document before the DOM parse: false, with the message and the place,
// when its elements nest deeper than kMaxXmlDepth or when it has a document type with
// declarations of its own (entities there would expand into elements that cannot be counted
// here). It counts the tags in the text itself, so it never gives up on a document it cannot
// read: a syntax error is left to the DOM parser, which reads as far as it gets.
// With elements given, it receives the number of start tags counted, at least the number of
// elements the parser will build.
bool xmlDepthAcceptable(const QString& text, QString* message, int* line, int* column, int* elements = nullptr);

#endif
