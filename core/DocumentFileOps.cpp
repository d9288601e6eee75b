#include "core/DocumentFileOps.h"

#include "core/MergeBase.h"
#include "core/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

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
                                                     const QByteArray& password, QByteArray* written,
                                                     const DocumentCodec::StillAsRead& stillAsRead)
{
    SealedFile::SealKey key;
    if (sealKeySource_ && DocumentCodec::WritesSealed(path))
        key = sealKeySource_(password);
    return DocumentCodec::WriteDocumentFile(path, document, password, written, stillAsRead,
                                            key.valid() ? &key : nullptr);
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

// The source path is unused because the content comes from fromBytes, so the copy does not depend
// on reading the source again.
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

bool DocumentFileOps::KeepBase(const QString& folder, const FileSnapshot& asRead)
{
    const std::optional<QByteArray> bytes = BytesAsRead(asRead);
    return bytes && KeepBaseBytes(folder, asRead.path, *bytes);
}

std::optional<QByteArray> DocumentFileOps::BytesAsRead(const FileSnapshot& asRead)
{
    if (asRead.path.isEmpty() || !asRead.exists)
        return std::nullopt;
    // Read again rather than carried along with the document: a file another
    // program replaced since is not the version this one started from.
    SafeFile::ReadOutcome read = SafeFile::ReadRegularFile(asRead.path);
    if (!read.ok() || GuardDigest(read.bytes) != asRead.digest)
        return std::nullopt;
    return std::move(read.bytes);
}

bool DocumentFileOps::KeepBaseBytes(const QString& folder, const QString& documentPath, const QByteArray& bytes)
{
    return MakeFolder(folder) && MergeBase::Write(folder, documentPath, bytes);
}

std::optional<QByteArray> DocumentFileOps::ReadBase(const QString& folder, const QString& documentPath)
{
    return MergeBase::Read(folder, documentPath);
}

bool DocumentFileOps::KeepOwnSave(const QString& folder, const FileSnapshot& written)
{
    if (written.path.isEmpty() || !written.exists)
        return false;
    const SafeFile::ReadOutcome read = SafeFile::ReadRegularFile(written.path);
    if (!read.ok() || GuardDigest(read.bytes) != written.digest || !MakeFolder(folder))
        return false;
    return MergeBase::WriteOwnSave(folder, written.path, read.bytes);
}

bool DocumentFileOps::HoldsOwnSave(const QString& folder, const QString& documentPath, const QString& path,
                                   const FileSnapshot* asRead)
{
    const SafeFile::ReadOutcome read = SafeFile::ReadRegularFile(path);
    if (!read.ok() || (asRead && GuardDigest(read.bytes) != asRead->digest))
        return false;
    return MergeBase::IsOwnSave(folder, documentPath, read.bytes);
}

bool DocumentFileOps::MakeFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    const auto isFolder = [](const QByteArray& p) {
        struct stat st;
        return ::stat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    // From the root down, each missing one made 0700 as the XDG base
    // directory rules ask (mkpath's would be 0777 less the umask).
    for (qsizetype at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        const QByteArray part = path.left(at);
        if (::mkdir(part.constData(), S_IRWXU) != 0 && !isFolder(part))
            return false;
    }
    return isFolder(path);
}

void DocumentFileOps::MakeBackupFolder(const QString& folder, const QString& defaultFolder)
{
    if (!folder.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(defaultFolder))
        MakeFolder(folder);
}

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool Close()
    {
        const int fd = std::exchange(fd_, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool ReadAll(int fd, QByteArray& bytes)
{
    bytes.clear();
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || bytes.size() + n > SafeFile::kMaxDocumentBytes)
            return false;
        if (n == 0)
            return true;
        bytes.append(block, n);
    }
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Flushes the folder holding path, so that a name made or removed there
// survives a crash. A file system that cannot flush folders has no more to give.
bool SyncFolderOf(const QByteArray& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    Fd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    return ::fsync(fd.get()) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

// The move across file systems: from is removed only once its bytes are
// in a new file at to, on the disk, and read back the same.
bool CopyThenRemove(const QByteArray& from, const QByteArray& to)
{
    Fd source(::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    QByteArray bytes;
    if (source.get() < 0 || ::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(source.get(), bytes))
        return false;
    // Only a name nothing stands at: O_EXCL refuses a file or a link of any
    // kind there, and never follows one.
    Fd target(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (target.get() < 0)
        return false;
    struct stat made;
    bool ok = ::fstat(target.get(), &made) == 0 && ::fchmod(target.get(), S_IRUSR | S_IWUSR) == 0
              && WriteAll(target.get(), bytes) && ::fsync(target.get()) == 0;
    ok = target.Close() && ok;
    if (ok) {
        Fd check(::open(to.constData(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        struct stat seen;
        QByteArray back;
        ok = check.get() >= 0 && ::fstat(check.get(), &seen) == 0 && seen.st_dev == made.st_dev
             && seen.st_ino == made.st_ino && ReadAll(check.get(), back) && back == bytes;
    }
    if (!ok || !SyncFolderOf(to) || ::unlink(from.constData()) != 0) {
        ::unlink(to.constData());
        SyncFolderOf(to);
        return false;
    }
    SyncFolderOf(from);
    return true;
}

} // namespace

bool DocumentFileOps::MoveFile(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    struct stat st;
    if (source.isEmpty() || target.isEmpty() || ::lstat(source.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    bool moved = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0;
    if (!moved && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without a rename that keeps an existing name: a
        // second hard name is refused on an existing one as well.
        if (::link(source.constData(), target.constData()) == 0) {
            if (::unlink(source.constData()) != 0) {
                ::unlink(target.constData());
                return false;
            }
            moved = true;
        }
    }
    if (moved) {
        SyncFolderOf(target);
        SyncFolderOf(source);
        return true;
    }
    // Another file system, or one without hard names: copied.
    if (errno == EXDEV || errno == EPERM || errno == EOPNOTSUPP)
        return CopyThenRemove(source, target);
    return false;
}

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
    // canonicalFilePath is empty for a path that does not exist, so if either is missing both are
    // compared by their cleaned absolute form.
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}
