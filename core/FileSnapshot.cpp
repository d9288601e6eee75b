#include "FileSnapshot.h"

#include "SecureRandom.h"

#include <QHash>

#include <array>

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

FileSnapshot FileSnapshot::Of(const QString& path, const QByteArray& bytes) { return {path, true, GuardDigest(bytes)}; }
