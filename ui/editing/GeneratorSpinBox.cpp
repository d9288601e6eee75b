#include "editing/GeneratorSpinBox.h"

#include "core/PasswordGenerator.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>

GeneratorSpinBox::GeneratorSpinBox(QWidget* parent) : QSpinBox(parent)
{
    setRange(PasswordGenerator::MinLength, PasswordGenerator::MaxLength);
    setValue(PasswordGenerator::DefaultLength);
}

int GeneratorSpinBox::LengthFromText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QString t = text.trimmed();
    // With the range 4 to 99, " 12 " gives 12, "200" gives 99, "-5" gives 4, and "abc" or an empty
    // box gives 4.
    if (!number.match(t).hasMatch())
        return PasswordGenerator::MinLength;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // Too many digits for a number still lies beyond one bound.
    if (!ok)
        return t.startsWith(QLatin1Char('-')) ? PasswordGenerator::MinLength : PasswordGenerator::MaxLength;
    return int(std::clamp<qlonglong>(n, PasswordGenerator::MinLength, PasswordGenerator::MaxLength));
}

// Reads the text itself, so the answer does not depend on when the spin box takes over what was
// typed.
int GeneratorSpinBox::Length() const { return LengthFromText(lineEdit()->text()); }

QValidator::State GeneratorSpinBox::validate(QString& input, int& pos) const
{
    Q_UNUSED(input);
    Q_UNUSED(pos);
    return QValidator::Acceptable;
}

int GeneratorSpinBox::valueFromText(const QString& text) const { return LengthFromText(text); }
