#ifndef SHEETFIXTURE_H
#define SHEETFIXTURE_H

#include <QString>
#include <QStringList>

class AddressDB;
struct Starter_t;

// Builders for routine-sheet tests: entries with chosen exercise codes, and clubs and athletes
// stored in an entries database.
namespace SheetFixture {

// A zero-filled entry; codes fill the slots from the first, an empty text leaves a slot empty.
Starter_t starter(int diszi, int ak, int m_w, const QStringList& codes = QStringList());
// Puts codes into the slots from `first` on (0-based), leaving the other slots as they are.
void setCodes(Starter_t& s, int first, const QStringList& codes);
// Sets rider slot 0..5 of the entry.
void setRider(Starter_t& s, int slot, int athleteId);

// Stores a club and answers its id (fails the calling test with -1 on error).
int addVerein(AddressDB& db, const QString& name, const QString& verband = QString());
// Stores an athlete; jahrgang is a birth year or the time_t of the birth date.
int addSportler(AddressDB& db, int verein, const QString& vorname, const QString& nachname, int m_w, int jahrgang,
    const QString& lizenz = QString(), const QString& nation = QString());

} // namespace SheetFixture

#endif
