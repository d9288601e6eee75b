/*
 * Carries out the upgrade's file steps through direct POSIX calls, turning each failure into an
 * empty optional, -1 or false. Paths pass through Native to become the bytes the system expects,
 * and both status calls share StatusOf. Opens, reads and writes interrupted by a signal are
 * repeated, so EINTR from them never reaches the caller. Descriptors returned by the open calls
 * belong to the caller, who must hand them to close.
 */
#include "FileOps.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString& path) { return QFile::encodeName(path); }

FileStatus StatusOf(const struct stat& st)
{
    FileStatus s;
    s.regularFile = S_ISREG(st.st_mode);
    s.modifiedSeconds = st.st_mtim.tv_sec;
    // Drops the file type and the set-id and sticky bits: 0104755 becomes 0755.
    s.permissions = st.st_mode & 0777;
    // The effective user, not the real one, is who new files are created as.
    s.ownedByCaller = st.st_uid == ::geteuid();
    s.links = st.st_nlink;
    s.inode = st.st_ino;
    return s;
}

} // namespace

std::optional<FileStatus> PosixFileOps::status(const QString& path)
{
    struct stat st {};
    if (::stat(Native(path).constData(), &st) != 0)
        return std::nullopt;
    return StatusOf(st);
}

std::optional<FileStatus> PosixFileOps::linkStatus(const QString& path)
{
    struct stat st {};
    // With lstat a symbolic link reports its own type and inode, so regularFile is false even when
    // it leads to a regular file.
    if (::lstat(Native(path).constData(), &st) != 0)
        return std::nullopt;
    return StatusOf(st);
}

bool PosixFileOps::exists(const QString& path)
{
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

int PosixFileOps::openRead(const QString& path)
{
    int fd;
    do {
        fd = ::open(Native(path).constData(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int PosixFileOps::openReadNoFollow(const QString& path)
{
    int fd;
    do {
        // O_NOFOLLOW refuses a link only in the last part of the path. Without O_NONBLOCK, opening
        // a pipe would wait for a writer.
        fd = ::open(Native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st {};
    // Checked on the open descriptor rather than the path, so the file judged is the file read
    // even if the name changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int PosixFileOps::createNew(const QString& path)
{
    // Private until the copy is complete; the final permissions are set before it is renamed.
    int fd;
    do {
        // O_EXCL makes the check and the creation one step, and also fails on a dangling link.
        fd = ::open(Native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

qint64 PosixFileOps::read(int fd, char* buffer, qint64 size)
{
    ssize_t n;
    do {
        n = ::read(fd, buffer, static_cast<size_t>(size));
    } while (n < 0 && errno == EINTR);
    return n;
}

qint64 PosixFileOps::write(int fd, const char* data, qint64 size)
{
    ssize_t n;
    do {
        n = ::write(fd, data, static_cast<size_t>(size));
    } while (n < 0 && errno == EINTR);
    return n;
}

// Unlike the mode given to open, fchmod is not narrowed by the umask.
bool PosixFileOps::setPermissions(int fd, unsigned permissions) { return ::fchmod(fd, permissions & 0777) == 0; }

bool PosixFileOps::flush(int fd) { return ::fsync(fd) == 0; }

bool PosixFileOps::flushFolder(const QString& folder)
{
    int fd;
    do {
        fd = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    // The close comes first in the condition so that the descriptor is released even when the
    // flush failed.
    return ::close(fd) == 0 && flushed;
}

bool PosixFileOps::close(int fd)
{
    // Linux releases the descriptor even when close reports an error: never retry.
    return ::close(fd) == 0;
}

bool PosixFileOps::rename(const QString& from, const QString& to)
{
    const QByteArray source = Native(from);
    const QByteArray target = Native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors can mean that the flag or the call is unsupported; others, such as
    // EEXIST for a taken target, are final.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: check first, then rename.
    if (exists(to))
        return false;
    return ::rename(source.constData(), target.constData()) == 0;
}

// Removes the name only: a symbolic link goes, its target stays.
bool PosixFileOps::remove(const QString& path) { return ::unlink(Native(path).constData()) == 0; }
