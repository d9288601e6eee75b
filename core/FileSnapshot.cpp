/*
 * Records what a file's bytes were as a digest, and what the file system says of a file as a
 * FileStat, taken from a path or from a stat result already at hand.
 */
#include "core/FileSnapshot.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

QByteArray GuardDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

FileSnapshot FileSnapshot::Of(const QString& path, const QByteArray& bytes)
{
    return {path, true, GuardDigest(bytes), std::nullopt};
}

FileStat FileStatFrom(const struct stat& st)
{
    // Seconds and nanoseconds are joined into one count, so 2 s and 5 ns become 2000000005.
    constexpr qint64 ns = 1000000000;
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
            qint64(st.st_mtim.tv_sec) * ns + st.st_mtim.tv_nsec, qint64(st.st_ctim.tv_sec) * ns + st.st_ctim.tv_nsec};
}

std::optional<FileStat> FileStatOf(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
        return std::nullopt;
    return FileStatFrom(st);
}
