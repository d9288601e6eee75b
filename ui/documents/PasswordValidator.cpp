#include "PasswordValidator.h"

#include "TextCompare.h"

QValidator::State PasswordValidator::validate(QString& input, int&) const
{
    const std::optional<QByteArray> bytes = FromScreenText(input);
    if (!bytes || HasLineBreakOrNul(*bytes))
        return Invalid;
    return Acceptable;
}
