/*
 * Tests the page set-up dialog, alone over a Settings object and as the main form's standing
 * dialog. Its controls write to the settings as they change, so closing has nothing to save or
 * undo, and SettingsRead() carries values the other way after the settings have been replaced. The
 * fixture cases check the layout, both directions of that link, the limits on sizes and titles,
 * and the font list. The main form cases change the store file, run "read" and "write", and reach
 * the print commands by menu, key and tool button with scripted answers.
 */
#include "Fixtures.h"
#include "MainFormView.h"
#include "ScriptedPrompts.h"
#include "frame/TMainForm.h"
#include "printing/PrintCommands.h"
#include "printing/TPageSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Shown = ScriptedPrompts::Shown;

class PageSetupTest : public ::testing::Test {
protected:
    template <typename W = QWidget>
    W* Get(const QString& name)
    {
        // The class is part of the search, so a control with the right name but another type also
        // counts as missing.
        W* w = dialog.findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Boxes and title fields are numbered from 1, the size buttons from 0, which makes a button's
    // number equal to the stored size choice.
    QCheckBox* Box(int i) { return Get<QCheckBox>(QStringLiteral("CheckBox%1").arg(i)); }
    QLineEdit* Edit(int i) { return Get<QLineEdit>(QStringLiteral("Edit%1").arg(i)); }
    QRadioButton* Size(int i) { return Get<QRadioButton>(QStringLiteral("RadioGroup1_%1").arg(i)); }
    QComboBox* Fonts() { return Get<QComboBox>(QStringLiteral("ComboBox1")); }
    int CheckedSize()
    {
        for (int i = 0; i < 4; ++i)
            if (Size(i)->isChecked())
                return i;
        // No size is chosen; the settings use the same -1 for it.
        return -1;
    }

    Settings settings;
    // Works on the fixture's settings object itself, so that object is declared first and outlives
    // the dialog.
    TPageSetup dialog{settings};
};

TEST_F(PageSetupTest, ControlsAsDesigned)
{
    dialog.show();
    // Focus is read at the end of this test, so the window must really be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Page Setup"));
    EXPECT_EQ(dialog.size(), QSize(232, 294));
    // Equal minimum and maximum mean that the user cannot resize the dialog.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    struct Control {
        const char* name;
        // The same -1 is used for any part of the rectangle that is not checked: "Label1" is
        // checked for its position alone, "ComboBox1" for its width of 145 alone.
        QRect geometry; // width -1: not designed
        const char* text;
    };
    const Control controls[] = {
        {"Label1", QRect(8, 8, -1, -1), "Check the elements that you want to print and"},
        {"Label2", QRect(8, 24, -1, -1), "you may alter the title of each element."},
        {"CheckBox1", QRect(8, 48, -1, -1), "Account"},
        {"Edit1", QRect(96, 48, 121, -1), "Account"},
        {"CheckBox2", QRect(8, 80, -1, -1), "User Name"},
        {"Edit2", QRect(96, 80, 121, -1), "User Name"},
        {"CheckBox3", QRect(8, 112, -1, -1), "Password"},
        {"Edit3", QRect(96, 112, 121, -1), "Password"},
        {"GroupBox1", QRect(8, 144, 217, 49), "Font"},
        {"ComboBox1", QRect(-1, -1, 145, -1), nullptr},
        {"RadioGroup1", QRect(8, 200, 217, 41), "Font Size"},
        {"Button1", QRect(24, 256, 75, 25), "OK"},
        {"Button2", QRect(128, 256, 75, 25), "Cancel"},
    };
    for (const Control& c : controls) {
        QWidget* w = Get(QLatin1String(c.name));
        // Get() has already reported the missing control, so the loop goes on to check the others.
        if (!w)
            continue;
        // A negative x leaves out the whole position, y included.
        if (c.geometry.x() >= 0) {
            EXPECT_EQ(w->pos(), c.geometry.topLeft()) << c.name;
        }
        if (c.geometry.width() >= 0) {
            EXPECT_EQ(w->width(), c.geometry.width()) << c.name;
        }
        if (c.geometry.height() >= 0) {
            EXPECT_EQ(w->height(), c.geometry.height()) << c.name;
        }
        // The combo box has no caption to compare; its text is checked further down.
        if (!c.text)
            continue;
        // Each widget class keeps its caption under a different method. A class outside these four
        // would leave the text empty and fail the comparison.
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        EXPECT_EQ(text, QLatin1String(c.text)) << c.name;
    }
    // The defaults: every box checked, " 8" chosen, the face as the settings have it.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(Box(i)->isChecked()) << i;
        EXPECT_EQ(Edit(i)->maxLength(), 45) << i;
    }
    EXPECT_EQ(CheckedSize(), 0);
    EXPECT_TRUE(Fonts()->isEditable());
    EXPECT_EQ(Fonts()->currentText(), QStringLiteral("Ms Sans Serif"));
    // The sizes in one row of four, the first with a leading blank.
    const char* sizes[] = {" 8", "10", "12", "14"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Size(i)->text(), QLatin1String(sizes[i]));
        // Positions are relative to the parent, so comparing x and y between buttons makes sense
        // only if they share one.
        EXPECT_EQ(Size(i)->parentWidget(), Get(QStringLiteral("RadioGroup1")));
        EXPECT_EQ(Size(i)->y(), Size(0)->y());
        if (i > 0) {
            // Beyond the last pixel column of the previous button, so the two may touch but not
            // overlap: after a button at 0 that is 50 wide, 50 passes and 49 fails.
            EXPECT_GT(Size(i)->x(), Size(i - 1)->x() + Size(i - 1)->width() - 1);
        }
    }
    EXPECT_EQ(Fonts()->parentWidget(), Get(QStringLiteral("GroupBox1")));
    // Every control, the labels' texts included, lies inside the dialog.
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
    auto* first = Get<QLabel>(QStringLiteral("Label1"));
    // Measures the text itself, since a label inside the dialog could still cut off its words.
    EXPECT_LE(first->x() + first->fontMetrics().horizontalAdvance(first->text()), dialog.width());
    // "OK" has the focus when the dialog opens.
    EXPECT_EQ(QApplication::focusWidget(), Get(QStringLiteral("Button1")));
}

TEST_F(PageSetupTest, ControlsAreTheSettingsPairedByPosition)
{
    // The first box, captioned "Account", is "Print User Name"; the second,
    // "User Name", is "Print Password"; the third, "Password", is "Print URL".
    struct Pair {
        int box;
        // Pointers to members let one loop work on three different pairs of fields.
        bool Settings::*printed;
        QString Settings::*title;
    };
    const Pair pairs[] = {{1, &Settings::PrintUserName, &Settings::Custom1},
                          {2, &Settings::PrintPassword, &Settings::Custom2},
                          {3, &Settings::PrintUrl, &Settings::Custom3}};
    for (const Pair& p : pairs) {
        // A copy taken in each round. Comparing whole Settings objects afterwards shows that the
        // pair changed and that no other field did.
        const Settings before = settings;
        Box(p.box)->click();
        // The typing lands after the existing text, so "Account" becomes "Account x".
        QTest::keyClicks(Edit(p.box), QStringLiteral(" x"));
        Settings expected = before;
        // The dot binds tighter than ".*", so this reads as expected.*(p.printed).
        expected.*p.printed = false;
        expected.*p.title += QStringLiteral(" x");
        EXPECT_EQ(settings, expected) << p.box;
    }
    Size(3)->click();
    EXPECT_EQ(settings.FontSize, Settings::FontSizeChoice::Points14);
    // Takes effect without Return or a choice from the list.
    Fonts()->setEditText(QStringLiteral("Liberation Serif"));
    EXPECT_EQ(settings.Font, QStringLiteral("Liberation Serif"));

    // And back: the settings read from the store show in the controls.
    Settings read;
    // Some fields are changed and others keep their defaults, so the checks cover both. The second
    // box, for one, must come back ticked.
    read.PrintUserName = false;
    read.PrintUrl = false;
    read.Custom2 = QStringLiteral("Login");
    read.FontSize = Settings::FontSizeChoice::Points12;
    read.Font = QStringLiteral("Typed Face");
    // Assigned into the object the dialog already works on. The assignment sends no signal, so the
    // dialog has to be told through SettingsRead().
    settings = read;
    dialog.SettingsRead();
    EXPECT_FALSE(Box(1)->isChecked());
    EXPECT_TRUE(Box(2)->isChecked());
    EXPECT_FALSE(Box(3)->isChecked());
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("Account"));
    EXPECT_EQ(Edit(2)->text(), QStringLiteral("Login"));
    EXPECT_EQ(CheckedSize(), 2);
    EXPECT_EQ(Fonts()->currentText(), QStringLiteral("Typed Face"));
    // Filling the controls must not disturb the settings, even though a change in those same
    // controls writes to them.
    EXPECT_EQ(settings, read);
}

TEST_F(PageSetupTest, FontSizeItemHeldWithinItsItems)
{
    struct Case {
        int stored;
        int shown;
    };
    // A 9 is held to the last item, 3, and -3 is raised to -1, which checks nothing. The step from
    // 0 to -1 also needs a checked button to be cleared.
    for (const Case& c : {Case{9, 3}, Case{3, 3}, Case{0, 0}, Case{-1, -1}, Case{-3, -1}}) {
        settings.FontSize = Settings::FontSizeChoice(c.stored);
        dialog.SettingsRead();
        EXPECT_EQ(CheckedSize(), c.shown) << c.stored;
        // The corrected number goes back into the settings, so the stored 9 does not survive the
        // read.
        EXPECT_EQ(static_cast<int>(settings.FontSize), c.shown) << c.stored;
    }
}

TEST_F(PageSetupTest, TitlesTakeAtMost45TypedCharacters)
{
    QTest::keyClicks(Edit(1), QString(50, QLatin1Char('x')));
    // "Account" takes 7 of the 45 places, so 38 of the 50 typed characters fit and 12 are dropped.
    EXPECT_EQ(Edit(1)->text(), QStringLiteral("Account") + QString(38, QLatin1Char('x')));
    EXPECT_EQ(settings.Custom1.size(), 45);

    // A longer title from the store is shown and kept whole; typing cannot
    // lengthen it, deleting shortens it.
    const QString stored = QString(60, QLatin1Char('t'));
    // Longer than the limit on purpose. A QLineEdit also cuts text set from code at its maximum
    // length, so a plain limit of 45 would lose 15 characters here.
    settings.Custom2 = stored;
    dialog.SettingsRead();
    EXPECT_EQ(Edit(2)->text(), stored);
    EXPECT_EQ(settings.Custom2, stored);
    // Moves the cursor to the end without selecting, so that typing would add and not replace.
    Edit(2)->end(false);
    QTest::keyClicks(Edit(2), QStringLiteral("more"));
    EXPECT_EQ(settings.Custom2, stored);
    QTest::keyClick(Edit(2), Qt::Key_Backspace);
    QTest::keyClicks(Edit(2), QStringLiteral("z"));
    // Backspace takes 60 down to 59, which is still above 45, so the "z" is refused.
    EXPECT_EQ(settings.Custom2, QString(59, QLatin1Char('t')));
}

TEST_F(PageSetupTest, FontListIsDefaultAndEveryFamilyOnceSorted)
{
    // Six names give five: the second "alpha" goes, but "Beta" and "beta" both stay because they
    // differ in case. The order itself ignores case, and a "Default" already among the names is
    // not added again.
    EXPECT_EQ(TPageSetup::FontChoices({"Zeta", "alpha", "Beta", "alpha", "Default", "beta"}),
              (QStringList{"alpha", "Beta", "beta", "Default", "Zeta"}));
    // Filled once, when the dialog is first shown.
    EXPECT_EQ(Fonts()->count(), 0);
    // Shown twice, so a list filled at every showing would have its names doubled.
    dialog.show();
    dialog.hide();
    dialog.show();
    QStringList items;
    for (int i = 0; i < Fonts()->count(); ++i)
        items << Fonts()->itemText(i);
    EXPECT_EQ(items, TPageSetup::FontChoices(QFontDatabase::families()));
    EXPECT_TRUE(items.contains(QStringLiteral("Default")));
    // Needs this font to be installed where the tests run.
    EXPECT_TRUE(items.contains(QStringLiteral("Liberation Mono")));
    // removeDuplicates() returns how many entries it took out, so 0 means that each name occurs
    // once.
    EXPECT_EQ(items.removeDuplicates(), 0);
    // The text stays as the settings have it, and a typed name joins no list.
    EXPECT_EQ(Fonts()->currentText(), QStringLiteral("Ms Sans Serif"));
    // With everything selected, the typing replaces the old name. Return is the key on which an
    // editable combo box would by default add the text to its list, hence the unchanged count
    // below.
    Fonts()->lineEdit()->selectAll();
    QTest::keyClicks(Fonts()->lineEdit(), QStringLiteral("My Own Face"));
    QTest::keyClick(Fonts()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(settings.Font, QStringLiteral("My Own Face"));
    EXPECT_EQ(Fonts()->count(), items.size());
}

TEST_F(PageSetupTest, OkCancelAndEscapeOnlyClose)
{
    struct Closer {
        const char* how;
        std::function<void(TPageSetup&)> close;
    };
    const Closer closers[] = {
        {"OK", [](TPageSetup& d) { Click(d, QStringLiteral("Button1")); }},
        {"Cancel", [](TPageSetup& d) { Click(d, QStringLiteral("Button2")); }},
        {"Escape", [](TPageSetup& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Closer& c : closers) {
        dialog.show();
        // The name of the closing method doubles as the typed title, which gives each round a
        // value of its own.
        TypeInto(dialog, QStringLiteral("Edit3"), QString::fromLatin1(c.how));
        Box(2)->click();
        // Taken after the edits and before closing, so the comparison below catches both a Cancel
        // that restores old values and an OK that writes something more.
        const Settings changed = settings;
        c.close(dialog);
        EXPECT_FALSE(dialog.isVisible()) << c.how;
        EXPECT_EQ(settings, changed) << c.how;
        // Exactly the last title, "Cancel" and not "OKCancel", so TypeInto() replaces what the
        // field held.
        EXPECT_EQ(settings.Custom3, QLatin1String(c.how));
    }
}

// The main window's side: one standing dialog, made at its first use, shown by
// "Pag&e Setup", following every read of the settings and stored at close.
TEST(PageSetupInMainForm, StandingDialogFollowsTheStore)
{
    MainFormRig rig;
    TMainForm& form = *rig.form;
    // The return type is spelled out because a lambda would otherwise deduce a plain value and
    // drop the reference.
    const auto printing = [&form]() -> PrintCommands& { return form.Printing(); };
    // The reference is kept to the end of the test, to show that later calls give this same
    // dialog.
    TPageSetup& dialog = printing().PageSetup();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.parentWidget(), &form);

    {
        // The inner block ends the life of this object, which writes its pending values to the
        // file before the form reads it.
        QSettings raw(StoreFileIn(rig.dir.path()), QSettings::NativeFormat);
        raw.setValue(QStringLiteral("Options/Custom 2"), QStringLiteral("Login"));
        raw.setValue(QStringLiteral("Options/Print Password"), QStringLiteral("0"));
        // The number is the position of the button, so "2" selects RadioGroup1_2, the third size.
        raw.setValue(QStringLiteral("Options/Font Size"), QStringLiteral("2"));
        raw.setValue(QStringLiteral("Options/Font"), QStringLiteral("Liberation Sans"));
    }
    form.SettingsRoutine(QStringLiteral("read"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->text(), QStringLiteral("Login"));
    EXPECT_FALSE(dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->isChecked());
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QStringLiteral("RadioGroup1_2"))->isChecked());
    EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(),
              QStringLiteral("Liberation Sans"));

    // Changed and cancelled: still in force, and stored by the next "write".
    rig.prompts.OnDialog(QStringLiteral("TPageSetup"), [](QDialog& d) {
        // This script serves both openings below.
        TypeInto(d, QStringLiteral("Edit1"), QStringLiteral("Site"));
        Click(d, QStringLiteral("Button2"));
    });
    QAction* item = nullptr;
    for (QAction* a : MenuActions(form))
        if (a->objectName() == QLatin1String("PageSetup1"))
            item = a;
    // Stops here if the menu has no such item, as the pointer is used right after.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Pag&e Setup"));
    item->trigger();
    item->trigger();
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{{ScriptedPrompts::Family::Exec, "Page Setup", "TPageSetup", {}},
                                  {ScriptedPrompts::Family::Exec, "Page Setup", "TPageSetup", {}}}));
    // Compares addresses: two openings through the menu made no second dialog.
    EXPECT_EQ(&printing().PageSetup(), &dialog);
    // Cancel closed the dialog, yet the typed title is in force.
    EXPECT_EQ(form.Options().CurrentSettings().Custom1, QStringLiteral("Site"));
    form.SettingsRoutine(QStringLiteral("write"));
    QSettings raw(StoreFileIn(rig.dir.path()), QSettings::NativeFormat);
    EXPECT_EQ(raw.value(QStringLiteral("Options/Custom 1")).toString(), QStringLiteral("Site"));
    // The "0" put into the file at the start has gone through "read" and "write" unchanged, though
    // this session never touched that box.
    EXPECT_EQ(raw.value(QStringLiteral("Options/Print Password")).toString(), QStringLiteral("0"));
}

// "&Print", Ctrl+P and the "print" tool button all reach the Print command,
// which on a document without a file name runs Open.
TEST(PageSetupInMainForm, PrintCommandsAreWired)
{
    MainFormRig rig;
    TMainForm& form = *rig.form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The key shortcut below depends on the form being the active window.
    form.activateWindow();
    // One empty answer for each of the three routes, so each Open dialog ends without a file.
    for (int i = 0; i < 3; ++i)
        rig.prompts.fileAnswers.push_back(std::nullopt);
    for (QAction* a : MenuActions(form))
        if (a->objectName() == QLatin1String("Print1")) {
            EXPECT_EQ(a->text(), QStringLiteral("&Print"));
            a->trigger();
        }
    // Sent to the form and not to the menu item, so this goes through the shortcut.
    QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(Ui(form).ToolButton5->toolTip(), QStringLiteral("print"));
    Ui(form).ToolButton5->click();
    const std::vector<Shown> shown = rig.prompts.take();
    // Exactly three: a route that does nothing, or one that fires twice, changes the count.
    ASSERT_EQ(shown.size(), 3u);
    for (const Shown& s : shown) {
        EXPECT_EQ(s.family, ScriptedPrompts::Family::OpenFile);
        EXPECT_EQ(s.caption, QStringLiteral("Open"));
    }
}

} // namespace
