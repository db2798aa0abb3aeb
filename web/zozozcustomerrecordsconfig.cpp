/*
 * Wraps the record set editor in a dialog with help and save buttons. The questions whether
 * something changed and whether saving worked are answered by the editor.
 */
#include "zozozcustomerrecordsconfig.h"

#include "zozozcustomerconfig.h"

#include "frame/geticon.h"

#include <QVBoxLayout>

// The first argument is ignored: the base gets a null parent.
ZozozCustomerRecordsConfig::ZozozCustomerRecordsConfig(
    QWidget*, QObject* database, ReglementDB* reglement, const QString& name)
    : LumoDialog(nullptr, database, reglement, getIcon(84).pixmap(48, 48))
{
    setWindowTitle(tr("Rekord Konfiguration"));
    auto* layout = new QVBoxLayout(this);
    config = new ZozozCustomerConfig(name, this, database, reglement);
    layout->addWidget(config);
    addButtons(layout, HelpButton | SaveButton);
}

bool ZozozCustomerRecordsConfig::isModified()
{
    return config->isModified();
}

bool ZozozCustomerRecordsConfig::save()
{
    return config->save();
}
