#include "vararazavizidadb.h"

#include "lumohelpers.h"

#include <QDebug>
#include <QSet>

VararazavIzidaDB::VararazavIzidaDB()
{
    expectedMagic = Magic;
}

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
    return runSetup(
        Magic, [this] { return WertungListeDB::setupDatabase(); }, [this] { return createTables(); },
        [this] { return VararazavIzidaDB::upgradeDatabase(); });
}

bool VararazavIzidaDB::upgradeDatabase()
{
    if (!handle || readProtected || writeProtected)
        return true;
    return WertungListeDB::upgradeDatabase();
}

bool VararazavIzidaDB::removeStarter(int WbID)
{
    if (!WertungListeDB::removeStarter(WbID))
        return false;
    deleteStartlistEntry(WbID);
    return true;
}

int VararazavIzidaDB::getStartNrByWbId(int WbID)
{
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
bool VararazavIzidaDB::checkFloorNumber(const char* table, const char* column, int number, const QString& what)
{
    if (number < 100 || number % 100 == 0) {
        lastError = tr("%1 %2 ist ungültig: Auf einer Fläche sind höchstens %3 Einträge möglich.")
                        .arg(what)
                        .arg(number)
                        .arg(int(MaxPerFloor));
        return false;
    }
    return !refuseIfAny(
        table, column, QVariantList { number }, tr("%1 %2 ist bereits vergeben.").arg(what).arg(number));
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
    list.setAutoDelete(true);
    LumoDBResult result;
    if (!query("SELECT * FROM vorlage;", result)) {
        qDebug() << "getStartlistTemplate failed: " << lastError;
        return false;
    }
    for (const QStringList& row : result.rows) {
        StartlistTemplate_t* t = new StartlistTemplate_t;
        qint32* fields[4] = { &t->ID, &t->WbId, &t->value, &t->count };
        for (int i = 0; i < 4; ++i)
            *fields[i] = i < row.size() ? qStringToInt(row.at(i)) : 0;
        list.append(t);
    }
    return true;
}
