#pragma once

#include "core/AccountDocument.h"
#include "core/DocumentMerge.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;

// What each side of a merge is, for the user: by where it came from when
// that is known, otherwise as this document and the other file.
struct VersionNames {
    enum Name { ThisDocument, OtherFile, YourLastSave, OtherMachine };
    Name mine = ThisDocument;
    Name theirs = OtherFile;
    QString fileName; // the other version's file

    // This document beside the file named fileName.
    static VersionNames Files(const QString& fileName) { return {ThisDocument, OtherFile, fileName}; }
};

// One account that differs between this document and another version of it,
// side by side; the user keeps this one, the other or both.
class TConflictForm : public QDialog {
public:
    // names: what the two versions are; position, count: which of how many
    // conflicts this is.
    TConflictForm(const AccountEntry& mine, const AccountEntry& other, const VersionNames& names, int position,
                  int count, QWidget* parent = nullptr);

    // A conflict of a merge over the version both sides started from: that
    // version's fields are shown beside the two ("Was"), and what only one
    // side changed is merged into both already.
    TConflictForm(const DocumentMerge::Conflict3& conflict, const VersionNames& names, int position, int count,
                  QWidget* parent = nullptr);

    // The user's choice; nullopt when the dialog was cancelled.
    std::optional<DocumentMerge::Keep> Choice() const { return choice_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Side {
        const AccountEntry* entry; // none: this side deleted the account
        QString head;
        bool fileName = false; // head is a file name, which gives way
    };
    static Side SideOf(const AccountEntry* entry, VersionNames::Name name, const QString& fileName);
    // The button that keeps the version so named.
    static QString KeepText(VersionNames::Name name);
    // The version so named in "deleted in …", "changed in …".
    static QString InText(VersionNames::Name name);
    // differs: the fields the user is asked about; choices: the buttons'
    // texts, for This, Other and Both (empty: no such button).
    void Build(const QString& question, const QList<Side>& sides, const QList<AccountField>& differs,
               const QStringList& choices);
    void Choose(DocumentMerge::Keep keep);

    QList<QLineEdit*> passwords_;
    QCheckBox* show_;
    std::optional<DocumentMerge::Keep> choice_;
};
