#ifndef STARTLISTFIXTURE_H
#define STARTLISTFIXTURE_H

#include "core/reglementdb.h"
#include "core/vararazavizidadb.h"

#include <QString>

class QTreeWidget;

// An office file for the starter-list editor: floors, one club, the shipped rule book, and entries
// of chosen categories (each category offered in the competition, riding times as given).
class StartlistFixture
{
public:
    // The shipped rule book unless another is given.
    bool create(const QString& path, int areas, const QString& reglementPath = QString());
    // A club of its own; its id.
    int addClub(const QString& name);
    // A sheet of the category with the submitted points (hundredths); club < 0 makes a start
    // community led by club -club. The sheet's id, or -1.
    int addStarter(int combinedID, const QString& name, int points, int club = 0);

    // A tree as text: "B47(1,2)" a block with its sheet ids, "P20" a pause, "S5" a single starter.
    static QString shape(const QTreeWidget* tree);

    VararazavIzidaDB db;
    ReglementDB reglement;
    int clubId = 0;
    QString lastError;
};

#endif
