#ifndef VARARAZAVIZIDADB_H
#define VARARAZAVIZIDADB_H

#include "wettkampfdb.h"

#include <QVector>

// A row of starterliste: the start number of a routine sheet.
struct StartlistEntry_t
{
    qint32 WbId;
    qint32 StartNr;
};

// A row of vorlage: one item of a floor's start list as the start-list editor saved it.
struct StartlistTemplate_t
{
    qint32 ID;
    qint32 WbId;
    qint32 value;
    qint32 count;
};

// The competition office's database: a competition database with the start list of the competition.
// Start numbers are 100 x floor + position on the floor (1..99), so number / 100 is the floor.
class VararazavIzidaDB : public WettkampfDB
{
    Q_OBJECT

public:
    enum { Magic = 640113, MaxPerFloor = 99 };

    VararazavIzidaDB();

    bool setupDatabase() override;
    bool upgradeDatabase() override;
    int getStartNrByWbId(int WbID) override;
    QHash<int, int> getStartNumbers() override;

    int getWbIdByStartNr(int StartNr);
    // Refuses a number outside a floor's 1..99 positions or one already given.
    bool insertStartlist(const StartlistEntry_t* entry);
    bool deleteStartlistEntry(int WbID);
    bool clearStartlist();
    int countStartlist();
    // Refuses an id outside a floor's 1..99 items or one already stored.
    bool insertTemplate(const StartlistTemplate_t* item);
    bool clearTemplate();
    bool getStartlistTemplate(QPtrList<StartlistTemplate_t*>& list);
    // Replaces both tables with these rows in one transaction: on any failure (a number off its
    // floor or given twice, a sheet numbered twice, a refused insert) nothing changes, lastError
    // holds the reason and the answer is false.
    bool storeStartlist(const QVector<StartlistTemplate_t>& templates, const QVector<StartlistEntry_t>& entries);

    // 100 x floor + position, or 0 when the position does not fit on a floor (1..99) or floor < 1.
    static int makeStartNr(int floor, int position);

protected:
    // Takes the sheet's start-list row along.
    bool removeStarterRows(int WbID) override;

private:
    bool createTables();
    bool checkFloorNumber(const char* table, const char* column, int number, const QString& what);
    // Why the number cannot be a floor position, or empty when it can.
    static QString offFloorText(int number, const QString& what);
    static QString takenText(int number, const QString& what);
};

#endif
