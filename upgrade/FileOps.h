#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>

struct FileStatus {
    bool regularFile = false;
    std::int64_t modifiedSeconds = 0; // since the epoch
    unsigned permissions = 0;         // the rwx bits only
    bool ownedByCaller = false;       // the owner is the user the tool runs as
    std::uint64_t links = 0;          // names the file has
    std::uint64_t inode = 0;          // which file it is, whatever its name
};

// The file services the upgrade uses, one virtual per system call, so that tests
// can make any single step fail on real files.
class FileOps {
public:
    virtual ~FileOps() = default;

    // Follows symbolic links; nothing when the path names nothing.
    virtual std::optional<FileStatus> status(const QString& path) = 0;
    // The name itself: a symbolic link is not followed, and is no regular file.
    virtual std::optional<FileStatus> linkStatus(const QString& path) = 0;
    // Does the name itself exist (a dangling link counts)?
    virtual bool exists(const QString& path) = 0;

    // -1 when the file cannot be opened or created.
    virtual int openRead(const QString& path) = 0;
    // The name itself, for reading: a link is not followed and a pipe is never
    // waited on; -1 for anything but a regular file.
    virtual int openReadNoFollow(const QString& path) = 0;
    virtual int createNew(const QString& path) = 0; // fails when the name exists

    // -1 on error; a read returns 0 at the end of the file, and a write may take
    // fewer bytes than it was handed.
    virtual qint64 read(int fd, char* buffer, qint64 size) = 0;
    virtual qint64 write(int fd, const char* data, qint64 size) = 0;
    virtual bool setPermissions(int fd, unsigned permissions) = 0;
    virtual bool flush(int fd) = 0; // down to the disk
    // The folder's names (a create, a rename) down to the disk.
    virtual bool flushFolder(const QString& folder) = 0;
    virtual bool close(int fd) = 0;

    // Never replaces an existing file.
    virtual bool rename(const QString& from, const QString& to) = 0;
    virtual bool remove(const QString& path) = 0;
};

class PosixFileOps : public FileOps {
public:
    std::optional<FileStatus> status(const QString& path) override;
    std::optional<FileStatus> linkStatus(const QString& path) override;
    bool exists(const QString& path) override;
    int openRead(const QString& path) override;
    int openReadNoFollow(const QString& path) override;
    int createNew(const QString& path) override;
    qint64 read(int fd, char* buffer, qint64 size) override;
    qint64 write(int fd, const char* data, qint64 size) override;
    bool setPermissions(int fd, unsigned permissions) override;
    bool flush(int fd) override;
    bool flushFolder(const QString& folder) override;
    bool close(int fd) override;
    bool rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;
};
