/*
 * Checks over real Unix sockets how a second start passes its arguments and folder to the instance
 * that already listens, and when it must pass nothing. The sending side learns from the result of
 * HandOver whether they were taken, and the listening side reports them through startedAgain. The
 * cases are a live listener, an empty path, a socket left by a dead process, and a listener under
 * another user id, for which a forked child plays the other user.
 */
#include "OwnNamespace.h"
#include "frame/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <future>

namespace {

// A Unix socket bound at path; listening when listen is set, else left as a
// crash leaves one (a file nobody answers on). Returns the descriptor.
int BindAt(const QString& path, bool listen)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The braces zero the structure, so the copied name ends in a zero byte and bind can be given
    // the full size. The name has to be shorter than sun_path.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), name.size());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || (listen && ::listen(fd, 4) != 0))
        return -1;
    return fd;
}

QString ModeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("missing");
    // The mask drops the file type bits and base 8 gives the usual notation, so a socket with mode
    // 0600 reads "600 socket".
    return QString::number(status.st_mode & 07777, 8) + (S_ISSOCK(status.st_mode) ? " socket" : " other");
}

TEST(SingleInstance, HandsTheCommandLineToTheKeeperListening)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keeper"));
    SingleInstance first(path);
    ASSERT_TRUE(first.Listen());
    EXPECT_EQ(ModeOf(path), QStringLiteral("600 socket"));
    QSignalSpy started(&first, &SingleInstance::startedAgain);

    // The second start waits for its answer, which the first gives from its event loop.
    std::future<bool> taken = std::async(std::launch::async, [&] {
        SingleInstance second(path);
        return second.HandOver({QStringLiteral("@doc é.kmd"), QStringLiteral("@QUIET")}, QStringLiteral("/home/ü"));
    });
    // Polls with a zero timeout while the event loop runs. A blocking get() here would stop the
    // loop that first needs to answer, and both sides would wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(taken.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.count() == 1; }));
    EXPECT_EQ(started[0][0].toStringList(), (QStringList{QStringLiteral("@doc é.kmd"), QStringLiteral("@QUIET")}));
    EXPECT_EQ(started[0][1].toString(), QStringLiteral("/home/ü"));
}

TEST(SingleInstance, NothingListeningIsNoHandOverAndAStaleSocketIsReplaced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("keeper"));
    EXPECT_FALSE(SingleInstance(path).HandOver({}, QStringLiteral("/")));

    // Closing the descriptor does not remove the socket file, so the path still exists but refuses
    // connections.
    const int crashed = BindAt(path, false);
    ASSERT_GE(crashed, 0);
    ::close(crashed);
    // Only the word after the mode is compared, because the mode bind gives depends on the umask.
    ASSERT_EQ(ModeOf(path).section(' ', 1), QStringLiteral("socket"));
    EXPECT_FALSE(SingleInstance(path).HandOver({}, QStringLiteral("/")));
    SingleInstance next(path);
    EXPECT_TRUE(next.Listen());
    EXPECT_EQ(ModeOf(path), QStringLiteral("600 socket"));
}

TEST(SingleInstance, AnotherUsersSocketGetsNothingAndStays)
{
    KEYMARSH_IN_OWN_NAMESPACE_WITH_SECOND_USER();
    QTemporaryDir folder;
    // A shared folder, as a runtime folder in /tmp could be.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 01777), 0);
    const QString path = folder.filePath(QStringLiteral("keeper"));

    // The child says through ready that it listens, and sends back through heard how many bytes it
    // received.
    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // The group is changed first, since the right to do so goes with the user id. The child leaves
    // by _exit so that it does not run the parent's cleanup, such as removing the folder.
    if (other == 0) {
        // The other user's listener: counts what a connection sends until it ends.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = BindAt(path, true);
        if (fd < 0)
            ::_exit(3);
        char one = 1;
        if (::write(ready[1], &one, 1) != 1)
            ::_exit(4);
        const int peer = ::accept(fd, nullptr, nullptr);
        long total = 0;
        char buffer[256];
        ssize_t n;
        while (peer >= 0 && (n = ::read(peer, buffer, sizeof buffer)) > 0)
            total += n;
        if (::write(heard[1], &total, sizeof total) != sizeof total)
            ::_exit(5);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(heard[1]);
    char one = 0;
    // With the parent's write ends closed, a child that dies early makes this read return 0
    // instead of blocking.
    ASSERT_EQ(::read(ready[0], &one, 1), 1);

    EXPECT_FALSE(SingleInstance(path).HandOver({QStringLiteral("@secret.kmd")}, QStringLiteral("/home")));
    // Starts at -1 so that a failed read cannot pass for zero bytes heard.
    long total = -1;
    EXPECT_EQ(::read(heard[0], &total, sizeof total), static_cast<ssize_t>(sizeof total));
    EXPECT_EQ(total, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_EQ(status, 0);

    // Its socket is not taken over either: the keeper runs without one.
    SingleInstance keeper(path);
    EXPECT_FALSE(keeper.Listen());
    struct stat after {};
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &after), 0);
    EXPECT_EQ(after.st_uid, 65534u);
}

} // namespace
