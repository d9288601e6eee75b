#include "Fixtures.h"
#include "MainFormView.h"
#include "common/Announcer.h"
#include "frame/TMainForm.h"
#include "lookup/AccountLookup.h"
#include "lookup/SortGrid.h"
#include "lookup/TDynForm.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using Shown = ScriptedPrompts::Shown;

// The search covers nested children and gives null when no QAction has that object name, so a
// caller must name an action the form has.
QAction* ActionNamed(TMainForm& f, const char* name) { return f.findChild<QAction*>(QLatin1String(name)); }

// A main window with a document of three accounts opened from a file.
struct Lookup {
    MainFormRig rig;
    // Bound to the form inside rig, so rig has to be declared first: members are initialised in
    // the order of their declaration.
    TMainForm& f = *rig.form;

    explicit Lookup(const QList<AccountEntry>& entries = {
                        {"Car", "carl", "car-pw", "https://car.example", "the car"},
                        {"bank", "bruce", "s3cret!", "https://bank.example", "savings and more"},
                        {"Bar", "barry", "bar-pw", "", "drinks"},
                    })
    {
        AccountDocument document;
        document.ReplaceEntries(entries);
        WriteDocument(rig.Path("mine.kmd"), document, "letmein");
        EXPECT_TRUE(rig.Open(rig.Path("mine.kmd"), "letmein"));
        rig.prompts.take();
        // Ticks come from the test only: no countdown runs before a lookup.
        EXPECT_FALSE(Ui(f).Timer1->isActive());
        f.show();
        f.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        Ui(f).Account->setFocus();
    }
    void Type(const QString& text) { QTest::keyClicks(Ui(f).Account, text); }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyClick(Ui(f).Account, key, mods); }
    QStringList Fields() const
    {
        return {Ui(f).edit2->text(), Ui(f).edit3->text(), Ui(f).Edit4->text(), Ui(f).Edit5->text()};
    }
    QList<bool> MaskedFields() const
    {
        QList<bool> out;
        for (const QLineEdit* e : {Ui(f).edit2, Ui(f).edit3, Ui(f).Edit4, Ui(f).Edit5})
            out << AccountLookup::IsFieldMasked(e);
        return out;
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            f.Lookup().Timer1Timer();
    }
};

const QList<bool> kAllShown = {false, false, false, false};
const QList<bool> kAllMasked = {true, true, true, true};

TEST(Lookup, TypingFirstLettersShowsTheAccountAndCtrlCCopiesItsPassword)
{
    Lookup l;
    l.Type("ba");
    EXPECT_EQ(Ui(l.f).Account->currentText(), "bank");
    EXPECT_EQ(l.Fields(), (QStringList{"bruce", "s3cret!", "https://bank.example", "savings and more"}));
    EXPECT_EQ(l.f.Lookup().SelectedIndex(), 1);
    EXPECT_EQ(LastAnnouncement(&l.f), "");
    l.Key(Qt::Key_C, Qt::ControlModifier);
    // Said to a screen reader, without the password.
    EXPECT_EQ(LastAnnouncement(&l.f), "Password copied to the clipboard");
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), "s3cret!");
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), "secret");
    EXPECT_TRUE(l.rig.prompts.take().empty());
}

TEST(Lookup, MaskShowsOneStarPerCharacterAndKeepsTheText)
{
    Lookup l;
    l.f.Options().CurrentSettings().HideUserName = false;
    l.f.Options().CurrentSettings().HideUrl = true;
    l.f.Options().CurrentSettings().HideNotes = false;
    l.Type("ba");
    ASSERT_EQ(Ui(l.f).ToolButton8->text(), "notdown");
    // The choices are read at this moment: user name and notes are set to stay visible, so just
    // the password and the URL get masked.
    Trigger(l.f, "HidemaskAccount1");
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "down");
    EXPECT_TRUE(Ui(l.f).ToolButton8->isChecked());
    EXPECT_TRUE(Ui(l.f).Hide1->isChecked());
    EXPECT_EQ(l.MaskedFields(), (QList<bool>{false, true, true, false}));
    // "s3cret!" has 7 characters and the URL 20, and the stars match those lengths. text() still
    // gives the real password, which copying relies on.
    EXPECT_EQ(Ui(l.f).edit3->displayText(), "*******");
    EXPECT_EQ(Ui(l.f).Edit4->displayText(), QString(20, '*'));
    EXPECT_EQ(Ui(l.f).edit3->text(), "s3cret!");
    // Choices changed later leave masked fields alone.
    l.f.Options().CurrentSettings().HideUserName = true;
    EXPECT_FALSE(AccountLookup::IsFieldMasked(Ui(l.f).edit2));
    Trigger(l.f, "HidemaskAccount1");
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "notdown");
    EXPECT_FALSE(Ui(l.f).ToolButton8->isChecked());
    EXPECT_FALSE(Ui(l.f).Hide1->isChecked());
    EXPECT_EQ(l.MaskedFields(), kAllShown);
}

// The button masks and Ctrl+H unmasks, which works only if both act on one shared state and the
// button's look follows it.
TEST(Lookup, ToolButtonAndMenuToggleTheMask)
{
    Lookup l;
    l.Type("ba");
    Ui(l.f).ToolButton8->click();
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "down");
    EXPECT_TRUE(Ui(l.f).ToolButton8->isChecked());
    l.Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "notdown");
    EXPECT_FALSE(Ui(l.f).ToolButton8->isChecked());
    EXPECT_EQ(l.MaskedFields(), kAllShown);
}

struct CountdownRow {
    // Value given to AutoHide. The mask comes one tick earlier than this number says: 15 masks on
    // tick 14, and 1 masks during the lookup itself.
    int hidingTime;
    int ticksBeforeMask; // -1: never masks
};

class Countdown : public ::testing::TestWithParam<CountdownRow> {};

TEST_P(Countdown, MasksOnTheTickBeforeTheHidingTime)
{
    const CountdownRow row = GetParam();
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = row.hidingTime;
    l.Type("ba");
    if (row.ticksBeforeMask < 0) {
        EXPECT_FALSE(Ui(l.f).Timer1->isActive()) << "a hiding time that never hides needs no timer";
        l.Ticks(40);
        EXPECT_EQ(l.MaskedFields(), kAllShown);
        EXPECT_EQ(Ui(l.f).ToolButton8->text(), "notdown");
        return;
    }
    if (row.ticksBeforeMask > 0) {
        EXPECT_TRUE(Ui(l.f).Timer1->isActive());
        l.Ticks(row.ticksBeforeMask - 1);
        EXPECT_EQ(l.MaskedFields(), kAllShown) << "one tick early";
        l.Ticks(1);
    }
    EXPECT_EQ(l.MaskedFields(), kAllMasked);
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "down");
    EXPECT_FALSE(Ui(l.f).Timer1->isActive());
    // The countdown has ended: unmasking by hand stays unmasked.
    Trigger(l.f, "HidemaskAccount1");
    l.Ticks(40);
    EXPECT_EQ(l.MaskedFields(), kAllShown);
}

// Zero and negative times switch the countdown off, while 1 is the edge where the mask needs no
// tick.
INSTANTIATE_TEST_SUITE_P(HidingTimes, Countdown,
                         ::testing::Values(CountdownRow{15, 14}, CountdownRow{10, 9}, CountdownRow{2, 1},
                                           CountdownRow{1, 0}, CountdownRow{0, -1}, CountdownRow{-5, -1}));

TEST(Lookup, TheTimersOwnTicksMaskTheFieldsAndStopIt)
{
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = 2;
    l.Type("ba");
    ASSERT_TRUE(Ui(l.f).Timer1->isActive());
    EXPECT_EQ(Ui(l.f).Timer1->interval(), 1000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ui(l.f).ToolButton8->text() == "down"; }, 5000));
    EXPECT_EQ(l.MaskedFields(), kAllMasked);
    EXPECT_FALSE(Ui(l.f).Timer1->isActive());
}

TEST(Lookup, AHidingTimeOfZeroAtTheNextLookupStopsTheRunningCountdown)
{
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = 5;
    l.Type("ba");
    ASSERT_TRUE(Ui(l.f).Timer1->isActive());
    l.f.Options().CurrentSettings().AutoHide = 0;
    l.Key(Qt::Key_Down); // Bar
    EXPECT_EQ(l.Fields(), (QStringList{"barry", "bar-pw", "", "drinks"}));
    EXPECT_FALSE(Ui(l.f).Timer1->isActive());
    l.Ticks(10);
    EXPECT_EQ(l.MaskedFields(), kAllShown);
}

// A countdown begins with a lookup and not with the opening of a document, so even a hundred ticks
// leave the mask off.
TEST(Lookup, BeforeAnyLookupTicksDoNothing)
{
    Lookup l;
    l.Ticks(100);
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "notdown");
}

// A hiding time of 5 runs out on tick 4, here two ticks before and two after masking by hand. The
// end of the countdown must set the mask and not toggle it, or the fields would come back into
// view.
TEST(Lookup, MaskingByHandDuringTheCountdownStaysMaskedAtZero)
{
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = 5;
    l.Type("ba");
    l.Ticks(2);
    Trigger(l.f, "HidemaskAccount1");
    l.Ticks(2);
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "down");
    EXPECT_FALSE(Ui(l.f).Timer1->isActive());
    EXPECT_EQ(l.MaskedFields(), kAllMasked);
}

// A new lookup takes off the mask and counts from the start: with a hiding time of 3, Bar is again
// shown for two ticks before it is masked.
TEST(Lookup, ALookupWhileMaskedShowsTheFieldsAndRestartsTheCountdown)
{
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = 3;
    l.Type("ba");
    l.Ticks(2);
    ASSERT_EQ(Ui(l.f).ToolButton8->text(), "down");
    l.Key(Qt::Key_Down); // Bar
    EXPECT_EQ(Ui(l.f).ToolButton8->text(), "notdown");
    EXPECT_EQ(l.Fields(), (QStringList{"barry", "bar-pw", "", "drinks"}));
    EXPECT_TRUE(Ui(l.f).Timer1->isActive());
    l.Ticks(2);
    EXPECT_EQ(l.MaskedFields(), kAllMasked);
}

// Escape empties only the box. The fields keep bank's texts in clear, and because no lookup took
// place, no later tick masks them.
TEST(Lookup, EscapeWhileMaskedUnmasksEmptiesTheBoxAndStartsNoCountdown)
{
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = 3;
    l.Type("ba");
    l.Ticks(2);
    ASSERT_EQ(Ui(l.f).ToolButton8->text(), "down");
    l.Key(Qt::Key_Escape);
    EXPECT_EQ(Ui(l.f).Account->currentText(), "");
    EXPECT_EQ(l.MaskedFields(), kAllShown);
    EXPECT_EQ(l.Fields(), (QStringList{"bruce", "s3cret!", "https://bank.example", "savings and more"}));
    EXPECT_FALSE(Ui(l.f).Timer1->isActive());
    l.Ticks(10);
    EXPECT_EQ(l.MaskedFields(), kAllShown);
    EXPECT_TRUE(l.rig.prompts.take().empty());
}

TEST(Lookup, UnknownNameWarnsExceptNoSelection)
{
    Lookup l;
    l.Type("ba");
    l.Type("x"); // begins no account: no lookup, no warning
    EXPECT_TRUE(l.rig.prompts.take().empty());
    EXPECT_EQ(l.f.Lookup().SelectedIndex(), 1);
    l.rig.prompts.answers.push_back(PromptButton::OK);
    // The typed x replaced the completed "nk", so the box holds "bax". Typing lets an unmatched
    // name pass, but a direct search reports it and sets the index to -1.
    l.f.Lookup().AccountSearch();
    EXPECT_EQ(l.rig.prompts.take(), (std::vector<Shown>{ScriptedPrompts::Message(
                                        MessageKind::Warning, "Search account 'bax' not found.", {PromptButton::OK})}));
    EXPECT_EQ(l.f.Lookup().SelectedIndex(), -1);
    EXPECT_EQ(l.Fields()[0], "bruce"); // the fields keep what they showed
    // This text is the one exception: the search finds no account for it either, yet stays silent.
    Ui(l.f).Account->setEditText("no selection");
    l.f.Lookup().AccountSearch();
    EXPECT_TRUE(l.rig.prompts.take().empty());
    EXPECT_EQ(l.f.Lookup().SelectedIndex(), -1);
}

// The fields are found by name, ignoring case, and not by the row the box stands on. Two steps
// down reach "mail" in row 1, but the search stops at "Mail" in row 0.
TEST(Lookup, NamesDifferingInCaseShowTheUpperOne)
{
    Lookup l({{"Mail", "first", "pw1", "", ""}, {"mail", "second", "pw2", "", ""}});
    l.Key(Qt::Key_Down);
    l.Key(Qt::Key_Down);
    EXPECT_EQ(Ui(l.f).Account->currentText(), "mail");
    EXPECT_EQ(l.Fields()[0], "first");
    EXPECT_EQ(l.f.Lookup().SelectedIndex(), 0);
}

// The clipboard must get the password and not its stars, and the field must be masked again
// afterwards.
TEST(Lookup, CopyWhileMaskedCopiesInFullAndMasksAgain)
{
    Lookup l;
    l.Type("ba");
    Trigger(l.f, "HidemaskAccount1");
    Trigger(l.f, "CopyPasswordtoClipboard1");
    EXPECT_EQ(QApplication::clipboard()->text(), "s3cret!");
    EXPECT_TRUE(AccountLookup::IsFieldMasked(Ui(l.f).edit3));
    // selectedText gives the real characters even under the mask, so this shows that the whole
    // password is left selected.
    EXPECT_EQ(Ui(l.f).edit3->selectedText(), "s3cret!");
}

QTimer* ClipboardTimer(TMainForm& f) { return f.findChild<QTimer*>(QStringLiteral("ForgetClipboardTimer")); }
bool ClipboardIsBlank()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && data->text() == " " && !data->hasFormat("x-kde-passwordManagerHint");
}

// Looked up with a hiding time of 1 the fields mask at once: the countdown
// is over before the copy, which still leaves the clipboard in its own time.
TEST(Lookup, ACopyAfterTheCountdownIsForgottenInItsOwnTime)
{
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = 1;
    l.Type("ba");
    ASSERT_EQ(l.MaskedFields(), kAllMasked);
    ASSERT_FALSE(Ui(l.f).Timer1->isActive());
    l.Key(Qt::Key_C, Qt::ControlModifier);
    QElapsedTimer since;
    since.start();
    ASSERT_EQ(QApplication::clipboard()->text(), "s3cret!");
    EXPECT_TRUE(QTest::qWaitFor(ClipboardIsBlank, 5000)) << QApplication::clipboard()->text().toStdString();
    EXPECT_GE(since.elapsed(), 900);
}

TEST(Lookup, AnotherProgramsCopyOutlivesOurCopysTime)
{
    Lookup l;
    l.f.Options().CurrentSettings().AutoHide = 1;
    l.Type("ba");
    l.Key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(QApplication::clipboard()->text(), "s3cret!");
    QApplication::clipboard()->setText(QStringLiteral("theirs"));
    QTimer* timer = ClipboardTimer(l.f);
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([timer] { return !timer->isActive(); }, 5000));
    EXPECT_EQ(QApplication::clipboard()->text(), "theirs");
}

TEST(Lookup, EachCopysTimeIsTheHidingTimeOrItsDefault)
{
    const struct {
        int hidingTime;
        int milliseconds;
    } cases[] = {{15, 15000}, {3, 3000}, {0, 15000}, {-5, 15000}, {2000000000, 2147483000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hidingTime);
        Lookup l;
        l.f.Options().CurrentSettings().AutoHide = c.hidingTime;
        l.Type("ba");
        QTimer* timer = ClipboardTimer(l.f);
        ASSERT_NE(timer, nullptr);
        EXPECT_FALSE(timer->isActive()) << "no copy yet";
        Trigger(l.f, "CopyPasswordtoClipboard1");
        EXPECT_TRUE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(timer->interval(), c.milliseconds);
        timer->stop();
    }
}

// A screen reader hears a masked field that holds a text as "hidden"; an
// empty field, masked or not, and a shown one have no such description.
TEST(Lookup, AMaskedFieldIsDescribedHidden)
{
    Lookup l;
    l.f.Options().CurrentSettings().HideUserName = false;
    l.f.Options().CurrentSettings().HideUrl = true;
    const auto descriptions = [&l] {
        QStringList out;
        for (QLineEdit* e : {Ui(l.f).edit2, Ui(l.f).edit3, Ui(l.f).Edit4, Ui(l.f).Edit5})
            out << QAccessible::queryAccessibleInterface(e)->text(QAccessible::Description);
        return out;
    };
    l.Type("Bar");
    EXPECT_EQ(descriptions(), (QStringList{"", "", "", ""}));
    Trigger(l.f, "HidemaskAccount1");
    // Bar has no URL.
    EXPECT_EQ(descriptions(), (QStringList{"", "hidden", "", "hidden"}));
    // Hidden in the safe tray and back: emptied, then filled again masked.
    l.f.Lookup().ForgetFields();
    EXPECT_EQ(descriptions(), (QStringList{"", "", "", ""}));
    l.f.Lookup().ShowFieldsAgain();
    EXPECT_EQ(descriptions(), (QStringList{"", "hidden", "", "hidden"}));
    QAccessibleInterface* password = QAccessible::queryAccessibleInterface(Ui(l.f).edit3);
    EXPECT_EQ(password->textInterface()->text(0, 6), "");
    EXPECT_EQ(password->text(QAccessible::Name), "Password");
    Trigger(l.f, "HidemaskAccount1");
    EXPECT_EQ(descriptions(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(password->textInterface()->text(0, 6), "bar-pw");
}

// Closing replaces a copied password with a single blank, even when the close is then cancelled.
// Each case reaches a different mask first, since the blank must arrive whatever the fields
// display.
TEST(Lookup, CloseLeavesOneBlankOnTheClipboardWhateverTheMask)
{
    struct Case {
        const char* name;
        // Brings a freshly filled window into the mask state under test; masked is the pattern
        // expected from it.
        std::function<void(Lookup&)> state;
        QList<bool> masked;
    };
    const Case cases[] = {
        {"shown", [](Lookup&) {}, kAllShown},
        {"masked by hand", [](Lookup& l) { l.Key(Qt::Key_H, Qt::ControlModifier); }, kAllMasked},
        {"masked by the countdown", [](Lookup& l) { l.Ticks(1); }, kAllMasked},
        {"masked, user name left shown",
         [](Lookup& l) {
             l.f.Options().CurrentSettings().HideUserName = false;
             Trigger(l.f, "HidemaskAccount1");
         },
         {false, true, true, true}},
    };
    for (const Case& c : cases) {
        Lookup l;
        // A hiding time of 2 runs out on the first tick, which is why the countdown case sends
        // just one.
        l.f.Options().CurrentSettings().AutoHide = 2;
        l.Type("ba");
        c.state(l);
        ASSERT_EQ(l.MaskedFields(), c.masked) << c.name;
        l.Key(Qt::Key_C, Qt::ControlModifier);
        ASSERT_EQ(QApplication::clipboard()->text(), "s3cret!") << c.name;
        // An unmodified document closes without a question; the flag makes FormClose ask, so that
        // Cancel and No can be tried.
        l.f.Documents().Document().Modified = true;

        // Cancelled: the program stays, the clipboard holds the blank, and so
        // does the user-name box.
        l.rig.prompts.answers = {PromptButton::Cancel};
        EXPECT_FALSE(l.f.FormClose()) << c.name;
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), " ") << c.name;
        // The blank is ordinary text, so the hint set along with the password must be gone too.
        EXPECT_FALSE(data->hasFormat("x-kde-passwordManagerHint")) << c.name;
        EXPECT_EQ(Ui(l.f).edit2->text(), " ") << c.name;
        // Writing the blank must not disturb the mask, as the window stays in use after Cancel.
        EXPECT_EQ(l.MaskedFields(), c.masked) << c.name;

        // The password copied again, then the close goes through.
        Trigger(l.f, "CopyPasswordtoClipboard1");
        // The first close wiped the clipboard, so without a new copy the second check would pass
        // on the old blank.
        ASSERT_EQ(QApplication::clipboard()->text(), "s3cret!") << c.name;
        l.rig.prompts.answers = {PromptButton::No};
        EXPECT_TRUE(l.f.FormClose()) << c.name;
        EXPECT_EQ(QApplication::clipboard()->text(), " ") << c.name;
        l.rig.prompts.take();
    }
}

// Two things can fail in the browser: it is not found, and then nothing is opened, or it is found
// but does not start, and then the attempt is still recorded in opened.
TEST(Lookup, VisitOpensTheUrlOrSaysWhyNot)
{
    struct Case {
        QString url;
        bool found, starts;
        QStringList opened;
        QString error;
    };
    const Case cases[] = {
        {"https://bank.example", true, true, {"https://bank.example"}, ""},
        {"   ", true, true, {"   "}, ""}, // blanks are text: the browser gets them
        {"", true, true, {}, "Web site not accessible"},
        {"https://bank.example", false, true, {}, "Default browser not found"},
        {"https://bank.example", true, false, {"https://bank.example"}, "Unable to visit current site address"},
    };
    for (const Case& c : cases) {
        Lookup l;
        l.rig.browser.found = c.found;
        l.rig.browser.starts = c.starts;
        l.Type("ba");
        // The address goes straight into the field, because a visit uses what the field holds and
        // not the stored entry.
        Ui(l.f).Edit4->setText(c.url);
        Ui(l.f).SpeedButton3->click();
        EXPECT_EQ(l.rig.browser.opened, c.opened) << c.url.toStdString();
        // Without an error text no prompt at all may appear; otherwise exactly one is expected.
        const std::vector<Shown> expected =
            c.error.isEmpty() ? std::vector<Shown>{} : std::vector<Shown>{ScriptedPrompts::Plain("ERROR", c.error)};
        EXPECT_EQ(l.rig.prompts.take(), expected) << c.url.toStdString();
    }
}

// Four actions lead to two orders. By account, ignoring case, they are bank, Bar, Car; by user
// name barry, bruce, carl, which puts Bar first.
TEST(Lookup, SortsRefreshTheBoxAndLeaveModifiedAlone)
{
    struct Case {
        const char* how;
        QStringList order;
    };
    for (const Case& c :
         {Case{"SortbyAccount1", {"bank", "Bar", "Car"}}, Case{"SortbyUserName1", {"Bar", "bank", "Car"}},
          Case{"byAccount1", {"bank", "Bar", "Car"}}, Case{"byUserName1", {"Bar", "bank", "Car"}}}) {
        Lookup l;
        l.Type("ba");
        Trigger(l.f, "HidemaskAccount1");
        ActionNamed(l.f, c.how)->trigger();
        EXPECT_EQ(Ui(l.f).Account->currentText(), "") << c.how;
        EXPECT_EQ(l.Fields(), (QStringList{"", "", "", ""})) << c.how;
        QStringList items;
        for (int i = 0; i < Ui(l.f).Account->count(); ++i)
            items << Ui(l.f).Account->itemText(i);
        EXPECT_EQ(items, c.order) << c.how;
        EXPECT_FALSE(l.f.Documents().Document().Modified);
        EXPECT_EQ(Ui(l.f).ToolButton8->text(), "down"); // mask state and SelectedIndex stay
        // The index is a row number from before the sort. After a sort by account bank has moved
        // to row 0, while the index still reads 1 until the next lookup.
        EXPECT_EQ(l.f.Lookup().SelectedIndex(), 1);
        // Looking the account up again shows the same fields.
        l.f.setFocus();
        Ui(l.f).Account->setFocus();
        // Three letters are needed here: after a sort by user name Bar stands above bank, and "ba"
        // would find Bar.
        l.Type("ban");
        EXPECT_EQ(l.Fields(), (QStringList{"bruce", "s3cret!", "https://bank.example", "savings and more"}));
        // Nothing to save: closing asks nothing.
        EXPECT_TRUE(l.f.FormClose());
        // Prompts of other families are let through; a Message would mean that the sort had left
        // something to save.
        for (const Shown& s : l.rig.prompts.take())
            EXPECT_NE(s.family, ScriptedPrompts::Family::Message) << s;
    }
}

// Sorting by user name comes first so that the second sort has to change the order again. The form
// takes both keys, although Ctrl+A usually selects text in an edit box.
TEST(Lookup, CtrlAAndCtrlUSortFromTheKeyboard)
{
    Lookup l;
    l.Key(Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(l.f.Documents().Document().Accounts(), (QList<QByteArray>{"Bar", "bank", "Car"}));
    l.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(l.f.Documents().Document().Accounts(), (QList<QByteArray>{"bank", "Bar", "Car"}));
}

TEST(Lookup, CtrlVOpensViewAllFilledFromTheDocument)
{
    Lookup l;
    QStringList names;
    QString title;
    // The handler is set before the key is pressed, because it has to read the dialog while it is
    // open. The cast relies on its being registered for TDynForm.
    l.rig.prompts.OnDialog("TDynForm", [&](QDialog& d) {
        auto& form = static_cast<TDynForm&>(d);
        title = form.windowTitle();
        for (int r = 0; r < form.SortGrid1->RowCount(); ++r)
            names << form.SortGrid1->Cell(r, 0);
        // Hidden passwords leave no trace in the next opening.
        form.HidePassword1->trigger();
    });
    l.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(title, l.rig.Path("mine.kmd"));
    // Rows keep the document's order, and each cell begins with two blanks.
    EXPECT_EQ(names, (QStringList{"  Car", "  bank", "  Bar"}));
    EXPECT_TRUE(l.rig.browser.opened.isEmpty());

    QString password;
    // The first opening hid the passwords. Row 1, column 2 is bank's password, and it must be
    // readable again.
    l.rig.prompts.OnDialog("TDynForm", [&](QDialog& d) { password = static_cast<TDynForm&>(d).SortGrid1->Cell(1, 2); });
    Ui(l.f).SpeedButton1->click();
    EXPECT_EQ(password, "  s3cret!");
}

// One handler serves both openings, so seen holds them in order: an empty memo before any lookup,
// then the full notes although the field itself is masked.
TEST(Lookup, ZoomShowsTheDescriptionInClearEvenWhenMasked)
{
    Lookup l;
    QStringList seen;
    l.rig.prompts.OnDialog("TDynForm", [&](QDialog& d) {
        seen << d.windowTitle() + "|" + static_cast<TDynForm&>(d).Memo1->toPlainText();
    });
    Trigger(l.f, "ViewzoomDescription1"); // nothing on display
    l.Type("ba");
    Trigger(l.f, "HidemaskAccount1");
    ASSERT_TRUE(AccountLookup::IsFieldMasked(Ui(l.f).Edit5));
    l.f.activateWindow(); // offscreen, a closed dialog leaves no window active
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l.f));
    l.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(seen, (QStringList{"Description|", "Description|savings and more"}));
}

} // namespace

// What a field showed is overwritten where it lay, both the text and the copy
// the field draws, and no undo record keeps its characters.
TEST(Lookup, ClearingTheFieldsOverwritesWhatTheyShowed)
{
    Lookup l;
    l.Type("ba");
    // Both strings share their buffers with the field, as QString copies do until one is written
    // to. An overwrite in place therefore shows up in them; an ordinary change of text would leave
    // them as they are.
    const QString held = Ui(l.f).edit3->text();
    const QString drawn = Ui(l.f).edit3->displayText();
    ASSERT_EQ(held, "s3cret!");
    ASSERT_EQ(drawn, "s3cret!");
    // A sort empties the fields, which makes it a handy way to set off the overwriting.
    Trigger(l.f, "SortbyAccount1");
    EXPECT_EQ(l.Fields(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(held, QString(7, QChar(0)));
    EXPECT_EQ(drawn, QString(7, QChar(0)));
    EXPECT_FALSE(Ui(l.f).edit3->isUndoAvailable());
}
