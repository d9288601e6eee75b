#pragma once

#include "common/DocumentEvents.h"
#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include "core/AccountDocument.h"
#include "core/DocumentFileOps.h"
#include "settings/Settings.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <optional>

class FolderWatch;
struct VersionNames;

// A document in a folder a sync program keeps: its conflict copies are found
// and merged, an outside change is reloaded or merged, and a merged copy is
// moved into the Backup Folder after the save. Nothing is written until the
// user saves.
class SyncCommands : public QObject {
public:
    // Hears events's documents opened, saved and closed.
    SyncCommands(AccountDocument& document, Settings& settings, Prompts& prompts, DocumentFileOps& files,
                 KeeperWindow& window, DocumentEvents& events);
    ~SyncCommands() override;

    // The save found the file changed by another program and the user chose
    // Merge; true when it was merged in.
    bool MergeOutside(const QString& path);

    // What the watch runs when the folder has changed: an outside change of
    // the file, then conflict copies not asked about yet. While the program is
    // hidden it does nothing; the window's return runs it again.
    void CheckFolder();
    // Merges the version at path into the open document; true when merged.
    bool MergeVersion(const QString& path);

    FolderWatch& Watch() { return *watch_; }

private:
    // A result shown in the status bar and said to a screen reader.
    void Report(const QString& text);
    void DocumentOpened(const QString& path);
    void DocumentSaved(const QString& path);
    void DocumentClosed();
    // The version at path, opened with the document's password or, when that
    // fails, one the user gives; nullopt after saying why not. password and
    // file, when given, receive the password that opened it and the bytes read.
    // gone, when given, is set instead of an error when the file is no
    // longer there.
    std::optional<AccountDocument> ReadVersion(const QString& path, const QString& askCaption, const QString& askPrompt,
                                               const QString& refused, QByteArray* password = nullptr,
                                               FileSnapshot* file = nullptr, bool* gone = nullptr);
    void ReloadOutsideChange();
    // Puts read in place of the open document, as read from file; the folder
    // watch goes on as it was.
    void Reload(const AccountDocument& read, const FileSnapshot& file, const QByteArray& password);
    void AskAboutCopies();
    // Keeps asRead as the base, or once no conflict copy is beside the document.
    void KeepBase(const FileSnapshot& asRead);
    // What the open document and the conflict copy at copy are: by the
    // program's own last save, whichever the sync program kept in place.
    VersionNames NamesFor(const QString& copy);
    bool MergeVersion(const QString& path, const VersionNames& names);
    void KeepWaitingBase();
    // The merges with and without a version both sides started from.
    bool MergeTwoWay(const VersionNames& names, const AccountDocument& other);
    bool MergeThreeWay(const VersionNames& names, const AccountDocument& base, const AccountDocument& other);
    // Says why when more accounts than a document holds would result.
    bool TooMany(const QString& name, int overflow, int resultCount);
    void MoveIntoBackupFolder(const QString& copy);

    AccountDocument& document_;
    Settings& settings_;
    Prompts& prompts_;
    DocumentFileOps& files_;
    KeeperWindow& window_;
    FolderWatch* watch_;
    QSet<QString> asked_;   // conflict copies asked about since the document was opened
    QStringList merged_;    // conflict copies merged, not saved yet
    FileSnapshot declined_; // an outside version the user would not give the password for
    FileSnapshot reloaded_; // a version reloaded, kept as the base once its check's copies are asked about
    struct Unkept {
        QString path;
        QByteArray bytes;
    };
    std::optional<Unkept> unkept_; // the newest version read, kept as the base once the copies have gone
    bool busy_ = false;            // a check or merge runs: another check waits for its end
};
