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

    // A conflict of a merge over the version both sides started from: that
    // version's fields are shown beside the two ("Was"), and what only one
    // side changed is merged into both already.
    TConflictForm(const DocumentMerge::Conflict3& conflict, const QString& otherName, int position, int count,
                  QWidget* parent = nullptr);

    // The user's choice; nullopt when the dialog was cancelled.
    std::optional<DocumentMerge::Keep> Choice() const { return choice_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Side {
        const AccountEntry* entry; // none: this side deleted the account
        QString head;
    };
    // differs: the fields the user is asked about; choices: the buttons'
    // texts, for This, Other and Both (empty: no such button).
    void Build(const QString& question, const QList<Side>& sides, const QList<AccountField>& differs,
               const QStringList& choices);
    void Choose(DocumentMerge::Keep keep);

    QList<QLineEdit*> passwords_;
    QCheckBox* show_;
    std::optional<DocumentMerge::Keep> choice_;
};
