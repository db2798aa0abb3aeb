/*
 * Keeps a competition's start list in two tables, starterliste and vorlage, added to those of the
 * base classes. Numbers in both follow one scheme, with the floor in the hundreds and the position
 * in the rest. Single inserts check their number against the table, while storeStartlist checks
 * whole lists in memory and then rewrites both tables in one transaction. A refused number leaves
 * a translated reason in lastError. Reading a sheet's start number here gives the stored one,
 * where WertungListeDB answers the sheet id itself.
 */
#include "vararazavizidadb.h"

#include "lumohelpers.h"

#include <QDebug>
#include <QSet>

VararazavIzidaDB::VararazavIzidaDB()
{
    // Base constructors run first and WertungListeDB's sets its own number, so this assignment
    // comes last and decides.
    expectedMagic = Magic;
}

// Floor 2 and position 7 give 207. Position 100 on floor 2 would give 300, which reads as floor 3,
// so it is answered with 0.
int VararazavIzidaDB::makeStartNr(int floor, int position)
{
    if (floor < 1 || position < 1 || position > MaxPerFloor)
        return 0;
    return 100 * floor + position;
}

bool VararazavIzidaDB::createTables()
{
    return exec("CREATE TABLE vorlage ( ID INTEGER ,WbId INTEGER ,value INTEGER ,count INTEGER  ) ;")
        && exec("CREATE TABLE starterliste ( WbId INTEGER ,StartNr INTEGER  ) ;");
}

bool VararazavIzidaDB::setupDatabase()
{
    // The calls name their class to get past virtual dispatch: a plain setupDatabase() in the
    // first step would land in this override again and recurse.
    return runSetup(
        Magic, [this] { return WertungListeDB::setupDatabase(); }, [this] { return createTables(); },
        [this] { return VararazavIzidaDB::upgradeDatabase(); });
}

bool VararazavIzidaDB::upgradeDatabase()
{
    // With no open file, or one that is protected, nothing can be altered. That counts as success.
    if (!handle || readProtected || writeProtected)
        return true;
    return WertungListeDB::upgradeDatabase();
}

bool VararazavIzidaDB::removeStarterRows(int WbID)
{
    // The base refuses a sheet that still has results; the && then leaves its start number in
    // place too.
    return WertungListeDB::removeStarterRows(WbID) && deleteStartlistEntry(WbID);
}

int VararazavIzidaDB::getStartNrByWbId(int WbID)
{
    // 0 means that the sheet has no number, and also that the query failed.
    return firstInt("SELECT StartNr FROM starterliste WHERE WbId = ?;", WbID);
}

QHash<int, int> VararazavIzidaDB::getStartNumbers()
{
    QHash<int, int> numbers;
    LumoDBResult result;
    if (!query("SELECT WbId, StartNr FROM starterliste ORDER BY rowid;", result))
        return numbers;
    // A sheet listed twice has the number of its first row, as getStartNrByWbId reads it.
    QSet<int> seen;
    for (const QStringList& row : qAsConst(result.rows)) {
        const int id = qStringToInt(row.value(0));
        if (seen.contains(id))
            continue;
        // Marked as seen before the number is looked at: rows (5, 0) and (5, 203) leave sheet 5
        // out instead of giving it 203.
        seen.insert(id);
        const int number = qStringToInt(row.value(1));
        if (number != 0)
            numbers.insert(id, number);
    }
    return numbers;
}

int VararazavIzidaDB::getWbIdByStartNr(int StartNr)
{
    return firstInt("SELECT WbId FROM starterliste WHERE StartNr = ?;", StartNr);
}

// The floor is number / 100 everywhere in the office: a position of 100 or more would land on the next
// floor and a repeated number would make two sheets share one start.
QString VararazavIzidaDB::offFloorText(int number, const QString& what)
{
    // 207 passes because 207 % 100 is 7. 300 fails with position 0, and 45 fails because it has no
    // floor.
    if (number >= 100 && number % 100 != 0)
        return QString();
    return tr("%1 %2 ist ungültig: Auf einer Fläche sind höchstens %3 Einträge möglich.")
        .arg(what)
        .arg(number)
        .arg(int(MaxPerFloor));
}

QString VararazavIzidaDB::takenText(int number, const QString& what)
{
    return tr("%1 %2 ist bereits vergeben.").arg(what).arg(number);
}

bool VararazavIzidaDB::checkFloorNumber(const char* table, const char* column, int number, const QString& what)
{
    // Also empties lastError when the number fits its floor, so the test below sees no older
    // error.
    lastError = offFloorText(number, what);
    if (!lastError.isEmpty())
        return false;
    // refuseIfAny also refuses when the table cannot be counted, so only a count of exactly 0 lets
    // the number through.
    return !refuseIfAny(table, column, QVariantList { number }, takenText(number, what));
}

bool VararazavIzidaDB::insertStartlist(const StartlistEntry_t* entry)
{
    if (!checkFloorNumber("starterliste", "StartNr = ?", entry->StartNr, tr("Die Startnummer")))
        return false;
    return exec("INSERT INTO starterliste VALUES (  ?, ? );", QVariantList { entry->WbId, entry->StartNr });
}

bool VararazavIzidaDB::deleteStartlistEntry(int WbID)
{
    return exec("DELETE FROM starterliste WHERE WbId = ?;", QVariantList { WbID });
}

bool VararazavIzidaDB::clearStartlist()
{
    return execTransaction("clearStartlist", "DELETE FROM starterliste;");
}

int VararazavIzidaDB::countStartlist()
{
    return countRows("starterliste");
}

bool VararazavIzidaDB::insertTemplate(const StartlistTemplate_t* item)
{
    if (!checkFloorNumber("vorlage", "ID = ?", item->ID, tr("Der Eintrag")))
        return false;
    return exec(
        "INSERT INTO vorlage VALUES (  ?, ?, ?, ? );", QVariantList { item->ID, item->WbId, item->value, item->count });
}

bool VararazavIzidaDB::clearTemplate()
{
    return execTransaction("clearTemplate", "DELETE FROM vorlage;");
}

bool VararazavIzidaDB::getStartlistTemplate(QPtrList<StartlistTemplate_t*>& list)
{
    list.clear();
    // The list owns the records made below and frees them when it is cleared or destroyed.
    list.setAutoDelete(true);
    LumoDBResult result;
    if (!query("SELECT * FROM vorlage;", result)) {
        qDebug() << "getStartlistTemplate failed: " << lastError;
        return false;
    }
    for (const QStringList& row : result.rows) {
        StartlistTemplate_t* t = new StartlistTemplate_t;
        // The order is that of the columns in createTables, because SELECT * is decoded by
        // position. A column missing from the row gives 0.
        qint32* fields[4] = { &t->ID, &t->WbId, &t->value, &t->count };
        for (int i = 0; i < 4; ++i)
            *fields[i] = i < row.size() ? qStringToInt(row.at(i)) : 0;
        list.append(t);
    }
    return true;
}

bool VararazavIzidaDB::storeStartlist(
    const QVector<StartlistTemplate_t>& templates, const QVector<StartlistEntry_t>& entries)
{
    // The rules of insertTemplate and insertStartlist, checked here at once instead of row by row in
    // the file.
    QSet<int> ids, numbers, sheets;
    // Answers true when the row must be refused, with the reason in lastError. Each list has its
    // own set, since an item id and a start number may be equal: both can be 101.
    const auto refused = [this](QSet<int>& seen, int number, const QString& what) {
        lastError = offFloorText(number, what);
        if (lastError.isEmpty() && seen.contains(number))
            lastError = takenText(number, what);
        seen.insert(number);
        return !lastError.isEmpty();
    };
    for (const StartlistTemplate_t& t : templates)
        if (refused(ids, t.ID, tr("Der Eintrag")))
            return false;
    for (const StartlistEntry_t& e : entries) {
        if (refused(numbers, e.StartNr, tr("Die Startnummer")))
            return false;
        if (e.WbId <= 0 || sheets.contains(e.WbId)) {
            lastError = tr("Der Starter %1 steht mehrfach in der Starterliste.").arg(e.WbId);
            return false;
        }
        sheets.insert(e.WbId);
    }

    if (!beginTransaction("store_startlist"))
        return false;
    // Both tables are emptied inside the transaction, so a later insert that fails brings the old
    // lists back with the rollback.
    bool ok = exec("DELETE FROM vorlage;DELETE FROM starterliste;");
    for (int i = 0; ok && i < templates.size(); ++i) {
        const StartlistTemplate_t& t = templates.at(i);
        ok = exec("INSERT INTO vorlage VALUES (  ?, ?, ?, ? );", QVariantList { t.ID, t.WbId, t.value, t.count });
    }
    for (int i = 0; ok && i < entries.size(); ++i) {
        const StartlistEntry_t& e = entries.at(i);
        ok = exec("INSERT INTO starterliste VALUES (  ?, ? );", QVariantList { e.WbId, e.StartNr });
    }
    if (ok)
        ok = commitTransaction("store_startlist");
    if (!ok) {
        // Rolling back runs SQL of its own, so the reason for the failure is kept aside and put
        // back for the caller.
        const QString error = lastError;
        rollbackTransaction("store_startlist");
        lastError = error;
    }
    return ok;
}
