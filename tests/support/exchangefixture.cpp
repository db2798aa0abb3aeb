/*
 * Fills an office file with a competition, clubs, athletes, three sheets and results, then exports
 * chosen sheets as XML. create() has to succeed first, because exportTo() and the tests use the
 * ids it stores in the members. For each sheet, exportTo() reads the record and its results back
 * from the database, joins them in a Wertungsbogen and passes that to one exporter.
 */
#include "exchangefixture.h"

#include "officefixture.h"

#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "import/xmlexporter.h"
#include "scoring/wertungsbogen.h"

#include <QDateTime>
#include <cstring>

namespace {

// The array's size is deduced from the field, so the limit always fits it; a plain pointer does
// not compile here.
template <size_t N> void put(char (&field)[N], const QString& text)
{
    toUtf8Buffer(field, text, int(N));
}

qint32 noon(int y, int m, int d)
{
    // Noon UTC keeps the calendar day the same in time zones less than twelve hours away in either
    // direction.
    return qint32(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
}

} // namespace

bool ExchangeFixture::create(const QString& path)
{
    if (!reglement.open(OfficeFixture::reglementPath(), true) || !db.open(path)) {
        lastError = QStringLiteral("open failed");
        return false;
    }
    // The shared properties object now points at this fixture's database.
    LumoProps::instance()->setDatabase(&db);

    WettkampfEintrag_t wk;
    wk.Datum = QDate(2024, 5, 11);
    // The texts here and below mix angle brackets, quotes, slashes and umlauts, characters that an
    // XML export has to escape or encode correctly.
    wk.Ort = QStringLiteral("Halle <Saale>");
    wk.Veranstalter = QStringLiteral("RV 'Halle'");
    wk.Name = QStringLiteral("Landesmeisterschaft Süd");
    wettId = db.insertWettkampf(&wk);

    Verein_t a;
    memset(&a, 0, sizeof a);
    put(a.Name, QStringLiteral("RV <Adler> Süd"));
    put(a.Verband, QStringLiteral("BDR"));
    put(a.Nation, QStringLiteral("GER"));
    put(a.Fachwart, QStringLiteral("Jürgen Groß"));
    put(a.PLZ, QStringLiteral("12345"));
    put(a.Ort, QStringLiteral("A/B"));
    put(a.Str, QStringLiteral("Hauptstr. 1"));
    put(a.Tel, QStringLiteral("0123 45"));
    put(a.Fax, QStringLiteral("0123 46"));
    put(a.Email, QStringLiteral("info@adler.example"));
    clubA = db.insertVerein(&a);
    Verein_t b;
    memset(&b, 0, sizeof b);
    put(b.Name, QStringLiteral("RSV Öhringen"));
    put(b.Verband, QStringLiteral("WRSV"));
    put(b.Nation, QStringLiteral("GER"));
    clubB = db.insertVerein(&b);

    auto athlete = [this](int club, const char* vor, const char* nach, int sex, qint32 born, const char* lizenz,
                       const char* nation) {
        Sportler_t s;
        memset(&s, 0, sizeof s);
        s.Verein = club;
        put(s.Vorname, QString::fromUtf8(vor));
        put(s.Nachname, QString::fromUtf8(nach));
        s.m_w = sex;
        s.Jahrgang = born;
        put(s.Lizenz, QString::fromUtf8(lizenz));
        put(s.Nation, QString::fromUtf8(nation));
        return db.insertSportler(&s);
    };
    // Anna's Jahrgang holds a full birth date in seconds, the others' only a year such as 1999, so
    // both forms occur in the data. Ben's nation differs from his club's.
    anna = athlete(clubA, "Anna", "Müller", 2, noon(2001, 3, 5), "10012345678", "GER");
    ben = athlete(clubA, "Ben", "O'Brien", 1, 1999, "10087654321", "AUT");
    clara = athlete(clubA, "Clara", "Weiß", 2, 2000, "10011112222", "GER");
    dora = athlete(clubB, "Dora", "Schön", 2, 2002, "10033334444", "GER");

    auto sheet = [this](int club, int diszi, int sex, const QList<int>& riders, const QString& name,
                     const QStringList& codes, int points) {
        Starter_t s = Starter_t();
        s.Verein = club;
        s.Diszi = diszi;
        s.m_w = sex;
        s.AK = 7;
        for (int i = 0; i < riders.size(); ++i)
            s.setSlot(i, riders.at(i));
        put(s.WbName, name);
        for (int i = 0; i < codes.size(); ++i)
            put(s.u[i], codes.at(i));
        s.aufgestellt = quint16(points);
        return db.insertStarter(&s);
    };
    // The empty second code leaves a gap, so the two exercises stand at positions 0 and 2.
    single = sheet(clubA, 1, 2, { anna }, QStringLiteral("Anna Müller"),
        { QStringLiteral("1001a"), QString(), QStringLiteral("1003a") }, 1234);
    // Pairs: two-wheel exercises first, then the eight one-wheel ones the rule book asks for.
    const QStringList pairCodes { "2001a", "2002a", "2003a", "2004a", "2005a", "2006a", "2261a", "2263a", "2264a",
        "2265a", "2266a", "2267a", "2268a", "2269a" };
    pair = sheet(clubA, 2, 1, { ben, clara }, QStringLiteral("O'Brien <Ben> / Weiß"), pairCodes, 5000);
    // The riders come from both clubs, so the sheet belongs to none and has club 0. Without the
    // first of the 14 pair codes it has 13.
    community = sheet(0, 2, 2, { anna, dora }, QStringLiteral("SG: Adler / Öhringen"), pairCodes.mid(1), 4100);

    // A best result on the single.
    Starter_t s;
    // The sheet is read back first, so that the update changes the best result and keeps
    // everything else.
    db.getStarterByID(s, single);
    s.Bestleistung = 10050;
    s.PbDatum = noon(2023, 6, 10);
    put(s.PbOrt, QStringLiteral("Köln"));
    db.updateStarter(&s);

    // Each result belongs to the single and has the same marks; only competition, Gericht and the
    // two deductions differ.
    auto result = [this](int wett, int gericht, int ausf, int schw) {
        Wertung_t w;
        memset(&w, 0, sizeof w);
        w.WbID = single;
        w.WettID = wett;
        w.Gericht = gericht;
        w.State = 4;
        w.timeStamp = noon(2024, 5, 11);
        put(w.Ansager, QStringLiteral("Änne"));
        put(w.Schreiber, QStringLiteral("Bernd"));
        put(w.Obmann, QStringLiteral("Otto"));
        w.AbzugAusf = ausf;
        w.AbzugSchw = schw;
        // Indexes 0 and 2 match the positions of the single's two codes; the start and end groups
        // have marks of their own.
        w.marks[0] = { 1, 2, 0, 0, 10 };
        w.marks[2] = { 0, 0, 1, 0, 0 };
        w.marks[Wertung_t::StartGroup] = { 1, 0, 0, 0, 0 };
        w.marks[Wertung_t::EndGroup] = { 0, 0, 0, 1, 0 };
        w.taktisch[0] = { -5, 0, 1 };
        w.taktisch[1] = { 30, 1, 1 };
        w.taktisch[2] = { 100, 4, 2 };
        return db.insertWertung(&w);
    };
    // Inserted in this order, stopping at the first failure: two different Gericht values for the
    // competition, one result with competition 0, and a second one for Gericht 1.
    const bool results = result(wettId, 1, 150, 20) > 0 && result(wettId, 2, 101, 0) > 0 && result(0, 0, 0, 0) > 0
        && result(wettId, 1, 80, 0) > 0;

    // The ids are not tested one by one above; a value of 0 or less from any insert fails the
    // whole set-up here.
    if (wettId <= 0 || clubA <= 0 || clubB <= 0 || anna <= 0 || ben <= 0 || clara <= 0 || dora <= 0 || single <= 0
        || pair <= 0 || community <= 0 || !results) {
        lastError = db.lastError;
        return false;
    }
    return true;
}

void ExchangeFixture::readResults(int sheetId, WertungList& list)
{
    Wertung_t filter;
    memset(&filter, 0, sizeof filter);
    filter.WbID = sheetId;
    // Not 0, because create() stores a result whose WettID is 0.
    filter.WettID = -1;
    db.getWertung(list, &filter);
}

bool ExchangeFixture::exportTo(const QString& fileName, bool compressed, int contactClubId, QList<int> ids)
{
    // An empty list stands for all three sheets. It is filled in before the exporter is made,
    // which is told the number of sheets at the start.
    if (ids.isEmpty())
        ids = { single, pair, community };
    Wettkampf_t wk;
    WettkampfEintrag_t stored;
    db.getWettkampfByID(&stored, wettId);
    wk = stored;
    XmlExporter exporter(fileName, ids.size(), contactClubId, compressed);
    for (int id : qAsConst(ids)) {
        Starter_t s;
        if (!db.getStarterByID(s, id)) {
            lastError = db.lastError;
            return false;
        }
        WertungList results;
        readResults(id, results);
        // The sheet gets the addresses of these locals, so it must be exported within the same
        // pass of the loop.
        Wertungsbogen wb(&db, &s, &reglement, &wk);
        wb.setWertungen(results);
        if (!exporter.exportStarter(wb)) {
            lastError = exporter.errorText;
            return false;
        }
    }
    // Called once after the last sheet; when a sheet fails, the method returns without it.
    if (!exporter.finish()) {
        lastError = exporter.errorText;
        return false;
    }
    return true;
}
