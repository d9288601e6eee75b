#include "DocumentFileOps.h"

#include "SafeFile.h"
#include "SecureRandom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

DocumentCodec::Result DocumentFileOps::WriteDocument(const QString& path, const AccountDocument& document,
                                                     const QByteArray& password, QByteArray* written,
                                                     const DocumentCodec::StillAsRead& stillAsRead)
{
    return DocumentCodec::WriteDocumentFile(path, document, password, written, stillAsRead);
}

namespace {

DocumentCodec::Result Written(const QString& path, bool ok, SafeFile::Durability durability)
{
    DocumentCodec::Result r;
    if (!ok) {
        r.status = DocumentCodec::Status::WriteFailure;
        r.message = QStringLiteral("Cannot create file %1").arg(path);
    } else if (durability == SafeFile::Durability::Unknown) {
        r.warning = SafeFile::UnconfirmedText(path);
    }
    return r;
}

} // namespace

DocumentCodec::Result DocumentFileOps::CopyFile(const QString&, const QByteArray& fromBytes, const QString& to)
{
    SafeFile::Durability durability = SafeFile::Durability::Confirmed;
    return Written(to, SafeFile::ReplaceFile(to, fromBytes, SafeFile::Replace::OwnerOnlyCopy, &durability), durability);
}

DocumentCodec::Result DocumentFileOps::Relock(DocumentCodec::RelockFile& file, const QByteArray& newPassword)
{
    return file.WriteNewPassword(newPassword);
}

DocumentCodec::Result DocumentFileOps::PutBack(const QString& path, const QByteArray& bytes)
{
    SafeFile::Durability durability = SafeFile::Durability::Confirmed;
    return Written(path, SafeFile::ReplaceFile(path, bytes, SafeFile::Replace::Document, &durability), durability);
}

bool DocumentFileOps::MakeFolder(const QString& folder) { return QDir().mkpath(folder); }

void DocumentFileOps::RemoveFile(const QString& path) { QFile::remove(path); }

FileSnapshot DocumentFileOps::Snapshot(const QString& path)
{
    FileSnapshot snapshot;
    snapshot.path = path;
    const SafeFile::ReadOutcome file = SafeFile::ReadRegularFile(path);
    if (!file.ok())
        return snapshot;
    return FileSnapshot::Of(path, file.bytes);
}

bool DocumentFileOps::ChangedSince(const FileSnapshot& known)
{
    // Always the bytes: a change of the same length with its time put back
    // shows in nothing else.
    const FileSnapshot now = Snapshot(known.path);
    return now.exists != known.exists || now.digest != known.digest;
}

QString BackupPathFor(const QString& backupFolder, const QString& documentPath)
{
    return backupFolder + QStringLiteral("/backup_of_") + QFileInfo(documentPath).fileName();
}

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
