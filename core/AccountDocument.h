#pragma once

#include "core/FileSnapshot.h"
#include "core/NameBlock.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One account: five single-line texts of single-byte characters.
struct AccountEntry {
    QByteArray AccountName;
    QByteArray UserName;
    QByteArray Password;
    QByteArray Url;
    QByteArray Description;

    bool operator==(const AccountEntry&) const = default;
};

enum class AccountField { AccountName, UserName, Password, Url, Description };

// The field's name as the user sees it ("User Name", "URL", ...).
QString FieldCaption(AccountField field);

// The entry's text of field.
QByteArray& FieldOf(AccountEntry& entry, AccountField field);
const QByteArray& FieldOf(const AccountEntry& entry, AccountField field);

// The one open document. The five lists are kept parallel: every change that
// adds, removes or reorders entries touches all five at the same index.
class AccountDocument {
public:
    static constexpr int MaxEntries = 100;

    // The secrets are overwritten whenever a document lets go of them.
    AccountDocument() = default;
    AccountDocument(const AccountDocument&) = default;
    AccountDocument(AccountDocument&&) = default;
    AccountDocument& operator=(const AccountDocument& other);
    AccountDocument& operator=(AccountDocument&& other) noexcept;
    ~AccountDocument();

    int EntryCount() const { return int(accounts_.size()); }
    AccountEntry GetEntry(int i) const;
    void AddEntry(const AccountEntry& entry);
    void SetField(int i, AccountField field, const QByteArray& text);
    void DeleteEntry(int i);
    void ClearEntries();
    void ReplaceEntries(const QList<AccountEntry>& entries);
    void Reserve(qsizetype n);
    // Puts entry order[j] at position j, all five fields together; order is a permutation.
    void Reorder(const QList<int>& order);

    // First entry whose name equals text with letter case ignored, by the
    // user's locale; -1 when none.
    int FindAccount(const QByteArray& text) const;
    // Whether some entry's name equals text byte for byte.
    bool AccountExists(const QByteArray& text) const;

    const QList<QByteArray>& Accounts() const { return accounts_; }
    const QList<QByteArray>& UserNames() const { return userNames_; }
    const QList<QByteArray>& Passwords() const { return passwords_; }
    const QList<QByteArray>& Urls() const { return urls_; }
    const QList<QByteArray>& Descriptions() const { return descriptions_; }
    const QList<QByteArray>& List(AccountField field) const;

    // The document's state. The commands read it here and change it only
    // through the steps below, so each change of state is made in one place.
    QString FileName;
    QByteArray DocumentPassword;
    bool Modified = false;
    bool DocumentLoaded = false;
    // The file as this program last read or wrote it; no path when none.
    const FileSnapshot& KnownFile() const { return knownFile_; }

    // read's accounts in place of these, as read from file under password:
    // the open document now, unmodified.
    void Install(const AccountDocument& read, const QByteArray& password, const FileSnapshot& file);
    // file is what this program has just written at file.path.
    void MarkFileWritten(const FileSnapshot& file) { knownFile_ = file; }
    // Saved whole to path, with its backup when one was asked for.
    void MarkSaved(const QString& path);
    // Locked with a new password (the file says so already).
    void MarkRelocked(const QByteArray& password);
    // The next save goes to path.
    void MarkNamed(const QString& path) { FileName = path; }
    void MarkModified() { Modified = true; }
    void MarkUnmodified() { Modified = false; }
    // The last open was given up before a document was read.
    void MarkNothingOpened() { DocumentLoaded = false; }
    // No accounts, no password, no file.
    void Close();

private:
    // Every change to the lists goes through here (the names' block is then out of date).
    QList<QByteArray>& list(AccountField field);
    void Forget();

    QList<QByteArray> accounts_;
    QList<QByteArray> userNames_;
    QList<QByteArray> passwords_;
    QList<QByteArray> urls_;
    QList<QByteArray> descriptions_;
    // The names again, side by side, for FindAccount; built at its first call after a change.
    mutable NameBlock nameBlock_;
    FileSnapshot knownFile_;
};
