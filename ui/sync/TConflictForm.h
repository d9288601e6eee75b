#pragma once

#include "core/AccountDocument.h"
#include "core/DocumentMerge.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;

// One account that differs between this document and another version of it,
// side by side; the user keeps this one, the other or both.
class TConflictForm : public QDialog {
public:
    // otherName: the other version's file name; position, count: which of
    // how many conflicts this is.
    TConflictForm(const AccountEntry& mine, const AccountEntry& other, const QString& otherName, int position,
                  int count, QWidget* parent = nullptr);

    // The user's choice; nullopt when the dialog was cancelled.
    std::optional<DocumentMerge::Keep> Choice() const { return choice_; }

private:
    void Choose(DocumentMerge::Keep keep);

    QList<QLineEdit*> passwords_;
    QCheckBox* show_;
    std::optional<DocumentMerge::Keep> choice_;
};
