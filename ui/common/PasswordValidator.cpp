/*
 * Makes masked password boxes whose validator takes or refuses each edit whole.
 */
#include "common/PasswordValidator.h"

#include "core/FieldRules.h"

#include <QLineEdit>

QValidator::State PasswordValidator::validate(QString& input, int&) const
{
    // With no Intermediate state, a refused edit leaves the box's text as it was.
    return IsStorableFieldText(input) ? Acceptable : Invalid;
}

QLineEdit* NewPasswordBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*" per character
    box->setValidator(new PasswordValidator(box));
    return box;
}
