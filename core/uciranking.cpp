/*
 * Looks up category names, ranking points and team multipliers in constant tables. The
 * one-argument uciPlatzPunkte takes the category from getUciRanking and passes it to the
 * two-argument form, which reads the table chosen by uciRankingPunkte. The ETC functions do not
 * depend on that category: they split a combinedID and search their own rows. Input without an
 * entry gets a fallback text, a null pointer, 0 points or the multiplier 100.
 */
#include "uciranking.h"

#include "lumohelpers.h"
#include "zozozsettings.h"

#include <QCoreApplication>

QString uciKategorieText(int index)
{
    // The macro only marks the texts for translation; translate() below runs at each call, so the
    // name follows the language installed at that moment.
    static const char* const texts[] = {
        QT_TRANSLATE_NOOP("UCIRanking", "Kategorie B (CLB)"),
        QT_TRANSLATE_NOOP("UCIRanking", "Kategorie A (CLA)"),
        QT_TRANSLATE_NOOP("UCIRanking", "Nationale Meisterschaft (CN)"),
        QT_TRANSLATE_NOOP("UCIRanking", "Kontinentalmeisterschaft (CC)"),
        QT_TRANSLATE_NOOP("UCIRanking", "Weltmeisterschaft (CM)"),
        QT_TRANSLATE_NOOP("UCIRanking", "World Cup (WC)"),
        QT_TRANSLATE_NOOP("UCIRanking", "World Cup Finale (WCF)"),
    };
    if (index < 0 || index >= int(sizeof texts / sizeof texts[0]))
        return QCoreApplication::translate("UCIRanking", "KEIN UCI-Ranking");
    return QCoreApplication::translate("UCIRanking", texts[index]);
}

const quint16* uciRankingPunkte(int index)
{
    // Unlisted places stay 0.
    static const quint16 basic[uciRankingPlaetze] = { 30, 25, 20, 18, 16, 14, 12, 10, 8, 6 };
    static const quint16 cla[uciRankingPlaetze] = { 50, 45, 40, 35, 30, 25, 20, 18, 16, 14, 12, 10, 8, 6, 4 };
    static const quint16 cc[uciRankingPlaetze] = { 40, 35, 30, 25, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 1 };
    static const quint16 cm[uciRankingPlaetze]
        = { 60, 55, 50, 45, 40, 35, 32, 29, 26, 23, 20, 18, 16, 14, 12, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1 };
    static const quint16 wc[uciRankingPlaetze] = { 100, 80, 70, 65, 60, 55, 50, 45, 40, 35, 33, 31, 29, 27, 25, 23, 21,
        19, 17, 15, 13, 11, 9, 7, 6, 5, 4, 3, 2, 1 };
    static const quint16 wcf[uciRankingPlaetze] = { 200, 160, 140, 130, 120, 110, 100, 90, 80, 70 };
    static const quint16* const tables[] = { basic, basic, cla, basic, cc, cm, wc, wcf };
    if (index < -1 || index > 6)
        return nullptr;
    // The categories start at -1, so the index is shifted by one: -1 reads tables[0], 1 reads
    // tables[2] (cla) and 6 reads tables[7] (wcf).
    return tables[index + 1];
}

int uciPlatzPunkte(int platz)
{
    return uciPlatzPunkte(platz, getUciRanking());
}

int uciPlatzPunkte(int platz, int index)
{
    // With the basic table, place 3 gives 20 and place 10 gives 6. Place 11 reads the first 0
    // itself, and place 12 stops at that 0 in the loop.
    const quint16* table = uciRankingPunkte(index);
    if (!table || platz <= 0 || platz > uciRankingPlaetze)
        return 0;
    // A 0 ends the table: nothing counts after it.
    for (int i = 0; i < platz - 1; ++i)
        if (table[i] == 0)
            return 0;
    return table[platz - 1];
}

int etcDefaultMultiplier(int combinedID)
{
    struct Row
    {
        int ak, diszi, sex, multiplier;
    };
    static const Row rows[] = {
        { 5, 1, 1, 157 },
        { 6, 1, 1, 113 },
        { 7, 1, 1, 100 },
        { 5, 1, 2, 164 },
        { 6, 1, 2, 114 },
        { 7, 1, 2, 109 },
        { 5, 2, 1, 233 },
        { 6, 2, 1, 141 },
        { 7, 2, 1, 125 },
        { 5, 2, 2, 243 },
        { 6, 2, 2, 166 },
        { 7, 2, 2, 131 },
        { 5, 4, 1, 152 },
        { 6, 4, 1, 107 },
        { 7, 4, 1, 92 },
        { 5, 4, 2, 152 },
        { 6, 4, 2, 107 },
        { 7, 4, 2, 92 },
        { 5, 5, 1, 176 },
        { 6, 5, 1, 146 },
        { 7, 5, 1, 145 },
        { 5, 5, 2, 176 },
        { 6, 5, 2, 146 },
        { 7, 5, 2, 145 },
        { 5, 6, 1, 164 },
        { 6, 6, 1, 122 },
        { 7, 6, 1, 118 },
        { 5, 6, 2, 164 },
        { 6, 6, 2, 122 },
        { 7, 6, 2, 118 },
        { 5, 7, 1, 188 },
        { 6, 7, 1, 142 },
        { 7, 7, 1, 141 },
        { 5, 7, 2, 188 },
        { 6, 7, 2, 142 },
        { 7, 7, 2, 141 },
    };
    int diszi = 0, sex = 0, ak = 0;
    if (!splitCombinedID(&diszi, &sex, &ak, combinedID))
        return 100;
    // Must come before the search, as the rows start at class 5: class 3 of discipline 1 with sex
    // 2 finds the row of class 5 and yields 164.
    if (ak < 5)
        ak = 5;
    for (const Row& row : rows)
        if (row.ak == ak && row.diszi == diszi && row.sex == sex)
            return row.multiplier;
    return 100;
}

double etcDefaultFactor(int combinedID)
{
    return etcDefaultMultiplier(combinedID) / 100.0;
}
