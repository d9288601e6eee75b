#pragma once

#include <QByteArray>
#include <QString>

// What a file was when this program last read or wrote it, to tell later
// whether another program has changed it since.
struct FileSnapshot {
    QString path; // empty: no file known
    bool exists = false;
    QByteArray digest;

    // The snapshot of a file this program has just read or written whole.
    static FileSnapshot Of(const QString& path, const QByteArray& bytes);
};

// The change guard's digest of a file's bytes: BLAKE2b-256, in Qt itself, so
// nothing more is loaded. Fast enough for the open and the save of a very
// large document (docs/performance.md); compared only within the process that
// made it and never stored.
QByteArray GuardDigest(const QByteArray& bytes);
