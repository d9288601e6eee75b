#pragma once

#include <QValidator>

class QLineEdit;
class QWidget;

// Passwords are stored as single-byte text: a typed or pasted change with a
// character that has no such form, or a line break, is refused as a whole.
class PasswordValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// A line edit with its design name that shows "*" per character and takes
// only what a PasswordValidator lets in.
QLineEdit* NewPasswordBox(QWidget* parent, const char* name);
