/*
 * Turns the outcomes of document work into messages on standard error and exit codes, and carries
 * a document from password prompt to checked write. OpenDocument asks the password, decodes the
 * file and returns document, password and guard together; WriteBack hands the same password and
 * the guard's check to the codec. Failures pass through Written and CodecFailure to Fail, so a
 * caller can simply return the number it gets. The shared state is errno: it is cleared before a
 * write or flush and read right after, so nothing that may change it belongs in between.
 */
#include "cli/CliSupport.h"

#include "cli/Kmtool.h"
#include "cli/Options.h"

#include "core/CodePage.h"

#include <QFile>
#include <QFileInfo>

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace KmtoolExit;

// The result of fwrite is not looked at here: a failed write leaves stdout's error flag set, which
// FlushOutput tests.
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

QString FieldName(AccountField field)
{
    // Indexed by the numeric value of AccountField, so the order must follow that enum. The macro
    // only marks the words for the translation tools; the lookup happens in the return below.
    const char* names[] = {QT_TRANSLATE_NOOP("kmtool", "Account"), QT_TRANSLATE_NOOP("kmtool", "User Name"),
                           QT_TRANSLATE_NOOP("kmtool", "Password"), QT_TRANSLATE_NOOP("kmtool", "URL"),
                           QT_TRANSLATE_NOOP("kmtool", "Description")};
    return QCoreApplication::translate("kmtool", names[static_cast<int>(field)]);
}

int UsageError(const QString& command, const QString& message)
{
    std::cerr << "kmtool: " << message.toStdString() << '\n' << TryHelp(command).toStdString() << '\n';
    return Usage;
}

int FlushOutput()
{
    // Cleared so that a number left by an earlier call is not reported as the reason.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return Done;
    // When the flush succeeds but an earlier write had set the error flag, errno may still be 0;
    // EIO then stands in, so the message has a reason.
    const int error = errno ? errno : EIO;
    return Fail(FileProblem, QCoreApplication::translate("kmtool", "cannot write the output: %1")
                                 .arg(QString::fromLocal8Bit(std::strerror(error))));
}

QString Screen(const QByteArray& bytes) { return ToScreenText(bytes); }

Password AskPassword(PasswordInput& input, const QString& prompt)
{
    const std::optional<QString> text = input.Ask(prompt);
    if (!text)
        return {{}, Fail(Usage, QCoreApplication::translate("kmtool", "no password given"))};
    // Converted before use because a document stores bytes: a character without a stored form is
    // refused, not replaced.
    const std::optional<QByteArray> bytes = FromScreenText(*text);
    if (!bytes)
        return {{},
                Fail(Usage, QCoreApplication::translate(
                                "kmtool", "the password holds a character that a document cannot store"))};
    return {*bytes, Done};
}

Password AskNewPassword(PasswordInput& input)
{
    Password first = AskPassword(input, QCoreApplication::translate("kmtool", "New password: "));
    if (first.error)
        return first;
    Password second = AskPassword(input, QCoreApplication::translate("kmtool", "Verify new password: "));
    if (second.error)
        return second;
    // Counts stored bytes, and only after both prompts. "abc" followed by "abd" is therefore
    // reported as too short, not as different.
    if (first.bytes.size() < 4)
        return {{}, Fail(Usage, QCoreApplication::translate("kmtool", "You must enter at least four characters."))};
    if (first.bytes != second.bytes)
        return {{}, Fail(Usage, QCoreApplication::translate("kmtool", "the two new passwords differ"))};
    return first;
}

namespace {

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Why a file cannot be read, asked of the system again.
QString ReadReason(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return SystemText(errno);
    // Tested before the open, so a folder or a pipe is named as such. O_NONBLOCK below keeps the
    // open from hanging should the path become a pipe in between.
    if (!S_ISREG(st.st_mode))
        return QCoreApplication::translate("kmtool", "not a regular file");
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return SystemText(errno);
    ::close(fd);
    // The file opens now, so there is no reason to give; callers then print their message without
    // one.
    return {};
}

// The writer leaves a file alone whose write bits are all off, whoever asks.
bool IsReadOnly(const QString& path)
{
    // A mode of 0444 has no write bit and counts as read-only; 0464 keeps the group's bit and does
    // not. A file that cannot be examined gives false.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
           && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

} // namespace

int CodecFailure(const DocumentCodec::Result& r, const QString& path)
{
    // The writer's last failing call leaves its reason in errno.
    const int writeError = errno;
    if (r.status == DocumentCodec::Status::WrongPassword)
        return Fail(WrongPassword, QCoreApplication::translate("kmtool", "wrong password"));
    QString reason;
    // The two the system gives a reason for are said in the user's language,
    // as the reason is.
    QString message = r.message;
    // The case is recognised by the exact text of the codec's message. If that wording changes
    // there, this falls through to the plain message with no system reason.
    if (!path.isEmpty() && r.status == DocumentCodec::Status::ReadFailure
        && r.message == DocumentCodec::CannotOpenText(path)) {
        message = QCoreApplication::translate("kmtool", "Cannot open file %1").arg(path);
        reason = ReadReason(path);
    } else if (!path.isEmpty() && r.status == DocumentCodec::Status::WriteFailure
               && r.message == QStringLiteral("Cannot create file %1").arg(path)) {
        message = QCoreApplication::translate("kmtool", "Cannot create file %1").arg(path);
        // The read-only answer comes first because it is found from the mode bits, whatever errno
        // holds. A saved errno of 0 means no reason is known, and none is added.
        reason = IsReadOnly(path) ? QCoreApplication::translate("kmtool", "the file is read-only")
                 : writeError     ? SystemText(writeError)
                                  : QString();
    }
    return Fail(FileProblem, reason.isEmpty() ? message : message + QStringLiteral(": ") + reason);
}

int CannotOpen(const QString& path)
{
    const QString reason = ReadReason(path);
    const QString message = QCoreApplication::translate("kmtool", "Cannot open file %1").arg(path);
    return Fail(FileProblem, reason.isEmpty() ? message : message + QStringLiteral(": ") + reason);
}

int Written(const DocumentCodec::Result& w, const QString& path)
{
    // Taken ahead of the general failure so that a refused write gets its own message; it still
    // ends with FileProblem.
    if (w.status == DocumentCodec::Status::Changed)
        return Fail(
            FileProblem,
            QStringLiteral("%1 was changed by another program while kmtool ran; nothing was written").arg(path));
    if (!w.ok())
        return CodecFailure(w, path);
    // Written but not known to be on the disk: still done, and said so.
    if (!w.warning.isEmpty())
        std::cerr << "kmtool: warning: " << w.warning.toStdString() << '\n';
    return Done;
}

ChangeGuard::ChangeGuard(const QString& path) : known_(DocumentFileOps().Snapshot(path)) {}

DocumentCodec::StillAsRead ChangeGuard::Unchanged() const
{
    // The lambda holds its own copy of the snapshot, so it stays valid after the guard is gone.
    // The comparison runs when the writer calls it, not here.
    return [known = known_] { return !DocumentFileOps().ChangedSince(known); };
}

Opened OpenDocument(const QString& path, PasswordInput& input)
{
    const Password pw = AskPassword(input, QCoreApplication::translate("kmtool", "Password for %1: ").arg(path));
    if (pw.error)
        return {{}, {}, {}, pw.error};
    // The guard knows the very bytes decoded: one read, and no moment between
    // the snapshot and the read for a change to slip through.
    FileSnapshot read;
    // Names the file before the read; the callback then replaces the whole snapshot with one made
    // from the bytes read.
    read.path = path;
    DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(
        path, pw.bytes, [&](const QByteArray& bytes) { read = FileSnapshot::Of(path, bytes); });
    if (!r.ok())
        return {{}, {}, {}, CodecFailure(r, path)};
    return {std::move(r.document), pw.bytes, ChangeGuard(std::move(read)), Done};
}

Opened OpenDocument(const QString& path)
{
    PasswordInput input;
    return OpenDocument(path, input);
}

int WriteBack(const QString& path, const Opened& opened, const AccountDocument& document)
{
    // CodecFailure takes a nonzero errno as the reason for a failed write, so a leftover value
    // would put a false cause in the message.
    errno = 0;
    return Written(DocumentCodec::WriteDocumentFile(path, document, opened.password, nullptr, opened.guard.Unchanged()),
                   path);
}

int FindNamed(const AccountDocument& document, const QString& name)
{
    // A name that cannot be turned into stored bytes cannot equal any stored name, so it counts as
    // not found.
    const std::optional<QByteArray> wanted = FromScreenText(name);
    if (!wanted)
        return -1;
    // "bank" names bank, never Bank above it: names differ in letter case.
    const int exact = int(document.Accounts().indexOf(*wanted));
    return exact >= 0 ? exact : document.FindAccount(*wanted);
}

int NoSuchAccount(const QString& name)
{
    return Fail(NotFound, QCoreApplication::translate("kmtool", "no account matches '%1'").arg(name));
}

std::optional<AccountField> FieldNamed(const QString& name)
{
    // Runs parallel to FieldNames(): the position found there is used directly as the index here,
    // so position 2 gives Password. A name added to that list needs its entry at the same place in
    // this one.
    static const AccountField fields[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                          AccountField::Url, AccountField::Description};
    const qsizetype i = FieldNames().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return fields[i];
}
