#pragma once

#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include "core/AccountDocument.h"
#include "core/DocumentCodec.h"
#include "core/DocumentFileOps.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QString>

#include <optional>

class DocumentCommands;

// "Chan&ge Document Password": re-locks a document file on disk under a new
// password, and optionally a backup copy of it in the same step. The open
// document's entries are neither re-read nor written; only its known password
// follows when its own file was re-locked. The main window's Change forwards
// here; the file work is the codec's RelockFile through DocumentFileOps,
// atomic like every write.
class ChangePasswordCommand {
public:
    // documents: whose open-file dialog this command sets a title and
    // proposed name of for a single use and puts back, and who knows the
    // open document's file.
    ChangePasswordCommand(AccountDocument& document, const Settings& settings, Prompts& prompts, DocumentFileOps& files,
                          DocumentCommands& documents, KeeperWindow& window);

    // The command: the open document's own file when its password is known,
    // otherwise a file the user chooses; then the "Change Password" dialog.
    void Change();

    // The dialog's OK step for target: the backup question, the checks of
    // both files, the target's and then the backup's re-lock, the
    // confirmation. A failed backup re-lock puts the target back. True when
    // the target holds the new password and the dialog may close. ownFile:
    // target is the open document's file, whose known password then becomes
    // the new one.
    bool ChangeFile(const QString& target, bool ownFile, const QByteArray& oldPassword, const QByteArray& newPassword,
                    const QByteArray& verify);

    static QString BackupQuestion(const QString& target);
    static QString SuccessText(const QString& target, const QString& backup);
    // The target re-locked, the backup not, and the target not put back.
    static QString SplitText(const QString& target, const QString& backup);
    static constexpr const char* SelectFileTitle = "Select file that you want to change...";
    static constexpr const char* BackupFileTitle = "Choose a backup file";
    static constexpr const char* HelpTopic = "Change Document Password";
    static constexpr const char* Changed = "Access password changed";

private:
    enum class Check { Passed, Refused, Failed };
    // One file's old password with its messages: Refused after a plain box,
    // Failed after the general error box.
    Check CheckOld(DocumentCodec::RelockFile& file, const QByteArray& oldPassword);
    // The new password's rules, with a plain box when it is refused.
    bool NewPasswordPasses(const QByteArray& newPassword, const QByteArray& verify);
    // The backup the user picks, if any.
    std::optional<QString> ChooseBackup(const QString& target);
    void RunDialog(const QString& target, bool ownFile);

    AccountDocument& document_;
    const Settings& settings_;
    Prompts& prompts_;
    DocumentFileOps& files_;
    DocumentCommands& documents_;
    FileDialogOptions& openDialog_;
    KeeperWindow& window_;
};
