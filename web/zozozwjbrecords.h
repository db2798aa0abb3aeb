#ifndef ZOZOZWJBRECORDS_H
#define ZOZOZWJBRECORDS_H

#include "zozozrecordsbase.h"

// The best results of the current year ("WJB"), read-only cells filled from the maker's record
// service. Every construction writes the fixed settings and registers the set.
class ZozozWjbRecords : public ZozozRecordsBase
{
    Q_OBJECT

public:
    ZozozWjbRecords(QWidget* parent, QObject* database, ReglementDB* reglement, const char* name);

    QWidget* createInput(int discipline, int ageClass, int sex) override;
    QIcon icon() override;
    int processResponse(QString text) override;
    virtual void initBuiltin();

protected:
    // The start of both sets' conditions, up to "berücksichtigt.<p><br>".
    static QString conditionIntro();
};

#endif
