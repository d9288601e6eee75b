#include "core/SafeFile.h"

#include "core/DocumentLock.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SafeFile {

namespace {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool Close()
    {
        if (fd_ < 0)
            return true;
        const int r = ::close(fd_);
        fd_ = -1;
        return r == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(qMin<qint64>(size, qint64(1) << 30)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool IsReadOnly(const QByteArray& path, const struct stat& st)
{
    // Judged by the file's own bits too: root may write anything, but a file
    // its owner made read-only is still not to be replaced.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.constData(), W_OK) != 0;
}

// The file a link names, so the link itself stays and its target is updated.
QByteArray ResolvedTarget(const QByteArray& path)
{
    char buffer[PATH_MAX];
    if (::realpath(path.constData(), buffer))
        return QByteArray(buffer);
    return path;
}

Durability SyncFolder(const QByteArray& folder)
{
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return Durability::Unknown;
    if (::fsync(dir.get()) == 0)
        return Durability::Confirmed;
    // A file system that cannot sync folders at all has nothing more to give;
    // warning at every save there would only teach the user to ignore it.
    return errno == EINVAL || errno == ENOTSUP || errno == ENOSYS ? Durability::Confirmed : Durability::Unknown;
}

// Work files of an earlier write of the same file that was killed before its
// rename. Only regular files of ours with exactly the name mkstemp gives.
void RemoveLeftovers(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    while (const dirent* e = ::readdir(dir)) {
        const size_t len = std::strlen(e->d_name);
        if (len != size_t(prefix.size()) + 6 || std::strncmp(e->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        struct stat st;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(dfd, e->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

QString WorkFilePrefix(const QString& fileName) { return QStringLiteral(".") + fileName + QStringLiteral(".kmsave-"); }

ReadOutcome ReadRegularFile(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Looked at before opening: opening a FIFO blocks, and a device may do
    // something just by being opened.
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {{}, ReadError::CannotOpen};
    Fd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return {{}, ReadError::CannotOpen};
    if (st.st_size > limit)
        return {{}, ReadError::TooLarge};

    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    qint64 have = 0;
    for (;;) {
        // The file may grow while it is read: read on to the end, but never past the limit.
        if (have == bytes.size()) {
            if (have >= limit + 1)
                return {{}, ReadError::TooLarge};
            bytes.resize(qsizetype(qMin<qint64>(limit + 1, qMax<qint64>(have * 2, 4096))));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, ReadError::CannotOpen};
        if (n == 0)
            break;
        have += n;
    }
    if (have > limit)
        return {{}, ReadError::TooLarge};
    bytes.truncate(qsizetype(have));
    return {std::move(bytes), ReadError::None};
}

QString UnconfirmedText(const QString& path)
{
    return QStringLiteral("%1 was saved, but the system did not confirm that it is safely on the disk: a crash or "
                          "power cut now could still undo the save.")
        .arg(path);
}

Outcome ReplaceChecked(const QString& path, const QByteArray& bytes, Replace kind, const std::function<bool()>& check,
                       Durability* durability)
{
    const QByteArray name = QFile::encodeName(path);
    QByteArray target;
    if (kind == Replace::Document) {
        target = ResolvedTarget(name);
    } else {
        // Our own copy: the rename replaces a link or FIFO under the name
        // itself, so nothing another user planted there is ever written.
        target = name;
    }
    const QFileInfo info(QFile::decodeName(target));
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray prefix = QFile::encodeName(WorkFilePrefix(info.fileName()));

    // From here to the rename no other writer of this program runs in the
    // folder; the file's state is looked at only under the lock.
    const DocumentLock lock(folder);
    if (lock.state() == DocumentLock::State::Busy) {
        errno = EWOULDBLOCK;
        return Outcome::Busy;
    }
    if (check && !check())
        return Outcome::Changed;

    struct stat old;
    bool existed;
    if (kind == Replace::Document) {
        existed = ::stat(target.constData(), &old) == 0;
        if (existed && !S_ISREG(old.st_mode))
            return Outcome::Failed;
    } else {
        existed = ::lstat(target.constData(), &old) == 0;
        if (existed && S_ISDIR(old.st_mode))
            return Outcome::Failed;
    }
    if (existed && kind == Replace::Document && IsReadOnly(target, old))
        return Outcome::Failed;
    if (!existed && errno != ENOENT)
        return Outcome::Failed;

    QByteArray work = folder + '/' + prefix + "XXXXXX";
    Fd fd(::mkostemp(work.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return Outcome::Failed;
    mode_t mode = S_IRUSR | S_IWUSR;
    if (existed && kind == Replace::Document) {
        mode = old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
        // Only root can hand a file back to its owner; for anyone else it is theirs already.
        if (::geteuid() == 0 && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0) {
            // Then the new copy stays root's; the document is written all the same.
        }
    }
    const bool written =
        ::fchmod(fd.get(), mode) == 0 && WriteAll(fd.get(), bytes.constData(), bytes.size()) && ::fsync(fd.get()) == 0;
    if (!fd.Close() || !written || ::rename(work.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(work.constData());
        errno = error;
        return Outcome::Failed;
    }
    const Durability synced = SyncFolder(folder);
    if (durability)
        *durability = synced;
    // Without the lock a work file here may be another writer's, live.
    if (lock.state() == DocumentLock::State::Held)
        RemoveLeftovers(folder, prefix);
    return Outcome::Replaced;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, Replace kind, Durability* durability)
{
    return ReplaceChecked(path, bytes, kind, {}, durability) == Outcome::Replaced;
}

QString BusyText(const QString& path)
{
    return QStringLiteral("Cannot save %1: another program kept its folder locked for writing for %2 seconds; nothing "
                          "was written")
        .arg(path)
        .arg(std::chrono::duration_cast<std::chrono::seconds>(DocumentLock::kWait).count());
}

} // namespace SafeFile
