#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One keeper per user and display: the first start listens on a local socket
// in the user's runtime folder; a later start hands its command line to it
// and ends. Only the same user is ever talked to, on either side: the peer's
// uid is checked on every connection.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // "<runtime folder>/keymarsh-<uid>-<platform>-<display>", or empty when the
    // user has no runtime folder.
    static QString DefaultPath();

    explicit SingleInstance(const QString& path, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Hands arguments and the folder they are relative to over to the keeper
    // listening at the path; true when it took them.
    bool HandOver(const QStringList& arguments, const QString& folder);
    // Listens for later starts. A socket that nobody answers on (left by a
    // crash) is replaced; one that is not this user's is left alone, and then
    // the keeper runs without listening (false).
    bool Listen();

signals:
    // A later start's command line; sent after that start was answered, so a
    // dialog it opens does not keep the other waiting.
    void startedAgain(const QStringList& arguments, const QString& folder);

private:
    void Receive(QLocalSocket* socket);
    bool Restrict();

    QString path_;
    QLocalServer* server_ = nullptr;
};
