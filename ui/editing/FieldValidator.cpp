/*
 * Keeps text that a document cannot store out of line edits. RefusalText judges the text, validate
 * turns its answer into a validator state and signals the reason, and InstallFieldValidator
 * answers that signal with a beep and a tooltip.
 */
#include "FieldValidator.h"

#include "TextCompare.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolTip>

#include <limits>

FieldValidator::FieldValidator(QObject* parent) : QValidator(parent) {}

QString FieldValidator::RefusalText(const QString& text)
{
    // Goes by whole code points, so a character made of two UTF-16 units is tested and quoted as
    // one.
    for (char32_t c : text.toUcs4()) {
        if (c == U'\r' || c == U'\n' || c == U'\0')
            return tr("A field holds one line: line breaks and zero characters cannot be stored.");
        const QString one = QString::fromUcs4(&c, 1);
        if (!FromScreenText(one))
            return tr("The character \"%1\" cannot be stored in a document.").arg(one);
    }
    return {};
}

QValidator::State FieldValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    const QString reason = RefusalText(input);
    if (reason.isEmpty())
        return Acceptable;
    emit Refused(reason);
    // Invalid makes the line edit drop the whole change, a paste included, and keep its former
    // text.
    return Invalid;
}

FieldValidator* InstallFieldValidator(QLineEdit* edit)
{
    auto* validator = new FieldValidator(edit);
    edit->setValidator(validator);
    QObject::connect(validator, &FieldValidator::Refused, edit, [edit](const QString& reason) {
        QApplication::beep();
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), reason, edit);
    });
    return validator;
}

// QLineEdit cuts text at 32767 characters by default, which would shorten a longer stored field as
// soon as it is shown.
void HoldWholeField(QLineEdit* edit) { edit->setMaxLength(std::numeric_limits<int>::max()); }

QLineEdit* NewFieldBox(const char* name)
{
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    HoldWholeField(box);
    InstallFieldValidator(box);
    return box;
}
