/*
 * Tests the options dialog, first alone and then through the main window. The fixture builds a
 * TSetting over a plain Settings object and a recording window, finds controls by object name, and
 * compares what the dialog shows with what the settings hold. Most cases fill the settings, show
 * the dialog, work its controls and close it with OK or Escape. Masking values and the backup
 * folder reach the settings on OK, while the generator controls write to them at each click. The
 * last two tests use a whole main form and its store, with scripted answers for the dialogs it
 * opens.
 */
#include "MainFormView.h"
#include "ScriptedPrompts.h"
#include "WindowRecorder.h"
#include "options/TSetting.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Page = TSetting::Page;

class SettingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no case runs without a real
        // folder.
        ASSERT_TRUE(dir.isValid());
        // Points at an existing folder, so the "folder is missing" label starts hidden unless a
        // case changes the path.
        settings.BackupFolder = dir.path();
    }
    template <typename W = QWidget>
    W* Get(const char* name)
    {
        // The search covers nested children and matches on class as well as name, so a control of
        // another class also gives null.
        W* w = dialog.findChild<W*>(QString::fromLatin1(name));
        // ASSERT_NE cannot be used in a function that returns a value, so a null is reported by
        // name and still returned.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QCheckBox* Check(const char* name) { return Get<QCheckBox>(name); }
    // The temporary byte array lives until the end of the full expression, so the pointer stays
    // valid during the lookup. Caps(1) finds "caps1".
    QRadioButton* Caps(int i) { return Get<QRadioButton>(QStringLiteral("caps%1").arg(i).toLatin1().constData()); }
    int CheckedCaps()
    {
        for (int i = 0; i < 3; ++i)
            if (Caps(i)->isChecked())
                return i;
        // No button checked. The same -1 is what the settings hold when no choice is in force.
        return -1;
    }
    // Shows the dialog as its opener would, and closes it with OK or Escape.
    void Show(Page page = Page::PasswordGenerator)
    {
        // The page has to be set before the showing it is meant for; a later show() without it
        // opens on the password generator.
        dialog.SetStartPage(page);
        dialog.show();
    }
    void Ok() { Get<QPushButton>("OK")->click(); }
    void Escape() { QTest::keyClick(&dialog, Qt::Key_Escape); }

    QTemporaryDir dir;
    Settings settings;
    WindowRecorder window;
    // Holds on to the settings and the window given here, so it is declared after them: members
    // are built in this order and destroyed in reverse.
    TSetting dialog{settings, window};
};

TEST_F(SettingTest, PagesAndControlsAsDesigned)
{
    Show();
    EXPECT_EQ(dialog.windowTitle(), "Options");
    auto* pages = Get<QTabWidget>("PageControl1");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Masking");
    EXPECT_EQ(pages->tabText(1), "Backup Folder");
    EXPECT_EQ(pages->tabText(2), "Password Generator");
    struct Text {
        const char* name;
        const char* text;
    };
    for (const Text& t :
         {Text{"Label3", "Select the elements that you wish to mask"}, Text{"Label5", "(this should always be masked)"},
          Text{"Label1", "They will be hidden automatically in"}, Text{"Label4", "second(s)"},
          Text{"Label2", "You can assign the backup folder"},
          Text{"Label6", "Select the type of characters that will be generated"}})
        EXPECT_EQ(Get<QLabel>(t.name)->text(), t.text) << t.name;
    // QAbstractButton is the common base of check boxes, radio buttons and push buttons, so one
    // loop covers them all. text() keeps the "&" that marks the shortcut letter.
    for (const Text& t :
         {Text{"CheckBox1", "User Name or User ID"}, Text{"CheckBox2", "Password"}, Text{"CheckBox3", "URL"},
          Text{"CheckBox4", "Description"}, Text{"letters", "Letters (a,b,c...z)"},
          Text{"numerics", "Numbers (0,1,2,...9)"}, Text{"caps0", "All caps"}, Text{"caps1", "Small caps"},
          Text{"caps2", "Mix"}, Text{"OK", "&OK"}, Text{"Help", "&Help"}})
        EXPECT_EQ(Get<QAbstractButton>(t.name)->text(), t.text) << t.name;
    // Masking of the password is fixed: the box is ticked and the user cannot untick it.
    EXPECT_TRUE(Check("CheckBox2")->isChecked());
    EXPECT_FALSE(Check("CheckBox2")->isEnabled());
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 2); // no cancel button
    auto* time = Get<QSpinBox>("time");
    // These bounds decide how stored times outside 2 to 60 are shown.
    EXPECT_EQ(time->minimum(), 2);
    EXPECT_EQ(time->maximum(), 60);
}

TEST_F(SettingTest, MaskingValuesGoBackOnlyOnOk)
{
    // Neighbouring boxes get opposite values, so a box tied to the wrong setting would show.
    settings.HideUserName = true;
    settings.HideUrl = false;
    settings.HideNotes = true;
    settings.AutoHide = 15;
    Show(Page::Masking);
    EXPECT_TRUE(Check("CheckBox1")->isChecked());
    EXPECT_FALSE(Check("CheckBox3")->isChecked());
    EXPECT_TRUE(Check("CheckBox4")->isChecked());
    EXPECT_EQ(Get<QSpinBox>("time")->value(), 15);

    Check("CheckBox1")->click();
    Check("CheckBox3")->click();
    Get<QSpinBox>("time")->setValue(30);
    Escape();
    EXPECT_FALSE(dialog.isVisible());
    // The two clicks and the new time were held by the controls alone, so Escape leaves true,
    // false and 15 as they were.
    EXPECT_TRUE(settings.HideUserName);
    EXPECT_FALSE(settings.HideUrl);
    EXPECT_EQ(settings.AutoHide, 15);

    // The next showing starts again from the settings.
    Show(Page::Masking);
    EXPECT_TRUE(Check("CheckBox1")->isChecked());
    EXPECT_EQ(Get<QSpinBox>("time")->value(), 15);
    // Each box is turned to the opposite of its start, so true, false, true and 15 must come back
    // as false, true, false and 30.
    Check("CheckBox1")->click();
    Check("CheckBox3")->click();
    Check("CheckBox4")->click();
    Get<QSpinBox>("time")->setValue(30);
    Ok();
    EXPECT_FALSE(settings.HideUserName);
    EXPECT_TRUE(settings.HideUrl);
    EXPECT_FALSE(settings.HideNotes);
    EXPECT_EQ(settings.AutoHide, 30);
}

TEST_F(SettingTest, AutoHideIsShownWithinItsBoundsAndOkStoresWhatIsShown)
{
    // Just the first element names std::pair; the others take their type from it. A stored 1 is
    // raised to 2 and a stored 100 is lowered to 60, and OK then writes that shown value although
    // nobody touched the spin box.
    for (auto [stored, shown] : {std::pair{1, 2}, {100, 60}, {2, 2}, {60, 60}, {7, 7}}) {
        settings.AutoHide = stored;
        Show(Page::Masking);
        EXPECT_EQ(Get<QSpinBox>("time")->value(), shown) << stored;
        Ok();
        EXPECT_EQ(settings.AutoHide, shown) << stored;
    }
}

TEST_F(SettingTest, EveryOkTicksTheCustomHidingTime)
{
    // The spy must exist before the first OK, as it counts only signals sent after it is made.
    QSignalSpy customised(&dialog, &TSetting::HideTimeCustomised);
    Show();
    Ok();
    // Nothing was changed in the dialog, yet OK still sends the signal. Escape adds none, and the
    // page shown makes no difference.
    EXPECT_EQ(customised.count(), 1);
    Show();
    Escape();
    EXPECT_EQ(customised.count(), 1);
    Show(Page::Masking);
    Ok();
    EXPECT_EQ(customised.count(), 2);
}

TEST_F(SettingTest, GeneratorControlsAreTheSettingsThemselves)
{
    Show();
    // A click turns the box off here because the settings start with letters and numbers switched
    // on.
    Check("letters")->click();
    EXPECT_FALSE(settings.Letters);
    // The choice of capitals has no meaning without letters, so its group follows the letters box.
    EXPECT_FALSE(Get<QGroupBox>("caps")->isEnabled());
    Check("numerics")->click();
    EXPECT_FALSE(settings.Numbers);
    Escape(); // closing in any way keeps them
    EXPECT_FALSE(settings.Letters);
    EXPECT_FALSE(settings.Numbers);

    Show();
    Check("letters")->click();
    EXPECT_TRUE(Get<QGroupBox>("caps")->isEnabled());
    Caps(0)->click();
    // Checked before OK is pressed: the choice is already in the settings.
    EXPECT_EQ(settings.Caps, Settings::CapsChoice::All);
    Ok();
    EXPECT_TRUE(settings.Letters);
}

TEST_F(SettingTest, ReadSettingsSetTheGeneratorControls)
{
    struct Case {
        bool letters;
        int caps;
        int shownCaps;
        bool numbers;
    };
    // A choice of 9 is held to the last button, 2, and -3 becomes -1, which checks none. The third
    // case follows one that left button 2 checked, so reading must also be able to clear the
    // group.
    for (const Case& c :
         {Case{false, 1, 1, true}, Case{true, 9, 2, false}, Case{true, -3, -1, true}, Case{true, 0, 0, true}}) {
        settings.Letters = c.letters;
        // The cast lets numbers outside the named choices into the enum, as a store might hold
        // them.
        settings.Caps = Settings::CapsChoice(c.caps);
        settings.Numbers = c.numbers;
        // The dialog is not shown in this test; this call alone brings the controls up to date.
        dialog.SettingsRead();
        EXPECT_EQ(Check("letters")->isChecked(), c.letters);
        EXPECT_EQ(Get<QGroupBox>("caps")->isEnabled(), c.letters) << c.caps;
        EXPECT_EQ(CheckedCaps(), c.shownCaps) << c.caps;
        EXPECT_EQ(settings.Caps, Settings::CapsChoice(c.shownCaps)) << "the group holds what the next write stores";
        EXPECT_EQ(Check("numerics")->isChecked(), c.numbers);
    }
}

TEST_F(SettingTest, TheOpenerChoosesThePageEachTime)
{
    Show(Page::Masking);
    EXPECT_EQ(dialog.CurrentPage(), Page::Masking);
    // Leaves the dialog on a third page, so the next showing cannot pass by remembering either the
    // last tab or the last requested page.
    Get<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Escape();
    // The wizard's "&Preferences" asks for no page of its own.
    dialog.show();
    EXPECT_EQ(dialog.CurrentPage(), Page::PasswordGenerator);
    Escape();
}

TEST_F(SettingTest, TheBackupFolderIsChosenInTheFolderList)
{
    const QString sub = dir.filePath("copies");
    ASSERT_TRUE(QDir().mkpath(sub));
    Show(Page::BackupFolder);
    EXPECT_EQ(dialog.CurrentFolder(), dir.path());
    EXPECT_TRUE(Get<QLabel>("FolderMissing")->isHidden());
    // The path field follows the choice at once, while the settings wait for OK.
    dialog.ChooseFolder(sub);
    EXPECT_EQ(Get<QLineEdit>("FolderPath")->text(), sub);
    Escape();
    EXPECT_EQ(settings.BackupFolder, dir.path());

    Show(Page::BackupFolder);
    EXPECT_EQ(dialog.CurrentFolder(), dir.path()); // refilled at each showing
    dialog.ChooseFolder(sub);
    Ok();
    EXPECT_EQ(settings.BackupFolder, sub);
}

TEST_F(SettingTest, TheDriveBoxReachesTheRootAndTheHomeFolder)
{
    // Read before the dialog is shown, so the box must already be filled by then. The item data
    // carries the folder path.
    auto* drives = Get<QComboBox>("DriveComboBox1");
    QStringList roots;
    for (int i = 0; i < drives->count(); ++i)
        roots << drives->itemData(i).toString();
    // Guards the two indexed reads below.
    ASSERT_GE(roots.size(), 2);
    EXPECT_EQ(roots[0], "/");
    EXPECT_EQ(roots[1], QDir::homePath());

    Show(Page::BackupFolder);
    drives->setCurrentIndex(1);
    // Changing the index from code does not send activated(), which Qt keeps for the user's
    // choice, so it is sent by hand.
    emit drives->activated(1);
    EXPECT_EQ(dialog.CurrentFolder(), QDir::homePath());
}

TEST_F(SettingTest, AFolderThatIsGoneStillOpensAndStaysUntilAnotherIsChosen)
{
    // Neither level of this path is created, so its parent is missing too.
    const QString gone = dir.filePath("gone/deeper");
    settings.BackupFolder = gone;
    Show(Page::BackupFolder);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(Get<QLabel>("FolderMissing")->isHidden());
    EXPECT_EQ(Get<QLabel>("FolderMissing")->text(), "This folder does not exist any more.");
    EXPECT_EQ(Get<QLineEdit>("FolderPath")->text(), gone);
    Ok();
    // OK keeps the missing path as it was and does not swap it for a folder that exists.
    EXPECT_EQ(settings.BackupFolder, gone);

    Show(Page::BackupFolder);
    dialog.ChooseFolder(dir.path());
    EXPECT_TRUE(Get<QLabel>("FolderMissing")->isHidden());
    Ok();
    EXPECT_EQ(settings.BackupFolder, dir.path());
}

TEST_F(SettingTest, HelpOpensThePreferencesTopic)
{
    Show();
    Get<QPushButton>("Help")->click();
    EXPECT_EQ(window.help, QStringList{"Preferences"});
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace

// ---- through the main window ----

#include "Fixtures.h"
#include "frame/TMainForm.h"

#include <QAction>

namespace {

TEST(MainWindowOptions, OkTicksCustomInBothHidingTimeMenus)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    // Fifteen seconds is the preset in force at the start, which makes the unchecking below
    // meaningful.
    ASSERT_TRUE(Ui(f).N15seconds1->isChecked());
    // The answer has to be in place before the command that opens the dialog.
    rig.prompts.OnceDialog("TSetting", [](QDialog& d) {
        EXPECT_EQ(static_cast<TSetting&>(d).CurrentPage(), TSetting::Page::Masking);
        Click(d, "OK"); // nothing changed, 15 seconds still in force
    });
    Trigger(f, "Custom1");
    // Both menus lose their preset mark, even the one for 15 seconds, though the time in force is
    // still 15.
    for (QAction* preset : {Ui(f).N5seconds1, Ui(f).N5, Ui(f).N10seconds1, Ui(f).N10, Ui(f).N15seconds1, Ui(f).N15})
        EXPECT_FALSE(preset->isChecked()) << preset->text().toStdString();
    EXPECT_TRUE(Ui(f).Custom1->isChecked());
    EXPECT_TRUE(Ui(f).Custom2->isChecked());
    EXPECT_EQ(f.Options().CurrentSettings().AutoHide, 15);

    rig.prompts.OnceDialog("TSetting", [](QDialog& d) {
        EXPECT_EQ(static_cast<TSetting&>(d).CurrentPage(), TSetting::Page::PasswordGenerator);
    });
    Trigger(f, "Preferences1");
    // Two prompts in all, one for each command; an extra message would fail here.
    EXPECT_TRUE(rig.prompts.take().size() == 2u);
}

TEST(MainWindowOptions, ReadingTheSettingsSetsTheGeneratorControls)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    TSetting& options = f.Options().Setting();
    auto* caps = options.findChild<QGroupBox*>("caps");
    // The starting state, so that the disabled group at the end can be put down to the read.
    EXPECT_TRUE(caps->isEnabled());
    // Starts from a copy of the settings in force, so just two fields differ in what is stored.
    Settings stored = f.Options().CurrentSettings();
    stored.Letters = false;
    stored.Caps = Settings::CapsChoice::All;
    // Goes straight to the store; the running program does not see it until the "read" below.
    ASSERT_TRUE(rig.store->Write(stored).ok());
    f.SettingsRoutine("read");
    EXPECT_FALSE(options.findChild<QCheckBox*>("letters")->isChecked());
    EXPECT_FALSE(caps->isEnabled());
    EXPECT_TRUE(options.findChild<QRadioButton*>("caps0")->isChecked());
}

} // namespace
