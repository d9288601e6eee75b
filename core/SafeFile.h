#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Reading and replacing files so that a full disk, a kill or an odd path can
// never cost the user a document. Every file the keeper and kmtool write goes
// through ReplaceFile.
namespace SafeFile {

// The largest file read or written as a document: far beyond 100 accounts of
// any sensible length, and small enough that reading it cannot exhaust memory.
constexpr qint64 kMaxDocumentBytes = qint64(256) * 1024 * 1024;

enum class ReadError { None, CannotOpen, TooLarge };

struct ReadOutcome {
    QByteArray bytes;
    ReadError error = ReadError::None;
    bool ok() const { return error == ReadError::None; }
};

// Reads a whole regular file (links followed). A FIFO, device, folder or any
// other non-regular file is CannotOpen before a byte is read, so nothing blocks
// or grows without end.
ReadOutcome ReadRegularFile(const QString& path, qint64 limit = kMaxDocumentBytes);

enum class Replace {
    // A document: a link is followed, an existing file keeps its mode and
    // owner, and one whose write bits are all off is left alone. A new file
    // is 0600.
    Document,
    // A copy the program owns (backups): always 0600, replaced whatever its
    // mode. Whatever else stands at path (a link, a FIFO) is replaced by the
    // new file and never written through; a folder is refused.
    OwnerOnlyCopy,
};

// Whether the disk confirmed the rename: Unknown when the folder's sync
// failed after it, so the file is replaced but a crash could still undo that.
enum class Durability { Confirmed, Unknown };

enum class Outcome {
    Replaced,
    Failed,
    // The check found the file no longer as the writer read it.
    Changed,
    // Another writer held the folder's lock for the whole wait.
    Busy,
};

// Writes bytes to a new file beside path, flushes it to the disk and renames
// it over path, so path holds either its old bytes or all the new ones. Every
// write, sync and rename is checked; on any failure the new file is removed.
// The whole step runs under the folder's DocumentLock, so two writers of this
// program never interleave: check, when given, runs first under the lock and
// a false from it stops the write (Changed). Work files left by an earlier
// killed write of the same path are removed after a successful one, and only
// under the lock, so never a live writer's. durability, when given, is set on
// success.
Outcome ReplaceChecked(const QString& path, const QByteArray& bytes, Replace kind, const std::function<bool()>& check,
                       Durability* durability = nullptr);
// ReplaceChecked with no check; true when replaced.
bool ReplaceFile(const QString& path, const QByteArray& bytes, Replace kind, Durability* durability = nullptr);

// The refusal when another writer kept the lock of path's folder too long.
QString BusyText(const QString& path);

// The warning for a file replaced with Durability::Unknown.
QString UnconfirmedText(const QString& path);

// The prefix of the work files ReplaceFile makes for path's file name.
QString WorkFilePrefix(const QString& fileName);

} // namespace SafeFile
