#include "frame/SingleInstance.h"

#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int AnswerWait = 3000; // ms; a keeper busy for longer is treated as absent
constexpr qint64 LongestRequest = 256 * 1024;
constexpr char Taken = '+';

bool PeerIsThisUser(qintptr descriptor)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return descriptor >= 0 && ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && peer.uid == ::getuid();
}

// The display the keeper's windows go to: another display is another desktop
// with a keeper of its own.
QString DisplayName()
{
    const QString platform = QGuiApplication::platformName();
    QString display;
    if (platform == QLatin1String("xcb")) {
        display = qEnvironmentVariable("DISPLAY");
        // ":0" and ":0.0" are the same server.
        const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = display.indexOf(QLatin1Char('.'), colon);
        if (colon >= 0 && dot > colon)
            display.truncate(dot);
    } else if (platform == QLatin1String("wayland")) {
        display = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    }
    return platform + QLatin1Char('-') + display;
}

} // namespace

QString SingleInstance::DefaultPath()
{
    // Qt makes sure the folder is the user's own and 0700.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return {};
    const QByteArray name = QUrl::toPercentEncoding(DisplayName(), "-");
    return folder + QStringLiteral("/keymarsh-%1-").arg(::getuid()) + QString::fromLatin1(name);
}

SingleInstance::SingleInstance(const QString& path, QObject* parent) : QObject(parent), path_(path) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::HandOver(const QStringList& arguments, const QString& folder)
{
    if (path_.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(AnswerWait))
        return false;
    // Another user's socket in a shared folder gets no command line of ours.
    if (!PeerIsThisUser(socket.socketDescriptor()))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << folder << arguments;
    socket.write(request);
    if (!socket.waitForBytesWritten(AnswerWait))
        return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(AnswerWait))
            return false;
    char answer = 0;
    return socket.getChar(&answer) && answer == Taken;
}

bool SingleInstance::Listen()
{
    if (path_.isEmpty())
        return false;
    server_ = new QLocalServer(this);
    // Bound in place, so that a keeper starting at the same moment finds the
    // name taken; Qt's access options would rename over it. The folder is the
    // user's own (0700), and the socket is made 0600 at once.
    server_->setSocketOptions(QLocalServer::NoOptions);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!PeerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Receive(socket); });
            Receive(socket);
        }
    });
    if (server_->listen(path_))
        return Restrict();
    if (server_->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Only a socket of this user's that nobody answers on is replaced.
    struct stat status {};
    if (::lstat(QFile::encodeName(path_).constData(), &status) != 0 || !S_ISSOCK(status.st_mode)
        || status.st_uid != ::getuid())
        return false;
    QLocalSocket probe;
    probe.connectToServer(path_);
    if (probe.waitForConnected(AnswerWait))
        return false;
    QLocalServer::removeServer(path_);
    return server_->listen(path_) && Restrict();
}

bool SingleInstance::Restrict()
{
    // Only the user may connect.
    return ::chmod(QFile::encodeName(path_).constData(), S_IRUSR | S_IWUSR) == 0;
}

void SingleInstance::Receive(QLocalSocket* socket)
{
    if (socket->bytesAvailable() > LongestRequest) {
        socket->abort();
        return;
    }
    QDataStream in(socket);
    in.setVersion(QDataStream::Qt_6_0);
    in.startTransaction();
    QString folder;
    QStringList arguments;
    in >> folder >> arguments;
    if (!in.commitTransaction())
        return; // the rest is still on its way
    socket->disconnect(this);
    socket->putChar(Taken);
    socket->disconnectFromServer();
    QTimer::singleShot(0, this, [this, arguments, folder] { emit startedAgain(arguments, folder); });
}
