// clip on a real X server, read back with xclip as another program would.

#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "OwnNamespace.h"
#include "WaitUntil.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A display that takes connections and never says a word: an abstract
// socket where X11 clients look for display :N.
class SilentDisplay {
public:
    SilentDisplay()
    {
        for (int n = 90; n < 300 && listening_ < 0; ++n) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(n);
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
            if (::bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(s, 8) == 0) {
                listening_ = s;
                name_ = ":" + QString::number(n);
            } else {
                ::close(s);
            }
        }
    }
    ~SilentDisplay()
    {
        for (int fd : std::as_const(clients_))
            ::close(fd);
        if (listening_ >= 0)
            ::close(listening_);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;
    QString Name() const { return name_; }
    // Whether a client connected within ms; it is held, unanswered.
    bool Connected(int ms)
    {
        pollfd p{listening_, POLLIN, 0};
        if (listening_ < 0 || ::poll(&p, 1, ms) != 1)
            return false;
        const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
            clients_ << client;
        return client >= 0;
    }

private:
    int listening_ = -1;
    QString name_;
    QList<int> clients_;
};

// What each open descriptor of a process names, by number.
QMap<int, QString> Descriptors(pid_t pid)
{
    QMap<int, QString> open;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(folder).entryList(QDir::Files | QDir::System)) {
        char target[4096];
        const ssize_t n = ::readlink(QFile::encodeName(folder + '/' + fd).constData(), target, sizeof target);
        if (n > 0)
            open.insert(fd.toInt(), QString::fromLocal8Bit(target, n));
    }
    return open;
}

bool Exists(pid_t pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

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
        // xclip converts the text by the locale; kmtool's messages are
        // compared in English, whatever language the caller prefers.
        env.insert("LC_ALL", "C.UTF-8");
        env.remove("LANGUAGE");
        env.insert("XDG_CONFIG_HOME", config.path());
        AccountDocument d;
        d.AddEntry({"bank", "alice", "S3cr3t!\xe9", "https://bank.example", "current"});
        d.AddEntry({"alpha", "bob", "Alpha-pw", "", ""});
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
    // The clip helpers alive (not zombies) whose parent is parent: once
    // kmtool has returned, this process.
    static QList<pid_t> Helpers(pid_t parent = ::getpid())
    {
        QList<pid_t> found;
        for (QDirIterator it("/proc"); it.hasNext();) {
            const QByteArray stat = ReadBytes(it.next() + "/stat");
            const qsizetype close = stat.lastIndexOf(')');
            const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
            if (stat.contains("(kmtool-clip)") && fields.size() > 1 && fields[0] != "Z" && fields[1].toInt() == parent)
                found << pid_t(stat.left(stat.indexOf(' ')).toInt());
        }
        return found;
    }
    // The clip helper left by the last kmtool, 0 when there is none.
    static pid_t Helper(pid_t parent = ::getpid())
    {
        const QList<pid_t> found = Helpers(parent);
        return found.isEmpty() ? 0 : found.first();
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

    // The copies of the first account's password in the helper's memory, as
    // tests/e2e/memscan.py counts them: "PASSWORD utf16 N latin1 N utf8 N".
    QByteArray Copies(pid_t helper)
    {
        return Run("python3", {KEYMARSH_SOURCE_DIR "/tests/e2e/memscan.py", QString::number(helper),
                               QString::fromUtf8("S3cr3t!\xc3\xa9")})
            .out;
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

// A secret on the clipboard before (another kmtool's, or the keeper's copy,
// both marked for clipboard managers) had a time of its own: after kmtool's
// time the clipboard is empty, and no helper serves it on.
TEST_F(KmtoolClip, ASecretBeforeIsClearedNotPutBack)
{
    const char* owners[] = {"another kmtool clip", "the keeper's copy"};
    for (const char* owner : owners) {
        SCOPED_TRACE(owner);
        QProcess keeper;
        pid_t first = 0;
        if (owner == owners[0]) {
            const Outcome alpha = Run(KMTOOL_PATH, {"clip", doc, "alpha", "--seconds", "30"}, "abcd\n");
            ASSERT_EQ(alpha.code, 0) << alpha.err.constData();
            first = Helper();
            ASSERT_GT(first, 0);
        } else {
            keeper.setProcessEnvironment(env);
            keeper.start(CLIP_OWNER_PATH, {"Alpha-pw"});
            ASSERT_TRUE(keeper.waitForReadyRead(10000));
            ASSERT_EQ(keeper.readLine(), "ready\n");
        }
        ASSERT_EQ(Clipboard(), "Alpha-pw");
        ASSERT_EQ(Clipboard("x-kde-passwordManagerHint"), "secret");

        QElapsedTimer t;
        t.start();
        const Outcome beta = Run(KMTOOL_PATH, {"clip", doc, "bank", "--seconds", "2"}, "abcd\n");
        ASSERT_EQ(beta.code, 0) << beta.err.constData();
        EXPECT_EQ(Clipboard(), "S3cr3t!\xc3\xa9");
        pid_t second = 0;
        for (pid_t helper : Helpers())
            if (helper != first)
                second = helper;
        ASSERT_GT(second, 0);
        // Its clipboard taken, the first owner serves nothing more.
        if (first)
            EXPECT_TRUE(HelperEnds(first, 5000));
        else
            EXPECT_TRUE(keeper.waitForFinished(5000));
        EXPECT_TRUE(HelperEnds(second, 8000));
        EXPECT_GE(t.elapsed(), 2000);
        EXPECT_EQ(Clipboard(), "");
        EXPECT_EQ(Clipboard("TARGETS"), "");
        EXPECT_EQ(Helpers(), QList<pid_t>());
    }
}

// The helper outlives kmtool on the clipboard's behalf only: it holds no
// descriptor of kmtool's caller and no working folder.
TEST_F(KmtoolClip, TheHelperKeepsNothingOfItsCaller)
{
    // Only a process that may trace the helper (it is undumpable) sees its
    // descriptors: the test is root over it in a namespace of its own.
    KEYMARSH_IN_OWN_NAMESPACE();
    const QString held = dir.filePath("held open");
    WriteBytes(held, "x");
    // Inherited by kmtool, as a caller's lock or terminal would be.
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const Outcome r = Run(KMTOOL_PATH, {"clip", doc, "bank", "--seconds", "30"}, "abcd\n");
    ::close(fd);
    ASSERT_EQ(r.code, 0) << r.err.constData();
    const pid_t helper = Helper();
    ASSERT_GT(helper, 0);
    const QMap<int, QString> open = Descriptors(helper);
    EXPECT_EQ(open.value(0), "/dev/null");
    EXPECT_EQ(open.value(1), "/dev/null");
    EXPECT_EQ(open.value(2), "/dev/null");
    EXPECT_FALSE(open.values().contains(held)) << QStringList(open.values()).join(' ').toStdString();
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(helper)).symLinkTarget(), "/");
    Copy("copied later");
    EXPECT_TRUE(HelperEnds(helper, 5000));
}

// A display that accepts but never answers: kmtool fails after its wait, or
// is killed meanwhile, and the helper, which holds the password, ends with it.
TEST_F(KmtoolClip, TheHelperEndsWithKmtoolOnASilentDisplay)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    const QString held = dir.filePath("held open");
    WriteBytes(held, "x");
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "kmtool killed" : "kmtool gives up");
        SilentDisplay display;
        ASSERT_FALSE(display.Name().isEmpty());
        QProcessEnvironment silent = env;
        silent.insert("DISPLAY", display.Name());
        QProcess kmtool;
        kmtool.setProcessEnvironment(silent);
        QElapsedTimer t;
        t.start();
        kmtool.start(KMTOOL_PATH, {"clip", doc, "bank", "--seconds", "2"});
        ASSERT_TRUE(kmtool.waitForStarted(10000));
        kmtool.write("abcd\n");
        ASSERT_TRUE(kmtool.waitForBytesWritten(10000));
        kmtool.closeWriteChannel();
        ASSERT_TRUE(display.Connected(10000)) << kmtool.readAllStandardError().constData();
        pid_t helper = 0;
        ASSERT_TRUE(WaitUntil([&] { return (helper = Helper(pid_t(kmtool.processId()))) > 0; }));
        const QByteArray program = ReadBytes(QStringLiteral("/proc/%1/cmdline").arg(helper)).split('\0').first();
        // kmtool holds what its caller gave it; the helper none of it.
        EXPECT_TRUE(Descriptors(pid_t(kmtool.processId())).values().contains(held));
        const QMap<int, QString> open = Descriptors(helper);
        EXPECT_EQ(open.value(2), "/dev/null");
        EXPECT_FALSE(open.values().contains(held)) << QStringList(open.values()).join(' ').toStdString();
        if (killed) {
            ::kill(pid_t(kmtool.processId()), SIGKILL);
            ASSERT_TRUE(kmtool.waitForFinished(10000));
            EXPECT_TRUE(HelperEnds(helper, 5000));
        } else {
            ASSERT_TRUE(kmtool.waitForFinished(30000));
            EXPECT_GE(t.elapsed(), 10000);
            EXPECT_EQ(kmtool.exitCode(), 3);
            EXPECT_EQ(kmtool.readAllStandardError(), "kmtool: no clipboard: " + program + " gave no answer\n");
            // Gone before kmtool's failure was.
            EXPECT_FALSE(Exists(helper));
        }
        if (Exists(helper))
            ::kill(helper, SIGKILL);
    }
    ::close(fd);
}

// After its time the helper serves what was there before, and holds no
// copy of the password in any form, however it was asked for meanwhile.
TEST_F(KmtoolClip, NoCopyOfThePasswordStaysAfterItsTime)
{
    // The helper's memory is read from outside; it is undumpable, so the
    // test is root over it in a namespace of its own.
    KEYMARSH_IN_OWN_NAMESPACE();
    Copy("what was there");
    const Outcome r = Run(KMTOOL_PATH, {"clip", doc, "bank", "--seconds", "2"}, "abcd\n");
    ASSERT_EQ(r.code, 0) << r.err.constData();
    const pid_t helper = Helper();
    ASSERT_GT(helper, 0);
    EXPECT_EQ(Clipboard(), "S3cr3t!\xc3\xa9");
    EXPECT_EQ(Clipboard("STRING"), "S3cr3t!\xe9");
    EXPECT_EQ(Clipboard("TEXT"), "S3cr3t!\xe9");
    EXPECT_EQ(Clipboard("text/plain"), "S3cr3t!\xc3\xa9");
    // The scan sees the password while it is served.
    const QByteArray served = Copies(helper);
    EXPECT_TRUE(served.startsWith("S3cr3t!\xc3\xa9 ")) << served.constData();
    EXPECT_FALSE(served.endsWith(" utf16 0 latin1 0 utf8 0\n")) << served.constData();
    ASSERT_TRUE(WaitFor("what was there", 6000));
    ASSERT_TRUE(HelperRuns(helper));
    EXPECT_EQ(Copies(helper), "S3cr3t!\xc3\xa9 utf16 0 latin1 0 utf8 0\n");
    Copy("copied later");
    EXPECT_TRUE(HelperEnds(helper, 5000));
}

} // namespace
