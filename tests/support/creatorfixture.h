#ifndef CREATORFIXTURE_H
#define CREATORFIXTURE_H

#include <QDate>
#include <QString>

class QTemporaryDir;
class ReglementDB;
class VararazavIzidaDB;

// Builders shared by the list creators' tests.
namespace CreatorFixture {

// Runs the test in that folder (home, current folder, test paths), prompts answered by the test,
// and opens the sample rule book written there.
bool isolate(const QTemporaryDir& dir, ReglementDB& rules);
// Stores a competition "Cup 2024" in Erfurt on that day; its id.
int competition(VararazavIzidaDB& db, const QDate& day);
int club(VararazavIzidaDB& db, const QString& name, const QString& federation, const QString& nation = QString());
// Puts a sheet on the start list under that number with one panel result (State 4 scored, 5
// "Attest", 6 "Fehlt") stored at that time stamp.
bool startAndScore(VararazavIzidaDB& db, int sheetId, int wettId, int startNr, qint32 stamp, int state = 4,
    int abzug = 5000, const QString& obmann = QString());

}

#endif
