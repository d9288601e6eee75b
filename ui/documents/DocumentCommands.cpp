/*
 * Opens, saves, renames and closes the document. Every way of opening first passes MaybeSave and
 * ends in RunPasswordCheck, which installs what the password dialog has read. Saves meet in
 * SaveWithPassword, called directly when the document's password is known and through the
 * set-password form otherwise. There MayReplace and the write repeat until the file on disk is in
 * the state the user agreed to replace; the settings entry, the backup and the saved mark follow.
 * The document's KnownFile snapshot is how changes by other programs are noticed, and the events
 * drive the making of keys ahead.
 */
#include "documents/DocumentCommands.h"

#include "core/DocumentFileOps.h"
#include "documents/TCheckForm.h"
#include "settings/ProgramPlaces.h"

#include <QCoreApplication>
#include <QFileInfo>

// The text is also a marker: Reopen compares the caption with it to see that there is nothing to
// reopen.
QString DocumentCommands::NoFile() { return QCoreApplication::translate("DocumentCommands", "no file"); }

DocumentCommands::DocumentCommands(AccountDocument& document, Settings& settings, SettingsStore& store,
                                   Prompts& prompts, DocumentFileOps& files, KeeperWindow& window)
    : document_(document), settings_(settings), store_(store), prompts_(prompts), files_(files), window_(window),
      reopenCaption_(NoFile())
{
    OpenDialog1.title = QCoreApplication::translate("DocumentCommands", "Open");
    // Sealed documents are documents too.
    OpenDialog1.filter = QCoreApplication::translate("DocumentCommands", "Keymarsh Document (*.kmd *.kmd.age)");
    OpenDialog1.defaultSuffix = QStringLiteral("kmd");

    // scrypt takes about a second by design: the next sealed save's key is
    // made while the user works, not while the save runs.
    files_.SetSealKeySource([this](const QByteArray& password) { return keyAhead_.Take(password); });
    // Reads the document at the time of the event, so name and password must be set before an
    // event is emitted. A document saved under a name that is not written sealed drops the key
    // made for an earlier one.
    const auto ahead = [this] {
        if (DocumentCodec::WritesSealed(document_.FileName))
            keyAhead_.StartAfterPaints(document_.DocumentPassword);
        else
            keyAhead_.Forget();
    };
    QObject::connect(&Events, &DocumentEvents::documentOpened, &Events, ahead);
    QObject::connect(&Events, &DocumentEvents::documentSaved, &Events, ahead);
    QObject::connect(&Events, &DocumentEvents::documentClosed, &Events, [this] { keyAhead_.Forget(); });
}

// The key source captured this object, and files_ is a reference that may live longer; left in
// place, a later sealed save would call into a destroyed object.
DocumentCommands::~DocumentCommands() { files_.SetSealKeySource({}); }

// ---- opening ----

bool DocumentCommands::RunPasswordCheck(const QString& path)
{
    TCheckForm check(prompts_, path, window_.Widget());
    // Acceptance alone is not enough: ReadDocument is dereferenced below, so it must have a
    // document to give.
    if (prompts_.exec(check) != QDialog::Accepted || !check.ReadDocument())
        return false;
    document_.Install(*check.ReadDocument(), check.EnteredPassword(), check.ReadFile());
    window_.ShowStatus(path);
    window_.RefreshLookup();
    // Emitted after Install, since the key-ahead handler takes the file name and password from the
    // document.
    emit Events.documentOpened(path);
    return true;
}

QString DocumentCommands::OpenFolder() { return ProgramPlaces::FileDialogFolder(); }

void DocumentCommands::Open(const QString& title)
{
    // Asked before the file dialog: whoever backs out here keeps the document and sees no dialog.
    if (!MaybeSave(QCoreApplication::translate("DocumentCommands", "Save document before opening ?"), true))
        return;
    OpenDialog1.title = title;
    FileDialogOptions options = OpenDialog1;
    options.folder = OpenFolder();
    const std::optional<QString> chosen = prompts_.openFile(options);
    OpenDialog1.title = QCoreApplication::translate("DocumentCommands", "Open");
    if (!chosen) {
        document_.MarkNothingOpened();
        return;
    }
    RunPasswordCheck(*chosen);
}

void DocumentCommands::Reopen()
{
    if (reopenCaption_ == NoFile())
        return;
    if (!MaybeSave(QCoreApplication::translate("DocumentCommands", "Save document before opening ?"), true))
        return;
    QString path;
    // The path is read afresh from the store; the caption serves the warning when the store cannot
    // give one.
    if (!store_.OpenLastSavedFile(path)) {
        prompts_.message(MessageKind::Warning,
                         QCoreApplication::translate("DocumentCommands", "Cannot open %1").arg(reopenCaption_),
                         {PromptButton::OK});
        return;
    }
    RunPasswordCheck(path);
}

void DocumentCommands::OpenNamed(const QString& path)
{
    if (!MaybeSave(QCoreApplication::translate("DocumentCommands", "Save document before opening ?"), true))
        return;
    RunPasswordCheck(path);
}

void DocumentCommands::SetReopenEntry(const QString& path)
{
    // An empty path becomes the "no file" caption here, while the window receives the empty path
    // itself.
    reopenCaption_ = path.isEmpty() ? NoFile() : path;
    window_.ShowReopenEntry(path);
}

void DocumentCommands::WriteLastSavedFile(const QString& path)
{
    // Saving the same file again leaves the settings as they are: writing
    // them costs a lock and two flushes to the disk.
    QString stored;
    const bool same = store_.OpenLastSavedFile(stored) && stored == path;
    const SettingsStore::Outcome outcome = same ? SettingsStore::Outcome{} : store_.WriteLastSavedFile(path);
    if (!outcome.ok())
        prompts_.generalError(outcome.message);
    // Done even when the settings could not be written, so the menu entry still follows the file
    // just saved.
    SetReopenEntry(path);
}

// ---- saving ----

TSetForm& DocumentCommands::SetForm()
{
    // Standing: made at its first use, kept to the end.
    if (!setForm_)
        setForm_ = new TSetForm(
            prompts_, [this](const QByteArray& p) { return SaveWithPassword(p, true); }, window_.Widget());
    // Callers get the standing form itself: a title they set on its SaveDialog1 stays until
    // another caller sets one.
    return *setForm_;
}

SaveOutcome DocumentCommands::RunSetPassword()
{
    TSetForm& form = SetForm();
    // The saving happens inside exec, through the callback given to the form. An accepted dialog
    // has therefore run SaveWithPassword already, and its outcome is read from the form.
    if (prompts_.exec(form) != QDialog::Accepted)
        return SaveOutcome::Aborted;
    return form.LastOutcome();
}

DocumentCodec::Result DocumentCommands::WriteBackup(const QString& target, const QByteArray& bytes)
{
    const QString path = BackupPathFor(settings_.BackupFolder, target);
    files_.MakeBackupFolder(settings_.BackupFolder, ProgramPlaces::DefaultBackupFolder());
    return files_.CopyFile(target, bytes, path);
}

void DocumentCommands::ShowWarnings(const QStringList& warnings)
{
    for (const QString& warning : warnings)
        prompts_.message(MessageKind::Warning, warning, {PromptButton::OK});
}

bool DocumentCommands::FileIsAsKnown(const QString& path) { return files_.IsAsKnown(path, document_.KnownFile()); }

void DocumentCommands::RememberFile(const QString& path)
{
    // A path other than the document's known file changes nothing. The new snapshot is taken under
    // known.path, so the remembered spelling stays even when path names the same file differently.
    const FileSnapshot& known = document_.KnownFile();
    if (!known.path.isEmpty() && SameFile(path, known.path))
        document_.MarkFileWritten(files_.Snapshot(known.path));
}

bool DocumentCommands::MayReplace(const QString& target, std::optional<FileSnapshot>& agreed)
{
    // agreed left empty with a true answer means there is no state to hold the file to, as for a
    // target that is not the document's known file.
    agreed.reset();
    const FileSnapshot& known = document_.KnownFile();
    if (known.path.isEmpty() || !SameFile(target, known.path))
        return true;
    if (!files_.ChangedSince(known)) {
        agreed = known;
        return true;
    }
    // The file as the question shows it: a change after it is asked about again.
    const FileSnapshot seen = files_.Snapshot(target);
    if (QFileInfo::exists(target)) {
        const QString question =
            QCoreApplication::translate(
                "DocumentCommands",
                "The file %1 was changed by another program since it was opened. Merge its accounts into "
                "this copy, or replace it with this copy?")
                .arg(target);
        switch (prompts_.message(MessageKind::Confirm, question,
                                 {PromptButton::Merge, PromptButton::Replace, PromptButton::Cancel})) {
        // seen was taken before the question, so a change between it and the merge's own read
        // shows up at the write and leads back to the question.
        case PromptButton::Merge:
            // The merge reads the file again; it must not have changed since seen.
            if (!window_.MergeOutsideVersion(target))
                return false;
            agreed = seen;
            return true;
        case PromptButton::Replace: agreed = seen; return true;
        default: return false;
        }
    }
    const QString question = QCoreApplication::translate(
        "DocumentCommands",
        "The file %1 was removed by another program since it was opened. Save this copy there again?");
    if (prompts_.message(MessageKind::Confirm, question.arg(target), {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return false;
    agreed = seen;
    return true;
}

bool DocumentCommands::AskForBackup() const
{
    switch (settings_.BackupFiles) {
    case Settings::BackupChoice::Always: return true;
    case Settings::BackupChoice::Ask: {
        const QString notes = QCoreApplication::translate(
            "DocumentCommands",
            "\r\r\nNotes : if you don't want to see this dialog again, you may change the backup file options.");
        // Without a known password the question offers to create a backup; with one it offers to
        // save an existing backup along.
        const QString question =
            document_.DocumentPassword.isEmpty()
                ? QCoreApplication::translate("DocumentCommands", "Create a backup file ?") + notes
                : QCoreApplication::translate(
                      "DocumentCommands",
                      "Click Yes if you have a backup file and you want to save it too, otherwise click No.")
                      + notes;
        return prompts_.message(MessageKind::Confirm, question, {PromptButton::Yes, PromptButton::No})
               == PromptButton::Yes;
    }
    default: return false;
    }
}

SaveOutcome DocumentCommands::SaveWithPassword(const QByteArray& password, bool confirm)
{
    // SaveAs reads this after the save; a path left from an earlier save would shield the wrong
    // file from deletion.
    lastBackup_.clear();
    QString target;
    // A known password means FileName is the target. SaveAs relies on this: it names the document
    // first and then calls here.
    if (!document_.DocumentPassword.isEmpty()) {
        target = document_.FileName;
    } else {
        FileDialogOptions options = SetForm().SaveDialog1;
        options.title = QCoreApplication::translate("DocumentCommands", "Save Database File");
        SetForm().SaveDialog1.title = options.title;
        if (options.folder.isEmpty())
            options.folder = OpenFolder();
        const std::optional<QString> chosen = prompts_.saveFile(options);
        if (!chosen) {
            // Giving up the save must leave the document marked as modified, so that a later close
            // or open still asks about it.
            document_.MarkModified();
            window_.ShowStatus(QCoreApplication::translate("DocumentCommands", "Save aborted"));
            return SaveOutcome::Aborted;
        }
        target = *chosen;
    }

    QByteArray bytes;
    DocumentCodec::Result written;
    // Suppose the user answers Replace and another program writes the file before the save does:
    // the write reports Changed, agreed starts empty again and MayReplace asks anew. The loop ends
    // with a refusal or with a result other than Changed.
    for (;;) {
        std::optional<FileSnapshot> agreed;
        if (!MayReplace(target, agreed)) {
            document_.MarkModified();
            window_.ShowStatus(QCoreApplication::translate("DocumentCommands", "Save aborted"));
            return SaveOutcome::Aborted;
        }
        DocumentCodec::StillAsRead stillAsAgreed;
        // The function holds its own copy of the snapshot. Without an agreed state it stays empty,
        // and the write gets no condition to test.
        if (agreed)
            stillAsAgreed = [this, file = *agreed] { return !files_.ChangedSince(file); };
        written = files_.WriteDocument(target, document_, password, &bytes, stillAsAgreed);
        // Changed while the questions or the merge were open: asked again, as the first time.
        if (written.status != DocumentCodec::Status::Changed)
            break;
    }
    if (!written.ok()) {
        prompts_.generalError(written.message);
        return SaveOutcome::Failed;
    }
    QStringList warnings;
    if (!written.warning.isEmpty())
        warnings << written.warning;
    // Built from the bytes written, not from a fresh read: a change by another program right after
    // the write would otherwise be taken for our own. It comes before the backup because the
    // document file is already replaced, whatever happens to the copy.
    document_.MarkFileWritten(FileSnapshot::Of(target, bytes));
    WriteLastSavedFile(target);

    if (AskForBackup()) {
        const QString backup = BackupPathFor(settings_.BackupFolder, target);
        const DocumentCodec::Result copied = WriteBackup(target, bytes);
        if (!copied.ok()) {
            prompts_.generalError(QCoreApplication::translate("DocumentCommands", "Cannot create file %1").arg(backup));
            // The method returns early here, so the warnings from the document's own write have to
            // be shown now or would be lost.
            ShowWarnings(warnings);
            return SaveOutcome::Failed;
        }
        // Set once the copy has succeeded, so a path in lastBackup_ stands for a backup this save
        // wrote.
        lastBackup_ = backup;
        if (!copied.warning.isEmpty())
            warnings << copied.warning;
    }

    document_.MarkSaved(target);
    window_.ShowStatus(target);
    // The set-password form's callback asks for this box; saves under an already known password
    // pass false.
    if (confirm)
        prompts_.plain(
            QCoreApplication::translate("DocumentCommands", "Confirmation"),
            QCoreApplication::translate("DocumentCommands",
                                        "Your file has been saved and locked.\r\nPlease remember the password because "
                                        "you will need it for opening."));
    ShowWarnings(warnings);
    emit Events.documentSaved(target);
    return SaveOutcome::Saved;
}

SaveOutcome DocumentCommands::SaveDocument()
{
    // An empty document counts as saved without a write, so a caller that waits for Saved can go
    // on.
    if (document_.EntryCount() == 0)
        return SaveOutcome::Saved;
    if (!document_.DocumentPassword.isEmpty())
        return SaveWithPassword(document_.DocumentPassword, false);
    if (document_.Modified)
        return RunSetPassword();
    return SaveOutcome::Saved;
}

bool DocumentCommands::MaybeSave(const QString& question, bool clearStatus)
{
    std::function<void()> clear;
    if (clearStatus)
        clear = [this] { window_.ShowStatus(QString()); };
    // The leading :: picks the free function; inside this class the plain name would find the
    // member. An empty clear tells it that there is no status text to clear.
    return ::MaybeSave(
        document_, prompts_, question, [this] { return SaveDocument(); }, clear);
}

void DocumentCommands::SaveAs()
{
    SetForm().SaveDialog1.title = QCoreApplication::translate("DocumentCommands", "Save As...");
    if (document_.EntryCount() == 0)
        return;
    // Without a password the form's save asks for the file name itself, so the dialog below would
    // be a second one.
    if (document_.DocumentPassword.isEmpty()) {
        RunSetPassword();
        return;
    }
    FileDialogOptions options = SetForm().SaveDialog1;
    options.folder = QFileInfo(document_.FileName).absolutePath();
    options.selectedFile = QFileInfo(document_.FileName).fileName();
    const std::optional<QString> chosen = prompts_.saveFile(options);
    if (!chosen)
        return;
    // Kept now because MarkNamed replaces FileName, which SaveWithPassword then takes as its
    // target.
    const QString oldPath = document_.FileName;
    document_.MarkNamed(*chosen);
    // The old file is offered for deletion only after a full success; a failed backup returns
    // Failed and keeps it too.
    if (SaveWithPassword(document_.DocumentPassword, false) != SaveOutcome::Saved)
        return;
    if (oldPath.isEmpty() || SameFile(*chosen, oldPath))
        return;
    if (prompts_.message(MessageKind::Confirm,
                         QCoreApplication::translate("DocumentCommands", "Delete old file '%1' ?").arg(oldPath),
                         {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return;
    // The old backup beside the old file, not the one in the backup folder.
    // Never a file this save has just written: the new name may be the old
    // backup's, and the new backup may land on the old file or its backup.
    for (const QString& old : {oldPath, BackupPathFor(QFileInfo(oldPath).absolutePath(), oldPath)}) {
        // Saving "a.kmd" as "b.kmd" makes "a.kmd" and the backup path beside it candidates. Either
        // is spared when it is the new file or the backup just written; the empty test covers a
        // save that made no backup.
        if (!SameFile(old, *chosen) && (lastBackup_.isEmpty() || !SameFile(old, lastBackup_)))
            files_.RemoveFile(old);
    }
}

void DocumentCommands::Close()
{
    if (document_.EntryCount() == 0)
        return;
    if (prompts_.message(MessageKind::Confirm,
                         QCoreApplication::translate("DocumentCommands", "Close %1 ?").arg(document_.FileName),
                         {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return;
    // Passes false because the status line is cleared below, once the close is certain.
    if (!MaybeSave(QCoreApplication::translate("DocumentCommands", "Save document before closing ?"), false))
        return;
    document_.Close();
    window_.ClearLookup();
    window_.ShowStatus(QString());
    // Comes last, so listeners meet a document that is already closed; the key made ahead is
    // forgotten here.
    emit Events.documentClosed();
}
