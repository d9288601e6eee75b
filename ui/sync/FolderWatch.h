#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;
class QTimer;

// Watches a file and its folder. A sync program replaces a file by removing
// it and renaming another into its place, so the file may be missing for a
// moment: Changed comes only after the folder has been quiet for a while, and
// the file is watched again once it is back.
class FolderWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderWatch(QObject* parent = nullptr);

    void Follow(const QString& path);
    void Stop();
    QString Followed() const { return path_; }
    // Changed again after the quiet time, for a check that was put off.
    void Later();
    // How long the folder must be quiet before Changed.
    void SetQuietTime(int milliseconds);

signals:
    void Changed();

private:
    void Rewatch();

    QFileSystemWatcher* watcher_;
    QTimer* quiet_;
    QString path_;
};
