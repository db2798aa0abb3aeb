/*
 * Passes its arguments on to the base class and adds nothing.
 */
#include "zozozcustomerrecords.h"

ZozozCustomerRecords::ZozozCustomerRecords(
    const QString& name, QWidget* parent, QObject* database, ReglementDB* reglement)
    : ZozozRecordsBase(name, parent, database, reglement)
{ }
