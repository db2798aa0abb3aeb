#ifndef ZOZOZCUSTOMERRECORDS_H
#define ZOZOZCUSTOMERRECORDS_H

#include "zozozrecordsbase.h"

// A set named in "Record_List" beyond the fixed ones: a user set or a built-in national or
// continental one, shown as the base shows it. The caller runs initUi.
class ZozozCustomerRecords : public ZozozRecordsBase
{
public:
    ZozozCustomerRecords(const QString& name, QWidget* parent, QObject* database, ReglementDB* reglement);
};

#endif
