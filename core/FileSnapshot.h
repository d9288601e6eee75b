#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A file's entry as the system gives it: what changes whenever its bytes may
// have. The change time is the system's own, so a rewrite of the same length
// whose modification time was put back still differs here.
struct FileStat {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStat&) const = default;
};

// The entry of the file at path (links followed); none when there is no file.
std::optional<FileStat> FileStatOf(const QString& path);
struct stat;
FileStat FileStatFrom(const struct stat& st);

// What a file was when this program last read or wrote it, to tell later
// whether another program has changed it since.
struct FileSnapshot {
    QString path; // empty: no file known
    bool exists = false;
    QByteArray digest;
    // The entry the digested bytes were last read under, when it can be
    // trusted to tell a later change: while it is the file's entry, the bytes
    // are the same and need no reading. A shortcut learnt by checks, hence
    // mutable; never made up from a path looked at apart from its read.
    mutable std::optional<FileStat> seen;

    // The snapshot of a file this program has just read or written whole.
    static FileSnapshot Of(const QString& path, const QByteArray& bytes);
};

// The change guard's digest of a file's bytes: BLAKE2b-256, in Qt itself, so
// nothing more is loaded. Fast enough for the open and the save of a very
// large document (docs/performance.md); compared only within the process that
// made it and never stored.
QByteArray GuardDigest(const QByteArray& bytes);
