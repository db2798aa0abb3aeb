#ifndef RECORDSBYID_H
#define RECORDSBYID_H

// Records of a whole-table read kept by their ID, for a stretch of work that would otherwise ask
// the database for each record on its own.

#include "qptrlist.h"

#include <QHash>

template <typename Record> QHash<int, Record> recordsById(const QPtrList<Record*>& list)
{
    QHash<int, Record> records;
    records.reserve(list.size());
    for (const Record* record : list)
        records.insert(record->ID, *record);
    return records;
}

// A copy of the record with the ID; false, out untouched, when there is none.
template <typename Record> bool copyById(const QHash<int, Record>& records, int id, Record* out)
{
    const auto found = records.constFind(id);
    if (found == records.constEnd())
        return false;
    *out = found.value();
    return true;
}

#endif
