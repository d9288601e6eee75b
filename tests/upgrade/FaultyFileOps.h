#pragma once

#include "FileOps.h"

#include <QSet>
#include <QString>

#include <map>
#include <vector>

// Thrown where a run is stopped, as a kill would stop it: nothing after that call
// happens, and the call itself changes nothing.
struct Killed {};

// Real files, with chosen steps made to fail. Files are named by their file name
// alone; a rename by "from>to".
class FaultyFileOps : public PosixFileOps {
public:
    ~FaultyFileOps() override;

    QSet<QString> failOpen;
    QSet<QString> failCreate;
    QSet<QString> failRead; // after the first read
    QSet<QString> failPermissions;
    QSet<QString> failFlush;
    bool failFlushFolder = false;
    QSet<QString> failClose; // of a file being written
    QSet<QString> failRename;
    QSet<QString> failRemove;
    QString readOnlyFolder; // creates, renames and deletes in it fail
    qint64 diskSpace = -1;  // bytes left for all writes together; -1 without limit
    bool refuseWrites = false;
    qint64 readChunk = 0;  // when set, no read returns more than this
    qint64 writeChunk = 0; // when set, no write takes more than this

    // Every call that changes a file or a name counts as one step; the run is
    // killed on reaching step `killAt` (0: never).
    int killAt = 0;
    int steps = 0;

    std::map<QString, std::vector<qint64>> writeSizes; // by file name
    int renames = 0;

    int openRead(const QString& path) override;
    int createNew(const QString& path) override;
    qint64 read(int fd, char* buffer, qint64 size) override;
    qint64 write(int fd, const char* data, qint64 size) override;
    bool setPermissions(int fd, unsigned permissions) override;
    bool flush(int fd) override;
    bool flushFolder(const QString& folder) override;
    bool close(int fd) override;
    bool rename(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;

private:
    void Step();
    bool InReadOnlyFolder(const QString& path) const;
    QString NameOf(int fd) const;

    std::map<int, QString> names_;
    std::map<int, int> reads_;
};
