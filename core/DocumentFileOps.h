#pragma once

#include "core/DocumentCodec.h"
#include "core/FileSnapshot.h"

#include <QString>

#include <functional>
#include <optional>

// The file work of the document commands, below the windows: one virtual per
// step so tests can make any of them fail.
class DocumentFileOps {
public:
    virtual ~DocumentFileOps() = default;
    // The document at path under password; file, when given, receives the
    // snapshot of the very bytes read.
    virtual DocumentCodec::ReadResult ReadDocument(const QString& path, const QByteArray& password,
                                                   FileSnapshot* file = nullptr);
    // written, when given, receives the bytes now in the file; stillAsRead,
    // when given, is the last look at the file, under the writer lock. A
    // sealed write takes its key from the key source when one is set.
    virtual DocumentCodec::Result WriteDocument(const QString& path, const AccountDocument& document,
                                                const QByteArray& password, QByteArray* written = nullptr,
                                                const DocumentCodec::StillAsRead& stillAsRead = {});
    // The backup copy of the file at from, whose bytes are fromBytes (as just
    // written there): readable by its owner only, in a new regular file at to
    // (a link there is replaced, not followed).
    // Where a sealed write takes a key derived ahead for its password; a key
    // that is not valid or not for that password makes the write derive its own.
    using SealKeySource = std::function<SealedFile::SealKey(const QByteArray& password)>;
    void SetSealKeySource(SealKeySource source) { sealKeySource_ = std::move(source); }

    virtual DocumentCodec::Result CopyFile(const QString& from, const QByteArray& fromBytes, const QString& to);
    // A re-lock's writing step, after its checks passed.
    virtual DocumentCodec::Result Relock(DocumentCodec::RelockFile& file, const QByteArray& newPassword);
    // Writes bytes back to path as the file was before a re-lock.
    virtual DocumentCodec::Result PutBack(const QString& path, const QByteArray& bytes);
    // Makes folder and its parents, each new one readable by its owner only
    // (0700); true when it exists afterwards.
    virtual bool MakeFolder(const QString& folder);
    // Makes the Backup Folder before a file goes into it, only when it is the
    // program's own default one: a folder the user named must be there.
    void MakeBackupFolder(const QString& folder, const QString& defaultFolder);
    // Moves the regular file at from to the name to, never over anything
    // there (a link, even one to nothing, included). Across file systems its
    // bytes go into a new file readable by its owner only, flushed and read
    // back before from is removed. False: from is as it was, and to as before.
    virtual bool MoveFile(const QString& from, const QString& to);
    // Keeps the file asRead names as its document's merge base in folder
    // (made 0700 when missing), when the file still holds the very bytes
    // asRead was taken of; true when kept.
    virtual bool KeepBase(const QString& folder, const FileSnapshot& asRead);
    // The bytes asRead was taken of, while the file still holds them.
    virtual std::optional<QByteArray> BytesAsRead(const FileSnapshot& asRead);
    // Keeps bytes, read from the document at documentPath, as its merge base in folder.
    virtual bool KeepBaseBytes(const QString& folder, const QString& documentPath, const QByteArray& bytes);
    // The merge base kept in folder for the document at documentPath.
    virtual std::optional<QByteArray> ReadBase(const QString& folder, const QString& documentPath);
    // Keeps in folder the mark of the program's own last save of the document,
    // the file written names, when the file still holds the very bytes
    // written; true when kept.
    virtual bool KeepOwnSave(const QString& folder, const FileSnapshot& written);
    // Whether the file at path holds the program's own last save of the
    // document at documentPath, as kept in folder; with asRead, only while it
    // still holds the bytes asRead was taken of.
    virtual bool HoldsOwnSave(const QString& folder, const QString& documentPath, const QString& path,
                              const FileSnapshot* asRead = nullptr);
    // A file that does not exist is passed over.
    virtual void RemoveFile(const QString& path);
    // The file's bytes' digest and, once its times lie a little in the past,
    // the entry they were read under (see ChangedSince).
    virtual FileSnapshot Snapshot(const QString& path);
    // The wall clock in nanoseconds, against which a file's times are judged.
    virtual qint64 ClockNow();
    // Whether the file at known.path is no longer what known says: removed, or
    // other bytes. A new time alone (the same bytes written again, as sync
    // programs do) is no change. The bytes are read and hashed only when the
    // file's entry (inode, size, modification and change times) is not the
    // one they were last read under; known learns the entry of a read that
    // found them the same.
    bool ChangedSince(const FileSnapshot& known);
    // Whether path is known's file and unchanged since.
    bool IsAsKnown(const QString& path, const FileSnapshot& known);

private:
    SealKeySource sealKeySource_;
};

// The backup copy's path for a document file: the folder, "/backup_of_", the
// document's file name. A folder ending in "/" gives two in a row, which
// every file function takes.
QString BackupPathFor(const QString& backupFolder, const QString& documentPath);

// Whether two paths name the same file by its real path (links resolved,
// "." and ".." and doubled separators taken out). Paths of files that do not
// exist are compared as absolute, cleaned paths.
bool SameFile(const QString& a, const QString& b);
