#pragma once

#include "DocumentCodec.h"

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

// The file work of the document commands, below the windows: one virtual per
// step so tests can make any of them fail.
class DocumentFileOps {
public:
    virtual ~DocumentFileOps() = default;
    // written, when given, receives the bytes now in the file; stillAsRead,
    // when given, is the last look at the file, under the writer lock.
    virtual DocumentCodec::Result WriteDocument(const QString& path, const AccountDocument& document,
                                                const QByteArray& password, QByteArray* written = nullptr,
                                                const DocumentCodec::StillAsRead& stillAsRead = {});
    // The backup copy of the file at from, whose bytes are fromBytes (as just
    // written there): readable by its owner only, in a new regular file at to
    // (a link there is replaced, not followed).
    virtual DocumentCodec::Result CopyFile(const QString& from, const QByteArray& fromBytes, const QString& to);
    // A re-lock's writing step, after its checks passed.
    virtual DocumentCodec::Result Relock(DocumentCodec::RelockFile& file, const QByteArray& newPassword);
    // Writes bytes back to path as the file was before a re-lock.
    virtual DocumentCodec::Result PutBack(const QString& path, const QByteArray& bytes);
    // Makes folder and its parents; true when it exists afterwards.
    virtual bool MakeFolder(const QString& folder);
    // A file that does not exist is passed over.
    virtual void RemoveFile(const QString& path);
    virtual FileSnapshot Snapshot(const QString& path);
    // Whether the file at known.path is no longer what known says: removed, or
    // other bytes. A new time alone (the same bytes written again, as sync
    // programs do) is no change; the bytes are read and hashed at every check.
    bool ChangedSince(const FileSnapshot& known);
};

// The backup copy's path for a document file: the folder, "/backup_of_", the
// document's file name. A folder ending in "/" gives two in a row, which
// every file function takes.
QString BackupPathFor(const QString& backupFolder, const QString& documentPath);

// Whether two paths name the same file by its real path (links resolved,
// "." and ".." and doubled separators taken out). Paths of files that do not
// exist are compared as absolute, cleaned paths.
bool SameFile(const QString& a, const QString& b);
