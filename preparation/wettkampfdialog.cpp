/*
 * Wraps the competition editor in a dialog with confirm and cancel buttons. Confirming saves
 * through the editor and keeps the resulting ID for the caller; cancelling leaves it at 0.
 */
#include "wettkampfdialog.h"

#include "wettkampfedit.h"

#include "core/addressdb.h"
#include "frame/basetext.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

WettkampfDialog::WettkampfDialog(void*, QObject* database)
    : QDialog(nullptr)
    , db(database)
{
    setWindowTitle(QStringLiteral("Wettkampf Dialog"));
    auto* layout = new QVBoxLayout(this);
    edit = new WettkampfEdit(this, qobject_cast<AddressDB*>(database), false, false);
    layout->addWidget(edit);
    auto* row = new QHBoxLayout();
    row->addStretch(10);
    auto* ok = new QPushButton(baseText(9), this);
    connect(ok, &QPushButton::clicked, this, &WettkampfDialog::OK);
    row->addWidget(ok);
    auto* cancel = new QPushButton(baseText(4), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    row->addStretch(10);
    layout->addLayout(row);
}

void WettkampfDialog::OK()
{
    if (db) {
        // Saving comes first, because a new competition has no ID before it is inserted. Without a
        // database the dialog still accepts, with ID 0.
        edit->save();
        chosen = edit->currentID();
    }
    accept();
}
