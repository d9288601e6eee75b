#include "FileSnapshot.h"

#include "SecureRandom.h"

#include <QFile>
#include <QHash>

#include <array>

#include <sys/stat.h>

QByteArray GuardDigest(const QByteArray& bytes)
{
    constexpr std::size_t parts = 16 / sizeof(std::size_t);
    // Qt takes its fast path only for a key other than 0.
    static const std::array<std::size_t, parts> keys = [] {
        SecureRandom random;
        std::array<std::size_t, parts> k{};
        for (std::size_t& key : k)
            while (key == 0)
                key = std::size_t(random.Next64());
        return k;
    }();
    // The length too: Qt's hash of a short text ignores zero bytes at its end.
    std::array<std::uint64_t, 1 + parts> digest{std::uint64_t(bytes.size())};
    for (std::size_t i = 0; i < parts; ++i)
        digest[1 + i] = qHash(QByteArrayView(bytes), keys[i]);
    return QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(sizeof(digest)));
}

FileSnapshot FileSnapshot::Of(const QString& path, const QByteArray& bytes)
{
    return {path, true, GuardDigest(bytes), std::nullopt};
}

FileStat FileStatFrom(const struct stat& st)
{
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
