/*
 * Builds a small competition database: create() opens the file and adds one competition and one
 * club, and addStarter() then enters a rider, a sheet and a start list entry. Riders and sheets
 * refer to clubId, so create() must have succeeded first. Failures leave the database's error text
 * in lastError, and rows inserted before them are not taken back here.
 */
#include "officefixture.h"

#include "core/lumohelpers.h"
#include "core/lumoprops.h"
#include "core/zozozsettings.h"

#include <cstring>

QString OfficeFixture::reglementPath()
{
    return QStringLiteral(LUMO_BUILD_DIR "/DE/Reglement.ldb");
}

bool OfficeFixture::create(const QString& path, int areaCount, const QString& competition, const QDate& date)
{
    if (!db.open(path)) {
        lastError = db.lastError;
        return false;
    }
    LumoProps::instance()->setDatabase(&db);
    WettkampfEintrag_t wk;
    wk.Datum = date;
    wk.Ort = QStringLiteral("Halle");
    wk.Veranstalter = QStringLiteral("RV Halle");
    wk.Name = competition;
    wettId = db.insertWettkampf(&wk);
    Verein_t club;
    // Zeroing makes the text fields that are not filled below empty strings.
    memset(&club, 0, sizeof club);
    toUtf8Buffer(club.Name, QStringLiteral("RV Halle"), sizeof club.Name);
    toUtf8Buffer(club.Verband, QStringLiteral("BDR"), sizeof club.Verband);
    toUtf8Buffer(club.Nation, QStringLiteral("GER"), sizeof club.Nation);
    clubId = db.insertVerein(&club);
    if (wettId <= 0 || clubId <= 0 || !setCurrentWettkampf(wettId) || !setAreaCount(areaCount)) {
        lastError = db.lastError;
        return false;
    }
    return true;
}

int OfficeFixture::addStarter(int startNr, const QString& name, int sex, int ak, const QStringList& exercises)
{
    Sportler_t rider;
    memset(&rider, 0, sizeof rider);
    rider.Verein = clubId;
    rider.Jahrgang = 2024 - 20;
    rider.m_w = sex;
    // The first blank divides the name: "Anna Maria Berg" gives Vorname "Anna" and Nachname "Maria
    // Berg". Without a blank, left(-1) returns the whole string, so both fields get the full name.
    const int blank = name.indexOf(' ');
    toUtf8Buffer(rider.Vorname, name.left(blank), sizeof rider.Vorname);
    toUtf8Buffer(rider.Nachname, blank < 0 ? name : name.mid(blank + 1), sizeof rider.Nachname);
    toUtf8Buffer(rider.Nation, QStringLiteral("GER"), sizeof rider.Nation);
    const int riderId = db.insertSportler(&rider);
    if (riderId <= 0) {
        lastError = db.lastError;
        return -1;
    }

    Starter_t s = Starter_t();
    s.Verein = clubId;
    s.s0 = riderId;
    s.m_w = sex;
    s.AK = ak;
    s.Diszi = 1;
    toUtf8Buffer(s.WbName, name, sizeof s.WbName);
    // A sheet has 30 exercise slots; further entries are dropped.
    for (int i = 0; i < exercises.size() && i < 30; ++i)
        toUtf8Buffer(s.u[i], exercises.at(i), sizeof s.u[i]);
    // A sheet with exercises carries a checksum; a hand-scored one has neither.
    s.Prufsumme = exercises.isEmpty() ? 0 : 0x1000u + uint(startNr);
    const int id = db.insertStarter(&s);
    if (id <= 0) {
        lastError = db.lastError;
        return -1;
    }
    // Links the start number to the sheet, so it has to wait for the id that insertStarter()
    // returns.
    StartlistEntry_t entry { id, startNr };
    if (!db.insertStartlist(&entry)) {
        lastError = db.lastError;
        return -1;
    }
    return id;
}
