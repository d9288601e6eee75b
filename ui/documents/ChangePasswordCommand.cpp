/*
 * Re-locks a document file under a new password, together with a backup copy if the user names
 * one. Change settles the target, RunDialog gives the dialog a callback, and that callback runs
 * ChangeFile on OK. ChangeFile checks the files in memory, writes the target and then the backup,
 * and afterwards brings the open document, its remembered file state and the key made ahead into
 * line. The open-file options belong to DocumentCommands, so a title or name set here has to be
 * put back after use.
 */
#include "documents/ChangePasswordCommand.h"

#include "core/DocumentCodec.h"
#include "core/DocumentFileOps.h"
#include "documents/DocumentCommands.h"
#include "documents/TChangeForm.h"

#include <QCoreApplication>
#include <QFileInfo>

// openDialog_ refers to the OpenDialog1 of documents and is no copy, so documents must outlive
// this command.
ChangePasswordCommand::ChangePasswordCommand(AccountDocument& document, const Settings& settings, Prompts& prompts,
                                             DocumentFileOps& files, DocumentCommands& documents, KeeperWindow& window)
    : document_(document), settings_(settings), prompts_(prompts), files_(files), documents_(documents),
      openDialog_(documents.OpenDialog1), window_(window)
{
}

QString ChangePasswordCommand::BackupQuestion(const QString& target)
{
    return QCoreApplication::translate("ChangePasswordCommand",
                                       "If you have a backup file of %1, click Yes otherwise click No.")
        .arg(target);
}

QString ChangePasswordCommand::SuccessText(const QString& target, const QString& backup)
{
    if (backup.isEmpty())
        return QCoreApplication::translate("ChangePasswordCommand", "Access password of %1 successfully changed.")
            .arg(target);
    // Both names go into one arg call, which fills the places in a single pass. With chained
    // calls, a target path that itself contains "%2" would have the backup's name put inside it.
    return QCoreApplication::translate("ChangePasswordCommand", "Access password of %1 and %2 successfully changed.")
        .arg(target, backup);
}

void ChangePasswordCommand::Change()
{
    if (!document_.DocumentPassword.isEmpty()) {
        RunDialog(document_.FileName, true);
        return;
    }
    openDialog_.title = QString::fromLatin1(SelectFileTitle);
    // Copied after the title is set, so the copy carries it; the folder then goes into the copy
    // alone and the shared options keep theirs.
    FileDialogOptions options = openDialog_;
    options.folder = DocumentCommands::OpenFolder();
    const std::optional<QString> chosen = prompts_.openFile(options);
    openDialog_.title = QCoreApplication::translate("ChangePasswordCommand", "Open");
    if (chosen)
        RunDialog(*chosen, false);
}

void ChangePasswordCommand::RunDialog(const QString& target, bool ownFile)
{
    // The callback holds target and ownFile by reference. That works because the form is local and
    // exec is modal: both outlive it.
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
    // For a target "keys.kmd" the dialog proposes "backup_of_keys.kmd".
    openDialog_.selectedFile = QStringLiteral("backup_of_") + QFileInfo(target).fileName();
    FileDialogOptions options = openDialog_;
    options.folder = settings_.BackupFolder;
    const std::optional<QString> chosen = prompts_.openFile(options);
    // Put back before the answer is looked at, so a cancelled choice leaves no foreign title or
    // name for the next Open.
    openDialog_.title = QCoreApplication::translate("ChangePasswordCommand", "Open");
    openDialog_.selectedFile.clear();
    return chosen;
}

ChangePasswordCommand::Check ChangePasswordCommand::CheckOld(DocumentCodec::RelockFile& file,
                                                             const QByteArray& oldPassword)
{
    const DocumentCodec::Result checked = file.CheckOldPassword(oldPassword);
    // A wrong password is told apart from other failures because ChangeFile treats them
    // differently for a backup: Refused drops the backup, Failed stops the change.
    if (checked.status == DocumentCodec::Status::WrongPassword) {
        prompts_.plain(QCoreApplication::translate("ChangePasswordCommand", "Invalid old password"),
                       QCoreApplication::translate("ChangePasswordCommand", "Please enter the old password again."));
        return Check::Refused;
    }
    if (!checked.ok()) {
        prompts_.generalError(checked.message);
        return Check::Failed;
    }
    return Check::Passed;
}

bool ChangePasswordCommand::NewPasswordPasses(const QByteArray& newPassword, const QByteArray& verify)
{
    // Length comes before the comparison: "abc" typed the same twice is refused here, and a short
    // password with a different verify gets this one box.
    if (newPassword.size() < 4) {
        prompts_.plain(
            QCoreApplication::translate("ChangePasswordCommand", "Invalid password"),
            QCoreApplication::translate("ChangePasswordCommand", "You must enter at least four characters."));
        return false;
    }
    if (newPassword != verify) {
        prompts_.plain(QCoreApplication::translate("ChangePasswordCommand", "Not matched"),
                       QCoreApplication::translate("ChangePasswordCommand", "Please verify your new password."));
        return false;
    }
    return true;
}

QString ChangePasswordCommand::SplitText(const QString& target, const QString& backup)
{
    return QCoreApplication::translate(
               "ChangePasswordCommand",
               "The password of %1 was changed, but %2 could not be re-locked and %1 could not be put "
               "back as it was. %1 now opens with the new password, %2 still with the old one.")
        .arg(target, backup);
}

bool ChangePasswordCommand::ChangeFile(const QString& target, bool ownFile, const QByteArray& oldPassword,
                                       const QByteArray& newPassword, const QByteArray& verify)
{
    // The question belongs to the attempt, not to the dialog: pressing OK again after a refusal
    // asks for the backup again.
    std::optional<QString> backup = ChooseBackup(target);
    // The target picked again as its own backup is no backup: re-locked
    // first, it would then refuse the old password as the backup.
    if (backup && SameFile(*backup, target))
        backup.reset();

    // Every check before any write, so a refusal changes no file.
    DocumentCodec::RelockFile targetFile(target);
    // Evaluation stops at the first refusal, so a wrong old password shows one box and the new
    // password is not looked at yet.
    if (CheckOld(targetFile, oldPassword) != Check::Passed || !NewPasswordPasses(newPassword, verify))
        return false;
    std::optional<DocumentCodec::RelockFile> backupFile;
    if (backup) {
        backupFile.emplace(*backup);
        // A refused backup leaves backupFile empty while backup still holds its path. Later steps
        // must therefore test backupFile to learn whether a backup takes part.
        switch (CheckOld(*backupFile, oldPassword)) {
        case Check::Passed: break;
        case Check::Refused: backupFile.reset(); break;
        case Check::Failed: return false;
        }
    }

    // The document first: when it fails nothing else was touched. When the
    // backup then fails, the document is put back from the bytes read above,
    // so both keep the old password.
    const bool asKnown = ownFile && documents_.FileIsAsKnown(target);
    QStringList warnings;
    // asKnown had to be taken before this write: afterwards the file differs from the remembered
    // state through our own doing.
    const DocumentCodec::Result written = files_.Relock(targetFile, newPassword);
    if (!written.ok()) {
        prompts_.generalError(written.message);
        return false;
    }
    if (!written.warning.isEmpty())
        warnings << written.warning;
    bool split = false;
    if (backupFile) {
        const DocumentCodec::Result copied = files_.Relock(*backupFile, newPassword);
        if (!copied.ok()) {
            // If the target can be put back, the method ends as if nothing had happened and the
            // open document's state stays untouched. If not, it goes on, because the target now
            // does hold the new password and the document has to follow.
            const DocumentCodec::Result restored = files_.PutBack(target, targetFile.HeldBytes());
            if (restored.ok()) {
                prompts_.generalError(copied.message);
                return false;
            }
            split = true;
        } else if (!copied.warning.isEmpty()) {
            warnings << copied.warning;
        }
    }

    // A re-lock keeps what the file holds. When another program had changed
    // the open document's file, it still has: the next save must still ask.
    if (asKnown)
        documents_.RememberFile(target);
    // Reached in the split case too; a document still holding the old password would no longer
    // match its own file.
    if (ownFile) {
        document_.MarkRelocked(newPassword);
        // The key made ahead was for the old password.
        if (DocumentCodec::WritesSealed(document_.FileName))
            documents_.KeyAhead().Start(newPassword);
    }
    window_.ShowStatus(QString::fromLatin1(Changed));
    // split is set only inside the backupFile branch, and backupFile was built from *backup, so
    // backup holds a value here.
    if (split)
        prompts_.generalError(SplitText(target, *backup));
    else
        prompts_.message(MessageKind::Confirm, SuccessText(target, backupFile ? *backup : QString()),
                         {PromptButton::OK});
    for (const QString& warning : warnings)
        prompts_.message(MessageKind::Warning, warning, {PromptButton::OK});
    // True after a split as well: the answer speaks for the target, not for the backup.
    return true;
}
