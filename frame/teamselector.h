#ifndef TEAMSELECTOR_H
#define TEAMSELECTOR_H

#include "core/lumohelpers.h"
#include "lumodbselector.h"

#include <QPointer>

class MeldeListeDB;
struct Team_t;

// The teams of one discipline kind, with an empty entry first for "no team".
class TeamSelector : public LumoDBSelector
{
    Q_OBJECT

public:
    TeamSelector(QWidget* parent, MeldeListeDB* database, DISZIPLINART diszi);

signals:
    // Owners use entrySelected and look the team up by currentID; this one is not emitted.
    void signalMannschaftChanged(const Team_t* Mannschaft);

public slots:
    // Reloads only when the kind changes.
    void setDiszi(DISZIPLINART diszi);
    // Reloads the teams and keeps the selected one by its ID.
    void updateStarter();
    void selected(const LumoDBString* item);

private:
    QPointer<MeldeListeDB> database;
    DISZIPLINART diszi = 0;
    QPtrList<LumoDBString*> teams;
};

#endif
