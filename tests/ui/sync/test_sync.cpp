/*
 * Checks how a document is merged with versions written by other machines or programs, and the
 * dialog that settles accounts in conflict. A case writes documents to disk, queues answers and
 * dialog scripts in the prompts, then calls Open, SaveDocument, CheckFolder or MergeVersion and
 * compares prompts, entries, status line and files. Answers are queued first because questions and
 * dialogs run inside those calls. take() hands over the prompts shown so far and empties the
 * record. Sync cases mostly compare two versions alone; ThreeWay cases also keep the version both
 * started from. The remaining cases build SyncCommands or TConflictForm directly, without the main
 * window.
 */
#include "DocumentFixtures.h"
#include "Fixtures.h"
#include "MainFormView.h"
#include "OwnNamespace.h"
#include "ScriptedPrompts.h"
#include "SmallTmpfs.h"
#include "WaitUntil.h"
#include "WindowRecorder.h"
#include "common/Announcer.h"
#include "common/DocumentEvents.h"
#include "core/DocumentCodec.h"
#include "core/MergeBase.h"
#include "documents/ChangePasswordCommand.h"
#include "documents/DocumentCommands.h"
#include "frame/TMainForm.h"
#include "options/OptionsCommands.h"
#include "settings/ProgramPlaces.h"
#include "settings/Settings.h"
#include "sync/FolderWatch.h"
#include "sync/SyncCommands.h"
#include "sync/TConflictForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using Shown = ScriptedPrompts::Shown;
using F = ScriptedPrompts::Family;
using DocumentMerge::Keep;

// QStringLiteral needs a literal, so the build has to define KEYMARSH_FIXTURES as a quoted string.
// The damaged sample document is read from below this folder.
const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);
const QList<PromptButton> kYesNo{PromptButton::Yes, PromptButton::No};

// Fixes the fields that a case does not care about, so two entries of the same name differ in
// their password alone. E("shop") here and E("shop") in a copy are equal and count as the same
// account, while E("mail", "old") and E("mail", "new") are in conflict.
AccountEntry E(const char* name, const char* password = "pw")
{
    return {name, "user", password, "https://example.org", "notes"};
}

// Makes a script that clicks the button with this object name, whatever text the button carries.
// The pointer is kept until the dialog runs, so the name has to outlive the call, as a string
// literal does.
ScriptedPrompts::DialogScript Press(const char* button)
{
    return [button](QDialog& d) {
        QAbstractButton* b = FindButton(d, QString::fromLatin1(button));
        // Inside the lambda a failed ASSERT returns from the lambda alone: the missing button is
        // reported by its name and nothing is clicked.
        ASSERT_NE(b, nullptr) << button;
        b->click();
    };
}

// Expected records of a dialog that was run and, below, of a text input. A dialog is matched by
// its window title and object name, an input by its caption and prompt. The last member stays
// empty in both, while the expectations for message boxes carry their buttons.
Shown Exec(const QString& title, const QString& objectName) { return {F::Exec, title, objectName, {}}; }
Shown Input(const QString& caption, const QString& prompt) { return {F::Input, caption, prompt, {}}; }

// Gives each case a document of three accounts, bank, mail and shop, at indexes 0, 1 and 2, and a
// path for a conflict copy that the case writes itself. The googletest library builds a new
// fixture for each TEST_F, so the rig and its open document do not carry over from one case to the
// next.
class Sync : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With the backup at a save switched off, what the cases find in the backup folder comes
        // from a merge or from the move of a merged copy. The backup taken before a three-way
        // merge is written under this setting too, as the ThreeWay cases check.
        rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
        // Written to disk but not opened: a case can still replace the file or put a copy beside
        // it, and chooses the moment of opening itself.
        WriteDocument(file, DocumentOf({E("bank", "1"), E("mail", "old"), E("shop")}), "secret");
    }
    // Opens the document as the user does; the version kept at the opening
    // is forgotten, so a merge compares the two versions alone.
    void OpenQuietly()
    {
        ASSERT_TRUE(rig.Open(file, "secret"));
        // Drops the record of the password prompt, so that a later take() starts with what the
        // case itself brings about.
        rig.prompts.take();
        ForgetBase();
    }
    // Without the kept file the next merge has two versions to compare. An account missing from
    // the copy then stays in the document, where a merge over a base would take it as deleted
    // there. The two kinds of merge also word their summaries differently, which is how the cases
    // tell them apart.
    void ForgetBase() { QFile::remove(KeptBase()); }
    // Where the version kept at the opening lies. The path is worked out from the document's own
    // path, and the file holds the document's bytes as they were read, so cases can compare it
    // byte for byte with the document.
    QString KeptBase() const { return MergeBase::PathFor(ProgramPlaces::MergeBaseFolder(), file); }
    // The question for a copy that is not known to be this machine's own last save. Cases compare
    // the whole text, so a change of its wording in the program has to be made here too.
    QString Asked(const QString& copyName) const
    {
        return "mine.kmd was changed on another machine at the same time, and the sync program kept that version as "
               + copyName + ". Merge its accounts into this document?";
    }
    // Asked on the machine whose own last save the sync program put beside.
    QString AskedOwnSave(const QString& copyName) const
    {
        return "mine.kmd was changed on another machine at the same time: the sync program put the version from the "
               "other machine in its place and kept your last save on this machine as "
               + copyName + ". Merge your last save on this machine into the version from the other machine?";
    }
    // The live document of the form. Changing it here goes round the form's commands, so a case
    // that wants unsaved changes sets Modified or calls MarkModified itself.
    AccountDocument& Document() { return rig.form->Documents().Document(); }

    // Members are initialised in the order they are declared: rig has to come before the paths
    // taken from it, and copyName before copy.
    MainFormRig rig;
    QString file = rig.Path("mine.kmd");
    // The copy's name starts with the document's base name, then carries the sync program's mark
    // and the document's ending. The folder check goes by such names: a copy named after another
    // document, or with another ending, is not asked about.
    QString copyName = "mine.sync-conflict-20261224-091502-ABCD2EF.kmd";
    QString copy = rig.Path(copyName);
};

// Follows one copy through its whole course: found at the opening, merged with a conflict, saved,
// moved into the backup folder, and not found again by the next check.
TEST_F(Sync, AConflictCopyIsAskedAboutAtOpeningMergedAndMovedAwayAfterTheSave)
{
    WriteDocument(copy, DocumentOf({E("mail", "new"), E("shop"), E("train")}), "secret");
    // Taken before the opening, to show later that a merge changes the document in memory and
    // leaves the file alone until the save.
    const QByteArray before = ReadBytes(file);
    rig.prompts.answers = {PromptButton::Yes};
    // Queued before Open, because the question and the conflict dialog both run before Open
    // returns.
    rig.prompts.OnceDialog("TConflictForm", Press("KeepBoth"));
    ASSERT_TRUE(rig.Open(file, "secret"));
    const std::vector<Shown> shown = rig.prompts.take();
    // Three prompts in order: the password at [0], which is not compared here, then the question
    // about the copy at [1] and the conflict dialog at [2].
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], ScriptedPrompts::Message(MessageKind::Confirm, Asked(copyName), kYesNo));
    EXPECT_EQ(shown[2], Exec("Merge Conflict (1 of 1)", "TConflictForm"));

    // The copy holds mail with another password, an equal shop and a new train. So train is the 1
    // added, shop the 1 the same and mail the 1 in conflict; bank is missing from the copy, stays,
    // and is not counted. Keeping both leaves this document's mail in its place and puts the other
    // one at the end, after train, under the free name "mail (2)".
    EXPECT_EQ(EntriesOf(Document()),
              (QList<AccountEntry>{E("bank", "1"), E("mail", "old"), E("shop"), E("train"), E("mail (2)", "new")}));
    EXPECT_TRUE(Document().Modified);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName + ": 1 added, 1 the same, 1 in conflict; save to keep the merge");
    EXPECT_EQ(LastAnnouncement(rig.form.get()),
              "Merged " + copyName + ": 1 added, 1 the same, 1 in conflict; save to keep the merge");
    EXPECT_EQ(ReadBytes(file), before); // nothing written before the save

    // Answers the offer to move the copy away, which the save makes once the merged accounts are
    // in the file.
    rig.prompts.answers = {PromptButton::Yes};
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(
                  MessageKind::Confirm,
                  "The accounts of " + copyName + " are saved in mine.kmd now. Move " + copyName
                      + " into the Backup Folder " + rig.Path("backups") + ", so that it stops syncing?",
                  kYesNo)});
    EXPECT_EQ(ReadEntries(file, "secret").size(), 5);
    EXPECT_FALSE(QFile::exists(copy));
    // The moved copy still has its own three accounts, mail, shop and train: it is moved as it was
    // and not replaced by the merged result of five.
    EXPECT_EQ(ReadEntries(rig.Path("backups/" + copyName), "secret").size(), 3);

    // Moved away, it is not asked about again.
    rig.form->Sync().CheckFolder();
    EXPECT_TRUE(rig.prompts.take().empty());
}

// A declined copy is remembered while the document stays open, one file at a time: declining the
// first does not silence the second.
TEST_F(Sync, NoLeavesTheCopyAndIsNotAskedAgainWhileTheDocumentIsOpen)
{
    WriteDocument(copy, DocumentOf({E("train")}), "secret");
    rig.prompts.answers = {PromptButton::No};
    ASSERT_TRUE(rig.Open(file, "secret"));
    EXPECT_EQ(rig.prompts.take().size(), 2u);
    EXPECT_FALSE(Document().Modified);
    // The second copy holds nothing but bus. Merged over a kept version, the missing bank, mail
    // and shop would count as deleted there; without it they stay and bus is simply added.
    ForgetBase();
    rig.form->Sync().CheckFolder();
    EXPECT_TRUE(rig.prompts.take().empty());

    // A second copy appears: only it is asked about.
    const QString second = "mine (conflicted copy 2026-12-24 101500).kmd";
    WriteDocument(rig.Path(second), DocumentOf({E("bus")}), "secret");
    rig.prompts.answers = {PromptButton::Yes};
    rig.form->Sync().CheckFolder();
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, Asked(second), kYesNo)});
    // Index 3 is the first free place after bank, mail and shop. It also shows that train, from
    // the copy answered with No, did not come in.
    EXPECT_EQ(Document().GetEntry(3), E("bus"));

    // The save offers to move only the merged copy; No leaves it.
    rig.prompts.answers = {PromptButton::No};
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    EXPECT_EQ(rig.prompts.take().size(), 1u);
    EXPECT_TRUE(QFile::exists(rig.Path(second)));
    EXPECT_TRUE(QFile::exists(copy));
}

// One press of a button in the conflict dialog and what the document holds afterwards. An empty
// result also means that MergeVersion returns false and Modified stays unset.
struct ChoiceCase {
    const char* label;
    const char* button;
    std::optional<QList<AccountEntry>> result; // nullopt: nothing merged
};

// Runs the same merge once for each button. The copy has mail with another password and a new
// train, so train is added whichever side of mail is kept, but not when the dialog is cancelled:
// the merge is applied as a whole or not at all.
TEST_F(Sync, EachChoiceOfTheConflictDialog)
{
    const ChoiceCase cases[] = {
        {"this", "KeepThis", QList<AccountEntry>{E("bank", "1"), E("mail", "old"), E("shop"), E("train")}},
        {"other", "KeepOther", QList<AccountEntry>{E("bank", "1"), E("mail", "new"), E("shop"), E("train")}},
        {"both", "KeepBoth",
         QList<AccountEntry>{E("bank", "1"), E("mail", "old"), E("shop"), E("train"), E("mail (2)", "new")}},
        {"cancel", "CancelButton", std::nullopt},
    };
    OpenQuietly();
    WriteDocument(copy, DocumentOf({E("mail", "new"), E("train")}), "secret");
    const QList<AccountEntry> original = EntriesOf(Document());
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Puts the opened entries back in memory instead of opening the file again. Modified is
        // cleared next, so that its value after the merge tells what the merge did and not what
        // the case before it left.
        Document().ReplaceEntries(original);
        Document().Modified = false;
        rig.prompts.OnceDialog("TConflictForm", Press(c.button));
        // Called directly, MergeVersion skips the question whether to merge, so no answer has to
        // be queued for it.
        EXPECT_EQ(rig.form->Sync().MergeVersion(copy), c.result.has_value());
        rig.prompts.take();
        EXPECT_EQ(EntriesOf(Document()), c.result.value_or(original));
        EXPECT_EQ(Document().Modified, c.result.has_value());
        if (!c.result) {
            EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), "Nothing was merged from " + copyName);
        }
    }
}

// Tries one copy with the right password, a wrong one and a cancelled prompt, then puts a damaged
// file in its place. The first merge brings the document to 4 accounts, and the later attempts
// have to leave it at 4.
TEST_F(Sync, ACopyUnderAnotherPasswordIsAskedForAndADamagedOneRefused)
{
    OpenQuietly();
    WriteDocument(copy, DocumentOf({E("train")}), "theirs");
    const Shown asked = Input("Merge", "This document's password does not open " + copyName + ".\nIts password:");

    rig.prompts.inputAnswers = {QString("theirs")};
    EXPECT_TRUE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{asked});
    EXPECT_EQ(Document().EntryCount(), 4);

    // The right password given a moment ago is not used again for the same copy: the merge asks
    // anew, and a wrong answer ends it with one error box instead of a second prompt.
    rig.prompts.inputAnswers = {QString("wrong")};
    rig.prompts.answers = {PromptButton::OK};
    EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{
                  asked, ScriptedPrompts::Message(MessageKind::Error,
                                                  "The password does not open " + copyName + "; nothing was merged.",
                                                  {PromptButton::OK})}));

    // An empty answer stands for a cancelled prompt. That is the user's own choice, so no error
    // box follows, unlike after a wrong password.
    rig.prompts.inputAnswers = {std::nullopt};
    EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{asked});

    // QFile::copy does not overwrite, so the old copy has to go before the damaged file can take
    // its name.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(QFile::copy(kFixtures + "/damaged/count_not_a_number.kmd", copy));
    rig.prompts.answers = {PromptButton::OK};
    EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(
        rig.prompts.take(),
        std::vector<Shown>{ScriptedPrompts::Message(
            MessageKind::Error, copy + " cannot be read: 'three' is not a valid integer value", {PromptButton::OK})});
    EXPECT_EQ(Document().EntryCount(), 4);
}

// The limit is checked twice, before the dialogs and after the choices made in them, since keeping
// both sides of a conflict adds one more account.
TEST_F(Sync, AMergePastTheLimitSaysHowManyDoNotFitAndMergesNothing)
{
    WriteDocument(file, MakeDocument(98), "secret");
    OpenQuietly();
    // Shares the first account with the open document but with another password, which makes one
    // conflict; x and y exist only here.
    AccountDocument other = MakeDocument(1);
    other.SetField(0, AccountField::Password, "changed");
    other.AddEntry(E("x"));
    other.AddEntry(E("y"));
    WriteDocument(copy, other, "secret");
    // The first arg() fills %1 with the total and the second fills %2 with the excess. For 98
    // accounts, x, y and a second copy of the account in conflict that is 98 + 2 + 1 = 101, which
    // is 1 too many.
    const QString warning = "Merging " + copyName
                            + " would make %1 accounts, and a document holds at most 100: %2 too many. Nothing "
                              "was merged.";

    // 98 + 2 fit; keeping both of the conflict makes 101.
    rig.prompts.OnceDialog("TConflictForm", Press("KeepBoth"));
    rig.prompts.answers = {PromptButton::OK};
    EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{
                  Exec("Merge Conflict (1 of 1)", "TConflictForm"),
                  ScriptedPrompts::Message(MessageKind::Warning, warning.arg(101).arg(1), {PromptButton::OK})}));
    // The choice had already been made when the limit was found passed, and still neither x nor y
    // has come in.
    EXPECT_EQ(Document().EntryCount(), 98);
    EXPECT_FALSE(Document().Modified);

    // Past the limit before any choice: no dialog at all.
    other.AddEntry(E("z"));
    // With z there are three new accounts, 98 + 3 = 101, too many whichever button would be
    // pressed. The user is not asked to decide something that cannot be carried out.
    WriteDocument(copy, other, "secret");
    rig.prompts.answers = {PromptButton::OK};
    EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::Message(
                                      MessageKind::Warning, warning.arg(101).arg(1), {PromptButton::OK})});
    EXPECT_EQ(Document().EntryCount(), 98);
}

// What no password opens is said as it is: no password is asked for it.
TEST_F(Sync, AnEmptyGarbledOrCutCopyIsSaidAsItIs)
{
    OpenQuietly();
    // The copy is written twice to get the bytes of the same accounts under two passwords; the
    // cases below write back shortened pieces of them. Under the document's own password and under
    // another one, the cut has to give the same message.
    WriteDocument(copy, DocumentOf({E("train"), E("bus")}), "secret");
    const QByteArray whole = ReadBytes(copy);
    WriteDocument(copy, DocumentOf({E("train"), E("bus")}), "theirs");
    const QByteArray theirs = ReadBytes(copy);
    const QString cut = "The file is cut short: its last line has no line end";
    // Cutting three bytes takes off the line end of the last line, which is what the reader goes
    // by. In the last case the cut has to be noticed before the password is tried, or the user
    // would be asked for a password that cannot help.
    const struct {
        const char* label;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty", "", "The file is empty: it is not a document"},
        {"garbled", "<html>not found</html>\n", "The file is not a document"},
        {"cut inside its last line", whole.chopped(3), cut},
        {"under another password, cut", theirs.chopped(3), cut},
    };
    const QList<AccountEntry> before = EntriesOf(Document());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        WriteBytes(copy, c.bytes);
        rig.prompts.answers = {PromptButton::OK};
        EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
        // One error box and nothing else: an input prompt would show up in this list as well.
        EXPECT_EQ(rig.prompts.take(),
                  std::vector<Shown>{ScriptedPrompts::Message(
                      MessageKind::Error, copy + " cannot be read: " + c.message, {PromptButton::OK})});
        EXPECT_EQ(EntriesOf(Document()), before);
    }
}

// "Mail" there and "mail" here: the lookups would mix them up, so the user decides.
TEST_F(Sync, ANameInAnotherLetterCaseIsAConflict)
{
    OpenQuietly();
    WriteDocument(copy, DocumentOf({E("Mail", "new")}), "secret");
    QString intro;
    // The text is read before the button is pressed, because the press ends the dialog. The script
    // runs inside MergeVersion below, so the reference to the local string is still good then.
    rig.prompts.OnceDialog("TConflictForm", [&](QDialog& d) {
        intro = d.findChild<QLabel*>("Intro")->text();
        Press("KeepBoth")(d);
    });
    EXPECT_TRUE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Merge Conflict (1 of 1)", "TConflictForm")});
    EXPECT_EQ(intro, "The account \"mail\" is \"Mail\" in the other version: the names differ only in letter case. "
                     "Which one do you keep?");
    // Both are kept, and the other one stays "Mail" without a number: the two names already differ
    // as they are written, unlike two accounts both called "mail", where the second becomes "mail
    // (2)".
    EXPECT_EQ(EntriesOf(Document()),
              (QList<AccountEntry>{E("bank", "1"), E("mail", "old"), E("shop"), E("Mail", "new")}));
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName + ": 0 added, 0 the same, 1 in conflict; save to keep the merge");
}

// The reader takes a document of more than 100 accounts: a copy that adds
// nothing merges, one that adds is refused.
TEST_F(Sync, AnOverfullDocumentMergesACopyThatAddsNothing)
{
    // Replaces the fixture's document before the opening, with one account more than a merge may
    // make.
    WriteDocument(file, MakeDocument(101), "secret");
    OpenQuietly();
    WriteDocument(copy, MakeDocument(101), "secret");
    EXPECT_TRUE(rig.form->Sync().MergeVersion(copy));
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName + ": 0 added, 101 the same, 0 in conflict; save to keep the merge");
    // Nothing was taken from the copy, so there is nothing to save, although a merge was carried
    // out and reported.
    EXPECT_FALSE(Document().Modified);

    AccountDocument more = MakeDocument(101);
    more.AddEntry(E("one more"));
    WriteDocument(copy, more, "secret");
    rig.prompts.answers = {PromptButton::OK};
    EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
    // The excess is counted from the limit and not from what the document held: 101 + 1 = 102
    // accounts, 2 above 100, though the copy adds a single one.
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(
                  MessageKind::Warning,
                  "Merging " + copyName
                      + " would make 102 accounts, and a document holds at most 100: 2 too many. Nothing was merged.",
                  {PromptButton::OK})});
    EXPECT_EQ(Document().EntryCount(), 101);
}

// A file cut inside its last line is refused as other damage is, never
// reloaded with its last field cut.
TEST_F(Sync, AnOutsideChangeCutShortIsNotReloaded)
{
    OpenQuietly();
    WriteDocument(file, DocumentOf({E("elsewhere")}), "secret");
    // Takes the line end off the last line. What is left would still look like a document with a
    // shorter last field, so the missing line end is what has to give it away.
    WriteBytes(file, ReadBytes(file).chopped(3));
    rig.prompts.answers = {PromptButton::OK};
    rig.form->Sync().CheckFolder();
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(
                  MessageKind::Error, file + " cannot be read: The file is cut short: its last line has no line end",
                  {PromptButton::OK})});
    EXPECT_EQ(EntriesOf(Document()), (QList<AccountEntry>{E("bank", "1"), E("mail", "old"), E("shop")}));
}

// Goes through reloading: first under the document's own password, then under another one that is
// refused, then under one that is given. In between, a save has to find the reloaded file known
// and ask nothing.
TEST_F(Sync, AnOutsideChangeIsReloadedWhenNothingIsUnsaved)
{
    OpenQuietly();
    WriteDocument(file, DocumentOf({E("elsewhere")}), "secret");
    rig.form->Sync().CheckFolder();
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(EntriesOf(Document()), QList<AccountEntry>{E("elsewhere")});
    EXPECT_FALSE(Document().Modified);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), "Reloaded " + file + ": another program changed it");
    EXPECT_EQ(LastAnnouncement(rig.form.get()), "Reloaded " + file + ": another program changed it");
    // Reloaded, the file is known again: the save asks nothing.
    Document().Modified = true;
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    EXPECT_TRUE(rig.prompts.take().empty());

    // Under another password, that one is asked for; refused, it is not asked again.
    const Shown asked = Input(
        "Reload",
        "Another program changed mine.kmd, and this document's password\ndoes not open it any more. Its password:");
    WriteDocument(file, DocumentOf({E("relocked")}), "new one");
    // The prompt is cancelled at the first of two checks. The second check finds the same version
    // of the file still there and must not ask about it again, so a single prompt is expected, and
    // the document keeps what it had.
    rig.prompts.inputAnswers = {std::nullopt};
    rig.form->Sync().CheckFolder();
    rig.form->Sync().CheckFolder();
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{asked});
    EXPECT_EQ(EntriesOf(Document()), QList<AccountEntry>{E("elsewhere")});

    // A new write makes a version that has not been refused yet, so the password is asked for once
    // more.
    WriteDocument(file, DocumentOf({E("again")}), "new one");
    rig.prompts.inputAnswers = {QString("new one")};
    rig.form->Sync().CheckFolder();
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{asked});
    EXPECT_EQ(EntriesOf(Document()), QList<AccountEntry>{E("again")});
    // The document takes over the password that opened the reloaded file, and no longer has the
    // one it was first opened with.
    EXPECT_EQ(Document().DocumentPassword, QByteArray("new one"));
}

// Unsaved changes hold the reload back, and the clash is settled at the save, which offers to
// merge, to replace the file or to cancel. Merging runs the same conflict dialog as for a copy and
// then writes the result in the same save.
TEST_F(Sync, WithUnsavedChangesTheSaveMergesTheOutsideVersion)
{
    OpenQuietly();
    Document().SetField(0, AccountField::Password, "mine");
    Document().Modified = true;
    WriteDocument(file, DocumentOf({E("bank", "theirs"), E("mail", "old"), E("shop"), E("train")}), "secret");
    rig.form->Sync().CheckFolder(); // unsaved changes are never reloaded away
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(Document().GetEntry(0).Password, QByteArray("mine"));

    rig.prompts.answers = {PromptButton::Merge};
    rig.prompts.OnceDialog("TConflictForm", Press("KeepThis"));
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].buttons,
              (QList<PromptButton>{PromptButton::Merge, PromptButton::Replace, PromptButton::Cancel}));
    EXPECT_EQ(shown[1], Exec("Merge Conflict (1 of 1)", "TConflictForm"));
    // In the file, bank has this document's password as chosen in the dialog, and train has come
    // in from the version that was on disk.
    EXPECT_EQ(ReadEntries(file, "secret"),
              (QList<AccountEntry>{E("bank", "mine"), E("mail", "old"), E("shop"), E("train")}));
    EXPECT_FALSE(Document().Modified);

    // A merge cancelled in its dialog saves nothing.
    Document().Modified = true;
    WriteDocument(file, DocumentOf({E("bank", "again")}), "secret");
    const QByteArray theirs = ReadBytes(file);
    rig.prompts.answers = {PromptButton::Merge};
    rig.prompts.OnceDialog("TConflictForm", Press("CancelButton"));
    // Cancelling the dialog ends the save as well: the outcome is Aborted, and the other program's
    // version stays on disk byte for byte.
    EXPECT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Aborted);
    rig.prompts.take();
    EXPECT_EQ(ReadBytes(file), theirs);
}

// A writer that writes the file in place in two steps: the first half shows
// "cannot be read"; the whole file, written while that box is up, is a
// version not seen yet and is reloaded at the next check.
TEST_F(Sync, AFileCompletedWhileItsErrorIsUpIsReloadedAtTheNextCheck)
{
    OpenQuietly();
    const QString whole = rig.Path("whole.kmd");
    WriteDocument(whole, DocumentOf({E("bank", "2"), E("written in two steps")}), "secret");
    const QByteArray bytes = ReadBytes(whole);
    WriteBytes(file, bytes.left(bytes.size() / 2));
    rig.prompts.answers = {PromptButton::OK};
    // Runs while the error box is up, which puts the second half of the write between the failed
    // reading and the end of the check.
    rig.prompts.onMessage = [&](const Shown&) { WriteBytes(file, bytes); };
    rig.form->Sync().CheckFolder();
    // The hook refers to a local variable and would write the file again at any later message, so
    // it is taken out as soon as the check is over.
    rig.prompts.onMessage = nullptr;
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(
                  MessageKind::Error, file + " cannot be read: List index out of bounds (9)", {PromptButton::OK})});
    EXPECT_EQ(EntriesOf(Document()), (QList<AccountEntry>{E("bank", "1"), E("mail", "old"), E("shop")}));

    // The check has to remember the version it failed to read, not the one on disk when the box
    // was closed. If it noted the latter, the completed file would pass for one already refused
    // and would not be reloaded.
    rig.form->Sync().CheckFolder();
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(EntriesOf(Document()), (QList<AccountEntry>{E("bank", "2"), E("written in two steps")}));
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), "Reloaded " + file + ": another program changed it");
}

// A document opened through a link (~/pw.kmd -> ~/Sync/passwords.kmd): the
// sync program writes its copies beside the real file, named after it.
TEST_F(Sync, ThroughALinkTheCopiesBesideTheRealFileAreAskedAbout)
{
    ASSERT_TRUE(QDir(rig.dir.path()).mkpath("Sync"));
    const QString real = rig.Path("Sync/passwords.kmd");
    // The real file moves into the folder Sync, and a link takes its old name, so that the rest of
    // the case opens the document by the path it had before.
    ASSERT_TRUE(QFile::rename(file, real));
    ASSERT_TRUE(QFile::link(real, file));
    const QString first = "passwords.sync-conflict-20261224-091502-ABCD2EF.kmd";
    WriteDocument(rig.Path("Sync/" + first), DocumentOf({E("train")}), "secret");
    // Beside the link, named after it: no sync program wrote that.
    WriteDocument(copy, DocumentOf({E("decoy")}), "secret");
    // The question calls the document by the name the user opened, mine.kmd, but the copy by its
    // own name, which follows the real file passwords.kmd.
    const QString asked = "mine.kmd was changed on another machine at the same time, and the sync program kept that "
                          "version as %1. Merge its accounts into this document?";
    rig.prompts.answers = {PromptButton::No};
    ASSERT_TRUE(rig.Open(file, "secret"));
    std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], ScriptedPrompts::Message(MessageKind::Confirm, asked.arg(first), kYesNo));
    // The copy written below holds only bus; over a kept version the other three accounts would
    // count as deleted there, and the count of 4 would not be reached.
    ForgetBase();

    // The real watch sees a copy that appears in the real file's folder.
    rig.form->Sync().Watch().SetQuietTime(50);
    const QString second = "passwords (conflicted copy 2026-12-24 101500).kmd";
    rig.prompts.answers = {PromptButton::Yes};
    WriteDocument(rig.Path("Sync/" + second), DocumentOf({E("bus")}), "secret");
    // The watch reports through the event loop, so the events have to be run here until the
    // account arrives. The deadline ends a wait for something that does not come, and the checks
    // after the loop then fail instead of the test hanging.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && Document().EntryCount() != 4)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Exactly one question: the first copy, declined at the opening, is in the same folder and is
    // not brought up again by the watch.
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, asked.arg(second), kYesNo)});
    ASSERT_EQ(Document().EntryCount(), 4);
    EXPECT_EQ(Document().GetEntry(3), E("bus"));
}

// The real watch: the file replaced by a rename, as sync programs do.
TEST_F(Sync, TheWatchSeesTheFileReplacedByARename)
{
    OpenQuietly();
    rig.form->Sync().Watch().SetQuietTime(50);
    const QString incoming = rig.Path(".syncthing.mine.kmd.tmp");
    WriteDocument(incoming, DocumentOf({E("synced")}), "secret");
    // The system's rename replaces an existing file in one step, where QFile::rename would refuse.
    // The path then leads to another file, so a watch on the old one alone would see nothing more,
    // which is what the second round below is about.
    ASSERT_EQ(::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(file).constData()), 0);
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() && Document().EntryCount() != 1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(EntriesOf(Document()), QList<AccountEntry>{E("synced")});

    // Watched again after the rename: a second replacement is seen too.
    WriteDocument(incoming, DocumentOf({E("synced"), E("twice")}), "secret");
    // The first rename took the temporary file away, so the version renamed here is a new file
    // again.
    ASSERT_EQ(::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(file).constData()), 0);
    const QDeadlineTimer again(5000);
    while (!again.hasExpired() && Document().EntryCount() != 2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Document().EntryCount(), 2);
    EXPECT_TRUE(rig.prompts.take().empty());
}

// Where the backup folder lies: beside the document on the same disk, on a small file system of
// its own, or at the program's default place. On another file system a rename cannot do the move;
// the contents have to be copied and the source removed afterwards.
enum class Folder { Here, OtherDisk, Default };
// What stands against the move: a file or a dangling link under the target's name, a folder that
// does not exist, or a disk with no room left.
enum class InTheWay { Nothing, File, LinkToNothing, NoFolder, FullDisk };

// One place, one obstacle and whether the move is to succeed. moved also decides whether an error
// box is expected after the question.
struct MoveCase {
    const char* label;
    Folder folder;
    InTheWay plant;
    bool moved;
};

// The merged copy goes into the Backup Folder whole or not at all: after any
// refusal it is where it was, as it was, and the window says it was not moved.
TEST(SyncMove, TheCopyIsMovedWholeOrStaysWhereItWas)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    // The folders made for it are still the user's alone.
    ::umask(0);
    const MoveCase cases[] = {
        {"same disk, a file there", Folder::Here, InTheWay::File, false},
        {"same disk, a link to nothing there", Folder::Here, InTheWay::LinkToNothing, false},
        {"same disk, no folder", Folder::Here, InTheWay::NoFolder, false},
        {"other disk", Folder::OtherDisk, InTheWay::Nothing, true},
        {"other disk, full", Folder::OtherDisk, InTheWay::FullDisk, false},
        {"other disk, a file there", Folder::OtherDisk, InTheWay::File, false},
        {"other disk, a link to nothing there", Folder::OtherDisk, InTheWay::LinkToNothing, false},
        {"the default folder, not made yet", Folder::Default, InTheWay::Nothing, true},
    };
    // The default-folder case points HOME into its temporary folder; the value is kept to be put
    // back at the end of that case.
    const QByteArray home = qgetenv("HOME");
    const QString copyName = "mine.sync-conflict-20261224-091502-ABCD2EF.kmd";
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.label);
        MainFormRig rig;
        SmallTmpfs disk;
        ASSERT_TRUE(disk.Mounted());
        const QString file = rig.Path("mine.kmd"), copy = rig.Path(copyName), planted = rig.Path("planted.kmd");
        WriteDocument(file, DocumentOf({E("bank")}), "secret");
        WriteDocument(copy, DocumentOf({E("train")}), "secret");
        // The reference for both outcomes: the target has to hold these bytes after a move, and
        // the source after a refusal.
        const QByteArray copyBytes = ReadBytes(copy);
        QString folder;
        switch (c.folder) {
        case Folder::Here: folder = rig.Path("backups"); break;
        case Folder::OtherDisk: folder = disk.Root(); break;
        case Folder::Default:
            qputenv("HOME", QFile::encodeName(rig.dir.path()));
            folder = ProgramPlaces::DefaultBackupFolder();
            // Makes sure that the default folder really follows the changed HOME, before anything
            // is written: otherwise the case would make folders in the home of whoever runs it.
            ASSERT_TRUE(folder.startsWith(rig.dir.path() + "/")) << folder.toStdString();
            // The case is about the program making the default folder, so it must not be there
            // yet.
            ASSERT_FALSE(QFileInfo::exists(folder));
            break;
        }
        if (c.plant == InTheWay::NoFolder)
            folder += "/missing";
        // Worked out only once the folder's name is complete, including the missing part added
        // above, since the obstacles are planted at this path and it is examined at the end.
        const QString target = folder + "/" + copyName;
        if (c.plant == InTheWay::File)
            WriteBytes(target, "someone else's");
        if (c.plant == InTheWay::LinkToNothing) {
            // The link's name is taken although it leads nowhere. QFile::exists follows links and
            // answers no for it, so a move that relied on that would go on and could write to
            // where the link points.
            ASSERT_TRUE(QFile::link(planted, target));
        }
        if (c.plant == InTheWay::FullDisk) {
            ASSERT_TRUE(disk.Fill());
        }
        rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
        rig.form->Options().CurrentSettings().BackupFolder = folder;

        rig.prompts.answers = {PromptButton::Yes};
        ASSERT_TRUE(rig.Open(file, "secret"));
        rig.prompts.take();
        // bank and train do not clash, so the merge ran inside Open with no conflict dialog. The
        // merged copy is now noted, and the save below offers to move it.
        ASSERT_EQ(EntriesOf(rig.form->Documents().Document()), (QList<AccountEntry>{E("bank"), E("train")}));
        // The error box comes only when the copy stays.
        rig.prompts.answers = {PromptButton::Yes};
        if (!c.moved)
            rig.prompts.answers.push_back(PromptButton::OK);
        // The accounts are in the document's file before the move is tried, so the save counts as
        // done even where the move is refused.
        ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
        const Shown asked =
            ScriptedPrompts::Message(MessageKind::Confirm,
                                     "The accounts of " + copyName + " are saved in mine.kmd now. Move " + copyName
                                         + " into the Backup Folder " + folder + ", so that it stops syncing?",
                                     kYesNo);
        const Shown refused =
            ScriptedPrompts::Message(MessageKind::Error, "Cannot move " + copy + " into " + folder, {PromptButton::OK});
        const std::vector<Shown> expected = c.moved ? std::vector<Shown>{asked} : std::vector<Shown>{asked, refused};
        EXPECT_EQ(rig.prompts.take(), expected);

        if (c.moved) {
            // An existing file has type bits in its mode, so 0 means that nothing at all is left
            // under the copy's old name, not even a link.
            EXPECT_EQ(ModeOf(copy), 0u);
            EXPECT_EQ(ReadBytes(target), copyBytes);
            // The umask is 0 in this test, so a file made with default rights would be open to
            // others; the private mode has to be asked for by the program.
            EXPECT_EQ(ModeOf(target), S_IFREG | 0600u);
        } else {
            EXPECT_EQ(ReadBytes(copy), copyBytes);
        }
        // The obstacle itself has to come through unharmed: the other file keeps its contents, the
        // link its destination, and a missing folder that the settings name is not made.
        switch (c.plant) {
        case InTheWay::Nothing:
        case InTheWay::FullDisk: break;
        case InTheWay::File: EXPECT_EQ(ReadBytes(target), "someone else's"); break;
        case InTheWay::LinkToNothing:
            EXPECT_EQ(QFileInfo(target).symLinkTarget(), planted);
            EXPECT_EQ(ModeOf(planted), 0u); // nothing written through the link
            break;
        case InTheWay::NoFolder: EXPECT_FALSE(QFileInfo::exists(folder)); break;
        }
        // Nothing else on the other disk: no part of a copy left behind.
        if (c.folder == Folder::OtherDisk) {
            // After the full disk the folder lists nothing, so the part written before the space
            // ran out has been removed. In the other cases there is one name, that of the target,
            // whether it was moved there or planted.
            EXPECT_EQ(NamesIn(folder), c.plant == InTheWay::FullDisk ? QStringList{} : QStringList{copyName});
        }
        if (c.folder == Folder::Default) {
            // Every folder made on the way, from the user's data folder down.
            QString made = rig.dir.path();
            // Splits the way from the temporary folder to the backup folder into its steps, so
            // that each folder made in between is checked and not just the last one.
            const QStringList parts = QDir(made).relativeFilePath(folder).split('/');
            EXPECT_GE(parts.size(), 3);
            for (const QString& part : parts) {
                made += "/" + part;
                // With the umask at 0 nothing narrows the rights of a new folder, so 0700 shows
                // that the program asks for it at each level.
                EXPECT_EQ(ModeOf(made), S_IFDIR | 0700u) << made.toStdString();
            }
            qputenv("HOME", home);
        }
    }
}

// The document's readings counted; the clock runs ahead, as if its times
// lay well in the past.
class CountingFiles : public DocumentFileOps {
public:
    // Both ways of reading the document are counted and then passed on, so the real file is still
    // read and the results stay true.
    FileSnapshot Snapshot(const QString& path) override
    {
        ++reads;
        return DocumentFileOps::Snapshot(path);
    }
    DocumentCodec::ReadResult ReadDocument(const QString& path, const QByteArray& password, FileSnapshot* file) override
    {
        ++reads;
        return DocumentFileOps::ReadDocument(path, password, file);
    }
    // The factor is widened first: 10 times 1000000000 is 10000000000, more than a 32-bit int can
    // hold.
    qint64 ClockNow() override { return DocumentFileOps::ClockNow() + qint64(10) * 1000000000; }
    // Set to 0 by the test between its phases. It is compared with 0 or with at least 1 and not
    // with an exact number, so it does not matter how many readings one reload takes.
    int reads = 0;
};

// A sync program's folder changes all the time: a file that is not the
// document's costs no reading of the document, and a rewrite of the document
// in place, of the same length with its time put back, is still reloaded.
TEST(SyncWatch, OnlyTheDocumentsOwnChangeReadsItAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mine.kmd");
    WriteDocument(path, DocumentOf({E("bank")}), "secret");
    // Access and modification time, in the order utimensat takes them. The same pair is set again
    // after the rewrite, so that the modification time gives no hint of it.
    const struct timespec past[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);

    AccountDocument document;
    Settings settings;
    ScriptedPrompts prompts;
    CountingFiles files;
    WindowRecorder window;
    DocumentEvents events;
    // Takes the objects above, which are declared first and so outlive it. No main window is
    // involved: the recorder stands in for it and keeps the status messages.
    SyncCommands sync(document, settings, prompts, files, window, events);
    FileSnapshot known;
    const DocumentCodec::ReadResult read = files.ReadDocument(path, "secret", &known);
    ASSERT_TRUE(read.ok());
    // Hands the document the snapshot filled in by the very reading its entries came from, so the
    // first check has no difference to report.
    document.Install(read.document, "secret", known);
    sync.CheckFolder(); // the first check learns the file's entry
    // The opening and the first check have read the file already; from here on only the readings
    // caused by the next steps count.
    files.reads = 0;

    // Three names that are near misses at most: a picture, the document's name with another
    // ending, and a conflicted copy of something else that is no document.
    for (const char* name : {"holiday.jpg", "mine.kmd.part", "notes (conflicted copy).txt"}) {
        WriteBytes(dir.filePath(name), "unrelated");
        sync.CheckFolder();
    }
    EXPECT_EQ(files.reads, 0);
    EXPECT_TRUE(prompts.take().empty());

    // The same length (the filler digits differ), written into the same file.
    const QString other = dir.filePath("elsewhere.tmp");
    // "bunk" is as long as "bank", so the two documents come out the same size, which is checked
    // below before the size is relied on.
    WriteDocument(other, DocumentOf({E("bunk")}), "secret");
    const QByteArray bytes = ReadBytes(other);
    ASSERT_TRUE(QFile::remove(other));
    ASSERT_EQ(bytes.size(), ReadBytes(path).size());
    struct stat before {};
    // Noted before the rewrite, to prove afterwards that the inode and the modification time did
    // not give the change away.
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    // The system stamps files from a coarse clock: a change from now on gets a later stamp.
    ASSERT_TRUE(WaitUntil([&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        // Later means a greater second, or the same second with a greater nanosecond part. Without
        // this wait the rewrite could get the same change time as the first version, and nothing
        // would be left to tell the two apart.
        return now.tv_sec > before.st_ctim.tv_sec
               || (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec > before.st_ctim.tv_nsec);
    }));
    WriteBytes(path, bytes);
    // With size, inode and modification time as before, the change time is what still differs: the
    // system sets it itself, and utimensat cannot put it back.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    sync.CheckFolder();
    EXPECT_GE(files.reads, 1);
    EXPECT_EQ(EntriesOf(document), QList<AccountEntry>{E("bunk")});
    EXPECT_EQ(window.status, QStringList{"Reloaded " + path + ": another program changed it"});
}

TEST(ConflictForm, ShowsBothSidesWithPasswordsMaskedUntilAsked)
{
    // The last two arguments are the number of this conflict and how many there are, which the
    // title shows as "2 of 3".
    TConflictForm form(E("mail", "old"), {"mail", "someone", "new", "https://example.org", "notes"},
                       VersionNames::Files("mine.sync-conflict-20261224-091502-ABCD2EF.kmd"), 2, 3);
    EXPECT_EQ(form.windowTitle(), "Merge Conflict (2 of 3)");
    EXPECT_EQ(form.findChild<QLabel*>("Intro")->text(),
              "The account \"mail\" is in both versions, with other fields. Which one do you keep?");
    auto* mine = form.findChild<QLineEdit*>("ThisPassword");
    auto* theirs = form.findChild<QLineEdit*>("OtherPassword");
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->text(), "old");
    EXPECT_EQ(theirs->text(), "new");
    EXPECT_EQ(mine->echoMode(), QLineEdit::Password);
    EXPECT_EQ(theirs->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.findChild<QLineEdit*>("OtherUserName")->text(), "someone");
    EXPECT_EQ(mine->accessibleName(), "Password, This document");
    EXPECT_EQ(theirs->accessibleName(), "Password, mine.sync-conflict-20261224-091502-ABCD2EF.kmd");
    EXPECT_EQ(form.findChild<QLineEdit*>("OtherUserName")->echoMode(), QLineEdit::Normal);
    // One box uncovers the passwords of both sides at once. The user name was readable from the
    // start.
    form.findChild<QCheckBox*>("ShowPasswords")->setChecked(true);
    EXPECT_EQ(mine->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(theirs->echoMode(), QLineEdit::Normal);
    // There is no choice until a button is pressed, so a caller can tell a dialog that was merely
    // closed from one that was answered.
    EXPECT_FALSE(form.Choice().has_value());
    form.findChild<QPushButton*>("KeepOther")->click();
    EXPECT_EQ(form.Choice(), Keep::Other);
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// A copy's file name is as long as its maker likes. The column head has to give way instead of
// widening the dialog, and the full name stays available in the tool tip and to a screen reader.
TEST(ConflictForm, ALongFileNameGivesWayAndTheDialogStaysOnItsScreen)
{
    const QString name = QString(200, 'n') + ".sync-conflict-20261224-091502-ABCD2EF.kmd";
    TConflictForm form(E("mail", "old"), E("mail", "new"), VersionNames::Files(name), 1, 1);
    form.show();
    // Sizes are final only once the window is really shown, so the measurements wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect room = form.screen()->availableGeometry();
    EXPECT_LE(form.frameGeometry().width(), room.width());
    EXPECT_LE(form.frameGeometry().height(), room.height());
    auto* head = form.findChild<QLabel*>("OtherName");
    ASSERT_NE(head, nullptr);
    // Narrower than the name needs in the label's own font: the name did not force its full width
    // on the layout.
    EXPECT_LT(head->width(), head->fontMetrics().horizontalAdvance(name));
    EXPECT_EQ(head->toolTip(), name);
    EXPECT_EQ(head->accessibleName(), name);
    // The buttons are all on the screen.
    for (const char* button : {"KeepThis", "KeepOther", "KeepBoth", "CancelButton"}) {
        auto* b = form.findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        // The button's right edge, translated into the form's coordinates, must not lie beyond the
        // form's width.
        EXPECT_LE(b->mapTo(&form, QPoint(b->width(), 0)).x(), form.width()) << button;
    }
}

TEST(ConflictForm, TheFieldsThatDifferSayItToAScreenReader)
{
    const AccountEntry mine{"mail", "mary", "old", "https://example.org", ""};
    const AccountEntry other{"mail", "mary", "new", "https://example.org", "notes"};
    TConflictForm form(mine, other, VersionNames::Files("mine.sync-conflict.kmd"), 1, 1);
    // The two entries differ in password and description, where one side is empty; the other three
    // fields are equal. The names are the second part of the object names: "This" and "Password"
    // make ThisPassword.
    const std::pair<const char*, bool> rows[] = {
        {"Account", false}, {"UserName", false}, {"Password", true}, {"Url", false}, {"Description", true}};
    for (const auto& [row, differs] : rows)
        for (const char* side : {"This", "Other"}) {
            const auto* box = form.findChild<QLineEdit*>(QLatin1String(side) + QLatin1String(row));
            ASSERT_NE(box, nullptr) << side << row;
            // A field that is equal on both sides has an empty description, so a screen reader
            // announces nothing extra for it.
            EXPECT_EQ(box->accessibleDescription(), differs ? "differs between the versions" : "") << side << row;
        }
    EXPECT_EQ(form.findChild<QLineEdit*>("OtherUrl")->accessibleName(), "URL, mine.sync-conflict.kmd");
}

} // namespace

TEST_F(Sync, AReloadIsNoOpeningAndKeepsWhatWasAsked)
{
    WriteDocument(copy, DocumentOf({E("train")}), "secret");
    // Collects each documentOpened signal, to show that a reload replaces the entries without
    // sending it a second time.
    QStringList opened;
    QObject::connect(&rig.form->Documents().Events, &DocumentEvents::documentOpened,
                     [&](const QString& path) { opened << path; });
    rig.prompts.answers = {PromptButton::No};
    ASSERT_TRUE(rig.Open(file, "secret"));
    EXPECT_EQ(rig.prompts.take().size(), 2u);
    EXPECT_EQ(opened, QStringList{file});

    WriteDocument(file, DocumentOf({E("bank", "2")}), "secret");
    rig.form->Sync().CheckFolder();
    EXPECT_TRUE(rig.prompts.take().empty()); // the copy declined at the opening is not asked about again
    EXPECT_EQ(EntriesOf(Document()), QList<AccountEntry>{E("bank", "2")});
    EXPECT_FALSE(Document().Modified);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), "Reloaded " + file + ": another program changed it");
    // Still the single entry from the opening. A signal sent by the reload would have added
    // another, and handling it as an opening could bring back the question about the declined
    // copy.
    EXPECT_EQ(opened, QStringList{file});

    // The reloaded file is the known one: a save writes without asking.
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    EXPECT_TRUE(rig.prompts.take().empty());
}

namespace {

// Returns a copy of the entry with one field replaced; the entry passed in is taken by value and
// stays as it was.
AccountEntry With(AccountEntry e, AccountField field, const char* value)
{
    switch (field) {
    case AccountField::AccountName: e.AccountName = value; break;
    case AccountField::UserName: e.UserName = value; break;
    case AccountField::Password: e.Password = value; break;
    case AccountField::Url: e.Url = value; break;
    case AccountField::Description: e.Description = value; break;
    }
    return e;
}

// The document as opened, changed here and saved; the copy changed there from
// the same version.
class ThreeWay : public Sync {
protected:
    // Leaves three versions to merge: the kept one as opened, this document with the change both
    // in memory and in the file, and whatever the case writes as the copy. In contrast to
    // OpenQuietly the kept version stays.
    void OpenAndSave(const std::function<void(AccountDocument&)>& change)
    {
        ASSERT_TRUE(rig.Open(file, "secret"));
        rig.prompts.take();
        // Read before the change, as it is the version both sides start from and has to match the
        // kept file later.
        asOpened = ReadBytes(file);
        change(Document());
        Document().MarkModified();
        ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
        ASSERT_TRUE(rig.prompts.take().empty());
        // The save must really have changed the file, or the own save and the base would be the
        // same and the case would prove nothing.
        ASSERT_NE(ReadBytes(file), asOpened);
    }
    QByteArray asOpened;
    // The backup of the document as it was before a three-way merge, named after the document and
    // put into the backup folder.
    QString beforeMerge = rig.Path("backups/before_merge_of_mine.kmd");
};

TEST_F(ThreeWay, ChangesOfEachSideToOneAccountMergeWithoutAQuestionAndTheSummaryListsThem)
{
    // Here: mail's password changed, shop deleted. There: mail's URL changed,
    // bank deleted, train added.
    OpenAndSave([](AccountDocument& d) {
        // Index 1 is mail and index 2 is shop.
        d.SetField(1, AccountField::Password, "mine");
        d.DeleteEntry(2);
    });
    EXPECT_EQ(ReadBytes(KeptBase()), asOpened); // the keeper's own save is not what it started from
    // Taken after the own save and before the merge, as the backup has to hold exactly these
    // accounts.
    const QList<AccountEntry> beforeTheMerge = EntriesOf(Document());
    WriteDocument(
        copy,
        DocumentOf({With(E("mail", "old"), AccountField::Url, "https://mail.example"), E("shop"), E("train", "t")}),
        "secret");

    rig.prompts.answers = {PromptButton::Yes}; // the copy's question only: no conflict
    rig.form->Sync().CheckFolder();
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, Asked(copyName), kYesNo)});
    // Compared with the base, mail has a new password here and a new URL there, so it gets both,
    // the 1 changed. bank is untouched here and gone there, the 1 deleted, and train is the 1
    // added. shop is untouched there and was deleted here, so it stays away and is not counted, as
    // the merge did not change it.
    EXPECT_EQ(
        EntriesOf(Document()),
        (QList<AccountEntry>{With(E("mail", "mine"), AccountField::Url, "https://mail.example"), E("train", "t")}));
    EXPECT_TRUE(Document().Modified);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName
                  + ": 1 added, 1 changed, 1 deleted, 0 renamed without asking, 0 asked; the version before is "
                  + beforeMerge + "; save to keep the merge");
    // What the merge removed is in the backup, enciphered as the document.
    EXPECT_EQ(ReadEntries(beforeMerge, "secret"), beforeTheMerge);
    // The merge is not saved yet, so the version both sides started from is still the one from the
    // opening.
    EXPECT_EQ(ReadBytes(KeptBase()), asOpened);
}

// The copy calls mail "post" and leaves its other fields alone. Over the base that is one rename,
// not a deletion and an addition, while the user name changed here on bank is kept.
TEST_F(ThreeWay, ARenameThereIsTakenAndAVersionMergedAgainChangesNothing)
{
    OpenAndSave([](AccountDocument& d) { d.SetField(0, AccountField::UserName, "me"); });
    WriteDocument(copy, DocumentOf({E("bank", "1"), E("post", "old"), E("shop")}), "secret");
    ASSERT_TRUE(rig.form->Sync().MergeVersion(copy));
    EXPECT_TRUE(rig.prompts.take().empty());
    const QList<AccountEntry> merged{With(E("bank", "1"), AccountField::UserName, "me"), E("post", "old"), E("shop")};
    EXPECT_EQ(EntriesOf(Document()), merged);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName
                  + ": 0 added, 0 changed, 0 deleted, 1 renamed without asking, 0 asked; the version before is "
                  + beforeMerge + "; save to keep the merge");

    // The same copy again: its rename is already in the document, so nothing is asked, the entries
    // stay, and the message names no backup.
    ASSERT_TRUE(rig.form->Sync().MergeVersion(copy));
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(EntriesOf(Document()), merged);
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName + ": nothing new; this document holds it all");
}

// Both sides changed the password of mail; the description was changed only here and the URL only
// there. Just the password needs an answer, and the dialog shows the old value beside the two new
// ones.
TEST_F(ThreeWay, OneFieldChangedBothWaysIsAskedWithWhatItWas)
{
    OpenAndSave([](AccountDocument& d) {
        d.SetField(1, AccountField::Password, "mine");
        d.SetField(1, AccountField::Description, "here");
    });
    WriteDocument(
        copy,
        DocumentOf({E("bank", "1"), With(E("mail", "theirs"), AccountField::Url, "https://mail.example"), E("shop")}),
        "secret");
    // Filled in by the dialog script and compared after the merge, when the dialog itself is gone.
    struct Seen {
        QString intro, mine, theirs, was, wasHead, bold;
    } seen;
    rig.prompts.OnceDialog("TConflictForm", [&](QDialog& d) {
        seen.intro = d.findChild<QLabel*>("Intro")->text();
        seen.mine = d.findChild<QLineEdit*>("ThisPassword")->text();
        seen.theirs = d.findChild<QLineEdit*>("OtherPassword")->text();
        seen.was = d.findChild<QLineEdit*>("BasePassword")->text();
        seen.wasHead = d.findChild<QLabel*>("BaseHead")->text();
        // Only the password is asked about: the other changes are in both.
        EXPECT_EQ(d.findChild<QLineEdit*>("ThisUrl")->text(), "https://mail.example");
        EXPECT_EQ(d.findChild<QLineEdit*>("OtherDescription")->text(), "here");
        // Looks for bold labels without an object name, which leaves out the named heads of the
        // columns and finds the fields' own labels. The semicolon after each makes "Password;"
        // stand for exactly one bold field.
        for (QLabel* label : d.findChildren<QLabel*>())
            if (label->font().bold() && label->objectName().isEmpty())
                seen.bold += label->text() + ";";
        Press("KeepOther")(d);
    });
    ASSERT_TRUE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Merge Conflict (1 of 1)", "TConflictForm")});
    EXPECT_EQ(seen.intro, "Both versions changed the account \"mail\", each its own way, in the fields in bold; the "
                          "other changes are merged. Which one do you keep?");
    EXPECT_EQ(seen.mine, "mine");
    EXPECT_EQ(seen.theirs, "theirs");
    EXPECT_EQ(seen.was, "old");
    EXPECT_EQ(seen.wasHead, "Was");
    EXPECT_EQ(seen.bold, "Password;");
    // The password comes from the answer, the URL from the other version, and the description from
    // this document.
    AccountEntry mail = With(E("mail", "theirs"), AccountField::Url, "https://mail.example");
    mail.Description = "here";
    EXPECT_EQ(EntriesOf(Document()), (QList<AccountEntry>{E("bank", "1"), mail, E("shop")}));
    // The URL taken with the answer is the conflict's, not one applied without asking.
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName
                  + ": 0 added, 0 changed, 0 deleted, 0 renamed without asking, 1 asked; the version before is "
                  + beforeMerge + "; save to keep the merge");
}

// The document and the copy open with "secret", the kept version with neither's password. The
// merge then falls back to comparing two versions, and asks about mail although only this side
// changed it: without a base that cannot be known.
TEST_F(ThreeWay, AKeptVersionAnotherPasswordLocksIsNoBase)
{
    OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
    WriteDocument(KeptBase(), DocumentOf({E("bank", "1"), E("mail", "old"), E("shop")}), "other");
    WriteDocument(copy, DocumentOf({E("bank", "1"), E("mail", "old"), E("shop"), E("train")}), "secret");
    rig.prompts.OnceDialog("TConflictForm", Press("KeepThis"));
    ASSERT_TRUE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Merge Conflict (1 of 1)", "TConflictForm")});
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
              "Merged " + copyName + ": 1 added, 2 the same, 1 in conflict; save to keep the merge");
    // Comparing two versions deletes nothing by itself, and no backup is made before such a merge.
    EXPECT_FALSE(QFile::exists(beforeMerge));
}

// The password changed here since the other machine last saw the document:
// its version, and the version both started from, open with the old one.
TEST_F(ThreeWay, AfterAPasswordChangeHereTheBaseOpensWithTheOtherVersionsPassword)
{
    ASSERT_TRUE(rig.Open(file, "secret"));
    rig.prompts.take();
    rig.prompts.answers = {PromptButton::No, PromptButton::OK}; // no backup to re-lock; the confirmation
    ASSERT_TRUE(rig.form->ChangePassword().ChangeFile(file, true, "secret", "n3w-pass", "n3w-pass"));
    rig.prompts.take();
    Document().SetField(1, AccountField::Password, "mine");
    Document().MarkModified();
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    rig.prompts.take();
    WriteDocument(
        copy,
        DocumentOf({E("bank", "1"), With(E("mail", "old"), AccountField::Url, "https://mail.example"), E("shop")}),
        "secret");

    // Given for the copy, which the new password does not open. The same answer also has to open
    // the kept version, or the two changes to mail would come up as a conflict.
    rig.prompts.inputAnswers = {QString("secret")};
    ASSERT_TRUE(rig.form->Sync().MergeVersion(copy));
    const std::vector<Shown> shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 1u); // the copy's password, and no conflict
    EXPECT_EQ(EntriesOf(Document()),
              (QList<AccountEntry>{E("bank", "1"), With(E("mail", "mine"), AccountField::Url, "https://mail.example"),
                                   E("shop")}));
    // The copy's password served for reading alone; the document stays under the new one.
    EXPECT_EQ(Document().DocumentPassword, QByteArray("n3w-pass"));
}

// After a reload with no copy beside the document, what was read is the latest version both
// machines share, so it replaces the one kept at the opening as the base for the next merge.
TEST_F(ThreeWay, AReloadedVersionIsTheNextBaseOnceItsCheckIsDone)
{
    ASSERT_TRUE(rig.Open(file, "secret"));
    rig.prompts.take();
    const QByteArray opened = ReadBytes(file);
    EXPECT_EQ(ReadBytes(KeptBase()), opened);
    WriteDocument(file, DocumentOf({E("bank", "2"), E("mail", "old"), E("shop")}), "secret");
    rig.form->Sync().CheckFolder();
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(EntriesOf(Document()), (QList<AccountEntry>{E("bank", "2"), E("mail", "old"), E("shop")}));
    EXPECT_EQ(ReadBytes(KeptBase()), ReadBytes(file));
    EXPECT_NE(ReadBytes(KeptBase()), opened);
}

// The other machine's version won: the sync program put it in place and this
// machine's save beside it as the copy, which the user merges only later: at
// the next opening, or again after it was merged once and kept. Each time it is
// merged over the version both started from, so that nothing the other
// machine changed is taken back, and nothing it deleted returns.
TEST_F(ThreeWay, ACopyMergedLaterIsMergedOverTheVersionItSplitOffFrom)
{
    OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
    const QByteArray mine = ReadBytes(file);
    // Against the version from the opening, the other machine deleted bank, gave mail a URL and
    // added train. Merged over the wrong base, bank would come back or the URL would be lost.
    const QList<AccountEntry> theirs{With(E("mail", "old"), AccountField::Url, "https://mail.example"), E("shop"),
                                     E("train", "t")};
    const QList<AccountEntry> merged{With(E("mail", "mine"), AccountField::Url, "https://mail.example"), E("shop"),
                                     E("train", "t")};
    // How the copy is treated the first time. save adds a save after it, and copyIsTheLastSave
    // tells which wording the question at the next opening has to use.
    struct Case {
        const char* when;
        std::deque<PromptButton> answers; // to the copy's question and the move after the save
        bool save;
        bool copyIsTheLastSave; // otherwise the merge's save is, and the copy is named by its file
    };
    const Case cases[] = {
        {"declined at first, merged at the next opening", {PromptButton::No}, false, true},
        {"merged, saved and kept, merged again at the next opening",
         {PromptButton::Yes, PromptButton::No},
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // This machine's save open, the version both started from kept.
        QFile::remove(copy);
        WriteBytes(file, mine);
        ASSERT_TRUE(rig.Open(file, "secret"));
        // Has to follow the opening, which keeps the version it reads, here this machine's own
        // save. The base wanted is the older one, from before the two machines parted.
        WriteBytes(KeptBase(), asOpened);
        // The sync program: the other machine's version in place, this one's beside.
        WriteBytes(copy, mine);
        WriteDocument(file, DocumentOf(theirs), "secret");

        rig.prompts.answers = c.answers;
        // There are no unsaved changes, so the check takes in the other machine's version first
        // and then asks about the copy beside it.
        rig.form->Sync().CheckFolder();
        if (c.save) {
            ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
        }
        rig.prompts.take();
        ASSERT_TRUE(QFile::exists(copy));

        rig.prompts.answers = {PromptButton::Yes};
        // The opening that matters: the copy has been beside the document all along, so the base
        // must still be the version from before the split, in spite of the reload and, in the
        // second case, a save in between.
        ASSERT_TRUE(rig.Open(file, "secret"));
        const std::vector<Shown> shown = rig.prompts.take();
        ASSERT_EQ(shown.size(), 2u); // the password and the copy's question: no conflict
        EXPECT_EQ(shown[1],
                  ScriptedPrompts::Message(MessageKind::Confirm,
                                           c.copyIsTheLastSave ? AskedOwnSave(copyName) : Asked(copyName), kYesNo));
        // The same result by both ways: the own password and the other machine's URL on mail,
        // train present and bank still gone.
        EXPECT_EQ(EntriesOf(Document()), merged);
    }
}

TEST_F(ThreeWay, AVersionReadBesideACopyIsTheNextBaseOnceTheCopyHasGone)
{
    OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
    // This machine's save becomes the copy, and the version written next takes its place, as if
    // the other machine's had won.
    ASSERT_TRUE(QFile::rename(file, copy));
    WriteDocument(file, DocumentOf({E("bank", "1"), E("mail", "old"), E("train")}), "secret");
    rig.prompts.answers = {PromptButton::No};
    rig.form->Sync().CheckFolder();
    rig.prompts.take();
    // The new version has been read but the copy is not merged yet. If the base moved on now, a
    // later merge of the copy could no longer tell which side changed what.
    EXPECT_EQ(ReadBytes(KeptBase()), asOpened);

    // The copy another machine merged and moved away: what was read is what both hold.
    ASSERT_TRUE(QFile::remove(copy));
    rig.form->Sync().CheckFolder();
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(ReadBytes(KeptBase()), ReadBytes(file));
}

} // namespace

namespace {

// Builds the dialog from a conflict made by hand and checks the question, the buttons and the
// column with the old value for each kind. A side that deleted the account gets a button that
// deletes, and keeping both is offered only where both sides have it.
TEST(ConflictForm, EachKindOfConflictSaysWhatHappenedAndOffersItsChoices)
{
    using DocumentMerge::ConflictKind;
    const struct {
        ConflictKind kind;
        // Whether this side still has the account; a side without it is left empty in the
        // conflict.
        bool mine, theirs;
        const char* intro;
        QStringList buttons;
        bool was;
    } cases[] = {
        {ConflictKind::DeletedHere,
         false,
         true,
         "The account \"mail\" was deleted in this document and changed in the other version. Do you delete it or "
         "keep the changed one?",
         {"&Delete it", "Keep the &other"},
         true},
        {ConflictKind::DeletedThere,
         true,
         false,
         "The account \"mail\" was changed in this document and deleted in the other version. Do you keep the "
         "changed one or delete it?",
         {"Keep &this", "&Delete it"},
         true},
        {ConflictKind::AddedBoth,
         true,
         true,
         "The account \"mail\" was added in both versions, with other fields. Which one do you keep?",
         {"Keep &this", "Keep the &other", "Keep &both"},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intro);
        DocumentMerge::Conflict3 conflict;
        conflict.kind = c.kind;
        // An account added on both sides has no earlier form, so the base stays empty, and the
        // dialog is expected to leave out the column for it.
        if (c.kind != ConflictKind::AddedBoth)
            conflict.base = E("mail", "old");
        if (c.mine)
            conflict.mine = E("mail", "mine");
        if (c.theirs)
            conflict.theirs = E("mail", "theirs");
        TConflictForm form(conflict, VersionNames::Files("copy.kmd"), 1, 1);
        EXPECT_EQ(form.findChild<QLabel*>("Intro")->text(), c.intro);
        QStringList buttons;
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->objectName() != "CancelButton")
                buttons << b->text();
        // The cancel button is left out above. The rest are compared with their order and their
        // access keys, the letters after the ampersands.
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(form.findChild<QLineEdit*>("BasePassword") != nullptr, c.was);
        // A deleted side has nothing to show.
        EXPECT_EQ(form.findChild<QLineEdit*>("ThisPassword")->text(), c.mine ? "mine" : "");
        EXPECT_EQ(form.findChild<QLineEdit*>("OtherPassword")->text(), c.theirs ? "theirs" : "");
    }
}

// Named by what they are, the versions say so in the question, the column
// heads, the screen reader's box names and the buttons of every kind of
// conflict.
TEST(ConflictForm, VersionsNamedByWhatTheyAreAreNamedSoThroughout)
{
    using DocumentMerge::ConflictKind;
    // First what this document holds, then what the copy holds, then the copy's file name. Here
    // the other machine's version is in the document, and the copy is this machine's own last
    // save.
    const VersionNames lost{VersionNames::OtherMachine, VersionNames::YourLastSave, "copy.kmd"};
    // Here the document is called by its usual name, while the copy is still this machine's last
    // save.
    const VersionNames unsaved{VersionNames::ThisDocument, VersionNames::YourLastSave, "copy.kmd"};
    const struct {
        ConflictKind kind;
        VersionNames names;
        const char* intro;
        QStringList buttons;
    } cases[] = {
        {ConflictKind::DeletedHere,
         lost,
         "The account \"mail\" was deleted in the version from the other machine and changed in your last save on "
         "this machine. Do you delete it or keep the changed one?",
         {"&Delete it", "Keep your &last save"}},
        {ConflictKind::DeletedThere,
         lost,
         "The account \"mail\" was changed in the version from the other machine and deleted in your last save on "
         "this machine. Do you keep the changed one or delete it?",
         {"Keep the other &machine's", "&Delete it"}},
        {ConflictKind::Fields,
         lost,
         "Both versions changed the account \"mail\", each its own way, in the fields in bold; the other changes "
         "are merged. Which one do you keep?",
         {"Keep the other &machine's", "Keep your &last save", "Keep &both"}},
        {ConflictKind::DeletedHere,
         unsaved,
         "The account \"mail\" was deleted in this document and changed in your last save on this machine. Do you "
         "delete it or keep the changed one?",
         {"&Delete it", "Keep your &last save"}},
        {ConflictKind::AddedBoth,
         unsaved,
         "The account \"mail\" was added in both versions, with other fields. Which one do you keep?",
         {"Keep &this", "Keep your &last save", "Keep &both"}},
    };
    // The expected column head for a name. The two special names have texts of their own, and what
    // remains is this document, so the lambda covers the names used in the cases above.
    const auto head = [](VersionNames::Name name) {
        return name == VersionNames::OtherMachine   ? QString("The version from the other machine")
               : name == VersionNames::YourLastSave ? QString("Your last save on this machine")
                                                    : QString("This document");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.intro);
        DocumentMerge::Conflict3 conflict;
        conflict.kind = c.kind;
        if (c.kind != ConflictKind::AddedBoth)
            conflict.base = E("mail", "old");
        // The side that deleted the account stays empty: mine for DeletedHere, theirs for
        // DeletedThere.
        if (c.kind != ConflictKind::DeletedHere)
            conflict.mine = E("mail", "mine");
        if (c.kind != ConflictKind::DeletedThere)
            conflict.theirs = E("mail", "theirs");
        // Only a conflict of fields lists which ones clash; the other kinds concern the account as
        // a whole.
        if (c.kind == ConflictKind::Fields)
            conflict.fields = {AccountField::Password};
        TConflictForm form(conflict, c.names, 1, 1);
        EXPECT_EQ(form.findChild<QLabel*>("Intro")->text(), c.intro);
        QStringList buttons;
        for (QPushButton* b : form.findChildren<QPushButton*>())
            if (b->objectName() != "CancelButton")
                buttons << b->text();
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(form.findChild<QLabel*>("ThisHead")->text(), head(c.names.mine));
        EXPECT_EQ(form.findChild<QLabel*>("OtherName")->text(), head(c.names.theirs));
        EXPECT_EQ(form.findChild<QLineEdit*>("OtherPassword")->accessibleName(), "Password, " + head(c.names.theirs));
    }
    // The two-way form names them the same way.
    TConflictForm twoWay(E("mail", "mine"), E("mail", "theirs"), lost, 1, 1);
    EXPECT_EQ(twoWay.findChild<QLabel*>("ThisHead")->text(), "The version from the other machine");
    EXPECT_EQ(twoWay.findChild<QLabel*>("OtherName")->text(), "Your last save on this machine");
    // The text on the button changes with the names, but its object name does not, so scripts go
    // on pressing KeepThis and KeepOther.
    EXPECT_EQ(FindButton(twoWay, "KeepThis")->text(), "Keep the other &machine's");
    EXPECT_EQ(FindButton(twoWay, "KeepOther")->text(), "Keep your &last save");
}

} // namespace

namespace {

// The copy lacks shop, so the merge would delete it here. The backup is written before the
// document is touched, and where it cannot be written the merge is given up.
TEST_F(ThreeWay, WithoutTheBackupBeforeTheMergeNothingIsMerged)
{
    OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
    // A folder the user named must be there: it is not made.
    const QString missing = rig.Path("gone");
    rig.form->Options().CurrentSettings().BackupFolder = missing;
    WriteDocument(copy, DocumentOf({E("bank", "1"), E("mail", "old")}), "secret");
    const QList<AccountEntry> before = EntriesOf(Document());
    rig.prompts.answers = {PromptButton::OK};
    EXPECT_FALSE(rig.form->Sync().MergeVersion(copy));
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{ScriptedPrompts::Message(
                                      MessageKind::Error,
                                      "The version before the merge cannot be kept as " + missing
                                          + "/before_merge_of_mine.kmd: Cannot create file " + missing
                                          + "/before_merge_of_mine.kmd. Nothing was merged.",
                                      {PromptButton::OK})});
    EXPECT_EQ(EntriesOf(Document()), before);
    // Modified stays unset, so the refused merge does not lead to a save of anything.
    EXPECT_FALSE(Document().Modified);
}

} // namespace

namespace {

// What a conflict form showed of the two versions.
struct FormSeen {
    QString thisHead, otherHead, keepThis, keepOther, thisPassword, otherPassword;
    // Compares member by member, so one comparison covers the heads, the buttons and both
    // passwords.
    bool operator==(const FormSeen&) const = default;
};

// Makes a script that notes what the form shows and then presses the button. The result is kept by
// reference, so the caller's variable has to live until the dialog has run.
ScriptedPrompts::DialogScript Look(FormSeen& seen, const char* press)
{
    return [&seen, press](QDialog& d) {
        // Read before the press, while the form is still open.
        seen = {d.findChild<QLabel*>("ThisHead")->text(),
                d.findChild<QLabel*>("OtherName")->text(),
                FindButton(d, "KeepThis")->text(),
                FindButton(d, "KeepOther")->text(),
                d.findChild<QLineEdit*>("ThisPassword")->text(),
                d.findChild<QLineEdit*>("OtherPassword")->text()};
        Press(press)(d);
    };
}

// On the machine whose edit lost, the sync program puts the other machine's
// version in place and this machine's last save beside it: each is named by
// what it is, while the keeper runs and after a restart alike, and the
// button that keeps the user's own change says so.
TEST_F(ThreeWay, TheCopyHoldingThisMachinesLastSaveIsNamedSo)
{
    const QString question = AskedOwnSave(copyName);
    // The document holds the version from the other machine, with the password "theirs", and the
    // copy is this machine's save, with "mine". The button for the other column is therefore the
    // one that keeps the user's own change.
    const FormSeen named{"The version from the other machine",
                         "Your last save on this machine",
                         "Keep the other &machine's",
                         "Keep your &last save",
                         "theirs",
                         "mine"};
    // Goes through the same events twice: once with the keeper running on, and once with a second
    // one, started afterwards, that has nothing to go by but what the first left on disk.
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "at the next start" : "while open");
        WriteDocument(file, DocumentOf({E("bank", "1"), E("mail", "old"), E("shop")}), "secret");
        QFile::remove(copy);
        OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
        const QByteArray ownSave = ReadBytes(file);
        // Kept as a digest of the enciphered bytes, readable by the user only.
        const QString mark = MergeBase::OwnSavePathFor(ProgramPlaces::MergeBaseFolder(), file);
        // The digest is taken of the file's bytes as saved and followed by a line end. It is
        // enough to recognise the copy as the own save without keeping another copy of the
        // document.
        EXPECT_EQ(ReadBytes(mark), MergeBase::OwnSaveDigest(ownSave) + "\n");
        EXPECT_EQ(ModeOf(mark) & 07777, mode_t(0600));

        // The sync program: this machine's save moved aside, the other's in place.
        ASSERT_TRUE(QFile::rename(file, copy));
        WriteDocument(file, DocumentOf({E("bank", "1"), E("mail", "theirs"), E("shop"), E("train")}), "secret");
        FormSeen seen;
        // Built only for the second round, once the files have been exchanged, so that it meets
        // them at its first opening.
        std::optional<MainFormRig> later;
        if (restarted) {
            later.emplace();
            later->form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice::Never;
            // Uses the first rig's backup folder, so that the status line and the path in
            // beforeMerge agree in both rounds.
            later->form->Options().CurrentSettings().BackupFolder = rig.Path("backups");
            later->prompts.answers = {PromptButton::Yes};
            later->prompts.OnceDialog("TConflictForm", Look(seen, "KeepOther"));
            ASSERT_TRUE(later->Open(file, "secret"));
        } else {
            rig.prompts.answers = {PromptButton::Yes};
            rig.prompts.OnceDialog("TConflictForm", Look(seen, "KeepOther"));
            rig.form->Sync().CheckFolder();
        }
        // From here on both rounds are checked alike, on whichever window did the merge.
        MainFormRig& shown = restarted ? *later : rig;
        std::vector<Shown> asked = shown.prompts.take();
        if (restarted)
            asked.erase(asked.begin()); // the Password Check
        EXPECT_EQ(asked, (std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, question, kYesNo),
                                             Exec("Merge Conflict (1 of 1)", "TConflictForm")}));
        EXPECT_EQ(seen, named);
        AccountDocument& document = shown.form->Documents().Document();
        // The other side of the dialog is the own save, so KeepOther gives mail the password
        // "mine". train came with the version already in place; the copy adds nothing, hence 0
        // added and 1 asked.
        EXPECT_EQ(EntriesOf(document), (QList<AccountEntry>{E("bank", "1"), E("mail", "mine"), E("shop"), E("train")}));
        EXPECT_EQ(Ui(*shown.form).StatusBar1->currentMessage(),
                  "Merged your last save on this machine (" + copyName
                      + "): 0 added, 0 changed, 0 deleted, 0 renamed without asking, 1 asked; the version before is "
                      + beforeMerge + "; save to keep the merge");
    }
}

// Where the sync program kept this machine's version in place, the copy is
// the other machine's and everything is named as before.
TEST_F(ThreeWay, TheCopyFromTheOtherMachineKeepsItsFileName)
{
    OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
    // The document's own save stays in place, and the copy has other bytes than that save, so it
    // is taken for the other machine's and called by its file name.
    WriteDocument(copy, DocumentOf({E("bank", "1"), E("mail", "theirs"), E("shop")}), "secret");
    FormSeen seen;
    rig.prompts.answers = {PromptButton::Yes};
    rig.prompts.OnceDialog("TConflictForm", Look(seen, "KeepThis"));
    rig.form->Sync().CheckFolder();
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, Asked(copyName), kYesNo),
                                  Exec("Merge Conflict (1 of 1)", "TConflictForm")}));
    EXPECT_EQ(seen, (FormSeen{"This document", copyName, "Keep &this", "Keep the &other", "mine", "theirs"}));
    EXPECT_EQ(Document().GetEntry(1).Password, QByteArray("mine"));
}

// Both machines ask at once; the other one merged the copy and moved it
// away before Yes here: nothing is merged and no error is shown.
TEST_F(ThreeWay, ACopyGoneBeforeYesIsNoError)
{
    OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
    WriteDocument(copy, DocumentOf({E("bank", "1"), E("mail", "theirs"), E("shop")}), "secret");
    const QList<AccountEntry> before = EntriesOf(Document());
    rig.prompts.answers = {PromptButton::Yes};
    // Removes the copy while the question is on the screen, after it was found and before Yes
    // takes effect.
    rig.prompts.onMessage = [&](const Shown&) { QFile::remove(copy); };
    rig.form->Sync().CheckFolder();
    rig.prompts.onMessage = {};
    EXPECT_EQ(rig.prompts.take(),
              std::vector<Shown>{ScriptedPrompts::Message(MessageKind::Confirm, Asked(copyName), kYesNo)});
    EXPECT_EQ(EntriesOf(Document()), before);
    EXPECT_FALSE(Document().Modified);
    // The loss is told in the status line and to the screen reader; a message box would have shown
    // up in the list compared above.
    const QString said = copyName + " is gone, merged or moved away elsewhere; nothing was merged";
    EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(), said);
    EXPECT_EQ(LastAnnouncement(rig.form.get()), said);

    // Nor is the save's offer to move it made.
    ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
    EXPECT_TRUE(rig.prompts.take().empty());
}

// The same copy merged twice, with and without the version both started
// from: the second merge asks nothing and adds no "mail (3)".
TEST_F(ThreeWay, ACopyMergedTwiceChangesNothingTheSecondTime)
{
    // Both rounds start afresh from the fixture's document, with no copy beside it at the opening.
    // In the second round the kept version is removed after the save, which leaves two versions to
    // compare.
    for (const bool threeWay : {true, false}) {
        SCOPED_TRACE(threeWay ? "three-way" : "two-way");
        QFile::remove(copy);
        WriteDocument(file, DocumentOf({E("bank", "1"), E("mail", "old"), E("shop")}), "secret");
        OpenAndSave([](AccountDocument& d) { d.SetField(1, AccountField::Password, "mine"); });
        if (!threeWay)
            ForgetBase();
        WriteDocument(copy, DocumentOf({E("bank", "1"), E("mail", "theirs"), E("shop")}), "secret");
        rig.prompts.OnceDialog("TConflictForm", Press("KeepBoth"));
        ASSERT_TRUE(rig.form->Sync().MergeVersion(copy));
        EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{Exec("Merge Conflict (1 of 1)", "TConflictForm")});
        // mail stays with this document's password, and the other one is appended under the next
        // free name. The copy still calls that account "mail", which is what the second merge has
        // to see through.
        const QList<AccountEntry> once{E("bank", "1"), E("mail", "mine"), E("shop"), E("mail (2)", "theirs")};
        ASSERT_EQ(EntriesOf(Document()), once);
        ASSERT_EQ(rig.form->Documents().SaveDocument(), SaveOutcome::Saved);
        rig.prompts.take();

        // No dialog script is queued, as no conflict may come up. The copy's mail with "theirs"
        // has to be recognised in the entry "mail (2)", or it would be asked about and added once
        // more.
        ASSERT_TRUE(rig.form->Sync().MergeVersion(copy));
        EXPECT_TRUE(rig.prompts.take().empty());
        EXPECT_EQ(EntriesOf(Document()), once);
        EXPECT_FALSE(Document().Modified);
        // Over a base the message says that there is nothing new. Between two versions it counts
        // the copy's three accounts, bank, mail and shop, as the same, mail being matched by the
        // entry kept as "mail (2)".
        EXPECT_EQ(Ui(*rig.form).StatusBar1->currentMessage(),
                  threeWay ? "Merged " + copyName + ": nothing new; this document holds it all"
                           : "Merged " + copyName + ": 0 added, 3 the same, 0 in conflict; save to keep the merge");
    }
}

} // namespace
