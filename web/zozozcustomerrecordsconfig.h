#ifndef ZOZOZCUSTOMERRECORDSCONFIG_H
#define ZOZOZCUSTOMERRECORDSCONFIG_H

#include "frame/lumodialog.h"

class ReglementDB;
class ZozozCustomerConfig;

// The dialog "Rekord Konfiguration" around the editor of one user record set; top-level, deleted
// when closed. An empty set name makes a new set.
class ZozozCustomerRecordsConfig : public LumoDialog
{
    Q_OBJECT

public:
    ZozozCustomerRecordsConfig(QWidget* opener, QObject* database, ReglementDB* reglement, const QString& name);

    bool isModified() override;
    ZozozCustomerConfig* editor() const { return config; }

public slots:
    bool save() override;

private:
    ZozozCustomerConfig* config;
};

#endif
