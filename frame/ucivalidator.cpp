/*
 * Matches the input as typed, going straight to the shared check without the upper-case step.
 */
#include "ucivalidator.h"

UCIValidator::UCIValidator(QObject* parent)
    : Validator(QRegExp(QString::asprintf("[0-9]{%d}", 11)), parent)
{ }

QValidator::State UCIValidator::validate(QString& input, int& pos) const
{
    return validateAndMark(input, pos);
}
