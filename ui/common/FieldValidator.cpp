/*
 * Checks the whole text of a line edit on each change, with CheckFieldText deciding. The refusal
 * message doubles as the verdict: validate takes its state from it and emits it. The slot
 * connected at installation then beeps and shows it as a tooltip under the edit.
 */
#include "common/FieldValidator.h"

#include "core/FieldRules.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

#include <limits>

FieldValidator::FieldValidator(QObject* parent) : QValidator(parent) {}

QString FieldValidator::RefusalText(const QString& text)
{
    const FieldTextCheck check = CheckFieldText(text);
    switch (check.problem) {
    case FieldTextProblem::None: break;
    case FieldTextProblem::LineBreakOrNul:
        return tr("A field holds one line: line breaks and zero characters cannot be stored.");
    case FieldTextProblem::NoSingleByteForm:
        return tr("The character \"%1\" cannot be stored in a document.").arg(check.character);
    }
    // Empty means storable, so a problem value without its own case above would be accepted by
    // validate.
    return {};
}

QValidator::State FieldValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    const QString reason = RefusalText(input);
    if (reason.isEmpty())
        return Acceptable;
    // Invalid rather than Intermediate makes the line edit take the change back at once.
    emit Refused(reason);
    return Invalid;
}

FieldValidator* InstallFieldValidator(QLineEdit* edit)
{
    // The edit does not own a validator set on it; as its parent it deletes this one.
    auto* validator = new FieldValidator(edit);
    edit->setValidator(validator);
    QObject::connect(validator, &FieldValidator::Refused, edit, [edit](const QString& reason) {
        QApplication::beep();
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), reason, edit);
    });
    return validator;
}

void HoldWholeField(QLineEdit* edit) { edit->setMaxLength(std::numeric_limits<int>::max()); }

QLineEdit* NewFieldBox(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    HoldWholeField(box);
    InstallFieldValidator(box);
    return box;
}
