/*
 * Builds a row for each table entry, filled from the setting under its key. Each input stores its
 * own path once it is accepted, so OK merely closes the dialog and closing it another way takes
 * nothing back.
 */
#include "dirpropdialog.h"

#include "directoryinput.h"

#include "core/lumoprops.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DirPropDialog::DirPropDialog(QWidget* parent, const DirProp_t* entries, bool withOk)
    : QDialog(parent)
{
    setWindowTitle(tr("Pfad Einstellung"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    form->setLabelAlignment(Qt::AlignRight);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addLayout(form);
    // A null table gives no rows. DirectoryInput copies the key, so the table may go after the
    // constructor.
    for (const DirProp_t* entry = entries; entry && entry->label && entry->key; ++entry) {
        auto* label = new QLabel(QStringLiteral("<b>%1:</b>").arg(QString::fromUtf8(entry->label)), this);
        form->addRow(label, new DirectoryInput(this, LumoProps::instance()->getString(entry->key, ""), entry->key));
    }
    if (withOk) {
        auto* row = new QHBoxLayout();
        row->addStretch(1);
        auto* ok = new QPushButton(tr("OK"), this);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        row->addWidget(ok);
        row->addStretch(1);
        layout->addLayout(row);
    }
}
