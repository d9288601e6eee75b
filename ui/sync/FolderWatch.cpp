/*
 * Folds bursts of file system notices about one file into a single Changed signal. Notices from
 * the file and its folders both start the quiet_ timer, and its timeout renews the watches before
 * it signals. An empty path_ means nothing is followed, and then Later and Rewatch do nothing.
 */
#include "sync/FolderWatch.h"

#include "core/ConflictCopies.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

FolderWatch::FolderWatch(QObject* parent)
    : QObject(parent), watcher_(new QFileSystemWatcher(this)), quiet_(new QTimer(this))
{
    quiet_->setSingleShot(true);
    quiet_->setInterval(400);
    // Starting a running timer restarts it: with 400 ms, notices at 0, 300 and 600 give one
    // Changed at about 1000.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, quiet_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::fileChanged, quiet_, qOverload<>(&QTimer::start));
    connect(quiet_, &QTimer::timeout, this, [this] {
        Rewatch();
        emit Changed();
    });
}

void FolderWatch::Later()
{
    if (!path_.isEmpty())
        quiet_->start();
}

void FolderWatch::SetQuietTime(int milliseconds) { quiet_->setInterval(milliseconds); }

void FolderWatch::Follow(const QString& path)
{
    // Also cancels a pending timeout, so a notice about the former path raises no Changed for the
    // new one.
    Stop();
    path_ = path;
    Rewatch();
}

void FolderWatch::Stop()
{
    quiet_->stop();
    const QStringList watched = watcher_->files() + watcher_->directories();
    if (!watched.isEmpty())
        watcher_->removePaths(watched);
    path_.clear();
}

void FolderWatch::Rewatch()
{
    if (path_.isEmpty())
        return;
    // Through a link, the real file's folder is where a sync program writes
    // (its copies, its replacement); the link's own folder may retarget it.
    QStringList folders{QFileInfo(path_).absolutePath()};
    const QString real = RealFilePath(path_);
    if (real != path_)
        folders << QFileInfo(real).absolutePath();
    const QStringList watched = watcher_->directories();
    for (const QString& folder : watched)
        if (!folders.contains(folder))
            watcher_->removePath(folder);
    for (const QString& folder : folders)
        if (!watcher_->directories().contains(folder) && QFileInfo(folder).isDir())
            watcher_->addPath(folder);
    // A file replaced by a rename is no longer the one watched.
    if (!watcher_->files().isEmpty())
        watcher_->removePaths(watcher_->files());
    // While the file is missing, the folder's watch is what notices its return.
    if (QFileInfo::exists(path_))
        watcher_->addPath(path_);
}
