#pragma once

// What every kmtool command shares: output, messages, passwords, opening and
// writing back a document.

#include "cli/PasswordInput.h"

#include "core/AccountDocument.h"
#include "core/DocumentCodec.h"
#include "core/DocumentFileOps.h"

#include <QByteArray>
#include <QString>

#include <optional>

void Out(const QString& text);
// "kmtool: message" on standard error; gives code back.
int Fail(int code, const QString& message);

// A field's name in a message, in the user's language; the output keeps the
// English names scripts read.
QString FieldName(AccountField field);
// A usage error in two lines: the fault, then where the help is.
int UsageError(const QString& command, const QString& message);
// Buffered output that never reached its file (a full disk) is a failure, not success.
int FlushOutput();

QString Screen(const QByteArray& bytes);

// A password typed by the user, as the bytes a document stores.
struct Password {
    QByteArray bytes;
    int error = 0;
};

Password AskPassword(PasswordInput& input, const QString& prompt);
// The new document password, asked twice, at least four characters.
Password AskNewPassword(PasswordInput& input);

// The codec's message; for path, with the system's reason where it gave none.
int CodecFailure(const DocumentCodec::Result& r, const QString& path = {});
// "Cannot open file PATH" with the system's reason, for a file kmtool could not read.
int CannotOpen(const QString& path);
// A finished write of path: its failure, or done, with a warning when the
// disk did not confirm it. Set errno to 0 before the write.
int Written(const DocumentCodec::Result& w, const QString& path);

// The file as kmtool found it, so that a write never undoes what another
// program saved while kmtool waited for a password or ran beside it: the
// window's rule. Every writing command takes it before it reads the file and
// hands Unchanged to the writer, which asks it under the writer lock.
class ChangeGuard {
public:
    ChangeGuard() = default;
    explicit ChangeGuard(const QString& path);
    explicit ChangeGuard(FileSnapshot known) : known_(std::move(known)) {}
    // Whether the file is still as it was found.
    DocumentCodec::StillAsRead Unchanged() const;

private:
    FileSnapshot known_;
};

struct Opened {
    AccountDocument document;
    QByteArray password;
    ChangeGuard guard; // the file as it was read
    int error = 0;
};

// Asks the document's password on input and reads the file.
Opened OpenDocument(const QString& path, PasswordInput& input);
Opened OpenDocument(const QString& path);

// Writes the document back under its password through the checked writer,
// unless the file is no longer what it was when it was read.
int WriteBack(const QString& path, const Opened& opened, const AccountDocument& document);

// The account of exactly this name; else the first whose name equals it,
// letter case ignored; -1 when none.
int FindNamed(const AccountDocument& document, const QString& name);
int NoSuchAccount(const QString& name);

// The field that --field names; nullopt for another name.
std::optional<AccountField> FieldNamed(const QString& name);
