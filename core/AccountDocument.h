#pragma once

#include "NameBlock.h"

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

    // Document state, read and written directly by the commands.
    QString FileName;
    QByteArray DocumentPassword;
    bool Modified = false;
    bool DocumentLoaded = false;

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
};
