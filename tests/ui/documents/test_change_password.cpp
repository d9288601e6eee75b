/*
 * Exercises the change-password command, both from the main window's actions and by direct calls
 * to ChangeFile, and compares the boxes shown, the files on disk and the document in memory with
 * what is expected. A test queues its replies before it starts the command: answers for message
 * boxes, fileAnswers for file dialogs, and a script that types into the TChangeForm. Afterwards
 * take() hands over the boxes shown in order, and LockOf reads the files back through the codec.
 * Failures come from a filled tmpfs, a read-only or missing file, or RefusingFileOps, which fails
 * chosen steps and logs the order of the file work.
 */
#include "Fixtures.h"
#include "MainFormView.h"
#include "OwnNamespace.h"
#include "SmallTmpfs.h"
#include "WindowRecorder.h"
#include "core/DocumentCodec.h"
#include "core/DocumentFileOps.h"
#include "documents/ChangePasswordCommand.h"
#include "documents/DocumentCommands.h"
#include "documents/TChangeForm.h"
#include "frame/TMainForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using Shown = ScriptedPrompts::Shown;
using F = ScriptedPrompts::Family;

const QList<PromptButton> kYesNo{PromptButton::Yes, PromptButton::No};

// Builds the expected record of a modal dialog: the window title, then the name of the form's
// class, with the last member left empty.
Shown Exec(const char* title, const char* name)
{
    return {F::Exec, QString::fromLatin1(title), QString::fromLatin1(name), {}};
}
Shown ChangeDialog() { return Exec("Change Password", "TChangeForm"); }
// The third member, which Exec fills with the form name, holds the folder the dialog opens in, so
// comparing records also checks the starting folder.
Shown OpenFile(const QString& title, const QString& folder) { return {F::OpenFile, title, folder, {}}; }
// The text names the target, not the backup, because the question is asked before a backup has
// been chosen. It must match to the letter, path included.
Shown Question(const QString& target)
{
    return ScriptedPrompts::Message(
        MessageKind::Confirm, "If you have a backup file of " + target + ", click Yes otherwise click No.", kYesNo);
}
// The success box is a message with a single OK and takes one queued answer, which is why tests
// that expect it queue PromptButton::OK after the Yes or No.
Shown Success(const QString& text) { return ScriptedPrompts::Message(MessageKind::Confirm, text, {PromptButton::OK}); }
// These plain boxes take no queued answer. With a backup under another password, Yes and OK are
// queued for the question and the success box, although kInvalidOld appears between the two.
const Shown kInvalidOld = ScriptedPrompts::Plain("Invalid old password", "Please enter the old password again.");
const Shown kTooShort = ScriptedPrompts::Plain("Invalid password", "You must enter at least four characters.");
const Shown kNotMatched = ScriptedPrompts::Plain("Not matched", "Please verify your new password.");

// What the file holds, judged from outside with the codec: which of the two
// passwords opens it, and whether its entries are the fixture's.
enum class Lock { Old, New, Neither };

// Tries both passwords and accepts a verdict only when the two reads agree: one opens the file
// with the expected entries, the other is told WrongPassword. The two passwords must differ, or
// both reads would succeed and the result would be Neither.
Lock LockOf(const QString& path, const QByteArray& oldPassword, const QByteArray& newPassword,
            const QList<AccountEntry>& entries)
{
    const DocumentCodec::ReadResult byOld = DocumentCodec::ReadDocumentFile(path, oldPassword);
    const DocumentCodec::ReadResult byNew = DocumentCodec::ReadDocumentFile(path, newPassword);
    // The other read must fail with WrongPassword in particular, since an unreadable file says
    // nothing about its lock.
    if (byOld.ok() && byNew.status == DocumentCodec::Status::WrongPassword && EntriesOf(byOld.document) == entries)
        return Lock::Old;
    if (byNew.ok() && byOld.status == DocumentCodec::Status::WrongPassword && EntriesOf(byNew.document) == entries)
        return Lock::New;
    // Reached for a missing file, where neither read succeeds, and also for a file that opens as
    // hoped but whose entries differ from the expected ones.
    return Lock::Neither;
}

// Types the three boxes, presses OK and notes whether the dialog stayed.
ScriptedPrompts::DialogScript TypeAndConfirm(const QString& old, const QString& password, const QString& verify,
                                             bool* stayed = nullptr)
{
    // Captures by copy because the script runs later, inside the command, when the arguments of
    // TypeAndConfirm are gone. Only the pointer in stayed is copied, so the bool it points to must
    // outlive the dialog.
    return [=](QDialog& d) {
        TypeInto(d, "Edit1", old);
        TypeInto(d, "Edit2", password);
        TypeInto(d, "Edit3", verify);
        // The whole OK step, with its question, file dialog and error boxes, runs inside this
        // click. Visibility read right after it therefore tells whether the step was accepted.
        Click(d, "BitBtn1");
        if (stayed)
            *stayed = d.isVisible();
    };
}

// Gives each test a main window with nothing open and one document on disk under "secret". Tests
// that need it open call OpenTarget; the others make the command ask for a file.
class ChangePassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        target = rig.Path("mine.kmd");
        // Only the path is set here. Tests that choose a backup write the file themselves.
        backup = rig.Path("backups/backup_of_mine.kmd");
        WriteDocument(target, MakeDocument(3), "secret");
    }
    // Has to return void, because a failing ASSERT_TRUE leaves the function with a bare return.
    void OpenTarget()
    {
        ASSERT_TRUE(rig.Open(target, "secret"));
        // Drops what opening has shown, so that the next take() lists the command's own boxes
        // alone.
        rig.prompts.take();
    }
    TMainForm& Form() { return *rig.form; }
    FileDialogOptions& OpenDialog1() { return Form().Documents().OpenDialog1; }

    MainFormRig rig;
    QString target;
    QString backup;
    // Serves as the expected content of the file because MakeDocument(3) gives equal entries at
    // each call.
    const QList<AccountEntry> entries = EntriesOf(MakeDocument(3));
};

// The edge cases of the command, each from the main window's Change:
// which start, what is answered and typed, which boxes appear in order, and
// how each file is locked afterwards, judged by the codec.
TEST(ChangePasswordOutcomes, ByStartBackupAndPasswords)
{
    const QList<AccountEntry> entries = EntriesOf(MakeDocument(3));
    enum class Start { OpenDocument, FileChosen };
    // AnswerNo answers the question with No; the other values answer Yes and differ in what the
    // file dialog then returns. SameLock and OtherLock pick the same path, but the file there was
    // written under a different password.
    enum class Backup { AnswerNo, SameLock, OtherLock, Cancelled, TargetItself, TargetByLink };
    struct Case {
        const char* name;
        Start start;
        Backup backup;
        const char *old, *password, *verify;
        // Short labels instead of finished boxes, because the texts contain paths that exist only
        // once the case's rig has been made.
        std::vector<const char*> boxes; // after the dialog: "question", "backup dialog", "invalid old", ...
        // Whether the OK step ends the dialog. It also decides which status text is expected and
        // whether the password in memory may change.
        bool closes;
        // For the backup, Old means the password it was written with, which is "other-pw" in the
        // OtherLock case.
        Lock targetAfter, backupAfter;
    };
    // The wrong inputs miss by little: "Secret" and "n3w-Pass" differ in one letter's case, and
    // "abc" is one short of the four characters required. The question stands first in each row,
    // so even a refused password is reported only after the backup has been settled.
    const Case cases[] = {
        {"open document, no backup",
         Start::OpenDocument,
         Backup::AnswerNo,
         "secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "success target"},
         true,
         Lock::New,
         Lock::Old},
        {"file chosen, no backup",
         Start::FileChosen,
         Backup::AnswerNo,
         "secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "success target"},
         true,
         Lock::New,
         Lock::Old},
        {"wrong old password",
         Start::OpenDocument,
         Backup::AnswerNo,
         "Secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "invalid old"},
         false,
         Lock::Old,
         Lock::Old},
        {"three characters",
         Start::OpenDocument,
         Backup::AnswerNo,
         "secret",
         "abc",
         "abc",
         {"question", "too short"},
         false,
         Lock::Old,
         Lock::Old},
        {"verify differs",
         Start::FileChosen,
         Backup::AnswerNo,
         "secret",
         "n3w-pass",
         "n3w-Pass",
         {"question", "not matched"},
         false,
         Lock::Old,
         Lock::Old},
        {"backup under the same password",
         Start::OpenDocument,
         Backup::SameLock,
         "secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "backup dialog", "success both"},
         true,
         Lock::New,
         Lock::New},
        {"backup under another password",
         Start::FileChosen,
         Backup::OtherLock,
         "secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "backup dialog", "invalid old", "success target"},
         true,
         Lock::New,
         Lock::Old},
        {"backup dialog cancelled",
         Start::OpenDocument,
         Backup::Cancelled,
         "secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "backup dialog", "success target"},
         true,
         Lock::New,
         Lock::Old},
        // Both files are checked before either is written, each rule once.
        {"new password refused, backup chosen",
         Start::OpenDocument,
         Backup::SameLock,
         "secret",
         "abc",
         "abc",
         {"question", "backup dialog", "too short"},
         false,
         Lock::Old,
         Lock::Old},
        {"wrong old password, backup chosen",
         Start::FileChosen,
         Backup::SameLock,
         "Secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "backup dialog", "invalid old"},
         false,
         Lock::Old,
         Lock::Old},
        // The target picked as its own backup is re-locked once, as the target.
        {"backup is the target",
         Start::OpenDocument,
         Backup::TargetItself,
         "secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "backup dialog", "success target"},
         true,
         Lock::New,
         Lock::Old},
        {"backup is a link to the target",
         Start::FileChosen,
         Backup::TargetByLink,
         "secret",
         "n3w-pass",
         "n3w-pass",
         {"question", "backup dialog", "success target"},
         true,
         Lock::New,
         Lock::Old},
    };
    // Each case gets its own rig and files, so no re-locked file, queued answer or open document
    // carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainFormRig rig;
        const QString target = rig.Path("mine.kmd"), backup = rig.Path("backups/backup_of_mine.kmd");
        const QString link = rig.Path("backups/link.kmd");
        WriteDocument(target, MakeDocument(3), "secret");
        // The backup file exists in all cases, chosen or not, so that a write to it without the
        // user's choice would be noticed.
        WriteDocument(backup, MakeDocument(3), c.backup == Backup::OtherLock ? "other-pw" : "secret");
        ASSERT_TRUE(QFile::link(target, link));
        // Kept for a stricter check than LockOf, which would also accept a file that was rewritten
        // under its old password.
        const QByteArray targetBytes = ReadBytes(target), backupBytes = ReadBytes(backup);
        if (c.start == Start::OpenDocument) {
            ASSERT_TRUE(rig.Open(target, "secret"));
            // An edit that exists only in memory. It must not reach the file, since LockOf
            // compares with the unedited entries, and it must not be lost, since the document is
            // compared with its earlier copy.
            rig.form->Documents().Document().SetField(0, AccountField::Password, "unsaved");
            rig.form->Documents().Document().Modified = true;
        } else {
            // The target is asked for before the backup, so its answer has to be queued first.
            rig.prompts.fileAnswers.push_back(target);
        }
        rig.prompts.take();
        rig.prompts.answers = {c.backup == Backup::AnswerNo ? PromptButton::No : PromptButton::Yes};
        // Stays empty for AnswerNo and Cancelled, where no backup path is returned; Cancelled
        // queues a nullopt instead, which stands for a dialog closed without a choice.
        QString chosenBackup;
        switch (c.backup) {
        case Backup::AnswerNo: break;
        case Backup::Cancelled: rig.prompts.fileAnswers.push_back(std::nullopt); break;
        // Leads to the same file as target but is spelled differently, so comparing the two paths
        // as text would not recognise it.
        case Backup::TargetItself: chosenBackup = rig.Path("backups/../mine.kmd"); break;
        // A symbolic link has a path of its own even after dots are resolved; it must be followed
        // to find that it is the target.
        case Backup::TargetByLink: chosenBackup = link; break;
        case Backup::SameLock:
        case Backup::OtherLock: chosenBackup = backup; break;
        }
        if (!chosenBackup.isEmpty())
            rig.prompts.fileAnswers.push_back(chosenBackup);
        // Starts as true so that a script that did not run fails the cases in which the dialog
        // should close.
        bool stayed = true;
        rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm(c.old, c.password, c.verify, &stayed));
        // Meant for the success box. In refused cases it is left over and gets cleared below.
        rig.prompts.answers.push_back(PromptButton::OK);

        // A copy, taken after the unsaved edit and before the command, while the later reference
        // called after shows the live document.
        const AccountDocument before = rig.form->Documents().Document();
        Trigger(*rig.form, "ChangeDocumentPassword1");

        // Built in the order of the command: the file dialog if nothing is open, the password
        // dialog, then whatever the OK step shows while that dialog is still up.
        std::vector<Shown> expected;
        if (c.start == Start::FileChosen)
            expected.push_back(OpenFile("Select file that you want to change...", DocumentCommands::OpenFolder()));
        expected.push_back(ChangeDialog());
        // Converting to std::string makes the comparisons below compare text; with const char*
        // they would compare pointers.
        for (const std::string box : c.boxes) {
            if (box == "question")
                expected.push_back(Question(target));
            else if (box == "backup dialog")
                expected.push_back(OpenFile("Choose a backup file", rig.Path("backups")));
            else if (box == "invalid old")
                expected.push_back(kInvalidOld);
            else if (box == "too short")
                expected.push_back(kTooShort);
            else if (box == "not matched")
                expected.push_back(kNotMatched);
            else if (box == "success target")
                expected.push_back(Success("Access password of " + target + " successfully changed."));
            else if (box == "success both")
                expected.push_back(
                    Success("Access password of " + target + " and " + chosenBackup + " successfully changed."));
        }
        EXPECT_EQ(rig.prompts.take(), expected);
        if (!c.closes)
            rig.prompts.answers.clear(); // the confirmation never came
        EXPECT_EQ(stayed, !c.closes);
        EXPECT_EQ(LockOf(target, "secret", "n3w-pass", entries), c.targetAfter);
        // The old password passed here has to be the one the backup was written with, or an
        // untouched backup under "other-pw" would come out as Neither.
        EXPECT_EQ(LockOf(backup, c.backup == Backup::OtherLock ? "other-pw" : "secret", "n3w-pass", entries),
                  c.backupAfter);
        if (c.targetAfter == Lock::Old) {
            EXPECT_EQ(ReadBytes(target), targetBytes);
        }
        if (c.backupAfter == Lock::Old) {
            EXPECT_EQ(ReadBytes(backup), backupBytes);
        }
        // Had the re-lock replaced the link itself instead of the file behind it, a regular file
        // would now stand here.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        // A refused change leaves the status bar as it was: the path after opening a document, or
        // empty when the command started with nothing open.
        EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
                  c.closes ? QStringLiteral("Access password changed")
                           : (c.start == Start::OpenDocument ? target : QString()));

        // The document in memory: only a known password follows its own file.
        const AccountDocument& after = rig.form->Documents().Document();
        EXPECT_EQ(EntriesOf(after), EntriesOf(before));
        EXPECT_EQ(after.FileName, before.FileName);
        EXPECT_EQ(after.Modified, before.Modified);
        // With FileChosen no document is open, so even a successful change must leave the password
        // in memory alone.
        const bool follows = c.closes && c.start == Start::OpenDocument;
        EXPECT_EQ(after.DocumentPassword, follows ? QByteArray("n3w-pass") : before.DocumentPassword);
        // The open-file dialog is the Open command's again, with no name proposed.
        EXPECT_EQ(rig.form->Documents().OpenDialog1.title, QStringLiteral("Open"));
        EXPECT_EQ(rig.form->Documents().OpenDialog1.selectedFile, QString());
    }
}

// After the open document's own file was re-locked, a save is silent and
// writes the unsaved changes under the new password.
TEST_F(ChangePassword, TheNextSaveWritesTheChangesUnderTheNewPassword)
{
    OpenTarget();
    Form().Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
    // Changed in memory only. The re-lock works on what the file holds, so this edit should reach
    // the disk with the save and not before.
    Form().Documents().Document().SetField(1, AccountField::UserName, "changed");
    Form().Documents().Document().Modified = true;
    rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm("secret", "n3w-pass", "n3w-pass"));
    rig.prompts.answers = {PromptButton::No, PromptButton::OK};
    Ui(Form()).ToolButton10->click();
    // Changing the password does not count as saving, so the unsaved edit must still be marked.
    EXPECT_TRUE(Form().Documents().Document().Modified);
    rig.prompts.take();

    Trigger(Form(), "Save1");
    // An empty list means that no password was asked for, and also that the save did not mistake
    // the command's own re-lock for a change by another program.
    EXPECT_TRUE(rig.prompts.take().empty());
    // The expected content is the original entries with this one field replaced, which shows that
    // the save added the edit and nothing else.
    QList<AccountEntry> saved = entries;
    saved[1].UserName = "changed";
    EXPECT_EQ(LockOf(target, "secret", "n3w-pass", saved), Lock::New);
    EXPECT_FALSE(Form().Documents().Document().Modified);
}

// A re-lock keeps what the file holds; when another program had changed the
// open document's file, the save after the re-lock still asks before it
// replaces that file with the document in memory.
TEST_F(ChangePassword, AFileChangedElsewhereStillAsksAtTheNextSave)
{
    OpenTarget();
    Form().Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
    Form().Documents().Document().Modified = true;
    // Plays the other program: the file now opens with "other-pw" while the window still holds
    // "secret".
    ASSERT_TRUE(DocumentCodec::RelockFile::Run(target, "secret", "other-pw").ok());
    // The old password to type is the one the file has now, not the one the document was opened
    // with.
    rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm("other-pw", "n3w-pass", "n3w-pass"));
    rig.prompts.answers = {PromptButton::No, PromptButton::OK};
    Ui(Form()).ToolButton10->click();
    // The document takes the new password although its own was out of date. Otherwise the box
    // checked below could come from a password mismatch instead of the changed file.
    ASSERT_EQ(Form().Documents().Document().DocumentPassword, QByteArray("n3w-pass"));
    rig.prompts.take();
    // Read after the re-lock, so the final comparison covers the save alone.
    const QByteArray theirs = ReadBytes(target);

    rig.prompts.answers = {PromptButton::Cancel};
    // Called directly because the menu action would not hand back the outcome.
    EXPECT_EQ(Form().Documents().SaveDocument(), SaveOutcome::Aborted);
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::Message(
                                      MessageKind::Confirm,
                                      "The file " + target
                                          + " was changed by another program since it was opened. Merge its accounts "
                                            "into this copy, or replace it with this copy?",
                                      {PromptButton::Merge, PromptButton::Replace, PromptButton::Cancel})});
    EXPECT_EQ(ReadBytes(target), theirs);
}

TEST_F(ChangePassword, DialogLook)
{
    OpenTarget();
    // The form lives only while the command runs, so its checks are made inside the script. The
    // cast below holds because the script is registered for that class name.
    rig.prompts.OnceDialog("TChangeForm", [&](QDialog& d) {
        auto& form = static_cast<TChangeForm&>(d);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Change Password"));
        EXPECT_EQ(form.size(), QSize(264, 175));
        // Equal minimum and maximum sizes make the dialog impossible to resize.
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        EXPECT_EQ(form.Label1->text(), QStringLiteral("Old password"));
        EXPECT_EQ(form.GroupBox1->title(), QStringLiteral("Enter New Document Password"));
        EXPECT_EQ(form.Label2->text(), QStringLiteral("Password"));
        EXPECT_EQ(form.Label3->text(), QStringLiteral("Verify"));
        for (QLineEdit* box : {form.Edit1, form.Edit2, form.Edit3}) {
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
            // The box is passed to the style as well, so that a style or proxy that answers for
            // this widget is the one asked.
            EXPECT_EQ(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box), '*');
            EXPECT_EQ(box->text(), QString());
        }
        EXPECT_EQ(QApplication::focusWidget(), form.Edit1);
        EXPECT_EQ(form.BitBtn1->text(), QStringLiteral("OK"));
        EXPECT_TRUE(form.BitBtn1->isDefault());
        EXPECT_EQ(form.BitBtn2->text(), QStringLiteral("Cancel"));
        EXPECT_EQ(form.BitBtn3->text(), QStringLiteral("Help"));
        // Every control lies inside the client area.
        for (QWidget* w : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
        for (QWidget* w : form.GroupBox1->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_TRUE(form.GroupBox1->rect().contains(w->geometry())) << w->objectName().toStdString();

        // Help opens its topic and leaves the dialog open.
        Click(d, "BitBtn3");
        EXPECT_TRUE(d.isVisible());
        // A box left empty: the dialog stays, without a message.
        TypeInto(d, "Edit1", "secret");
        TypeInto(d, "Edit2", "n3w-pass");
        // Edit3 is still empty here. The list checked after the command holds the dialog alone, so
        // not even the backup question may appear.
        Click(d, "BitBtn1");
        EXPECT_TRUE(d.isVisible());
        // Escape closes it as Cancel.
        TypeInto(d, "Edit3", "n3w-pass");
        // All three boxes now hold acceptable values, so only the way of closing keeps the
        // password from being changed.
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    const QByteArray before = ReadBytes(target);
    Trigger(Form(), "ChangeDocumentPassword1");
    // The single entry covers the entire session: neither Help, nor OK with an empty box, nor
    // Escape may add a recorded box.
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ChangeDialog()});
    EXPECT_EQ(rig.help.topics, QStringList{"Change Document Password"});
    EXPECT_EQ(ReadBytes(target), before);
    EXPECT_EQ(Form().Documents().Document().DocumentPassword, QByteArray("secret"));
    EXPECT_EQ(Ui(Form()).StatusBar1->currentMessage(), target);
}

// Ctrl+G, the menu item and the tool button run the command; each use makes
// a fresh dialog with empty boxes.
TEST_F(ChangePassword, EveryStartMakesAFreshDialog)
{
    OpenTarget();
    Form().show();
    Form().activateWindow();
    // Qt delivers a window shortcut only while its window is active, so the key press below would
    // do nothing without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
    QStringList typed;
    // Unlike OnceDialog, this script serves all three dialogs that follow.
    rig.prompts.OnDialog("TChangeForm", [&](QDialog& d) {
        // Read before typing, so text left in a reused dialog would appear in the second and third
        // entries.
        typed << FindEdit(d, "Edit1")->text();
        TypeInto(d, "Edit1", "left behind");
    });
    // Sent to a child widget, so the shortcut has to work from inside the window and not just from
    // the frame.
    QTest::keyClick(Ui(Form()).Account, Qt::Key_G, Qt::ControlModifier);
    Form().findChild<QAction*>("ChangeDocumentPassword1")->trigger();
    Ui(Form()).ToolButton10->click();
    EXPECT_EQ(rig.prompts.take(), (std::vector<Shown>{ChangeDialog(), ChangeDialog(), ChangeDialog()}));
    EXPECT_EQ(typed, (QStringList{"", "", ""}));
}

TEST_F(ChangePassword, CancelledFileChoiceEndsTheCommand)
{
    // No document is open in this test, so the command starts by asking for a file, and nullopt
    // cancels that dialog.
    OpenDialog1().selectedFile.clear();
    rig.prompts.fileAnswers = {std::nullopt};
    Trigger(Form(), "ChangeDocumentPassword1");
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{OpenFile("Select file that you want to change...", DocumentCommands::OpenFolder())});
    // The filter is not part of the Shown record, so it is checked on the recorded dialog options.
    EXPECT_EQ(rig.prompts.fileDialogs.back().filter, QStringLiteral("Keymarsh Document (*.kmd *.kmd.age)"));
    // The command shares OpenDialog1 with Open, so its own title has to be taken back on the
    // cancelled path too.
    EXPECT_EQ(OpenDialog1().title, QStringLiteral("Open"));
    EXPECT_FALSE(Form().Documents().Document().DocumentLoaded);
}

// The backup dialog proposes "backup_of_" + the target's name once; the next
// Open shows its own title and proposes nothing.
TEST_F(ChangePassword, TheBackupDialogProposesItsNameOnce)
{
    OpenTarget();
    WriteDocument(backup, MakeDocument(3), "secret");
    rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm("secret", "n3w-pass", "n3w-pass"));
    rig.prompts.answers = {PromptButton::Yes, PromptButton::OK};
    rig.prompts.fileAnswers = {backup};
    Trigger(Form(), "ChangeDocumentPassword1");
    // One dialog, not two: the open document is the target, so only the backup is asked for. The
    // assertion guards the indexing below.
    ASSERT_EQ(rig.prompts.fileDialogs.size(), 1u);
    EXPECT_EQ(rig.prompts.fileDialogs[0].title, QStringLiteral("Choose a backup file"));
    EXPECT_EQ(rig.prompts.fileDialogs[0].folder, rig.Path("backups"));
    // The bare file name is proposed, while the folder is passed separately.
    EXPECT_EQ(rig.prompts.fileDialogs[0].selectedFile, QStringLiteral("backup_of_mine.kmd"));
    EXPECT_EQ(rig.prompts.fileDialogs[0].filter, QStringLiteral("Keymarsh Document (*.kmd *.kmd.age)"));

    rig.prompts.fileAnswers = {std::nullopt};
    Trigger(Form(), "Open1");
    // fileDialogs keeps the earlier record, so the Open dialog is the second entry.
    ASSERT_EQ(rig.prompts.fileDialogs.size(), 2u);
    EXPECT_EQ(rig.prompts.fileDialogs[1].title, QStringLiteral("Open"));
    EXPECT_EQ(rig.prompts.fileDialogs[1].selectedFile, QString());
}

// Lines after the descriptions, which no reader uses, survive the re-lock.
TEST_F(ChangePassword, TrailingLinesAreKept)
{
    QList<QByteArray> lines;
    // The first line holds the password itself, which makes it the one line a re-lock has to
    // change.
    for (const char* field : {"secret", "1", "bank", "bob", "pw", "https://bank.example", "note"})
        lines << DocumentCodec::PadField(field);
    // Added without PadField, with an empty line among them, so dropping blank lines or padding
    // these anew would show up.
    lines << "a line of another program"
          << ""
          << "7";
    // EncipherText takes the key and not the password. The file has to open with "secret", whose
    // key is "secre"; the read further down gets its key from DocumentKey instead.
    WriteBytes(target, DocumentCodec::EncipherText(DocumentCodec::JoinLines(lines), "secre"));
    rig.prompts.fileAnswers = {target};
    rig.prompts.answers = {PromptButton::No, PromptButton::OK};
    rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm("secret", "n3w-pass", "n3w-pass"));
    Trigger(Form(), "ChangeDocumentPassword1");
    const QList<QByteArray> after = DocumentCodec::SplitLines(
        DocumentCodec::DecipherText(ReadBytes(target), DocumentCodec::DocumentKey("n3w-pass")));
    // Checked first because after[0] below needs a line to exist, and because a lost or added line
    // would shift the comparison.
    ASSERT_EQ(after.size(), lines.size());
    EXPECT_EQ(DocumentCodec::UnpadLine(after[0]), QByteArray("n3w-pass"));
    // Compares the raw lines with their padding, so re-encoding them to an equal meaning would not
    // be enough.
    EXPECT_EQ(after.mid(1), lines.mid(1));
}

// A re-lock replaces the file whole and keeps its mode, like every save.
TEST_F(ChangePassword, TheFileKeepsItsMode)
{
    // Owner read and write plus group read is mode 0640, the value compared at the end.
    ASSERT_TRUE(
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    OpenTarget();
    rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm("secret", "n3w-pass", "n3w-pass"));
    rig.prompts.answers = {PromptButton::No, PromptButton::OK};
    Trigger(Form(), "ChangeDocumentPassword1");
    EXPECT_EQ(LockOf(target, "secret", "n3w-pass", entries), Lock::New);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The mask keeps the permission, set-id and sticky bits and removes the file type that st_mode
    // also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Failures to read or write end the OK step in the general error box; the
// dialog stays open and neither file has changed.
TEST_F(ChangePassword, FailuresEndTheOkStep)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    OpenTarget();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
    const QString full = disk.Path("full.kmd");
    WriteDocument(full, MakeDocument(3), "secret");
    const QString readOnly = rig.Path("read-only.kmd");
    WriteDocument(readOnly, MakeDocument(3), "secret");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    WriteDocument(backup, MakeDocument(3), "secret");
    // Filled last, since writing full.kmd needs room on the same disk.
    ASSERT_TRUE(disk.Fill());

    struct Case {
        const char* name;
        QString target;
        std::optional<QString> backup; // nullopt: answered No
        // Compared with the last box only; the question and any file dialog before it are not
        // checked here.
        Shown failure;
        Lock backupAfter;
    };
    const QString missing = rig.Path("missing.kmd");
    // The rows also fix the order of work. With a read-only target and a missing backup the error
    // names the backup, so both files are read before either is written. With a backup that can be
    // read, the target's failure comes first and the backup stays as it was.
    const Case cases[] = {
        {"full disk", full, std::nullopt, ScriptedPrompts::GeneralError("Cannot create file " + full), Lock::Old},
        {"missing target", missing, std::nullopt, ScriptedPrompts::GeneralError("Cannot open file " + missing),
         Lock::Old},
        {"missing backup", readOnly, missing, ScriptedPrompts::GeneralError("Cannot open file " + missing), Lock::Old},
        {"target refused, backup chosen", readOnly, backup,
         ScriptedPrompts::GeneralError("Cannot create file " + readOnly), Lock::Old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = ReadBytes(c.target);
        const QStringList diskNames = disk.Names();
        ChangePasswordCommand& command = Form().ChangePassword();
        rig.prompts.answers = {c.backup ? PromptButton::Yes : PromptButton::No};
        if (c.backup)
            rig.prompts.fileAnswers = {*c.backup};
        // ChangeFile is called without the dialog, so the passwords are plain arguments. The false
        // says that the target is not the open document's file, and a false result means the
        // dialog would stay open.
        EXPECT_FALSE(command.ChangeFile(c.target, false, "secret", "n3w-pass", "n3w-pass"));
        const std::vector<Shown> shown = rig.prompts.take();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), c.failure);
        EXPECT_EQ(ReadBytes(c.target), before);
        EXPECT_EQ(disk.Names(), diskNames); // no work file left behind
        EXPECT_EQ(LockOf(backup, "secret", "n3w-pass", entries), c.backupAfter);
    }
    // None of the cases touches mine.kmd, the document that is open, so its password and the
    // status text must be unchanged.
    EXPECT_EQ(Form().Documents().Document().DocumentPassword, QByteArray("secret"));
    EXPECT_EQ(Ui(Form()).StatusBar1->currentMessage(), target);
}

// The failure as the user meets it: the box, then the dialog still open for
// another try.
TEST_F(ChangePassword, AFullDiskLeavesTheFileWholeAndTheDialogOpen)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
    const QString full = disk.Path("full.kmd");
    WriteDocument(full, MakeDocument(3), "secret");
    const QByteArray before = ReadBytes(full);
    ASSERT_TRUE(disk.Fill());
    rig.prompts.fileAnswers = {full};
    // One answer is enough: it goes to the question, and the general error box needs none.
    rig.prompts.answers = {PromptButton::No};
    // Starts as false here, the opposite of the expected value, so a script that did not run fails
    // the test.
    bool stayed = false;
    rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm("secret", "n3w-pass", "n3w-pass", &stayed));
    Trigger(Form(), "ChangeDocumentPassword1");
    EXPECT_TRUE(stayed);
    const std::vector<Shown> shown = rig.prompts.take();
    // The four are the file dialog, the password dialog, the question and the error, which puts
    // the error at index 3.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3], ScriptedPrompts::GeneralError("Cannot create file " + full));
    EXPECT_EQ(ReadBytes(full), before);
    // The single name shows that the failed write has left no work file beside the document.
    EXPECT_EQ(disk.Names(), QStringList{"full.kmd"});
    EXPECT_EQ(Ui(Form()).StatusBar1->currentMessage(), QString());
}

// A full disk under one of the two files: the document's re-lock fails and
// the backup was never touched, or the backup's fails and the document is
// put back byte for byte. Both keep the old password either way.
TEST(ChangePasswordWithBackup, AFullDiskUnderEitherFileChangesNeither)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    const QList<AccountEntry> entries = EntriesOf(MakeDocument(3));
    // In the first run the document's own re-lock fails. In the second it succeeds on the roomy
    // disk and must be undone when the backup's fails.
    for (const bool documentOnFullDisk : {true, false}) {
        SCOPED_TRACE(documentOnFullDisk ? "document on the full disk" : "backup on the full disk");
        MainFormRig rig;
        SmallTmpfs disk;
        ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
        const QString target = documentOnFullDisk ? disk.Path("doc.kmd") : rig.Path("doc.kmd");
        const QString backup =
            documentOnFullDisk ? rig.Path("backups/backup_of_doc.kmd") : disk.Path("backup_of_doc.kmd");
        WriteDocument(target, MakeDocument(3), "secret");
        WriteDocument(backup, MakeDocument(3), "secret");
        // A mode set on purpose, because putting the document back must restore the mode as well
        // as the bytes.
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        const QByteArray targetBytes = ReadBytes(target), backupBytes = ReadBytes(backup);
        ASSERT_TRUE(rig.Open(target, "secret"));
        // Comes after both files are written and the document is open, so the command is the first
        // to meet the full disk.
        ASSERT_TRUE(disk.Fill());
        rig.prompts.take();

        rig.prompts.answers = {PromptButton::Yes};
        rig.prompts.fileAnswers = {backup};
        bool stayed = false;
        rig.prompts.OnceDialog("TChangeForm", TypeAndConfirm("secret", "n3w-pass", "n3w-pass", &stayed));
        Trigger(*rig.form, "ChangeDocumentPassword1");

        const QString full = documentOnFullDisk ? target : backup;
        // Both runs show the same boxes in the same order; only the path in the error tells which
        // file failed.
        EXPECT_EQ(
            rig.prompts.take(),
            (std::vector<Shown>{ChangeDialog(), Question(target), OpenFile("Choose a backup file", rig.Path("backups")),
                                ScriptedPrompts::GeneralError("Cannot create file " + full)}));
        EXPECT_TRUE(stayed);
        EXPECT_EQ(ReadBytes(target), targetBytes);
        EXPECT_EQ(ReadBytes(backup), backupBytes);
        EXPECT_EQ(LockOf(target, "secret", "n3w-pass", entries), Lock::Old);
        EXPECT_EQ(LockOf(backup, "secret", "n3w-pass", entries), Lock::Old);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(disk.Names(), QStringList{QFileInfo(full).fileName()}); // no work file left
        EXPECT_EQ(rig.form->Documents().Document().DocumentPassword, QByteArray("secret"));
        EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), target);
    }
}

// The file work refused step by step: which re-locks and put-backs fail.
struct RefusingFileOps : DocumentFileOps {
    // Paths are compared as text, so a test must list a file exactly as the command passes it.
    QStringList refuseRelock;
    bool refusePutBack = false;
    QString relockWarning; // given with every re-lock that passes
    // Logged before a refusal is decided, so refused attempts are listed too.
    QStringList calls;

    // A refused path returns before the base class is called and leaves the file untouched. Other
    // paths go through the real re-lock, so LockOf can judge the result on disk.
    DocumentCodec::Result Relock(DocumentCodec::RelockFile& file, const QByteArray& newPassword) override
    {
        const QString path = file.Path();
        calls << "relock " + path;
        if (refuseRelock.contains(path))
            return Refused(path);
        DocumentCodec::Result r = DocumentFileOps::Relock(file, newPassword);
        // Replaces whatever warning the real re-lock gave, so the outcome does not depend on the
        // disk the test runs on.
        r.warning = relockWarning;
        return r;
    }
    DocumentCodec::Result PutBack(const QString& path, const QByteArray& bytes) override
    {
        calls << "put back " + path;
        return refusePutBack ? Refused(path) : DocumentFileOps::PutBack(path, bytes);
    }
    // Carries the same message that a real full disk produces, so the command takes its normal
    // failure path.
    static DocumentCodec::Result Refused(const QString& path)
    {
        DocumentCodec::Result r;
        r.status = DocumentCodec::Status::WriteFailure;
        r.message = "Cannot create file " + path;
        return r;
    }
};

// The command on its own, over the test's document and file work, with the
// document commands it asks about the open file and a recorded window.
struct LoneChange {
    // The document, settings, prompts and file work belong to the caller and are passed on by
    // reference, so they must be declared before this object and outlive it.
    LoneChange(AccountDocument& document, Settings& settings, Prompts& prompts, DocumentFileOps& files,
               const QString& folder)
        : store(StoreIn(folder)), documents(document, settings, *store, prompts, files, window),
          command(document, settings, prompts, files, documents, window)
    {
    }
    // Members are built in the order of declaration, and that order matters: documents needs the
    // window and the store, and command needs documents.
    WindowRecorder window;
    std::unique_ptr<SettingsStore> store;
    DocumentCommands documents;
    ChangePasswordCommand command;
};

TEST(ChangePasswordWithBackup, WhatTheSeamRefusesDecidesWhichFileHasWhichPassword)
{
    const QList<AccountEntry> entries = EntriesOf(MakeDocument(3));
    struct Case {
        const char* name;
        bool refuseBackup, refusePutBack;
        // A plain function pointer is enough because the lambdas capture nothing. The paths come
        // in as arguments since the temporary folder does not exist until the case runs.
        std::vector<Shown> (*boxes)(const QString& target, const QString& backup);
        bool closes;
        Lock targetAfter, backupAfter;
        QStringList calls; // %T the target, %B the backup
    };
    // The target is re-locked first and put back only if the backup fails. When the put-back fails
    // as well, the files end under different passwords; the command still counts as done, because
    // the target really has the new one.
    const Case cases[] = {
        {"backup refused, target put back",
         true,
         false,
         [](const QString&, const QString& b) {
             return std::vector<Shown>{ScriptedPrompts::GeneralError("Cannot create file " + b)};
         },
         false,
         Lock::Old,
         Lock::Old,
         {"relock %T", "relock %B", "put back %T"}},
        {"backup refused, put back refused too",
         true,
         true,
         [](const QString& t, const QString& b) {
             return std::vector<Shown>{ScriptedPrompts::GeneralError(
                 "The password of " + t + " was changed, but " + b + " could not be re-locked and " + t
                 + " could not be put back as it was. " + t + " now opens with the new password, " + b
                 + " still with the old one.")};
         },
         true,
         Lock::New,
         Lock::Old,
         {"relock %T", "relock %B", "put back %T"}},
        {"both re-locked",
         false,
         false,
         [](const QString& t, const QString& b) {
             return std::vector<Shown>{Success("Access password of " + t + " and " + b + " successfully changed.")};
         },
         true,
         Lock::New,
         Lock::New,
         {"relock %T", "relock %B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString target = dir.filePath("doc.kmd"), backup = dir.filePath("backup_of_doc.kmd");
        WriteDocument(target, MakeDocument(3), "secret");
        WriteDocument(backup, MakeDocument(3), "secret");
        const QByteArray targetBytes = ReadBytes(target), backupBytes = ReadBytes(backup);
        // Set up by hand to look like a document opened from target, with the file name and
        // password that opening would have left.
        AccountDocument document = MakeDocument(3);
        document.FileName = target;
        document.DocumentPassword = "secret";
        Settings settings;
        // The backup dialog is expected to open in this folder.
        settings.BackupFolder = dir.path();
        ScriptedPrompts prompts;
        RefusingFileOps files;
        if (c.refuseBackup)
            files.refuseRelock = {backup};
        files.refusePutBack = c.refusePutBack;
        LoneChange lone(document, settings, prompts, files, dir.path());
        ChangePasswordCommand& command = lone.command;
        prompts.fileAnswers = {backup};
        // No password dialog is listed, because ChangeFile is called directly.
        std::vector<Shown> expected{Question(target), OpenFile("Choose a backup file", dir.path())};
        prompts.answers = {PromptButton::Yes};
        for (const Shown& box : c.boxes(target, backup)) {
            expected.push_back(box);
            // Only boxes of the Message family take an answer. For "both re-locked" the queue
            // becomes Yes, OK; for a general error it stays at Yes.
            if (box.family == ScriptedPrompts::Family::Message)
                prompts.answers.push_back(PromptButton::OK);
        }

        // The true marks the target as the open document's file, which is why the password in
        // memory is expected to follow it.
        EXPECT_EQ(command.ChangeFile(target, true, "secret", "n3w-pass", "n3w-pass"), c.closes);

        EXPECT_EQ(prompts.take(), expected);
        QStringList calls;
        // Works on a copy of each string, since the case table is const.
        for (const QString& call : c.calls)
            calls << QString(call).replace("%T", target).replace("%B", backup);
        EXPECT_EQ(files.calls, calls);
        EXPECT_EQ(LockOf(target, "secret", "n3w-pass", entries), c.targetAfter);
        EXPECT_EQ(LockOf(backup, "secret", "n3w-pass", entries), c.backupAfter);
        if (c.targetAfter == Lock::Old) {
            EXPECT_EQ(ReadBytes(target), targetBytes);
        }
        if (c.backupAfter == Lock::Old) {
            EXPECT_EQ(ReadBytes(backup), backupBytes);
        }
        // The password the window keeps is the one its file now has.
        EXPECT_EQ(document.DocumentPassword, QByteArray(c.targetAfter == Lock::New ? "n3w-pass" : "secret"));
        // The status text follows the result, not full success: it also appears when the target
        // changed but the backup did not.
        EXPECT_EQ(lone.window.status, c.closes ? QStringList{"Access password changed"} : QStringList{});
    }
}

// A re-lock the disk did not confirm still changes the password, and says so.
TEST(ChangePasswordWithBackup, AnUnconfirmedRelockEndsInAWarning)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("doc.kmd");
    WriteDocument(target, MakeDocument(3), "secret");
    // Has no file name set and is unrelated to target, which matches the false passed to
    // ChangeFile.
    AccountDocument document = MakeDocument(3);
    Settings settings;
    ScriptedPrompts prompts;
    RefusingFileOps files;
    files.relockWarning = "not confirmed";
    LoneChange lone(document, settings, prompts, files, dir.path());
    ChangePasswordCommand& command = lone.command;
    // No is for the question, the first OK for the success box and the second for the warning.
    prompts.answers = {PromptButton::No, PromptButton::OK, PromptButton::OK};
    EXPECT_TRUE(command.ChangeFile(target, false, "secret", "n3w-pass", "n3w-pass"));
    // The success box comes first and the warning after it, so an unconfirmed write does not hide
    // that the password has changed.
    EXPECT_EQ(
        prompts.take(),
        (std::vector<Shown>{Question(target), Success("Access password of " + target + " successfully changed."),
                            ScriptedPrompts::Message(MessageKind::Warning, "not confirmed", {PromptButton::OK})}));
    // Read from disk to show that the warning came with a real change and was not a failure under
    // another name.
    EXPECT_EQ(LockOf(target, "secret", "n3w-pass", EntriesOf(MakeDocument(3))), Lock::New);
}

} // namespace
