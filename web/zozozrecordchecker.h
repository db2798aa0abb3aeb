#ifndef ZOZOZRECORDCHECKER_H
#define ZOZOZRECORDCHECKER_H

#include "zozozrecordsbase.h"

// Checks one stored result against every registered record set: candidates by category, date
// stamps and nation rules, confirmation by the user, the new value stored and the first new record
// announced. Never shown; it points its set name at one set after the other.
class ZozozRecordChecker : public ZozozRecordsBase
{
    Q_OBJECT

public:
    ZozozRecordChecker(QObject* database, ReglementDB* reglement);

signals:
    // The entry's start number and the title of the first set confirmed in a check.
    void recordAchieved(int StartNr, QString name);

public slots:
    void checkRecord(int WbID);

private:
    // Nation lists as stored: codes each followed by ";".
    static QStringList nations(const QString& list);
    static QString joinNations(const QStringList& codes);
};

#endif
