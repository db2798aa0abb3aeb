#ifndef LUMOHELPERS_H
#define LUMOHELPERS_H

#include "lumodbstring.h"

#include <QDate>
#include <QString>
#include <ctime>

struct stat;

// Discipline code: 1 "1er Kunst", 2 "2er Kunst", 4 "4er Kunst", 5 "4er Einrad", 6 "6er Kunst",
// 7 "6er Einrad" (3 is not used).
typedef int DISZIPLINART;

// Reserved point values of a result (hundredths).
constexpr int PUNKTE_FEHLT = -99999;
constexpr int PUNKTE_ATTEST = -99998;
constexpr int PUNKTE_NICHT_GEWERTET = -100000;
// Results from here up are points (a negative score included); below are the three marks.
constexpr int PUNKTE_GEWERTET_AB = -99997;

constexpr bool isScored(int punkte)
{
    return punkte >= PUNKTE_GEWERTET_AB;
}

// Codes: age class 1..7, discipline 1..7, sex 1 male 'm' / 2 female 'w'.
int akFromChar(char c);
char akToChar(int ak);
int disziFromChar(char c);
char disziToChar(int diszi);
int sexFromChar(char c);
char sexToChar(int sex);
// Exercise group (thousands digit) of an exercise number text, 0 when outside 0..7.
int getUebungsGruppe(const char* nummer);

// Category key: ak + sex * 8 + diszi * 24.
int makeCombinedID(int diszi, int sex, int ak);
// Writes each part, 0 for an invalid one; true only when all three are valid.
bool splitCombinedID(int* diszi, int* sex, int* ak, int combinedID);
bool splitCombinedID(int combinedID, int* diszi, int* sex, int* ak);

// Points are integer hundredths.
int punkteFromText(const char* text);
int punkteFromQString(const QString& text);
// The returned text lives in a buffer that the next call (in the same thread) overwrites.
const char* punkteToText(int punkte);
// The same with the decimal separator given: for many texts at once, the setting read once.
const char* punkteToText(int punkte, char separator);
const char* secondsToText(int seconds);
int qStringToInt(const QString& text);

// Fixed-width text fields: UTF-8, at most n-1 bytes and a NUL, never a split character.
char* toUtf8Buffer(char* dest, const QString& text, int n);
QString fromUtf8OrLatin1(const char* text, int length = -1);

// Normalisation of stored record texts: '"' -> '\'', '\\' -> '/', '&' -> '+', ';' -> ','.
QString& sanitizeText(QString& text);
char* sanitizeChars(char* text);

void addExtension(QString& name, const QString& ext);
QString nation2Language(const QString& nation);
bool fuzzyMatch(const QString& a, const QString& b, int n, Qt::CaseSensitivity cs, double threshold);

QDate dateFromText(const char* text);
// The date at 12:00:00 UTC, 0 for no date.
time_t timeFromText(const char* text);
time_t timeFromQString(const QString& text);

bool validUCI_ID(const char* lizenz);
bool isOldLizenz(const char* lizenz);
const char* getLizenzNation(const char* lizenz);

// The title of the program's main window and of every box that has none of its own: the
// application's name followed by " - Qt".
QString programTitle();
// icon: a QMessageBox::Icon (1 information, 2 warning, 3 critical); the box has the program's title.
void showMessage(const QString& text, int icon);
// Why a name cannot be opened as a file, in German: it names a folder, a pipe, a device, a
// socket, a file the kernel makes up (of /proc, /sys and their like), or a link that leads to
// nothing, through more links than the system follows, or in a circle. Empty when it names a
// file, or nothing at all. Asked before a file is opened by name: a pipe would keep the opening
// waiting for a writer, a link to nothing would have the file made where it leads, and a file of
// /proc would be taken for a damaged database.
QString notAFileReason(const QString& path);
// What tells one file from another, whatever name reaches it: relative or absolute, through a
// link, with "./" or "..". A file that exists is known by its device and inode (a hard link to it
// is the same file); a name that leads to no file yet by its absolute, cleaned path.
struct LumoFileId
{
    bool exists = false;
    // The name could not be looked at now, for another cause than leading nowhere: a folder on the
    // way that may not be searched, a network share that does not answer. Nothing is known then of
    // the file it leads to, not even that there is none: the system's error, else 0.
    int unreachable = 0;
    quint64 device = 0;
    quint64 inode = 0;
    QString path;
};
LumoFileId fileIdentity(const QString& path);
// Of a file the system was asked about already (stat, fstat).
LumoFileId fileIdentity(const struct stat& st);
// The one rule for "is this that file": every place that asks it goes through here.
bool sameFile(const LumoFileId& a, const LumoFileId& b);
bool sameFile(const QString& a, const QString& b);
// Copies into a temporary file beside the target that replaces it only once complete and on disk:
// a failed copy (full disk, read error) leaves the old target as it was; a target that is the
// source itself is left alone. error: why it failed, in German.
bool copyFile(const QString& source, const QString& target, QString* error = nullptr);

#endif
