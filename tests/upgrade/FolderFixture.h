#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }

// Installed files are dated long before the package unless a case says otherwise.
inline constexpr std::int64_t InstalledTime = 1'000'000'000;
inline constexpr std::int64_t PackageTime = InstalledTime + 86'400;

struct FileSetup {
    QByteArray bytes;
    std::int64_t modified = InstalledTime;
    unsigned permissions = 0644;
};

using FileSetups = std::map<QString, FileSetup>;
using Contents = std::map<QString, QByteArray>;

// Every entry of a folder, hidden ones included, with its bytes.
Contents FolderContents(const QString& folder);
unsigned PermissionsOf(const QString& path);
void WriteFiles(const QString& folder, const FileSetups& files);
// Empties a folder but keeps it, so that it can stay the current folder.
void EmptyFolder(const QString& folder);

// A temporary install folder F and a package folder that is the current working
// folder for the length of a test.
class FolderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // "{F}" in a text stands for the full path of the install folder.
    QString Expand(QString text) const;

    // Moves the install folder onto a tmpfs of its own, of the size mount(8) takes
    // ("64k"), unmounted at the end of the test. Needs root.
    void MountInstallDisk(const char* size);
    // Fills that tmpfs with a file beside the install folder until a write fails for
    // lack of room, then gives back `room` bytes. The room the disk reports
    // afterwards, or -1 when the filling went wrong.
    qint64 FillInstallDisk(qint64 room);

    QTemporaryDir root_;
    QString install_;
    QString package_;
    QString previousCurrent_;
    QString disk_; // the tmpfs, when mounted
};

// The usual starting point: an old program and help data, a newer package.
FileSetups StandardInstall();
FileSetups StandardPackage();
Contents Upgraded();
Contents ContentsOf(const FileSetups& files);
