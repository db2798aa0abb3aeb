#ifndef UCIVALIDATOR_H
#define UCIVALIDATOR_H

#include "validator.h"

// The licence field's check: exactly eleven digits (the UCI ID); the text is red until it has them.
class UCIValidator : public Validator
{
    Q_OBJECT

public:
    explicit UCIValidator(QObject* parent);

    State validate(QString& input, int& pos) const override;
};

#endif
