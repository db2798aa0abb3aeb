/*
 * Fills an open database with a repeatable competition: clubs first, then for each starter a
 * rider, the sheet, a start list entry and the panel results. The IDs that the inserts leave in
 * the records link one to the next, so the order of the inserts matters. The values are computed
 * from the loop indexes, with no random part, so two runs build the same data.
 */
#ifndef BENCHCOMPETITION_H
#define BENCHCOMPETITION_H

// The competition of the result-list benchmarks: 1,000 starters x 3 panels in 20 categories,
// 99 starters a floor.

#include "core/lumohelpers.h"
#include "core/vararazavizidadb.h"

#include <QString>
#include <QVector>
#include <cstring>

namespace BenchCompetition {

const int kStarters = 1000;
const int kPanels = 3;
const int kCompetition = 1;

// Twenty categories: five disciplines x two sexes x two age classes.
inline int categoryOf(int i, int* diszi, int* sex, int* ak)
{
    static const int disziplinen[] = { 1, 2, 4, 5, 6 };
    // The remainder is taken apart: c / 4 picks the discipline, c / 2 the sex and c % 2 the age
    // class. For i = 27, c is 7, which gives discipline 2, sex 2 and age class 6.
    const int c = i % 20;
    *diszi = disziplinen[c / 4];
    *sex = 1 + (c / 2) % 2;
    *ak = 5 + c % 2;
    return c;
}

// 99 starters a floor, as the start list numbers them.
inline int startNumber(int i)
{
    // Index 98 gets 199 and index 99 gets 201, so no number ends in 00; the last index, 999, gets
    // 1110.
    return 100 * (1 + i / 99) + 1 + i % 99;
}

// With teams, the sheets of team disciplines get two more riders; with officials, every panel
// result names its chief judge, announcer and scorer (five of each in turn).
inline bool buildCompetition(VararazavIzidaDB& db, bool teams = false, bool officials = false)
{
    // One transaction around all the inserts spares SQLite a commit for each row.
    if (!db.exec("BEGIN TRANSACTION bench;"))
        return false;
    QVector<int> clubs;
    for (int c = 0; c < 40; ++c) {
        Verein_t club;
        memset(&club, 0, sizeof(club));
        toUtf8Buffer(club.Name, QString("RV Club %1").arg(c), sizeof(club.Name));
        toUtf8Buffer(club.Verband, c % 2 ? "Nord" : "Süd", sizeof(club.Verband));
        toUtf8Buffer(club.Nation, "GER", sizeof(club.Nation));
        if (db.insertVerein(&club) < 0)
            return false;
        clubs.append(club.ID);
    }
    for (int i = 0; i < kStarters; ++i) {
        Sportler_t rider;
        memset(&rider, 0, sizeof(rider));
        // With 40 clubs and 20 categories, i % 40 fixes the category too: the 25 starters of a
        // club are all in the same one.
        rider.Verein = clubs.at(i % clubs.size());
        rider.Jahrgang = 1990 + i % 20;
        toUtf8Buffer(rider.Vorname, QString("Vorname%1").arg(i), sizeof(rider.Vorname));
        toUtf8Buffer(rider.Nachname, QString("Nachname%1").arg(i), sizeof(rider.Nachname));
        toUtf8Buffer(rider.Nation, "GER", sizeof(rider.Nation));
        if (db.insertSportler(&rider) < 0)
            return false;

        Starter_t s;
        memset(&s, 0, sizeof(s));
        int diszi, sex, ak;
        categoryOf(i, &diszi, &sex, &ak);
        // Discipline 1 is left out, so 800 of the 1,000 sheets get partners.
        if (teams && diszi >= 2) {
            for (int slot = 1; slot <= 2; ++slot) {
                // The copy keeps the rider's club, year, surname and nation; the first name tells
                // the partners apart.
                Sportler_t mate = rider;
                mate.ID = 0;
                toUtf8Buffer(mate.Vorname, QString("Partner%1_%2").arg(i).arg(slot), sizeof(mate.Vorname));
                if (db.insertSportler(&mate) < 0)
                    return false;
                s.setSlot(slot, mate.ID);
            }
        }
        s.Verein = rider.Verein;
        s.s0 = rider.ID;
        s.Diszi = diszi;
        s.m_w = sex;
        s.AK = ak;
        s.aufgestellt = 15000 + (i * 37) % 5000;
        s.Bestleistung = 14000;
        toUtf8Buffer(s.WbName, QString("Starter %1").arg(i), sizeof(s.WbName));
        if (db.insertStarter(&s) < 0)
            return false;
        StartlistEntry_t start { s.ID, startNumber(i) };
        if (!db.insertStartlist(&start))
            return false;
        for (int p = 1; p <= kPanels; ++p) {
            Wertung_t w;
            memset(&w, 0, sizeof(w));
            w.WbID = s.ID;
            w.WettID = kCompetition;
            w.Startnummer = startNumber(i);
            // p stays below 10, so the stamps are distinct and rise in the order of insertion.
            w.timeStamp = 1600000000 + i * 10 + p;
            w.State = 4;
            w.Gericht = p;
            w.AbzugSchw = (i * 13 + p * 7) % 300;
            w.AbzugAusf = (i * 17 + p * 11) % 900;
            w.taktisch[0].PKT = (i + p) % 3 * 10;
            if (officials) {
                toUtf8Buffer(w.Obmann, QString("Obmann %1").arg(i % 5), sizeof(w.Obmann));
                toUtf8Buffer(w.Ansager, QString("Ansager %1").arg(i % 5), sizeof(w.Ansager));
                toUtf8Buffer(w.Schreiber, QString("Schreiber %1").arg(i % 5), sizeof(w.Schreiber));
            }
            if (db.insertWertung(&w) < 0)
                return false;
        }
    }
    return db.exec("COMMIT TRANSACTION bench;");
}

}

#endif
