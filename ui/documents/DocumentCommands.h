#pragma once

#include "common/DocumentEvents.h"
#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include "core/AccountDocument.h"
#include "core/DocumentFileOps.h"
#include "documents/SealKeyAhead.h"
#include "documents/TSetForm.h"
#include "settings/Settings.h"

#include <QString>

#include <optional>

class QWidget;

// The File menu's document commands: the Password Check, Open, Reopen, Save,
// Save As, Close, the "Set Password" dialog and the one save step with its
// backup copy. The main window forwards its handlers here; the file work goes
// through DocumentFileOps.
class DocumentCommands {
public:
    DocumentCommands(AccountDocument& document, Settings& settings, SettingsStore& store, Prompts& prompts,
                     DocumentFileOps& files, KeeperWindow& window);
    ~DocumentCommands();
    DocumentCommands(const DocumentCommands&) = delete;
    DocumentCommands& operator=(const DocumentCommands&) = delete;

    // The one way a document is opened; true when one was installed.
    bool RunPasswordCheck(const QString& path);
    // The one save step.
    SaveOutcome SaveWithPassword(const QByteArray& password, bool confirm);
    // The Save command, telling how it ended (Saved also when there was
    // nothing to write).
    SaveOutcome SaveDocument();
    // The "Set Password" dialog run by Save, Save As and New.
    SaveOutcome RunSetPassword();
    TSetForm& SetForm();

    // MaybeSave, saving with the Save command.
    bool MaybeSave(const QString& question, bool clearStatus);

    void Open(const QString& title);
    void Reopen();
    // Opens the file at path as Open would after choosing it.
    void OpenNamed(const QString& path);
    void SaveAs();
    void Close();

    // The Reopen entry's caption while no file was saved.
    static QString NoFile();
    // The Reopen entry: "no file" or the last saved path.
    QString ReopenCaption() const { return reopenCaption_; }
    void SetReopenEntry(const QString& path);
    void WriteLastSavedFile(const QString& path);

    // Whether path is the open document's file and unchanged since this
    // program read or wrote it.
    bool FileIsAsKnown(const QString& path);
    // path was just written here (a re-lock of the open document's file).
    void RememberFile(const QString& path);

    // The document the commands work on.
    AccountDocument& Document() { return document_; }

    // What happened to the open document: opened, saved, closed.
    DocumentEvents Events;

    // The folder the open-file dialog starts in.
    static QString OpenFolder();

    // The main window's open-file dialog.
    FileDialogOptions OpenDialog1;

    // The next sealed save's key, started after each open and save of a
    // sealed document.
    SealKeyAhead& KeyAhead() { return keyAhead_; }

private:
    DocumentCodec::Result WriteBackup(const QString& target, const QByteArray& bytes);
    // A warning box for each write the disk did not confirm.
    void ShowWarnings(const QStringList& warnings);
    // False when target is the open document's file, another program changed
    // or removed it since this program read or wrote it, and the user does not
    // want it replaced. Otherwise agreed receives the file as it stood when
    // that was settled (nothing for another file than the open one's), for a
    // last look under the writer lock.
    bool MayReplace(const QString& target, std::optional<FileSnapshot>& agreed);
    bool AskForBackup() const;

    AccountDocument& document_;
    Settings& settings_;
    SettingsStore& store_;
    Prompts& prompts_;
    DocumentFileOps& files_;
    KeeperWindow& window_;
    TSetForm* setForm_ = nullptr;
    QString reopenCaption_;
    QString lastBackup_; // the backup the last save wrote; empty when none
    SealKeyAhead keyAhead_;
};
