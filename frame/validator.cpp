/*
 * Matches input against a pattern and colours the parent widget by the result. The upper-casing
 * changes the caller's string, so the field itself shows capitals.
 */
#include "validator.h"

#include <QWidget>

Validator::Validator(const QRegExp& pattern, QObject* parent)
    : QRegExpValidator(pattern, parent)
{ }

QValidator::State Validator::validate(QString& input, int& pos) const
{
    input = input.toUpper();
    return validateAndMark(input, pos);
}

QValidator::State Validator::validateAndMark(QString& input, int& pos) const
{
    const State state = QRegExpValidator::validate(input, pos);
    if (auto* widget = qobject_cast<QWidget*>(parent())) {
        // A fresh palette has no red in it, so setting it on acceptable input takes the colour
        // away.
        QPalette palette;
        if (state != Acceptable)
            palette.setColor(widget->foregroundRole(), QColor(QStringLiteral("red")));
        widget->setPalette(palette);
    }
    return state;
}
