#ifndef ZOZOZRECORDCHECK_H
#define ZOZOZRECORDCHECK_H

#include "recordcheck.h"

class ReglementDB;

// The record check as the execution face runs it: one ZozozRecordChecker per checked sheet.
class ZozozRecordCheck : public RecordCheck
{
    Q_OBJECT

public:
    ZozozRecordCheck(QObject* database, ReglementDB* reglement, QObject* parent = nullptr);

    void checkRecord(int WbId) override;

    // Makes every RecordCheck::create a ZozozRecordCheck over these two; both must outlive the
    // checks (the main window owns them for the whole run).
    static void registerFactory(QObject* database, ReglementDB* reglement);

private:
    QObject* database;
    ReglementDB* reglement;
};

#endif
