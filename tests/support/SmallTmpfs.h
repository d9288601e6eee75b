#pragma once

// A real small disk for tests of what happens when it is full: a tmpfs
// mounted on a temporary folder. Mounting takes root: a case that uses it runs
// in a namespace of its own (OwnNamespace.h), whoever starts the tests.
// Qt Core only, so the core and kmtool tests use it as well as the windows'.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class SmallTmpfs {
public:
    // Mounts only inside the case's own namespace, root or not, so that a case
    // that forgot KEYMARSH_IN_OWN_NAMESPACE() fails for root too, not only for
    // the contributors who run the tests as themselves.
    explicit SmallTmpfs(const QString& size = QStringLiteral("64k"))
    {
        mounted_ = point_.isValid() && qEnvironmentVariableIsSet("KEYMARSH_TEST_IN_NAMESPACE")
                   && QProcess::execute(QStringLiteral("mount"),
                                        {"-t", "tmpfs", "-o", "size=" + size + ",mode=0755", "tmpfs", point_.path()})
                          == 0;
    }
    ~SmallTmpfs()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {point_.path()});
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    // False when the mount failed: the test should fail, not skip.
    bool Mounted() const { return mounted_; }
    QString Path(const QString& name) const { return point_.path() + '/' + name; }
    QString Root() const { return point_.path(); }

    // Writes a filler file until the disk takes not one byte more.
    bool Fill()
    {
        const QByteArray name = QFile::encodeName(Path(QStringLiteral("filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        for (qsizetype chunk : {qsizetype(4096), qsizetype(1)})
            while (::write(fd, block.constData(), size_t(chunk)) == chunk) {
            }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Frees the space Fill took.
    bool Empty() { return QFile::remove(Path(QStringLiteral("filler"))); }

    // Every name in the folder but the filler, hidden ones too.
    QStringList Names() const
    {
        QStringList names = QDir(point_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QStringLiteral("filler"));
        return names;
    }

private:
    QTemporaryDir point_;
    bool mounted_ = false;
};

// The file type and mode bits of path itself (a link is not followed); 0 when nothing is there.
inline mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Every name in folder, dangling links and hidden ones too, but a full disk's filler.
inline QStringList NamesIn(const QString& folder)
{
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QStringLiteral("filler"));
    return names;
}
