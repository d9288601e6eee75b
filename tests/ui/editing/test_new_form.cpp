#include "EditingDialogTest.h"
#include "MainFormView.h"
#include "ScriptedPrompts.h"
#include "WindowRecorder.h"
#include "editing/EditCommands.h"
#include "editing/TNewForm.h"
#include "options/TSetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Shown = ScriptedPrompts::Shown;
using Shows = std::vector<Shown>;
constexpr auto OK = PromptButton::OK;
constexpr auto Yes = PromptButton::Yes;
constexpr auto No = PromptButton::No;
using Outcome = TNewForm::Outcome;

// Shared because "next entry" and "Finish" refuse a repeated name in the same words; their texts
// for an absent name differ slightly and are spelled out in the tests.
const QString kDuplicate = QStringLiteral("Account already exists. Please retype a new one.");
// Expected record of a warning with a single OK button. A test that provokes one also has to queue
// one OK.
Shown Warning(const QString& text) { return ScriptedPrompts::Message(MessageKind::Warning, text, {OK}); }
// Asked when entries were already made and a name still stands in its box. The \r belongs to the
// compared text.
const Shown kCancelWarning = ScriptedPrompts::Message(
    MessageKind::Warning, "You are about to cancel new document.\rAll new entries will be aborted. Are you sure ?",
    {Yes, No});
// The shorter question, expected in the other cases tried here: entries but empty boxes, a name
// but no entries, or neither.
const Shown kCancelConfirm = ScriptedPrompts::Message(MessageKind::Confirm, "Cancel new document ?", {Yes, No});

class NewFormTest : public EditingDialogTest<TNewForm> {
protected:
    // Starts from a filled, named document, so a test can tell a document emptied by the wizard
    // from one that was empty all along.
    void SetUp() override
    {
        doc.AddEntry({"Old", "o", "p", "", ""});
        doc.FileName = "/tmp/old.kmd";
        // Cleared after the entry is added, so that a true found later comes from the code under
        // test.
        doc.Modified = false;
    }
    // Types one entry and presses "Create &next entry". With no user given the login box is left
    // as it stands, so text from an earlier refused press would go along.
    void Entry(const QString& name, const QString& user = {})
    {
        Type("Acc", name);
        if (!user.isEmpty())
            Type("login", user);
        Press("Button1");
    }
};

TEST_F(NewFormTest, OpeningEmptiesTheDocumentAndTheMainWindowAtOnce)
{
    // Nothing is pressed after this: the old entry is gone and the main window is cleared merely
    // by opening, before the user confirms anything. The file name survives.
    Open();
    EXPECT_EQ(doc.EntryCount(), 0);
    EXPECT_EQ(window.clears, 1);
    EXPECT_EQ(window.status, QStringList{" "});
    EXPECT_EQ(doc.FileName, "/tmp/old.kmd");
    // The number in the title is the entry count plus one: 0 entries give 1 here, and two accepted
    // entries give 3 in a later test.
    EXPECT_EQ(form->windowTitle(), "Create Database Entry Number 1");

    struct Control {
        const char* name;
        const char* caption;
        const char* hint;
    };
    for (const Control& c :
         {Control{"Label1", "Enter account of this database entry (required)", ""},
          Control{"Label2", "Enter user name or user ID of this account", ""},
          Control{"Label3", "Enter password of this account", ""},
          Control{"Label4", "Enter URL or web site address of this account", ""},
          Control{"Label5", "Enter description of this account", ""}, Control{"Label6", "Maximum", ""},
          Control{"Button1", "Create &next entry", "create next entry"},
          Control{"Button2", "&Finish", "finish and close this form"},
          Control{"Button3", "&Cancel", "cancel new document"},
          Control{"Button5", "&Generate pwd", "generate password"},
          Control{"Button6", "&Preferences", "click here for preferences"},
          Control{"Button4", "&Help", "help index"}}) {
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(c.name));
        // Fatal on purpose, because the lines below dereference the widget.
        ASSERT_NE(w, nullptr) << c.name;
        // The table mixes labels and buttons: the cast to QLabel yields null for a button, which
        // then takes the second branch. A row naming another kind of widget would dereference
        // null.
        const QString caption =
            qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : qobject_cast<QPushButton*>(w)->text();
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(w->toolTip(), c.hint) << c.name;
    }
    auto* length = form->findChild<QSpinBox*>("SpinEdit1");
    EXPECT_EQ(length->value(), 8);
    EXPECT_EQ(length->toolTip(), "enter maximum length");
    // The password is shown in clear while it is typed.
    EXPECT_EQ(Box("password")->echoMode(), QLineEdit::Normal);
}

TEST_F(NewFormTest, NextEntryWritesStraightIntoTheDocument)
{
    Open();
    Type("Acc", "Mail");
    Type("login", "mary");
    Type("password", "pw");
    Type("website", "mail.example");
    Type("Notes", "work");
    Press("Button1");
    // Index 0, because opening removed the entry that SetUp had added.
    EXPECT_EQ(doc.GetEntry(0), (AccountEntry{"Mail", "mary", "pw", "mail.example", "work"}));
    EXPECT_EQ(form->windowTitle(), "Create Database Entry Number 2");
    for (const char* box : {"Acc", "login", "password", "website", "Notes"})
        EXPECT_EQ(Box(box)->text(), "") << box;
    // Entries are already in the document, yet the flag stays false until Finish ends with
    // Created.
    EXPECT_FALSE(doc.Modified);

    Entry("mail"); // differs only in letter case: accepted
    EXPECT_EQ(doc.Accounts(), (QList<QByteArray>{"Mail", "mail"}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(NewFormTest, NextEntryRefusesAMissingOrRepeatedName)
{
    Open();
    Entry("Mail");
    Entry("Bank");
    // One OK for each of the two warnings below; an accepted entry asks nothing.
    prompts.answers = {OK, OK};
    // The accepted "Bank" emptied the name box, so this press has a login but no name.
    Type("login", "someone");
    Press("Button1");
    // Takes the login away again, so that the repeated name is the one reason left for the second
    // refusal.
    Box("login")->clear();
    Entry("Mail"); // an earlier entry, not the last one
    EXPECT_EQ(prompts.take(), (Shows{Warning("Account does not exists. Please enter a name."), Warning(kDuplicate)}));
    EXPECT_EQ(doc.EntryCount(), 2);
    // Refused presses do not advance the number: two entries are stored, so the title still says
    // 3.
    EXPECT_EQ(form->windowTitle(), "Create Database Entry Number 3");
}

TEST_F(NewFormTest, FinishDecidesByTheFirstCaseThatApplies)
{
    // One press of Finish: what was entered before it, what stands in the boxes, and the result.
    // The number of expected messages also decides how many OK answers are queued.
    struct Case {
        const char* what;
        QStringList entries; // made with "Create &next entry" first
        const char* acc;
        const char* login;
        Shows messages;
        bool closes;
        Outcome outcome;
        QList<QByteArray> accounts;
        QStringList status; // after the opening's " "
    };
    // The boxes are judged together with the entries made so far. Empty boxes close the wizard, as
    // NothingEntered without entries and as Created after "A". A login without a name, or the
    // repeated "A", keeps it open with no new status text. A new "B" is added as the last entry
    // before closing.
    const Case cases[] = {
        {"nothing at all", {}, "", "", {}, true, Outcome::NothingEntered, {}, {""}},
        {"empty boxes after entries", {"A"}, "", "", {}, true, Outcome::Created, {"A"}, {"New document created"}},
        {"fields without a name",
         {"A"},
         "",
         "user",
         {Warning("Account does not exist. Please enter a name.")},
         false,
         Outcome::Open,
         {"A"},
         {}},
        {"a name already entered", {"A", "B"}, "A", "", {Warning(kDuplicate)}, false, Outcome::Open, {"A", "B"}, {}},
        {"a new name", {"A"}, "B", "bee", {}, true, Outcome::Created, {"A", "B"}, {"New document created"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one document, and a row that ends with Created leaves the flag set for
        // the next.
        doc.Modified = false;
        Open();
        for (const QString& e : c.entries)
            Entry(e);
        Type("Acc", c.acc);
        Type("login", c.login);
        for (size_t i = 0; i < c.messages.size(); ++i)
            prompts.answers.push_back(OK);
        Press("Button2");
        EXPECT_EQ(prompts.take(), c.messages);
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(form->Result(), c.outcome);
        EXPECT_EQ(doc.Accounts(), c.accounts);
        // Skips the " " that opening wrote, so {" ", "New document created"} is compared as {"New
        // document created"}.
        EXPECT_EQ(window.status.mid(1), c.status);
        EXPECT_EQ(doc.Modified, c.outcome == Outcome::Created);
        // Without this the next row's mid(1) would drop a text of this row instead of its own
        // opening " ".
        window.status.clear();
    }
}

TEST_F(NewFormTest, OneHundredEntriesThenTheLimit)
{
    Open();
    // Runs to 100 inclusive: the hundredth entry is still accepted without a message.
    for (int i = 1; i <= 100; ++i)
        Entry(QStringLiteral("Account %1").arg(i));
    EXPECT_EQ(doc.EntryCount(), 100);
    EXPECT_TRUE(prompts.shown.empty());
    // The first OK answers the refused 101st entry, the second the different warning that Finish
    // gives at the limit.
    prompts.answers = {OK, OK};
    Entry("Account 101");
    EXPECT_EQ(prompts.take(),
              Shows{Warning("Database limit. You have entered 100 accounts.\r\n"
                            "Please save this file. If you still have accounts, you may create a new file.")});
    EXPECT_EQ(doc.EntryCount(), 100);
    Press("Button2");
    EXPECT_EQ(prompts.take(),
              Shows{Warning("Database limit. You have entered 100 accounts.\r\nYour last account will not be saved")});
    // At the limit Finish warns but does not refuse: the result is Created with the 100 entries,
    // unlike a repeated name, which leaves the outcome Open.
    EXPECT_EQ(form->Result(), Outcome::Created);
    EXPECT_EQ(doc.EntryCount(), 100);
    EXPECT_FALSE(doc.AccountExists("Account 101"));
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(window.status.back(), "New document created");
}

TEST_F(NewFormTest, CancelAsksByWhatWasTypedAndAbortsOnYes)
{
    Open();
    Entry("Mail");
    Type("Acc", "Bank");
    // One stored entry and a second name in the box bring up the longer warning. No must leave the
    // entry, the typed name and the dialog untouched.
    prompts.answers = {No};
    Press("Button3");
    EXPECT_EQ(prompts.take(), Shows{kCancelWarning});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(doc.EntryCount(), 1);
    EXPECT_EQ(Box("Acc")->text(), "Bank");

    // With the box emptied the same button asks the short question, although "Mail" is still in
    // the document.
    Box("Acc")->clear();
    // Set by hand to show that aborting resets the flag; it would be false here anyway.
    doc.Modified = true;
    prompts.answers = {Yes};
    Press("Button3");
    EXPECT_EQ(prompts.take(), Shows{kCancelConfirm});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Result(), Outcome::Aborted);
    EXPECT_EQ(doc.EntryCount(), 0);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(window.status.back(), "New document aborted");
}

TEST_F(NewFormTest, ANameWithoutEntriesAsksThePlainQuestion)
{
    Open();
    Type("Acc", "Mail");
    prompts.answers = {No};
    // Closing by the keyboard has to pass the same question as the Cancel button, and No keeps the
    // dialog open.
    form->reject(); // Escape
    EXPECT_EQ(prompts.take(), Shows{kCancelConfirm});
    EXPECT_TRUE(form->isVisible());
}

TEST_F(NewFormTest, ARefusedNameDoesNotHinderTheNextWizard)
{
    Open();
    Entry("Mail");
    // OK is for the repeated "Mail", Yes for the cancel question that follows.
    prompts.answers = {OK, Yes};
    Entry("Mail");
    Box("Acc")->clear();
    Press("Button3");
    // Drops the first wizard's prompts, so the final check sees the second wizard alone. There
    // "Mail" is accepted again, because the abort and the new opening left no entries.
    prompts.take();
    Open();
    Entry("Mail");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(doc.Accounts(), QList<QByteArray>{"Mail"});
}

TEST_F(NewFormTest, GenerateReplacesThePasswordWithoutAsking)
{
    // Leaves small letters as the one kind of character to draw from, so a single pattern can
    // describe the result.
    settings.Letters = true;
    settings.Caps = Settings::CapsChoice::Small;
    settings.Numbers = false;
    Open();
    Type("password", "mine");
    auto* length = form->findChild<QSpinBox*>("SpinEdit1");
    // Writing into the spin box's inner line edit imitates typing and goes round setValue(), which
    // would limit the number at once.
    length->findChild<QLineEdit*>()->setText("150"); // typed past the bound
    Press("Button5");
    EXPECT_TRUE(prompts.shown.empty());
    // The typed 150 comes out as 99 characters. The pattern accepts a to y, so a z would fail it.
    EXPECT_TRUE(QRegularExpression("^[a-y]{99}$").match(Box("password")->text()).hasMatch())
        << Box("password")->text().toStdString();
    // A text that is no number is not an error either: the password gets 4 characters.
    length->findChild<QLineEdit*>()->setText("many");
    Press("Button5");
    EXPECT_EQ(Box("password")->text().size(), 4);
}

TEST_F(NewFormTest, PreferencesAndHelpGoToTheMainWindow)
{
    Open();
    Press("Button6");
    Press("Button4");
    EXPECT_EQ(window.preferences, 1);
    // The wizard passes its own help topic, whereas the main window's help index starts without
    // one.
    EXPECT_EQ(window.help, QStringList{"New Database Entry"});
}

// ---- the New command ----

class NewCommandTest : public NewFormTest {
protected:
    // Runs the command to its end. The wizard is modal here, so its buttons have to be pressed by
    // a handler registered with OnDialog beforehand.
    void Run() { EditCommands(doc, settings, prompts, window).New(); }
    const Shown question = ScriptedPrompts::Message(MessageKind::Confirm, "Save document before creating ?",
                                                    {Yes, No, PromptButton::Cancel});
    // Expected record of the wizard being run: its title at that moment and its class name, with
    // no buttons.
    const Shown wizard{ScriptedPrompts::Family::Exec, "Create Database Entry Number 1", "TNewForm", {}};
};

TEST_F(NewCommandTest, ACreatedDocumentHasNoPasswordAndKeepsTheFileName)
{
    doc.DocumentPassword = "secret";
    prompts.OnDialog("TNewForm", [](QDialog& d) {
        TypeInto(d, "Acc", "Mail");
        Click(d, "Button2");
    });
    Run();
    EXPECT_EQ(prompts.take(), Shows{wizard}); // not modified: no question
    EXPECT_EQ(doc.Accounts(), QList<QByteArray>{"Mail"});
    // The old document's password must not pass to the new one; the next test shows that an
    // aborted wizard leaves it.
    EXPECT_TRUE(doc.DocumentPassword.isEmpty());
    EXPECT_EQ(doc.FileName, "/tmp/old.kmd");
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(window.refreshes, 1);
    EXPECT_EQ(window.status, (QStringList{" ", "New document created"}));
}

TEST_F(NewCommandTest, AnAbortedWizardKeepsThePasswordAndLeavesTheBoxEmpty)
{
    doc.DocumentPassword = "secret";
    // Yes for the cancel question that the handler's press of Button3 raises.
    prompts.answers = {Yes};
    prompts.OnDialog("TNewForm", [](QDialog& d) { Click(d, "Button3"); });
    Run();
    // The entries are gone although nothing was created, since opening had removed them. The
    // password stays, and no refresh is requested.
    EXPECT_EQ(doc.EntryCount(), 0);
    EXPECT_EQ(doc.DocumentPassword, "secret");
    EXPECT_EQ(window.refreshes, 0);
    EXPECT_EQ(window.status.back(), "New document aborted");
}

TEST_F(NewCommandTest, TheQuestionAndItsAnswers)
{
    struct Case {
        const char* what;
        PromptButton answer;
        bool saved; // what the Set Password dialog achieves
        int setPasswords;
        bool wizardRuns;
    };
    const Case cases[] = {
        {"Cancel", PromptButton::Cancel, false, 0, false},
        {"No", No, false, 0, true},
        {"Yes, saved", Yes, true, 1, true},
        // The wizard would empty the document and lose the changes.
        {"Yes, save aborted or failed", Yes, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.ClearEntries();
        doc.AddEntry({"Old", "o", "p", "", ""});
        doc.Modified = true;
        window = WindowRecorder();
        window.onSetPassword = [&] {
            if (c.saved)
                doc.Modified = false;
            return c.saved;
        };
        prompts.answers = {c.answer};
        if (c.wizardRuns) {
            prompts.answers.push_back(Yes); // "Cancel new document ?"
            prompts.OnDialog("TNewForm", [](QDialog& d) { Click(d, "Button3"); });
        }
        Run();
        Shows expected{question};
        if (c.wizardRuns)
            expected.insert(expected.end(), {wizard, kCancelConfirm});
        EXPECT_EQ(prompts.take(), expected);
        EXPECT_EQ(window.setPasswords, c.setPasswords);
        EXPECT_EQ(doc.EntryCount(), c.wizardRuns ? 0 : 1);
        if (!c.wizardRuns) {
            EXPECT_TRUE(doc.Modified);
        }
    }
}

TEST_F(NewCommandTest, AnEmptyModifiedDocumentAsksNothing)
{
    doc.ClearEntries();
    doc.Modified = true;
    prompts.OnDialog("TNewForm", [](QDialog& d) { Click(d, "Button2"); });
    Run();
    // A set flag alone does not bring up the save question; there must be entries to lose.
    EXPECT_EQ(prompts.take(), Shows{wizard});
    EXPECT_TRUE(doc.Modified); // nothing entered: the flag is left alone
    EXPECT_EQ(window.status, (QStringList{" ", ""}));
}

} // namespace

// ---- through the main window ----

#include "Fixtures.h"
#include "core/DocumentCodec.h"
#include "frame/TMainForm.h"

namespace {

TEST(MainWindowNew, FromNothingToASavedFile)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    // Runs while the wizard is open. The cast in it relies on the main window being the dialog's
    // parent.
    rig.prompts.OnceDialog("TNewForm", [](QDialog& d) {
        // The main window is emptied the moment the wizard is up.
        auto& main = static_cast<TMainForm&>(*d.parentWidget());
        EXPECT_EQ(Ui(main).StatusBar1->currentMessage(), " ");
        EXPECT_EQ(Ui(main).Account->count(), 0);
        for (const char* name : {"Mail", "Bank", "Car"}) {
            TypeInto(d, "Acc", name);
            TypeInto(d, "login", QString::fromLatin1(name).toLower());
            Click(d, "Button1");
        }
        // "Car" was already taken by Button1, so Finish meets empty boxes and closes without a
        // warning.
        Click(d, "Button2");
    });
    Trigger(f, "New1");
    EXPECT_EQ(Ui(f).StatusBar1->currentMessage(), "New document created");
    EXPECT_EQ(Ui(f).Account->count(), 3);
    // Entries keep the order in which they were made; sorted by name, "Mail" would stand here.
    EXPECT_EQ(Ui(f).Account->itemText(2), "Car");
    EXPECT_TRUE(f.Documents().Document().Modified);
    EXPECT_TRUE(f.Documents().Document().DocumentPassword.isEmpty());

    const QString target = rig.Path("first.kmd");
    // The new document has no password, so the first save asks for one and then for a file name.
    // Both replies have to be ready before Save is triggered.
    rig.prompts.OnceDialog("TSetForm", SetPassword("lock1", "lock1"));
    rig.prompts.fileAnswers = {target};
    Trigger(f, "Save1");
    // Reads the file without the window, so the check does not depend on what the window still
    // holds in memory.
    const DocumentCodec::ReadResult read = DocumentCodec::ReadDocumentFile(target, "lock1");
    ASSERT_TRUE(read.ok()) << read.message.toStdString();
    EXPECT_EQ(read.document.Accounts(), (QList<QByteArray>{"Mail", "Bank", "Car"}));
    EXPECT_EQ(read.document.UserNames(), (QList<QByteArray>{"mail", "bank", "car"}));
}

TEST(MainWindowNew, AnAbortedSaveKeepsTheChangedDocument)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    const QString file = rig.Path("mine.kmd");
    WriteDocument(file, MakeDocument(3), "secret");
    ASSERT_TRUE(rig.Open(file, "secret"));
    // Gives the document a value that differs from the file, so the last checks can tell a kept
    // change from a reload.
    f.Documents().Document().SetField(0, AccountField::Password, "changed");
    f.Documents().Document().Modified = true;
    rig.prompts.take();
    rig.prompts.answers = {PromptButton::Yes};
    rig.prompts.OnceDialog("TSetForm", [](QDialog& d) { Click(d, "Button2"); }); // "&Abort"
    Trigger(f, "New1");
    // No wizard record may follow: running it would have emptied the document whose save was just
    // aborted.
    EXPECT_EQ(rig.prompts.take(),
              (Shows{ScriptedPrompts::Message(MessageKind::Confirm, "Save document before creating ?",
                                              {Yes, No, PromptButton::Cancel}),
                     Shown{ScriptedPrompts::Family::Exec, "Set Password", "TSetForm", {}}}));
    EXPECT_EQ(f.Documents().Document().EntryCount(), 3);
    EXPECT_EQ(f.Documents().Document().GetEntry(0).Password, "changed");
    EXPECT_TRUE(f.Documents().Document().Modified);
    EXPECT_EQ(f.Documents().Document().DocumentPassword, "secret");
}

TEST(MainWindowNew, ThePreferencesButtonOpensTheGeneratorPage)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    QList<TSetting::Page> pages;
    // Stays registered for both openings of the dialog, so the list gets one page from the menu
    // and one from the wizard, in that order.
    rig.prompts.OnDialog("TSetting", [&](QDialog& d) { pages << static_cast<TSetting&>(d).CurrentPage(); });
    Trigger(f, "Custom1"); // another page first: the wizard still gets its own
    rig.prompts.OnceDialog("TNewForm", [](QDialog& d) { Click(d, "Button6"); });
    rig.prompts.answers = {Yes};
    Trigger(f, "New1");
    EXPECT_EQ(pages, (QList{TSetting::Page::Masking, TSetting::Page::PasswordGenerator}));
}

} // namespace
