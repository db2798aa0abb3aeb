#ifndef OFFICEFIXTURE_H
#define OFFICEFIXTURE_H

#include "core/vararazavizidadb.h"

#include <QDate>
#include <QString>
#include <QStringList>

// An office competition file for the network-engine tests: one competition (current), one club,
// and routine sheets in the start list, each with one rider and a few exercises of the shipped
// rule book. Settings are bound to the file, so the engine reads the floor count from it.
class OfficeFixture
{
public:
    // The rule book the build ships (<build>/DE/Reglement.ldb).
    static QString reglementPath();

    bool create(const QString& path, int areaCount, const QString& competition = QStringLiteral("Landesmeisterschaft"),
        const QDate& date = QDate(2024, 5, 11));
    // A single-rider sheet (discipline 1) with the given exercises, placed in the start list under
    // startNr; the sheet's id, or -1. An empty exercise list makes a hand-scored sheet.
    int addStarter(int startNr, const QString& name, int sex = 2, int ak = 7,
        const QStringList& exercises = QStringList({ "1011a", "1012a", "1021a" }));

    VararazavIzidaDB db;
    int wettId = 0;
    int clubId = 0;
    QString lastError;
};

#endif
