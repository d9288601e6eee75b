// clip on a real X server, read back with xclip as another program would.

#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class KmtoolClip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The helper kmtool leaves behind becomes this process's child, so a
        // case can wait for its end.
        ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        xvfb.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        ASSERT_TRUE(xvfb.waitForStarted(10000));
        QByteArray number;
        while (!number.contains('\n') && xvfb.waitForReadyRead(10000))
            number += xvfb.readAllStandardOutput();
        ASSERT_FALSE(number.trimmed().isEmpty());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", ":" + QString::fromLatin1(number.trimmed()));
        // xclip converts the text by the locale.
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("XDG_CONFIG_HOME", config.path());
        AccountDocument d;
        d.AddEntry({"bank", "alice", "S3cr3t!\xe9", "https://bank.example", "current"});
        WriteDocument(doc, d, "abcd");
    }
    void TearDown() override
    {
        xvfb.terminate();
        xvfb.waitForFinished(10000);
    }
    Outcome Run(const QString& program, const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        p.setProcessEnvironment(env);
        return RunProcess(p, program, args, input);
    }
    // What the clipboard holds as target, or the failure's empty output.
    QByteArray Clipboard(const char* target = "UTF8_STRING")
    {
        return Run("xclip", {"-selection", "clipboard", "-o", "-t", target}).out;
    }
    void Copy(const QByteArray& text)
    {
        // xclip stays in the background serving it, as a desktop program would.
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start("xclip", {"-selection", "clipboard", "-i"});
        ASSERT_TRUE(p.waitForStarted(10000));
        p.write(text);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(10000));
        ASSERT_TRUE(WaitFor(text));
    }
    bool WaitFor(const QByteArray& text, int ms = 5000)
    {
        return WaitUntil([&] { return Clipboard() == text; }, ms);
    }
    // The clip helper left by the last kmtool, 0 when there is none.
    static pid_t Helper()
    {
        for (QDirIterator it("/proc"); it.hasNext();) {
            const QByteArray stat = ReadBytes(it.next() + "/stat");
            const qsizetype close = stat.lastIndexOf(')');
            const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
            if (stat.contains("(kmtool-clip)") && fields.size() > 1 && fields[1].toInt() == ::getpid())
                return pid_t(stat.left(stat.indexOf(' ')).toInt());
        }
        return 0;
    }
    // Whether the helper runs on (it is not a zombie either).
    static bool HelperRuns(pid_t helper) { return helper > 0 && ::waitpid(helper, nullptr, WNOHANG) == 0; }
    static bool HelperEnds(pid_t helper, int ms)
    {
        return helper > 0 && WaitUntil([&] { return ::waitpid(helper, nullptr, WNOHANG) == helper; }, ms);
    }
    void WriteSettings(const QByteArray& options)
    {
        ASSERT_TRUE(QDir().mkpath(config.filePath("Orlenbrook")));
        WriteBytes(config.filePath("Orlenbrook/Keymarsh 2000.conf"), "[Options]\n" + options);
    }

    QProcess xvfb;
    QProcessEnvironment env;
    QTemporaryDir dir, config;
    QString doc = dir.filePath("doc.kmd");
};

TEST_F(KmtoolClip, MarkedSecretAndPutBackAfterTheTime)
{
    Copy("what was there");
    QElapsedTimer t;
    t.start();
    const Outcome r = Run(KMTOOL_PATH, {"clip", doc, "BANK", "--seconds", "2"}, "abcd\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "");
    // kmtool does not wait for the time; the helper does.
    EXPECT_LT(t.elapsed(), 1500);
    EXPECT_EQ(Clipboard(), "S3cr3t!\xc3\xa9");
    const QList<QByteArray> targets = Clipboard("TARGETS").split('\n');
    EXPECT_TRUE(targets.contains("x-kde-passwordManagerHint")) << Clipboard("TARGETS").constData();
    EXPECT_EQ(Clipboard("x-kde-passwordManagerHint"), "secret");
    const pid_t helper = Helper();
    ASSERT_TRUE(WaitFor("what was there", 6000));
    EXPECT_GE(t.elapsed(), 2000);
    // Put back, the old text is served on, without the mark, until another program copies.
    EXPECT_TRUE(HelperRuns(helper));
    EXPECT_EQ(Clipboard(), "what was there");
    EXPECT_FALSE(Clipboard("TARGETS").contains("x-kde-passwordManagerHint"));
    Copy("copied later");
    EXPECT_TRUE(HelperEnds(helper, 5000));
}

TEST_F(KmtoolClip, AnotherProgramsCopyIsNeverTouched)
{
    const Outcome r = Run(KMTOOL_PATH, {"clip", doc, "bank", "-s2", "--field=user"}, "abcd\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(Clipboard(), "alice");
    const pid_t helper = Helper();
    Copy("copied meanwhile");
    // Its copy taken, the helper has nothing more to do; once it has ended it touches nothing.
    EXPECT_TRUE(HelperEnds(helper, 5000));
    EXPECT_EQ(Clipboard(), "copied meanwhile");
}

TEST_F(KmtoolClip, NothingBeforeLeavesItEmptyAndTheDefaultIsTheHidingTime)
{
    // Two seconds: a loaded machine may take one before the first look.
    WriteSettings("Auto%20Hide=2\n");
    const Outcome r = Run(KMTOOL_PATH, {"clip", doc, "bank", "-f", "url"}, "abcd\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(Clipboard(), "https://bank.example");
    EXPECT_TRUE(WaitFor("", 6000));
}

TEST_F(KmtoolClip, Refusals)
{
    const QByteArray before = "kept";
    Copy(before);
    const std::tuple<QStringList, int, QByteArray> cases[] = {
        {{"clip", doc, "boat"}, 4, "kmtool: no account matches 'boat'\n"},
        {{"clip", doc, "bank", "--seconds", "0"},
         2,
         "kmtool: --seconds takes a number from 1 up\nTry 'kmtool clip --help'.\n"},
        {{"clip", doc, "bank", "--field", "pass"},
         2,
         "kmtool: --field takes account, user, password, url or description\nTry 'kmtool clip --help'.\n"},
        {{"clip", doc, "bank"}, 1, "kmtool: wrong password\n"},
    };
    for (const auto& [args, code, err] : cases) {
        const Outcome r = Run(KMTOOL_PATH, args, code == 1 ? "abce\n" : "abcd\n");
        EXPECT_EQ(r.code, code);
        EXPECT_EQ(r.err, err);
        EXPECT_EQ(Clipboard(), before);
    }
    env.remove("DISPLAY");
    const Outcome none = Run(KMTOOL_PATH, {"clip", doc, "bank"}, "abcd\n");
    EXPECT_EQ(none.code, 3);
    EXPECT_EQ(none.err, "kmtool: no clipboard: DISPLAY is not set (clip needs X11, or XWayland on Wayland)\n");
}

} // namespace
