/*
 * Stores clubs, athletes, names and competitions in SQLite and turns rows into fixed-width records
 * and back. Inserts and updates share one write helper per table for clubs, athletes and
 * competitions, and a successful write is announced by a signal. Those signals also empty the
 * optional store of athletes already read, so a write has to emit its signal before the next read.
 * ID 0 means "no record" throughout: inserts reset it to get a new ID, and most lookups and
 * removals refuse it. On top of the tables, the code derives the name on a starter's sheet from
 * athletes and clubs, and interprets the birth and licence fields of an athlete.
 */
#include "addressdb.h"
#include "lumohelpers.h"
#include "lumoprompt.h"
#include "lumoprops.h"
#include "meldelistedb.h"
#include "recordfield.h"
#include "rowcolumns.h"
#include "sqlfilter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QRegularExpression>
#include <cstdio>
#include <cstring>

namespace {

const int addressMagic = 940829;

// Nation is not among these columns: upgradeDatabase() adds it. vereinColumns names it, so clubs
// cannot be read before that step has run.
const char* const createVereineSql
    = "CREATE TABLE vereine (ID INTEGER PRIMARY KEY, Name VARCHAR(32), Verband VARCHAR(32), Nummer VARCHAR(16), "
      "Fachwart VARCHAR(32), PLZ VARCHAR(10), Ort VARCHAR(32), Str VARCHAR(32), Tel VARCHAR(32), Email VARCHAR(64), "
      "Fax VARCHAR(32));";
const char* const createSportlerSql
    = "CREATE TABLE sportler (Verein INTEGER, ID INTEGER PRIMARY KEY, Jahrgang INTEGER, Lizense VARCHAR(12), "
      "Vorname VARCHAR(32), Nachname VARCHAR(32), m_w CHAR, PLZ VARCHAR(10), Ort VARCHAR(32), Str VARCHAR(32), "
      "Tel VARCHAR(32), Email VARCHAR(64), Nation VARCHAR(4));";
// This table and wettkampf are created by upgradeDatabase(), not by the creation step of
// setupDatabase().
const char* const createNamenSql = "CREATE TABLE namen (ID INTEGER PRIMARY KEY, NAME VARCHAR);";
const char* const createWettkampfSql = "CREATE TABLE wettkampf (ID INTEGER PRIMARY KEY, Datum INTEGER, "
                                       "Ort VARCHAR(32), Veranstalter VARCHAR(32), Name VARCHAR(32));";

// Column lists name every column, so a read never depends on how an old file ordered them.
const char* const vereinColumns = "ID, Name, Verband, Nummer, Fachwart, PLZ, Ort, Str, Tel, Email, Fax, Nation";
// The positions count: sportlerFrom() reads by index, and writeSportler() relies on ID being at
// index 1. A new column belongs at the end, in the INSERT and in sportlerColumnCount as well.
const char* const sportlerColumns = "Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, PLZ, Ort, Str, Tel, "
                                    "Email, Nation";
const char* const wettkampfColumns = "ID, Datum, Ort, Veranstalter, Name";

// A null bound to an INTEGER PRIMARY KEY makes SQLite assign a new ID, whereas a bound 0 would be
// stored as 0.
QVariant idOrNull(int id)
{
    return id > 0 ? QVariant(id) : QVariant();
}

// UTF-8 of a text cut to at most maxBytes without splitting a character.
QByteArray utf8Cut(const QString& text, int maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    int n = maxBytes;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to a character's
    // first byte. "aä" is 61 C3 A4; cut to 2 bytes, n starts at A4, steps back to C3 and leaves
    // "a". Reading at(n) stays in range because the text is longer than maxBytes here.
    while (n > 0 && (uchar(bytes.at(n)) & 0xC0) == 0x80)
        --n;
    bytes.truncate(n);
    return bytes;
}

// Cleans the caller's text in place, but the placeholder for an empty text and the cut to 255
// bytes go only into the returned value. SQLite does not enforce the VARCHAR(32) of the columns,
// so longer texts are kept.
QVariant competitionText(QString& text)
{
    sanitizeText(text);
    if (text.isEmpty())
        return QStringLiteral("????");
    return QString::fromUtf8(utf8Cut(text, 255));
}

} // namespace

AddressDB::AddressDB()
{
    expectedMagic = addressMagic;
    // Every write of an athlete announces itself.
    connect(this, &AddressDB::signalSportlerChanged, this, [this] { keptSportler.clear(); });
    // The whole store is dropped, not just the one athlete. Code that writes to sportler without
    // emitting either signal would leave old records being served while reads are kept.
    connect(this, &AddressDB::signalSportlerRemoved, this, [this] { keptSportler.clear(); });
}

bool AddressDB::setupDatabase()
{
    // The second step names its class, so it runs this upgrade even if the object belongs to a
    // derived class that overrides the method.
    return runSetup(
        addressMagic, nullptr, [this] { return exec(createVereineSql) && exec(createSportlerSql); },
        [this] { return AddressDB::upgradeDatabase(); });
}

// Each step first looks whether its table or column is there, so the upgrade can run on a file of
// any age and again on a finished one. Without an open or writable file there is nothing to do,
// which counts as success.
bool AddressDB::upgradeDatabase()
{
    if (!handle || readProtected || writeProtected)
        return true;
    if (!tableExists(QStringLiteral("namen"))) {
        qDebug("ADD TABLE namen");
        if (!exec(createNamenSql))
            return false;
    }
    if (!tableExists(QStringLiteral("wettkampf"))) {
        qDebug("ADD TABLE wettkampf");
        if (!exec(createWettkampfSql))
            return false;
    }
    LumoDBResult columns;
    getColumns("vereine", columns);
    if (!columns.columns.contains(QStringLiteral("Nation"))) {
        qDebug("ALTE AdressDB");
        const char* sql = "ALTER TABLE vereine ADD COLUMN Nation VARCHAR (4);";
        qDebug("%s", sql);
        if (!exec(sql))
            return false;
    }
    getColumns("sportler", columns);
    if (!columns.columns.contains(QStringLiteral("Nation"))) {
        qDebug("ALTER AdressDB");
        const char* sql = "ALTER TABLE sportler ADD COLUMN Nation VARCHAR (4);";
        qDebug("%s", sql);
        if (!exec(sql))
            return false;
    }
    return true;
}

// ---- names

bool AddressDB::getNamen(QPtrList<Namen_t*>& list)
{
    list.clear();
    // From here on the list owns the records appended to it; callers must not keep a pointer
    // beyond the list's life.
    list.setAutoDelete(true);
    LumoDBResult result;
    if (!query("SELECT ID, NAME FROM namen ORDER BY NAME;", result)) {
        qDebug("getNamen failed: %s", qPrintable(lastError));
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        if (row.size() < 2)
            continue;
        Namen_t* n = new Namen_t();
        n->ID = qStringToInt(row.at(0));
        readField(n->NAME, row.at(1));
        list.append(n);
    }
    return true;
}

// Returns the new ID, or -1, which then also stands in name->ID. The null ID means that the
// REPLACE part has no existing row to hit.
int AddressDB::insertName(Namen_t* name)
{
    name->ID = 0;
    const QVariant text = preparedField(name->NAME);
    name->ID = execInsert("INSERT OR REPLACE INTO namen (ID, NAME) VALUES (?, ?);", { QVariant(), text });
    if (name->ID == -1)
        return -1;
    emit signalNameChanged(name->ID);
    return name->ID;
}

// Writes the whole row under its ID rather than changing it in place: an ID that is no longer in
// the table is created again.
bool AddressDB::updateName(Namen_t* name)
{
    if (!updateIndexValid(name->ID, "updateName"))
        return false;
    const QVariant text = preparedField(name->NAME);
    if (!exec("INSERT OR REPLACE INTO namen (ID, NAME) VALUES (?, ?);", { name->ID, text }))
        return false;
    emit signalNameChanged(name->ID);
    return true;
}

// The signal is also sent when no row had this ID, as a DELETE that matches nothing is no error in
// SQLite.
bool AddressDB::removeName(int id)
{
    if (!exec("DELETE FROM namen WHERE ID = ?;", { id }))
        return false;
    emit signalNameRemoved(id);
    return true;
}

// ---- clubs

namespace {

// The list queries as functions of list and filter, for reading single rows.
auto competitionsOf(AddressDB* db)
{
    return [db](QPtrList<WettkampfEintrag_t*>& l, const WettkampfEintrag_t* f) { return db->getWettkampf(l, f); };
}

// With newId this is an insert that reports the assigned ID, without it a plain write under v->ID.
// The order of the values, of the columns in the SQL and of the indexes in vereinFromRow() must
// stay the same.
bool writeVerein(AddressDB* db, Verein_t* v, int* newId, QStringList* row = nullptr)
{
    // The values are built before *newId is assigned. insertVerein() passes the address of v->ID
    // itself, so the 0 in it has to be read first.
    const QVariantList values
        = { idOrNull(v->ID), preparedField(v->Name), preparedField(v->Verband), preparedField(v->Nummer),
              preparedField(v->Fachwart), preparedField(v->PLZ), preparedField(v->Ort), preparedField(v->Str),
              preparedField(v->Tel), preparedField(v->Email), preparedField(v->Fax), preparedField(v->Nation) };
    const char* sql = "INSERT OR REPLACE INTO vereine (ID, Name, Verband, Nummer, Fachwart, PLZ, Ort, Str, Tel, "
                      "Email, Fax, Nation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    if (newId) {
        *newId = db->execInsert(sql, values);
        // Puts the row together from the bound values and the new ID, which saves a second query;
        // 0 is the position of ID in the list.
        if (row && *newId != -1)
            *row = LumoDB::storedRow(values, 0, *newId);
        return *newId != -1;
    }
    return db->exec(sql, values);
}

// Works as writeVerein() does, but ID is the second column here, hence the 1 given to storedRow().
// The sex is stored as a letter, so filters and reads have to convert it too.
bool writeSportler(AddressDB* db, Sportler_t* s, int* newId, QStringList* row = nullptr)
{
    const QVariantList values = { s->Verein, idOrNull(s->ID), s->Jahrgang, preparedField(s->Lizenz),
        preparedField(s->Vorname), preparedField(s->Nachname), QString(QChar::fromLatin1(sexToChar(s->m_w))),
        preparedField(s->PLZ), preparedField(s->Ort), preparedField(s->Str), preparedField(s->Tel),
        preparedField(s->Email), preparedField(s->Nation) };
    const char* sql = "INSERT OR REPLACE INTO sportler (Verein, ID, Jahrgang, Lizense, Vorname, Nachname, m_w, PLZ, "
                      "Ort, Str, Tel, Email, Nation) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";
    if (newId) {
        *newId = db->execInsert(sql, values);
        if (row && *newId != -1)
            *row = LumoDB::storedRow(values, 1, *newId);
        return *newId != -1;
    }
    return db->exec(sql, values);
}

// An invalid date is stored as null, and getWettkampf() leaves the date unset for it. The three
// texts of the caller's record are cleaned on the way.
bool writeWettkampf(AddressDB* db, WettkampfEintrag_t* w, int* newId)
{
    QVariant datum;
    // Noon leaves twelve hours to either side before the day changes. 18 May 2024 becomes
    // 1716033600.
    if (w->Datum.isValid())
        datum = QDateTime(w->Datum, QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
    const QVariantList values = { idOrNull(w->ID), datum, competitionText(w->Ort), competitionText(w->Veranstalter),
        competitionText(w->Name) };
    const char* sql = "INSERT OR REPLACE INTO wettkampf (ID, Datum, Ort, Veranstalter, Name) VALUES (?, ?, ?, ?, ?);";
    if (newId) {
        *newId = db->execInsert(sql, values);
        return *newId != -1;
    }
    return db->exec(sql, values);
}

// These must equal the number of names in vereinColumns and sportlerColumns: set too low, the
// length check would let a row through that is read beyond its end.
const int vereinColumnCount = 12;
const int sportlerColumnCount = 13;

// A club from a row of vereinColumns; false when the row is short.
bool vereinFromRow(const QStringList& row, Verein_t& v)
{
    if (row.size() < vereinColumnCount)
        return false;
    // The record is reset only once the row is known to be long enough; after a false it still
    // holds what it had.
    v = Verein_t();
    v.ID = qStringToInt(row.at(0));
    readField(v.Name, row.at(1));
    readField(v.Verband, row.at(2));
    readField(v.Nummer, row.at(3));
    readField(v.Fachwart, row.at(4));
    readField(v.PLZ, row.at(5));
    readField(v.Ort, row.at(6));
    readField(v.Str, row.at(7));
    readField(v.Tel, row.at(8));
    readField(v.Email, row.at(9));
    readField(v.Fax, row.at(10));
    readField(v.Nation, row.at(11));
    return true;
}

// An athlete from the sportlerColumns, read through a column reader; false when the row is short.
template <class Columns> bool sportlerFrom(const Columns& col, int columns, Sportler_t& s)
{
    // One mapping serves both ways of reading, the string rows of single reads and the statement
    // of the listing, so the two cannot drift apart.
    if (columns < sportlerColumnCount)
        return false;
    s = Sportler_t();
    s.Verein = col.number(0);
    s.ID = col.number(1);
    s.Jahrgang = col.number(2);
    col.field(3, s.Lizenz);
    col.field(4, s.Vorname);
    col.field(5, s.Nachname);
    s.m_w = sexFromChar(firstChar(col.text(6)));
    col.field(7, s.PLZ);
    col.field(8, s.Ort);
    col.field(9, s.Str);
    col.field(10, s.Tel);
    col.field(11, s.Email);
    col.field(12, s.Nation);
    return true;
}

bool sportlerFromRow(const QStringList& row, Sportler_t& s)
{
    return sportlerFrom(RowColumns { row }, row.size(), s);
}

} // namespace

// Reads exactly one row through a statement with one placeholder. False stands for a bad ID, a
// failed query and a missing record alike; for a missing record no error text is set here.
bool AddressDB::readByID(const char* sql, int id, QStringList& row)
{
    if (id == 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    QList<QStringList> rows;
    if (!queryRows(sql, { id }, rows) || rows.size() != 1)
        return false;
    row = rows.first();
    return true;
}

// An ID of 0 and empty texts in the filter do not restrict the result, and texts have to match in
// full. An order other than 1 to 3 leaves the sequence to SQLite. True with an empty list means
// that no club matched.
bool AddressDB::getVereine(QPtrList<Verein_t*>& list, const Verein_t* filter, int order)
{
    list.clear();
    list.setAutoDelete(true);
    SqlFilter filt;
    if (filter) {
        if (filter->ID != 0) {
            filt.add(QStringLiteral("ID = ?"), filter->ID);
        }
        if (filter->Name[0]) {
            filt.add(QStringLiteral("Name = ?"), fieldValue(filter->Name));
        }
        if (filter->Nummer[0]) {
            filt.add(QStringLiteral("Nummer = ?"), fieldValue(filter->Nummer));
        }
    }
    QString sql = QStringLiteral("SELECT %1 FROM vereine").arg(QLatin1String(vereinColumns)) + filt.where();
    switch (order) {
    case 1:
        // The column has no collation, so SQLite compares bytes: lower case follows upper case,
        // and "Ö" comes after "Z".
        sql += QStringLiteral(" ORDER BY Name");
        break;
    case 2:
        sql += QStringLiteral(" ORDER BY Verband");
        break;
    case 3:
        sql += QStringLiteral(" ORDER BY PLZ");
        break;
    default:
        break;
    }
    QList<QStringList> rows;
    if (!queryRows((sql + QLatin1Char(';')).toUtf8().constData(), filt.values, rows)) {
        qDebug("getVereine failed: %s", qPrintable(lastError));
        return false;
    }
    for (const QStringList& row : qAsConst(rows)) {
        Verein_t* v = new Verein_t();
        if (vereinFromRow(row, *v))
            list.append(v);
        else
            delete v;
    }
    return true;
}

bool AddressDB::getVereinByID(Verein_t* club, int id)
{
    *club = Verein_t();
    // Built once, on the first call. The club was reset before, so a failed lookup leaves an empty
    // record and not the former one.
    static const QByteArray sql = QByteArray("SELECT ") + vereinColumns + " FROM vereine WHERE ID = ?;";
    QStringList row;
    return readByID(sql.constData(), id, row) && vereinFromRow(row, *club);
}

int AddressDB::insertVerein(Verein_t* club)
{
    // Makes idOrNull() bind a null, so a record that was read earlier is added as a new club and
    // does not overwrite its own row.
    club->ID = 0;
    // The caller then holds the club as a read gives it.
    QStringList row;
    if (!writeVerein(this, club, &club->ID, &row))
        return -1;
    // Decodes the stored row into the caller's record, so its texts are those in the table,
    // including any change made while preparing them.
    vereinFromRow(row, *club);
    emit signalVereinChanged(club->ID);
    return club->ID;
}

bool AddressDB::updateVerein(Verein_t* club)
{
    // The ID is checked first, because writeVerein() would turn a 0 into a null and add a new
    // club.
    if (!updateIndexValid(club->ID, "updateVerein") || !writeVerein(this, club, nullptr))
        return false;
    emit signalVereinChanged(club->ID);
    return true;
}

// Refuses while an athlete still belongs to the club, since the athlete's Verein would then point
// to nothing.
bool AddressDB::removeVerein(int id)
{
    if (id == 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    // Zeroed fields do not filter, so the query asks for the club's athletes alone.
    Sportler_t filter = Sportler_t();
    filter.Verein = id;
    QPtrList<Sportler_t*> athletes;
    // A guard that cannot look must not let the club go.
    if (!getSportler(athletes, &filter, 0))
        return false;
    if (!athletes.isEmpty()) {
        lastError = tr("Dem Verein sind noch Sportler zugeordnet!");
        return false;
    }
    if (!execForID("DELETE FROM vereine WHERE ID = ?;", id))
        return false;
    emit signalVereinRemoved(id);
    return true;
}

bool AddressDB::deleteAllVereine()
{
    // Without a filter, any athlete at all blocks the deletion, even one whose Verein is 0.
    QPtrList<Sportler_t*> athletes;
    if (!getSportler(athletes, nullptr, 0))
        return false;
    if (!athletes.isEmpty()) {
        lastError = tr("Dem Verein sind noch Sportler zugeordnet!");
        return false;
    }
    if (!execTransaction("delete_vereine", "DELETE FROM vereine;"))
        return false;
    // ID 0 stands for all clubs here; removeVerein() never sends it, as it refuses 0.
    emit signalVereinRemoved(0);
    return true;
}

// ---- athletes

bool AddressDB::getSportler(QPtrList<Sportler_t*>& list, const Sportler_t* filter, int order)
{
    list.clear();
    list.setAutoDelete(true);
    SqlFilter filt;
    // As with the clubs, zero and empty fields do not restrict the result. Names have to match in
    // full.
    if (filter) {
        if (filter->ID != 0) {
            filt.add(QStringLiteral("ID = ?"), filter->ID);
        }
        if (filter->Verein != 0) {
            filt.add(QStringLiteral("Verein = ?"), filter->Verein);
        }
        if (filter->Vorname[0]) {
            filt.add(QStringLiteral("Vorname = ?"), fieldValue(filter->Vorname));
        }
        if (filter->Nachname[0]) {
            filt.add(QStringLiteral("Nachname = ?"), fieldValue(filter->Nachname));
        }
        if (filter->m_w != 0) {
            // The column holds the letter, not the number of the record, so the filter is
            // converted the way writeSportler() does it.
            filt.add(QStringLiteral("m_w = ?"), QString(QChar::fromLatin1(sexToChar(filter->m_w))));
        }
    }
    QString sql = QStringLiteral("SELECT %1 FROM sportler").arg(QLatin1String(sportlerColumns)) + filt.where();
    switch (order) {
    case 1:
        sql += QStringLiteral(" ORDER BY Nachname");
        break;
    case 2:
        // This sorts by the club's ID, which groups athletes of a club but does not put the clubs
        // in order of their names.
        sql += QStringLiteral(" ORDER BY Verein");
        break;
    case 3:
        sql += QStringLiteral(" ORDER BY Jahrgang");
        break;
    default:
        break;
    }
    // Decoded straight from the statement: the athletes listing reads the whole table.
    return readList(list, "getSportler", (sql + QLatin1Char(';')).toUtf8().constData(), filt.values,
        [](sqlite3_stmt* st, QPtrList<Sportler_t*>& athletes) {
            Sportler_t* s = new Sportler_t();
            if (sportlerFrom(StatementColumns { st }, sqlite3_column_count(st), *s))
                athletes.append(s);
            else
                delete s;
        });
}

// Maps athlete ID to club ID with one query, for callers that need the club of many athletes and
// no other field.
bool AddressDB::getSportlerVereine(QHash<int, int>& clubs)
{
    return readList(clubs, "getSportlerVereine", "SELECT ID, Verein FROM sportler;", {},
        [](sqlite3_stmt* st, QHash<int, int>& read) { read.insert(rowInt(st, 0), rowInt(st, 1)); });
}

bool AddressDB::getSportlerByID(Sportler_t* athlete, int id)
{
    *athlete = Sportler_t();
    // Asked for every athlete of every sheet checked: one fixed statement.
    static const QByteArray sql = QByteArray("SELECT ") + sportlerColumns + " FROM sportler WHERE ID = ?;";
    // A kept record is returned without asking the database. Only athletes that were found are
    // kept, so a missing ID is looked up again each time.
    if (keepReads) {
        const auto kept = keptSportler.constFind(id);
        if (kept != keptSportler.constEnd()) {
            *athlete = *kept;
            return true;
        }
    }
    QStringList row;
    if (!readByID(sql.constData(), id, row) || !sportlerFromRow(row, *athlete))
        return false;
    if (keepReads)
        keptSportler.insert(id, *athlete);
    return true;
}

// Switching in either direction starts with an empty store. While it is on, changes made through
// another connection go unnoticed, as only this object's signals empty it.
void AddressDB::keepSportlerReads(bool on)
{
    keepReads = on;
    keptSportler.clear();
}

int AddressDB::insertSportler(Sportler_t* athlete)
{
    athlete->ID = 0;
    // The caller then holds the athlete as a read gives it.
    QStringList row;
    if (!writeSportler(this, athlete, &athlete->ID, &row))
        return -1;
    sportlerFromRow(row, *athlete);
    // This also empties the store of kept reads, through the connection made in the constructor.
    emit signalSportlerChanged(athlete->ID);
    return athlete->ID;
}

bool AddressDB::updateSportler(Sportler_t* athlete)
{
    if (!updateIndexValid(athlete->ID, "updateSportler") || !writeSportler(this, athlete, nullptr))
        return false;
    emit signalSportlerChanged(athlete->ID);
    return true;
}

// An ID without a record counts as removed: the result is true and no signal is sent.
bool AddressDB::removeSportler(int id)
{
    if (id == 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    Sportler_t athlete;
    if (!getSportlerByID(&athlete, id))
        return true;
    if (!execForID("DELETE FROM sportler WHERE ID = ?;", id))
        return false;
    emit signalSportlerRemoved(id);
    return true;
}

// Returns the ID that remains, the smaller of two different ones: 12 and 7 remove 12 and give 7.
// If one ID is 0 the other is returned, and two zeros give -1. Nothing is copied from the dropped
// record, and references to it are not changed here, so the caller has to go on with the returned
// ID.
int AddressDB::joinSportler(int id1, int id2)
{
    int kept;
    if (id1 == 0) {
        joining = false;
        kept = id2 == 0 ? -1 : id2;
    } else if (id2 == 0 || id1 == id2) {
        // Joining a record with itself keeps it: there is nothing to remove.
        joining = false;
        kept = id1;
    } else {
        // Set before the removal, so it already holds while signalSportlerRemoved is being
        // handled. This method leaves it set until a later call has nothing to remove.
        joining = true;
        const int dropped = qMax(id1, id2);
        kept = qMin(id1, id2);
        qDebug("doing joinSportler removing ID=%d", dropped);
        removeSportler(dropped);
    }
    qDebug("Sportler %d + %d joined to ID=%d", id1, id2, kept);
    return kept;
}

// ---- competitions

bool AddressDB::getWettkampf(QPtrList<WettkampfEintrag_t*>& list, const WettkampfEintrag_t* filter)
{
    list.clear();
    list.setAutoDelete(true);
    SqlFilter filt;
    if (filter) {
        // An ID identifies the competition alone; the texts of the filter then play no part.
        if (filter->ID != 0) {
            filt.add(QStringLiteral("ID = ?"), filter->ID);
        } else {
            const QString* texts[] = { &filter->Ort, &filter->Name, &filter->Veranstalter };
            const char* names[] = { "Ort = ?", "Name = ?", "Veranstalter = ?" };
            // texts and names run in parallel: an entry added to one needs its partner at the same
            // index, and the loop's limit has to follow.
            for (int i = 0; i < 3; ++i) {
                if (texts[i]->isEmpty())
                    continue;
                filt.add(QLatin1String(names[i]), QString::fromUtf8(utf8Cut(*texts[i], 1023)));
            }
        }
    }
    const QString sql = QStringLiteral("SELECT %1 FROM wettkampf").arg(QLatin1String(wettkampfColumns)) + filt.where();
    LumoDBResult result;
    if (!query(sql + QLatin1Char(';'), filt.values, result)) {
        qDebug("getWettkampf failed: %s", qPrintable(lastError));
        return false;
    }
    for (const QStringList& row : qAsConst(result.rows)) {
        if (row.size() < 5)
            continue;
        WettkampfEintrag_t* w = new WettkampfEintrag_t();
        w->ID = qStringToInt(row.at(0));
        // A competition stored without a date comes as an empty text and keeps an invalid Datum.
        if (!row.at(1).isEmpty()) {
            // Dates are kept as noon UTC: read in UTC, the day is the same wherever the office runs.
            const qint32 seconds = qint32(row.at(1).toLongLong());
            w->Datum = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date();
        }
        w->Ort = row.at(2);
        w->Veranstalter = row.at(3);
        w->Name = row.at(4);
        sanitizeText(w->Ort);
        sanitizeText(w->Veranstalter);
        sanitizeText(w->Name);
        list.append(w);
    }
    return true;
}

bool AddressDB::getWettkampfByID(WettkampfEintrag_t* competition, int id)
{
    return fetchByID(competition, id, competitionsOf(this));
}

int AddressDB::insertWettkampf(WettkampfEintrag_t* competition)
{
    competition->ID = 0;
    if (!writeWettkampf(this, competition, &competition->ID)
        || !fetchByID(competition, competition->ID, competitionsOf(this)))
        return -1;
    emit signalWettkampfChanged(competition->ID);
    return competition->ID;
}

bool AddressDB::updateWettkampf(WettkampfEintrag_t* competition)
{
    if (!updateIndexValid(competition->ID, "updateWettkampf") || !writeWettkampf(this, competition, nullptr))
        return false;
    emit signalWettkampfChanged(competition->ID);
    return true;
}

bool AddressDB::removeWettkampf(int id)
{
    if (!execForID("DELETE FROM wettkampf WHERE ID = ?;", id))
        return false;
    emit signalWettkampfRemoved(id);
    return true;
}

// Guards the updates. They write with INSERT OR REPLACE, so without this check an ID of 0 could
// add a record where one should be changed. The error text names the operation, as in
// "updateVerein(): ...".
bool AddressDB::updateIndexValid(int id, const char* operation)
{
    if (id >= 1)
        return true;
    lastError = QLatin1String(operation) + QStringLiteral("(): ") + errorText(ErrBadIndex);
    return false;
}

// For statements with the ID as their one placeholder. True means that the statement ran, not that
// a row had this ID.
bool AddressDB::execForID(const char* sql, int id)
{
    if (id == 0) {
        lastError = errorText(ErrBadIndex);
        return false;
    }
    return exec(sql, { id });
}

// ---- sheet names

namespace {

// The number a team keeps from its old name: " 2" or " II" after the club, not a year such as 2008.
QString teamNumberSuffix(const QString& oldName)
{
    static const QRegularExpression number(QStringLiteral(" (\\d+|[XIV]+|[xiv]+)"));
    const QString name = oldName.simplified();
    QRegularExpressionMatchIterator it = number.globalMatch(name);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // A number this close to the start belongs to the club's name, as in "RSV 1920 Neustadt",
        // where the match begins at 3.
        if (m.capturedStart() <= 5)
            continue;
        const int end = m.capturedEnd();
        // The number has to end at the text's end or before a character up to ".", such as a blank
        // or a hyphen. This drops the "V" that the pattern finds in " Velo".
        if (end < name.size() && name.at(end).unicode() > '.')
            continue;
        const QString text = m.captured(1);
        bool isNumber = false;
        const int value = text.toInt(&isNumber);
        // Roman numerals do not convert and count as 0, so they pass; 20 and above is taken for a
        // year. In "RV Musterstadt 2008 II" the 2008 is passed over and " II" returned.
        if ((isNumber ? value : 0) < 20)
            return QLatin1Char(' ') + text;
    }
    return QString();
}

} // namespace

// Builds the sheet's name by discipline: 1 from one athlete, 2 from a pair, the others from clubs.
// If an athlete needed for the first two cannot be read, the old name stays.
void AddressDB::buildWbName(Starter_t* s)
{
    const bool surnameFirst = getNameFormat();
    QString name;
    if (s->Diszi == 1) {
        Sportler_t a;
        if (!getSportlerByID(&a, s->s0))
            return;
        const QString vorname = fieldValue(a.Vorname);
        const QString nachname = fieldValue(a.Nachname);
        name = surnameFirst ? nachname + QStringLiteral(", ") + vorname : vorname + QLatin1Char(' ') + nachname;
    } else if (s->Diszi == 2) {
        Sportler_t a, b;
        if (!getSportlerByID(&a, s->s0) || !getSportlerByID(&b, s->s1))
            return;
        // The surnames are ordered by their bytes, so the name does not depend on who has which
        // slot: Weber and Adam give "Adam / Weber" either way.
        const int order = strcmp(a.Nachname, b.Nachname);
        if (order != 0) {
            const Sportler_t& first = order < 0 ? a : b;
            const Sportler_t& second = order < 0 ? b : a;
            name = fieldValue(first.Nachname) + QStringLiteral(" / ") + fieldValue(second.Nachname);
        } else if (surnameFirst) {
            // With a shared surname it is written once and the first names keep the order of the
            // slots, as in "Weber, Eva + Anna"; the other format gives "Eva + Anna Weber".
            name = fieldValue(a.Nachname) + QStringLiteral(", ") + fieldValue(a.Vorname) + QStringLiteral(" + ")
                + fieldValue(b.Vorname);
        } else {
            name = fieldValue(a.Vorname) + QStringLiteral(" + ") + fieldValue(b.Vorname) + QLatin1Char(' ')
                + fieldValue(a.Nachname);
        }
    } else {
        QString clubText;
        Verein_t club;
        if (s->Verein > 0 && getVereinByID(&club, s->Verein)) {
            clubText = fieldValue(club.Name);
        } else {
            // A start community: the clubs of its athletes, each once.
            QList<int> seen;
            // Empty slots, unreadable athletes and clubs already listed are skipped. Athletes of
            // two clubs give, for example, "SG: RV Nord/RV Süd".
            for (int i = 0; i < 6; ++i) {
                Sportler_t a;
                if (s->slot(i) == 0 || !getSportlerByID(&a, s->slot(i)) || seen.contains(a.Verein))
                    continue;
                if (!getVereinByID(&club, a.Verein)) {
                    qDebug("Verein ID=%d not found in Melde-Database", a.Verein);
                    continue;
                }
                seen << a.Verein;
                clubText += (clubText.isEmpty() ? QStringLiteral("SG: ") : QStringLiteral("/")) + fieldValue(club.Name);
            }
        }
        const QString oldName = fieldValue(s->WbName);
        // A name that already contains the club is left alone, with whatever was added to it. This
        // also covers the case that no club was found, since every text contains the empty one.
        if (oldName.contains(clubText, Qt::CaseInsensitive))
            return;
        // If the club changes, the team number survives: "RV Altdorf 2" with the club "RV Neudorf"
        // becomes "RV Neudorf 2".
        name = clubText + teamNumberSuffix(oldName);
    }
    // The whole buffer is cleared, so no bytes of a longer former name remain behind a shorter
    // one.
    memset(s->WbName, 0, sizeof(s->WbName));
    readField(s->WbName, name);
}

// ---- labels and athlete helpers

QString AddressDB::labelText(int index)
{
    // Callers address the labels by position, so a new one belongs at the end. The macro only
    // marks the texts for translation.
    static const char* const labels[]
        = { QT_TRANSLATE_NOOP("AddressDB", "Anprechpartner:"), QT_TRANSLATE_NOOP("AddressDB", "Fachwart:"),
              QT_TRANSLATE_NOOP("AddressDB", "Str.:"), QT_TRANSLATE_NOOP("AddressDB", "PLZ:"),
              QT_TRANSLATE_NOOP("AddressDB", "Ort:"), QT_TRANSLATE_NOOP("AddressDB", "Tel.:"),
              QT_TRANSLATE_NOOP("AddressDB", "Fax.:"), QT_TRANSLATE_NOOP("AddressDB", "Email:"),
              QT_TRANSLATE_NOOP("AddressDB", "Starter"), QT_TRANSLATE_NOOP("AddressDB", "Nachname:"),
              QT_TRANSLATE_NOOP("AddressDB", "Vorname:"), QT_TRANSLATE_NOOP("AddressDB", "geboren:"),
              QT_TRANSLATE_NOOP("AddressDB", "m"), QT_TRANSLATE_NOOP("AddressDB", "w"),
              QT_TRANSLATE_NOOP("AddressDB", "Sportler"), QT_TRANSLATE_NOOP("AddressDB", "Jahrgang"),
              QT_TRANSLATE_NOOP("AddressDB", "Name"), QT_TRANSLATE_NOOP("AddressDB", "Nation") };
    if (index < 0 || index >= int(sizeof(labels) / sizeof(labels[0])))
        return QStringLiteral("???");
    // Translated on each call, so a translator installed later takes effect.
    return QCoreApplication::translate("AddressDB", labels[index]);
}

namespace {

// Jahrgang holds either a year or a birth date in seconds since 1970. Values from -2999 to 2999
// are taken as years, so 1995 is a year, while 788918400 is 1 January 1995.
bool isBareYear(int jahrgang)
{
    return jahrgang >= -2999 && jahrgang <= 2999;
}

QDate utcDate(int seconds)
{
    // Reading in UTC keeps the day independent of the computer's time zone. Negative seconds give
    // dates before 1970.
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).date();
}

} // namespace

int Sportler_t::getJahrgang() const
{
    return isBareYear(Jahrgang) ? Jahrgang : utcDate(Jahrgang).year();
}

const char* Sportler_t::getGeburtsdatumText(bool full) const
{
    // All calls in a thread share this buffer: the returned text is valid until the next call
    // there, so it has to be copied before a second athlete is asked.
    static thread_local char text[32];
    if (Jahrgang == 0) {
        text[0] = 0;
    } else if (isBareYear(Jahrgang)) {
        snprintf(text, sizeof(text), "%4d", Jahrgang);
    } else {
        const QDate d = utcDate(Jahrgang);
        // full matters only for a complete date: 788918400 gives "01.01.1995" with it and "1995"
        // without. A bare year is printed the same either way.
        if (full)
            snprintf(text, sizeof(text), "%02d.%02d.%04d", d.day(), d.month(), d.year());
        else
            snprintf(text, sizeof(text), "%04d", d.year());
    }
    return text;
}

// Besides checking, this may change the record: the licence gets its terminator, and an empty
// Nation is filled from a licence that is not valid. Nothing is saved here; that is up to the
// caller. silent suppresses just the message.
bool Sportler_t::checkUCI(bool silent)
{
    Lizenz[sizeof(Lizenz) - 1] = 0;
    const bool valid = validUCI_ID(Lizenz);
    if (!valid) {
        qDebug("checkUCI go one...");
        const char* nation = getLizenzNation(Lizenz);
        if (nation && !Nation[0]) {
            memcpy(Nation, nation, 3);
            Nation[3] = 0;
        }
        // The lengths are bounded by the fields, so a name that fills its field without a
        // terminator is not read past its end.
        const QString name = fromUtf8OrLatin1(Vorname, int(strnlen(Vorname, sizeof(Vorname)))) + QLatin1Char(' ')
            + fromUtf8OrLatin1(Nachname, int(strnlen(Nachname, sizeof(Nachname))));
        // The name is escaped because the message is HTML; a "<" in it would otherwise be taken as
        // markup.
        const QString text = QCoreApplication::translate("MeldeImportEngine",
            "Für den Sportler <b>%1</b> ist nicht die <b>11-stellige UCI-ID</b> als Lizenz hinterlegt!<br><br>"
            "Bitte korrigieren Sie dies!")
                                 .arg(name.toHtmlEscaped());
        if (!silent)
            LumoPrompt::instance().warn(nullptr, QStringLiteral("UCI-Code"), text);
    }
    return valid;
}
