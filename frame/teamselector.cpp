/*
 * Offers the teams of one discipline kind for selection, reading them again from the database when
 * the kind changes.
 */
#include "teamselector.h"
#include "core/meldelistedb.h"
#include "core/recordfield.h"

TeamSelector::TeamSelector(QWidget* parent, MeldeListeDB* db, DISZIPLINART kind)
    : LumoDBSelector(parent, 0, -1)
    , database(db)
{
    teams.setAutoDelete(true);
    setDiszi(kind);
    setList(&teams);
}

void TeamSelector::setDiszi(DISZIPLINART kind)
{
    if (kind == diszi)
        return;
    diszi = kind;
    updateStarter();
}

void TeamSelector::updateStarter()
{
    // Read before the clear, which deletes the entries the selection refers to; selectID looks the
    // same team up among the new ones.
    const int id = currentID();
    teams.clear();
    teams.append(new LumoDBString(QString(), 0));
    if (database) {
        QPtrList<Team_t*> rows;
        rows.setAutoDelete(true);
        database->getTeamsByDiszi(rows, diszi);
        for (const Team_t* row : qAsConst(rows))
            teams.append(new LumoDBString(fieldValue(row->Name), row->ID));
    }
    refresh();
    selectID(id);
}

void TeamSelector::selected(const LumoDBString*) { }
