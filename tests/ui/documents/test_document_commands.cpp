/*
 * Runs the document commands without a main form: the fixture hands DocumentCommands a document,
 * settings, a settings store in a temporary folder, scripted prompts, a recording file layer and a
 * recording window. A test first says which file steps to refuse or leave unconfirmed and queues
 * the prompt answers, then calls a command and compares the ordered list of file calls, the boxes
 * shown and the Modified flag. Steps that are not refused do their real work on disk, so written
 * bytes can be read back as well. Taking the shown boxes empties their list, which lets one test
 * check several rounds.
 */
#include "Fixtures.h"
#include "WindowRecorder.h"
#include "common/MaybeSave.h"
#include "core/DocumentFileOps.h"
#include "documents/DocumentCommands.h"
#include "settings/ProgramPlaces.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Shown = ScriptedPrompts::Shown;

// The real file work, recorded, with any step refused on request.
struct RecordingFileOps : DocumentFileOps {
    // One string per step in call order: the verb, a space, then the paths. Each override records
    // before it looks at refuse, so a refused step is listed too.
    QStringList calls;
    QStringList refuse;   // of "write", "copy", "folder"
    QStringList unsynced; // of "write", "copy": done, but the disk did not confirm it

    DocumentCodec::Result WriteDocument(const QString& path, const AccountDocument& document,
                                        const QByteArray& password, QByteArray* written,
                                        const DocumentCodec::StillAsRead& stillAsRead) override
    {
        calls << "write " + path;
        // Returning before the base class runs leaves the disk and *written as they were.
        if (refuse.contains("write")) {
            DocumentCodec::Result r;
            r.status = DocumentCodec::Status::WriteFailure;
            r.message = "Cannot create file " + path;
            return r;
        }
        DocumentCodec::Result r = DocumentFileOps::WriteDocument(path, document, password, written, stillAsRead);
        // Replaces the warning text and leaves the status of the real write alone, so the commands
        // see a finished write with a doubt attached.
        if (unsynced.contains("write"))
            r.warning = "unconfirmed " + path;
        return r;
    }
    DocumentCodec::Result CopyFile(const QString& from, const QByteArray& fromBytes, const QString& to) override
    {
        calls << "copy " + from + " " + to;
        // No message is set here, yet the box expected after a refused copy names the backup path:
        // that text has to come from the commands.
        if (refuse.contains("copy")) {
            DocumentCodec::Result r;
            r.status = DocumentCodec::Status::WriteFailure;
            return r;
        }
        DocumentCodec::Result r = DocumentFileOps::CopyFile(from, fromBytes, to);
        if (unsynced.contains("copy"))
            r.warning = "unconfirmed " + to;
        return r;
    }
    bool MakeFolder(const QString& folder) override
    {
        calls << "folder " + folder;
        // With "folder" refused the && stops before the real MakeFolder, so nothing is created.
        return !refuse.contains("folder") && DocumentFileOps::MakeFolder(folder);
    }
    void RemoveFile(const QString& path) override
    {
        // Removal has no refuse switch: it is recorded and then really done.
        calls << "remove " + path;
        DocumentFileOps::RemoveFile(path);
    }
};

class DocumentCommandsSeam : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Always means a backup without a question. The backup folder is only named here, not
        // created; a test that needs the copy to succeed makes it with mkpath.
        settings.BackupFiles = Settings::BackupChoice::Always;
        settings.BackupFolder = Path("backups");
        doc = MakeDocument(2);
        doc.FileName = Path("doc.kmd");
        doc.DocumentPassword = "secret";
        doc.Modified = true;
    }
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Declared before store, whose initialiser needs the path. Members are destroyed in reverse
    // order, so the folder also outlives the store.
    QTemporaryDir dir;
    AccountDocument doc;
    Settings settings;
    std::unique_ptr<SettingsStore> store = StoreIn(dir.path());
    ScriptedPrompts prompts;
    RecordingFileOps files;
    WindowRecorder window;
    // Declared last because it is handed the objects above. SetUp and the tests change doc,
    // settings and files after this line, and the commands must work on these same objects to
    // notice.
    DocumentCommands commands{doc, settings, *store, prompts, files, window};
};

TEST_F(DocumentCommandsSeam, ARefusedBackupCopyKeepsTheDocumentModified)
{
    // The folder exists, so the refused copy is the one thing that can fail this save.
    QDir().mkpath(Path("backups"));
    files.refuse = {"copy"};
    EXPECT_EQ(commands.SaveDocument(), SaveOutcome::Failed);
    const QString backup = Path("backups/backup_of_doc.kmd");
    EXPECT_EQ(files.calls, (QStringList{"write " + Path("doc.kmd"), "copy " + Path("doc.kmd") + " " + backup}));
    EXPECT_EQ(prompts.take(), std::vector<Shown>{ScriptedPrompts::GeneralError("Cannot create file " + backup)});
    // The document was written, but a save without its wanted backup counts as failed, so the flag
    // stays set.
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(window.reopenEntries, QStringList{Path("doc.kmd")}); // the document file itself stands
    EXPECT_TRUE(window.status.isEmpty());
}

TEST_F(DocumentCommandsSeam, ARefusedWriteTouchesNothingElse)
{
    files.refuse = {"write"};
    EXPECT_EQ(commands.SaveDocument(), SaveOutcome::Failed);
    // A single entry: once the write has failed the backup copy is not tried, so an earlier backup
    // would survive.
    EXPECT_EQ(files.calls, QStringList{"write " + Path("doc.kmd")});
    EXPECT_EQ(prompts.take(),
              std::vector<Shown>{ScriptedPrompts::GeneralError("Cannot create file " + Path("doc.kmd"))});
    EXPECT_TRUE(window.reopenEntries.isEmpty());
    EXPECT_TRUE(doc.Modified);
}

// A write the disk did not confirm is done: the document counts as saved,
// and a warning box after the save says which file is in doubt.
TEST_F(DocumentCommandsSeam, AnUnconfirmedWriteIsSavedWithAWarning)
{
    QDir().mkpath(Path("backups"));
    const QString backup = Path("backups/backup_of_doc.kmd");
    const Shown confirmation = ScriptedPrompts::Plain(
        "Confirmation",
        "Your file has been saved and locked.\r\nPlease remember the password because you will need it for opening.");
    auto warning = [](const QString& path) {
        return ScriptedPrompts::Message(MessageKind::Warning, "unconfirmed " + path, {PromptButton::OK});
    };
    struct Case {
        QStringList unsynced;
        bool confirm;
        std::vector<Shown> shown;
    };
    // The order of the boxes counts: the confirmation, then the doubt about the document, then the
    // doubt about the backup.
    const Case cases[] = {
        {{"write"}, false, {warning(Path("doc.kmd"))}},
        {{"copy"}, false, {warning(backup)}},
        {{"write", "copy"}, true, {confirmation, warning(Path("doc.kmd")), warning(backup)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unsynced.join(' ').toStdString());
        files.unsynced = c.unsynced;
        doc.Modified = true;
        // One OK for each warning. The confirmation takes no answer from the queue: the last case
        // shows three boxes with two answers.
        prompts.answers.assign(c.unsynced.size(), PromptButton::OK);
        EXPECT_EQ(commands.SaveWithPassword("secret", c.confirm), SaveOutcome::Saved);
        EXPECT_EQ(prompts.take(), c.shown);
        EXPECT_FALSE(doc.Modified);
        EXPECT_EQ(ReadBytes(backup), ReadBytes(Path("doc.kmd")));
    }
}

// Only the folder the program picked for the user is made.
TEST_F(DocumentCommandsSeam, OnlyTheDefaultBackupFolderIsMade)
{
    settings.BackupFolder = ProgramPlaces::DefaultBackupFolder();
    files.refuse = {"folder", "copy"}; // nothing lands in the real home folder
    commands.SaveDocument();
    // Guards the index below. calls[0] is the write of the document, calls[1] the request for the
    // folder.
    ASSERT_GE(files.calls.size(), 2);
    EXPECT_EQ(files.calls[1], "folder " + ProgramPlaces::DefaultBackupFolder());

    files.calls.clear();
    settings.BackupFolder = Path("chosen");
    commands.SaveDocument();
    // The folder "chosen" does not exist, and even so it is not asked for. The trailing space
    // looks for the recorded verb.
    EXPECT_FALSE(files.calls.join('\n').contains("folder "));
}

TEST_F(DocumentCommandsSeam, SaveAsDeletesTheOldFileAndTheBackupBesideIt)
{
    QDir().mkpath(Path("backups"));
    settings.BackupFiles = Settings::BackupChoice::Never;
    prompts.fileAnswers = {Path("new.kmd")};
    prompts.answers = {PromptButton::Yes};
    commands.SaveAs();
    // The write comes first, so a failed one would leave the old file in place. The old backup is
    // looked for beside the old file, not in BackupFolder, and its removal is requested although
    // no such file was made here.
    EXPECT_EQ(files.calls, (QStringList{"write " + Path("new.kmd"), "remove " + Path("doc.kmd"),
                                        "remove " + Path("backup_of_doc.kmd")}));
}

// One rule for every "Save document before ... ?": Cancel and a save that
// did not happen stop the command; No goes on without saving.
TEST_F(DocumentCommandsSeam, MaybeSaveGoesOnOnlyWhenNothingIsLost)
{
    // saved is what the save callback returns; it plays no part in the rows where saves is 0.
    struct Case {
        PromptButton answer;
        SaveOutcome saved;
        bool goesOn;
        int saves;
    };
    for (const Case c :
         {Case{PromptButton::Yes, SaveOutcome::Saved, true, 1}, Case{PromptButton::Yes, SaveOutcome::Aborted, false, 1},
          Case{PromptButton::Yes, SaveOutcome::Failed, false, 1}, Case{PromptButton::No, SaveOutcome::Saved, true, 0},
          Case{PromptButton::Cancel, SaveOutcome::Saved, false, 0}}) {
        int saves = 0, asked = 0;
        prompts.answers = {c.answer};
        const bool on = MaybeSave(
            doc, prompts, "Save document before testing ?",
            [&] {
                ++saves;
                return c.saved;
            },
            [&] { ++asked; });
        EXPECT_EQ(on, c.goesOn);
        EXPECT_EQ(saves, c.saves);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(prompts.take(), std::vector<Shown>{ScriptedPrompts::Message(
                                      MessageKind::Confirm, "Save document before testing ?",
                                      {PromptButton::Yes, PromptButton::No, PromptButton::Cancel})});
    }
    // Nothing to lose: no question at all.
    doc.Modified = false;
    // The callback would report a failure, so the true result shows that it was not consulted.
    EXPECT_TRUE(MaybeSave(doc, prompts, "?", [] { return SaveOutcome::Failed; }));
    EXPECT_TRUE(prompts.take().empty());
}

QByteArray Contents(const QString& path)
{
    // The marker keeps a file that cannot be opened from passing as an empty one.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A save keeps what it wrote instead of reading the file again: the backup
// holds the document's bytes, and the change guard knows the file as a fresh
// read would, also through a link.
TEST_F(DocumentCommandsSeam, TheSaveKnowsAndCopiesTheBytesItWrote)
{
    QDir().mkpath(Path("backups"));
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a link" : "a plain file");
        QString file = Path("doc.kmd");
        if (throughLink) {
            // The link is made before real.kmd exists, so nothing stands behind it when the save
            // starts.
            ASSERT_TRUE(QFile::link(Path("real.kmd"), Path("link.kmd")));
            file = Path("link.kmd");
            doc.FileName = file;
        }
        doc.Modified = true;
        ASSERT_EQ(commands.SaveDocument(), SaveOutcome::Saved);
        const QByteArray written = Contents(file);
        // The password is the first field of a document, so the file must begin with the
        // enciphered "s" of "secret". This relies on the cipher text of a prefix being a prefix of
        // the cipher text.
        ASSERT_TRUE(written.startsWith(DocumentCodec::EncipherText("s", DocumentCodec::DocumentKey("secret"))));
        EXPECT_EQ(Contents(BackupPathFor(Path("backups"), file)), written);
        EXPECT_TRUE(QFileInfo(BackupPathFor(Path("backups"), file)).isFile());
        EXPECT_EQ(files.Snapshot(file).digest, FileSnapshot::Of(file, written).digest);
        EXPECT_TRUE(commands.FileIsAsKnown(file));
        // and a change behind its back is still seen
        QByteArray changed = written;
        // Changes one byte and keeps the length, so the size alone cannot give the change away. An
        // 'a' becomes 'b' and any other byte 'a', which makes the new byte differ in every case.
        changed[changed.size() - 3] = changed[changed.size() - 3] == 'a' ? 'b' : 'a';
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(changed);
        f.close();
        EXPECT_FALSE(commands.FileIsAsKnown(file));
    }
}

// Saving the same file again leaves the settings alone, unless another
// program made another file the last saved one in between.
TEST_F(DocumentCommandsSeam, TheLastSavedFileIsWrittenWhenItIsNotAlreadyThere)
{
    QDir().mkpath(Path("backups"));
    ASSERT_EQ(commands.SaveDocument(), SaveOutcome::Saved);
    QString stored;
    ASSERT_TRUE(store->OpenLastSavedFile(stored));
    EXPECT_EQ(stored, Path("doc.kmd"));

    // A second store over the same folder plays the other program.
    std::unique_ptr<SettingsStore> other = StoreIn(dir.path());
    ASSERT_TRUE(other->WriteLastSavedFile(Path("elsewhere.kmd")).ok());
    doc.Modified = true;
    ASSERT_EQ(commands.SaveDocument(), SaveOutcome::Saved);
    // The first save had stored this very path, and it is written again because the stored value
    // had changed since.
    ASSERT_TRUE(store->OpenLastSavedFile(stored));
    EXPECT_EQ(stored, Path("doc.kmd"));
    EXPECT_TRUE(prompts.take().empty());
}

} // namespace
