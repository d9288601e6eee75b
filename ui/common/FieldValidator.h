#pragma once

#include <QString>
#include <QValidator>

class QLineEdit;

// Field texts are stored as single-byte text, one field per line. This
// validator lets a line edit take every character that has a single-byte form
// and refuses, as a whole, any typed or pasted change that holds one without
// it, or a line break or zero character: nothing is replaced or dropped.
class FieldValidator : public QValidator {
    Q_OBJECT
public:
    explicit FieldValidator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;

    // Why a field cannot hold text: empty when it can.
    static QString RefusalText(const QString& text);

signals:
    // A change was refused; the text says why.
    void Refused(const QString& reason) const;
};

// Gives edit a FieldValidator and shows each refusal beside it at once.
FieldValidator* InstallFieldValidator(QLineEdit* edit);

// A field may be of any length. Lifts the 32,767 characters a line edit
// holds by default, which would cut a longer field when shown or edited.
void HoldWholeField(QLineEdit* edit);

// A line edit with its design name, no length limit and a FieldValidator installed.
QLineEdit* NewFieldBox(const char* name);
