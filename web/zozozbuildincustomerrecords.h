#ifndef ZOZOZBUILDINCUSTOMERRECORDS_H
#define ZOZOZBUILDINCUSTOMERRECORDS_H

#include "zozozucirecords.h"

// One built-in national or continental set as compiled into the program.
struct BuiltinRecordSet_t
{
    const char* name;
    const char* title;
    const char* iconFile;
    int type;
    const char* dataDate; // yyyy-MM-dd: when the values were current
    RecordEntry_t entries[30]; // an entry of age class 0 ends the list
    const char* whitelist;
    const char* blacklist;
    const char* homepageSite; // the key of the outside address (ZozozRecordsBase::siteAddress)
    const char* approval;
    const char* condition;
    const char* updateSite; // the key of the update address, or null
};

// Never shown: writes the built-in sets into the settings, one after the other by its name.
class ZozozBuildinCustomerRecords : public ZozozRecordsBase
{
public:
    explicit ZozozBuildinCustomerRecords(QObject* database);

    // Installs new built-in sets and raises the values of those the user has neither deleted nor
    // changed since the built-in data's date.
    void installBuiltinSets();

    static const BuiltinRecordSet_t builtinSets[3];
};

#endif
