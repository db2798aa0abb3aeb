/*
 * Fills the inherited button column with two buttons, whose slots each hand a newly made dialog to
 * showDialog. A single-shot timer calls the options slot once as well, so the first dialog needs
 * no click.
 */
#include "optionenfenster.h"

#include "core/vararazavizidadb.h"
#include "preparation/zozozoptionen.h"
#include "web/zozozrekorde.h"

#include <QPushButton>
#include <QVBoxLayout>

OptionenFenster::OptionenFenster(QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement)
    : ZozozMainWindow(tr("Wettkampf Optionen"), application, db, reglement)
    , m_timer(this)
{
    auto* column = new QVBoxLayout(buttonColumn());
    column->setContentsMargins(0, 10, 0, 10);
    auto* options = new QPushButton(tr("Optionen"), buttonColumn());
    connect(options, &QPushButton::clicked, this, &OptionenFenster::Optionen);
    column->addWidget(options);
    column->addSpacing(10);
    auto* records = new QPushButton(tr("Rekorde"), buttonColumn());
    connect(records, &QPushButton::clicked, this, &OptionenFenster::Records);
    column->addWidget(records);
    column->addSpacing(10);

    m_timer.setSingleShot(true);
    connect(&m_timer, &LumoTimer::timeout, this, &OptionenFenster::Optionen);
    // The delay lets the constructor finish first: the dialog takes this window as its parent and
    // opens from the event loop.
    m_timer.start(OptionsDialogDelayMs);
}

void OptionenFenster::Optionen()
{
    showDialog(new ZozozOptionen(this, m_db, m_reglement));
}

void OptionenFenster::Records()
{
    showDialog(new ZozozRekorde(this, m_db, m_reglement));
}
