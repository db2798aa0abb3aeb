#ifndef VALIDATOR_H
#define VALIDATOR_H

#include <QRegExpValidator>

// A pattern validator that paints its line edit's text red while the input is not acceptable.
class Validator : public QRegExpValidator
{
    Q_OBJECT

public:
    Validator(const QRegExp& pattern, QObject* parent);

    // Turns the input into upper case before it is matched (nation codes are typed in any case).
    State validate(QString& input, int& pos) const override;

protected:
    // The common check of the pattern validators: the result, with the parent widget coloured by it.
    State validateAndMark(QString& input, int& pos) const;
};

#endif
