/*
 * Blanks out quotes before simplified() closes the gaps: "D'Or" becomes "D Or".
 */
#include "stripquotes.h"

QString& stripQuotes(QString& text)
{
    text.replace(QLatin1Char('\''), QLatin1Char(' '));
    text.replace(QLatin1Char('"'), QLatin1Char(' '));
    text = text.simplified();
    return text;
}
