#include "uciranking.h"

#include <QCoreApplication>

QString uciKategorieText(int index)
{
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
