// kmtool-clip SECONDS: the text on standard input goes on the clipboard,
// marked secret for clipboard managers, for SECONDS. Then, if the clipboard
// still holds it, what was there before comes back (every format of it) and
// is served until another program copies; with nothing before, the clipboard
// is emptied. The first line on standard output is "ready" once the text is
// on the clipboard, or why it is not.

#include "ProcessGuard.h"
#include "SafeFile.h"
#include "SecureWipe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Answer(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // kmtool waits for the end of this pipe; the helper lives on without it.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, STDOUT_FILENO);
        ::close(null);
    }
}

// The text, at most as long as a document can be.
QByteArray ReadAll()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const size_t want = size_t(qMin<qint64>(qint64(sizeof buffer), SafeFile::kMaxDocumentBytes - bytes.size()));
        const ssize_t n = want ? ::read(STDIN_FILENO, buffer, want) : 0;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

} // namespace

int main(int argc, char* argv[])
{
    KeepSecretsOutOfCoreDumps();
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    if (seconds < 1) {
        Answer("kmtool-clip SECONDS: the text on standard input");
        return 2;
    }
    QByteArray secret = ReadAll();
    // On Wayland too the clipboard is reached through XWayland: a Wayland
    // client may set the selection only while one of its windows has focus.
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        Answer("DISPLAY is not set");
        return 1;
    }
    QGuiApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();

    auto* before = new QMimeData;
    if (const QMimeData* now = clipboard->mimeData())
        for (const QString& format : now->formats())
            before->setData(format, now->data(format));
    const bool hadBefore = !before->formats().isEmpty();

    auto* ours = new QMimeData;
    ours->setText(QString::fromUtf8(secret));
    ours->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    Forget(secret);
    clipboard->setMimeData(ours);
    if (!clipboard->ownsClipboard()) {
        Answer("the display refused the clipboard");
        return 1;
    }
    Answer("ready");

    bool restored = false;
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [&] {
        // Another program copied: its copy is never touched.
        if (!clipboard->ownsClipboard())
            app.quit();
    });
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] {
        if (!clipboard->ownsClipboard() || restored) {
            app.quit();
            return;
        }
        restored = true;
        if (hadBefore) {
            clipboard->setMimeData(before);
        } else {
            delete before;
            clipboard->clear();
            app.quit();
        }
    });
    return app.exec();
}
