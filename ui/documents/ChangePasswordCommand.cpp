#include "documents/ChangePasswordCommand.h"

#include "DocumentCodec.h"
#include "DocumentFileOps.h"
#include "SecureWipe.h"
#include "documents/DocumentCommands.h"
#include "documents/TChangeForm.h"

#include <QFileInfo>

ChangePasswordCommand::ChangePasswordCommand(AccountDocument& document, const Settings& settings, Prompts& prompts,
                                             DocumentCommands& documents, KeeperWindow& window)
    : document_(document), settings_(settings), prompts_(prompts), documents_(documents),
      openDialog_(documents.OpenDialog1), window_(window)
{
}

QString ChangePasswordCommand::BackupQuestion(const QString& target)
{
    return QStringLiteral("If you have a backup file of ") + target + QStringLiteral(", click Yes otherwise click No.");
}

QString ChangePasswordCommand::SuccessText(const QString& target, const QString& backup)
{
    if (backup.isEmpty())
        return QStringLiteral("Access password of ") + target + QStringLiteral(" successfully changed.");
    return QStringLiteral("Access password of ") + target + QStringLiteral(" and ") + backup
           + QStringLiteral(" successfully changed.");
}

void ChangePasswordCommand::Change()
{
    if (!document_.DocumentPassword.isEmpty()) {
        RunDialog(document_.FileName, true);
        return;
    }
    openDialog_.title = QString::fromLatin1(SelectFileTitle);
    FileDialogOptions options = openDialog_;
    options.folder = DocumentCommands::OpenFolder();
    const std::optional<QString> chosen = prompts_.openFile(options);
    openDialog_.title = QStringLiteral("Open");
    if (chosen)
        RunDialog(*chosen, false);
}

void ChangePasswordCommand::RunDialog(const QString& target, bool ownFile)
{
    TChangeForm form(
        [&](const QByteArray& oldPassword, const QByteArray& newPassword, const QByteArray& verify) {
            return ChangeFile(target, ownFile, oldPassword, newPassword, verify);
        },
        [this] { window_.OpenHelp(QString::fromLatin1(HelpTopic)); }, window_.Widget());
    prompts_.exec(form);
}

std::optional<QString> ChangePasswordCommand::ChooseBackup(const QString& target)
{
    if (prompts_.message(MessageKind::Confirm, BackupQuestion(target), {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return std::nullopt;
    openDialog_.title = QString::fromLatin1(BackupFileTitle);
    openDialog_.selectedFile = QStringLiteral("backup_of_") + QFileInfo(target).fileName();
    FileDialogOptions options = openDialog_;
    options.folder = settings_.BackupFolder;
    const std::optional<QString> chosen = prompts_.openFile(options);
    openDialog_.title = QStringLiteral("Open");
    openDialog_.selectedFile.clear();
    return chosen;
}

ChangePasswordCommand::Relock ChangePasswordCommand::RelockOne(const QString& path, const QByteArray& oldPassword,
                                                               const QByteArray& newPassword, const QByteArray& verify)
{
    DocumentCodec::RelockFile relock(path);
    const DocumentCodec::Result checked = relock.CheckOldPassword(oldPassword);
    if (checked.status == DocumentCodec::Status::WrongPassword) {
        prompts_.plain(QStringLiteral("Invalid old password"), QStringLiteral("Please enter the old password again."));
        return Relock::Refused;
    }
    if (!checked.ok()) {
        prompts_.generalError(checked.message);
        return Relock::Failed;
    }
    if (newPassword.size() < 4) {
        prompts_.plain(QStringLiteral("Invalid password"), QStringLiteral("You must enter at least four characters."));
        return Relock::Refused;
    }
    if (newPassword != verify) {
        prompts_.plain(QStringLiteral("Not matched"), QStringLiteral("Please verify your new password."));
        return Relock::Refused;
    }
    const DocumentCodec::Result written = relock.WriteNewPassword(newPassword);
    if (!written.ok()) {
        prompts_.generalError(written.message);
        return Relock::Failed;
    }
    return Relock::Changed;
}

bool ChangePasswordCommand::ChangeFile(const QString& target, bool ownFile, const QByteArray& oldPassword,
                                       const QByteArray& newPassword, const QByteArray& verify)
{
    QString backup;
    // The target picked again as its own backup is no backup: re-locked
    // first as the backup, it would then refuse the old password as target.
    if (const std::optional<QString> chosen = ChooseBackup(target); chosen && !SameFile(*chosen, target)) {
        switch (RelockOne(*chosen, oldPassword, newPassword, verify)) {
        case Relock::Changed: backup = *chosen; break;
        case Relock::Refused: break;
        case Relock::Failed: return false;
        }
    }
    const QString success = SuccessText(target, backup);
    // A re-lock keeps what the file holds. When another program had changed
    // the open document's file, it still has: the next save must still ask.
    const bool asKnown = ownFile && documents_.FileIsAsKnown(target);
    if (RelockOne(target, oldPassword, newPassword, verify) != Relock::Changed)
        return false;
    if (asKnown)
        documents_.RememberFile(target);
    if (ownFile) {
        Forget(document_.DocumentPassword);
        document_.DocumentPassword = newPassword;
    }
    window_.ShowStatus(QString::fromLatin1(Changed));
    prompts_.message(MessageKind::Confirm, success, {PromptButton::OK});
    return true;
}
