#include "CliSupport.h"

#include "Kmtool.h"
#include "Options.h"

#include "TextCompare.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

using namespace KmtoolExit;

void Out(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

int Fail(int code, const QString& message)
{
    std::cerr << "kmtool: " << message.toStdString() << '\n';
    return code;
}

int UsageError(const QString& command, const QString& message)
{
    std::cerr << "kmtool: " << message.toStdString() << '\n' << TryHelp(command).toStdString() << '\n';
    return Usage;
}

int FlushOutput()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return Done;
    const int error = errno ? errno : EIO;
    return Fail(FileProblem,
                QStringLiteral("cannot write the output: %1").arg(QString::fromLocal8Bit(std::strerror(error))));
}

QString Screen(const QByteArray& bytes) { return ToScreenText(bytes); }

Password AskPassword(PasswordInput& input, const QString& prompt)
{
    const std::optional<QString> text = input.Ask(prompt);
    if (!text)
        return {{}, Fail(Usage, QStringLiteral("no password given"))};
    const std::optional<QByteArray> bytes = FromScreenText(*text);
    if (!bytes)
        return {{}, Fail(Usage, QStringLiteral("the password holds a character that a document cannot store"))};
    return {*bytes, Done};
}

Password AskNewPassword(PasswordInput& input)
{
    Password first = AskPassword(input, QStringLiteral("New password: "));
    if (first.error)
        return first;
    Password second = AskPassword(input, QStringLiteral("Verify new password: "));
    if (second.error)
        return second;
    if (first.bytes.size() < 4)
        return {{}, Fail(Usage, QStringLiteral("You must enter at least four characters."))};
    if (first.bytes != second.bytes)
        return {{}, Fail(Usage, QStringLiteral("the two new passwords differ"))};
    return first;
}

int CodecFailure(const DocumentCodec::Result& r)
{
    if (r.status == DocumentCodec::Status::WrongPassword)
        return Fail(WrongPassword, QStringLiteral("wrong password"));
    return Fail(FileProblem, r.message);
}

Opened OpenDocument(const QString& path, PasswordInput& input)
{
    const Password pw = AskPassword(input, QStringLiteral("Password for %1: ").arg(path));
    if (pw.error)
        return {{}, {}, {}, pw.error};
    // Taken before the read: a change in between makes the write refuse, never pass.
    FileSnapshot snapshot = DocumentFileOps().Snapshot(path);
    DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(path, pw.bytes);
    if (!r.ok())
        return {{}, {}, {}, CodecFailure(r)};
    return {std::move(r.document), pw.bytes, std::move(snapshot), Done};
}

Opened OpenDocument(const QString& path)
{
    PasswordInput input;
    return OpenDocument(path, input);
}

int WriteBack(const QString& path, const Opened& opened, const AccountDocument& document)
{
    DocumentFileOps ops;
    if (ops.ChangedSince(opened.snapshot))
        return Fail(
            FileProblem,
            QStringLiteral("%1 was changed by another program while kmtool ran; nothing was written").arg(path));
    const DocumentCodec::Result w = ops.WriteDocument(path, document, opened.password);
    return w.ok() ? Done : CodecFailure(w);
}

int FindNamed(const AccountDocument& document, const QString& name)
{
    const std::optional<QByteArray> wanted = FromScreenText(name);
    return wanted ? document.FindAccount(*wanted) : -1;
}

int NoSuchAccount(const QString& name) { return Fail(NotFound, QStringLiteral("no account matches '%1'").arg(name)); }

std::optional<AccountField> FieldNamed(const QString& name)
{
    static const AccountField fields[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                          AccountField::Url, AccountField::Description};
    const qsizetype i = FieldNames().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return fields[i];
}
