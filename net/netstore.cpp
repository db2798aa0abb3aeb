/*
 * Keeps one entry per start number and builds result and start lists from them. Protocol messages
 * feed it: an announced starter creates or resets an entry, while scores and result lists update
 * existing ones. Numbers in a result list that have no entry are requested from its sender, and
 * the answers come in like announced starters. Categories are named by the reglement if there is
 * one, otherwise by header entries collected from the announcements. Most lists lend out the
 * store's own entries; only the list with factors holds copies.
 */
#include "netstore.h"

#include "tolkaprotocol.h"

#include "core/lumoclock.h"
#include "core/lumohelpers.h"
#include "core/reglementdb.h"
#include "core/wertunglistedb.h"
#include "scoring/startergebnislist.h"

#include <QDebug>
#include <algorithm>
#include <cstring>

namespace {

// Result lists that arrive closer together than this count as one burst.
constexpr time_t RequestBurstSeconds = 3;
// Within a burst, the lists from this one on ask for no more starters.
constexpr int RequestBurstLimit = 20;

StartErgebnisList_t* newEntry()
{
    auto* e = new StartErgebnisList_t;
    // The zero fill also terminates the text fields; the header texts are copied in later without
    // a NUL of their own.
    memset(e, 0, sizeof(*e));
    return e;
}

// Scored, Fehlt or Attest: only a start not yet judged has none.
bool hasResult(const StartErgebnisList_t* e)
{
    return e->Ergebnis != PUNKTE_NICHT_GEWERTET;
}

} // namespace

NetStore::NetStore(TolkaProtocol* protocol)
    : m_protocol(protocol)
{
    m_entries.setAutoDelete(true);
    m_headers.reserve(47);
    m_factors.reserve(47);
    // Without a protocol nothing is connected, and ErgebnisListReceived() sends no requests.
    if (!m_protocol)
        return;
    connect(m_protocol, &TolkaProtocol::AnzeigeWertungReceived, this, &NetStore::AnzeigeWertungReceived);
    connect(m_protocol, &TolkaProtocol::NextStarterReceived, this, &NetStore::NextStarterReceived);
    // Requested starters take the same path as announced ones, so an answer fills the gap that led
    // to the request.
    connect(m_protocol, &TolkaProtocol::RequestedStarterReceived, this, &NetStore::NextStarterReceived);
    connect(m_protocol, &TolkaProtocol::ErgebnisListReceived, this, &NetStore::ErgebnisListReceived);
    connect(m_protocol, &TolkaProtocol::FactorListReceived, this, &NetStore::FactorListReceived);
}

NetStore::~NetStore()
{
    qDeleteAll(m_headers);
}

StartErgebnisList_t* NetStore::findEntry(int startnummer) const
{
    for (StartErgebnisList_t* e : m_entries) {
        if (e->Startnummer == startnummer)
            return e;
    }
    return nullptr;
}

bool NetStore::isOOC(int startnummer) const
{
    const StartErgebnisList_t* e = findEntry(startnummer);
    return e && e->OOC;
}

double NetStore::getFactor(int combinedID) const
{
    // A category without a factor keeps its points.
    const double factor = m_factors.value(combinedID, 1.0);
    qDebug("NetStore::getFactor(%d) --> %5.3f", combinedID, factor);
    return factor;
}

int NetStore::applyFactor(int points, int combinedID) const
{
    // The fraction is cut off after adding 0.005: 101 points with factor 1.5 give 151.505 and so
    // 151.
    return int(points * getFactor(combinedID) + 0.005);
}

QString NetStore::getDisziName(int combinedID) const
{
    if (combinedID == -1)
        return QStringLiteral("all");
    // A reglement goes before the received headers, which are then not consulted for names.
    if (m_reglement)
        return m_reglement->getCombinedIDText(combinedID);
    const StartErgebnisList_t* header = m_headers.value(combinedID);
    // Joined as bytes: the split into the two fields may fall inside a character.
    return header ? StartErgebnisList::disziText(header) : QString();
}

void NetStore::NextStarterReceived(const NetStarterLong* starter, const TolkaAddress&)
{
    if (!starter)
        return;
    const int nr = starter->starter.Startnummer;
    StartErgebnisList_t* e = findEntry(nr);
    if (!e) {
        // 999 is "no starter"; 0 would pose as a category header in the lists built from the store.
        if (nr == 999 || nr == 0)
            return;
        e = newEntry();
        m_entries.append(e);
    }
    e->Startnummer = nr;
    // The points of an announcement are kept apart from Ergebnis, which is set from the state
    // below.
    e->aufgestellt = starter->starter.Punkte;
    copyTextField(e->WbName, sizeof(e->WbName), starter->starter.WbName, sizeof(starter->starter.WbName));
    copyTextField(e->Verein, sizeof(e->Verein), starter->Verein, sizeof(starter->Verein));
    copyTextField(e->Verband, sizeof(e->Verband), starter->Verband, sizeof(starter->Verband));
    copyTextField(e->Nation, sizeof(e->Nation), starter->Nation, sizeof(starter->Nation));
    // Announced again: whatever result it had is gone, unless it is Fehlt or Attest.
    e->Ergebnis = WertungListeDB::absencePoints(starter->starter.State, PUNKTE_NICHT_GEWERTET);

    if (starter->combinedID == 0) {
        // An older sender: no category.
        e->combinedID = 0;
        return;
    }
    qDebug("valid combined Diszi ==> valid Obman version");
    e->combinedID = starter->combinedID;
    // Measured with a limit, because a text that fills the whole field may have no NUL.
    const int textLen = int(qstrnlen(starter->Kategorie, sizeof(starter->Kategorie)));
    // The first text received for a category stays; later ones are ignored.
    if (textLen == 0 || m_headers.contains(e->combinedID))
        return;
    qDebug("new Diszi: %X = %.*s", unsigned(e->combinedID), textLen, starter->Kategorie);
    StartErgebnisList_t* header = newEntry();
    // Startnummer stays 0, which tells a header from a starter in the lists.
    header->combinedID = e->combinedID;
    // The text may be longer than WbName, so the rest goes into Verein, and disziText() joins the
    // parts again. With 32-byte fields, a text of 40 bytes would be split into 31 and 9.
    const int first = qMin(textLen, int(sizeof(header->WbName)) - 1);
    memcpy(header->WbName, starter->Kategorie, size_t(first));
    const int rest = qMin(textLen - first, int(sizeof(header->Verein)) - 1);
    if (rest > 0)
        memcpy(header->Verein, starter->Kategorie + first, size_t(rest));
    m_headers.insert(header->combinedID, header);
}

void NetStore::AnzeigeWertungReceived(const NetStarter* starter, const TolkaAddress&)
{
    if (!starter)
        return;
    // A score for an unknown starter is dropped; only result lists lead to a request.
    StartErgebnisList_t* e = findEntry(starter->Startnummer);
    if (!e)
        return;
    qDebug("State=%d", int(starter->State));
    e->Ergebnis = starter->State == 4 ? starter->Punkte : WertungListeDB::absencePoints(starter->State, e->Ergebnis);
}

void NetStore::ErgebnisListReceived(StartErgebnisList& list, const TolkaAddress& from)
{
    // The last known starter of the list decides which category is checked for completeness below.
    int diszi = 0;
    StarterRequestList request;
    for (const StartErgebnisList_t* received : qAsConst(list)) {
        if (!received)
            continue;
        StartErgebnisList_t* e = findEntry(received->Startnummer);
        if (!e) {
            request.append(received->Startnummer);
            continue;
        }
        e->Ergebnis = received->Ergebnis;
        e->OOC = received->OOC;
        // A starter without a result keeps the place it had.
        if (received->Ergebnis != PUNKTE_NICHT_GEWERTET)
            e->Platz = received->Platz;
        diszi = e->combinedID;
    }

    // A display that joins late gets a stream of lists; asking for every one of them would flood
    // the sender, so a burst asks only with its first lists.
    const time_t now = LumoClock::instance().currentTime();
    // Each list is compared with the one before it, not with the start of the burst, so a list
    // every 2 seconds continues the same burst without end. Lists 1 to 19 may ask; a pause of 3
    // seconds starts the count again.
    if (now - m_lastListTime < RequestBurstSeconds)
        ++m_requestCount;
    else
        m_requestCount = 1;
    m_lastListTime = now;
    if (m_requestCount < RequestBurstLimit && !request.isEmpty() && m_protocol) {
        qDebug("%d starter to request..", request.size());
        m_protocol->sendStarterRequest(request, &from);
    }

    // The list is built only to learn whether all stored starters of the category, on all floors,
    // have a result. Each further list for a finished category emits the signal again.
    QString name;
    StartErgebnisList finished;
    // A category nobody has named yet is nothing to announce.
    if (getErgebnisList(name, finished, diszi, 0, false) && !name.isEmpty())
        emit disziFinished(name);
}

void NetStore::FactorListReceived(FactorList& list, const TolkaAddress&)
{
    // The new list replaces the table, so a category missing from it falls back to factor 1.0.
    m_factors.clear();
    for (const factors& f : qAsConst(list))
        m_factors.insert(f.combinedID, f.factor);
}

bool NetStore::getErgebnisList(QString& disziname, StartErgebnisList& list, int combinedID, int area, bool scoredOnly)
{
    list.clear();
    // The list borrows the store's entries. With auto-delete on, clearing it would destroy them.
    list.setAutoDelete(false);
    disziname = getDisziName(combinedID);
    // An unnamed category gives an empty list and still true, so callers have to look at the name
    // too.
    if (disziname.isEmpty())
        return true;

    bool complete = true;
    for (StartErgebnisList_t* e : qAsConst(m_entries)) {
        if (combinedID != -1 && e->combinedID != combinedID)
            continue;
        // The hundreds of the start number are the floor: 203 belongs to floor 2. Area 0 takes all
        // floors.
        if (area > 0 && e->Startnummer / 100 != area)
            continue;
        if (hasResult(e)) {
            list.append(e);
        } else {
            complete = false;
            if (!scoredOnly)
                list.append(e);
        }
    }
    // While results are missing, the full list is ordered by start number. With scoredOnly it is
    // ordered by place, and false still reports the missing ones.
    if (!scoredOnly && !complete) {
        list.sortByStartnummer();
        return false;
    }
    list.sortByPlatz();
    return complete;
}

bool NetStore::getErgebnisListWithFactors(QString& name, StartErgebnisList& list, bool scoredOnly)
{
    qDebug("NetStore::getErgebnisListWithFactors()");
    list.clear();
    // This list owns its entries. Copies are needed because the factor changes Ergebnis, and on
    // the stored entry it would be applied again with every call.
    list.setAutoDelete(true);
    name = tr("Ergebnis mit Faktoren");

    bool complete = true;
    for (const StartErgebnisList_t* e : qAsConst(m_entries)) {
        if (!hasResult(e)) {
            complete = false;
            if (scoredOnly)
                continue;
        }
        auto* copy = new StartErgebnisList_t(*e);
        // Fehlt, Attest and unscored keep their marker values.
        if (isScored(copy->Ergebnis))
            copy->Ergebnis = applyFactor(copy->Ergebnis, copy->combinedID);
        list.append(copy);
    }

    std::stable_sort(list.begin(), list.end(),
        [](const StartErgebnisList_t* a, const StartErgebnisList_t* b) { return a->Ergebnis > b->Ergebnis; });
    for (int i = 0; i < list.size(); ++i) {
        StartErgebnisList_t* e = list.at(i);
        // Equal results share a place and the next one skips: 900, 850, 850, 800 get 1, 2, 2, 4.
        e->Platz = (i > 0 && e->Ergebnis == list.at(i - 1)->Ergebnis) ? list.at(i - 1)->Platz : i + 1;
    }

    if (complete)
        return true;
    // Reordered only after the places are assigned, which the entries keep.
    if (!scoredOnly)
        list.sortByStartnummer();
    return false;
}

bool NetStore::getNextErgebnisList(QString& name, StartErgebnisList& list, int area, bool scoredOnly)
{
    name.clear();
    list.clear();
    list.setAutoDelete(false);
    // One cursor per floor 0 to 3.
    if (area < 0 || area >= Areas)
        return false;

    // The table's own order changes from run to run; sorted, a display cycles predictably.
    QList<int> ids = m_headers.keys();
    std::sort(ids.begin(), ids.end());
    // A reference, so the position survives between calls and each call goes on with the next
    // category that has entries on this floor.
    int& cursor = m_areaCursor[area];
    while (cursor < ids.size()) {
        const bool result = getErgebnisList(name, list, ids.at(cursor), area, scoredOnly);
        // Advanced before the return, or the next call would deliver the same category again.
        ++cursor;
        if (!list.isEmpty())
            return result;
    }

    // Past the last category the search starts over once, from the first. m_busy stops the inner
    // call from starting over too, so a floor without entries ends with false instead of endless
    // recursion.
    cursor = 0;
    if (m_busy)
        return false;
    m_busy = true;
    const bool result = getNextErgebnisList(name, list, area, scoredOnly);
    m_busy = false;
    return result;
}

int NetStore::getStartList(StartErgebnisList& list, int area)
{
    list.clear();
    list.setAutoDelete(false);
    for (StartErgebnisList_t* e : qAsConst(m_entries)) {
        if (area < 1 || e->Startnummer / 100 == area)
            list.append(e);
    }
    // Sorted before the headers go in, since their start number 0 would move them to the front.
    list.sortByStartnummer();

    // Starters without a category (0) at the top get no header.
    int current = 0;
    for (int i = 0; i < list.size(); ++i) {
        const int id = list.at(i)->combinedID;
        if (id == current)
            continue;
        current = id;
        StartErgebnisList_t* header = m_headers.value(id);
        if (header) {
            // A header goes in wherever the category changes, so the same one can appear several
            // times if categories alternate.
            list.insert(i, header);
            ++i;
        }
    }
    // Counts the headers too: two starters of one category and one of another give 5 when both
    // have headers.
    return list.size();
}
