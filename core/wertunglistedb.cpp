/*
 * Keeps the judges' results of a competition: rows of wertung, their times in zeiten,
 * out-of-competition marks and stored team names. Result rows are read and written by column
 * position, so creation, upgrade, encoder and decoder share one column order. PanelVerdict and
 * SheetFold reduce the rows of a sheet to a single verdict, and marking or dropping an absence
 * goes by that verdict. Where a sheet and its results change together, the acceptStarter hook is
 * asked before the transaction and signals go out after the commit. Deleting sheets or
 * competitions is refused while results still point at them.
 */
#include "wertunglistedb.h"

#include "lumoallornothing.h"
#include "lumoclock.h"
#include "lumohelpers.h"
#include "lumolockwait.h"
#include "lumoreadsnapshot.h"
#include "recordfield.h"

#include <QDebug>
#include <QMutexLocker>
#include <QPair>
#include <QSet>
#include <algorithm>
#include <climits>
#include <cstring>
#include <sqlite3.h>

namespace {

const char* const WERTUNG = "wertung";
const char* const ZEITEN = "zeiten";
const char* const OOC = "OOC";
const char* const MANNSCHAFT = "mannschaft";

// The order is that of the byte members in WertungMarks_t, which are reached by index from X. The
// start and end groups use just the first four letters.
const char MARK_LETTERS[5] = { 'X', 'W', 'S', 'O', 'P' };
const char* const TAKTISCH_PARTS[3] = { "LFD", "CNT", "PKT" };

// Column positions of a wertung row (the reads decode by position).
enum {
    COL_ID = 0,
    COL_WBID = 1,
    COL_WETTID = 2,
    COL_STARTNR = 3,
    COL_TIMESTAMP = 4,
    COL_STATE = 5,
    COL_GERICHT = 6,
    COL_ANSAGER = 7,
    COL_SCHREIBER = 8,
    COL_OBMANN = 9,
    COL_ABZUGSCHW = 10,
    COL_ABZUGAUSF = 11,
    // Thirty rows of five marks fill columns 12 to 161, which is why the start group begins at
    // 162. The third mark of row 2 is at 12 + 5 * 1 + 2 = 19.
    COL_MARKS = 12, // 12 + 5 * (row - 1) + k
    COL_START = 162, // A_X..A_O
    COL_END = 166, // E_X..E_O
    COL_TAKTISCH = 170, // 170 + 3 * (n - 1) + j
    // Nine groups of three follow column 170: 170 + 27 = 197. insertWertungSql makes this many
    // placeholders and encodeWertung must supply as many values.
    WERTUNG_COLUMNS = 197
};

// The creating statement: columns up to T5_PKT; T6..T9 come with the upgrade that follows creation.
QByteArray createWertungSql()
{
    // ID INTEGER PRIMARY KEY makes the column SQLite's row id, so a row inserted with NULL there
    // is given a fresh one. The columns must come in the order of the COL_ positions, because the
    // insert names no columns.
    QByteArray sql = "CREATE TABLE wertung ( ID INTEGER PRIMARY KEY,WbID INTEGER,WettID INTEGER,Startnummer INTEGER,"
                     "timeStamp INTEGER,State INT,Gericht INT,Ansager VARCHAR(32),Schreiber VARCHAR(32),"
                     "Obmann VARCHAR(32),AbzugSchw INT,AbzugAusf INT";
    for (int n = 1; n <= Wertung_t::ExerciseRows; ++n)
        for (char c : MARK_LETTERS)
            sql += ',' + QByteArray(1, c) + QByteArray::number(n) + " INT";
    for (int k = 0; k < 4; ++k)
        sql += ",A_" + QByteArray(1, MARK_LETTERS[k]) + " INT";
    for (int k = 0; k < 4; ++k)
        sql += ",E_" + QByteArray(1, MARK_LETTERS[k]) + " INT";
    for (int n = 1; n <= 5; ++n) {
        const QByteArray t = ",T" + QByteArray::number(n) + '_';
        sql += t + "LFD INT" + t + "CNT INT" + t + "PKT";
    }
    sql += " ) ;";
    return sql;
}

QByteArray insertWertungSql()
{
    // REPLACE lets one statement serve new and existing rows: an id already in the table has its
    // old row removed and the new one written whole. A caller must therefore pass the complete
    // record, not only the changed fields.
    QByteArray sql = "INSERT OR REPLACE INTO wertung VALUES (?";
    // Starts at 1 because the first placeholder is already in the text above.
    for (int i = 1; i < WERTUNG_COLUMNS; ++i)
        sql += ",?";
    sql += ");";
    return sql;
}

int intAt(const QStringList& row, int col)
{
    // A row with fewer columns than expected, as from a file that could not be upgraded, reads as
    // 0 in the missing places.
    return col < row.size() ? qStringToInt(row.at(col)) : 0;
}

// Names are held at most 31 bytes and normalised, before a write and after a read alike.
void prepareName(char* field)
{
    prepareRecordText(field, 32);
}

void decodeWertung(const QStringList& row, Wertung_t* w)
{
    // Clears the times as well; they live in another table and getWertung fills them in
    // afterwards.
    memset(w, 0, sizeof(*w));
    w->ID = intAt(row, COL_ID);
    w->WbID = intAt(row, COL_WBID);
    w->WettID = intAt(row, COL_WETTID);
    w->Startnummer = intAt(row, COL_STARTNR);
    w->timeStamp = intAt(row, COL_TIMESTAMP);
    w->State = intAt(row, COL_STATE);
    w->Gericht = intAt(row, COL_GERICHT);
    char* const names[3] = { w->Ansager, w->Schreiber, w->Obmann };
    for (int i = 0; i < 3; ++i) {
        // The limit of 32 is the size of the name buffers with their closing zero. A missing
        // column leaves the name empty from the memset.
        if (COL_ANSAGER + i < row.size())
            toUtf8Buffer(names[i], row.at(COL_ANSAGER + i), 32);
        prepareName(names[i]);
    }
    w->AbzugSchw = intAt(row, COL_ABZUGSCHW);
    w->AbzugAusf = intAt(row, COL_ABZUGAUSF);
    for (int g = 0; g < Wertung_t::ExerciseRows; ++g) {
        // Walks the five marks as an array starting at X, which relies on them being consecutive
        // bytes in the order of MARK_LETTERS. A new member between them would shift every mark
        // after it.
        quint8* b = &w->marks[g].X;
        // The cast keeps the low eight bits, so a stored 300 would come back as 44.
        for (int k = 0; k < 5; ++k)
            b[k] = quint8(intAt(row, COL_MARKS + 5 * g + k));
    }
    for (int k = 0; k < 4; ++k) {
        (&w->marks[Wertung_t::StartGroup].X)[k] = quint8(intAt(row, COL_START + k));
        (&w->marks[Wertung_t::EndGroup].X)[k] = quint8(intAt(row, COL_END + k));
    }
    for (int n = 0; n < Wertung_t::TaktischCount; ++n) {
        w->taktisch[n].LFD = quint8(intAt(row, COL_TAKTISCH + 3 * n));
        w->taktisch[n].CNT = quint8(intAt(row, COL_TAKTISCH + 3 * n + 1));
        w->taktisch[n].PKT = intAt(row, COL_TAKTISCH + 3 * n + 2);
    }
}

QVariantList encodeWertung(const Wertung_t& w)
{
    QVariantList v;
    v.reserve(WERTUNG_COLUMNS);
    // An id of 0 or less is bound as NULL, which makes SQLite assign a new row id. A positive id
    // replaces the row that has it.
    v << (w.ID > 0 ? QVariant(w.ID) : QVariant()) << w.WbID << w.WettID << w.Startnummer << w.timeStamp << w.State
      << w.Gericht << QByteArray(w.Ansager) << QByteArray(w.Schreiber) << QByteArray(w.Obmann) << w.AbzugSchw
      << w.AbzugAusf;
    // From here on the values must follow the same column order that decodeWertung reads: rows,
    // start group, end group, then the taktisch groups.
    for (int g = 0; g < Wertung_t::ExerciseRows; ++g) {
        const quint8* b = &w.marks[g].X;
        for (int k = 0; k < 5; ++k)
            v << int(b[k]);
    }
    for (int k = 0; k < 4; ++k)
        v << int((&w.marks[Wertung_t::StartGroup].X)[k]);
    for (int k = 0; k < 4; ++k)
        v << int((&w.marks[Wertung_t::EndGroup].X)[k]);
    for (const WertungTaktisch_t& t : w.taktisch)
        v << int(t.LFD) << int(t.CNT) << t.PKT;
    return v;
}

bool sameTeam(const Mannschaft_t& a, const Mannschaft_t& b)
{
    // Members are compared slot by slot, so the same six athletes in another order count as a
    // different team.
    if (a.Diszi != b.Diszi)
        return false;
    for (int i = 0; i < 6; ++i)
        if (a.s[i] != b.s[i])
            return false;
    return true;
}

} // namespace

WertungListeDB::WertungListeDB()
{
    expectedMagic = Magic;
}

// ---------------------------------------------------------------------------------------------------------------
// results

bool WertungListeDB::writeWertung(Wertung_t* w, qint64* newId)
{
    // The names are normalised in the caller's record, so after the write it holds the same text
    // as the file.
    prepareName(w->Ansager);
    prepareName(w->Schreiber);
    prepareName(w->Obmann);
    // Built once and kept for the life of the program, since the statement does not depend on the
    // record.
    static const QByteArray sql = insertWertungSql();
    return exec(sql.constData(), encodeWertung(*w), newId);
}

int WertungListeDB::insertWertung(Wertung_t* w)
{
    // Discards any id the caller left in the record; otherwise the write would replace that row
    // instead of adding one.
    w->ID = 0;
    if (w->timeStamp == 0)
        w->timeStamp = qint32(LumoClock::instance().currentTime());
    qint64 id = -1;
    if (!writeWertung(w, &id)) {
        w->ID = -1;
        return -1;
    }
    w->ID = int(id);
    // The row is read back so that the caller holds it as stored. The record serves as its own
    // filter: with an ID set, getWertung looks at nothing else in it.
    WertungList list;
    if (!getWertung(list, w) || list.isEmpty())
        return -1;
    *w = *list.at(0);
    emit signalWertungChanged(w->ID);
    return w->ID;
}

bool WertungListeDB::updateWertung(Wertung_t* w)
{
    // Without a positive id encodeWertung would bind NULL, and the update would turn into an
    // insert of a second row.
    if (w->ID <= 0) {
        lastError = QStringLiteral("updateWertung(): ") + errorText(ErrBadIndex);
        return false;
    }
    if (!writeWertung(w, nullptr))
        return false;
    emit signalWertungChanged(w->ID);
    return true;
}

bool WertungListeDB::updateUebungsWertung(int ID, int row, quint8 X, quint8 W, quint8 S, quint8 O, quint8 P)
{
    if (ID < 1 || row < 1 || row > Wertung_t::ExerciseRows) {
        lastError = QStringLiteral("updateWertung(): ") + errorText(ErrBadIndex);
        return false;
    }
    // The write replaces the whole row, so the stored record is read first and only one group of
    // marks is exchanged. Rows count from 1 for the caller: row 1 is marks[0].
    Wertung_t w;
    if (!getWertungByID(&w, ID))
        return false;
    w.marks[row - 1] = WertungMarks_t { X, W, S, O, P };
    return updateWertung(&w);
}

bool WertungListeDB::removeWertung(int ID)
{
    if (ID == 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    Wertung_t w;
    // Only results with WettID 0, which belong to no competition, can be deleted singly. An id
    // without a row passes this test, and the deletes then find nothing.
    if (getWertungByID(&w, ID) && w.WettID != 0) {
        lastError = tr("Wettkampf Wertungen können nicht gelöscht werden!");
        return false;
    }
    // The times row goes in the same transaction, so a later result under a reused id starts without one.
    if (!execTransaction("remove_wertung", "DELETE FROM zeiten WHERE ID = ?;DELETE FROM wertung WHERE ID = ?;",
            QVariantList { ID, ID }, false))
        return false;
    emit signalWertungRemoved(ID);
    return true;
}

bool WertungListeDB::deleteWertung(int WbID)
{
    bool ok;
    // An id of 0 or less empties both tables, so a caller must be sure of its sheet id before
    // calling.
    if (WbID > 0) {
        // The times go first because they are found through the wertung rows; in the other order
        // the subselect would come back empty and leave them behind.
        ok = execTransaction("delete_wertung",
            "DELETE FROM zeiten WHERE ID IN (SELECT ID FROM wertung WHERE WbID = ?);"
            "DELETE FROM wertung WHERE WbID = ?;",
            QVariantList { WbID, WbID });
    } else {
        ok = execTransaction("delete_wertung", "DELETE FROM wertung;DELETE FROM zeiten;");
    }
    if (!ok)
        return false;
    // 0 stands for no particular row, since several may be gone; listeners have to read the list
    // again.
    emit signalWertungRemoved(0);
    return true;
}

bool WertungListeDB::replaceWertungen(int WbID, int WettID, WertungList& wertungen, Starter_t* sheet)
{
    if (WbID <= 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    // Runs ahead of the transaction because the hook may ask the user, and the file must not stay
    // locked meanwhile. A refusal leaves the old results as they were.
    if (sheet && !acceptStarter(sheet))
        return false;
    if (!beginTransaction("replace_wertung"))
        return false;
    // Only the results of this sheet in this competition go; those it has in other competitions
    // stay. The four values fill the placeholders of both statements in order.
    bool ok = exec("DELETE FROM zeiten WHERE ID IN (SELECT ID FROM wertung WHERE WbID = ? AND WettID = ?);"
                   "DELETE FROM wertung WHERE WbID = ? AND WettID = ?;",
        QVariantList { WbID, WettID, WbID, WettID });
    // The sheet's old results are gone inside the transaction, so a changed exercise list may be written.
    if (ok && sheet)
        ok = writeStarter(sheet, false);
    // Taken once, so that all results without a time of their own carry the same stamp. Where such
    // rows compete for a panel, the one fed later wins.
    const qint32 now = qint32(LumoClock::instance().currentTime());
    for (int i = 0; ok && i < wertungen.count(); ++i) {
        Wertung_t* w = wertungen.at(i);
        // Ids from an earlier read are dropped, because the rows they named have just been
        // deleted.
        w->ID = 0;
        w->WbID = WbID;
        w->WettID = WettID;
        if (w->timeStamp == 0)
            w->timeStamp = now;
        qint64 id = -1;
        ok = writeWertung(w, &id);
        w->ID = ok ? int(id) : 0;
    }
    if (ok)
        ok = commitTransaction("replace_wertung");
    if (!ok) {
        // The rollback may overwrite lastError, so the reason is saved and restored around it.
        const QString error = lastError;
        rollbackTransaction("replace_wertung");
        lastError = error;
        // The ids handed out in the loop belong to rows that the rollback took away, so the
        // records must not keep them.
        for (int i = 0; i < wertungen.count(); ++i)
            wertungen.at(i)->ID = 0;
        return false;
    }
    // Listeners hear of the changes only after the commit, when a read from a slot finds the new
    // rows.
    if (sheet)
        announceStarter(*sheet);
    emit signalWertungRemoved(0);
    for (int i = 0; i < wertungen.count(); ++i) {
        Wertung_t* w = wertungen.at(i);
        WertungList stored;
        if (getWertung(stored, w) && !stored.isEmpty())
            *w = *stored.at(0);
        emit signalWertungChanged(w->ID);
    }
    return true;
}

namespace {

// A sheet whose scores stay cannot take other exercises.
QString changeRefusal()
{
    // Uses the class's tr so that the text is looked up in the translation context of
    // WertungListeDB, although this is a free function.
    return WertungListeDB::tr("Der Starter kann nicht geändert werden, weil Wertungen zugeordnet sind!");
}

// A WettID of -1 selects the sheet's results in all competitions, while 0 selects those that
// belong to none. The ID stays 0, as any other value would take precedence in getWertung.
Wertung_t sheetFilter(int WbID, int WettID)
{
    Wertung_t filter;
    memset(&filter, 0, sizeof filter);
    filter.WbID = WbID;
    filter.WettID = WettID;
    return filter;
}

} // namespace

bool WertungListeDB::getSheetResults(WertungList& list, int WbID, int WettID)
{
    const Wertung_t filter = sheetFilter(WbID, WettID);
    // The unqualified call reaches a subclass's own getWertung, with whatever that one filters.
    // getStoredResults names the class to see each stored row.
    return getWertung(list, &filter);
}

bool WertungListeDB::getStoredResults(WertungList& list, int WbID)
{
    const Wertung_t filter = sheetFilter(WbID, -1);
    return WertungListeDB::getWertung(list, &filter);
}

// States 5 and 6 are the two absences and anything below 4 holds no result yet. 4 and everything
// from 7 up count as scored.
SheetResult WertungListeDB::stateResult(int state)
{
    if (state < 4)
        return SheetResult::NotScored;
    if (state == 5)
        return SheetResult::Attest;
    if (state == 6)
        return SheetResult::Fehlt;
    return SheetResult::Scored;
}

int WertungListeDB::panelMean(qint64 sum, int panels)
{
    if (panels < 1)
        return 0;
    // Adding 1 before the integer division rounds a positive sum to the nearest value, halves up.
    // Two panels with 165 in total give 166 / 2 = 83, three with 250 give 251 / 3 = 83, and three
    // with 251 give 252 / 3 = 84.
    const qint64 mean = panels == 1 ? sum : (sum + 1) / panels;
    // The sum is 64 bits wide, so the result is held within the range of int instead of wrapping
    // in the cast.
    return int(std::max<qint64>(INT_MIN, std::min<qint64>(INT_MAX, mean)));
}

bool PanelVerdict::add(int gericht, int state, qint32 timeStamp)
{
    // A row without a result never displaces one that has it, however new it is. Panels outside 1
    // to 3 are ignored, which also keeps the index below within the array.
    if (WertungListeDB::stateResult(state) == SheetResult::NotScored || gericht < 1 || gericht > 3)
        return false;
    Panel& p = panels[gericht - 1];
    // Only a strictly older row loses. With equal stamps the row fed later takes the panel, so
    // callers should feed rows in the order of their ids.
    if (p.counted && timeStamp < p.timeStamp)
        return false;
    p = Panel { true, state, timeStamp };
    return true;
}

bool PanelVerdict::counts(int gericht) const
{
    return gericht >= 1 && gericht <= 3 && panels[gericht - 1].counted;
}

qint32 PanelVerdict::timeStamp(int gericht) const
{
    return counts(gericht) ? panels[gericht - 1].timeStamp : 0;
}

int PanelVerdict::deciding() const
{
    // The highest panel number with a counted row speaks for the competition: if panels 1 and 3
    // count, 3 decides. 0 means that none does.
    for (int p = 3; p >= 1; --p)
        if (counts(p))
            return p;
    return 0;
}

SheetResult PanelVerdict::result() const
{
    const int p = deciding();
    return p == 0 ? SheetResult::NotScored : WertungListeDB::stateResult(panels[p - 1].state);
}

qint32 PanelVerdict::decidingTimeStamp() const
{
    // When no panel counts, deciding() is 0, and timeStamp answers 0 for that as for any other
    // number outside the range.
    return timeStamp(deciding());
}

namespace {

// One sheet's results, judged in each competition by itself.
class SheetFold
{
public:
    // rowId orders rows across competitions: of absences stored in the same second the later row decides.
    void add(int wettId, int gericht, int state, qint32 timeStamp, qint32 rowId)
    {
        // A linear search is enough for the few competitions of a sheet.
        auto at = std::find_if(
            competitions.begin(), competitions.end(), [wettId](const Competition& c) { return c.wettId == wettId; });
        if (at == competitions.end())
            at = competitions.insert(competitions.end(), Competition { wettId, PanelVerdict(), {} });
        // The row id follows the verdict: it changes only when add accepted the row, so it names
        // the row that counts for this panel.
        if (at->verdict.add(gericht, state, timeStamp))
            at->rowIds[gericht - 1] = rowId;
    }

    SheetResult result() const
    {
        // A score in any competition settles the sheet at once. Otherwise the newest absence
        // decides, and competitions without a result have no say.
        SheetResult sheet = SheetResult::NotScored;
        QPair<qint32, qint32> newest;
        for (const Competition& c : competitions) {
            const SheetResult r = c.verdict.result();
            if (r == SheetResult::Scored)
                return r;
            if (r == SheetResult::NotScored)
                continue;
            // Of two same-second absences the later row counts, as within a competition; of rows not
            // stored yet (id 0) the one fed later.
            const QPair<qint32, qint32> stamp(c.verdict.decidingTimeStamp(), c.rowIds[c.verdict.deciding() - 1]);
            // Pairs compare by time first and then by row id. Attest at (100, 5) and Fehlt at
            // (100, 9) give Fehlt; had Fehlt been stored at second 99, Attest would stay.
            if (sheet == SheetResult::NotScored || stamp >= newest) {
                sheet = r;
                newest = stamp;
            }
        }
        return sheet;
    }

private:
    struct Competition
    {
        int wettId;
        PanelVerdict verdict;
        qint32 rowIds[3];
    };
    // Mostly one; a sheet is seldom scored in more than two.
    QVector<Competition> competitions;
};

template <typename Record> QVector<Record*> countedPerPanel(const QVector<Record*>& all, bool uncounted)
{
    // The groups sit in a vector and the hash holds only their index, so the output follows the
    // order in which sheets first appear and not that of the hash.
    QVector<QVector<Record*>> groups;
    QHash<QPair<int, int>, int> groupOf;
    for (Record* w : all) {
        const QPair<int, int> key(w->WbID, w->WettID);
        auto found = groupOf.constFind(key);
        if (found == groupOf.constEnd()) {
            found = groupOf.insert(key, groups.size());
            groups.append(QVector<Record*>());
        }
        groups[found.value()].append(w);
    }

    QVector<Record*> kept;
    kept.reserve(all.size());
    for (const QVector<Record*>& g : qAsConst(groups)) {
        // A lone row is kept as it is, even with a panel number outside 1 to 3 that the rule below
        // would drop.
        if (uncounted && g.count() == 1) {
            kept.append(g.first());
            continue;
        }
        Record* chosen[3] = { nullptr, nullptr, nullptr };
        PanelVerdict verdict;
        for (Record* w : g) {
            if (w->Gericht < 1 || w->Gericht > 3)
                continue;
            // Holds the row that stands for the panel so far. With uncounted set, a row without a
            // result may fill it until one with a result arrives: state 2 at time 50 takes the
            // slot, then state 4 at time 40 replaces it although it is older. After that, rows
            // without a result no longer get in.
            Record*& slot = chosen[w->Gericht - 1];
            if (verdict.add(w->Gericht, w->State, w->timeStamp)
                || (uncounted && !verdict.counts(w->Gericht) && (!slot || w->timeStamp > slot->timeStamp)))
                slot = w;
        }
        // The kept rows of a group come out by panel number, at most one for each of the three.
        for (Record* w : chosen)
            if (w)
                kept.append(w);
    }
    return kept;
}

} // namespace

QVector<Wertung_t*> WertungListeDB::perPanel(const QVector<Wertung_t*>& all, bool uncounted)
{
    return countedPerPanel(all, uncounted);
}

QVector<WertungHead*> WertungListeDB::perPanel(const QVector<WertungHead*>& all, bool uncounted)
{
    return countedPerPanel(all, uncounted);
}

void WertungListeDB::keepPerPanel(WertungList& list, bool uncounted)
{
    // The pointers are copied first because the list is emptied below. Afterwards it is ordered by
    // group and panel, no longer by ID.
    QVector<Wertung_t*> all;
    all.reserve(list.size());
    for (Wertung_t* w : list)
        all.append(w);
    const QVector<Wertung_t*> kept = perPanel(all, uncounted);

    // Take everything out without freeing, free what is not kept, then put the kept ones back.
    const bool owning = list.autoDelete();
    // With auto-delete on, clear() would free the records that are about to be put back.
    list.setAutoDelete(false);
    list.clear();
    list.setAutoDelete(owning);
    // A list that does not own its records leaves the dropped ones alone, as someone else still
    // holds them.
    if (owning) {
        const QSet<Wertung_t*> keep(kept.cbegin(), kept.cend());
        for (Wertung_t* w : qAsConst(all))
            if (!keep.contains(w))
                delete w;
    }
    for (Wertung_t* w : kept)
        list.append(w);
}

bool WertungListeDB::getCountedResults(WertungList& list, int WbID, int WettID)
{
    list.clear();
    list.setAutoDelete(true);
    // A sheet id of 0 would read the results of every sheet.
    if (WbID <= 0)
        return true;
    // Every stored row, whatever a subclass's read drops: the rule chooses among all of them.
    const Wertung_t filter = sheetFilter(WbID, WettID);
    if (!WertungListeDB::getWertung(list, &filter))
        return false;
    // Passing false drops panels that hold no result yet, so what remains is exactly what decides.
    keepPerPanel(list, false);
    return true;
}

bool WertungListeDB::markAbsentRows(int WbID, int WettID, int state, bool& scored, QVector<int>& written)
{
    // Every stored row, also those a read hides behind a newer one of their panel.
    WertungList rows;
    if (!getStoredResults(rows, WbID))
        return false;
    // The whole sheet is judged, not just this competition. A scored sheet is no error: nothing is
    // written, the answer is true and the caller learns of it through scored.
    scored = !mayMarkAbsent(sheetResult(rows));
    if (scored)
        return true;
    // The absences take the new kind where they are, so that the same panels still decide; a
    // score stays as it is.
    PanelVerdict here;
    // The first row of this competition that holds no result. It is reused for the mark so that
    // the sheet does not gain a needless second row.
    Wertung_t* free = nullptr;
    for (Wertung_t* w : rows) {
        if (w->WettID == WettID) {
            // Fed with the state before it is changed below. That is enough, because only whether
            // this competition has any counted row matters afterwards.
            here.add(w->Gericht, w->State, w->timeStamp);
            if (!free && stateResult(w->State) == SheetResult::NotScored)
                free = w;
        }
        // Absences in other competitions are rewritten as well. Otherwise a newer one there could
        // still give the sheet the old kind of absence.
        if (isAbsent(stateResult(w->State))) {
            w->State = state;
            if (!writeWertung(w, nullptr))
                return false;
            written << w->ID;
        }
    }
    if (here.result() != SheetResult::NotScored)
        return true;
    // The competition shows the mark too: in a row that holds no result, or in a new one.
    Wertung_t fresh;
    memset(&fresh, 0, sizeof fresh);
    Wertung_t* w = free ? free : &fresh;
    w->WbID = WbID;
    w->WettID = WettID;
    w->State = state;
    // A row counts only with a panel from 1 to 3, so the mark is entered for the first panel.
    w->Gericht = 1;
    if (w->timeStamp == 0)
        w->timeStamp = qint32(LumoClock::instance().currentTime());
    // For a reused row this is already its id. For a new one it is 0, and the write fills in the
    // id that SQLite assigned.
    qint64 id = w->ID;
    if (!writeWertung(w, free ? nullptr : &id))
        return false;
    written << int(id);
    return true;
}

WertungListeDB::AbsenceMark WertungListeDB::markAbsent(int WbID, int WettID, int state)
{
    QVector<int> written;
    bool scored = false;
    // Declared outside the block, which ends the group before any signal is sent.
    bool ok;
    {
        // The panels change together or not at all: a sheet left half rewritten would take its verdict
        // from the old mark.
        LumoAllOrNothing group(this);
        ok = markAbsentRows(WbID, WettID, state, scored, written) && !scored && group.commit();
    }
    // Tested before ok, because ok is false in this case too and the caller would be told of a
    // failure.
    if (scored)
        return AbsenceMark::Scored;
    if (!ok)
        return AbsenceMark::Failed;
    // The ids were collected during the write, so that listeners hear of them only once all rows
    // are committed.
    for (int id : qAsConst(written))
        emit signalWertungChanged(id);
    return AbsenceMark::Marked;
}

bool WertungListeDB::changeAbsence(int WettID, AbsenceChange& change, LumoLockWait* wait)
{
    change.marked.clear();
    change.scored.clear();
    change.started.clear();
    change.stays.clear();
    change.staysBecause.clear();
    // Lists a sheet that remains absent. Only the first reason is kept, as the caller has room for
    // one text.
    const auto stays = [&change](int id, const QString& because) {
        change.stays << id;
        if (change.staysBecause.isEmpty())
            change.staysBecause = because;
    };
    // With a wait the attempt may run several times, without one it runs once. Each attempt must
    // therefore reset what it fills in.
    const auto tries = [wait](LumoDB::Wait budget, const std::function<bool()>& attempt) {
        return wait ? wait->run(budget, attempt) : attempt();
    };
    // The entries of the sheets that start, read at once: a file another program holds is waited
    // for once.
    QVector<Starter_t> read;
    QVector<QPair<int, QString>> unread;
    if (!change.start.isEmpty()) {
        const bool ok = tries(LumoDB::Wait::Opening, [&] {
            read.clear();
            unread.clear();
            LumoReadSnapshot reads(this);
            if (!reads.ok())
                return false;
            for (int id : qAsConst(change.start)) {
                Starter_t s = Starter_t();
                // A sheet that cannot be read is set aside with its reason and does not fail the
                // attempt; the others can still start.
                if (getStarterByID(s, id))
                    read << s;
                else
                    unread << qMakePair(id, lastError);
            }
            return true;
        });
        if (!ok) {
            // Nothing has been written yet, so all sheets that were to start remain absent, and no
            // mark was set either.
            change.stays = change.start;
            return false;
        }
        for (const auto& u : qAsConst(unread))
            stays(u.first, u.second);
    }
    // The hooks may ask the user, so they run before the write, once; a sheet one of them refuses
    // stays absent.
    QVector<Starter_t> starting;
    for (Starter_t& s : read) {
        if (acceptStarter(&s))
            starting << s;
        else
            stays(s.ID, lastError);
    }
    QVector<int> written;
    // Parallel to starting: entry i holds the result ids dropped for sheet i, which the signals at
    // the end need.
    QVector<QVector<int>> removed;
    QVector<int> refused;
    // One write for every sheet, and each try of it whole: no sheet is left marked while the next
    // one is not, and what a floor stored between two tries is read again.
    const bool ok = tries(LumoDB::Wait::Commit, [&] {
        // A previous try may have filled these before its writes were undone, so each try begins
        // with empty lists.
        written.clear();
        removed = QVector<QVector<int>>(starting.size());
        refused.clear();
        change.marked.clear();
        change.scored.clear();
        bool done = true;
        LumoAllOrNothing group(this);
        for (int i = 0; done && i < change.mark.size(); ++i) {
            bool scored = false;
            done = markAbsentRows(change.mark.at(i), WettID, change.state, scored, written);
            // A sheet that turns out to be scored goes to its own list and does not stop the rest.
            if (done)
                (scored ? change.scored : change.marked) << change.mark.at(i);
        }
        for (int i = 0; done && i < starting.size(); ++i) {
            bool wasRefused = false;
            // A refusal because of remaining results is reported through wasRefused while the
            // answer stays true, so the other sheets are still written and committed.
            done = writeStarterDroppingAbsence(&starting[i], removed[i], wasRefused);
            if (done && wasRefused)
                refused << starting.at(i).ID;
        }
        return done && group.commit();
    });
    if (!ok) {
        // The lists describe what was stored. As the group was not committed, no sheet is marked
        // and none has started.
        change.marked.clear();
        change.scored.clear();
        change.stays = change.start;
        return false;
    }
    for (int id : qAsConst(refused)) {
        lastError = changeRefusal();
        stays(id, lastError);
    }
    for (int id : qAsConst(written))
        emit signalWertungChanged(id);
    for (int i = 0; i < starting.size(); ++i) {
        // Refused sheets are still in starting, since they passed the hook. They must not be
        // announced, because nothing of theirs was written.
        if (change.stays.contains(starting.at(i).ID))
            continue;
        change.started << starting.at(i).ID;
        announceStarter(starting.at(i));
        for (int id : qAsConst(removed.at(i)))
            emit signalWertungRemoved(id);
    }
    return true;
}

SheetResult WertungListeDB::sheetResult(const WertungList& results)
{
    SheetFold sheet;
    // Ties between equal stamps go to the row fed later, so the order of the list matters;
    // getWertung delivers the rows by ID.
    for (const Wertung_t* w : results) {
        if (w)
            sheet.add(w->WettID, w->Gericht, w->State, w->timeStamp, w->ID);
    }
    return sheet.result();
}

QHash<int, SheetResult> WertungListeDB::sheetResults(const QVector<WertungHead>& heads)
{
    // One pass over the heads sorts them into a fold for each sheet, which spares a query per
    // sheet. Sheets without any row do not appear in the answer.
    QHash<int, SheetFold> folds;
    for (const WertungHead& h : heads)
        folds[h.WbID].add(h.WettID, h.Gericht, h.State, h.timeStamp, h.ID);
    QHash<int, SheetResult> sheets;
    sheets.reserve(folds.size());
    for (auto it = folds.cbegin(); it != folds.cend(); ++it)
        sheets.insert(it.key(), it->result());
    return sheets;
}

SheetResult WertungListeDB::sheetResult(int WbID, int WettID)
{
    // A sheet id of 0 would read the results of every sheet.
    if (WbID <= 0)
        return SheetResult::NotScored;
    // Every stored row, whatever a subclass's read drops: the fold chooses as the result list does.
    QVector<WertungHead> heads;
    QVariantList values { WbID };
    // A negative WettID judges the sheet across all competitions, and 0 only its results outside
    // of them. The condition here must match the one that picks the WHERE text, or values and
    // placeholders differ in number.
    if (WettID >= 0)
        values << WettID;
    if (!readHeads(heads, WettID >= 0 ? " WHERE WbID = ? AND WettID = ?" : " WHERE WbID = ?", values))
        return SheetResult::NotScored;
    // The default covers a sheet without rows. A failed read gives the same answer above, with the
    // reason in lastError.
    return sheetResults(heads).value(WbID, SheetResult::NotScored);
}

int WertungListeDB::absencePoints(SheetResult r, int otherwise)
{
    return r == SheetResult::Attest ? PUNKTE_ATTEST : r == SheetResult::Fehlt ? PUNKTE_FEHLT : otherwise;
}

int WertungListeDB::absencePoints(int state, int otherwise)
{
    return absencePoints(stateResult(state), otherwise);
}

bool WertungListeDB::getWertung(WertungList& list, const Wertung_t* filter)
{
    list.clear();
    list.setAutoDelete(true);

    const char* sql = "SELECT * FROM wertung ORDER BY ID;";
    QVariantList values;
    // The filter's fields are tried in a fixed order: ID alone if set, then the sheet with or
    // without a competition, then the competition alone. ID 0, WbID 0 and WettID 3 read the whole
    // of competition 3; with WettID -1 instead, no condition is left and the entire table is read.
    if (filter) {
        if (filter->ID != 0) {
            sql = "SELECT * FROM wertung WHERE ID = ?;";
            values << filter->ID;
        } else if (filter->WbID > 0) {
            if (filter->WettID >= 0) {
                sql = "SELECT * FROM wertung WHERE WbID = ? AND WettID = ? ORDER BY ID;";
                values << filter->WbID << filter->WettID;
            } else {
                sql = "SELECT * FROM wertung WHERE WbID = ? ORDER BY ID;";
                values << filter->WbID;
            }
        } else if (filter->WettID >= 0) {
            sql = "SELECT * FROM wertung WHERE WettID = ? ORDER BY ID;";
            values << filter->WettID;
        }
    }

    LumoDBResult result;
    if (!query(sql, values, result)) {
        qDebug() << "getWertung failed: " << lastError;
        return false;
    }
    for (const QStringList& row : result.rows) {
        Wertung_t* w = new Wertung_t;
        decodeWertung(row, w);
        list.append(w);
    }
    // The times need a query for each result. A result without a times row keeps the zeros that
    // getZeiten sets, so its answer is not checked.
    for (Wertung_t* w : list)
        getZeiten(w->ID, &w->zeiten);
    return true;
}

bool WertungListeDB::getWertungHeads(QVector<WertungHead>& heads)
{
    return readHeads(heads, "", {});
}

bool WertungListeDB::readHeads(QVector<WertungHead>& heads, const char* where, const QVariantList& values)
{
    // The condition is pasted into the statement as text, so it must come from constants in the
    // code; changing values belong in the bound list.
    const QByteArray sql
        = QByteArray("SELECT ID, WbID, WettID, timeStamp, State, Gericht FROM wertung") + where + " ORDER BY ID;";
    // Each column as the full read's text row would give it: a whole file's results come here at once.
    return readList(
        heads, "getWertungHeads", sql.constData(), values, [](sqlite3_stmt* st, QVector<WertungHead>& read) {
            read.append(WertungHead {
                rowInt(st, 0), rowInt(st, 1), rowInt(st, 2), rowInt(st, 3), rowInt(st, 4), rowInt(st, 5) });
        });
}

bool WertungListeDB::getWertungByID(Wertung_t* out, int ID)
{
    // An ID of 0 would switch off the ID condition in getWertung, and the other fields of out
    // would select the rows.
    if (ID == 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    // The caller's record doubles as the filter. Its other fields may still be unset, as in
    // updateUebungsWertung, because a nonzero ID is the only one that getWertung then reads.
    out->ID = ID;
    WertungList list;
    if (!getWertung(list, out) || list.count() != 1)
        return false;
    *out = *list.at(0);
    return true;
}

bool WertungListeDB::getKampfrichterNamen(QStringList& names, int WettID)
{
    names.clear();
    LumoDBResult result;
    // DISTINCT works on whole rows of three names, so the same name can return in another row or
    // role. The loop below drops such repeats without regard to case and keeps the first spelling.
    if (!query("SELECT DISTINCT Obmann, Ansager, Schreiber FROM wertung WHERE WettID = ?;", QVariantList { WettID },
            result))
        return true;
    for (const QStringList& row : result.rows)
        for (const QString& name : row)
            if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
                names.append(name);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// times

bool WertungListeDB::insertZeiten(int ID, const Zeiten_t* z)
{
    if (!exec("INSERT INTO zeiten VALUES ( ?, ?, ?, ?, ?, ?, ?, ? );",
            QVariantList { ID, int(z->total), int(z->u1), int(z->u2), int(z->u3), int(z->u4), int(z->u5), int(z->u6) }))
        return false;
    // The times are part of the result for those who show it, so the change is announced under the
    // id of the result.
    emit signalWertungChanged(ID);
    return true;
}

bool WertungListeDB::getZeiten(int ID, Zeiten_t* z)
{
    // Cleared before the query, so that a missing row or a failed read leaves zeros and not old
    // values.
    memset(z, 0, sizeof(*z));
    LumoDBResult result;
    if (!query("SELECT * FROM zeiten WHERE ID = ?;", QVariantList { ID }, result) || result.rows.isEmpty())
        return false;
    const QStringList& row = result.rows.first();
    // Column 0 is the result's id, so the total is in column 1 and the six parts follow from
    // column 2. The total is in seconds: 95 is logged as 1:35.
    z->total = quint16(intAt(row, 1));
    qint8* u[6] = { &z->u1, &z->u2, &z->u3, &z->u4, &z->u5, &z->u6 };
    for (int i = 0; i < 6; ++i)
        *u[i] = qint8(intAt(row, 2 + i));
    qDebug("Zeiten for %d: %d:%02d %d,%d,%d,%d,%d,%d", ID, z->total / 60, z->total % 60, z->u1, z->u2, z->u3, z->u4,
        z->u5, z->u6);
    return true;
}

bool WertungListeDB::deleteZeiten(int ID)
{
    return exec("DELETE FROM zeiten WHERE ID = ?;", QVariantList { ID });
}

// ---------------------------------------------------------------------------------------------------------------
// out of competition

bool WertungListeDB::isOOC(int competition, int wb)
{
    // countWhere gives -1 on a failed query, which reads as not marked here.
    return countWhere(OOC, "competition = ? AND wb = ?", QVariantList { competition, wb }) > 0;
}

void WertungListeDB::insertOOC(int competition, int wb)
{
    // The table has no unique key, so this test is what stops a pair from being entered twice.
    if (isOOC(competition, wb))
        return;
    if (exec("INSERT INTO OOC VALUES ( ?, ?);", QVariantList { competition, wb }))
        emit signalStarterChanged(wb);
}

void WertungListeDB::removeOOC(int competition, int wb)
{
    exec("DELETE FROM OOC WHERE competition = ? AND wb = ?;", QVariantList { competition, wb });
    emit signalStarterChanged(wb);
}

void WertungListeDB::getOOC(int competition, QList<int>& wbs)
{
    wbs.clear();
    LumoDBResult result;
    if (!query("SELECT wb FROM OOC where competition = ? ;", QVariantList { competition }, result))
        return;
    for (const QStringList& row : result.rows) {
        if (row.isEmpty() || row.first().isEmpty())
            continue;
        const int wb = qStringToInt(row.first());
        // Guards the callers against pairs that are in the table more than once; the order of the
        // first appearance is kept.
        if (!wbs.contains(wb))
            wbs.append(wb);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// stored team names

void WertungListeDB::readMannschaften(QPtrList<Mannschaft_t*>& list, const Mannschaft_t* filter)
{
    list.clear();
    list.setAutoDelete(true);
    QByteArray sql = "SELECT * FROM mannschaft";
    QVariantList values;
    // Without a Diszi the member slots of the filter are ignored too, and all stored names are
    // read.
    if (filter && filter->Diszi != 0) {
        sql += " WHERE Diszi = ?";
        values << filter->Diszi;
        for (int i = 0; i < 6; ++i) {
            // Only filled slots narrow the search. A filter of 7 and 9 in the first two slots also
            // finds a stored team with a third member.
            if (filter->s[i] > 0) {
                sql += " AND s" + QByteArray::number(i) + " = ?";
                values << filter->s[i];
            }
        }
    }
    sql += ';';
    LumoDBResult result;
    if (!query(sql.constData(), values, result)) {
        qDebug() << "readMannschaften failed: " << lastError;
        return;
    }
    for (const QStringList& row : result.rows) {
        Mannschaft_t* m = new Mannschaft_t;
        memset(m, 0, sizeof(*m));
        // Positions follow the creating statement: s0 to s5, then Diszi at 6 and Name at 7.
        for (int i = 0; i < 6; ++i)
            m->s[i] = intAt(row, i);
        m->Diszi = intAt(row, 6);
        if (row.size() > 7)
            toUtf8Buffer(m->Name, row.at(7), int(sizeof(m->Name)));
        list.append(m);
    }
}

bool WertungListeDB::collectMannschaften(QPtrList<Mannschaft_t*>& list, int Diszi)
{
    // The list is not emptied here, because getMannschaften calls this once for each Diszi and
    // gathers the teams in one list.
    list.setAutoDelete(true);
    Starter_t filter;
    memset(&filter, 0, sizeof(filter));
    filter.Diszi = Diszi;
    QPtrList<Starter_t*> entries;
    if (!getStarter(entries, &filter, 0))
        return false;
    for (Starter_t* s : entries) {
        Mannschaft_t m;
        memset(&m, 0, sizeof(m));
        m.Diszi = s->Diszi;
        for (int i = 0; i < 6; ++i)
            m.s[i] = s->slot(i);
        // Several sheets of one team give a single entry, named after the first sheet met.
        bool known = false;
        for (const Mannschaft_t* other : list)
            known = known || sameTeam(*other, m);
        if (known)
            continue;
        // buildWbName works on a copy, so the entry read from the file stays as it is.
        Starter_t named = *s;
        buildWbName(&named);
        named.WbName[sizeof(named.WbName) - 1] = 0;
        toUtf8Buffer(m.Name, fromUtf8OrLatin1(named.WbName), int(sizeof(m.Name)));
        list.append(new Mannschaft_t(m));
    }
    return true;
}

bool WertungListeDB::getMannschaften(QPtrList<Mannschaft_t*>& list, const Mannschaft_t* filter)
{
    list.clear();
    list.setAutoDelete(true);
    const int only = filter ? filter->Diszi : 0;
    // Without a filter all seven values are collected. A filter value outside 1 to 7 matches none
    // of them and gives an empty list.
    for (int d = 1; d <= 7; ++d) {
        if (only != 0 && d != only)
            continue;
        if (!collectMannschaften(list, d))
            return false;
    }
    // The slots stay 0, so one read fetches all stored names of the Diszi instead of one read for
    // each team.
    Mannschaft_t byDiszi;
    memset(&byDiszi, 0, sizeof(byDiszi));
    byDiszi.Diszi = only;
    QPtrList<Mannschaft_t*> stored;
    readMannschaften(stored, &byDiszi);
    for (Mannschaft_t* team : list) {
        for (const Mannschaft_t* row : stored) {
            if (sameTeam(*team, *row)) {
                // A stored name takes the place of the one built from the sheet. Teams without a
                // stored row keep the built name.
                memcpy(team->Name, row->Name, sizeof(team->Name));
                break;
            }
        }
    }
    return true;
}

bool WertungListeDB::getDisziMannschaften(QPtrList<Mannschaft_t*>& list, int Diszi)
{
    Mannschaft_t filter;
    memset(&filter, 0, sizeof(filter));
    filter.Diszi = Diszi;
    return getMannschaften(list, &filter);
}

bool WertungListeDB::setMannschaftName(Mannschaft_t* m)
{
    // Ends the text inside its buffer before anything reads it as a C string.
    m->Name[sizeof(m->Name) - 1] = 0;
    sanitizeChars(m->Name);
    QPtrList<Mannschaft_t*> existing;
    readMannschaften(existing, m);
    QByteArray sql;
    QVariantList values;
    if (existing.isEmpty()) {
        sql = "INSERT INTO mannschaft VALUES ( ?, ?, ?, ?, ?, ?, ?, ? );";
        for (int i = 0; i < 6; ++i)
            values << m->s[i];
        values << m->Diszi << QByteArray(m->Name);
    } else {
        // The conditions repeat those of readMannschaften, so that the update reaches the rows
        // found by it. Changing one of the two places requires changing the other.
        sql = "UPDATE mannschaft SET Name = ? WHERE Diszi = ?";
        values << QByteArray(m->Name) << m->Diszi;
        for (int i = 0; i < 6; ++i) {
            if (m->s[i] > 0) {
                sql += " AND s" + QByteArray::number(i) + " = ?";
                values << m->s[i];
            }
        }
        sql += ';';
    }
    qDebug("setMannschaftName: %s", sql.constData());
    return exec(sql.constData(), values);
}

// ---------------------------------------------------------------------------------------------------------------
// bulk deletes and guards

int WertungListeDB::countWhere(const char* table, const char* where, const QVariantList& values)
{
    // Table and condition become part of the statement text and so must be constants; only the
    // values are bound.
    QByteArray sql = "SELECT COUNT(*) FROM " + QByteArray(table);
    if (where && *where)
        sql += " WHERE " + QByteArray(where);
    sql += ';';
    LumoDBResult result;
    if (!query(sql.constData(), values, result) || result.rows.isEmpty() || result.rows.first().isEmpty())
        return -1;
    return qStringToInt(result.rows.first().first());
}

int WertungListeDB::firstInt(const char* sql, const QVariant& value)
{
    // A missing row, a failed query and a stored 0 all answer 0, so this suits only columns in
    // which 0 is no real value.
    LumoDBResult result;
    if (!query(sql, QVariantList { value }, result) || result.rows.isEmpty() || result.rows.first().isEmpty())
        return 0;
    return qStringToInt(result.rows.first().first());
}

bool WertungListeDB::refuseIfAny(
    const char* table, const char* where, const QVariantList& values, const QString& refusal)
{
    // A guard that cannot read refuses too; the query's error then stays in lastError.
    const int found = countWhere(table, where, values);
    if (found > 0)
        lastError = refusal;
    // Both a hit (above 0) and a failed count (-1) refuse; only 0 lets the caller go on.
    return found != 0;
}

bool WertungListeDB::deleteAllStarter()
{
    if (refuseIfAny(WERTUNG, nullptr, QVariantList(),
            tr("Der Starter kann nicht gelöscht werden, weil Wertungen zugeordnet sind!")))
        return false;
    // Out-of-competition marks go with the sheets, so a new sheet under a reused id starts unmarked.
    if (!execTransaction("delete_starter", "DELETE FROM starter;DELETE FROM OOC;"))
        return false;
    // 0 tells listeners that no single sheet is meant and the whole list has changed.
    emit signalStarterRemoved(0);
    return true;
}

bool WertungListeDB::deleteAllSportler()
{
    if (refuseIfAny("starter", nullptr, QVariantList(), tr("Der Sportler ist noch in Wertungsbögen enthalten!")))
        return false;
    // Teams name athletes too; deleting them all would leave the teams pointing nowhere.
    if (refuseIfAny("Teams", "s0 > 0 OR s1 > 0 OR s2 > 0 OR s3 > 0 OR s4 > 0 OR s5 > 0", QVariantList(),
            tr("Der Sportler ist noch in Teams enthalten!")))
        return false;
    if (!execTransaction("delete_sportler", "DELETE FROM sportler;"))
        return false;
    emit signalSportlerRemoved(0);
    return true;
}

bool WertungListeDB::removeStarterRows(int ID)
{
    const QString refusal = tr("Der Starter kann nicht gelöscht werden, weil Wertungen zugeordnet sind!");
    // An id of 0 or less is guarded by the whole table: any result at all then blocks the removal.
    if (ID > 0 ? refuseIfAny(WERTUNG, "WbID = ?", QVariantList { ID }, refusal)
               : refuseIfAny(WERTUNG, nullptr, QVariantList(), refusal))
        return false;
    // The out-of-competition marks go only after the base has removed its rows, so a failure there
    // leaves them in place.
    return MeldeListeDB::removeStarterRows(ID) && exec("DELETE FROM OOC WHERE wb = ?;", QVariantList { ID });
}

bool WertungListeDB::removeWettkampf(int ID)
{
    // Results outside any competition carry WettID 0, so 0 must not be treated as a competition
    // that could be removed.
    if (ID == 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    if (refuseIfAny(WERTUNG, "WettID = ?", QVariantList { ID },
            tr("Der Wettkampf kann nicht gelöscht werden, weil Wertungen zugeordnet sind!")))
        return false;
    // Goes with the competition, so that a later one under the same id does not take over its
    // marks.
    if (!exec("DELETE FROM OOC WHERE competition = ?;", QVariantList { ID }))
        return false;
    return AddressDB::removeWettkampf(ID);
}

bool WertungListeDB::absenceToRemove(int WbID, QVector<int>& remove, bool& stays)
{
    remove.clear();
    WertungList rows;
    if (!getStoredResults(rows, WbID))
        return false;
    // The rule the result list and the entries administration's offer ask: only an absent sheet
    // loses its marks, and of its rows only the absences; a score stays and may come to count.
    const bool absent = isAbsent(sheetResult(rows));
    for (const Wertung_t* w : qAsConst(rows))
        if (absent && isAbsent(stateResult(w->State)))
            remove << w->ID;
    // True when at least one row remains after the removal, also one without a result. An absence
    // together with an empty row gives 2 > 1; two absences alone give 2 > 2, so nothing stays.
    stays = rows.count() > remove.count();
    return true;
}

bool WertungListeDB::exercisesChanged(const Starter_t& s)
{
    Starter_t stored;
    // The whole exercise array is compared byte by byte. A sheet that cannot be read counts as
    // unchanged.
    return getStarterByID(stored, s.ID) && memcmp(stored.u, s.u, sizeof(stored.u)) != 0;
}

bool WertungListeDB::deleteRows(const QVector<int>& ids)
{
    // Opens no transaction of its own: the caller's group undoes the earlier deletes if a later
    // one fails.
    bool ok = true;
    for (int i = 0; ok && i < ids.count(); ++i)
        ok = exec("DELETE FROM zeiten WHERE ID = ?;DELETE FROM wertung WHERE ID = ?;", QVariantList { ids[i], ids[i] });
    return ok;
}

bool WertungListeDB::writeStarterDroppingAbsence(Starter_t* s, QVector<int>& remove, bool& refused)
{
    // Read again: a floor's result may have been stored while the hook asked.
    bool stays = false;
    if (!absenceToRemove(s->ID, remove, stays))
        return false;
    // Results that remain were given for the old exercises, so only a sheet that keeps its
    // exercises may still be written beside them.
    refused = stays && exercisesChanged(*s);
    if (refused) {
        // Nothing is deleted for a refused sheet, so the caller must find no ids to announce. The
        // answer is true because a refusal is not a database error.
        remove.clear();
        return true;
    }
    // The sheet is written first; if that fails, its marks are not touched.
    return writeStarter(s, false) && deleteRows(remove);
}

// Answers 1 when the sheet is stored, -1 when remaining results forbid new exercises, and 0 for
// any other failure. A sheet without an id goes to the base class, since it cannot have results
// yet.
int WertungListeDB::updateStarter(Starter_t* s)
{
    if (s->ID <= 0)
        return MeldeListeDB::updateStarter(s);

    const QString refusal = changeRefusal();
    QVector<int> remove;
    bool stays = false;
    if (!absenceToRemove(s->ID, remove, stays))
        return 0;
    // Checked ahead of the hook, so that the user is not asked about a change that cannot be made.
    // The same test runs again inside the group.
    if (stays && exercisesChanged(*s)) {
        lastError = refusal;
        return -1;
    }
    // The hook may ask the user, so it runs before the transaction.
    if (!acceptStarter(s))
        return 0;
    bool refused = false;
    bool ok;
    {
        // The sheet and the removal of its marks stand or fall together.
        LumoAllOrNothing group(this);
        ok = writeStarterDroppingAbsence(s, remove, refused) && !refused && group.commit();
    }
    // A refusal makes ok false as well, so it is told apart first; otherwise -1 would turn into 0.
    if (refused) {
        lastError = refusal;
        return -1;
    }
    if (!ok)
        return 0;
    announceStarter(*s);
    for (int id : qAsConst(remove))
        emit signalWertungRemoved(id);
    return 1;
}

int WertungListeDB::getStartNrByWbId(int WbID)
{
    // At this level the sheet id is the start number. Classes with a start list of their own
    // override this.
    return WbID;
}

QHash<int, int> WertungListeDB::getStartNumbers()
{
    QHash<int, int> numbers;
    LumoDBResult result;
    if (!query("SELECT ID FROM starter;", result))
        return numbers;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int id = row.isEmpty() ? 0 : qStringToInt(row.first());
        // The virtual call lets a subclass supply its numbers without replacing this loop. A sheet
        // answered with 0 has no number and is left out.
        const int number = getStartNrByWbId(id);
        if (number != 0)
            numbers.insert(id, number);
    }
    return numbers;
}

// ---------------------------------------------------------------------------------------------------------------
// set-up

bool WertungListeDB::createTables()
{
    // zeiten, OOC and the later columns of wertung are not made here; upgradeDatabase adds them to
    // new and old files alike.
    static const QByteArray createWertung = createWertungSql();
    return exec("CREATE TABLE mannschaft ( s0 INTEGER,s1 INTEGER,s2 INTEGER,s3 INTEGER,s4 INTEGER,s5 INTEGER,"
                "Diszi CHAR,Name VARCHAR(32) ) ;")
        && exec(createWertung.constData());
}

bool WertungListeDB::setupDatabase()
{
    return runSetup(
        Magic, [this] { return MeldeListeDB::setupDatabase(); }, [this] { return createTables(); },
        [this] { return WertungListeDB::upgradeDatabase(); });
}

bool WertungListeDB::upgradeDatabase()
{
    // Nothing can be altered without an open, writable file. The answer is true, so such a file
    // can still be used for reading.
    if (!handle || readProtected || writeProtected)
        return true;

    bool ok = MeldeListeDB::upgradeDatabase();
    if (ok && !tableExists(QString::fromLatin1(ZEITEN)))
        ok = exec("CREATE TABLE zeiten ( ID INTEGER ,total INTEGER,u1 INTEGER,u2 INTEGER,u3 INTEGER,u4 INTEGER,"
                  "u5 INTEGER,u6 INTEGER  ) ;");
    if (ok && !tableExists(QString::fromLatin1(OOC)))
        ok = exec("CREATE TABLE OOC ( competition INTEGER ,wb INTEGER ) ;");

    // The column names are read once, before any of the changes below. The tests on them describe
    // the table as it was found.
    LumoDBResult columns;
    getColumns(WERTUNG, columns);
    const QStringList& have = columns.columns;
    // Does nothing after the first failure, so one failed step skips all the later ones and its
    // error stays in ok.
    auto add = [&](const QByteArray& sql) {
        if (!ok)
            return;
        qDebug("%s", sql.constData());
        ok = exec(sql.constData());
    };
    // SQLite appends an added column at the end of the table. The blocks therefore have to run in
    // the order of the COL_ positions: exercise rows, start group, end group, then taktisch.
    if (!have.contains(QStringLiteral("X29"))) {
        qDebug() << "ALTE WertungsLISTE";
        for (int n = 29; n <= 30; ++n)
            for (char c : MARK_LETTERS)
                add("ALTER TABLE wertung ADD COLUMN " + QByteArray(1, c) + QByteArray::number(n) + " INT;");
    }
    if (!have.contains(QStringLiteral("A_X"))) {
        qDebug() << "add Anfang";
        for (int k = 0; k < 4; ++k)
            add("ALTER TABLE wertung ADD COLUMN A_" + QByteArray(1, MARK_LETTERS[k]) + " INT;");
    }
    if (!have.contains(QStringLiteral("E_X"))) {
        qDebug() << "add Ende";
        for (int k = 0; k < 4; ++k)
            add("ALTER TABLE wertung ADD COLUMN E_" + QByteArray(1, MARK_LETTERS[k]) + " INT;");
    }
    // Tested group by group, since files differ in how many they have. A newly created table has
    // T1 to T5 and gets T6 to T9 here.
    for (int n = 1; n <= Wertung_t::TaktischCount; ++n) {
        if (have.contains(QStringLiteral("T%1_LFD").arg(n)))
            continue;
        for (const char* part : TAKTISCH_PARTS)
            add("ALTER TABLE wertung ADD COLUMN T" + QByteArray::number(n) + '_' + part + " INT;");
    }

    // Times rows without their result (left by older versions) would attach to a new result that
    // receives the same row id.
    if (ok && !exec("DELETE FROM zeiten WHERE ID NOT IN (SELECT ID FROM wertung);"))
        qWarning() << "upgradeDatabase: could not drop orphaned times rows:" << lastError;
    // A failed clean-up is only logged and leaves ok true, because the tables themselves are
    // complete by then.
    return ok;
}
