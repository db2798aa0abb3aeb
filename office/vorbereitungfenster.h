#ifndef VORBEREITUNGFENSTER_H
#define VORBEREITUNGFENSTER_H

#include "zozozmainwindow.h"

#include "core/lumotimer.h"

class QPushButton;

// The preparation hub: competition data, options, entries, starter list, e-mail and records.
class VorbereitungFenster : public ZozozMainWindow
{
    Q_OBJECT

public:
    enum { CompetitionDialogDelayMs = 200 };

    VorbereitungFenster(QWidget* application, VararazavIzidaDB* db, ReglementDB* reglement);

    QPushButton* emailButton() const { return m_email; }
    // Whether the competition has a result list to mail (at least one entry).
    bool hasResultList();

public slots:
    void Wettkampf();
    void Meldungen();
    void Optionen();
    void Starterliste();
    void Kampfrichter();
    void Email();
    void Records();

private:
    void updateEmailButton();

    QPushButton* m_email = nullptr;
    LumoTimer m_competitionTimer;
};

#endif
