#include "DocumentFileOps.h"

#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

DocumentCodec::ReadResult DocumentFileOps::ReadDocument(const QString& path, const QByteArray& password,
                                                        FileSnapshot* file)
{
    return DocumentCodec::ReadDocumentFile(path, password, [&](const QByteArray& bytes) {
        if (file)
            *file = FileSnapshot::Of(path, bytes);
    });
}

DocumentCodec::Result DocumentFileOps::WriteDocument(const QString& path, const AccountDocument& document,
                                                     const QByteArray& password, QByteArray* written)
{
    return DocumentCodec::WriteDocumentFile(path, document, password, written);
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

namespace {

// The whole of the regular file open at fd, at most limit bytes.
bool ReadToEnd(int fd, qint64 sizeNow, qint64 limit, QByteArray& bytes)
{
    bytes.resize(qsizetype(sizeNow));
    qint64 have = 0;
    for (;;) {
        // It may grow while it is read: on to the end, never past the limit.
        if (have == bytes.size()) {
            if (have > limit)
                return false;
            bytes.resize(qsizetype(qMin<qint64>(limit + 1, qMax<qint64>(have * 2, 4096))));
        }
        const ssize_t n = ::read(fd, bytes.data() + have, size_t(bytes.size() - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        have += n;
    }
    bytes.truncate(qsizetype(have));
    return have <= limit;
}

// A file's entry tells a later change only once the clock has moved past its
// times: the system stamps files from a coarse clock, so a second write of
// the same length within one stamp would leave the entry as it was.
bool Settled(const FileStat& stat, qint64 nowNs)
{
    constexpr qint64 margin = qint64(2) * 1000000000;
    return stat.changedNs <= nowNs - margin && stat.modifiedNs <= nowNs - margin;
}

} // namespace

FileSnapshot DocumentFileOps::Snapshot(const QString& path)
{
    FileSnapshot snapshot;
    snapshot.path = path;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Looked at before opening: opening a FIFO blocks, and a device may do
    // something just by being opened.
    if (name.isEmpty() || ::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return snapshot;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return snapshot;
    // The entry of the very file read, taken before its bytes: a writer busy
    // during the read leaves an entry that differs from this at the next check.
    QByteArray bytes;
    const bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= SafeFile::kMaxDocumentBytes
                      && ReadToEnd(fd, st.st_size, SafeFile::kMaxDocumentBytes, bytes);
    ::close(fd);
    if (!read)
        return snapshot;
    snapshot = FileSnapshot::Of(path, bytes);
    const FileStat entry = FileStatFrom(st);
    if (Settled(entry, ClockNow()))
        snapshot.seen = entry;
    return snapshot;
}

qint64 DocumentFileOps::ClockNow()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

bool DocumentFileOps::ChangedSince(const FileSnapshot& known)
{
    // The file's own entry as it was when these bytes were read: the same bytes.
    if (known.exists && known.seen && FileStatOf(known.path) == known.seen)
        return false;
    // Otherwise the bytes decide: a new time alone is no change.
    const FileSnapshot now = Snapshot(known.path);
    const bool changed = now.exists != known.exists || now.digest != known.digest;
    if (!changed)
        known.seen = now.seen;
    return changed;
}

bool DocumentFileOps::IsAsKnown(const QString& path, const FileSnapshot& known)
{
    return !known.path.isEmpty() && SameFile(path, known.path) && !ChangedSince(known);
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
