/*
 * Drives the upgrade window through clicks, a key press and closes, and checks both the messages
 * it raises and the files it leaves. The fixture hands the form a prompt recorder and a file layer
 * that can be told to fail; a test fills install_ and package_, types the folder into Edit1 and
 * starts the upgrade by the button, its mnemonic or a close. Tests that loop over upgrades build a
 * new form for each case, since a form carries its result from one close to the next. The last
 * tests check the error text without a window.
 */
#include "TForm1.h"
#include "FaultyFileOps.h"
#include "FolderFixture.h"
#include "InstallNames.h"
#include "OwnNamespace.h"
#include "ScriptedPrompts.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <iostream>

// Stands in the global namespace, where the class around Shown lives, because GoogleTest finds
// PrintTo through argument-dependent lookup. Inside the unnamed namespace below it would not be
// found, and a failed comparison would print raw bytes.
void PrintTo(const ScriptedPrompts::Shown& s, std::ostream* os)
{
    *os << "{" << static_cast<int>(s.kind) << ", " << s.caption.toStdString() << ", " << s.text.toStdString() << "}";
}

namespace {

using Shown = ScriptedPrompts::Shown;

const QString Succeeded =
    QStringLiteral("Upgrade succeeded. Please run Keymarsh 2000 and then open About in Help menu to make sure it "
                   "has been upgraded to the new version.");

class TForm1Test : public FolderFixture {
protected:
    // Finds a child by type and object name. A missing one is reported by name and returned as
    // null, since ASSERT cannot be used in a function that returns a value.
    template <typename T>
    T* Control(const char* name)
    {
        T* control = form_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit* Edit1() { return Control<QLineEdit>("Edit1"); }

    void ShowForm()
    {
        form_.show();
        // show() only asks the window system for a window; position, focus and clicks can be
        // relied on once it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form_));
    }

    ScriptedPrompts prompts_;
    FaultyFileOps files_;
    // Declared last: members are built in this order and destroyed in reverse, so prompts_ and
    // files_ exist before the form is given them and until it is gone.
    TForm1 form_{prompts_, files_};
};

TEST_F(TForm1Test, ShowsTheDesignedWindow)
{
    ShowForm();
    EXPECT_EQ(form_.objectName(), "TForm1");
    EXPECT_EQ(form_.windowTitle(), "Upgrade to Keymarsh 2000 V 4.4");
    EXPECT_EQ(form_.size(), QSize(433, 105));
    // Equal limits mean that the user cannot resize the window.
    EXPECT_EQ(form_.minimumSize(), form_.maximumSize());
    EXPECT_EQ(form_.pos(), QPoint(222, 230));
    EXPECT_TRUE(form_.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form_.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form_.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Placed {
        const char* name;
        QString text;
        QPoint pos;
        QSize size; // empty: sized to its text
    };
    for (const Placed& p : {
             Placed{"Label1", "Enter directory of Keymarsh 2000 version 4.3 or older :", {16, 8}, {}},
             Placed{"Edit1", KMUPGRADE_DEFAULT_FOLDER, {16, 24}, {361, 21}},
             Placed{"SpeedButton1", "...", {384, 24}, {25, 25}},
             Placed{"Label3", "PLEASE read README.TXT before upgrading", {16, 64}, {}},
             Placed{"Button1", "&Upgrade Now", {336, 56}, {75, 25}},
         }) {
        SCOPED_TRACE(p.name);
        QWidget* w = Control<QWidget>(p.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->pos(), p.pos);
        // A default QSize is -1 by -1 and counts as empty, so the two labels skip the exact size
        // check.
        if (!p.size.isEmpty()) {
            EXPECT_EQ(w->size(), p.size);
        }
        // QWidget has no text() of its own, so the control's type decides which one is read. A
        // control of another type would leave this empty and fail the comparison.
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w))
            text = label->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            text = edit->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            text = button->text();
        EXPECT_EQ(text, p.text);
        // Nothing is cut off: every text fits its control, and every control the window.
        EXPECT_TRUE(form_.rect().contains(w->geometry())) << p.name;
        // The '&' marks the mnemonic and is not drawn, so "&Upgrade Now" is measured as "Upgrade
        // Now".
        const int needed = w->fontMetrics().horizontalAdvance(QString(p.text).remove('&'));
        if (qobject_cast<QLabel*>(w)) {
            EXPECT_LE(needed, w->width()) << p.name;
        }
        if (qobject_cast<QAbstractButton*>(w)) { // clear of the frame on both sides
            // Four pixels a side: the 25-pixel "..." button has 17 for its text, the 75-pixel
            // Button1 has 67.
            EXPECT_LE(needed + 8, w->width()) << p.name;
        }
        EXPECT_LE(w->fontMetrics().height(), w->height()) << p.name;
    }
    EXPECT_EQ(QApplication::focusWidget(), Edit1());
}

TEST_F(TForm1Test, DefaultFolderIsTheKeepersInstallFolder)
{
    EXPECT_EQ(Edit1()->text(), QStringLiteral(KMUPGRADE_DEFAULT_FOLDER));
    EXPECT_TRUE(Edit1()->text().endsWith("/bin"));
}

// A tool installed beside the keeper offers its own folder, wherever the
// install was put; anywhere else, the build's install folder.
TEST_F(TForm1Test, StartFolderIsBesideTheInstalledKeeper)
{
    const QString built = QStringLiteral(KMUPGRADE_DEFAULT_FOLDER);
    const QString withKeeper = root_.filePath("installed");
    const QString withFolderNamedLikeIt = root_.filePath("folder");
    const QString empty = root_.filePath("empty");
    QDir().mkpath(withKeeper);
    WriteFiles(withKeeper, {{"Keymarsh", {"program"}}});
    // A folder called Keymarsh must not pass for the program, so this case falls back to the
    // built-in folder like the empty one.
    QDir().mkpath(withFolderNamedLikeIt + "/Keymarsh");
    QDir().mkpath(empty);
    EXPECT_EQ(InstallNames::StartFolder(withKeeper), withKeeper);
    EXPECT_EQ(InstallNames::StartFolder(withFolderNamedLikeIt), built);
    EXPECT_EQ(InstallNames::StartFolder(empty), built);
    EXPECT_EQ(InstallNames::StartFolder(root_.filePath("missing")), built);
}

// The "..." dialog takes the folder only of a file named exactly like the program.
TEST_F(TForm1Test, OpenDialogTakesOnlyTheProgramsFolder)
{
    struct Case {
        std::optional<QString> chosen;
        QString folder;
    };
    // The match is case-sensitive and looks at the last part of the path alone:
    // /opt/Keymarsh/other leaves the field as it was, while /Keymarsh gives the folder / and not
    // an empty text.
    for (const Case& c : {Case{std::nullopt, "/start/here"}, Case{"/opt/km/Keymarsh", "/opt/km"},
                          Case{"/opt/km/keymarsh", "/start/here"}, Case{"/opt/km/KEYMARSH", "/start/here"},
                          Case{"/opt/km/Keymarsh.exe", "/start/here"}, Case{"/opt/km/Keymarsh2", "/start/here"},
                          Case{"/opt/Keymarsh/other", "/start/here"}, Case{"/Keymarsh", "/"}}) {
        SCOPED_TRACE(c.chosen.value_or("<cancel>").toStdString());
        // Reset for each case, since an accepted choice overwrites the field. The same text is
        // also the folder the dialog must start in.
        Edit1()->setText("/start/here");
        prompts_.openAnswers = {c.chosen};
        prompts_.openRequests.clear();
        QTest::mouseClick(Control<QToolButton>("SpeedButton1"), Qt::LeftButton);

        ASSERT_EQ(prompts_.openRequests.size(), 1u);
        const OpenFileRequest& r = prompts_.openRequests.front();
        EXPECT_EQ(r.title, "Assign the location of Keymarsh");
        EXPECT_EQ(r.folder, "/start/here");
        EXPECT_EQ(r.fileName, "Keymarsh");
        EXPECT_EQ(r.filter, "exe (*)");
        EXPECT_EQ(Edit1()->text(), c.folder);
    }
    // A wrong file is turned down silently: none of the cases may raise a message.
    EXPECT_TRUE(prompts_.shown.empty());
}

TEST_F(TForm1Test, ClosingBeforeUpgradeTouchesNothing)
{
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, StandardPackage());
    ShowForm();
    Edit1()->setText(install_);

    // With the result still Unset, a close is just a close: no check runs, although the folder and
    // the package are both ready for an upgrade.
    EXPECT_TRUE(form_.close());
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(form_.ModalResult(), TForm1::Result::Unset);
    EXPECT_TRUE(prompts_.shown.empty());
    EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));
    // Files moved and then put back would pass the comparison of contents; the count of renames
    // shows that nothing moved at all.
    EXPECT_EQ(files_.renames, 0);
}

// Whatever the checks say, the window closes after its one message.
TEST_F(TForm1Test, UpgradeNowShowsOneMessageAndCloses)
{
    struct Case {
        const char* name;
        bool emptyFolder;
        bool package;
        Shown message;
        Contents after;
    };
    for (const Case& c :
         {Case{"empty folder",
               true,
               true,
               {MessageKind::Warning, "Warning", "Please enter the location of Keymarsh"},
               ContentsOf(StandardInstall())},
          Case{"no package",
               false,
               false,
               {MessageKind::Warning, "Warning", "Data package not found"},
               ContentsOf(StandardInstall())},
          Case{"upgraded", false, true, {MessageKind::Confirmation, "Confirm", Succeeded}, Upgraded()}}) {
        SCOPED_TRACE(c.name);
        // The first case leaves a package behind, which would let the "no package" case upgrade if
        // the folders were not emptied.
        EmptyFolder(install_);
        EmptyFolder(package_);
        WriteFiles(install_, StandardInstall());
        if (c.package)
            WriteFiles(package_, StandardPackage());

        ScriptedPrompts prompts;
        PosixFileOps files;
        TForm1 form(prompts, files);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* edit = form.findChild<QLineEdit*>("Edit1");
        edit->setText(c.emptyFolder ? QString() : install_);
        QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);

        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(prompts.shown, std::vector<Shown>{c.message});
        EXPECT_EQ(FolderContents(install_), c.after);
    }
}

// A folder whose program or help data a package installed is left to the
// package manager: one plain warning, and nothing is changed.
TEST_F(TForm1Test, PackagedFolderIsLeftToThePackageManager)
{
    const QString lists = root_.filePath("dpkg-info");
    QDir().mkpath(lists);
    for (const char* owned : {"Keymarsh", "HelpContents.hcs"}) {
        SCOPED_TRACE(owned);
        EmptyFolder(install_);
        EmptyFolder(package_);
        WriteFiles(install_, StandardInstall());
        WriteFiles(package_, StandardPackage());
        QFile list(lists + "/keymarsh.list");
        ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The list is rewritten in each round and names just one of the two files, so the test
        // shows that either one alone stops the upgrade.
        list.write("/.\n/usr\n" + QFile::encodeName(install_) + "/" + owned + "\n");
        list.close();

        ScriptedPrompts prompts;
        FaultyFileOps files;
        TForm1 form(prompts, files);
        // Must be set before the click, which runs the checks, so that the form looks in the
        // test's own lists.
        form.SetPackageLists(lists);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.findChild<QLineEdit*>("Edit1")->setText(install_);
        QTest::mouseClick(form.findChild<QPushButton*>("Button1"), Qt::LeftButton);

        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(prompts.shown, (std::vector<Shown>{{MessageKind::Warning, "Warning",
                                                      install_ + "/" + owned
                                                          + " belongs to the installed package keymarsh: upgrade it "
                                                            "with the package manager. Nothing was changed."}}));
        EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));
        EXPECT_EQ(files.renames, 0);
    }
}

TEST_F(TForm1Test, AltUPressesUpgradeNow)
{
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, StandardPackage());
    ShowForm();
    Edit1()->setText(install_);
    // A mnemonic is a shortcut, and Qt triggers shortcuts in the active window only, so an exposed
    // window is not enough here.
    form_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form_));
    QTest::keyClick(Edit1(), Qt::Key_U, Qt::AltModifier);

    // A mnemonic presses the button visibly: the click comes a moment later.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form_.isVisible(); }, 5000));
    EXPECT_EQ(prompts_.shown, (std::vector<Shown>{{MessageKind::Confirmation, "Confirm", Succeeded}}));
    EXPECT_EQ(FolderContents(install_), Upgraded());
}

// A failed file work keeps the window open with its result set: the next close
// tries again from the first check.
TEST_F(TForm1Test, FailedFileWorkKeepsTheWindowForAnotherTry)
{
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, StandardPackage());
    ShowForm();
    Edit1()->setText(install_);
    // The copies are made before the first rename, so this failure finds the installed files still
    // under their own names.
    files_.failCreate << "file1.dat.kmupgrade";

    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);

    EXPECT_TRUE(form_.isVisible());
    EXPECT_EQ(form_.ModalResult(), TForm1::Result::Ok);
    EXPECT_EQ(prompts_.shown, (std::vector<Shown>{{MessageKind::Error, "kmupgrade",
                                                   "Cannot create file " + install_ + "/file1.dat.kmupgrade."}}));
    EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));

    // The disk is fixed; the close box now completes the upgrade.
    files_.failCreate.clear();
    // Cleared so that the next comparison sees the messages of the second try alone.
    prompts_.shown.clear();
    EXPECT_TRUE(form_.close());
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(prompts_.shown, (std::vector<Shown>{{MessageKind::Confirmation, "Confirm", Succeeded}}));
    EXPECT_EQ(FolderContents(install_), Upgraded());
}

// On a real full disk a package of a few hundred bytes cannot be written: the error
// names the work file, no success is shown, and once there is room again the next
// close upgrades.
TEST_F(TForm1Test, RealFullDiskShowsTheWriteErrorNotSuccess)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    // This changes install_, so it comes before the files are written; written earlier, they would
    // stay in the folder left behind.
    MountInstallDisk("64k");
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, StandardPackage());
    // Filled after the installed files are in place, as they need room themselves. The 0 asks that
    // not one page is left.
    ASSERT_EQ(FillInstallDisk(0), 0);
    ShowForm();
    Edit1()->setText(install_);

    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);

    EXPECT_TRUE(form_.isVisible());
    // An empty file takes no page on a tmpfs, so creating the work file succeeds and its first
    // write fails: hence "write" and not "create" in the text.
    EXPECT_EQ(prompts_.shown, (std::vector<Shown>{{MessageKind::Error, "kmupgrade",
                                                   "Cannot write file " + install_ + "/file1.dat.kmupgrade."}}));
    EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));

    // Removing the filler gives the disk its room back for the second try, which uses the same
    // form.
    ASSERT_TRUE(QFile::remove(disk_ + "/filler"));
    prompts_.shown.clear();
    EXPECT_TRUE(form_.close());
    EXPECT_EQ(prompts_.shown, (std::vector<Shown>{{MessageKind::Confirmation, "Confirm", Succeeded}}));
    EXPECT_EQ(FolderContents(install_), Upgraded());
}

// A fault that lasts does not trap the user: the second failed close ends the
// tool, with the folder as it was.
TEST_F(TForm1Test, SecondFailureInARowLetsTheWindowClose)
{
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, StandardPackage());
    ShowForm();
    Edit1()->setText(install_);
    files_.failCreate << "file1.dat.kmupgrade";
    const Shown error{MessageKind::Error, "kmupgrade", "Cannot create file " + install_ + "/file1.dat.kmupgrade."};

    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_TRUE(form_.isVisible());
    // The click was the first failure and this close is the second, so it must succeed although
    // the file work fails again. The message is still shown both times.
    EXPECT_TRUE(form_.close());
    EXPECT_FALSE(form_.isVisible());
    EXPECT_EQ(prompts_.shown, (std::vector<Shown>{error, error}));
    EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));
}

TEST(GeneralErrorText, AddsAFullStopAfterCharactersAboveIt)
{
    struct Case {
        QString text, shown;
    };
    // The last character is compared with '.', code 46. '/' is 47, '0' is 48 and the accented
    // letter is 233, so these get a full stop; ',' is 44 and '!' is 33, so they do not, nor does
    // '.' itself. An empty text has no last character and stays empty.
    for (const Case& c : {Case{"Cannot open file file1.dat", "Cannot open file file1.dat."},
                          Case{"Ends with a stop.", "Ends with a stop."},
                          Case{"Ends with a comma,", "Ends with a comma,"}, // ',' is below '.'
                          Case{"Ends with a bang!", "Ends with a bang!"},
                          Case{"Cannot create file /x/", "Cannot create file /x/."}, // '/' is above
                          Case{"number 0", "number 0."},
                          Case{QString::fromUtf8("caf\u00e9"), QString::fromUtf8("caf\u00e9.")}, Case{"", ""}}) {
        EXPECT_EQ(GeneralErrorText(c.text), c.shown) << c.text.toStdString();
    }
}

TEST(GeneralErrorBox, HasTheToolsNameAsCaption)
{
    ScriptedPrompts prompts;
    // Only this call adds the full stop: "w" and "c" also end in characters above '.', yet come
    // through unchanged.
    prompts.GeneralError("Cannot open file file1.dat");
    prompts.Warning("w");
    prompts.Confirmation("c");
    EXPECT_EQ(prompts.shown, (std::vector<Shown>{{MessageKind::Error, "kmupgrade", "Cannot open file file1.dat."},
                                                 {MessageKind::Warning, "Warning", "w"},
                                                 {MessageKind::Confirmation, "Confirm", "c"}}));
}

} // namespace
