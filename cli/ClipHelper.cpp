// kmtool-clip SECONDS: the text on standard input goes on the clipboard,
// marked secret for clipboard managers, for SECONDS. Then, if the clipboard
// still holds it, what was there before comes back (every format of it) and
// is served until another program copies; with nothing before, or with
// another secret before (content marked for clipboard managers, such as the
// keeper's or another kmtool's copy), the clipboard is emptied. The first line
// on standard output is "ready" once the text is on the clipboard, or why it
// is not. Until then the helper ends with kmtool.

#include "core/ProcessGuard.h"
#include "core/SafeFile.h"
#include "core/SecureWipe.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace {

const QString kHint = QStringLiteral("x-kde-passwordManagerHint");
const QString kText = QStringLiteral("text/plain");

void ToNull(int fd, int flags)
{
    const int null = ::open("/dev/null", flags | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, fd);
        ::close(null);
    }
}

void Answer(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    // kmtool waits for the end of this pipe; the helper lives on without it.
    ToNull(STDOUT_FILENO, O_WRONLY);
}

// The text, at most as long as a document can be. Grown by hand, since a
// reallocation would leave the old copy behind unwiped.
QByteArray ReadAll()
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const size_t want = size_t(qMin<qint64>(qint64(sizeof buffer), SafeFile::kMaxDocumentBytes - bytes.size()));
        const ssize_t n = want ? ::read(STDIN_FILENO, buffer, want) : 0;
        if (n <= 0)
            break;
        if (bytes.size() + n > bytes.capacity()) {
            QByteArray grown;
            grown.reserve(qMax(2 * bytes.capacity(), bytes.size() + n));
            grown.append(bytes.constData(), bytes.size());
            Forget(bytes);
            bytes = std::move(grown);
        }
        bytes.append(buffer, n);
    }
    explicit_bzero(buffer, sizeof buffer);
    return bytes;
}

// The secret as the clipboard serves it: UTF-8 bytes handed out shared, so
// that serving a request makes no copy, and wiped when Qt drops the data
// (at the end of the time, or when another program copies).
class SecretText : public QMimeData {
public:
    explicit SecretText(QByteArray utf8) : utf8_(std::move(utf8)) {}
    ~SecretText() override { Forget(utf8_); }
    QStringList formats() const override { return {kText, kHint}; }
    bool hasFormat(const QString& format) const override { return format == kText || format == kHint; }
    // The text in Latin-1, for the caller to wipe; what Latin-1 cannot
    // hold becomes "?", as Qt has it.
    QByteArray Latin1() const
    {
        QString text = QString::fromUtf8(utf8_);
        QByteArray latin1 = text.toLatin1();
        ForgetShown(text);
        return latin1;
    }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        if (format == kText)
            return utf8_;
        if (format == kHint)
            return QByteArrayLiteral("secret");
        return {};
    }

private:
    QByteArray utf8_;
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

// Asked for the secret in Latin-1 (STRING, or TEXT, which leaves the
// encoding to the owner), Qt converts it through copies it frees unwiped;
// those requests are answered here from copies wiped at once.
class Latin1Answers : public QAbstractNativeEventFilter {
public:
    Latin1Answers(xcb_connection_t* connection, SecretText* secret)
        : connection_(connection), secret_(secret), clipboard_(Atom(connection, "CLIPBOARD")),
          text_(Atom(connection, "TEXT"))
    {
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !secret_)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request->selection != clipboard_ || (request->target != XCB_ATOM_STRING && request->target != text_))
            return false;
        // An obsolete requestor names no property: the target stands for it.
        const xcb_atom_t property = request->property != XCB_NONE ? request->property : request->target;
        QByteArray latin1 = secret_->Latin1();
        // A text too long for one request goes by Qt's incremental transfer.
        if (latin1.size() > kOneRequest) {
            Forget(latin1);
            return false;
        }
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, XCB_ATOM_STRING, 8,
                            uint32_t(latin1.size()), latin1.constData());
        Forget(latin1);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request->time;
        notify.requestor = request->requestor;
        notify.selection = request->selection;
        notify.target = request->target;
        notify.property = property;
        xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
        return true;
    }

private:
    // Far below the smallest request a display takes (256 KiB).
    static constexpr qsizetype kOneRequest = 64 * 1024;
    xcb_connection_t* connection_;
    // Gone once Qt drops the data; then Qt answers for what it serves.
    QPointer<SecretText> secret_;
    xcb_atom_t clipboard_, text_;
};

} // namespace

int main(int argc, char* argv[])
{
    KeepSecretsOutOfCoreDumps();
    // A helper that outlives kmtool keeps nothing of its caller's: no
    // descriptor (a document's lock, a terminal), no working folder.
    ::close_range(3, ~0U, 0);
    if (::chdir("/") != 0)
        return 1;
    // Until the clipboard is had, the helper is kmtool's: when kmtool ends
    // (it gave up, or was killed), so does the helper, with the secret.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    pollfd toKmtool{STDOUT_FILENO, 0, 0};
    if (::poll(&toKmtool, 1, 0) < 0 || (toKmtool.revents & (POLLERR | POLLHUP | POLLNVAL)))
        return 1;

    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    if (seconds < 1) {
        Answer("kmtool-clip SECONDS: the text on standard input");
        return 2;
    }
    QByteArray secret = ReadAll();
    ToNull(STDIN_FILENO, O_RDONLY);
    // On Wayland too the clipboard is reached through XWayland: a Wayland
    // client may set the selection only while one of its windows has focus.
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        Forget(secret);
        Answer("DISPLAY is not set");
        return 1;
    }
    QGuiApplication app(argc, argv);
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Another secret is never taken, so never put back: it had a time of
    // its own, which has no end once this helper serves it.
    auto* before = new QMimeData;
    const QMimeData* now = clipboard->mimeData();
    const QStringList formats = now ? now->formats() : QStringList();
    if (!formats.contains(kHint))
        for (const QString& format : formats)
            before->setData(format, now->data(format));
    const bool putBack = !before->formats().isEmpty();

    auto* ours = new SecretText(std::exchange(secret, {}));
    clipboard->setMimeData(ours);
    if (!clipboard->ownsClipboard()) {
        Answer("the display refused the clipboard");
        return 1;
    }
    const auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        Answer("no X11 connection");
        return 1;
    }
    Latin1Answers latin1(x11->connection(), ours);
    app.installNativeEventFilter(&latin1);
    // kmtool returns on this answer; the helper lives on without it.
    ::prctl(PR_SET_PDEATHSIG, 0);
    Answer("ready");

    bool restored = false;
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [&] {
        // Another program copied: its copy is never touched (and Qt has
        // dropped, so wiped, ours).
        if (!clipboard->ownsClipboard())
            app.quit();
    });
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, [&] {
        if (!clipboard->ownsClipboard() || restored) {
            app.quit();
            return;
        }
        restored = true;
        // Replaced or cleared, our data is dropped and its text wiped.
        if (putBack) {
            clipboard->setMimeData(before);
        } else {
            delete before;
            clipboard->clear();
            app.quit();
        }
    });
    return app.exec();
}
