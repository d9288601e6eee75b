/*
 * Builds and inspects the folders the upgrade tests work on. SetUp makes an install and a package
 * folder under one temporary root and makes the package folder current; free functions write file
 * maps into folders and read them back as maps that compare by name and bytes. MountInstallDisk
 * points install_ at a folder on a tmpfs, so it must run before files are written there and before
 * FillInstallDisk, which works in the mounted disk_.
 */
#include "FolderFixture.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

Contents FolderContents(const QString& folder)
{
    Contents contents;
    QDir dir(folder);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        // A file that will not open still gets an entry, so its name takes part in comparisons.
        contents[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    return contents;
}

unsigned PermissionsOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

void WriteFiles(const QString& folder, const FileSetups& files)
{
    for (const auto& [name, setup] : files) {
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(file.write(setup.bytes), setup.bytes.size());
        // Closing flushes the bytes before the time is set below; a later flush would move the
        // modification time to now.
        file.close();
        const QByteArray native = QFile::encodeName(path);
        // Set explicitly, because the mode a new file gets depends on the umask.
        ASSERT_EQ(::chmod(native.constData(), setup.permissions), 0);
        const timespec times[2] = {{setup.modified, 0}, {setup.modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    }
}

void EmptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        ASSERT_TRUE(dir.remove(name)) << name.toStdString();
}

void FolderFixture::SetUp()
{
    ASSERT_TRUE(root_.isValid());
    install_ = root_.filePath(QStringLiteral("inst"));
    package_ = root_.filePath(QStringLiteral("pkg"));
    ASSERT_TRUE(QDir().mkpath(install_));
    ASSERT_TRUE(QDir().mkpath(package_));
    previousCurrent_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(package_));
}

void FolderFixture::TearDown()
{
    QDir::setCurrent(previousCurrent_);
    // disk_ is set only after a successful mount. The unmount comes before root_ is destroyed and
    // deletes its tree, and MNT_DETACH works even while something there is still in use.
    if (!disk_.isEmpty())
        ::umount2(QFile::encodeName(disk_).constData(), MNT_DETACH);
}

void FolderFixture::MountInstallDisk(const char* size)
{
    const QString disk = root_.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    const QByteArray options = QByteArray("size=") + size;
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, options.constData()), 0)
        << "mounting a tmpfs needs root: " << std::strerror(errno);
    disk_ = disk;
    install_ = disk + QStringLiteral("/inst");
    ASSERT_TRUE(QDir().mkpath(install_));
}

qint64 FolderFixture::FillInstallDisk(qint64 room)
{
    const QByteArray filler = QFile::encodeName(disk_ + QStringLiteral("/filler"));
    const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const std::vector<char> block(4096, 'f');
    qint64 size = 0;
    ssize_t n;
    while ((n = ::write(fd, block.data(), block.size())) > 0)
        size += n;
    const bool full = n < 0 && errno == ENOSPC;
    // Shrinking the filler frees the room asked for: with 57344 bytes written and room 8192, 49152
    // stay. A tmpfs frees whole pages, so room should be a multiple of the page size.
    const bool given = full && room <= size && ::ftruncate(fd, size - room) == 0;
    ::close(fd);
    struct statvfs disk {};
    if (!given || ::statvfs(QFile::encodeName(disk_).constData(), &disk) != 0)
        return -1;
    return static_cast<qint64>(disk.f_bavail) * static_cast<qint64>(disk.f_frsize);
}

QString FolderFixture::Expand(QString text) const { return text.replace(QStringLiteral("{F}"), install_); }

FileSetups StandardInstall()
{
    return {{"Keymarsh", {"old program", InstalledTime, 0755}},
            {"HelpContents.hcs", {"old help", InstalledTime, 0644}}};
}

FileSetups StandardPackage()
{
    return {{"file1.dat", {"new program", PackageTime, 0644}}, {"file2.dat", {"new help", PackageTime, 0644}}};
}

// Each package file takes an installed name, and the file it replaces is kept under a name ending
// in an underscore.
Contents Upgraded()
{
    return {{"Keymarsh", "new program"},
            {"HelpContents.hcs", "new help"},
            {"Keymarsh.ex_", "old program"},
            {"HelpContents.hc_", "old help"}};
}

Contents ContentsOf(const FileSetups& files)
{
    Contents contents;
    for (const auto& [name, setup] : files)
        contents[name] = setup.bytes;
    return contents;
}
