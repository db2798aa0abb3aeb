#include "punktevalidator.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <map>
#include <memory>

const QValidator* punkteValidator(int digits)
{
    // "[,.]" and not "[,|.]": a bar must never reach punkteFromText, which would read "12|50" as 12.
    static std::map<int, std::unique_ptr<QRegularExpressionValidator>> validators;
    std::unique_ptr<QRegularExpressionValidator>& validator = validators[digits];
    if (!validator) {
        validator = std::make_unique<QRegularExpressionValidator>(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}[,.][0-9]{0,2}").arg(digits)));
    }
    return validator.get();
}
