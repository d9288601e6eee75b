/*
 * Drives the account editor at three depths: the dialog alone over a small document, the command
 * that opens it, and the real main window with files on disk. Two small groups check the text
 * rules for the password length and the field boxes. The usual path is to fill the document, open
 * the dialog, queue the answers, press buttons, then take the recorded prompts and compare
 * document and boxes. Answers must be queued before the press that asks for them, because the
 * prompt is answered within the click. What the editor asks of the main window ends up in the
 * recorder.
 */
#include "EditingDialogTest.h"
#include "MainFormView.h"
#include "ScriptedPrompts.h"
#include "WindowRecorder.h"
#include "common/Announcer.h"
#include "common/FieldValidator.h"
#include "common/IncrementalSearchBox.h"
#include "editing/EditCommands.h"
#include "editing/GeneratorSpinBox.h"
#include "editing/TEditForm.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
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

// The braces fill the record by position: name, user name, password, URL, description. Fields left
// out become empty strings, so Entry("Mail") is an account with a name and nothing else.
AccountEntry Entry(const QByteArray& name, const char* user = "", const char* password = "", const char* url = "",
                   const char* notes = "")
{
    return {name, user, password, url, notes};
}

// Types any characters, as a keyboard layout that has them would.
void TypeText(QWidget* w, const QString& text)
{
    // Walks code points, not UTF-16 units, so a character outside the basic plane, such as
    // U+1F600, arrives as one key press carrying both surrogates. Sent by halves, it would reach
    // the validator as two broken characters.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        // The key code is 0, so the box has just the event's text to go by, and the character need
        // not exist on the machine's keyboard layout.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

// These texts are compared whole, line breaks included. The limit has two wordings: this one for
// adding a further entry, the next for finishing with one entry too many still in the boxes.
const QString kLimitAdd = QStringLiteral("Database Limit. You have entered 100 accounts.\r\nPlease save this file. If "
                                         "you still have accounts, you may create a new file.");
const QString kLimitFinish = QStringLiteral("Database Limit. You have entered 100 accounts.\r\nThe last account will "
                                            "not be saved. You must create a new file.");
const QString kNoName = QStringLiteral("Account does not exist. Please enter a name.");
const QString kDuplicate = QStringLiteral("Account already exists. Please retype a new one.");

// A warning with an OK button takes one entry from the queued answers. The rename and lookup
// messages are expected as Plain instead, and their tests queue no button for them.
Shown Warning(const QString& text) { return ScriptedPrompts::Message(MessageKind::Warning, text, {OK}); }
Shown Input(const QString& caption) { return {ScriptedPrompts::Family::Input, caption, "Enter new account", {}}; }

// Three accounts with different values in each filled field, so that a wrong index shows up as
// another account's text. Their indexes are Mail 0, Bank 1 and Car 2, and many checks below rely
// on that order.
class EditFormTest : public EditingDialogTest<TEditForm> {
protected:
    void SetUp() override
    {
        doc.AddEntry(Entry("Mail", "mary", "m-pass", "mail.example", "work mail"));
        doc.AddEntry(Entry("Bank", "bob", "b-pass", "bank.example", "savings"));
        doc.AddEntry(Entry("Car", "carl", "c-pass", "", ""));
        // Reset after the entries are added, so that a later check of Modified sees what the
        // editor did and not this setup.
        doc.Modified = false;
    }

    IncrementalSearchBox* AccountBox() { return Get<IncrementalSearchBox>("Account"); }
    // Sets the text and runs the lookup directly, without key events. The path from typed keys to
    // a selected account has its own test, TypingInTheAccountBoxSelectsByItsFirstLetters.
    void Select(const QString& text)
    {
        AccountBox()->setEditText(text);
        form->AccountSelect();
    }
    // The user name comes first, so Fields().front() is enough to tell which account is on show:
    // mary, bob or carl.
    QStringList Fields()
    {
        return {Box("Enter_login")->text(), Box("Enter_passw")->text(), Box("Enter_URL")->text(),
                Box("Enter_Notes")->text()};
    }
    QStringList ListItems()
    {
        QStringList items;
        for (int i = 0; i < AccountBox()->count(); ++i)
            items << AccountBox()->itemText(i);
        return items;
    }
};

TEST_F(EditFormTest, OpensInEditingModeWithEveryControlAsDesigned)
{
    Open();
    EXPECT_EQ(form->windowTitle(), "Account Editor");
    struct Control {
        const char* name;
        const char* caption;
        bool enabled;
    };
    // The two disabled rows, Label2 and Button3, belong to creating accounts, as does the
    // Enter_acc box checked below. The creation mode test expects them enabled after Button1.
    const Control controls[] = {
        {"Label1", "Search account that you wish to edit", true},
        {"Label2", "Enter new account", false},
        {"Label3", "User Name or User ID of this account", true},
        {"Label4", "Password of this account", true},
        {"Label5", "URL or web site address of this account", true},
        {"Label6", "Description of this account", true},
        {"Label7", "Maximum", true},
        {"Button1", "Create &new account", true},
        {"Button3", "Create ne&xt entry", false},
        {"Button7", "&Generate Password", true},
        {"Button8", "&Preferences", true},
        {"Button2", "&Delete current account", true},
        {"Button5", "&Edit account name", true},
        {"Button4", "&Close", true},
        {"Button6", "&Help", true},
    };
    for (const Control& c : controls) {
        QWidget* w = Get(c.name);
        ASSERT_NE(w, nullptr);
        // Rows may name labels or push buttons. A widget of another class would make both casts
        // null and crash here, so boxes are checked separately below.
        const QString caption =
            qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : qobject_cast<QPushButton*>(w)->text();
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(w->isEnabled(), c.enabled) << c.name;
    }
    EXPECT_TRUE(AccountBox()->isEnabled());
    EXPECT_FALSE(Box("Enter_acc")->isEnabled());
    for (const char* box : {"Enter_login", "Enter_passw", "Enter_URL", "Enter_Notes"})
        EXPECT_TRUE(Box(box)->isEnabled()) << box;
    EXPECT_EQ(Box("Enter_passw")->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(Get<QSpinBox>("SpinEdit1")->value(), 8);
    EXPECT_EQ(ListItems(), (QStringList{"Mail", "Bank", "Car"}));
}

TEST_F(EditFormTest, EscapeInTheSearchBoxClearsItThenClosesTheEditor)
{
    Open();
    form->activateWindow();
    // Qt gives a widget keyboard focus only inside the active window, so the test waits for
    // activation before it calls setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QLineEdit* search = AccountBox()->lineEdit();
    search->setFocus();
    // The box must hold text at this point. With an empty box the first Escape would already close
    // the dialog, and the clearing step would go untested.
    ASSERT_EQ(AccountBox()->currentText(), "Mail");
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_EQ(AccountBox()->currentText(), "");
    EXPECT_TRUE(form->isVisible());
    // Nothing left to clear: the key closes the dialog, as in every other.
    QTest::keyClick(search, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(EditFormTest, OpeningShowsTheFirstAccountAndLookingIsNoEdit)
{
    Open();
    EXPECT_EQ(AccountBox()->currentText(), "Mail");
    EXPECT_EQ(Fields(), (QStringList{"mary", "m-pass", "mail.example", "work mail"}));
    Select("Bank");
    EXPECT_EQ(Fields(), (QStringList{"bob", "b-pass", "bank.example", "savings"}));
    // Car has no URL and no notes. Showing it right after Bank proves that empty fields overwrite
    // the old texts, so bank.example and savings do not linger.
    Select("Car");
    EXPECT_EQ(Fields(), (QStringList{"carl", "c-pass", "", ""}));
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(EditFormTest, OpeningTakesTheMainWindowsAccountOnlyAfterASuccessfulLookup)
{
    window.lookupText = "Bank";
    window.selectedIndex = 1;
    Open();
    EXPECT_EQ(Fields().front(), "bob");

    // The lookup text is still "Bank" and just the index changes. The editor falls back to the
    // first account, so it is the index that decides, not the text left in the main window.
    window.selectedIndex = -1;
    Open();
    EXPECT_EQ(Fields().front(), "mary");
}

TEST_F(EditFormTest, TypingInTheAccountBoxSelectsByItsFirstLetters)
{
    Open();
    // Opening leaves "Mail" in the box. It is emptied so that "ba" is the whole typed text, which
    // is then completed to "Bank" regardless of case.
    AccountBox()->setEditText(QString());
    QTest::keyClicks(AccountBox(), "ba");
    EXPECT_EQ(AccountBox()->currentText(), "Bank");
    EXPECT_EQ(Fields().front(), "bob");
    EXPECT_EQ(form->CurrentAccount(), 1);
    EXPECT_FALSE(doc.Modified);
}

TEST_F(EditFormTest, TypingIntoAFieldBoxStoresItIntoTheCurrentAccount)
{
    Open();
    // Lower case on purpose: the lookup ignores case and finds Bank at index 1. The typed "!" then
    // lands at the end of the box, giving "b-pass!".
    Select("bank");
    Type("Enter_passw", "!");
    EXPECT_EQ(doc.GetEntry(1).Password, "b-pass!");
    EXPECT_TRUE(doc.Modified);
    // Typing marks the document modified without sending the main window a status text. Deleting
    // an account does send one, as DeleteAsksAndRemovesTheAccountTheBoxNames shows.
    EXPECT_TRUE(window.status.isEmpty());
    // No key is pressed here, yet the empty text is stored too: storing follows the change of the
    // box's text and not the keyboard.
    Box("Enter_Notes")->clear();
    EXPECT_EQ(doc.GetEntry(1).Description, "");
    EXPECT_EQ(doc.GetEntry(0).Password, "m-pass");
}

TEST_F(EditFormTest, CaseTwinsShowTheFirstMatch)
{
    // The twin goes in at index 3 and matches the searched text exactly. The lookup still stops at
    // Mail, index 0, because it takes the first match without regard to case.
    doc.AddEntry(Entry("mail", "other"));
    Open();
    Select("mail");
    EXPECT_EQ(Fields().front(), "mary");
    EXPECT_EQ(form->CurrentAccount(), 0);
}

TEST_F(EditFormTest, AnUnknownAccountIsReportedAndEditsNothing)
{
    Open();
    Select("Boat");
    EXPECT_EQ(prompts.take(), Shows{ScriptedPrompts::Plain("Error", "Search account not found.")});
    EXPECT_EQ(Fields().front(), "mary");
    // The boxes still show Mail's texts after the failed lookup, but no account is current. The
    // typed "x" changes the box and must not reach mary.
    Type("Enter_login", "x");
    EXPECT_EQ(doc.GetEntry(0).UserName, "mary");
    EXPECT_FALSE(doc.Modified);
}

TEST_F(EditFormTest, DeleteAsksAndRemovesTheAccountTheBoxNames)
{
    // The main window's account is Mail while the editor has moved on to Bank. Deleting by the
    // main window's index 0 would remove the wrong account.
    window.lookupText = "Mail";
    window.selectedIndex = 0;
    Open();
    Select("Bank");
    prompts.answers = {No};
    Press("Button2");
    EXPECT_EQ(doc.EntryCount(), 3);
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(prompts.take(), Shows{ScriptedPrompts::Message(MessageKind::Confirm, "Delete Bank ?", {Yes, No})});

    prompts.answers = {Yes};
    Press("Button2");
    EXPECT_EQ(doc.Accounts(), (QList<QByteArray>{"Mail", "Car"}));
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(window.status, (QStringList{"Modified"}));
    EXPECT_EQ(AccountBox()->currentText(), "");
    EXPECT_EQ(ListItems(), (QStringList{"Mail", "Car"}));
    EXPECT_EQ(Fields(), (QStringList{"", "", "", ""}));
    // No account is current: typing changes none.
    Type("Enter_login", "zed");
    // Car has moved from index 2 to 1, the place Bank had. An index kept from before the deletion
    // would store "zed" over carl.
    EXPECT_EQ(doc.UserNames(), (QList<QByteArray>{"mary", "carl"}));
}

TEST_F(EditFormTest, DeleteWithAnEmptyBoxSaysSo)
{
    Open();
    AccountBox()->setEditText(QString());
    Press("Button2");
    EXPECT_EQ(prompts.take(),
              Shows{ScriptedPrompts::Plain("Cannot delete", "Choose account that you wish to delete.")});
    EXPECT_EQ(doc.EntryCount(), 3);
}

TEST_F(EditFormTest, RenameAsksAgainUntilANewNameOrCancel)
{
    Open();
    Select("Bank");
    // Each refused name brings a complaint and the same question again: "Bank" is taken even by
    // the account being renamed, "" is no name, "Mail" is another account. The fourth answer
    // cancels without a complaint, which makes seven prompts from four answers.
    prompts.inputAnswers = {QString("Bank"), QString(""), QString("Mail"), std::nullopt};
    Press("Button5");
    const Shown duplicate = ScriptedPrompts::Plain("Warning", kDuplicate);
    const Shown empty = ScriptedPrompts::Plain("Warning", kNoName);
    EXPECT_EQ(prompts.take(), (Shows{Input("Edit 'Bank'"), duplicate, Input("Edit 'Bank'"), empty, Input("Edit 'Bank'"),
                                     duplicate, Input("Edit 'Bank'")}));
    EXPECT_EQ(doc.Accounts(), (QList<QByteArray>{"Mail", "Bank", "Car"}));
    EXPECT_FALSE(doc.Modified);
}

TEST_F(EditFormTest, RenameReplacesTheNameInPlace)
{
    Open();
    Select("Bank");
    prompts.inputAnswers = {QString("bank")}; // differs only in case: a new name
    Press("Button5");
    EXPECT_EQ(doc.Accounts(), (QList<QByteArray>{"Mail", "bank", "Car"}));
    // The user name is still bob at index 1: the rename changes the name within the entry and does
    // not remove and append it, which would move it to the end.
    EXPECT_EQ(doc.GetEntry(1).UserName, "bob");
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(ListItems(), (QStringList{"Mail", "bank", "Car"}));
    EXPECT_EQ(AccountBox()->currentText(), "bank");
}

TEST_F(EditFormTest, RenameRefusesANameThatCannotBeStored)
{
    Open();
    Select("Car");
    // Omega has no single-byte form and the second name holds a line break. Both are refused with
    // the reason, and the question returns until the cancel, so the stored name stays "Car".
    prompts.inputAnswers = {QString::fromUtf8("Car \u03a9"), QString("Car\nTwo"), std::nullopt};
    Press("Button5");
    EXPECT_EQ(prompts.take(),
              (Shows{Input("Edit 'Car'"),
                     ScriptedPrompts::Plain(
                         "Warning", QString::fromUtf8("The character \"\u03a9\" cannot be stored in a document.")),
                     Input("Edit 'Car'"),
                     ScriptedPrompts::Plain(
                         "Warning", "A field holds one line: line breaks and zero characters cannot be stored."),
                     Input("Edit 'Car'")}));
    EXPECT_EQ(doc.GetEntry(2).AccountName, "Car");
}

TEST_F(EditFormTest, CreationModeCollectsEntriesAndFinishAppendsThem)
{
    Open();
    Select("Bank");
    Press("Button1");
    EXPECT_TRUE(form->CreationMode());
    // The number is the document's accounts plus the pending entries plus one: 3 + 0 + 1 = 4 here,
    // and 3 + 1 + 1 = 5 after the first entry is collected.
    EXPECT_EQ(form->windowTitle(), "Create New Database Entry Number 4");
    struct State {
        const char* name;
        bool enabled;
    };
    for (const State& s :
         {State{"Button3", true}, State{"Button2", false}, State{"Button5", false}, State{"Label1", false},
          State{"Label2", true}, State{"Enter_acc", true}, State{"Account", false}, State{"Button7", true},
          State{"SpinEdit1", true}, State{"Button8", true}, State{"Button6", true}})
        EXPECT_EQ(Get(s.name)->isEnabled(), s.enabled) << s.name;
    EXPECT_EQ(Get<QPushButton>("Button1")->text(), "&Cancel all new accounts");
    EXPECT_EQ(Get<QPushButton>("Button4")->text(), "&Finish creating account");
    EXPECT_EQ(Fields(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(doc.GetEntry(1).UserName, "bob"); // emptying the boxes stored nothing

    Type("Enter_acc", "mail"); // case twin of Mail: a new account
    Type("Enter_login", "ml");
    Press("Button3");
    EXPECT_EQ(form->windowTitle(), "Create New Database Entry Number 5");
    EXPECT_EQ(Box("Enter_acc")->text(), "");
    EXPECT_EQ(Box("Enter_login")->text(), "");
    // A collected entry waits in the dialog's pending list. The document keeps its three accounts
    // and stays unmodified until Finish, which is what makes cancelling possible.
    EXPECT_EQ(doc.EntryCount(), 3);
    EXPECT_FALSE(doc.Modified);

    Type("Enter_acc", "Boat");
    Type("Enter_passw", "sail");
    // Boat was not collected with Button3. Finish takes the entry still in the boxes as well, so
    // the document grows by two, from 3 to 5, in the order the names were entered.
    Press("Button4");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(form->CreationMode());
    EXPECT_EQ(form->windowTitle(), "Account Properties");
    EXPECT_EQ(Get<QPushButton>("Button1")->text(), "Create &new account");
    EXPECT_EQ(Get<QPushButton>("Button4")->text(), "&Close");
    EXPECT_EQ(doc.Accounts(), (QList<QByteArray>{"Mail", "Bank", "Car", "mail", "Boat"}));
    EXPECT_EQ(doc.GetEntry(3).UserName, "ml");
    EXPECT_EQ(doc.GetEntry(4).Password, "sail");
    EXPECT_TRUE(doc.Modified);
    EXPECT_EQ(ListItems(), (QStringList{"Mail", "Bank", "Car", "mail", "Boat"}));
    EXPECT_EQ(AccountBox()->currentText(), "");
    // Finishing leaves no account current, although Bank was current before creation began.
    // Cancelling differs: it returns to the previous account.
    EXPECT_EQ(form->CurrentAccount(), -1);
    EXPECT_TRUE(AccountBox()->isEnabled());
    EXPECT_FALSE(Box("Enter_acc")->isEnabled());
    // After finishing no account is current.
    Type("Enter_login", "x");
    EXPECT_EQ(doc.GetEntry(1).UserName, "bob");
    EXPECT_EQ(doc.GetEntry(4).UserName, "");
}

TEST_F(EditFormTest, AddRefusesEmptyAndDuplicateNames)
{
    Open();
    Press("Button1");
    // One OK for each of the three warnings expected: the empty name, then Bank and Boat as
    // duplicates. Adding Boat the first time asks nothing and uses up no answer.
    prompts.answers = {OK, OK, OK};
    Press("Button3");
    Type("Enter_acc", "Boat");
    Press("Button3");
    for (const char* twin : {"Bank", "Boat"}) { // a document account, a pending entry
        Type("Enter_acc", twin);
        Press("Button3");
        // A refused name stays in the box for the user to correct, so the test has to clear it
        // before typing the next one.
        EXPECT_EQ(Box("Enter_acc")->text(), twin);
        Box("Enter_acc")->clear();
    }
    EXPECT_EQ(prompts.take(), (Shows{Warning(kNoName), Warning(kDuplicate), Warning(kDuplicate)}));
    EXPECT_EQ(form->PendingEntries().size(), 1);
    EXPECT_EQ(form->windowTitle(), "Create New Database Entry Number 5");
}

TEST_F(EditFormTest, CancellingCreationKeepsTheTextsAndThePreviousAccount)
{
    Open();
    Select("Bank");
    Press("Button1");
    Type("Enter_acc", "Boat");
    Press("Button3");
    Type("Enter_acc", "Ship");
    Type("Enter_login", "sam");
    Press("Button1");
    EXPECT_FALSE(form->CreationMode());
    EXPECT_EQ(form->windowTitle(), "Account Properties");
    EXPECT_TRUE(form->PendingEntries().isEmpty());
    EXPECT_EQ(doc.EntryCount(), 3);
    EXPECT_EQ(Box("Enter_acc")->text(), "Ship");
    EXPECT_EQ(Box("Enter_login")->text(), "sam");
    // Bank is current again while the login box still reads "sam". The leftover text must not be
    // stored into Bank, hence the check that the document is unmodified.
    EXPECT_EQ(form->CurrentAccount(), 1);
    EXPECT_FALSE(doc.Modified);
}

TEST_F(EditFormTest, FinishWithFieldsButNoNameAsksWhetherToDropThem)
{
    Open();
    Press("Button1");
    Type("Enter_acc", "Boat");
    Press("Button3");
    // A URL without a name is an unfinished entry, so Finish has to ask. No keeps creation mode;
    // Yes drops the URL and still appends the collected Boat.
    Type("Enter_URL", "x.example");
    prompts.answers = {No};
    Press("Button4");
    EXPECT_TRUE(form->CreationMode());
    const Shown question =
        ScriptedPrompts::Message(MessageKind::Warning, "Account does not exist.\r\nCancel this account ?", {Yes, No});
    EXPECT_EQ(prompts.take(), Shows{question});

    prompts.answers = {Yes};
    Press("Button4");
    EXPECT_EQ(prompts.take(), Shows{question});
    EXPECT_FALSE(form->CreationMode());
    EXPECT_EQ(doc.Accounts().back(), "Boat");
    // The new entry at index 3 is Boat, and its empty URL shows that the dropped text was not
    // attached to the entry before it.
    EXPECT_EQ(doc.GetEntry(3).Url, "");
    EXPECT_EQ(Box("Enter_URL")->text(), "");
}

// Finish applies the same duplicate rule as adding. It warns once and appends nothing, so the user
// can still change the name.
TEST_F(EditFormTest, FinishWithADuplicateStaysInCreationMode)
{
    Open();
    Press("Button1");
    Type("Enter_acc", "Car");
    prompts.answers = {OK};
    Press("Button4");
    EXPECT_TRUE(form->CreationMode());
    EXPECT_EQ(prompts.take(), Shows{Warning(kDuplicate)});
    EXPECT_EQ(doc.EntryCount(), 3);
    EXPECT_FALSE(doc.Modified);
}

TEST_F(EditFormTest, TheLimitOfOneHundredCountsPendingEntries)
{
    // Removes the three fixture accounts so that the count starts at exactly 95. Five pending
    // entries then fill the limit, since 95 + 5 = 100, and the next name is refused.
    doc.ClearEntries();
    for (int i = 0; i < 95; ++i)
        doc.AddEntry(Entry("acc" + QByteArray::number(i)));
    Open();
    Press("Button1");
    EXPECT_EQ(form->windowTitle(), "Create New Database Entry Number 96");
    for (int i = 0; i < 5; ++i) {
        Type("Enter_acc", QStringLiteral("new%1").arg(i));
        Press("Button3");
    }
    EXPECT_EQ(form->EntryCount(), 100);
    EXPECT_TRUE(prompts.shown.empty());
    Type("Enter_acc", "one too many");
    prompts.answers = {OK, OK};
    Press("Button3");
    EXPECT_EQ(prompts.take(), Shows{Warning(kLimitAdd)});
    EXPECT_EQ(form->PendingEntries().size(), 5);
    // "one too many" is still in the box, so Finish gives its own wording of the limit. It drops
    // that name, appends the five pending entries and leaves creation mode with new4 as the last
    // account.
    Press("Button4");
    EXPECT_EQ(prompts.take(), Shows{Warning(kLimitFinish)});
    EXPECT_EQ(doc.EntryCount(), 100);
    EXPECT_EQ(doc.Accounts().back(), "new4");
    EXPECT_FALSE(doc.AccountExists("one too many"));
    EXPECT_FALSE(form->CreationMode());
}

TEST_F(EditFormTest, AfterDeletingEverythingANewFirstAccountIsAccepted)
{
    Open();
    // One Yes for each deletion. Afterwards both counts are 0, so the title starts at number 1,
    // and "Mail" is free again because its old entry is gone.
    prompts.answers = {Yes, Yes, Yes};
    for (const char* name : {"Mail", "Bank", "Car"}) {
        Select(name);
        Press("Button2");
    }
    ASSERT_EQ(doc.EntryCount(), 0);
    Press("Button1");
    EXPECT_EQ(form->windowTitle(), "Create New Database Entry Number 1");
    Type("Enter_acc", "Mail");
    Press("Button4");
    EXPECT_EQ(doc.Accounts(), QList<QByteArray>{"Mail"});
}

TEST_F(EditFormTest, GenerateAsksOnlyOverAPasswordAndStoresIt)
{
    settings.Letters = false;
    settings.Numbers = true;
    Open();
    Press("Button1"); // creation mode: an empty password box
    Get<QSpinBox>("SpinEdit1")->setValue(12);
    EXPECT_EQ(LastAnnouncement(form.get()), "");
    // The password box is empty in creation mode, so nothing has to be confirmed. The result is
    // announced and stays in the box; the document's three passwords are unchanged.
    Press("Button7");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(LastAnnouncement(form.get()), "New password generated");
    const QString first = Box("Enter_passw")->text();
    EXPECT_TRUE(QRegularExpression("^[0-9]{12}$").match(first).hasMatch()) << first.toStdString();
    EXPECT_EQ(doc.Passwords(), (QList<QByteArray>{"m-pass", "b-pass", "c-pass"}));
    // In creation mode this button cancels, which brings back editing mode. Without it the next
    // steps would not store into Bank.
    Press("Button1");

    Select("Bank");
    prompts.answers = {No};
    Press("Button7");
    const Shown question =
        ScriptedPrompts::Message(MessageKind::Confirm, "Password already exists. Replace with a new one ?", {Yes, No});
    EXPECT_EQ(prompts.take(), Shows{question});
    EXPECT_EQ(doc.GetEntry(1).Password, "b-pass");
    EXPECT_FALSE(doc.Modified);

    // The generator reads the settings at each press.
    settings.Letters = true;
    settings.Caps = Settings::CapsChoice::All;
    settings.Numbers = false;
    prompts.answers = {Yes};
    Press("Button7");
    const QByteArray stored = doc.GetEntry(1).Password;
    // The length is still the 12 set during creation mode. The pattern accepts A to Y, so a Z from
    // the generator would fail the test.
    EXPECT_TRUE(QRegularExpression("^[A-Y]{12}$").match(QString::fromLatin1(stored)).hasMatch()) << stored.constData();
    EXPECT_EQ(Box("Enter_passw")->text(), QString::fromLatin1(stored));
    EXPECT_TRUE(doc.Modified);
}

TEST_F(EditFormTest, PreferencesAndHelpGoToTheMainWindow)
{
    Open();
    Press("Button8");
    Press("Button6");
    EXPECT_EQ(window.preferences, 1);
    // The help request carries a topic, which here is the title the editor opened with.
    EXPECT_EQ(window.help, QStringList{"Account Editor"});
}

TEST_F(EditFormTest, BoxesRefuseCharactersWithoutASingleByteFormAndLineBreaks)
{
    Open();
    Select("Bank");
    QLineEdit* user = Box("Enter_login");
    user->selectAll();
    TypeText(user, QString::fromUtf8("\u00e9\u20ac"));
    // Each character is stored as one byte: U+00E9 as 0xE9 and U+20AC as 0x80, as in Windows-1252.
    // The text was selected first, so it replaces bob.
    EXPECT_EQ(doc.GetEntry(1).UserName, QByteArray("\xe9\x80"));

    QStringList refusals;
    // The validator reports each refusal with its reason. Four are expected, in this order: the
    // typed omega, the two pasted line breaks and the pasted emoji.
    QObject::connect(qobject_cast<const FieldValidator*>(user->validator()), &FieldValidator::Refused,
                     [&](const QString& why) { refusals << why; });
    TypeText(user, QString::fromUtf8("\u03a9"));
    for (const char* pasted : {"line one\nline two", "a\rb"}) {
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        user->paste();
    }
    // The x and the y could be stored by themselves, but a paste is taken or refused as a whole.
    // The message must name the full character and not half of its surrogate pair.
    QApplication::clipboard()->setText(QString::fromUtf8("x\U0001F600y"));
    user->paste();
    // Each refused change leaves the box whole: nothing of it went in.
    EXPECT_EQ(user->text(), QString::fromUtf8("\u00e9\u20ac"));
    EXPECT_EQ(doc.GetEntry(1).UserName, QByteArray("\xe9\x80"));
    const QString lineBreak = "A field holds one line: line breaks and zero characters cannot be stored.";
    EXPECT_EQ(
        refusals,
        (QStringList{QString::fromUtf8("The character \"\u03a9\" cannot be stored in a document."), lineBreak,
                     lineBreak, QString::fromUtf8("The character \"\U0001F600\" cannot be stored in a document.")}));
}

TEST(AccountEditorCommand, AnEmptyDocumentRunsOpenFirst)
{
    AccountDocument doc;
    Settings settings;
    ScriptedPrompts prompts;
    WindowRecorder window;
    prompts.OnDialog("TEditForm", [](QDialog& d) { d.accept(); });
    doc.DocumentLoaded = true; // from an earlier open; the file choice below is cancelled
    // The choice of a file is cancelled, so the document ends up not loaded and the editor must
    // not appear. DocumentLoaded starts as true to show that the command looks at it after the
    // open, not before.
    window.onOpen = [&] { doc.DocumentLoaded = false; };
    EditCommands(doc, settings, prompts, window).Edit();
    EXPECT_EQ(window.opens, QStringList{"Select file that you wish to edit..."});
    EXPECT_TRUE(prompts.take().empty());
    EXPECT_EQ(window.refreshes, 0);

    window.onOpen = [&] {
        doc.AddEntry(Entry("Mail"));
        doc.DocumentLoaded = true;
    };
    EditCommands(doc, settings, prompts, window).Edit();
    const Shown editor{ScriptedPrompts::Family::Exec, "Account Editor", "TEditForm", {}};
    EXPECT_EQ(prompts.take(), Shows{editor});
    EXPECT_EQ(window.refreshes, 1);

    // With accounts the editor opens at once.
    EditCommands(doc, settings, prompts, window).Edit();
    // Still two after three runs: the last one found an account in the document and skipped the
    // file choice. The refreshes follow the editor instead, one each time it closed.
    EXPECT_EQ(window.opens.size(), 2);
    EXPECT_EQ(prompts.take(), Shows{editor});
    EXPECT_EQ(window.refreshes, 2);
}

TEST(AccountEditorCommand, ClosingInCreationModeDropsPendingEntries)
{
    AccountDocument doc;
    doc.AddEntry(Entry("Mail"));
    Settings settings;
    ScriptedPrompts prompts;
    WindowRecorder window;
    // Boat is collected but not finished when the dialog is rejected. Pending entries live in the
    // dialog and go with it, while the main window is refreshed all the same.
    prompts.OnDialog("TEditForm", [](QDialog& d) {
        Click(d, "Button1");
        TypeInto(d, "Enter_acc", "Boat");
        Click(d, "Button3");
        d.reject(); // Escape
    });
    EditCommands(doc, settings, prompts, window).Edit();
    EXPECT_EQ(doc.Accounts(), QList<QByteArray>{"Mail"});
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(window.refreshes, 1);
}

} // namespace

namespace {

TEST(GeneratorLength, TypedTextCountsAsALengthFromFourTo99)
{
    // Numbers are held to 4 to 99, and those too long for an int go to the bound on their side.
    // Spaces around the number and a plus sign are accepted. Text that is not wholly a number
    // counts as 4, so "12a" gives 4 and not 12.
    const std::pair<const char*, int> cases[] = {
        {"8", 8},
        {"4", 4},
        {"99", 99},
        {"3", 4},
        {"0", 4},
        {"-5", 4},
        {"100", 99},
        {"150", 99},
        {"99999999999999999999", 99},
        {"-99999999999999999999", 4},
        {" 12 ", 12},
        {"+20", 20},
        {"", 4},
        {"abc", 4},
        {"12a", 4},
        {"1e3", 4},
    };
    for (auto [text, length] : cases)
        EXPECT_EQ(GeneratorSpinBox::LengthFromText(QString::fromLatin1(text)), length) << text;
}

TEST(GeneratorLength, TheBoxTakesAnyTextAndShowsTheBoundAfterward)
{
    GeneratorSpinBox box;
    auto* edit = box.findChild<QLineEdit*>();
    edit->clear();
    QTest::keyClicks(edit, "150");
    // The box does not stop or correct the user while typing: it shows 150 although Length()
    // already answers 99. The shown value is brought into range when interpretText() runs.
    EXPECT_EQ(edit->text(), "150");
    EXPECT_EQ(box.Length(), 99);
    box.interpretText();
    EXPECT_EQ(box.value(), 99);
    edit->clear();
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(box.Length(), 4);
}

TEST(FieldValidatorText, SingleByteCharactersPassOthersAreNamed)
{
    // An empty reason means the text is accepted. The third case holds two characters that cannot
    // be stored, U+0141 and U+017A, and the message names just the first. Tabs pass, while line
    // breaks and the zero character share one message.
    const std::pair<QString, QString> cases[] = {
        {"plain ASCII ~!@", ""},
        {QString::fromUtf8("caf\u00e9 \u20ac \u2122 \u00ff"), ""}, // all in the single-byte set
        {QString::fromUtf8("\u0141\u00f3d\u017a"),
         QString::fromUtf8("The character \"\u0141\" cannot be stored in a document.")},
        {QString::fromUtf8("\u4e2d"), QString::fromUtf8("The character \"\u4e2d\" cannot be stored in a document.")},
        {"tab\tis kept", ""},
        {"a\nb", "A field holds one line: line breaks and zero characters cannot be stored."},
        {"a\rb", "A field holds one line: line breaks and zero characters cannot be stored."},
        {QString(QChar(0)), "A field holds one line: line breaks and zero characters cannot be stored."},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(FieldValidator::RefusalText(text), reason) << text.toStdString();
}

} // namespace

// ---- through the main window ----

#include "Fixtures.h"
#include "documents/DocumentCommands.h"
#include "frame/TMainForm.h"
#include "options/TSetting.h"

namespace {

TEST(MainWindowEdit, AnEmptyDocumentAsksForAFileUnderItsOwnTitle)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    rig.prompts.fileAnswers = {std::nullopt};
    Trigger(f, "OpenAccountEditor1");
    const Shows shown = rig.prompts.take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].family, ScriptedPrompts::Family::OpenFile);
    EXPECT_EQ(shown[0].caption, "Select file that you wish to edit...");
    // The special caption was for that one question. The shared dialog options keep "Open", so a
    // later ordinary open does not show the editor's wording.
    EXPECT_EQ(f.Documents().OpenDialog1.title, "Open");
    EXPECT_FALSE(f.Documents().Document().DocumentLoaded);

    const QString file = rig.Path("mine.kmd");
    WriteDocument(file, MakeDocument(2), "secret");
    rig.prompts.fileAnswers = {file};
    rig.prompts.OnceDialog("TCheckForm", EnterPassword("secret"));
    // The check of the login box runs inside the handler and would be skipped silently if the
    // editor did not open. This flag makes that case fail.
    bool editorShown = false;
    rig.prompts.OnceDialog("TEditForm", [&](QDialog& d) {
        editorShown = true;
        EXPECT_EQ(FindEdit(d, "Enter_login")->text(), "user01");
    });
    Trigger(f, "OpenAccountEditor1");
    EXPECT_TRUE(editorShown);
}

TEST(MainWindowEdit, ClosingTheEditorRefreshesTheLookup)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    const QString file = rig.Path("mine.kmd");
    WriteDocument(file, MakeDocument(3), "secret");
    ASSERT_TRUE(rig.Open(file, "secret"));
    Ui(f).Account->setEditText("Account 02");
    f.Lookup().AccountSearch();
    ASSERT_EQ(f.Lookup().SelectedIndex(), 1);
    // The boxes are filled by hand so that the checks at the end prove they were emptied when the
    // editor closed.
    Ui(f).edit2->setText("user02");
    Ui(f).edit3->setText("pass02");
    rig.prompts.take();
    rig.prompts.answers = {Yes};
    rig.prompts.OnceDialog("TEditForm", [](QDialog& d) {
        // The editor starts on the main window's account.
        EXPECT_EQ(FindEdit(d, "Enter_login")->text(), "user02");
        // The queued Yes confirms this deletion of Account 02. Closing the editor must then reload
        // the list and clear the lookup, because index 1 now belongs to Account 03.
        Click(d, "Button2");
        Click(d, "Button4");
    });
    Trigger(f, "OpenAccountEditor1");
    EXPECT_EQ(f.Documents().Document().Accounts(), (QList<QByteArray>{"Account 01", "Account 03"}));
    EXPECT_EQ(Ui(f).StatusBar1->currentMessage(), "Modified");
    EXPECT_EQ(Ui(f).Account->count(), 2);
    EXPECT_EQ(Ui(f).Account->itemText(1), "Account 03");
    EXPECT_EQ(Ui(f).Account->currentText(), "");
    for (QLineEdit* box : {Ui(f).edit2, Ui(f).edit3, Ui(f).Edit4, Ui(f).Edit5})
        EXPECT_EQ(box->text(), "");
    EXPECT_TRUE(f.Documents().Document().Modified);
}

TEST(MainWindowEdit, LookingAtAccountsLeavesNothingToSave)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    const QString file = rig.Path("mine.kmd");
    WriteDocument(file, MakeDocument(3), "secret");
    ASSERT_TRUE(rig.Open(file, "secret"));
    rig.prompts.take();
    rig.prompts.OnceDialog("TEditForm", [](QDialog& d) {
        // The cast holds because the handler is registered for the class name TEditForm. It is
        // needed to call AccountSelect(), which QDialog does not have.
        auto& editor = static_cast<TEditForm&>(d);
        for (const char* name : {"Account 02", "Account 03", "Account 01"}) {
            d.findChild<IncrementalSearchBox*>("Account")->setEditText(name);
            editor.AccountSelect();
        }
    });
    Trigger(f, "OpenAccountEditor1");
    EXPECT_FALSE(f.Documents().Document().Modified);
    // Closing would ask about saving if merely showing accounts had marked the document modified,
    // and the prompt count below would then be 2.
    EXPECT_TRUE(f.FormClose());
    // Only the exec of the editor: no "Save document before closing ?".
    EXPECT_EQ(rig.prompts.take().size(), 1u);
}

TEST(MainWindowEdit, PreferencesFromTheEditorOpenTheGeneratorPage)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    // One account is enough for the editor to open at once, without asking for a file. It has no
    // password, so generating one needs no confirmation.
    f.Documents().Document().AddEntry(Entry("Mail"));
    QList<TSetting::Page> pages;
    rig.prompts.OnDialog("TSetting", [&](QDialog& d) {
        pages << static_cast<TSetting&>(d).CurrentPage();
        // Untick "Letters": the next generation uses digits only.
        FindButton(d, "letters")->click();
        FindButton(d, "numerics")->setChecked(true);
    });
    rig.prompts.OnceDialog("TEditForm", [](QDialog& d) {
        // The settings dialog runs to its end inside this click. The editor stays open and must
        // use the changed settings at the next press of Button7, giving eight digits.
        Click(d, "Button8");
        FindEdit(d, "Enter_passw")->clear();
        Click(d, "Button7");
        EXPECT_TRUE(QRegularExpression("^[0-9]{8}$").match(FindEdit(d, "Enter_passw")->text()).hasMatch());
    });
    Trigger(f, "OpenAccountEditor1");
    EXPECT_EQ(pages, QList{TSetting::Page::PasswordGenerator});
    EXPECT_FALSE(f.Options().CurrentSettings().Letters);
}

} // namespace
