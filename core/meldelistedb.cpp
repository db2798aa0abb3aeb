/*
 * Stores competition entries (starter) and teams (Teams) in SQLite on top of AddressDB, and turns
 * rows into plain records and back. Reads by id, team or combined id end in getStarter or
 * getTeams, with a zero-filled record as filter whose non-zero fields narrow the query. Entry
 * writes run in a fixed order: starterHook may change or refuse the sheet, writeStarter stores it,
 * and the change signals follow. An entry with a teamID above 0 shares its best values with its
 * team: writing it updates the team row, reading it takes them from there. The removal overrides
 * keep clubs and athletes that are still in use.
 */
#include "meldelistedb.h"
#include "lumohelpers.h"
#include "recordfield.h"
#include "rowcolumns.h"
#include "sqlfilter.h"

#include <QDebug>
#include <QMutexLocker>
#include <cstring>
#include <sqlite3.h>

namespace {

// Goes to both expectedMagic and runSetup, so the two agree on which database belongs to this
// class.
const int meldeListeMagic = 640111;

// SQLite does not enforce the lengths given here; the size of the record's char arrays is what
// limits a text. ID as INTEGER PRIMARY KEY gets a fresh number when NULL is inserted, which
// writeStarter relies on for new entries.
const char* const createStarterSql
    = "CREATE TABLE starter (ID INTEGER PRIMARY KEY, Verein INTEGER, WbName VARCHAR(32), s0 INTEGER, s1 INTEGER, "
      "s2 INTEGER, s3 INTEGER, s4 INTEGER, s5 INTEGER, Prufsumme INTEGER, PbDatum INTEGER, PbOrt VARCHAR(32), "
      "m_w CHAR, Diszi CHAR, AK CHAR, Bestleistung INTEGER, aufgestellt INTEGER, u0 CHAR(8), u1 CHAR(8), "
      "u2 CHAR(8), u3 CHAR(8), u4 CHAR(8), u5 CHAR(8), u6 CHAR(8), u7 CHAR(8), u8 CHAR(8), u9 CHAR(8), "
      "u10 CHAR(8), u11 CHAR(8), u12 CHAR(8), u13 CHAR(8), u14 CHAR(8), u15 CHAR(8), u16 CHAR(8), u17 CHAR(8), "
      "u18 CHAR(8), u19 CHAR(8), u20 CHAR(8), u21 CHAR(8), u22 CHAR(8), u23 CHAR(8), u24 CHAR(8), u25 CHAR(8), "
      "u26 CHAR(8), u27 CHAR(8), u28 CHAR(8), u29 CHAR(8), teamID INTEGER);";
// Diszi holds a number here, written as text because of the CHAR type, while starter.Diszi holds
// the letter from disziToChar. The two columns cannot be compared directly.
const char* const createTeamsSql
    = "CREATE TABLE Teams (ID INTEGER PRIMARY KEY, s0 INTEGER, s1 INTEGER, s2 INTEGER, s3 INTEGER, s4 INTEGER, "
      "s5 INTEGER, Diszi CHAR, Name VARCHAR(32), UCIName VARCHAR(4), BestDatum INTEGER, BestOrt VARCHAR(32), "
      "Best INTEGER, m_w CHAR, ak CHAR, r1 INTEGER, r2 INTEGER);";

// Must match the list built by buildStarterColumns: ID, Verein and WbName (3), s0 to s5 (6), three
// checksum and best-value columns, five more up to aufgestellt, u0 to u29 (30) and teamID, 3 + 6 +
// 3 + 5 + 30 + 1 = 48. It sets the number of placeholders in writeStarter and the shortest row
// starterFrom accepts.
const int starterColumnCount = 48;
// ID, six slots and ten further columns, as named in teamColumns; writeTeam binds and getTeams
// reads them in that order.
const int teamColumnCount = 17;
// Up to this many sheets a read asks for each start number by itself.
const int startNumbersOneByOne = 8;

// The columns of a starter row in table order, each with the given prefix.
QString buildStarterColumns(const QString& prefix)
{
    // The order is a contract: starterFrom reads and writeStarter binds by position. It need not
    // be the physical order of the table, as upgradeDatabase appends missing columns at the end.
    QStringList columns;
    columns << QStringLiteral("ID") << QStringLiteral("Verein") << QStringLiteral("WbName");
    for (int i = 0; i < 6; ++i)
        columns << QStringLiteral("s%1").arg(i);
    columns << QStringLiteral("Prufsumme") << QStringLiteral("PbDatum") << QStringLiteral("PbOrt")
            << QStringLiteral("m_w") << QStringLiteral("Diszi") << QStringLiteral("AK")
            << QStringLiteral("Bestleistung") << QStringLiteral("aufgestellt");
    for (int i = 0; i < 30; ++i)
        columns << QStringLiteral("u%1").arg(i);
    columns << QStringLiteral("teamID");
    for (QString& c : columns)
        c.prepend(prefix);
    return columns.join(QStringLiteral(", "));
}

// Every read names them: built once.
const QString& starterColumns()
{
    static const QString columns = buildStarterColumns(QString());
    return columns;
}

// For the join with Teams: ID, s0 to s5, Diszi, m_w and AK exist in both tables, and SQLite
// rejects such a name without its table as ambiguous.
const QString& qualifiedStarterColumns()
{
    static const QString columns = buildStarterColumns(QStringLiteral("starter."));
    return columns;
}

// Same contract as for the entries: writeTeam binds and getTeams decodes by position in this list.
const char* const teamColumns
    = "ID, s0, s1, s2, s3, s4, s5, Diszi, Name, UCIName, BestDatum, BestOrt, Best, m_w, ak, r1, r2";

// The parameter list for an INSERT: 3 gives "?, ?, ?", 0 gives an empty text.
QString placeholders(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return text;
}

// Binds a one-letter code as text. A plain char would be passed on as a number and would not match
// the letter in the table.
QString charText(char c)
{
    return QString(QChar::fromLatin1(c));
}

// An entry from the starter columns and the team's three best values, read through a column
// reader (text rows or the statement itself, which give the same values); false when the row is
// short.
template <class Columns> bool starterFrom(const Columns& col, int columns, Starter_t& s)
{
    // The 48 entry columns are followed by BestDatum, BestOrt and Best of the team, so a full row
    // has 51.
    if (columns < starterColumnCount + 3)
        return false;
    // Clears the whole record first: the check flags and the start number are not in the row and
    // are left at 0, and the bytes behind short texts are zero, as a byte-for-byte comparison
    // needs.
    s = Starter_t();
    int c = 0;
    s.ID = col.number(c++);
    s.Verein = col.number(c++);
    col.field(c++, s.WbName);
    for (int i = 0; i < 6; ++i)
        s.setSlot(i, col.number(c++));
    // writeStarter stores the checksum as a signed 32-bit number; the cast back restores it, for
    // example 4294967295 is stored as -1 and read as 4294967295 again.
    s.Prufsumme = uint32_t(col.number(c++));
    s.PbDatum = col.number(c++);
    col.field(c++, s.PbOrt);
    s.m_w = sexFromChar(firstChar(col.text(c++)));
    s.Diszi = disziFromChar(firstChar(col.text(c++)));
    s.AK = akFromChar(firstChar(col.text(c++)));
    s.Bestleistung = uint16_t(col.number(c++));
    s.aufgestellt = uint16_t(col.number(c++));
    for (int i = 0; i < 30; ++i)
        col.field(c++, s.u[i]);
    s.teamID = col.number(c++);
    // After teamID, c is 48, the first of the three joined team columns. The entry's own best
    // values, read above, are replaced in the record only; its row keeps them.
    if (s.teamID > 0) {
        // A team member shows the team's best values.
        s.PbDatum = col.number(c);
        col.field(c + 1, s.PbOrt);
        s.Bestleistung = uint16_t(col.number(c + 2));
    }
    // Runs last so that it also covers a place taken over from the team.
    sanitizeChars(s.WbName);
    sanitizeChars(s.PbOrt);
    return true;
}

// The way in for a row already held as texts, used by insertStarter; getStarter reads from the
// statement through the same template, so both give equal records.
bool starterFromRow(const QStringList& row, Starter_t& s)
{
    return starterFrom(RowColumns { row }, row.size(), s);
}

// The six athlete slots of an entry or a team.
template <class R> int slotOf(const R& r, int i)
{
    const int32_t ids[6] = { r.s0, r.s1, r.s2, r.s3, r.s4, r.s5 };
    // An index outside 0 to 5 reads as 0, the value of an empty slot.
    return i >= 0 && i < 6 ? ids[i] : 0;
}

// The writing counterpart of slotOf; an index outside 0 to 5 changes nothing.
template <class R> void setSlotOf(R& r, int i, int id)
{
    int32_t* ids[6] = { &r.s0, &r.s1, &r.s2, &r.s3, &r.s4, &r.s5 };
    if (i >= 0 && i < 6)
        *ids[i] = id;
}

} // namespace

// ---- records

int Starter_t::slot(int i) const
{
    return slotOf(*this, i);
}

void Starter_t::setSlot(int i, int id)
{
    setSlotOf(*this, i, id);
}

// Copies what an entry and a team have in common. ID, Verein, teamID, the checksum and the routine
// itself stay as they are.
void Starter_t::fromTeam(const Team_t& team)
{
    for (int i = 0; i < 6; ++i)
        setSlot(i, team.slot(i));
    Diszi = team.Diszi;
    m_w = team.m_w;
    AK = team.ak;
    // WbName has 64 bytes, the team's Name 32: without clearing, the end of a longer old name
    // would stay behind in the upper half.
    memset(WbName, 0, sizeof(WbName));
    memcpy(WbName, team.Name, sizeof(team.Name));
    WbName[sizeof(WbName) - 1] = 0;
    PbDatum = team.BestDatum;
    memcpy(PbOrt, team.BestOrt, sizeof(PbOrt));
    PbOrt[sizeof(PbOrt) - 1] = 0;
    Bestleistung = team.Best;
}

int Team_t::slot(int i) const
{
    return slotOf(*this, i);
}

void Team_t::setSlot(int i, int id)
{
    setSlotOf(*this, i, id);
}

// The reverse of fromTeam; ID, UCIName, r1 and r2 of the team are left alone.
void Team_t::fromStarter(const Starter_t& starter)
{
    for (int i = 0; i < 6; ++i)
        setSlot(i, starter.slot(i));
    Diszi = starter.Diszi;
    m_w = starter.m_w;
    ak = starter.AK;
    // Only the first 32 of the 64 bytes of WbName fit, so a longer name is cut and has to be
    // terminated again.
    memcpy(Name, starter.WbName, sizeof(Name));
    terminateRecordText(Name, int(sizeof(Name)) - 1);
    BestDatum = starter.PbDatum;
    memcpy(BestOrt, starter.PbOrt, sizeof(BestOrt));
    BestOrt[sizeof(BestOrt) - 1] = 0;
    Best = starter.Bestleistung;
}

// ---- set-up

MeldeListeDB::MeldeListeDB()
{
    expectedMagic = meldeListeMagic;
}

bool MeldeListeDB::setupDatabase()
{
    // The base tables come first, then starter. Teams is not created here but by upgradeDatabase,
    // which adds it when it is missing. The qualified call keeps to this class's upgrade even if a
    // derived class overrides it.
    return runSetup(
        meldeListeMagic, [this] { return AddressDB::setupDatabase(); }, [this] { return exec(createStarterSql); },
        [this] { return MeldeListeDB::upgradeDatabase(); });
}

// Brings an older database to the present columns. Each step looks at what is there before it
// changes anything, so a repeated run on a finished database alters nothing, and a run that
// stopped halfway between steps can go on.
bool MeldeListeDB::upgradeDatabase()
{
    // Without an open or writable database there is nothing to alter, and that is no error: the
    // caller gets true.
    if (!handle || readProtected || writeProtected)
        return true;
    if (!AddressDB::upgradeDatabase())
        return false;

    LumoDBResult columns;
    getColumns("starter", columns);
    // Missing u28 stands for both columns, as they are added together.
    if (!columns.columns.contains(QStringLiteral("u28"))) {
        qDebug("ALTE MELDELISTE");
        for (const char* sql :
            { "ALTER TABLE starter ADD COLUMN u28 CHAR(8);", "ALTER TABLE starter ADD COLUMN u29 CHAR(8);" }) {
            qDebug("%s", sql);
            if (!exec(sql))
                return false;
        }
    }
    if (!columns.columns.contains(QStringLiteral("teamID"))) {
        const char* sql = "ALTER TABLE starter ADD COLUMN teamID INTEGER;";
        qDebug("%s", sql);
        if (!exec(sql))
            return false;
    }
    if (!tableExists(QStringLiteral("Teams")) && !exec(createTeamsSql))
        return false;
    // A table just created above already has m_w, so only older Teams tables go through the
    // additions below.
    getColumns("Teams", columns);
    if (!columns.columns.contains(QStringLiteral("m_w"))) {
        qDebug("ALTE MELDELISTE update TEAMS");
        for (const char* sql : { "ALTER TABLE Teams ADD COLUMN m_w CHAR;", "ALTER TABLE Teams ADD COLUMN ak CHAR;",
                 "ALTER TABLE Teams ADD COLUMN r1 INTEGER;", "ALTER TABLE Teams ADD COLUMN r2 INTEGER;" }) {
            if (!exec(sql))
                return false;
        }
    }
    return true;
}

// ---- entries

bool MeldeListeDB::getStarter(QPtrList<Starter_t*>& list, const Starter_t* filter, int order)
{
    // The list is emptied before the query, so after a failure the caller does not find entries of
    // an earlier read. From here on it owns the records and deletes them.
    list.clear();
    list.setAutoDelete(true);

    SqlFilter filt;
    if (filter) {
        // The criteria are ranked: an ID decides alone, then a teamID, and only without both do
        // the other fields count, joined together. 0 or an empty name means "not asked for", so
        // entries cannot be searched for a value of 0.
        if (filter->ID != 0) {
            filt.add(QStringLiteral("starter.ID = ?"), filter->ID);
        } else if (filter->teamID >= 1) {
            filt.add(QStringLiteral("starter.teamID = ?"), filter->teamID);
        } else {
            if (filter->Verein != 0) {
                // Start communities belong to several clubs: they come with every club.
                filt.add(QStringLiteral("(starter.Verein = ? OR starter.Verein < 0)"), filter->Verein);
            }
            if (filter->WbName[0]) {
                filt.add(QStringLiteral("starter.WbName = ?"), fieldValue(filter->WbName));
            }
            if (filter->m_w != 0) {
                filt.add(QStringLiteral("starter.m_w = ?"), charText(sexToChar(filter->m_w)));
            }
            if (filter->Diszi != 0) {
                filt.add(QStringLiteral("starter.Diszi = ?"), charText(disziToChar(filter->Diszi)));
            }
            if (filter->AK != 0) {
                filt.add(QStringLiteral("starter.AK = ?"), charText(akToChar(filter->AK)));
            }
            if (filter->aufgestellt != 0) {
                filt.add(QStringLiteral("starter.aufgestellt = ?"), int(filter->aufgestellt));
            }
            for (int i = 0; i < 6; ++i) {
                if (filter->slot(i) != 0) {
                    filt.add(QStringLiteral("starter.s%1 = ?").arg(i), filter->slot(i));
                }
            }
        }
    }

    // The LEFT JOIN keeps entries that have no team; an inner join would drop them from every
    // list.
    QString sql = QStringLiteral("SELECT ") + qualifiedStarterColumns()
        + QStringLiteral(", Teams.BestDatum, Teams.BestOrt, Teams.Best FROM starter "
                         "LEFT JOIN Teams ON starter.teamID = Teams.ID");
    sql += filt.where();
    static const char* const orders[] = { "", " ORDER BY starter.Diszi", " ORDER BY starter.AK",
        " ORDER BY starter.aufgestellt", " ORDER BY starter.Bestleistung", " ORDER BY starter.ID ASC" };
    // Orders outside 1 to 5 leave the rows unsorted. The text comes from the fixed table above, as
    // a sort column cannot be bound as a parameter.
    if (order > 0 && order < 6)
        sql += QLatin1String(orders[order]);
    sql += QLatin1Char(';');

    // Decoded straight from the statement: a whole competition's entries come here at once.
    if (!readList(list, "getStarter", sql.toUtf8().constData(), filt.values,
            [](sqlite3_stmt* st, QPtrList<Starter_t*>& sheets) {
                const int columns = sqlite3_column_count(st);
                Starter_t* s = new Starter_t();
                if (!starterFrom(StatementColumns { st }, columns, *s)) {
                    qDebug("getStarter: row with %d columns dropped", columns);
                    delete s;
                    return;
                }
                sheets.append(s);
            }))
        return false;
    // Start numbers come from the levels above; their lookups run after the query has finished. A
    // long list reads them all in one go rather than one query per sheet.
    if (list.count() > startNumbersOneByOne) {
        // With 9 sheets this is one call instead of nine; with 8 the lookups run one by one. A
        // sheet missing from the hash gets 0, the same as "no number" in the single lookup.
        const QHash<int, int> numbers = getStartNumbers();
        for (Starter_t* s : qAsConst(list))
            s->Startnummer = numbers.value(s->ID);
    } else {
        for (Starter_t* s : qAsConst(list))
            s->Startnummer = getStartNrByWbId(s->ID);
    }
    return true;
}

bool MeldeListeDB::getStarterByID(Starter_t& out, int id)
{
    out = Starter_t();
    if (!fetchByID(&out, id, readStarter())) {
        // A failed read leaves ID 0, so a caller that ignores the result does not take the record
        // for a stored entry.
        out.ID = 0;
        return false;
    }
    return true;
}

bool MeldeListeDB::getStarterByCombinedID(QPtrList<Starter_t*>& list, int combinedID, int order)
{
    Starter_t filter = Starter_t();
    int diszi = 0, sex = 0, ak = 0;
    // A part that comes out as 0 does not restrict the list, as getStarter skips zero fields.
    splitCombinedID(&diszi, &sex, &ak, combinedID);
    filter.Diszi = diszi;
    filter.m_w = sex;
    filter.AK = ak;
    return getStarter(list, &filter, order);
}

bool MeldeListeDB::getStarterByTeam(QPtrList<Starter_t*>& list, int teamID, int order)
{
    Starter_t filter = Starter_t();
    filter.teamID = teamID;
    return getStarter(list, &filter, order);
}

int MeldeListeDB::countStarter(bool* ok)
{
    return countRows("starter", ok);
}

bool MeldeListeDB::writeStarter(Starter_t* s, bool insert, QStringList* stored)
{
    // The caller's record shows the stored form afterwards.
    const QString wbName = prepareRecordText(s->WbName, int(sizeof(s->WbName)));
    const QString pbOrt = prepareRecordText(s->PbOrt, int(sizeof(s->PbOrt)));

    QVariantList values;
    values.reserve(starterColumnCount);
    // NULL lets SQLite choose the id of a new entry; an existing id makes the statement replace
    // that row.
    values << (insert || s->ID <= 0 ? QVariant() : QVariant(s->ID)) << s->Verein << wbName;
    for (int i = 0; i < 6; ++i)
        values << s->slot(i);
    values << qint32(s->Prufsumme) << s->PbDatum << pbOrt << charText(sexToChar(s->m_w))
           << charText(disziToChar(s->Diszi)) << charText(akToChar(s->AK)) << int(s->Bestleistung)
           << int(s->aufgestellt);
    for (int i = 0; i < 30; ++i) {
        // Each of the 30 elements has 8 bytes, so at most 7 of text and the closing zero.
        terminateRecordText(s->u[i], 7);
        values << fromUtf8OrLatin1(s->u[i]);
    }
    values << s->teamID;

    // REPLACE deletes the old row and inserts a new one, so every column has to be named and
    // bound, even for a small change; one left out would become NULL.
    static const QByteArray sql = (QStringLiteral("INSERT OR REPLACE INTO starter (") + starterColumns()
        + QStringLiteral(") VALUES (") + placeholders(starterColumnCount) + QStringLiteral(");"))
                                      .toUtf8();
    if (insert) {
        s->ID = execInsert(sql.constData(), values);
        if (s->ID == -1)
            return false;
    } else if (!exec(sql.constData(), values)) {
        return false;
    }
    if (stored)
        *stored = storedRow(values, 0, s->ID);
    // The team row takes over the entry's best values, and starterFrom then shows them for all
    // members: writing one entry of team 3 with Bestleistung 150 makes every entry of team 3 read
    // 150.
    if (s->teamID > 0)
        return exec("UPDATE Teams SET BestDatum = ?, BestOrt = ?, Best = ? WHERE ID = ?;",
            { s->PbDatum, pbOrt, int(s->Bestleistung), s->teamID });
    return true;
}

int MeldeListeDB::insertStarter(Starter_t* starter)
{
    // Cleared before the hook runs, so a receiver can tell a new entry from a changed one by its
    // ID.
    starter->ID = 0;
    bool ok = true;
    emit starterHook(*starter, ok);
    if (!ok) {
        lastError = QStringLiteral("insertStarter(): refused by user");
        return -1;
    }
    // The caller then holds what a read gives: start number, the team's best values, no flags.
    // Without a team, that is the row just written; a team's values are read back.
    QStringList row;
    if (!writeStarter(starter, true, &row))
        return -1;
    if (starter->teamID > 0) {
        if (!fetchByID(starter, starter->ID, readStarter()))
            return -1;
    } else {
        // Pads the 48 stored columns to the 51 that starterFrom demands. The three blanks are not
        // read, as teamID is not above 0 here.
        row << QString() << QString() << QString();
        starterFromRow(row, *starter);
        // Has to follow the decoding, which resets the whole record.
        starter->Startnummer = getStartNrByWbId(starter->ID);
    }
    announceStarter(*starter);
    return starter->ID;
}

int MeldeListeDB::updateStarter(Starter_t* starter)
{
    // The evaluation order matters: a refused sheet is not written, and a sheet that was not
    // written is not announced.
    if (!acceptStarter(starter) || !writeStarter(starter, false))
        return 0;
    announceStarter(*starter);
    return 1;
}

bool MeldeListeDB::acceptStarter(Starter_t* starter)
{
    if (starter->ID <= 0) {
        lastError = QStringLiteral("updateStarter (): ") + errorText(ErrBadIndex);
        return false;
    }
    bool ok = true;
    emit starterHook(*starter, ok);
    if (!ok) {
        lastError = QStringLiteral("updateStarter (): refused by user");
        return false;
    }
    // The receiver had the record in its hands and may have changed the ID. With one of 0 or less,
    // writeStarter would bind NULL and add a new row instead of updating.
    if (starter->ID <= 0) {
        lastError = QStringLiteral("updateStarter (): ") + errorText(ErrBadIndex);
        return false;
    }
    return true;
}

void MeldeListeDB::announceStarter(const Starter_t& starter)
{
    emit signalStarterChanged(starter.ID);
    // Writing the entry has also changed the team's best values, so views of the team have to
    // reload as well.
    if (starter.teamID > 0)
        emit signalTeamChanged(starter.teamID);
}

bool MeldeListeDB::removeStarter(int ID)
{
    if (!beginTransaction("remove_starter"))
        return false;
    if (!removeStarterRows(ID) || !commitTransaction("remove_starter")) {
        // The rollback may set lastError itself; the caller is to see why the removal failed.
        const QString error = lastError;
        rollbackTransaction("remove_starter");
        lastError = error;
        return false;
    }
    emit signalStarterRemoved(ID);
    return true;
}

bool MeldeListeDB::removeStarterRows(int ID)
{
    return execForID("DELETE FROM starter WHERE ID = ?;", ID);
}

// Touches this one column only. It bypasses starterHook and emits no change signal, so a caller
// has to refresh its own views.
bool MeldeListeDB::setWbName(int ID, const QString& name)
{
    return exec("UPDATE starter SET WbName = ? WHERE ID = ?;", { name, ID });
}

// Entries alone have no start numbers. A class that overrides this has to override getStartNumbers
// too, or lists of more than 8 sheets would show 0 where short ones show the number.
int MeldeListeDB::getStartNrByWbId(int)
{
    return 0;
}

QHash<int, int> MeldeListeDB::getStartNumbers()
{
    return QHash<int, int>();
}

// ---- teams

bool MeldeListeDB::getTeams(QPtrList<Team_t*>& list, const Team_t* filter)
{
    list.clear();
    list.setAutoDelete(true);
    SqlFilter filt;
    if (filter) {
        // Slots count only together with a Diszi. Unlike in getStarter, an ID is an additional
        // condition and does not replace the others.
        if (filter->Diszi != 0) {
            filt.add(QStringLiteral("Diszi = ?"), filter->Diszi);
            for (int i = 0; i < 6; ++i) {
                if (filter->slot(i) > 0) {
                    filt.add(QStringLiteral("s%1 = ?").arg(i), filter->slot(i));
                }
            }
        }
        if (filter->ID > 0) {
            filt.add(QStringLiteral("ID = ?"), filter->ID);
        }
    }
    QString sql = QStringLiteral("SELECT %1 FROM Teams").arg(QLatin1String(teamColumns));
    sql += filt.where();
    LumoDBResult result;
    if (!query(sql + QLatin1Char(';'), filt.values, result))
        return false;
    for (const QStringList& row : qAsConst(result.rows)) {
        if (row.size() < teamColumnCount)
            continue;
        Team_t* t = new Team_t();
        int c = 0;
        t->ID = qStringToInt(row.at(c++));
        for (int i = 0; i < 6; ++i)
            t->setSlot(i, qStringToInt(row.at(c++)));
        t->Diszi = qStringToInt(row.at(c++));
        readField(t->Name, row.at(c++));
        readField(t->UCIName, row.at(c++));
        t->BestDatum = qStringToInt(row.at(c++));
        readField(t->BestOrt, row.at(c++));
        t->Best = uint16_t(qStringToInt(row.at(c++)));
        t->m_w = sexFromChar(firstChar(row.at(c++)));
        t->ak = akFromChar(firstChar(row.at(c++)));
        t->r1 = qStringToInt(row.at(c++));
        t->r2 = qStringToInt(row.at(c++));
        list.append(t);
    }
    // False stands for a failed query as well as for no match, so the result alone does not tell
    // them apart.
    return !list.isEmpty();
}

bool MeldeListeDB::getTeamsByDiszi(QPtrList<Team_t*>& list, int Diszi)
{
    Team_t filter = Team_t();
    filter.Diszi = Diszi;
    return getTeams(list, &filter);
}

// fetchByID gets getTeams as its reader, so a single team is decoded exactly like one from a list.
bool MeldeListeDB::getTeamByID(Team_t& out, int id)
{
    return fetchByID(&out, id, readTeams());
}

bool MeldeListeDB::writeTeam(Team_t* t, bool insert)
{
    const QString name = prepareRecordText(t->Name, int(sizeof(t->Name)));
    const QString bestOrt = prepareRecordText(t->BestOrt, int(sizeof(t->BestOrt)));
    const QString uciName = prepareRecordText(t->UCIName, int(sizeof(t->UCIName)));
    QVariantList values;
    // As for entries, NULL asks SQLite for a new id.
    values << (insert || t->ID <= 0 ? QVariant() : QVariant(t->ID));
    for (int i = 0; i < 6; ++i)
        values << t->slot(i);
    values << t->Diszi << name << uciName << t->BestDatum << bestOrt << int(t->Best) << charText(sexToChar(t->m_w))
           << charText(akToChar(t->ak)) << t->r1 << t->r2;
    static const QByteArray sql = (QStringLiteral("INSERT OR REPLACE INTO Teams (%1) VALUES (%2);")
                                       .arg(QLatin1String(teamColumns), placeholders(teamColumnCount)))
                                      .toUtf8();
    if (insert) {
        t->ID = execInsert(sql.constData(), values);
        return t->ID != -1;
    }
    return exec(sql.constData(), values);
}

int MeldeListeDB::insertTeam(Team_t* team)
{
    team->ID = 0;
    // Reads the team back, so that the caller holds the record as the table gives it, including
    // the new ID.
    if (!writeTeam(team, true) || !fetchByID(team, team->ID, readTeams()))
        return -1;
    emit signalTeamChanged(team->ID);
    return team->ID;
}

bool MeldeListeDB::updateTeam(Team_t* team)
{
    if (!updateIndexValid(team->ID, "updateTeam") || !writeTeam(team, false))
        return false;
    emit signalTeamChanged(team->ID);
    return true;
}

bool MeldeListeDB::removeTeam(int ID)
{
    // The entries are released before the team goes: if the delete fails, a team without entries
    // is left rather than entries pointing to a team that does not exist.
    if (!execForID("UPDATE starter SET teamID = 0 WHERE teamID = ?;", ID)
        || !execForID("DELETE FROM Teams WHERE ID = ?;", ID))
        return false;
    emit signalTeamRemoved(ID);
    return true;
}

// ---- guards of the address level

bool MeldeListeDB::removeVerein(int ID)
{
    // Verein 0 in a filter means every club, so the check below would look through all entries; it
    // is left out for this ID.
    if (ID == 0)
        return AddressDB::removeVerein(ID);
    Starter_t filter = Starter_t();
    filter.Verein = ID;
    QPtrList<Starter_t*> entries;
    if (!getStarter(entries, &filter, 0))
        return false;
    for (const Starter_t* s : qAsConst(entries)) {
        // Start communities of the club do not keep it: they are represented by it, not owned.
        if (s->Verein == ID) {
            lastError = tr("Dem Verein sind noch Wertungsbogen zugeordnet!");
            return false;
        }
    }
    return AddressDB::removeVerein(ID);
}

// A table name cannot be bound as a parameter, so it is put into the text; the callers pass fixed
// names. The answer is in used, while the return value tells whether the check itself worked.
bool MeldeListeDB::athleteUsed(const char* table, int ID, bool& used)
{
    const QString sql
        = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE s0 = ? OR s1 = ? OR s2 = ? OR s3 = ? OR s4 = ? OR s5 = ?;")
              .arg(QLatin1String(table));
    LumoDBResult result;
    if (!query(sql, { ID, ID, ID, ID, ID, ID }, result) || result.rows.isEmpty() || result.rows.at(0).isEmpty())
        return false;
    used = qStringToInt(result.rows.at(0).at(0)) > 0;
    return true;
}

bool MeldeListeDB::removeSportler(int ID)
{
    Sportler_t athlete;
    // An athlete who cannot be read counts as already removed, so the caller gets true and nothing
    // is deleted.
    if (ID == 0 || !getSportlerByID(&athlete, ID))
        return true;
    // Every entry counts, whatever its club: a sheet must never keep an id that names nobody.
    bool used = false;
    // A failed check refuses the removal too: without an answer the athlete might still be in use.
    if (!athleteUsed("starter", ID, used))
        return false;
    if (used) {
        lastError = tr("Der Sportler ist noch in Wertungsbögen enthalten!");
        return false;
    }
    if (!athleteUsed("Teams", ID, used))
        return false;
    if (used) {
        lastError = tr("Der Sportler ist noch in Teams enthalten!");
        return false;
    }
    return AddressDB::removeSportler(ID);
}

int MeldeListeDB::joinSportler(int a, int b)
{
    const int kept = AddressDB::joinSportler(a, b);
    if (!joining)
        return kept;
    // The base class decides which of the two ids stays. With a = 5, b = 9 and 5 kept, 9 is
    // dropped, and each of the six updates below turns 9 into 5 in its slot column.
    const int dropped = kept == a ? b : a;
    for (int i = 0; i < 6; ++i) {
        const QString sql = QStringLiteral("UPDATE starter SET s%1 = ? WHERE s%1 = ?;").arg(i);
        qDebug("%s (%d <- %d)", qPrintable(sql), kept, dropped);
        exec(sql, { kept, dropped });
    }
    AddressDB::joinSportler(a, b);
    return kept;
}
