#ifndef ZOZOZWBRECORDS_H
#define ZOZOZWBRECORDS_H

#include "zozozwjbrecords.h"

// The best results ever ("WB"): the same service as WJB, the column of the best ever values.
class ZozozWBRecords : public ZozozWjbRecords
{
    Q_OBJECT

public:
    ZozozWBRecords(QWidget* parent, QObject* database, ReglementDB* reglement);

    QIcon icon() override;
    int processResponse(QString text) override;
    void initBuiltin() override;
};

#endif
