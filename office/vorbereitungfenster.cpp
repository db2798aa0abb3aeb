/*
 * Builds the window from which a competition is prepared: a column of buttons, each wired to a
 * slot that opens one dialog on m_db and m_reglement. With no current competition the constructor
 * disables mailing and starts a timer that opens the competition dialog; otherwise the e-mail
 * button depends on whether a result list exists. That state is checked again after the call that
 * opens the starter list dialog.
 */
#include "vorbereitungfenster.h"

#include "preparation/zozozdbadmin.h"
#include "preparation/zozozemail.h"
#include "preparation/zozozoptionen.h"
#include "preparation/zozozstarterlisteedit.h"
#include "preparation/zozozkampfrichteredit.h"
#include "preparation/zozozwettkampfedit.h"
#include "web/zozozrekorde.h"

#include "core/vararazavizidadb.h"
#include "core/zozozsettings.h"
#include "frame/geticon.h"
#include "scoring/startergebnislist.h"

#include <QPushButton>
#include <QVBoxLayout>

VorbereitungFenster::VorbereitungFenster(QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement)
    : ZozozMainWindow(tr("Wettkampf Vorbereitung"), application, db, reglement)
    , m_competitionTimer(this)
{
    auto* column = new QVBoxLayout(buttonColumn());
    column->setContentsMargins(0, 10, 0, 10);
    // Slots are given as SLOT() strings, so a renamed slot still compiles and its connection fails
    // at run time. QT_TR_NOOP just marks a text for translation; tr() in the loop looks it up.
    const struct
    {
        const char* text;
        const char* slot;
        int icon;
        bool spacing;
    } buttons[] = {
        { QT_TR_NOOP("Wettkampf eintragen"), SLOT(Wettkampf()), -1, false },
        { QT_TR_NOOP("Optionen"), SLOT(Optionen()), -1, true },
        { QT_TR_NOOP("Meldungen"), SLOT(Meldungen()), -1, true },
        { QT_TR_NOOP("Starterliste erstellen"), SLOT(Starterliste()), -1, false },
        { QT_TR_NOOP("Kampfrichter einteilen"), SLOT(Kampfrichter()), -1, true },
        { QT_TR_NOOP("email versenden"), SLOT(Email()), 49, true },
        { QT_TR_NOOP("Rekorde"), SLOT(Records()), -1, true },
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(tr(b.text), buttonColumn());
        if (b.icon >= 0)
            button->setIcon(getIcon(b.icon));
        connect(button, SIGNAL(clicked()), this, b.slot);
        column->addWidget(button);
        if (b.spacing)
            column->addSpacing(10);
        // The icon number also picks out the e-mail button. If 49 changes here or in the table
        // alone, m_email stays null and the code below dereferences it.
        if (b.icon == 49)
            m_email = button;
    }

    // Single shot, or the dialog would be requested again every 200 ms.
    m_competitionTimer.setSingleShot(true);
    connect(&m_competitionTimer, &LumoTimer::timeout, this, &VorbereitungFenster::Wettkampf);
    if (getCurrentWettkampf() != 0) {
        updateEmailButton();
    } else {
        m_email->setEnabled(false);
        // Without a competition there is nothing to prepare: its dialog comes up by itself.
        m_competitionTimer.start(CompetitionDialogDelayMs);
    }
}

bool VorbereitungFenster::hasResultList()
{
    StartErgebnisList list;
    list.setAutoDelete(true);
    // A failed query counts the same as an empty list: the button ends up disabled in both cases.
    return m_db->getErgebnisListe(list, getCurrentWettkampf(), -1, QString()) && !list.isEmpty();
}

void VorbereitungFenster::updateEmailButton()
{
    m_email->setEnabled(hasResultList());
}

void VorbereitungFenster::Wettkampf()
{
    showDialog(new ZozozWettkampfEdit(this, m_db, m_reglement, 0));
}

void VorbereitungFenster::Meldungen()
{
    showDialog(new ZozozDBAdmin(this, m_db, m_reglement, false));
}

void VorbereitungFenster::Optionen()
{
    showDialog(new ZozozOptionen(this, m_db, m_reglement));
}

void VorbereitungFenster::Starterliste()
{
    showDialog(new ZozozStarterlisteEdit(this, m_db, m_reglement));
    // The starter list can decide whether there are results to mail, so the button is set anew
    // once showDialog returns.
    updateEmailButton();
}

void VorbereitungFenster::Kampfrichter()
{
    showDialog(new ZozozKampfrichterEdit(this, m_db, m_reglement));
}

void VorbereitungFenster::Email()
{
    showDialog(new ZozozEmail(this, m_db, m_reglement, true));
}

void VorbereitungFenster::Records()
{
    showDialog(new ZozozRekorde(this, m_db, m_reglement));
}
