/*
 * Builds entries in memory and stores clubs and athletes for sheet tests. starter makes an entry
 * and hands its codes to setCodes; the two add functions fill a record and return the id the
 * database answers.
 */
#include "sheetfixture.h"

#include "core/addressdb.h"
#include "core/lumohelpers.h"
#include "core/meldelistedb.h"
#include "entryfixtures.h"

#include <cstring>

namespace SheetFixture {

Starter_t starter(int diszi, int ak, int m_w, const QStringList& codes)
{
    Starter_t s = makeStarter(0, diszi, m_w, ak, "");
    setCodes(s, 0, codes);
    return s;
}

void setCodes(Starter_t& s, int first, const QStringList& codes)
{
    // Stops at the thirtieth slot: with first 28 and four codes only two are written, the others
    // are dropped.
    for (int i = 0; i < codes.size() && first + i < 30; ++i)
        toUtf8Buffer(s.u[first + i], codes.at(i), int(sizeof s.u[0]));
}

void setRider(Starter_t& s, int slot, int athleteId)
{
    s.setSlot(slot, athleteId);
}

int addVerein(AddressDB& db, const QString& name, const QString& verband)
{
    Verein_t v;
    // Cleared first, so the fields not set here reach the database as zeros.
    memset(&v, 0, sizeof v);
    toUtf8Buffer(v.Name, name, int(sizeof v.Name));
    toUtf8Buffer(v.Verband, verband, int(sizeof v.Verband));
    return db.insertVerein(&v);
}

int addSportler(AddressDB& db, int verein, const QString& vorname, const QString& nachname, int m_w, int jahrgang,
    const QString& lizenz, const QString& nation)
{
    Sportler_t sp = makeSportler(verein, vorname.toUtf8().constData(), nachname.toUtf8().constData(), m_w);
    sp.Jahrgang = jahrgang;
    toUtf8Buffer(sp.Lizenz, lizenz, int(sizeof sp.Lizenz));
    toUtf8Buffer(sp.Nation, nation, int(sizeof sp.Nation));
    return db.insertSportler(&sp);
}

} // namespace SheetFixture
