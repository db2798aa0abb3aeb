/*
 * Runs each check through a checker that lives for that call alone, and installs itself as the
 * maker of RecordCheck objects.
 */
#include "zozozrecordcheck.h"

#include "zozozrecordchecker.h"

ZozozRecordCheck::ZozozRecordCheck(QObject* database, ReglementDB* reglement, QObject* parent)
    : RecordCheck(parent)
    , database(database)
    , reglement(reglement)
{ }

void ZozozRecordCheck::checkRecord(int WbId)
{
    ZozozRecordChecker checker(database, reglement);
    // Connected before the check starts, because the signal is emitted while checkRecord() runs.
    connect(&checker, &ZozozRecordChecker::recordAchieved, this, &RecordCheck::recordAchieved);
    checker.checkRecord(WbId);
}

void ZozozRecordCheck::registerFactory(QObject* database, ReglementDB* reglement)
{
    RecordCheck::factory() = [database, reglement](QObject* parent) -> RecordCheck* {
        return new ZozozRecordCheck(database, reglement, parent);
    };
}
