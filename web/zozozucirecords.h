#ifndef ZOZOZUCIRECORDS_H
#define ZOZOZUCIRECORDS_H

#include "zozozrecordsbase.h"

// One category's minimum of the world records.
struct RecordEntry_t
{
    int ak;
    int diszi;
    int m_w;
    double punkte;
};

// The world records ("UCI"): exactly the categories of the built-in minimum table, each at least
// at its minimum. Every construction writes the fixed settings and registers the set.
class ZozozUciRecords : public ZozozRecordsBase
{
    Q_OBJECT

public:
    ZozozUciRecords(QWidget* parent, QObject* database, ReglementDB* reglement);

    QIcon icon() override;
    double defaultValue(int discipline, int ageClass, int sex) override;
    virtual void initBuiltin();

    static const RecordEntry_t minima[10];
};

#endif
