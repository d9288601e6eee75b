/*
 * Drives the main window's document commands on real files in temporary folders: opening through
 * the password check, saving, Save As, closing, reopening and ending the program. A rig supplies
 * the form, the settings store and scripted prompts. A test queues button answers, file choices
 * and dialog scripts in the order the command will need them, triggers the command, and then
 * checks the boxes shown, the document's state, the status bar and the bytes on disk. Boxes pile
 * up until they are taken, so a test takes them after its preparations to compare those of the
 * command alone. Other tests bring in outside trouble: planted backup names, a file changed by
 * another program or by kmtool, and a full tmpfs.
 */
#include "Fixtures.h"
#include "MainFormView.h"
#include "OwnNamespace.h"
#include "SmallTmpfs.h"
#include "WaitUntil.h"
#include "core/DocumentCodec.h"
#include "documents/DocumentCommands.h"
#include "documents/TCheckForm.h"
#include "documents/TSetForm.h"
#include "frame/TMainForm.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Shown = ScriptedPrompts::Shown;
using F = ScriptedPrompts::Family;

// Buttons are compared as lists, so their order is part of what is expected.
const QList<PromptButton> kYesNoCancel{PromptButton::Yes, PromptButton::No, PromptButton::Cancel};
const QList<PromptButton> kYesNo{PromptButton::Yes, PromptButton::No};
const QList<PromptButton> kMergeReplaceCancel{PromptButton::Merge, PromptButton::Replace, PromptButton::Cancel};
const QString kSaved = QStringLiteral(
    "Your file has been saved and locked.\r\nPlease remember the password because you will need it for opening.");
// The comparison is exact, down to the doubled \r in this text and the next.
const QString kAskKnown =
    QStringLiteral("Click Yes if you have a backup file and you want to save it too, otherwise click No.\r\r\n"
                   "Notes : if you don't want to see this dialog again, you may change the backup file options.");
const QString kAskNew = QStringLiteral("Create a backup file ?\r\r\nNotes : if you don't want to see this dialog "
                                       "again, you may change the backup file options.");

Shown Exec(const char* title, const char* name)
{
    // The window title goes into the caption and the class name into the text, which is why
    // NoLostChanges looks for "TCheckForm" in the text.
    return {F::Exec, QString::fromLatin1(title), QString::fromLatin1(name), {}};
}

// A copy of what a command may change in the document, to be taken before and compared as a whole
// afterwards. loaded is separate from having entries: closing leaves no entries but loaded true,
// while a cancelled Open keeps the entries and clears loaded.
struct DocState {
    QList<AccountEntry> entries;
    QString fileName;
    QByteArray password;
    bool modified;
    bool loaded;
    bool operator==(const DocState&) const = default;
};

// Lets a failed comparison print readable states. Entries are given by number only, so two states
// that differ just inside an entry print the same.
std::ostream& operator<<(std::ostream& os, const DocState& s)
{
    return os << s.entries.size() << " entries, \"" << s.fileName.toStdString() << "\", pw \""
              << s.password.toStdString() << "\", modified " << s.modified << ", loaded " << s.loaded;
}

DocState StateOf(TMainForm& f)
{
    const AccountDocument& d = f.Documents().Document();
    return {EntriesOf(d), d.FileName, d.DocumentPassword, d.Modified, d.DocumentLoaded};
}

// A document as the wizard leaves it: modified, no file, no known password.
void MakeNewDocument(TMainForm& f, int n)
{
    const AccountDocument made = MakeDocument(n);
    f.Documents().Document().ReplaceEntries(EntriesOf(made));
    f.Documents().Document().Modified = true;
}

class MainWindowDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file is written but not opened; a test opens it with OpenFixture or runs the
        // password check itself.
        file = rig.Path("mine.kmd");
        WriteDocument(file, MakeDocument(3), "secret");
    }
    // Opens the fixture and forgets the boxes shown.
    void OpenFixture()
    {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(rig.Open(file, "secret"));
        rig.prompts.take();
    }
    // The name is built from the file name alone, so documents of the same name in different
    // folders share one backup path.
    QString Backup(const QString& path) { return rig.Path("backups/backup_of_") + QFileInfo(path).fileName(); }

    MainFormRig rig;
    QString file;
};

TEST_F(MainWindowDocuments, PasswordCheckInstallsTheDocument)
{
    TMainForm& f = *rig.form;
    // Both leftovers, the Modified flag and the text in edit2, have to be gone once the file is
    // open.
    f.Documents().Document().Modified = true;
    Ui(f).edit2->setText("stale");
    ASSERT_TRUE(rig.Open(file, "secret"));
    EXPECT_EQ(StateOf(f), (DocState{EntriesOf(MakeDocument(3)), file, "secret", false, true}));
    EXPECT_EQ(Ui(f).StatusBar1->currentMessage(), file);
    EXPECT_EQ(Ui(f).Account->count(), 3);
    EXPECT_EQ(Ui(f).Account->itemText(0), QStringLiteral("Account 01"));
    EXPECT_EQ(Ui(f).Account->itemText(2), QStringLiteral("Account 03"));
    // The list is filled, but no account is chosen yet.
    EXPECT_EQ(Ui(f).Account->currentText(), QString());
    EXPECT_EQ(Ui(f).edit2->text(), QString());
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Password Check", "TCheckForm")});
}

TEST_F(MainWindowDocuments, WrongPasswordThreeTimesThenRight)
{
    std::vector<QString> kept;
    rig.prompts.OnceDialog("TCheckForm", [&](QDialog& d) {
        // One wrong throughout, one wrong in case, one cut short by a letter: the check has to
        // compare the whole password, case included.
        for (const char* wrong : {"nope", "Secret", "secre"}) {
            TypeInto(d, "Edit1", wrong);
            Click(d, "BitBtn1");
            // A click is worked off at once, so a dialog still visible here has refused the
            // password, and the next try types into the same box.
            ASSERT_TRUE(d.isVisible());
            kept.push_back(FindEdit(d, "Edit1")->text());
        }
        TypeInto(d, "Edit1", "secret");
        Click(d, "BitBtn1");
    });
    ASSERT_TRUE(rig.form->Documents().RunPasswordCheck(file));
    const Shown invalid = ScriptedPrompts::Plain("Invalid password", "Please enter the password again.");
    // The dialog's own entry comes first because it is recorded before the script inside it runs;
    // each wrong try then adds one box.
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{Exec("Password Check", "TCheckForm"), invalid, invalid, invalid}));
    EXPECT_EQ(kept, (std::vector<QString>{"nope", "Secret", "secre"})); // the typed text stays
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 3);
}

TEST_F(MainWindowDocuments, CancelledCheckChangesNothing)
{
    OpenFixture();
    const DocState before = StateOf(*rig.form);
    const QString other = rig.Path("other.kmd");
    WriteDocument(other, MakeDocument(1), "other1");
    rig.prompts.OnceDialog("TCheckForm", [](QDialog& d) {
        // The password is the right one for this file, so nothing but the Cancel click keeps the
        // document from being replaced.
        TypeInto(d, "Edit1", "other1");
        Click(d, "BitBtn2");
    });
    EXPECT_FALSE(rig.form->Documents().RunPasswordCheck(other));
    EXPECT_EQ(StateOf(*rig.form), before);
    // A following save writes to the document's own file.
    rig.prompts.take();
    // Were the checked path or password kept in spite of the Cancel, this save would go to
    // other.kmd or lock mine.kmd with "other1".
    Trigger(*rig.form, "Save1");
    EXPECT_EQ(ReadEntries(file, "secret"), EntriesOf(MakeDocument(3)));
    EXPECT_EQ(ReadEntries(other, "other1"), EntriesOf(MakeDocument(1)));
}

TEST_F(MainWindowDocuments, CheckDialogLook)
{
    rig.prompts.OnceDialog("TCheckForm", [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Password Check"));
        EXPECT_EQ(d.size(), QSize(209, 83));
        auto* check = static_cast<TCheckForm*>(&d);
        EXPECT_EQ(check->Label1->text(), QStringLiteral("Enter Document Password :"));
        EXPECT_EQ(check->Edit1->echoMode(), QLineEdit::Password);
        EXPECT_EQ(check->Edit1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, check->Edit1), '*');
        EXPECT_EQ(check->Edit1->text(), QString());
        EXPECT_EQ(check->BitBtn1->text(), QStringLiteral("OK"));
        EXPECT_TRUE(check->BitBtn1->isDefault());
        EXPECT_EQ(check->BitBtn2->text(), QStringLiteral("Cancel"));
        // A character with no single-byte form cannot be typed.
        check->Edit1->insert(QStringLiteral("ab\u20ac"));
        // U+20AC counts as having such a form and stays; U+0416 does not, so this insert leaves
        // the text as it was.
        check->Edit1->insert(QStringLiteral("\u0416"));
        EXPECT_EQ(check->Edit1->text(), QStringLiteral("ab\u20ac"));
    });
    rig.form->Documents().RunPasswordCheck(file);
}

TEST_F(MainWindowDocuments, UnreadableFilesKeepTheDialogOpen)
{
    QDir(rig.dir.path()).mkdir("folder.kmd");
    // Files that open under the password but whose contents are cut short or
    // wrong.
    const QByteArray key = DocumentCodec::DocumentKey("secret");
    // Pads, joins and enciphers the fields as a document has them. The password in the first field
    // is right, so the password check passes and the reading fails later.
    auto locked = [&](const QList<QByteArray>& fields) {
        QList<QByteArray> lines;
        for (const QByteArray& f : fields)
            lines << DocumentCodec::PadField(f);
        return DocumentCodec::EncipherText(DocumentCodec::JoinLines(lines), key);
    };
    // The second field promises three entries, but the lines end after index 2: "secret" is 0, "3"
    // is 1 and "a" is 2. The next read asks for index 3, hence the 3 in the expected message.
    WriteBytes(rig.Path("short.kmd"), locked({"secret", "3", "a"}));
    WriteBytes(rig.Path("count.kmd"), locked({"secret", "x1"}));
    // Opening a FIFO for reading waits for a writer, and none comes here; /dev/zero below has no
    // end. Both have to be refused before any reading starts, or this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(rig.Path("fifo.kmd")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", rig.Path("zero.kmd")));
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {rig.Path("missing.kmd"), "Cannot open file " + rig.Path("missing.kmd")},
        {rig.Path("folder.kmd"), "Cannot open file " + rig.Path("folder.kmd")},
        {rig.Path("fifo.kmd"), "Cannot open file " + rig.Path("fifo.kmd")}, // once froze the check
        {rig.Path("zero.kmd"), "Cannot open file " + rig.Path("zero.kmd")}, // once read without end
        {rig.Path("short.kmd"), "List index out of bounds (3)"},
        {rig.Path("count.kmd"), "'x1' is not a valid integer value"},
    };
    OpenFixture();
    // Taken once before the loop: a failed check must leave the opened document alone, and the
    // failures must not add up over the cases.
    const DocState before = StateOf(*rig.form);
    for (const Case& c : cases) {
        bool stayedOpen = false;
        rig.prompts.OnceDialog("TCheckForm", [&](QDialog& d) {
            TypeInto(d, "Edit1", "secret");
            Click(d, "BitBtn1");
            // Read before the Cancel click, which closes the dialog in any case.
            stayedOpen = d.isVisible();
            Click(d, "BitBtn2");
        });
        EXPECT_FALSE(rig.form->Documents().RunPasswordCheck(c.path)) << c.path.toStdString();
        EXPECT_TRUE(stayedOpen) << c.path.toStdString();
        const std::vector<Shown> shown = rig.prompts.take();
        // The dialog's own entry, then the error. The assertion guards the index below.
        ASSERT_EQ(shown.size(), 2u) << c.path.toStdString();
        EXPECT_EQ(shown[1].family, F::GeneralError);
        EXPECT_EQ(shown[1].caption, QStringLiteral("Keymarsh 2000"));
        EXPECT_EQ(shown[1].text, Prompts::GeneralErrorText(c.message));
        EXPECT_EQ(StateOf(*rig.form), before) << c.path.toStdString();
    }
}

TEST_F(MainWindowDocuments, SaveOfAnOpenedDocumentIsSilentWithBackup)
{
    OpenFixture();
    // OpenFixture leaves Modified false, and still this save runs and makes the backup. A document
    // whose password is known is saved even when unchanged, unlike the one in
    // NewDocumentSavesThroughSetPassword.
    Trigger(*rig.form, "Save1");
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(ReadEntries(file, "secret"), EntriesOf(MakeDocument(3)));
    EXPECT_EQ(ReadBytes(Backup(file)), ReadBytes(file));
    // Qt packs owner, user, group and other into one hex digit each. The mask drops the user digit
    // (0x0700), which describes the current user, and keeps the rest, so the comparison amounts to
    // mode 0600.
    const auto unixBits = QFileDevice::Permissions(0x7077);
    EXPECT_EQ(QFileInfo(Backup(file)).permissions() & unixBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(QFileInfo(file).permissions() & unixBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(rig.form->Documents().ReopenCaption(), file);
    EXPECT_EQ(rig.store->ReadLastSavedFile(), file);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), file);
}

TEST_F(MainWindowDocuments, BackupChoices)
{
    struct Case {
        // An int, so that values outside the enum can be tried as well: 7 and -1 have to act like
        // "no backup" and ask nothing.
        int choice;
        std::vector<PromptButton> answers;
        bool known;
        std::vector<Shown> shown;
        bool backup;
    };
    const Shown askKnown = ScriptedPrompts::Message(MessageKind::Confirm, kAskKnown, kYesNo);
    const Shown askNew = ScriptedPrompts::Message(MessageKind::Confirm, kAskNew, kYesNo);
    // 0 makes the backup unasked, 1 makes none, 2 asks. With known false the document is a new
    // one, whose question has its own wording.
    const Case cases[] = {
        {0, {}, true, {}, true},
        {1, {}, true, {}, false},
        {2, {PromptButton::Yes}, true, {askKnown}, true},
        {2, {PromptButton::No}, true, {askKnown}, false},
        {2, {PromptButton::Yes}, false, {askNew}, true},
        {7, {}, true, {}, false},
        {-1, {}, true, {}, false},
    };
    for (const Case& c : cases) {
        // A rig for each case, so that a backup or an answer left from one case cannot decide the
        // next.
        MainFormRig r;
        const QString path = r.Path("c.kmd");
        r.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice(c.choice);
        if (c.known) {
            WriteDocument(path, MakeDocument(2), "pass1");
            ASSERT_TRUE(r.Open(path, "pass1"));
            r.prompts.take();
            r.prompts.answers.assign(c.answers.begin(), c.answers.end());
            EXPECT_EQ(r.form->Documents().SaveWithPassword("pass1", false), SaveOutcome::Saved);
        } else {
            MakeNewDocument(*r.form, 2);
            r.prompts.fileAnswers = {path};
            r.prompts.answers.assign(c.answers.begin(), c.answers.end());
            EXPECT_EQ(r.form->Documents().SaveWithPassword("pass1", false), SaveOutcome::Saved);
            // A new document shows the file dialog first. It is checked here and cut off, and the
            // rest is put back into the prompts, so that both branches end in the same comparison
            // below.
            std::vector<Shown> shown = r.prompts.take();
            ASSERT_FALSE(shown.empty());
            EXPECT_EQ(shown.front().family, F::SaveFile);
            EXPECT_EQ(shown.front().caption, QStringLiteral("Save Database File"));
            shown.erase(shown.begin());
            r.prompts.shown = shown;
        }
        EXPECT_EQ(r.prompts.take(), c.shown) << "choice " << c.choice;
        EXPECT_EQ(QFile::exists(r.Path("backups/backup_of_c.kmd")), c.backup) << "choice " << c.choice;
    }
}

TEST_F(MainWindowDocuments, NewDocumentSavesThroughSetPassword)
{
    TMainForm& f = *rig.form;
    MakeNewDocument(f, 2);
    const QString target = rig.Path("new.kmd");
    // The script types the password twice and confirms. The file dialog comes up while Set
    // Password is still open, so the file answer has to be queued before the trigger.
    rig.prompts.OnceDialog("TSetForm", SetPassword("lock1", "lock1"));
    rig.prompts.fileAnswers = {target};
    Trigger(f, "Save1");
    std::vector<Shown> shown = rig.prompts.take();
    // The expected order is Set Password, the file dialog, the confirmation. No backup question
    // appears, although the backup is made.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], Exec("Set Password", "TSetForm"));
    EXPECT_EQ(shown[1].family, F::SaveFile);
    EXPECT_EQ(shown[1].caption, QStringLiteral("Save Database File"));
    EXPECT_EQ(shown[2], ScriptedPrompts::Plain("Confirmation", kSaved));
    EXPECT_EQ(rig.prompts.fileDialogs.back().filter,
              QStringLiteral("Keymarsh Document (*.kmd);;Sealed document (*.kmd.age)"));
    EXPECT_EQ(rig.prompts.fileDialogs.back().defaultSuffix, QStringLiteral("kmd"));
    EXPECT_EQ(rig.prompts.fileDialogs.back().typeSuffixes, (QStringList{"kmd", "kmd.age"}));
    EXPECT_TRUE(rig.prompts.fileDialogs.back().confirmOverwrite);
    // The password locks the file but is not the document's.
    EXPECT_EQ(StateOf(f), (DocState{EntriesOf(MakeDocument(2)), target, "", false, false}));
    EXPECT_EQ(ReadEntries(target, "lock1"), EntriesOf(MakeDocument(2)));
    EXPECT_EQ(ReadBytes(rig.Path("backups/backup_of_new.kmd")), ReadBytes(target));
    EXPECT_EQ(Ui(f).StatusBar1->currentMessage(), target);

    Trigger(f, "Save1"); // nothing changed: nothing happens
    EXPECT_TRUE(rig.prompts.take().empty());
    f.Documents().Document().Modified = true;
    // The file name is known by now but the password is not, so a changed document has to go
    // through Set Password again. No file answer is queued, as the script aborts before one is
    // needed.
    rig.prompts.OnceDialog("TSetForm", [](QDialog& d) { Click(d, "Button2"); });
    Trigger(f, "Save1"); // changed again: the dialog once more
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Set Password", "TSetForm")});
    EXPECT_TRUE(f.Documents().Document().Modified);
}

TEST_F(MainWindowDocuments, SetPasswordChecks)
{
    MakeNewDocument(*rig.form, 1);
    std::vector<Shown> afterEach;
    rig.prompts.OnceDialog("TSetForm", [&](QDialog& d) {
        auto* form = static_cast<TSetForm*>(&d);
        EXPECT_EQ(form->size(), QSize(281, 124));
        EXPECT_EQ(form->Label1->text(), QStringLiteral("For security purpose, you have to lock your document"));
        EXPECT_EQ(form->Label2->text(), QStringLiteral("Password"));
        EXPECT_EQ(form->Label3->text(), QStringLiteral("Verify"));
        EXPECT_EQ(form->Button1->text(), QStringLiteral("&Save now"));
        EXPECT_EQ(form->Button2->text(), QStringLiteral("&Abort"));
        EXPECT_EQ(form->Edit1->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->Edit2->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form->Edit2->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, form->Edit2), '*');
        struct Try {
            const char* p;
            const char* v;
        };
        // Three letters are too few; then an empty verification, one that differs in a letter, and
        // one that differs in case. Each try leaves the dialog open, but the four give three
        // boxes: one of the "abcd" tries is turned down without a box.
        for (const Try& t : {Try{"abc", "abc"}, Try{"abcd", ""}, Try{"abcd", "abce"}, Try{"abcd", "ABCD"}}) {
            TypeInto(d, "Edit1", t.p);
            TypeInto(d, "Edit2", t.v);
            Click(d, "Button1");
            EXPECT_TRUE(d.isVisible()) << t.p << "/" << t.v;
        }
        Click(d, "Button2");
        EXPECT_FALSE(d.isVisible());
        // The dialog's own result code, which RunSetPassword below hands on as
        // SaveOutcome::Aborted.
        EXPECT_EQ(d.result(), TSetForm::AbortResult);
    });
    EXPECT_EQ(rig.form->Documents().RunSetPassword(), SaveOutcome::Aborted);
    const Shown notMatched = ScriptedPrompts::Plain("Not matched", "Please verify the password.");
    EXPECT_EQ(
        rig.prompts.take(),
        (std::vector<Shown>{Exec("Set Password", "TSetForm"),
                            ScriptedPrompts::Plain("Invalid password", "You must enter at least four characters."),
                            notMatched, notMatched}));
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
    EXPECT_EQ(rig.form->Documents().Document().FileName, QString());
}

TEST_F(MainWindowDocuments, SetPasswordBoxesAreEmptiedAtEachShowing)
{
    MakeNewDocument(*rig.form, 1);
    rig.prompts.OnceDialog("TSetForm", [](QDialog& d) {
        TypeInto(d, "Edit1", "first");
        TypeInto(d, "Edit2", "first");
        Click(d, "Button2");
    });
    Trigger(*rig.form, "Save1");
    // The abort left the document modified, so Save1 shows the dialog a second time; nothing typed
    // at the first showing may come back.
    rig.prompts.OnceDialog("TSetForm", [](QDialog& d) {
        EXPECT_EQ(FindEdit(d, "Edit1")->text(), QString());
        EXPECT_EQ(FindEdit(d, "Edit2")->text(), QString());
        // No widget has the focus while its window is not the active one, as can happen without a
        // window manager, so the focus counts only when the dialog is active.
        EXPECT_TRUE(FindEdit(d, "Edit1")->hasFocus() || !d.isActiveWindow());
    });
    Trigger(*rig.form, "Save1");
}

TEST_F(MainWindowDocuments, FileChoiceCancelledAbortsTheSave)
{
    MakeNewDocument(*rig.form, 1);
    rig.form->Documents().Document().Modified = false; // the save step sets it again
    rig.form->Documents().Document().Modified = true;
    bool closed = false;
    rig.prompts.OnceDialog("TSetForm", [&](QDialog& d) {
        SetPassword("lock1", "lock1")(d);
        // A cancelled file choice closes Set Password as well, without another click. A failed
        // write keeps it open; see WriteFailureKeepsSetPasswordOpen.
        closed = !d.isVisible();
    });
    // nullopt is the file dialog being cancelled.
    rig.prompts.fileAnswers = {std::nullopt};
    Trigger(*rig.form, "Save1");
    EXPECT_TRUE(closed);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), QStringLiteral("Save aborted"));
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
    EXPECT_EQ(rig.form->Documents().Document().FileName, QString());
}

TEST_F(MainWindowDocuments, WriteFailureKeepsSetPasswordOpen)
{
    MakeNewDocument(*rig.form, 1);
    const QString target = rig.Path("no/such/folder/x.kmd");
    bool stayed = false;
    rig.prompts.OnceDialog("TSetForm", [&](QDialog& d) {
        SetPassword("lock1", "lock1")(d);
        // Read between the failed save and the Abort click, the one moment at which an open dialog
        // proves anything.
        stayed = d.isVisible();
        Click(d, "Button2");
    });
    rig.prompts.fileAnswers = {target};
    Trigger(*rig.form, "Save1");
    EXPECT_TRUE(stayed);
    const std::vector<Shown> shown = rig.prompts.take();
    // Set Password, the file dialog, then the error.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], ScriptedPrompts::GeneralError("Cannot create file " + target));
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
    // The chosen path is not taken over when the first save fails. Save As of an opened document
    // differs here: SaveAsCancelledOrFailing expects the bad path to stay.
    EXPECT_EQ(rig.form->Documents().Document().FileName, QString());
    EXPECT_EQ(rig.form->Documents().ReopenCaption(), QStringLiteral("no file"));
}

TEST_F(MainWindowDocuments, MissingBackupFolderFailsTheSaveAfterTheFile)
{
    OpenFixture();
    // A folder the user chose is not made when it is missing, so the copy has to fail.
    rig.form->Options().CurrentSettings().BackupFolder = rig.Path("gone");
    rig.form->Documents().Document().Modified = true;
    Trigger(*rig.form, "Save1");
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::GeneralError(
                                      "Cannot create file " + rig.Path("gone") + "/backup_of_mine.kmd")});
    // The document is written before the copy is tried. The file and the last saved entry
    // therefore stand, while Modified stays set because the save as a whole failed.
    EXPECT_EQ(ReadEntries(file, "secret"), EntriesOf(MakeDocument(3)));
    EXPECT_EQ(rig.store->ReadLastSavedFile(), file);
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
}

mode_t LinkModeOf(const QString& path)
{
    // lstat looks at the name itself and does not follow a link, so a planted link shows as a link
    // and not as its target. The result holds the file type and the permission bits together, and
    // 0 means that nothing could be read there; S_ISREG and S_ISDIR are false for it.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// The backup is the program's own file: whatever another user planted under
// its name is replaced by a new regular file, never written through, and a
// folder there refuses the backup.
TEST(PlantedBackupName, NothingBehindItIsWritten)
{
    enum class Planted { LinkToFile, DanglingLink, LinkToFolder, SecondName, Fifo, Folder };
    struct Case {
        const char* name;
        Planted planted;
        bool saved;
    };
    const Case cases[] = {
        {"link to a read-only file", Planted::LinkToFile, true},
        {"dangling link", Planted::DanglingLink, true},
        {"link to a folder", Planted::LinkToFolder, true},
        {"second name of another file", Planted::SecondName, true},
        {"FIFO", Planted::Fifo, true},
        {"folder", Planted::Folder, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainFormRig rig;
        const QString file = rig.Path("mine.kmd"), backup = rig.Path("backups/backup_of_mine.kmd");
        const QString victim = rig.Path("elsewhere/victim.txt"), gone = rig.Path("elsewhere/gone.txt");
        QDir(rig.dir.path()).mkpath("elsewhere/folder");
        WriteBytes(victim, "another user's file");
        // A process running as root may write to the file in spite of this mode, so the contents
        // are compared below. The mode is compared too, since setting 0600 through a link would
        // change it here.
        ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0444), 0);
        WriteDocument(file, MakeDocument(3), "secret");
        const QByteArray name = QFile::encodeName(backup);
        switch (c.planted) {
        // Each kind would betray a write through the name in its own way: the victim's bytes or
        // mode change, gone.txt appears, or a file turns up in elsewhere/folder. A second name
        // shares the victim's inode, so writing in place would alter the victim although no link
        // is followed.
        case Planted::LinkToFile: ASSERT_TRUE(QFile::link(victim, backup)); break;
        case Planted::DanglingLink: ASSERT_TRUE(QFile::link(gone, backup)); break;
        case Planted::LinkToFolder: ASSERT_TRUE(QFile::link(rig.Path("elsewhere/folder"), backup)); break;
        case Planted::SecondName: ASSERT_EQ(::link(QFile::encodeName(victim).constData(), name.constData()), 0); break;
        case Planted::Fifo: ASSERT_EQ(::mkfifo(name.constData(), 0666), 0); break;
        case Planted::Folder: ASSERT_TRUE(QDir().mkdir(backup)); break;
        }
        ASSERT_TRUE(rig.Open(file, "secret"));
        rig.prompts.take();
        rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Always;
        rig.form->Documents().Document().Modified = true;

        // If the save does block, SIGALRM ends the whole test program after 20 seconds instead of
        // leaving it hanging. alarm(0) calls it off, so that later tests are not hit.
        alarm(20); // a write through the FIFO would block
        Trigger(*rig.form, "Save1");
        alarm(0);

        EXPECT_EQ(ReadBytes(victim), QByteArray("another user's file"));
        EXPECT_EQ(LinkModeOf(victim) & 07777, 0444u);
        EXPECT_FALSE(QFileInfo::exists(gone));
        EXPECT_EQ(QDir(rig.Path("elsewhere/folder")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{});
        if (c.saved) {
            EXPECT_TRUE(rig.prompts.take().empty());
            // The name now stands for a regular file of its own with mode 0600, not for what was
            // planted.
            EXPECT_TRUE(S_ISREG(LinkModeOf(backup)));
            EXPECT_EQ(LinkModeOf(backup) & 07777, 0600u);
            if (S_ISREG(LinkModeOf(backup))) { // a FIFO left there would block the read
                EXPECT_EQ(ReadBytes(backup), ReadBytes(file));
            }
            EXPECT_FALSE(rig.form->Documents().Document().Modified);
        } else {
            // A folder cannot be replaced by a file, so this case ends in the error. The folder
            // stays, with nothing put inside it, and Modified stays set.
            EXPECT_EQ(rig.prompts.take(),
                      std::vector<Shown>{ScriptedPrompts::GeneralError("Cannot create file " + backup)});
            EXPECT_TRUE(S_ISDIR(LinkModeOf(backup)));
            EXPECT_EQ(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
            EXPECT_TRUE(rig.form->Documents().Document().Modified);
        }
        // This holds for the folder case too: the document is written before the backup fails.
        EXPECT_EQ(ReadEntries(file, "secret"), EntriesOf(MakeDocument(3)));
    }
}

// A file-sync program or kmtool may change the open document's file; a
// save never replaces such a change without asking.
TEST_F(MainWindowDocuments, AFileChangedByAnotherProgramIsNotSilentlyReplaced)
{
    const QString changed = "The file " + file
                            + " was changed by another program since it was opened. Merge its accounts into this copy, "
                              "or replace it with this copy?";
    const QString removed =
        "The file " + file + " was removed by another program since it was opened. Save this copy there again?";
    struct Case {
        const char* label;
        // Runs after the document was opened and edited and before it is saved, on the document's
        // file.
        std::function<void(const QString&)> meanwhile;
        QString question; // empty: none asked
        QList<PromptButton> buttons;
        PromptButton answer;
        bool replaced;
    };
    // Re-locking changes the bytes but not the accounts, which is enough for the question to be
    // asked.
    const auto relock = [](const QString& f) {
        ASSERT_TRUE(DocumentCodec::RelockFile::Run(f, "secret", "other").ok());
    };
    const auto touch = [](const QString& f) {
        QFile touched(f);
        // ReadWrite keeps the contents; WriteOnly alone would empty the file.
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // A minute ahead, so the new time is sure to differ from the one seen at opening. The
        // bytes are the same, and then no question is expected: the contents decide, not the time.
        ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    };
    // In the two rows without a question the answer stays in the queue unused.
    const Case cases[] = {
        {"untouched", [](const QString&) {}, {}, {}, PromptButton::Yes, true},
        {"re-locked, Cancel", relock, changed, kMergeReplaceCancel, PromptButton::Cancel, false},
        {"re-locked, Replace", relock, changed, kMergeReplaceCancel, PromptButton::Replace, true},
        {"removed, No", [](const QString& f) { QFile::remove(f); }, removed, kYesNo, PromptButton::No, false},
        {"removed, Yes", [](const QString& f) { QFile::remove(f); }, removed, kYesNo, PromptButton::Yes, true},
        {"same bytes, new time", touch, {}, {}, PromptButton::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Written and opened anew each round, since the round before may have re-locked, replaced
        // or removed the file.
        WriteDocument(file, MakeDocument(3), "secret");
        OpenFixture();
        rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
        rig.form->Documents().Document().SetField(0, AccountField::Password, "mine");
        rig.form->Documents().Document().Modified = true;
        c.meanwhile(file);
        // Taken after the other program's change. In the removed case there is no file now, and
        // after No there must still be none.
        const QByteArray theirs = ReadBytes(file);
        rig.prompts.answers = {c.answer};
        const SaveOutcome outcome = rig.form->Documents().SaveDocument();
        const std::vector<Shown> shown = rig.prompts.take();
        if (c.question.isEmpty()) {
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_EQ(shown, std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, c.question, c.buttons)});
        }
        if (c.replaced) {
            EXPECT_EQ(outcome, SaveOutcome::Saved);
            // Reading with "secret" also shows which password locks the result: the document's
            // own, not the "other" the file had been re-locked with.
            EXPECT_EQ(ReadEntries(file, "secret").at(0).Password, QByteArray("mine"));
            EXPECT_FALSE(rig.form->Documents().Document().Modified);
        } else {
            EXPECT_EQ(outcome, SaveOutcome::Aborted);
            EXPECT_EQ(ReadBytes(file), theirs); // the other program's file, byte for byte
            EXPECT_TRUE(rig.form->Documents().Document().Modified);
            EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), QStringLiteral("Save aborted"));
        }
        // Drops an unused answer, so that the next round's opening cannot pick it up.
        rig.prompts.answers.clear();
    }
}

// A change another program makes while the merge's conflict form is open is
// asked about again before the save, never written over.
TEST_F(MainWindowDocuments, AChangeMadeWhileTheConflictFormIsOpenIsAskedAboutAgain)
{
    // User, address and notes are the same in each entry, so the password is the one thing two
    // versions can differ in.
    const auto E = [](const char* name, const char* password) {
        return AccountEntry{name, "user", password, "https://example.org", "notes"};
    };
    const QString changed = "The file " + file
                            + " was changed by another program since it was opened. Merge its accounts into this copy, "
                              "or replace it with this copy?";
    WriteDocument(file, DocumentOf({E("bank", "1"), E("mail", "old")}), "secret");
    OpenFixture();
    rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
    AccountDocument& document = rig.form->Documents().Document();
    document.SetField(0, AccountField::Password, "mine");
    document.Modified = true;
    // The password of bank was "1" at opening, is "mine" in this copy and "theirs" in the file.
    // Both sides changed it, so the merge has to open the conflict form. mail is unchanged on both
    // sides and raises no conflict.
    WriteDocument(file, DocumentOf({E("bank", "theirs"), E("mail", "old")}), "secret");

    QByteArray kmtoolErr;
    // -1 until the script below has run, so a conflict form that did not open fails the check of
    // the exit code.
    int kmtoolCode = -1;
    // The first Merge answers the change made above, the second the change kmtool makes while the
    // form is open.
    rig.prompts.answers = {PromptButton::Merge, PromptButton::Merge};
    rig.prompts.OnceDialog("TConflictForm", [&](QDialog& d) {
        QProcess kmtool;
        kmtool.start(QStringLiteral(KMTOOL_PATH), {"add", file, "ThirdC"});
        ASSERT_TRUE(kmtool.waitForStarted(10000));
        // kmtool reads the document's password and then the new account's from its input, one per
        // line; closing the channel marks the end.
        kmtool.write("secret\nthird-pw\n");
        kmtool.closeWriteChannel();
        ASSERT_TRUE(kmtool.waitForFinished(30000));
        kmtoolCode = kmtool.exitCode();
        kmtoolErr = kmtool.readAllStandardError();
        Click(d, "KeepBoth");
    });
    // The merge of the new version asks nothing about bank again: its
    // version is in the document already, as "bank (2)".
    EXPECT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    EXPECT_EQ(kmtoolCode, 0) << kmtoolErr.constData();

    int asked = 0;
    // Counts this question only, because the list also holds the entry of the conflict form.
    for (const Shown& s : rig.prompts.take())
        asked += s == ScriptedPrompts::Message(MessageKind::Confirm, changed, kMergeReplaceCancel);
    EXPECT_EQ(asked, 2);
    const QList<AccountEntry> saved = ReadEntries(file, "secret");
    // Returns an empty entry for a name that is not there, so a missing account shows up as a
    // wrong password and not as a failed access.
    const auto named = [&](const QByteArray& name) {
        for (const AccountEntry& e : saved)
            if (e.AccountName == name)
                return e;
        return AccountEntry{};
    };
    EXPECT_EQ(named("ThirdC").Password, QByteArray("third-pw"));
    EXPECT_EQ(named("bank").Password, QByteArray("mine"));
    EXPECT_EQ(named("mail").Password, QByteArray("old"));
    EXPECT_EQ(named("bank (2)").Password, QByteArray("theirs"));
    // bank, mail, bank (2) and ThirdC. A fifth entry would mean that the second merge had added
    // one of them again.
    EXPECT_EQ(saved.size(), 4);
    EXPECT_FALSE(document.Modified);
}

// kmtool held by strace at its rename, after its check: the save waits for
// its lock, then finds the file changed and asks, instead of writing first
// and being overwritten by kmtool's rename.
TEST_F(MainWindowDocuments, ASaveWhileKmtoolWritesWaitsAndAsks)
{
    OpenFixture();
    rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
    AccountDocument& document = rig.form->Documents().Document();
    document.SetField(0, AccountField::Password, "mine");
    document.Modified = true;

    QProcess kmtool;
    // strace holds the rename back for 2000000 microseconds, that is 2 seconds, on entry to the
    // call. The filter names rename alone: if kmtool moved its file with another system call it
    // would not be held, and the test would lose its timing.
    kmtool.start("strace", {"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename", "-e",
                            "inject=rename:delay_enter=2000000", QStringLiteral(KMTOOL_PATH), "add", file, "ThirdC"});
    ASSERT_TRUE(kmtool.waitForStarted(10000));
    kmtool.write("secret\nthird-pw\n");
    ASSERT_TRUE(kmtool.waitForBytesWritten(10000));
    kmtool.closeWriteChannel();
    const auto workFiles = [&] {
        // The new contents lie under this name until the rename moves them over the document.
        return QDir(rig.dir.path()).entryList({".mine.kmd.kmsave-*"}, QDir::Files | QDir::Hidden);
    };
    // Once the work file is there kmtool is past its check and close to the held rename, so the
    // save below has to start within those 2 seconds.
    ASSERT_TRUE(WaitUntil([&] { return !workFiles().isEmpty(); }, 10000));

    rig.prompts.answers = {PromptButton::Cancel};
    // Were the save to go ahead without waiting, it would find the file unchanged and return Saved
    // without a question.
    EXPECT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Aborted);
    ASSERT_TRUE(kmtool.waitForFinished(30000));
    EXPECT_EQ(kmtool.exitCode(), 0) << kmtool.readAllStandardError().constData();
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(
                  MessageKind::Confirm,
                  "The file " + file
                      + " was changed by another program since it was opened. Merge its accounts into this copy, "
                        "or replace it with this copy?",
                  kMergeReplaceCancel)});
    QList<AccountEntry> expected = EntriesOf(MakeDocument(3));
    // kmtool was given a name and a password only, so the other fields are empty. The account is
    // in the file because Cancel left kmtool's version alone.
    expected.append({"ThirdC", "", "third-pw", "", ""});
    EXPECT_EQ(ReadEntries(file, "secret"), expected);
    EXPECT_TRUE(document.Modified);
    // Neither program has left a work file behind.
    EXPECT_EQ(workFiles(), QStringList{});
}

TEST_F(MainWindowDocuments, AfterItsOwnSaveTheNextSaveAsksNothing)
{
    OpenFixture();
    rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    // The save before this one changed the file as well. The commands have to take that as the
    // known state, or this save would ask about a change of their own.
    rig.form->Documents().Document().Modified = true;
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    EXPECT_TRUE(rig.prompts.take().empty());

    // The save question at close asks too, and No keeps the program open with the changes.
    ASSERT_TRUE(DocumentCodec::RelockFile::Run(file, "secret", "other").ok());
    rig.form->Documents().Document().Modified = true;
    // Yes answers the question about saving, Cancel the one about the changed file. The save is
    // then aborted, so FormClose returns false and the edits stay.
    rig.prompts.answers = {PromptButton::Yes, PromptButton::Cancel};
    EXPECT_FALSE(rig.form->FormClose());
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].text, "The file " + file
                                 + " was changed by another program since it was opened. Merge its accounts into this "
                                   "copy, or replace it with this copy?");
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
}

TEST_F(MainWindowDocuments, BackupPathJoinsWithASlash)
{
    OpenFixture();
    // With the slash already there, the joined path must still lead to the same backup file, and
    // no error may show.
    rig.form->Options().CurrentSettings().BackupFolder = rig.Path("backups") + "/";
    Trigger(*rig.form, "Save1");
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(ReadBytes(rig.Path("backups/backup_of_mine.kmd")), ReadBytes(file));
}

TEST_F(MainWindowDocuments, SaveAsAnotherPathAndDeleteTheOld)
{
    OpenFixture();
    // Two older backups: the one beside the old file goes with it, while the one in the backup
    // folder has to stay. The new backup is called backup_of_renamed.kmd, so it does not overwrite
    // that one either.
    WriteBytes(rig.Path("backup_of_mine.kmd"), "old copy beside the file");
    WriteBytes(rig.Path("backups/backup_of_mine.kmd"), "kept");
    const QString target = rig.Path("renamed.kmd");
    rig.prompts.fileAnswers = {target};
    rig.prompts.answers = {PromptButton::Yes};
    Trigger(*rig.form, "SaveAs1");
    const std::vector<Shown> shown = rig.prompts.take();
    // The file dialog and the question about deleting. No password dialog appears, since the
    // document's password is known and kept for the new file.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].family, F::SaveFile);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Save As..."));
    EXPECT_EQ(shown[1], ScriptedPrompts::Message(MessageKind::Confirm, "Delete old file '" + file + "' ?", kYesNo));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(rig.Path("backup_of_mine.kmd")));
    EXPECT_EQ(ReadBytes(rig.Path("backups/backup_of_mine.kmd")), QByteArray("kept"));
    EXPECT_EQ(ReadEntries(target, "secret"), EntriesOf(MakeDocument(3)));
    EXPECT_EQ(ReadBytes(rig.Path("backups/backup_of_renamed.kmd")), ReadBytes(target));
    EXPECT_EQ(StateOf(*rig.form), (DocState{EntriesOf(MakeDocument(3)), target, "secret", false, true}));
}

// Save As never removes a file it has just written, whatever the backup rule:
// the new name may be the old file's backup, and the new backup may land on
// the old file or on the old file's backup.
TEST(SaveAsDeletingTheOld, KeepsEveryFileItWrote)
{
    using B = Settings::BackupChoice;
    const PromptButton yes = PromptButton::Yes, no = PromptButton::No;
    struct Case {
        // open is the document's path before Save As and chosen the path picked in the file
        // dialog, both relative to the rig's folder.
        const char* name;
        const char* open;
        const char* chosen;
        B rule;
        std::vector<PromptButton> answers; // the backup question, if asked, then "Delete old file"
        QStringList after;                 // every file under docs/ and backups/ afterwards
    };
    // The first row traced: docs/doc.kmd is saved as docs/backup_of_doc.kmd, which is also the
    // name of its old backup. Yes to the deletion removes doc.kmd but must spare the backup name,
    // as it now holds the new document. With backups on, the new one is called
    // backup_of_backup_of_doc.kmd and lies in backups/.
    const Case cases[] = {
        {"onto the old backup's name, backups never",
         "docs/doc.kmd",
         "docs/backup_of_doc.kmd",
         B::Never,
         {yes},
         {"docs/backup_of_doc.kmd"}},
        {"onto the old backup's name, backups always",
         "docs/doc.kmd",
         "docs/backup_of_doc.kmd",
         B::Always,
         {yes},
         {"backups/backup_of_backup_of_doc.kmd", "docs/backup_of_doc.kmd"}},
        {"onto the old backup's name, asked, backup made",
         "docs/doc.kmd",
         "docs/backup_of_doc.kmd",
         B::Ask,
         {yes, yes},
         {"backups/backup_of_backup_of_doc.kmd", "docs/backup_of_doc.kmd"}},
        {"onto the old backup's name, asked, no backup",
         "docs/doc.kmd",
         "docs/backup_of_doc.kmd",
         B::Ask,
         {no, yes},
         {"docs/backup_of_doc.kmd"}},
        // A document kept in the backup folder: its old backup is the new one.
        {"from the backup folder, backups always",
         "backups/doc.kmd",
         "docs/doc.kmd",
         B::Always,
         {yes},
         {"backups/backup_of_doc.kmd", "docs/doc.kmd"}},
        {"from the backup folder, backups never", "backups/doc.kmd", "docs/doc.kmd", B::Never, {yes}, {"docs/doc.kmd"}},
        // The backup itself opened and saved under the document's name.
        {"the old file is the new backup, backups always",
         "backups/backup_of_doc.kmd",
         "docs/doc.kmd",
         B::Always,
         {yes},
         {"backups/backup_of_doc.kmd", "docs/doc.kmd"}},
        {"the old file is the new backup, asked, backup made",
         "backups/backup_of_doc.kmd",
         "docs/doc.kmd",
         B::Ask,
         {yes, yes},
         {"backups/backup_of_doc.kmd", "docs/doc.kmd"}},
        {"the old file is the new backup, backups never",
         "backups/backup_of_doc.kmd",
         "docs/doc.kmd",
         B::Never,
         {yes},
         {"docs/doc.kmd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainFormRig rig;
        QDir(rig.dir.path()).mkpath("docs");
        const QString open = rig.Path(c.open), chosen = rig.Path(c.chosen);
        WriteDocument(open, MakeDocument(3), "secret");
        // The old file's backup beside it, as an earlier save with the
        // backup folder there left it.
        const QString oldBackup = QFileInfo(open).absolutePath() + "/backup_of_" + QFileInfo(open).fileName();
        if (!QFileInfo::exists(oldBackup))
            WriteBytes(oldBackup, ReadBytes(open));
        ASSERT_TRUE(rig.Open(open, "secret"));
        rig.prompts.take();
        rig.form->Options().CurrentSettings().BackupFiles = c.rule;
        // An edit tells a newly written file from the old one and its old backup, which hold the
        // unedited accounts.
        rig.form->Documents().Document().SetField(0, AccountField::Password, "edited");
        rig.form->Documents().Document().Modified = true;
        QList<AccountEntry> edited = EntriesOf(MakeDocument(3));
        edited[0].Password = "edited";

        rig.prompts.fileAnswers = {chosen};
        rig.prompts.answers.assign(c.answers.begin(), c.answers.end());
        Trigger(*rig.form, "SaveAs1");
        const std::vector<Shown> shown = rig.prompts.take();
        ASSERT_FALSE(shown.empty());
        // The question comes last and is asked in every row, also where the old file is now the
        // new backup and stays in spite of the Yes.
        EXPECT_EQ(shown.back(), ScriptedPrompts::Message(MessageKind::Confirm, "Delete old file '" + open + "' ?",
                                                         {PromptButton::Yes, PromptButton::No}));

        QStringList after;
        // Folders in alphabetical order and names sorted by entryList: the same order as the lists
        // in the table, since the lists are compared element by element.
        for (const char* folder : {"backups", "docs"})
            for (const QString& name : QDir(rig.Path(folder)).entryList(QDir::Files | QDir::Hidden))
                after << QString::fromLatin1(folder) + '/' + name;
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(ReadEntries(chosen, "secret"), edited);
        const QString newBackup = rig.Path("backups/backup_of_") + QFileInfo(chosen).fileName();
        // Turns the path back into the table's form, such as "backups/backup_of_doc.kmd". Where
        // the row expects no backup, there is nothing to compare.
        if (c.after.contains(QDir(rig.dir.path()).relativeFilePath(newBackup))) {
            EXPECT_EQ(ReadBytes(newBackup), ReadBytes(chosen));
        }
        EXPECT_EQ(StateOf(*rig.form), (DocState{edited, chosen, "secret", false, true}));
    }
}

TEST_F(MainWindowDocuments, SaveAsKeepingTheOld)
{
    OpenFixture();
    rig.prompts.fileAnswers = {rig.Path("copy.kmd")};
    rig.prompts.answers = {PromptButton::No};
    Trigger(*rig.form, "SaveAs1");
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(rig.Path("copy.kmd")));
}

TEST_F(MainWindowDocuments, SaveAsToTheSameFileOffersNoDeletion)
{
    OpenFixture();
    // Three spellings of one path. Compared as text the last two differ from the document's name,
    // and the deletion would then be offered for the file just written.
    for (const QString& same : {file, rig.Path("./mine.kmd"), rig.Path("backups/../mine.kmd")}) {
        rig.prompts.fileAnswers = {same};
        Trigger(*rig.form, "SaveAs1");
        const std::vector<Shown> shown = rig.prompts.take();
        // The file dialog alone: neither a deletion nor a change by another program is asked
        // about.
        ASSERT_EQ(shown.size(), 1u) << same.toStdString();
        EXPECT_TRUE(QFile::exists(file));
    }
}

TEST_F(MainWindowDocuments, SaveAsCancelledOrFailing)
{
    OpenFixture();
    // Cancelled first, so the file name is still the old one; the failing path comes second
    // because it does change the name.
    rig.prompts.fileAnswers = {std::nullopt};
    Trigger(*rig.form, "SaveAs1");
    EXPECT_EQ(rig.form->Documents().Document().FileName, file);
    const QString bad = rig.Path("missing/dir/x.kmd");
    rig.prompts.take();
    rig.prompts.fileAnswers = {bad};
    Trigger(*rig.form, "SaveAs1");
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 2u);
    // The error comes right after the file dialog. No deletion is offered when the new file was
    // not written, so the old one stays.
    EXPECT_EQ(shown[1], ScriptedPrompts::GeneralError("Cannot create file " + bad));
    EXPECT_EQ(rig.form->Documents().Document().FileName, bad); // the chosen path stays, as designed
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(MainWindowDocuments, SaveAsWithoutKnownPasswordRunsSetPassword)
{
    MakeNewDocument(*rig.form, 1);
    // Without a known password there is nothing to lock the new file with, so Set Password comes
    // before the file dialog, and aborting it means that no file is asked for.
    rig.prompts.OnceDialog("TSetForm", [](QDialog& d) { Click(d, "Button2"); });
    Trigger(*rig.form, "SaveAs1");
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Set Password", "TSetForm")});
}

TEST_F(MainWindowDocuments, EmptyDocumentCommandsDoNothing)
{
    // A name, a password and the Modified flag are set, but there are no entries. The lack of
    // entries alone makes the three commands do nothing.
    rig.form->Documents().Document().FileName = "/kept.kmd";
    rig.form->Documents().Document().DocumentPassword = "kept";
    rig.form->Documents().Document().Modified = true;
    Trigger(*rig.form, "Save1");
    Trigger(*rig.form, "SaveAs1");
    Trigger(*rig.form, "Close1");
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(rig.form->Documents().Document().FileName, QStringLiteral("/kept.kmd"));
    EXPECT_EQ(rig.form->Documents().Document().DocumentPassword, QByteArray("kept"));
}

TEST_F(MainWindowDocuments, CloseAsksAndClears)
{
    OpenFixture();
    // The question comes up for an unchanged document too.
    rig.prompts.answers = {PromptButton::No};
    Trigger(*rig.form, "Close1");
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, "Close " + file + " ?", kYesNo)});
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 3);

    rig.prompts.answers = {PromptButton::Yes};
    Trigger(*rig.form, "Close1");
    // Name and password are cleared along with the entries, so a later save cannot reach the
    // closed file. loaded is not cleared by closing.
    EXPECT_EQ(StateOf(*rig.form), (DocState{{}, "", "", false, true}));
    EXPECT_EQ(Ui(*rig.form).Account->count(), 0);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), QString());
}

TEST_F(MainWindowDocuments, CloseOfADocumentWithoutFileName)
{
    MakeNewDocument(*rig.form, 1);
    // Two questions: Yes to closing, then No to saving, which drops the changes and closes.
    rig.prompts.answers = {PromptButton::Yes, PromptButton::No};
    Trigger(*rig.form, "Close1");
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{
                  ScriptedPrompts::Message(MessageKind::Confirm, "Close  ?", kYesNo),
                  ScriptedPrompts::Message(MessageKind::Confirm, "Save document before closing ?", kYesNoCancel)}));
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 0);
}

TEST_F(MainWindowDocuments, CloseModifiedYesThenCancelKeepsTheChanges)
{
    OpenFixture();
    rig.form->Documents().Document().SetField(0, AccountField::UserName, "changed");
    rig.form->Documents().Document().Modified = true;
    // Yes agrees to closing, but Cancel at the save question that follows calls off the whole
    // command.
    rig.prompts.answers = {PromptButton::Yes, PromptButton::Cancel};
    Trigger(*rig.form, "Close1");
    EXPECT_EQ(rig.form->Documents().Document().GetEntry(0).UserName, QByteArray("changed"));
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
}

TEST_F(MainWindowDocuments, CloseModifiedSavesThenCloses)
{
    OpenFixture();
    rig.form->Documents().Document().SetField(0, AccountField::UserName, "changed");
    rig.form->Documents().Document().Modified = true;
    // The first Yes is for closing, the second for saving. The password is known, so the save
    // needs no further dialog.
    rig.prompts.answers = {PromptButton::Yes, PromptButton::Yes};
    Trigger(*rig.form, "Close1");
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 0);
    EXPECT_EQ(ReadEntries(file, "secret").at(0).UserName, QByteArray("changed"));
}

// Where the user said Yes to saving but no save happened, the command stops
// and the changes stay.
TEST_F(MainWindowDocuments, NoLostChanges)
{
    enum class How { SetPasswordAborted, FileChoiceCancelled, WriteFails };
    enum class Command { CloseProgram, Close, Open, Reopen };
    // Four commands by three ways to fail make twelve rounds, each with a rig of its own.
    for (Command command : {Command::CloseProgram, Command::Close, Command::Open, Command::Reopen}) {
        for (How how : {How::SetPasswordAborted, How::FileChoiceCancelled, How::WriteFails}) {
            MainFormRig r;
            const QString last = r.Path("last.kmd");
            WriteDocument(last, MakeDocument(1), "last1");
            // Gives Reopen a file to go for: without a last saved file it does nothing and would
            // not reach the save question. SettingsRoutine below reads the entry into the form.
            ASSERT_TRUE(r.store->WriteLastSavedFile(last).ok());
            r.form->SettingsRoutine("read");
            MakeNewDocument(*r.form, 2);
            const DocState before = StateOf(*r.form);

            if (how == How::SetPasswordAborted) {
                r.prompts.OnceDialog("TSetForm", [](QDialog& d) { Click(d, "Button2"); });
            } else {
                r.prompts.OnceDialog("TSetForm", [](QDialog& d) {
                    SetPassword("lock1", "lock1")(d);
                    // A cancelled file choice has closed the dialog already, so Abort is clicked
                    // only if the dialog is still there.
                    if (d.isVisible())
                        Click(d, "Button2"); // the write failed: give up
                });
                if (how == How::FileChoiceCancelled)
                    r.prompts.fileAnswers = {std::nullopt};
                else
                    r.prompts.fileAnswers = {r.Path("nowhere/x.kmd")};
            }
            // Close asks twice, whether to close and whether to save; the other three commands ask
            // about saving only.
            if (command == Command::Close)
                r.prompts.answers = {PromptButton::Yes, PromptButton::Yes};
            else
                r.prompts.answers = {PromptButton::Yes};

            bool mayClose = true;
            switch (command) {
            case Command::CloseProgram: mayClose = r.form->FormClose(); break;
            case Command::Close: Trigger(*r.form, "Close1"); break;
            case Command::Open: Trigger(*r.form, "Open1"); break;
            case Command::Reopen: r.form->Documents().Reopen(); break;
            }
            const int c = int(command), h = int(how);
            // Ending the program is the one command here that returns a verdict; for the others
            // the state and the boxes have to tell.
            if (command == Command::CloseProgram) {
                EXPECT_FALSE(mayClose) << h;
            }
            EXPECT_EQ(StateOf(*r.form).entries, before.entries) << c << "/" << h;
            EXPECT_TRUE(r.form->Documents().Document().Modified) << c << "/" << h;
            // Neither a file dialog for opening nor a Password Check followed.
            for (const Shown& s : r.prompts.take()) {
                EXPECT_NE(s.family, F::OpenFile) << c << "/" << h;
                EXPECT_NE(s.text, QStringLiteral("TCheckForm")) << c << "/" << h;
            }
            // An answer left over would mean that a question was not asked, and the round would
            // have proved nothing.
            EXPECT_TRUE(r.prompts.answers.empty()) << c << "/" << h;
        }
    }
}

TEST_F(MainWindowDocuments, OpenAsksBeforeReplacingAModifiedDocument)
{
    OpenFixture();
    rig.form->Documents().Document().Modified = true;
    // A status text for Open to clear; it has to be gone below even though the command was
    // cancelled.
    AsKeeperWindow(*rig.form).ShowStatus("something");
    const Shown question =
        ScriptedPrompts::Message(MessageKind::Confirm, "Save document before opening ?", kYesNoCancel);

    rig.prompts.answers = {PromptButton::Cancel};
    Trigger(*rig.form, "Open1");
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{question});
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), QString());

    const QString other = rig.Path("other.kmd");
    WriteDocument(other, MakeDocument(5), "other1");
    // No goes on without saving. The edit flag is dropped with the old document, and the file
    // dialog and the password check follow.
    rig.prompts.answers = {PromptButton::No};
    rig.prompts.fileAnswers = {other};
    rig.prompts.OnceDialog("TCheckForm", EnterPassword("other1"));
    Trigger(*rig.form, "Open1");
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], question);
    EXPECT_EQ(shown[1].family, F::OpenFile);
    EXPECT_EQ(shown[1].caption, QStringLiteral("Open"));
    // For a file dialog that opens a file, the recorded text is the folder it starts in.
    EXPECT_EQ(shown[1].text, DocumentCommands::OpenFolder());
    EXPECT_EQ(rig.form->Documents().Document().FileName, other);
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 5);

    // "Yes" saves first, then opens.
    rig.form->Documents().Document().SetField(0, AccountField::Password, "newpass");
    rig.form->Documents().Document().Modified = true;
    rig.prompts.answers = {PromptButton::Yes};
    rig.prompts.fileAnswers = {file};
    rig.prompts.OnceDialog("TCheckForm", EnterPassword("secret"));
    Trigger(*rig.form, "Open1");
    // Saved to the document's own file under the password it was opened with, before mine.kmd took
    // its place.
    EXPECT_EQ(ReadEntries(other, "other1").at(0).Password, QByteArray("newpass"));
    EXPECT_EQ(rig.form->Documents().Document().FileName, file);
}

TEST_F(MainWindowDocuments, OpenCancelledClearsLoadedOnly)
{
    OpenFixture();
    const DocState before = StateOf(*rig.form);
    rig.prompts.fileAnswers = {std::nullopt};
    rig.form->Documents().Open("Select file that you wish to edit...");
    DocState expected = before;
    // Of the whole state just this flag changes: the old document stays with its name, password
    // and entries.
    expected.loaded = false;
    EXPECT_EQ(StateOf(*rig.form), expected);
    EXPECT_EQ(rig.prompts.take().at(0).caption, QStringLiteral("Select file that you wish to edit..."));
    // The caption passed to Open held for that one showing, and the dialog's title is back to its
    // usual text.
    EXPECT_EQ(rig.form->Documents().OpenDialog1.title, QStringLiteral("Open"));
}

TEST_F(MainWindowDocuments, ReopenTheLastSavedFile)
{
    TMainForm& f = *rig.form;
    f.Documents().Reopen(); // "no file": nothing
    EXPECT_TRUE(rig.prompts.take().empty());
    OpenFixture();
    // The save makes the fixture the last saved file; opening it alone does not do so in this
    // test's steps.
    Trigger(f, "Save1");
    rig.prompts.answers = {PromptButton::Yes};
    Trigger(f, "Close1");
    rig.prompts.take();
    // Triggering a disabled action does nothing, so without this check a failure below would look
    // like a fault of the password check.
    ASSERT_TRUE(Ui(*rig.form).unused1->isEnabled());
    rig.prompts.answers.clear();
    rig.prompts.OnceDialog("TCheckForm", EnterPassword("secret"));
    Ui(f).unused1->trigger();
    // No question and no file dialog: the closed document has no changes to save, and the path
    // comes from the last saved entry.
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Password Check", "TCheckForm")});
    EXPECT_EQ(f.Documents().Document().FileName, file);

    f.Documents().Document().Modified = true;
    // With changes pending the save question comes first, and Cancel ends the command before any
    // password check.
    rig.prompts.answers = {PromptButton::Cancel};
    f.Documents().Reopen();
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::Message(
                                      MessageKind::Confirm, "Save document before opening ?", kYesNoCancel)});
}

TEST_F(MainWindowDocuments, ReopenWhenTheStoreCannotBeOpened)
{
    OpenFixture();
    Trigger(*rig.form, "Save1");
    // Set after the save, which itself has to write the last saved file to the store.
    rig.backend->refuseOpen = true;
    rig.prompts.answers = {PromptButton::OK};
    rig.form->Documents().Reopen();
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::Message(
                                      MessageKind::Warning, "Cannot open " + file, {PromptButton::OK})});
}

TEST_F(MainWindowDocuments, ReopenOfAFileThatIsGone)
{
    OpenFixture();
    Trigger(*rig.form, "Save1");
    QFile::remove(file);
    rig.prompts.OnceDialog("TCheckForm", [](QDialog& d) {
        // Enters the right password, which fails as the file is gone; the dialog stays open and
        // has to be cancelled by the script.
        EnterPassword("secret")(d);
        Click(d, "BitBtn2");
    });
    rig.form->Documents().Reopen();
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], ScriptedPrompts::GeneralError("Cannot open file " + file));
}

TEST_F(MainWindowDocuments, ClosingTheProgramSavesOnYes)
{
    OpenFixture();
    rig.form->Documents().Document().SetField(1, AccountField::Url, "https://changed.example");
    rig.form->Documents().Document().Modified = true;
    rig.prompts.answers = {PromptButton::Yes};
    // Unlike in NoLostChanges the save succeeds, so the program may close.
    EXPECT_TRUE(rig.form->FormClose());
    EXPECT_EQ(ReadEntries(file, "secret").at(1).Url, QByteArray("https://changed.example"));
}

// A full disk: the save fails with its message, and the file on disk is the
// one from before, whole.
TEST_F(MainWindowDocuments, FullDiskLeavesTheFileWhole)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
    const QString small = disk.Path("doc.kmd");
    WriteDocument(small, MakeDocument(1), "secret");
    const QByteArray before = ReadBytes(small);
    // Filled after the document was written: the file is there whole, but there is no room for a
    // new version. Opening it afterwards only reads.
    ASSERT_TRUE(disk.Fill());
    ASSERT_TRUE(rig.Open(small, "secret"));
    rig.prompts.take();
    // A hundred accounts in place of one, so the new version cannot fit where the old one did.
    AccountDocument big = MakeDocument(100);
    rig.form->Documents().Document().ReplaceEntries(EntriesOf(big));
    rig.form->Documents().Document().Modified = true;
    rig.prompts.answers = {PromptButton::Yes};
    EXPECT_FALSE(rig.form->FormClose()); // the save failed: the program stays
    const std::vector<Shown> shown = rig.prompts.take();
    // The save question, then the error.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], ScriptedPrompts::GeneralError("Cannot create file " + small));
    EXPECT_EQ(ReadBytes(small), before);
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 100);
}

// Save and backup on a real full disk, for documents small enough to have
// fitted a write buffer (whose failed flush once went unseen) and larger.
class FullDiskSave : public ::testing::TestWithParam<int> {
protected:
    MainFormRig rig;
};

TEST_P(FullDiskSave, TheDocumentStaysWholeAndTheSaveIsNotReported)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
    const QString doc = disk.Path("doc.kmd");
    WriteDocument(doc, MakeDocument(GetParam()), "secret");
    const QByteArray before = ReadBytes(doc);
    // A text that is no document, so a backup made after the failed write would be noticed at
    // once.
    WriteBytes(rig.Path("backups/backup_of_doc.kmd"), "previous backup");
    ASSERT_TRUE(rig.Open(doc, "secret"));
    rig.prompts.take();
    // Set by hand to show that a failed save leaves the status bar alone; a successful one would
    // put the file name there.
    AsKeeperWindow(*rig.form).ShowStatus(QStringLiteral("Modified"));
    rig.form->Documents().Document().SetField(0, AccountField::Password, "changed");
    rig.form->Documents().Document().Modified = true;
    ASSERT_TRUE(disk.Fill());

    Trigger(*rig.form, "Save1");
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::GeneralError("Cannot create file " + doc)});
    EXPECT_EQ(ReadBytes(doc), before);
    EXPECT_EQ(ReadBytes(rig.Path("backups/backup_of_doc.kmd")), "previous backup");
    // The failed write must also clear away its work file, which would go on taking up room on the
    // full disk.
    EXPECT_EQ(disk.Names(), QStringList{"doc.kmd"});
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), QStringLiteral("Modified"));
}

TEST_P(FullDiskSave, AFullBackupFolderKeepsThePreviousBackup)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
    // The other way round from the test above: the document lies in the rig's folder, where there
    // is room, and only the backup folder is on the small disk.
    const QString doc = rig.Path("doc.kmd");
    WriteDocument(doc, MakeDocument(GetParam()), "secret");
    ASSERT_TRUE(rig.Open(doc, "secret"));
    rig.prompts.take();
    rig.form->Options().CurrentSettings().BackupFolder = disk.Root();
    Trigger(*rig.form, "Save1"); // the first backup, with room to spare
    ASSERT_TRUE(rig.prompts.take().empty());
    const QString backup = disk.Path("backup_of_doc.kmd");
    const QByteArray previous = ReadBytes(backup);
    // Makes sure that there is a good backup to lose before the disk is filled.
    ASSERT_EQ(previous, ReadBytes(doc));
    ASSERT_TRUE(disk.Fill());

    AsKeeperWindow(*rig.form).ShowStatus(QStringLiteral("Modified"));
    // After this edit the document and its old backup differ, so the unchanged backup below is
    // known to be the previous one.
    rig.form->Documents().Document().SetField(0, AccountField::Password, "changed");
    rig.form->Documents().Document().Modified = true;
    Trigger(*rig.form, "Save1");
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::GeneralError("Cannot create file " + backup)});
    EXPECT_EQ(ReadBytes(backup), previous);
    // The earlier backup alone, with no partly written copy beside it.
    EXPECT_EQ(disk.Names(), QStringList{"backup_of_doc.kmd"});
    EXPECT_EQ(ReadEntries(doc, "secret").at(0).Password, QByteArray("changed")); // the document itself was saved
    EXPECT_TRUE(rig.form->Documents().Document().Modified);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), QStringLiteral("Modified"));
}

// Four sizes for each of the two tests above, which makes eight runs.
INSTANTIATE_TEST_SUITE_P(Accounts, FullDiskSave, ::testing::Values(1, 5, 30, 100));

} // namespace
