#include "FolderFixture.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

Contents FolderContents(const QString& folder)
{
    Contents contents;
    QDir dir(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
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
        file.close();
        const QByteArray native = QFile::encodeName(path);
        ASSERT_EQ(::chmod(native.constData(), setup.permissions), 0);
        const timespec times[2] = {{setup.modified, 0}, {setup.modified, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    }
}

void EmptyFolder(const QString& folder)
{
    QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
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
}

QString FolderFixture::Expand(QString text) const
{
    return text.replace(QStringLiteral("{F}"), install_);
}

FileSetups StandardInstall()
{
    return {{"Keymarsh", {"old program", InstalledTime, 0755}},
            {"HelpContents.hcs", {"old help", InstalledTime, 0644}}};
}

FileSetups StandardPackage()
{
    return {{"file1.dat", {"new program", PackageTime, 0644}},
            {"file2.dat", {"new help", PackageTime, 0644}}};
}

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
