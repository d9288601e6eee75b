/*
 * Holds the accounts as five parallel lists, so entry i is item i of each, and keeps the
 * document's password, file and state beside them. Writers get the name list through list(), which
 * drops the name block; the next FindAccount builds it again from the names. Entry texts and the
 * password are wiped or passed to the free Forget before they are let go. Install fills the
 * document from a read one, and Close empties it.
 */
#include "core/AccountDocument.h"

#include "core/AccountCollation.h"
#include "core/SecureWipe.h"

QString FieldCaption(AccountField field)
{
    switch (field) {
    case AccountField::AccountName: return QStringLiteral("Account");
    case AccountField::UserName: return QStringLiteral("User Name");
    case AccountField::Password: return QStringLiteral("Password");
    case AccountField::Url: return QStringLiteral("URL");
    case AccountField::Description: return QStringLiteral("Description");
    }
    return {};
}

QByteArray& FieldOf(AccountEntry& entry, AccountField field)
{
    switch (field) {
    case AccountField::AccountName: return entry.AccountName;
    case AccountField::UserName: return entry.UserName;
    case AccountField::Password: return entry.Password;
    case AccountField::Url: return entry.Url;
    case AccountField::Description: break;
    }
    // The switch has no default, so each field is named there; Description leaves it for this
    // return, which gives the function a result on every path.
    return entry.Description;
}

const QByteArray& FieldOf(const AccountEntry& entry, AccountField field)
{
    // The cast picks the other overload, which only selects a member; the result is const again on
    // return.
    return FieldOf(const_cast<AccountEntry&>(entry), field);
}

AccountDocument& AccountDocument::operator=(const AccountDocument& other)
{
    if (this != &other) {
        // The copy is made before anything here is cleared, so a failing copy leaves this document
        // as it was.
        AccountDocument copy(other);
        *this = std::move(copy);
    }
    return *this;
}

AccountDocument& AccountDocument::operator=(AccountDocument&& other) noexcept
{
    if (this == &other)
        return *this;
    // Must come before the moves, which would otherwise replace the old texts and password without
    // wiping them.
    Forget();
    accounts_ = std::move(other.accounts_);
    userNames_ = std::move(other.userNames_);
    passwords_ = std::move(other.passwords_);
    urls_ = std::move(other.urls_);
    descriptions_ = std::move(other.descriptions_);
    nameBlock_ = std::move(other.nameBlock_);
    // other has given its names away, so a block left there would let FindAccount find accounts it
    // no longer holds.
    other.nameBlock_.Drop();
    FileName = std::move(other.FileName);
    DocumentPassword = std::move(other.DocumentPassword);
    Modified = other.Modified;
    DocumentLoaded = other.DocumentLoaded;
    knownFile_ = std::move(other.knownFile_);
    return *this;
}

AccountDocument::~AccountDocument() { Forget(); }

// Clears only the secrets; name, flags and known file stay, since its callers overwrite or destroy
// them next. The free function of the same name needs the "::", as this member hides it.
void AccountDocument::Forget()
{
    ClearEntries();
    ::Forget(DocumentPassword);
}

// Takes only the entries from read; path, password and known file come from the other arguments.
void AccountDocument::Install(const AccountDocument& read, const QByteArray& password, const FileSnapshot& file)
{
    QList<AccountEntry> entries;
    entries.reserve(read.EntryCount());
    for (int i = 0; i < read.EntryCount(); ++i)
        entries << read.GetEntry(i);
    ReplaceEntries(entries);
    DocumentPassword = password;
    FileName = file.path;
    Modified = false;
    DocumentLoaded = true;
    knownFile_ = file;
}

// Leaves the known file alone; MarkFileWritten records that separately.
void AccountDocument::MarkSaved(const QString& path)
{
    Modified = false;
    FileName = path;
}

void AccountDocument::MarkRelocked(const QByteArray& password)
{
    ::Forget(DocumentPassword);
    DocumentPassword = password;
}

void AccountDocument::Close()
{
    ClearEntries();
    Modified = false;
    ::Forget(DocumentPassword);
    FileName.clear();
    knownFile_ = {};
}

// i must lie from 0 to EntryCount() - 1; there is no check for the caller to rely on.
AccountEntry AccountDocument::GetEntry(int i) const
{
    return {accounts_.at(i), userNames_.at(i), passwords_.at(i), urls_.at(i), descriptions_.at(i)};
}

// Does not look at MaxEntries or at duplicates, so callers check first, as the add command does
// with CheckNewEntry.
void AccountDocument::AddEntry(const AccountEntry& entry)
{
    // Only the names go through list() here, because only they have a block to drop.
    list(AccountField::AccountName).append(entry.AccountName);
    userNames_.append(entry.UserName);
    passwords_.append(entry.Password);
    urls_.append(entry.Url);
    descriptions_.append(entry.Description);
}

void AccountDocument::SetField(int i, AccountField field, const QByteArray& text)
{
    QByteArray& old = list(field)[i];
    // If both share one buffer, wiping the old text would hit the text about to be stored.
    if (old.constData() != text.constData())
        WipeBytes(old);
    old = text;
}

void AccountDocument::DeleteEntry(int i)
{
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password, AccountField::Url,
                   AccountField::Description}) {
        // Wiped first, because after removeAt the text can no longer be reached. The same index
        // goes from all five lists, which keeps them parallel.
        WipeBytes(list(f)[i]);
        list(f).removeAt(i);
    }
}

void AccountDocument::ClearEntries()
{
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password, AccountField::Url,
                   AccountField::Description})
        ::Forget(list(f));
}

void AccountDocument::ReplaceEntries(const QList<AccountEntry>& entries)
{
    ClearEntries();
    Reserve(entries.size());
    for (const auto& e : entries)
        AddEntry(e);
}

void AccountDocument::Reserve(qsizetype n)
{
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password, AccountField::Url,
                   AccountField::Description})
        list(f).reserve(n);
}

// With names A, B, C the order {2, 0, 1} gives C, A, B.
void AccountDocument::Reorder(const QList<int>& order)
{
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password, AccountField::Url,
                   AccountField::Description}) {
        QList<QByteArray>& old = list(f);
        QList<QByteArray> moved;
        moved.reserve(old.size());
        // Texts are moved out, so an index given twice would find its text already gone, and one
        // left out would lose its entry.
        for (int from : order)
            moved.append(std::move(old[from]));
        old = std::move(moved);
    }
}

int AccountDocument::FindAccount(const QByteArray& text) const
{
    // The block is built only when a search needs it, so a run of changes costs no rebuilding in
    // between.
    if (!nameBlock_.IsBuilt())
        nameBlock_.Build(accounts_);
    return nameBlock_.FindEqual(TextMatcher(text));
}

// Unlike FindAccount this minds letter case: with "Mail" stored, "mail" is found there but not
// here.
bool AccountDocument::AccountExists(const QByteArray& text) const { return accounts_.contains(text); }

const QList<QByteArray>& AccountDocument::List(AccountField field) const
{
    switch (field) {
    case AccountField::AccountName: return accounts_;
    case AccountField::UserName: return userNames_;
    case AccountField::Password: return passwords_;
    case AccountField::Url: return urls_;
    case AccountField::Description: break;
    }
    return descriptions_;
}

// Merely asking for the names drops their block, before the caller writes. Do not keep the
// reference across a FindAccount: a later write through it would leave the rebuilt block out of
// date.
QList<QByteArray>& AccountDocument::list(AccountField field)
{
    switch (field) {
    case AccountField::AccountName: nameBlock_.Drop(); return accounts_;
    case AccountField::UserName: return userNames_;
    case AccountField::Password: return passwords_;
    case AccountField::Url: return urls_;
    case AccountField::Description: break;
    }
    return descriptions_;
}
