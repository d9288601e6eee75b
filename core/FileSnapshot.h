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

// The change guard's digest of a file's bytes: its length and 128 bits of
// Qt's keyed hash under keys drawn once a process. It runs at memory speed
// (AES instructions where the processor has them, SipHash where not), where a
// cryptographic hash of a very large document took longer than writing it;
// the guard needs no more, since a digest is compared only within the process
// that made it and never stored.
QByteArray GuardDigest(const QByteArray& bytes);
