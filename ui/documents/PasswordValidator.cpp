/*
 * Refuses each edit whose text StorableFieldText rejects, and never answers Intermediate.
 */
#include "PasswordValidator.h"

#include "FieldRules.h"

QValidator::State PasswordValidator::validate(QString& input, int&) const
{
    return StorableFieldText(input) ? Acceptable : Invalid;
}
