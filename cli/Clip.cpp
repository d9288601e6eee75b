// clip: the clipboard belongs to the desktop's display server, and on X11 its
// content lives only as long as a program serves it. kmtool stays a Qt Core
// program; a small helper beside it (kmtool-clip, Qt Gui) owns the clipboard
// for the time, puts back what was there (unless it was another secret) and
// serves that until another program copies.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/Kmtool.h"

#include "core/SecureWipe.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace KmtoolExit;

namespace {

// The keeper's hiding time; one that never hides gives the setting's default.
int HidingSeconds()
{
    Settings settings;
    SettingsStore().Read(settings);
    return settings.AutoHide >= 1 ? settings.AutoHide : Settings().AutoHide;
}

QString HelperPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(KMTOOL_CLIP_HELPER);
}

// Starts the helper in a session of its own, hands it the text and waits for
// its first line: "ready", or why the clipboard could not be had. Without
// "ready" the helper is ended before kmtool fails.
QString RunHelper(const QByteArray& text, int seconds)
{
    const QByteArray program = QFile::encodeName(HelperPath());
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0)
        return QCoreApplication::translate("kmtool", "cannot start %1").arg(HelperPath());
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return QCoreApplication::translate("kmtool", "cannot start %1").arg(HelperPath());
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    const QByteArray secondsText = QByteArray::number(seconds);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(secondsText.constData()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(in[1]);
        ::close(out[0]);
        return QCoreApplication::translate("kmtool", "cannot start %1: %2")
            .arg(HelperPath(), QString::fromLocal8Bit(std::strerror(spawned)));
    }
    // A helper that ends early must not end kmtool with it.
    std::signal(SIGPIPE, SIG_IGN);
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(in[1], text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(in[1]);

    // The helper's first line, within a time: a display that accepts but
    // never answers must not hold kmtool, nor the helper with the secret.
    QByteArray answer;
    const QDeadlineTimer deadline(10000);
    char buffer[256];
    while (!answer.contains('\n') && !deadline.hasExpired()) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    ::close(out[0]);
    const QString line = QString::fromUtf8(answer.left(answer.indexOf('\n')));
    if (line == QLatin1String("ready"))
        return line;
    // kmtool fails, and the helper ends with it.
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return line.isEmpty() ? QStringLiteral("%1 gave no answer").arg(HelperPath()) : line;
}

} // namespace

int Clip(const ParsedArguments& parsed)
{
    const QString command = QStringLiteral("clip");
    const QString path = parsed.positional[0], name = parsed.positional[1];
    const AccountField field = parsed.Has(QStringLiteral("field")) ? *FieldNamed(parsed.Value(QStringLiteral("field")))
                                                                   : AccountField::Password;
    int seconds = 0;
    if (parsed.Has(QStringLiteral("seconds"))) {
        bool ok = false;
        seconds = parsed.Value(QStringLiteral("seconds")).toInt(&ok);
        if (!ok || seconds < 1)
            return UsageError(command, QCoreApplication::translate("kmtool", "--seconds takes a number from 1 up"));
    } else {
        seconds = HidingSeconds();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return Fail(FileProblem, QCoreApplication::translate(
                                     "kmtool", "no clipboard: DISPLAY is not set (clip needs X11, or XWayland on "
                                               "Wayland)"));

    const Opened opened = OpenDocument(path);
    if (opened.error)
        return opened.error;
    const int i = FindNamed(opened.document, name);
    if (i < 0)
        return NoSuchAccount(name);
    QByteArray text = Screen(opened.document.List(field).at(i)).toUtf8();
    const QString answer = RunHelper(text, seconds);
    Forget(text);
    if (answer != QLatin1String("ready"))
        return Fail(FileProblem, QCoreApplication::translate("kmtool", "no clipboard: %1").arg(answer));
    if (isatty(STDERR_FILENO))
        Fail(Done, QCoreApplication::translate("kmtool", "the %1 of '%2' is on the clipboard for %3 seconds")
                       .arg(FieldName(field), Screen(opened.document.Accounts().at(i)))
                       .arg(seconds));
    return Done;
}
