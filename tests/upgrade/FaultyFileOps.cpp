/*
 * Passes file calls on to the real ones in PosixFileOps, but makes chosen calls fail, fall short
 * or stop the run. Opening and creating record each descriptor's file name, so later calls that
 * get only a descriptor can be matched by name. Calls that change something pass Step() first, so
 * a kill comes before any effect.
 */
#include "FaultyFileOps.h"

#include <QFileInfo>

namespace {

QString Name(const QString& path) { return QFileInfo(path).fileName(); }

} // namespace

// Calls the base close directly: the counted one could throw Killed out of a destructor.
FaultyFileOps::~FaultyFileOps()
{
    // A killed run leaves its files open.
    for (const auto& [fd, name] : names_)
        PosixFileOps::close(fd);
}

void FaultyFileOps::Step()
{
    // With killAt at 3, two calls go through and the third throws.
    if (killAt > 0 && ++steps == killAt)
        throw Killed{};
}

bool FaultyFileOps::InReadOnlyFolder(const QString& path) const
{
    return !readOnlyFolder.isEmpty() && QFileInfo(path).absolutePath() == readOnlyFolder;
}

QString FaultyFileOps::NameOf(int fd) const
{
    const auto it = names_.find(fd);
    return it == names_.end() ? QString() : it->second;
}

int FaultyFileOps::openRead(const QString& path)
{
    if (failOpen.contains(Name(path)))
        return -1;
    const int fd = PosixFileOps::openRead(path);
    if (fd >= 0)
        names_[fd] = Name(path);
    return fd;
}

int FaultyFileOps::createNew(const QString& path)
{
    Step();
    if (failCreate.contains(Name(path)) || InReadOnlyFolder(path))
        return -1;
    const int fd = PosixFileOps::createNew(path);
    if (fd >= 0)
        names_[fd] = Name(path);
    return fd;
}

qint64 FaultyFileOps::read(int fd, char* buffer, qint64 size)
{
    // The count is kept per descriptor, so the first read succeeds and the second fails.
    if (failRead.contains(NameOf(fd)) && reads_[fd]++ > 0)
        return -1;
    if (readChunk > 0 && size > readChunk)
        size = readChunk;
    return PosixFileOps::read(fd, buffer, size);
}

qint64 FaultyFileOps::write(int fd, const char* data, qint64 size)
{
    Step();
    if (refuseWrites)
        return -1;
    if (writeChunk > 0 && size > writeChunk)
        size = writeChunk;
    // With 10 bytes left, a write of 16 is cut to 10 and the next one fails.
    if (diskSpace >= 0) {
        if (diskSpace == 0)
            return -1;
        size = std::min(size, diskSpace);
        diskSpace -= size;
    }
    const qint64 n = PosixFileOps::write(fd, data, size);
    writeSizes[NameOf(fd)].push_back(n);
    return n;
}

bool FaultyFileOps::setPermissions(int fd, unsigned permissions)
{
    Step();
    return !failPermissions.contains(NameOf(fd)) && PosixFileOps::setPermissions(fd, permissions);
}

bool FaultyFileOps::flush(int fd)
{
    Step();
    return !failFlush.contains(NameOf(fd)) && PosixFileOps::flush(fd);
}

bool FaultyFileOps::flushFolder(const QString& folder)
{
    Step();
    return !failFlushFolder && PosixFileOps::flushFolder(folder);
}

bool FaultyFileOps::close(int fd)
{
    Step();
    // The name is fetched before it is erased. The real close runs even when a failure is
    // reported, so no descriptor leaks.
    const QString name = NameOf(fd);
    names_.erase(fd);
    reads_.erase(fd);
    const bool closed = PosixFileOps::close(fd);
    return closed && !failClose.contains(name);
}

bool FaultyFileOps::rename(const QString& from, const QString& to)
{
    Step();
    ++renames;
    if (failRename.contains(Name(from) + QLatin1Char('>') + Name(to)) || InReadOnlyFolder(from))
        return false;
    return PosixFileOps::rename(from, to);
}

bool FaultyFileOps::remove(const QString& path)
{
    Step();
    if (failRemove.contains(Name(path)) || InReadOnlyFolder(path))
        return false;
    return PosixFileOps::remove(path);
}
