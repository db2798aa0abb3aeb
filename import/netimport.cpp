/*
 * Turns one received starter record into the lists of an import run: a club, its riders, one sheet
 * and, for some states, a judges' result. Each method reads the record afresh through m_starter
 * and answers false or a default while there is none. Riders and sheet name the club by list id 1,
 * and the sheet names the riders by their positions, so ImportStarter needs the athlete list that
 * ImportSportler filled from the same record.
 */
#include "netimport.h"

#include "core/lumoclock.h"
#include "core/recordfield.h"
#include "core/wertunglistedb.h"
#include "net/netchiefrecords.h"

#include <QDateTime>
#include <cstring>

namespace {

// Copies a received text field of srcSize bytes into a record field, at most maxBytes bytes,
// terminated and never ending inside a UTF-8 character.
void copyText(char* dest, int destSize, const char* src, int srcSize, int maxBytes)
{
    memset(dest, 0, size_t(destSize));
    // A received field may fill all its bytes without a terminator, hence the bounded length; one
    // byte of the zeroed destination stays free for the terminator.
    const int len = qMin(int(strnlen(src, size_t(srcSize))), destSize - 1);
    memcpy(dest, src, size_t(len));
    terminateRecordText(dest, maxBytes);
}

template <size_t D, size_t S> void copyText(char (&dest)[D], const char (&src)[S], int maxBytes)
{
    copyText(dest, int(D), src, int(S), qMin(maxBytes, int(D) - 1));
}

} // namespace

NetImport::NetImport(const NetStarter_t* starter)
    : MeldeImporter(QString())
{
    silent = true;
    setStarter(starter);
}

void NetImport::setStarter(const NetStarter_t* starter)
{
    m_starter = starter;
}

void NetImport::setCurrentYear(int year)
{
    m_currentYear = year;
}

int NetImport::getReglementVersion()
{
    return m_starter ? m_starter->hostReglement() : 2006;
}

int NetImport::getStartNummer()
{
    return m_starter ? m_starter->hostStartnummer() : -1;
}

bool NetImport::isOutOfCompetition() const
{
    return m_starter && m_starter->status == NetStarter_t::StatusOOC;
}

bool NetImport::ImportWertungen(QPtrList<Wertung_t*>& wertungen)
{
    wertungen.clear();
    wertungen.setAutoDelete(true);
    if (!m_starter)
        return false;
    const int status = m_starter->status;
    // A status other than these two gives exactly one result: state 6 for StatusFehlt, 5 for
    // whatever remains.
    if (status != NetStarter_t::StatusNone && status != NetStarter_t::StatusOOC) {
        Wertung_t* w = new Wertung_t;
        memset(w, 0, sizeof *w);
        w->WbID = getStartNummer();
        w->State = status == NetStarter_t::StatusFehlt ? 6 : 5;
        wertungen.append(w);
    }
    return !wertungen.isEmpty();
}

bool NetImport::ImportVereine(QPtrList<Verein_t*>& vereine)
{
    vereine.clear();
    if (!m_starter)
        return false;
    Verein_t verein;
    memset(&verein, 0, sizeof verein);
    copyText(verein.Name, m_starter->Verein, 31);
    copyText(verein.Verband, m_starter->Verband, 31);
    addVerein(vereine, verein);
    return !vereine.isEmpty();
}

bool NetImport::ImportSportler(QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>&)
{
    sportler.clear();
    if (!m_starter)
        return false;
    const int year = m_currentYear > 0 ? m_currentYear : LumoClock::instance().currentDateTime().date().year();
    for (const NetSprotler_t& rider : m_starter->sportler) {
        // A rider lacking either name is skipped and later ones move up: with only the first and
        // third filled, they get positions 1 and 2.
        if (!rider.Vorname[0] || !rider.Nachname[0])
            continue;
        Sportler_t s;
        memset(&s, 0, sizeof s);
        s.Verein = 1;
        const QDate birth = unpackBirthDate(rider.hostGeburt(), year);
        // Noon UTC keeps the calendar day the same when read in a zone less than 12 hours away; 1
        // January 1970 becomes 43200. Without a valid date the field stays 0.
        if (birth.isValid())
            s.Jahrgang = int(QDateTime(birth, QTime(12, 0), Qt::UTC).toSecsSinceEpoch());
        else
            qDebug("NetImport: birth word 0x%04x is no date", rider.hostGeburt());
        copyText(s.Nation, m_starter->Nation, 3);
        s.m_w = qint8(rider.m_w);
        copyText(s.Vorname, rider.Vorname, 31);
        copyText(s.Nachname, rider.Nachname, 31);
        addSportler(sportler, s);
    }
    return !sportler.isEmpty();
}

bool NetImport::ImportStarter(QPtrList<Starter_t*>& starter, QPtrList<Sportler_t*>& sportler, QPtrList<Verein_t*>&)
{
    starter.clear();
    if (!m_starter)
        return false;
    Starter_t s;
    memset(&s, 0, sizeof s);
    s.Verein = 1;
    copyText(s.WbName, m_starter->WbName, 63);
    s.m_w = qint8(m_starter->m_w);
    s.Diszi = qint8(m_starter->Diszi);
    s.AK = qint8(m_starter->AK);
    s.Startnummer = getStartNummer();
    // Slots hold 1-based list positions: two athletes put 1 and 2 into slots 0 and 1, and the
    // other slots stay 0.
    const int n = qMin(sportler.count(), 6);
    for (int i = 0; i < n; ++i)
        s.setSlot(i, i + 1);
    for (int j = 0; j < 30; ++j)
        copyText(s.u[j], m_starter->u[j], 7);
    mergeStarter(starter, s);
    return !starter.isEmpty();
}
