/*
 * Checks how the main window hides behind an icon in the notification area under a password, and
 * how it comes back, opens a file or closes from there. A test builds a rig with a window, a
 * document and scripted prompts, queues the answers, and then triggers a menu item, a button or a
 * signal. The boxes run inside that call or in the event loop pass after it. take() hands over the
 * record of what was shown and empties it, so calling it after a setup step lets the next
 * comparison start from nothing. Answers and dialog scripts have to be queued before the action
 * that needs them, and one left unused fails the test.
 */
#include "DocumentFixtures.h"
#include "Fixtures.h"
#include "MainFormView.h"
#include "frame/TMainForm.h"
#include "lookup/AccountLookup.h"
#include "sync/FolderWatch.h"
#include "sync/SyncCommands.h"
#include "tray/NotificationAreaWatch.h"
#include "tray/SafeTray.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using Shown = ScriptedPrompts::Shown;

// One form, TTrayForm, serves hiding, unhiding and opening a file. Only the caption tells these
// uses apart, so the caption is what the expected lists compare.
Shown TrayDialog(const char* caption) { return {ScriptedPrompts::Family::Exec, caption, "TTrayForm", {}}; }
// This title has a capital P in "Password" and the one of kWrong a small one. The comparison is
// exact, so the two must not be unified here alone.
const Shown kTooShort = ScriptedPrompts::Plain("Invalid Password", "Enter minimum four letters");
const Shown kWrong = ScriptedPrompts::Plain("Invalid password", "Please retype the correct password");
const Shown kDisable =
    ScriptedPrompts::Message(MessageKind::Confirm, "You are about to disable Keymarsh 2000. Are you sure ?",
                             {PromptButton::Yes, PromptButton::No});
const Shown kSaveQuestion = ScriptedPrompts::Message(MessageKind::Confirm, "Save document before closing ?",
                                                     {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});

// A shown main window on a document of three accounts, on a desktop with a
// notification area unless told otherwise.
struct TrayRig : MainFormRig {
    explicit TrayRig(const QStringList& arguments = {}) : MainFormRig(arguments)
    {
        // The lambda reads the member at each call, so a test can take the notification area away
        // in the middle of a run by setting available to false.
        Tray().NotificationAreaAvailable = [this] { return available; };
        WriteDocument(Path("mine.kmd"), MakeDocument(3), "letmein");
        EXPECT_TRUE(Open(Path("mine.kmd"), "letmein"));
        Ui(*form).Timer1->stop(); // ticks come from the test only
        form->show();
        QApplication::processEvents(); // the showing's settings read
        // Drops what opening and showing the document recorded, so a test's expected list starts
        // with its own first box.
        prompts.take();
    }
    // Work still queued runs here, while the base class's form, prompts and folder exist; they are
    // destroyed only after this body.
    ~TrayRig() { QApplication::processEvents(); }

    SafeTray& Tray() { return form->Tray(); }
    // The tray dialog's next use: each entry typed and OK pressed while it
    // stays open; still open after the last one, it is cancelled.
    void Entries(const QStringList& entries)
    {
        // The script runs later, when the dialog opens, so it holds its own copy of the entries.
        // With an empty list it presses nothing and the dialog ends as cancelled.
        prompts.OnceDialog("TTrayForm", [entries](QDialog& d) {
            EXPECT_TRUE(FindEdit(d, "Edit1")->text().isEmpty()) << "the field starts empty";
            for (const QString& e : entries) {
                // An accepted entry closes the dialog, and the entries after it are then not
                // typed. A refused one leaves it open for the next.
                if (!d.isVisible())
                    break;
                TypeInto(d, "Edit1", e);
                Click(d, "BitBtn1");
            }
        });
    }
    // A main-window menu item, or an item of the icon's menu; the window's
    // return runs its queued work.
    void Pick(const char* name)
    {
        // The icon's menu is searched first and the window second, so a name found in both means
        // the icon's item.
        QAction* item = Tray().PopupMenu4->findChild<QAction*>(QLatin1String(name));
        if (!item)
            item = form->findChild<QAction*>(QLatin1String(name));
        // A failed ASSERT leaves only this function; the calling test goes on and will report
        // further mismatches.
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
        QApplication::processEvents();
    }
    void Pick(const char* name, const QStringList& entries)
    {
        // The script has to stand before the trigger, because the dialog may open and close within
        // it.
        Entries(entries);
        Pick(name);
    }
    // Ctrl+T's menu item with the entries given.
    void Hide(const QStringList& entries) { Pick("HideApplicationinSafeTray1", entries); }
    bool WindowShown() const { return form->isVisible(); }

    bool available = true;
};

// The safe tray's paths, from Ctrl+T to the icon's menu and back.
TEST(SafeTray, EdgeCases)
{
    const QString openFolder = DocumentCommands::OpenFolder();
    // One way through the tray and the state it must end in. The window and the tray are two
    // separate flags because a real close ends with neither: no icon and no window.
    struct Case {
        const char* name;
        std::function<void(TrayRig&)> act;
        // The complete list in order of appearance. A box too many fails the case just as a
        // missing one does.
        std::vector<Shown> shown;
        // Also the expected value for the icon's visibility and for whether a tray password is
        // held, and the opposite of the quit-on-last-window setting.
        bool inTray;      // the icon stands in for the window at the end
        bool windowShown; // the main window at the end
        // Replaces the default check that the document's file name is unchanged; a case with its
        // own check does not get that one.
        std::function<void(TrayRig&)> check = nullptr;
    };
    const Case cases[] = {
        {"three characters refused, then four accepted",
         [](TrayRig& r) {
             // Both entries go into the same dialog, so one TrayDialog is expected. "abc" has
             // three characters and brings kTooShort; "abcd" has four and is the shortest that
             // passes.
             r.Hide({"abc", "abcd"});
         },
         {TrayDialog("Safe Tray"), kTooShort},
         true,
         false},
        {"cancel leaves the window shown", [](TrayRig& r) { r.Hide({}); }, {TrayDialog("Safe Tray")}, false, true},
        {"no notification area: refused before the dialog",
         [](TrayRig& r) {
             // No dialog script is queued, since the refusal has to come before the password
             // dialog would open.
             r.available = false;
             r.prompts.answers.push_back(PromptButton::OK);
             r.Pick("HideApplicationinSafeTray1");
         },
         {ScriptedPrompts::Message(MessageKind::Warning,
                                   "This desktop has no notification area, so Keymarsh 2000 cannot hide in the safe "
                                   "tray.",
                                   {PromptButton::OK})},
         false,
         true},
        {"the password in another letter case is refused",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             r.Pick("Unhide1", {"secret"});
         },
         {TrayDialog("Safe Tray"), TrayDialog("Unhide..."), kWrong},
         true,
         false},
        {"the right password after three wrong ones",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             // Four entries in one dialog give three kWrong boxes: two differ in letter case and
             // "Secre" lacks the last letter. With five characters "Secre" would pass the length
             // rule, so the box shows that the whole password is compared.
             r.Pick("Unhide1", {"secret", "SECRET", "Secre", "Secret"});
         },
         {TrayDialog("Safe Tray"), TrayDialog("Unhide..."), kWrong, kWrong, kWrong},
         false,
         true,
         [](TrayRig& r) { EXPECT_FALSE(r.Tray().HasTrayPassword()) << "forgotten on the way back"; }},
        {"a later hide needs a new password",
         [](TrayRig& r) {
             r.Hide({"first"});
             r.Pick("Unhide1", {"first"});
             // The second hide goes through setting a password again: "abc" is too short, "second"
             // is taken. The next unhide with "first" is then refused, which shows that the
             // earlier password no longer counts.
             r.Hide({"abc", "second"});
             r.Pick("Unhide1", {"first"});
         },
         {TrayDialog("Safe Tray"), TrayDialog("Unhide..."), TrayDialog("Safe Tray"), kTooShort, TrayDialog("Unhide..."),
          kWrong},
         true,
         false},
        {"cancel when unhiding stays in the tray",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             r.Pick("Unhide1", {});
         },
         {TrayDialog("Safe Tray"), TrayDialog("Unhide...")},
         true,
         false},
        {"open file, cancelled in its password dialog: stays hidden, opens nothing",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             // No file answer is queued and the expected list has no file box, so the password
             // dialog has to end the action before a file is asked for.
             r.Pick("Openfile1", {"nope"});
         },
         {TrayDialog("Safe Tray"), TrayDialog("Open File..."), kWrong},
         true,
         false},
        {"open file with the right password: back, then Open after the settings were read",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             // Five accounts against the rig's three, so the entry count at the end tells which
             // document is open.
             WriteDocument(r.Path("other.kmd"), MakeDocument(5), "other");
             QSettings raw(StoreFileIn(r.dir.path()), QSettings::IniFormat);
             raw.setValue("Options/Auto Hide", "10");
             // Writes the value to the file now. Left to the destructor of raw, it would arrive
             // after the Pick below had already brought the window back.
             raw.sync();
             r.prompts.fileAnswers.push_back(r.Path("other.kmd"));
             // The document's password dialog serves as the probe for the order: while it is open
             // the window must already be visible and the stored hiding time of 10 read.
             r.prompts.OnceDialog("TCheckForm", [&r](QDialog& d) {
                 EXPECT_TRUE(r.WindowShown());
                 EXPECT_EQ(r.form->Options().CurrentSettings().AutoHide, 10) << "Open ran before the showing's read";
                 EnterPassword("other")(d);
             });
             r.Pick("Openfile1", {"Secret"});
         },
         {TrayDialog("Safe Tray"),
          TrayDialog("Open File..."),
          {ScriptedPrompts::Family::OpenFile, "Open", openFolder, {}},
          {ScriptedPrompts::Family::Exec, "Password Check", "TCheckForm", {}}},
         false,
         true,
         [](TrayRig& r) { EXPECT_EQ(r.form->Documents().Document().EntryCount(), 5); }},
        {"the hiding time changed in this run is the stored one again after unhiding",
         [](TrayRig& r) {
             // The menu item changes the time to 5 for this run only. Unhiding reads the stored
             // settings, so 15 is current again, and the menu's check mark has to move with it
             // from N5 to N15.
             Trigger(*r.form, "N5seconds1");
             ASSERT_EQ(r.form->Options().CurrentSettings().AutoHide, 5);
             r.Hide({"Secret"});
             r.Pick("Unhide1", {"Secret"});
         },
         {TrayDialog("Safe Tray"), TrayDialog("Unhide...")},
         false,
         true,
         [](TrayRig& r) {
             EXPECT_EQ(r.form->Options().CurrentSettings().AutoHide, 15);
             EXPECT_TRUE(Ui(*r.form).N15->isChecked());
             EXPECT_FALSE(Ui(*r.form).N5->isChecked());
         }},
        {"help index from the tray",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             // The one tray dialog expected is that of hiding: the help item asks for no password
             // and leaves the program in the tray.
             r.Pick("OpenHelpIndex1");
         },
         {TrayDialog("Safe Tray")},
         true,
         false,
         [](TrayRig& r) { EXPECT_EQ(r.help.topics, QStringList{""}); }},
        {"close from the tray, unmodified document: ends without the tray password",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             // Answers the question about disabling the program. No script is queued for an unhide
             // dialog, so closing must not ask for the tray password.
             r.prompts.answers.push_back(PromptButton::Yes);
             r.Pick("Close2");
         },
         {TrayDialog("Safe Tray"), kDisable},
         false,
         false,
         [](TrayRig& r) {
             EXPECT_EQ(Ui(*r.form).edit2->text(), " ") << "the ordinary close ran";
             EXPECT_FALSE(r.Tray().HasTrayPassword());
         }},
        {"close from the tray answered No",
         [](TrayRig& r) {
             r.Hide({"Secret"});
             r.prompts.answers.push_back(PromptButton::No);
             r.Pick("Close2");
         },
         {TrayDialog("Safe Tray"), kDisable},
         true,
         false,
         [](TrayRig& r) { EXPECT_TRUE(r.Tray().HasTrayPassword()); }},
        {"close from the tray, modified document, save question cancelled: stays in the tray",
         [](TrayRig& r) {
             // The change is marked before hiding, so that the close from the tray reaches the
             // save question.
             r.form->Documents().Document().Modified = true;
             r.Hide({"Secret"});
             // Answers are taken in the order queued: Yes goes to the disable question, Cancel to
             // the save question. After Cancel the icon and the tray password have to be kept.
             r.prompts.answers.push_back(PromptButton::Yes);
             r.prompts.answers.push_back(PromptButton::Cancel);
             r.Pick("Close2");
         },
         {TrayDialog("Safe Tray"), kDisable, kSaveQuestion},
         true,
         false,
         [](TrayRig& r) {
             EXPECT_TRUE(r.form->Documents().Document().Modified);
             EXPECT_EQ(r.form->Documents().Document().EntryCount(), 3);
         }},
        {"close from the tray, modified document changed outside, Merge: nothing merged, stays in the tray",
         [](TrayRig& r) {
             r.form->Documents().Document().Modified = true;
             r.Hide({"Secret"});
             // Four accounts, one with a changed password, under the document's own password. A
             // merge would therefore be able to open the file, and would show as a count other
             // than 3.
             AccountDocument planted = MakeDocument(4);
             planted.SetField(0, AccountField::Password, "planted");
             WriteDocument(r.Path("mine.kmd"), planted, "letmein");
             // Read before the close, so the comparison afterwards proves that the outside file
             // was neither replaced nor rewritten.
             const QByteArray outside = ReadBytes(r.Path("mine.kmd"));
             // Assigns the whole queue: Yes to disabling, Yes to saving, then Merge in the
             // question about the outside change.
             r.prompts.answers = {PromptButton::Yes, PromptButton::Yes, PromptButton::Merge};
             r.Pick("Close2");
             // No merge password box, no conflict form with both passwords.
             EXPECT_EQ(r.prompts.take(),
                       (std::vector<Shown>{TrayDialog("Safe Tray"), kDisable, kSaveQuestion,
                                           ScriptedPrompts::Message(
                                               MessageKind::Confirm,
                                               "The file " + r.Path("mine.kmd")
                                                   + " was changed by another program since it was opened. "
                                                     "Merge its accounts into this copy, or replace it with "
                                                     "this copy?",
                                               {PromptButton::Merge, PromptButton::Replace, PromptButton::Cancel})}));
             EXPECT_EQ(ReadBytes(r.Path("mine.kmd")), outside);
         },
         {},
         true,
         false,
         [](TrayRig& r) {
             EXPECT_TRUE(r.form->Documents().Document().Modified);
             EXPECT_EQ(r.form->Documents().Document().EntryCount(), 3);
         }},
        {"close from the tray, modified document, not saved: ends",
         [](TrayRig& r) {
             r.form->Documents().Document().Modified = true;
             r.Hide({"Secret"});
             r.prompts.answers.push_back(PromptButton::Yes);
             // No to the save question still lets the close go through, in contrast to Cancel,
             // which stops it.
             r.prompts.answers.push_back(PromptButton::No);
             r.Pick("Close2");
         },
         {TrayDialog("Safe Tray"), kDisable, kSaveQuestion},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case, so no password, settings or document carries over from the case
        // before.
        TrayRig rig;
        const QString before = rig.form->Documents().Document().FileName;
        c.act(rig);
        // The record is taken before c.check runs, so a check can look only at the state left
        // behind and not at the boxes.
        EXPECT_EQ(rig.prompts.take(), c.shown);
        EXPECT_EQ(rig.Tray().InSafeTray(), c.inTray);
        EXPECT_EQ(rig.Tray().TrayIcon1->isVisible(), c.inTray);
        EXPECT_EQ(rig.WindowShown(), c.windowShown);
        EXPECT_EQ(rig.Tray().HasTrayPassword(), c.inTray);
        // While hidden nothing keeps the program from its end but the tray's own Close.
        EXPECT_EQ(QGuiApplication::quitOnLastWindowClosed(), !c.inTray);
        if (c.check)
            c.check(rig);
        else
            EXPECT_EQ(rig.form->Documents().Document().FileName, before) << "the document stays as it was";
    }
}

// Hidden, the program sleeps: no timer runs, and the notification area's
// loss is heard from the desktop. The Unhide dialog then comes as a window of
// its own; cancelled while the area is still gone, it comes again a second
// later.
TEST(SafeTray, HiddenNoTimerRunsAndTheAreasLossBringsTheUnhideDialog)
{
    TrayRig rig;
    rig.Hide({"Secret"});
    ASSERT_TRUE(rig.Tray().InSafeTray());
    rig.prompts.take();
    // Lets work queued by the hiding finish first, so that the timers are looked at in their
    // settled state.
    QApplication::processEvents();
    // The search covers all descendants of the form. The rig has stopped Timer1 beforehand; a
    // countdown that was running goes on while hidden, as HiddenTheTimerGoesOn shows, and would
    // fail this loop.
    for (const QTimer* timer : rig.form->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString() << " " << timer->interval();

    // A change that leaves an area asks nothing.
    emit rig.Tray().AreaWatch().Changed();
    QApplication::processEvents();
    EXPECT_TRUE(rig.prompts.take().empty());

    // The loss and the cancelling script are both in place before the signal, since the handler
    // asks for the current state of the area when it hears of a change.
    rig.available = false;
    rig.Entries({});
    emit rig.Tray().AreaWatch().Changed();
    QApplication::processEvents();
    EXPECT_EQ(rig.prompts.take(), (std::vector<Shown>{TrayDialog("Unhide...")}));
    EXPECT_FALSE(rig.WindowShown());
    // Queued while the program waits to ask again, so the repeated dialog finds the right
    // password.
    rig.Entries({"Secret"});
    // The repeat comes about a second later and no signal is sent for it, so the event loop has to
    // run meanwhile. Five seconds is only the upper limit; the wait ends as soon as the window
    // shows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.WindowShown(); }, 5000));
    EXPECT_EQ(rig.prompts.take(), (std::vector<Shown>{TrayDialog("Unhide...")}));
    EXPECT_FALSE(rig.Tray().InSafeTray());
    // The repeated asking must end with the return and leave no timer running.
    for (const QTimer* timer : rig.form->findChildren<QTimer*>())
        EXPECT_FALSE(timer->isActive()) << timer->objectName().toStdString() << " " << timer->interval();
}

// Hidden behind its tray password the program shows nothing: what the
// folder watch noticed meanwhile (a conflict copy anyone who can write into
// the folder may plant, an outside change) waits, and comes after the tray
// password. A box before it would show the document without it.
TEST(SafeTray, HiddenTheFolderWatchAsksNothingUntilTheTrayPassword)
{
    const QString copyName = "mine.sync-conflict-20270102-110000-ABCD2EF.kmd";
    const QList<PromptButton> yesNo{PromptButton::Yes, PromptButton::No};
    // Something that happens in the folder while the program is hidden, and what it leads to after
    // the tray password. The document starts with 3 accounts, so entriesAfter shows whether the
    // change was taken in.
    struct Case {
        const char* name;
        std::function<void(TrayRig&)> plant;
        std::function<void(TrayRig&)> answer; // the box after the tray password
        // Without a value no box is expected after the tray dialog.
        std::optional<Shown> box;             // after the tray password; %1: the file
        int entriesAfter;
    };
    // The counts tell the outcomes apart: 3 is the document as opened, 4 the file changed outside.
    // Merging the copy of five into the three gives 5 and not 8, so accounts in both are not
    // doubled.
    const Case cases[] = {
        {"a conflict copy", [&](TrayRig& r) { WriteDocument(r.Path(copyName), MakeDocument(5), "letmein"); },
         [](TrayRig& r) { r.prompts.answers.push_back(PromptButton::Yes); },
         ScriptedPrompts::Message(MessageKind::Confirm,
                                  "mine.kmd was changed on another machine at the same time, and the sync program "
                                  "kept that version as "
                                      + copyName + ". Merge its accounts into this document?",
                                  yesNo),
         5},
        {"the file under another password",
         [](TrayRig& r) { WriteDocument(r.Path("mine.kmd"), MakeDocument(4), "planted"); },
         [](TrayRig& r) { r.prompts.inputAnswers.push_back(std::nullopt); },
         Shown{ScriptedPrompts::Family::Input,
               "Reload",
               "Another program changed mine.kmd, and this document's password\ndoes not open it any more. Its "
               "password:",
               {}},
         3},
        {"the file half written",
         [](TrayRig& r) {
             WriteDocument(r.Path("whole.kmd"), MakeDocument(4), "letmein");
             const QByteArray whole = ReadBytes(r.Path("whole.kmd"));
             // Only the first half of the bytes of a valid file lands under the document's name,
             // as if another program were still writing it.
             WriteBytes(r.Path("mine.kmd"), whole.left(whole.size() / 2));
         },
         [](TrayRig& r) { r.prompts.answers.push_back(PromptButton::OK); },
         ScriptedPrompts::Message(MessageKind::Error, "%1 cannot be read: List index out of bounds (15)",
                                  {PromptButton::OK}),
         3},
        {"the file changed under the same password: reloaded only after",
         [](TrayRig& r) { WriteDocument(r.Path("mine.kmd"), MakeDocument(4), "letmein"); }, [](TrayRig&) {},
         std::nullopt, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayRig rig;
        std::vector<Shown> after{TrayDialog("Unhide...")};
        if (c.box) {
            after.push_back(*c.box);
            // The rig's folder is known only now, so the path is put in here. Texts without the
            // placeholder stay as they are.
            after.back().text.replace("%1", rig.Path("mine.kmd"));
        }
        rig.Hide({"Secret"});
        rig.prompts.take();
        c.plant(rig);
        // What the watch runs once the folder is quiet, twice: the first
        // check leaves nothing behind that lets the second one show a box.
        for (int i = 0; i < 2; ++i) {
            // The signal is sent by hand, so the test does not depend on when the file system
            // reports a change.
            emit rig.form->Sync().Watch().Changed();
            QApplication::processEvents();
        }
        EXPECT_TRUE(rig.prompts.take().empty());
        // Even the change that needs no question, the one under the same password, must not be
        // loaded yet: the count is still 3 and not 4.
        EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 3);
        EXPECT_FALSE(rig.form->Documents().Document().Modified);

        // Still waiting when the tray password is not given.
        rig.Pick("Unhide1", {});
        // Giving up the tray dialog must not release the waiting box, so the dialog is the only
        // entry.
        EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{TrayDialog("Unhide...")});

        // Queued only now, after the checks while hidden and the cancelled dialog, so that this
        // answer could not have served a box that came too early.
        c.answer(rig);
        rig.Pick("Unhide1", {"Secret"});
        // The order matters as much as the content: the tray dialog first, then the waiting box if
        // there is one.
        EXPECT_EQ(rig.prompts.take(), after);
        EXPECT_TRUE(rig.WindowShown());
        EXPECT_EQ(rig.form->Documents().Document().EntryCount(), c.entriesAfter);
    }
}

// Hidden, the program keeps its document and its timer: the countdown masks
// the fields meanwhile, and the window comes back as it was left.
TEST(SafeTray, HiddenTheTimerGoesOn)
{
    TrayRig rig;
    // The rig has stopped the timer, and this test is about a countdown that is running when the
    // window hides.
    Ui(*rig.form).Timer1->start();
    // Set in the current settings only, so that two ticks are enough to mask the fields.
    rig.form->Options().CurrentSettings().AutoHide = 2;
    rig.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.form.get()));
    Ui(*rig.form).Account->setFocus();
    QTest::keyClicks(Ui(*rig.form).Account, "Account 02");
    ASSERT_EQ(Ui(*rig.form).edit3->text(), "pass02");
    // Makes sure the password is readable before hiding; otherwise the masked state found later
    // would prove nothing.
    ASSERT_FALSE(AccountLookup::IsFieldMasked(Ui(*rig.form).edit3));
    rig.Hide({"Secret"});
    ASSERT_FALSE(rig.WindowShown());
    EXPECT_TRUE(Ui(*rig.form).Timer1->isActive());
    // A real tick between the two made by hand would change the count.
    Ui(*rig.form).Timer1->stop(); // ticks from the test from here on
    for (int i = 0; i < 2; ++i)
        rig.form->Lookup().Timer1Timer();
    EXPECT_TRUE(AccountLookup::IsFieldMasked(Ui(*rig.form).edit3));
    rig.Pick("Unhide1", {"Secret"});
    ASSERT_TRUE(rig.WindowShown());
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 3);
    // Masking affects only how the field is displayed; its text stays "pass02". Coming back must
    // not uncover it either, so the user returns to a masked field.
    EXPECT_EQ(Ui(*rig.form).edit3->text(), "pass02");
    EXPECT_TRUE(AccountLookup::IsFieldMasked(Ui(*rig.form).edit3));
}

// Fixes the names, captions and order of the icon's menu. The object names are what Pick searches
// by, so renaming an item breaks the other tests as well.
TEST(SafeTray, IconAndItsMenu)
{
    TrayRig rig;
    SafeTray& t = rig.Tray();
    EXPECT_EQ(t.TrayIcon1->objectName(), "TrayIcon1");
    EXPECT_EQ(t.TrayIcon1->toolTip(), "Keymarsh 2000");
    EXPECT_FALSE(t.TrayIcon1->icon().isNull());
    EXPECT_FALSE(t.TrayIcon1->isVisible()) << "not shown at start";
    EXPECT_FALSE(t.InSafeTray());
    // Handed to the icon, so a desktop that draws tray menus itself
    // (StatusNotifierItem) offers the same items.
    EXPECT_EQ(t.TrayIcon1->contextMenu(), t.PopupMenu4);
    EXPECT_EQ(t.PopupMenu4->objectName(), "PopupMenu4");
    QStringList items;
    // Each item becomes "name=caption" and a separator "-", so that one comparison covers names,
    // captions, shortcut letters and order.
    for (QAction* a : t.PopupMenu4->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + '=' + a->text());
    EXPECT_EQ(items, (QStringList{"Unhide1=&Unhide...", "Openfile1=&Open file", "OpenHelpIndex1=Open &Help Index", "-",
                                  "Close2=&Close"}));
}

// Ctrl+T, the menu item and the tool button all open the dialog in set mode.
TEST(SafeTray, EveryWayIn)
{
    struct Case {
        const char* name;
        std::function<void(TrayRig&)> press;
    };
    const Case cases[] = {
        {"Ctrl+T",
         [](TrayRig& r) {
             r.form->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(r.form.get()));
             Ui(*r.form).Account->setFocus();
             // The key goes to the line edit inside the account box, where a user would be typing,
             // so the shortcut has to work although a text field has the focus.
             QTest::keyClick(Ui(*r.form).Account->lineEdit(), Qt::Key_T, Qt::ControlModifier);
         }},
        {"Tools menu", [](TrayRig& r) { r.Pick("HideApplicationinSafeTray1"); }},
        {"tool button", [](TrayRig& r) { Ui(*r.form).ToolButton15->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayRig rig;
        // "four" has exactly the minimum length, so the dialog accepts it at once and the program
        // hides.
        rig.Entries({"four"});
        c.press(rig);
        EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{TrayDialog("Safe Tray")});
        EXPECT_TRUE(rig.Tray().InSafeTray());
        EXPECT_FALSE(rig.WindowShown());
    }
}

// Only the right button opens the menu, at the pointer; a left click, a
// double click or the middle button does nothing.
TEST(SafeTray, OnlyTheRightButtonOpensTheMenu)
{
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        bool menu;
    };
    const Case cases[] = {{QSystemTrayIcon::Context, true},
                          {QSystemTrayIcon::Trigger, false},
                          {QSystemTrayIcon::DoubleClick, false},
                          {QSystemTrayIcon::MiddleClick, false},
                          {QSystemTrayIcon::Unknown, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        TrayRig rig;
        rig.Hide({"Secret"});
        rig.prompts.take();
        // A known place, so the position of the menu can be compared with the pointer.
        QCursor::setPos(QPoint(600, 500));
        // Stands in for the desktop reporting the click, so no real icon has to be pressed.
        emit rig.Tray().TrayIcon1->activated(c.reason);
        QApplication::processEvents();
        EXPECT_EQ(rig.Tray().PopupMenu4->isVisible(), c.menu);
        if (c.menu) {
            // Either condition will do: the menu covers the pointer, or its corner lies exactly on
            // it.
            EXPECT_TRUE(rig.Tray().PopupMenu4->geometry().contains(QCursor::pos())
                        || rig.Tray().PopupMenu4->pos() == QCursor::pos())
                << "at the pointer";
        }
        rig.Tray().PopupMenu4->hide();
        EXPECT_TRUE(rig.prompts.take().empty());
        EXPECT_TRUE(rig.Tray().InSafeTray());
        EXPECT_FALSE(rig.WindowShown());
    }
}

// Where no menu can pop up (Wayland with every window hidden), the right
// button asks for the tray password as "&Unhide..." does, and brings the
// window back after it; no menu opens, and the other presses do nothing.
TEST(SafeTray, WithoutAPopUpTheRightButtonUnhides)
{
    struct Case {
        QSystemTrayIcon::ActivationReason reason;
        QStringList entries;
        std::vector<Shown> shown;
        bool windowShown;
    };
    // The right button appears twice, once with the password and once cancelled. Only the first
    // brings the window back; the other presses must not even show the dialog.
    const Case cases[] = {{QSystemTrayIcon::Context, {"Secret"}, {TrayDialog("Unhide...")}, true},
                          {QSystemTrayIcon::Context, {}, {TrayDialog("Unhide...")}, false},
                          {QSystemTrayIcon::Trigger, {}, {}, false},
                          {QSystemTrayIcon::DoubleClick, {}, {}, false},
                          {QSystemTrayIcon::MiddleClick, {}, {}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.reason));
        TrayRig rig;
        rig.Hide({"Secret"});
        rig.prompts.take();
        rig.Tray().MenuCanPopUp = [] { return false; };
        // Queued only where the dialog is expected, because a script nothing used would itself
        // fail the test.
        if (!c.shown.empty())
            rig.Entries(c.entries);
        emit rig.Tray().TrayIcon1->activated(c.reason);
        QApplication::processEvents();
        EXPECT_FALSE(rig.Tray().PopupMenu4->isVisible());
        EXPECT_EQ(rig.prompts.take(), c.shown);
        EXPECT_EQ(rig.WindowShown(), c.windowShown);
        // Nothing is closed here, so the program is either in the tray or has its window shown.
        EXPECT_EQ(rig.Tray().InSafeTray(), !c.windowShown);
    }
}

// Coming back shows the window again: the settings are read anew, and the
// file named on the command line is not opened a second time.
TEST(SafeTray, ComingBackOpensNoCommandLineFileAgain)
{
    // Declared before the rig and so removed after it; the folder with the start file outlasts the
    // window that opened it.
    QTemporaryDir files;
    const QString path = files.filePath("start.kmd");
    WriteDocument(path, MakeDocument(2), "start");
    // TrayRig would open a document of its own, so the plain rig is used with the start file as
    // its argument.
    MainFormRig rig({"@" + path});
    rig.form->Tray().NotificationAreaAvailable = [] { return true; };
    // One script for one opening. A second opening would add a TCheckForm entry to the list
    // compared at the end.
    rig.prompts.OnceDialog("TCheckForm", EnterPassword("start"));
    rig.form->show();
    QApplication::processEvents();
    ASSERT_EQ(rig.form->Documents().Document().FileName, path);
    rig.prompts.take();

    // Changed behind the running program's back, so the value 10 can come only from reading the
    // settings again.
    QSettings raw(StoreFileIn(rig.dir.path()), QSettings::IniFormat);
    raw.setValue("Options/Auto Hide", "10");
    raw.sync();
    const auto entries = [&](const QString& e) {
        rig.prompts.OnceDialog("TTrayForm", [e](QDialog& d) {
            TypeInto(d, "Edit1", e);
            Click(d, "BitBtn1");
        });
    };
    entries("four");
    Trigger(*rig.form, "HideApplicationinSafeTray1");
    entries("four");
    // The way back without the menu. The password dialog belongs to Restore itself, so it is asked
    // for here too.
    rig.form->Tray().Restore();
    // The showing's settings read is queued work and has to run before the hiding time is checked.
    QApplication::processEvents();
    EXPECT_EQ(rig.prompts.take(), (std::vector<Shown>{TrayDialog("Safe Tray"), TrayDialog("Unhide...")}));
    EXPECT_TRUE(rig.form->isVisible());
    EXPECT_EQ(rig.form->Options().CurrentSettings().AutoHide, 10);
    EXPECT_TRUE(Ui(*rig.form).N10->isChecked());
}

} // namespace

// The tray icon is made at the first hiding, not at start; the tool bar's
// button reaches it (here on a desktop without a notification area).
TEST(SafeTray, MadeAtTheFirstHiding)
{
    // The plain rig again: the constructor of TrayRig calls Tray(), so the tray would already
    // exist before the first check.
    MainFormRig rig;
    rig.form->show();
    QApplication::processEvents();
    rig.prompts.take();
    EXPECT_EQ(rig.form->findChild<QSystemTrayIcon*>(), nullptr);
    EXPECT_EQ(rig.form->findChild<SafeTray*>(), nullptr);

    // NotificationAreaAvailable is left as it is here, so the warning comes only where the desktop
    // running the test has no notification area.
    rig.prompts.answers.push_back(PromptButton::OK);
    Click(*rig.form, "ToolButton15");
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{ScriptedPrompts::Message(
                  MessageKind::Warning,
                  "This desktop has no notification area, so Keymarsh 2000 cannot hide in the safe tray.",
                  {PromptButton::OK})}));
    // The object exists although the hiding was refused, since it is the tray that gives the
    // warning.
    ASSERT_NE(rig.form->findChild<SafeTray*>(), nullptr);
    // Comparing addresses shows that Tray() hands out the object the button created and does not
    // make another.
    EXPECT_EQ(&rig.form->Tray(), rig.form->findChild<SafeTray*>()) << "one tray for the program";
    EXPECT_FALSE(rig.form->Tray().InSafeTray());
    EXPECT_TRUE(rig.form->isVisible());
}
