/*
 * Checks how the help program and the web browser are started, with shell scripts in the place of
 * both. A script writes the arguments it got to a log that ends in END, and WaitForLog reads it
 * back for comparison. ScopedEnv sets the variables that steer a test, such as PATH and BROWSER,
 * and has to be in place before the launcher is asked. BrowserDesktop adds a fake xdg-mime and a
 * desktop entry, so the choice of browser does not depend on the machine.
 */
#include "DocumentFixtures.h"
#include "launchers/DesktopBrowserLauncher.h"
#include "launchers/ProcessHelpLauncher.h"
#include "settings/ProgramPlaces.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A failed ASSERT leaves only this helper, not the test that called it.
void WriteScript(const QString& path, const QByteArray& body)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + body);
    // Closing writes out the buffered text, and Linux can refuse to run a file that is still open
    // for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A started program writes its log when it runs; wait for it a while.
QByteArray WaitForLog(const QString& path)
{
    QByteArray bytes;
    // The file is read afresh on each try, and only a closing END line counts, so a half-written
    // log is not compared.
    const bool ended = QTest::qWaitFor(
        [&] {
            QFile f(path);
            bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return bytes.endsWith("END\n");
        },
        5000);
    // A timeout gives empty bytes, which match none of the expected logs.
    return ended ? bytes : QByteArray();
}

// Sets an environment variable for one test.
struct ScopedEnv {
    // A null value unsets the variable, while an empty one that is not null sets it to nothing.
    // The name is kept as a pointer, so it must outlive the object, as a literal does.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // had_ keeps a variable that was unset apart from one that was empty. Objects for the same
        // variable may nest, as they are destroyed in reverse order and each puts back what it
        // found.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    const char* name_;
    bool had_;
    QByteArray old_;
};

TEST(HelpLauncher, ParameterForTopic)
{
    // A null and an empty QString compare equal, so this only says that no lone "@" is made for an
    // empty topic.
    EXPECT_EQ(ProcessHelpLauncher::Parameter(""), QString());
    EXPECT_EQ(ProcessHelpLauncher::Parameter("Preferences"), QStringLiteral("@Preferences"));
    EXPECT_EQ(ProcessHelpLauncher::Parameter("Change Document Password"), QStringLiteral("@Change Document Password"));
    EXPECT_EQ(ProcessHelpLauncher::ProgramPath(), ProgramPlaces::ProgramFolder() + "/KeymarshHelp");
}

TEST(HelpLauncher, StartsTheHelpProgramBesideTheProgram)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("help.log");
    ScopedEnv env("KM_HELP_LOG", log.toLocal8Bit());
    const QString folder = dir.filePath("program");
    QDir().mkpath(folder);
    // Logs the working folder, the number of arguments and each one in brackets, which makes an
    // empty argument visible.
    WriteScript(ProcessHelpLauncher::ProgramPath(folder),
                "{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; echo END; } > \"$KM_HELP_LOG\"\n");

    ProcessHelpLauncher launcher(folder);
    launcher.OpenHelp("Account Editor");
    EXPECT_EQ(WaitForLog(log), (folder + "\n1\n[@Account Editor]\nEND\n").toLocal8Bit());
    // Without this, the END of the first start would end the next wait at once with the old text.
    QFile::remove(log);
    launcher.OpenHelp("");
    // An empty topic still hands over one argument, an empty one: the count is 1 and the line is
    // "[]".
    EXPECT_EQ(WaitForLog(log), (folder + "\n1\n[]\nEND\n").toLocal8Bit());
}

// Windows of the program on screen now.
QList<QWidget*> VisibleWindows()
{
    QList<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out << w;
    return out;
}

// Without a help program, or with a file that is no program, help does
// nothing: no box, and nothing started. A script that logs every start lies
// there without the right to run; once it has it, its one start must be the
// only line in the log.
TEST(HelpLauncher, MissingHelpProgramIsSilent)
{
    QTemporaryDir dir;
    const QString log = dir.filePath("help.log");
    ScopedEnv env("KM_HELP_LOG", log.toLocal8Bit());
    const QString program = ProcessHelpLauncher::ProgramPath(dir.path());
    // Windows left open by other tests are in this list too, so only a new one makes the later
    // comparison fail.
    const QList<QWidget*> before = VisibleWindows();
    ProcessHelpLauncher launcher(dir.path());

    launcher.OpenHelp("Preferences"); // no file at all
    // The script appends, so a start that should not have happened would leave its own
    // "[@Preferences]" line before the "[@Index]" one.
    WriteBytes(program, "#!/bin/sh\n{ echo \"[$1]\"; echo END; } >> \"$KM_HELP_LOG\"\n");
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    launcher.OpenHelp("Preferences"); // a file without the right to run
    // Gives a box that was only queued the chance to appear before the windows are compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(VisibleWindows(), before);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    launcher.OpenHelp("Index");
    EXPECT_EQ(WaitForLog(log), QByteArray("[@Index]\nEND\n"));
}

TEST(BrowserLauncher, AddressNeverBecomesAnOption)
{
    struct Case {
        const char* address;
        const char* handed;
    };
    const Case cases[] = {
        {"https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"www.example.org", "www.example.org"},
        {"--new-instance", "http://--new-instance"},
        {"-P evil", "http://-P evil"},
        {"  -x", "http://-x"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopBrowserLauncher::SafeAddress(c.address), QString::fromLatin1(c.handed)) << c.address;
}

TEST(BrowserLauncher, DesktopEntryCommandLines)
{
    QTemporaryDir dir;
    const QString browser = dir.filePath("browser");
    // ExecCommand accepts only a program it can find, as the check with "none" below shows, so a
    // file has to be there. This test never runs it.
    WriteScript(browser, "exit 0\n");
    struct Case {
        QString exec;
        QStringList arguments; // after the program
    };
    // The address takes the place of %u, %U or %f and is appended when no such code is present.
    // The codes %i, %c and %k vanish, "%%" becomes "%", and a quoted part stays one argument
    // without its quotes: "--class=a b".
    const Case cases[] = {
        {browser + " %u", {"ADDR"}},
        {browser + " %U", {"ADDR"}},
        {browser + " --new-window %u %i %c %k", {"--new-window", "ADDR"}},
        {browser, {"ADDR"}},
        {"\"" + browser + "\" \"--class=a b\" %f", {"--class=a b", "ADDR"}},
        {browser + " 100%% %u", {"100%", "ADDR"}},
    };
    for (const Case& c : cases) {
        const auto command = DesktopBrowserLauncher::ExecCommand(c.exec, "ADDR");
        ASSERT_TRUE(command.has_value()) << c.exec.toStdString();
        EXPECT_EQ(command->program, browser);
        EXPECT_EQ(command->arguments, c.arguments) << c.exec.toStdString();
    }
    EXPECT_FALSE(DesktopBrowserLauncher::ExecCommand(dir.filePath("none") + " %u", "ADDR").has_value());
    EXPECT_FALSE(DesktopBrowserLauncher::ExecCommand("", "ADDR").has_value());
}

// A desktop of our own: a PATH with a fake xdg-mime, applications in the
// test data folder, and a browser that logs what it was given.
class BrowserDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        bin = dir.filePath("bin");
        QDir().mkpath(bin);
        log = dir.filePath("browser.log");
        browser = bin + "/fakebrowser";
        // The path of the log is written into the script itself, so this browser needs no variable
        // to find it.
        WriteScript(browser, "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; echo END; } > \""
                                 + log.toLocal8Bit() + "\"\n");
        apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(apps);
        // The applications folder is shared by tests that run at the same
        // time in other processes: each uses an entry of its own.
        entry = QStringLiteral("km-fake-browser-%1.desktop").arg(QCoreApplication::applicationPid()).toLocal8Bit();
    }
    // The applications folder lies outside dir, so the entry is not removed along with it.
    void TearDown() override { QFile::remove(apps + "/" + entry); }

    // The fake gives the same answer whatever it is asked, and can be rewritten in the middle of a
    // test. The answer stands in single quotes and must not contain one.
    void NameDefault(const QByteArray& answer) { WriteScript(bin + "/xdg-mime", "echo '" + answer + "'\n"); }
    void WriteEntry(const QByteArray& exec)
    {
        QFile f(apps + "/" + entry);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Desktop Entry]\nType=Application\nName=Fake\nExec=" + exec + "\n");
    }

    QTemporaryDir dir;
    QString bin, log, browser, apps;
    QByteArray entry;
};

TEST_F(BrowserDesktop, NothingNamedMeansNoBrowser)
{
    NameDefault("");
    // The folder of the fake comes first, so its xdg-mime is found before an installed one.
    ScopedEnv path("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
    // A null value unsets BROWSER, so a setting of the user who runs the tests cannot supply a
    // browser.
    ScopedEnv var("BROWSER", QByteArray());
    DesktopBrowserLauncher launcher;
    EXPECT_FALSE(launcher.IsBrowserFound());
    EXPECT_FALSE(launcher.OpenAddress("https://example.org"));
}

TEST_F(BrowserDesktop, EntryWhoseFileIsMissingIsNoBrowser)
{
    NameDefault(entry);
    WriteEntry((dir.filePath("gone") + " %u").toLocal8Bit());
    ScopedEnv path("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
    ScopedEnv var("BROWSER", QByteArray());
    DesktopBrowserLauncher launcher;
    EXPECT_FALSE(launcher.IsBrowserFound());
    // Now the desktop names an entry that has no file, where before the entry existed but its
    // program did not.
    NameDefault("no-such-entry.desktop");
    EXPECT_FALSE(launcher.IsBrowserFound());
}

TEST_F(BrowserDesktop, DesktopEntryOpensTheAddressAsOneArgument)
{
    NameDefault(entry);
    WriteEntry(browser.toLocal8Bit() + " --new-window %u");
    ScopedEnv path("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
    ScopedEnv var("BROWSER", QByteArray());
    DesktopBrowserLauncher launcher;
    ASSERT_TRUE(launcher.IsBrowserFound());
    ASSERT_TRUE(launcher.OpenAddress("-a b; rm -rf x"));
    EXPECT_EQ(WaitForLog(log), QByteArray("2\n[--new-window]\n[http://-a b; rm -rf x]\nEND\n"));
}

TEST_F(BrowserDesktop, BrowserVariableWhenTheDesktopNamesNone)
{
    NameDefault("");
    ScopedEnv path("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
    // BROWSER holds a list separated by colons, and a program that does not exist is passed over
    // for the next one.
    ScopedEnv var("BROWSER", ("/no/such:" + browser).toLocal8Bit());
    DesktopBrowserLauncher launcher;
    ASSERT_TRUE(launcher.IsBrowserFound());
    ASSERT_TRUE(launcher.OpenAddress("https://example.org/?q=1&r=2"));
    EXPECT_EQ(WaitForLog(log), QByteArray("1\n[https://example.org/?q=1&r=2]\nEND\n"));
    // The same launcher found a browser a moment ago, so its answer must follow the variable and
    // not be kept from the earlier call.
    ScopedEnv none("BROWSER", "/no/such/browser");
    EXPECT_FALSE(launcher.IsBrowserFound());
}

} // namespace
