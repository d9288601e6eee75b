#include "DocumentFixtures.h"
#include "OwnNamespace.h"
#include "SmallTmpfs.h"
#include "WaitUntil.h"
#include "core/DocumentFileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(BackupPath, FolderThenBackupOfThenTheDocumentsFileName)
{
    const struct {
        const char* folder;
        const char* document;
        const char* backup;
    } cases[] = {
        {"/b", "/docs/x.kmd", "/b/backup_of_x.kmd"},
        {"/b/", "/docs/x.kmd", "/b//backup_of_x.kmd"}, // the folder is taken as given
        {"/home/u/My Backups", "/docs/two words.kmd", "/home/u/My Backups/backup_of_two words.kmd"},
        {"/b", "relative/y.kmd", "/b/backup_of_y.kmd"},
        {"/docs", "/docs/x.kmd", "/docs/backup_of_x.kmd"}, // beside the document itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupPathFor(c.folder, c.document), QString::fromUtf8(c.backup)) << c.folder << " " << c.document;
}

// A file reached through a link or a roundabout path is the same file;
// another file with the same bytes is not.
TEST(SameFile, RealPathsDecide)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    QDir(d).mkdir("sub");
    for (const char* name : {"a.kmd", "b.kmd"}) {
        QFile f(d + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("same bytes");
    }
    ASSERT_TRUE(QFile::link(d + "/a.kmd", d + "/link.kmd"));
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {d + "/a.kmd", d + "/a.kmd", true},
        {d + "/a.kmd", d + "/sub/../a.kmd", true},
        {d + "/a.kmd", d + "//./a.kmd", true},
        {d + "/a.kmd", d + "/link.kmd", true},
        {d + "/a.kmd", d + "/b.kmd", false},
        {d + "/none.kmd", d + "/sub/../none.kmd", true}, // not there: compared as written, cleaned
        {d + "/none.kmd", d + "/a.kmd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a.toStdString() << " " << c.b.toStdString();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Sets the file's modification time as a careful sync program or `touch -d` would.
void SetTimes(const QString& path, const struct timespec& mtime)
{
    const struct timespec times[2] = {mtime, mtime};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

struct Later {
    const char* label;
    bool existsBefore;
    std::optional<QByteArray> after; // nullopt: removed (or never made)
    bool keepTime;                   // the old modification time put back afterwards
    bool changed;
};

// The guard looks at the bytes themselves: neither the time nor the size
// tells a same-length change whose time was put back.
TEST(ChangedSince, TheBytesDecide)
{
    const QByteArray original = "the document's bytes, 0123456789";
    const Later cases[] = {
        {"untouched", true, original, true, false},
        {"same bytes, new time", true, original, false, false},
        {"same length, time put back", true, "the document's bytes, 0123456780", true, true},
        {"same length, new time", true, "THE document's bytes, 0123456789", false, true},
        {"longer", true, original + "!", true, true},
        {"emptied", true, QByteArray(), true, true},
        {"removed", true, std::nullopt, true, true},
        {"absent, still absent", false, std::nullopt, true, false},
        {"absent, then made", false, original, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.kmd");
        struct stat before {};
        if (c.existsBefore) {
            WriteFile(path, original);
            const struct timespec past = {1'600'000'000, 123'456'789};
            SetTimes(path, past);
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        }
        DocumentFileOps ops;
        const FileSnapshot known = ops.Snapshot(path);
        EXPECT_EQ(known.exists, c.existsBefore);
        if (c.after) {
            WriteFile(path, *c.after);
            if (c.keepTime && c.existsBefore)
                SetTimes(path, before.st_mtim);
        } else if (c.existsBefore) {
            ASSERT_TRUE(QFile::remove(path));
        }
        if (c.keepTime && c.existsBefore && c.after) {
            struct stat now {};
            ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
            EXPECT_EQ(now.st_mtim.tv_sec, before.st_mtim.tv_sec);
            EXPECT_EQ(now.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        }
        EXPECT_EQ(ops.ChangedSince(known), c.changed);
    }
}

} // namespace

namespace {

// The guard's digest tells apart inputs a change of one bit, a byte more or a
// zero byte more makes, and gives the same input the same digest.
TEST(GuardDigest, TellsTheSmallestChangesApart)
{
    QByteArray big(1 << 20, 'x');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char('0' + i % 10);
    const auto flipped = [&](qsizetype at) {
        QByteArray b = big;
        b[at] = char(b[at] ^ 1);
        return b;
    };
    const QList<QByteArray> inputs = {
        "",
        QByteArray(1, '\0'),
        QByteArray(2, '\0'),
        "a",
        "b",
        "ab",
        "ba",
        big,
        flipped(0),
        flipped(big.size() / 2),
        flipped(big.size() - 1),
        big + '\0',
        big.left(big.size() - 1),
    };
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(GuardDigest(inputs[i]), GuardDigest(QByteArray(inputs[i].constData(), inputs[i].size())));
        for (qsizetype j = i + 1; j < inputs.size(); ++j)
            EXPECT_NE(GuardDigest(inputs[i]), GuardDigest(inputs[j])) << i << " against " << j;
    }
    // Every text of one and two bytes.
    QSet<QByteArray> seen;
    for (int a = 0; a < 256; ++a) {
        seen.insert(GuardDigest(QByteArray(1, char(a))));
        for (int b = 0; b < 256; ++b)
            seen.insert(GuardDigest(QByteArray(1, char(a)) + char(b)));
    }
    EXPECT_EQ(seen.size(), 256 + 256 * 256);
}

// The digest is the standard BLAKE2b-256, as any other tool computes it.
TEST(GuardDigest, IsBlake2b256)
{
    EXPECT_EQ(GuardDigest("").toHex(), "0e5751c026e543b2e8ab2eb06099daa1d1e5df47778f7787faab45cdf12fe3a8");
    EXPECT_EQ(GuardDigest("abc").toHex(), "bddd813c634239723171ef3fee98579b94964e3bb1cb3e427262c8c068d52319");
}

// Counts the file's readings; its clock may run ahead, as if the file's times
// lay well in the past.
class CountingOps : public DocumentFileOps {
public:
    explicit CountingOps(qint64 aheadNs = 0) : aheadNs_(aheadNs) {}
    FileSnapshot Snapshot(const QString& path) override
    {
        ++reads;
        return DocumentFileOps::Snapshot(path);
    }
    qint64 ClockNow() override { return DocumentFileOps::ClockNow() + aheadNs_; }
    int reads = 0;

private:
    qint64 aheadNs_;
};

constexpr qint64 kTenSeconds = qint64(10) * 1000000000;

qint64 ChangeTime(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
}

// The system stamps files from a coarse clock: waits until a change now
// gets a later stamp than the file has.
void AwaitNextStamp(const QString& path)
{
    const qint64 stamped = ChangeTime(path);
    ASSERT_TRUE(WaitUntil([&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec > stamped;
    }));
}

// The bytes are read again only when the file's own entry is not the one
// they were last read under; read, they still decide.
TEST(ChangedSince, TheBytesAreReadOnlyWhenTheFilesEntryChanged)
{
    const QByteArray original = "the document's bytes, 0123456789";
    struct Case {
        const char* label;
        std::function<void(const QString& path, const struct stat& before)> change;
        bool changed;
        int reads;
    };
    const Case cases[] = {
        {"untouched", [](const QString&, const struct stat&) {}, false, 0},
        {"same bytes written again", [&](const QString& p, const struct stat&) { WriteFile(p, original); }, false, 1},
        {"same length, time put back",
         [](const QString& p, const struct stat& before) {
             WriteFile(p, "the document's bytes, 0123456780");
             SetTimes(p, before.st_mtim);
         },
         true, 1},
        {"the same bytes and times renamed into its place",
         [&](const QString& p, const struct stat& before) {
             const QString other = p + ".new";
             WriteFile(other, original);
             SetTimes(other, before.st_mtim);
             ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(p).constData()), 0);
         },
         false, 1},
        {"longer", [&](const QString& p, const struct stat&) { WriteFile(p, original + "!"); }, true, 1},
        {"removed", [](const QString& p, const struct stat&) { ASSERT_TRUE(QFile::remove(p)); }, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath("doc.kmd");
        WriteFile(path, original);
        SetTimes(path, {1'600'000'000, 123'456'789});
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        CountingOps ops(kTenSeconds);
        const FileSnapshot known = ops.Snapshot(path);
        ASSERT_TRUE(known.seen.has_value());
        AwaitNextStamp(path);
        c.change(path, before);
        ops.reads = 0;
        EXPECT_EQ(ops.ChangedSince(known), c.changed);
        EXPECT_EQ(ops.reads, c.reads);
        if (!c.changed) {
            // What the read found the same is known by its entry from now on.
            ops.reads = 0;
            EXPECT_FALSE(ops.ChangedSince(known));
            EXPECT_EQ(ops.reads, 0);
        }
    }
}

// A file whose times are the clock's present may be written again within the
// same stamp, the same length: its entry tells nothing yet, and each check
// reads the bytes.
TEST(ChangedSince, AFileStampedJustNowIsReadAtEveryCheck)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kmd");
    WriteFile(path, "the document's bytes, 0123456789");
    CountingOps ops;
    const FileSnapshot known = ops.Snapshot(path);
    EXPECT_FALSE(known.seen.has_value());
    EXPECT_FALSE(ops.ChangedSince(known));
    EXPECT_FALSE(ops.ChangedSince(known));
    EXPECT_EQ(ops.reads, 3);
    WriteFile(path, "the document's bytes, 0123456780");
    EXPECT_TRUE(ops.ChangedSince(known));
}

// A snapshot made from bytes read elsewhere has no entry: the first check
// reads the file, and learns its entry.
TEST(ChangedSince, ASnapshotOfBytesReadElsewhereLearnsTheEntryAtItsFirstCheck)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kmd");
    const QByteArray bytes = "the document's bytes, 0123456789";
    WriteFile(path, bytes);
    CountingOps ops(kTenSeconds);
    const FileSnapshot known = FileSnapshot::Of(path, bytes);
    EXPECT_FALSE(ops.ChangedSince(known));
    EXPECT_FALSE(ops.ChangedSince(known));
    EXPECT_EQ(ops.reads, 1);
}

// The snapshot of bytes just read or written is the snapshot a fresh read gives.
TEST(FileSnapshot, OfTheBytesEqualsAFreshRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kmd");
    const QByteArray bytes = "some document bytes\r\n";
    WriteFile(path, bytes);
    DocumentFileOps ops;
    const FileSnapshot fresh = ops.Snapshot(path), given = FileSnapshot::Of(path, bytes);
    EXPECT_EQ(given.path, fresh.path);
    EXPECT_EQ(given.exists, fresh.exists);
    EXPECT_EQ(given.digest, fresh.digest);
    EXPECT_FALSE(ops.ChangedSince(given));
}

} // namespace

namespace {

// What stands in the move's way; a copy whose own folder is read-only cannot be removed.
enum class Plant { Nothing, File, LinkToNothing, NoFolder, FullDisk, ReadOnlySource };

struct MoveCase {
    const char* label;
    bool otherDisk;
    Plant plant;
    bool moved;
};

// The copy is moved only whole, and never over or through what stands at
// its new name; a refused move leaves it as it was.
TEST(MoveFile, WholeOrNotAtAllAndNeverOverAnotherName)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    const MoveCase cases[] = {
        {"same disk", false, Plant::Nothing, true},
        {"same disk, a file there", false, Plant::File, false},
        {"same disk, a link to nothing there", false, Plant::LinkToNothing, false},
        {"same disk, no folder", false, Plant::NoFolder, false},
        {"other disk", true, Plant::Nothing, true},
        {"other disk, full", true, Plant::FullDisk, false},
        {"other disk, a file there", true, Plant::File, false},
        {"other disk, a link to nothing there", true, Plant::LinkToNothing, false},
        {"other disk, no folder", true, Plant::NoFolder, false},
        {"other disk, the copy's folder read-only", true, Plant::ReadOnlySource, false},
    };
    // More than a page, so that a full disk takes none of it.
    QByteArray bytes(20000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    const QString name = QStringLiteral("doc.sync-conflict-20261224-091502-ABCD2EF.kmd");
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir here;
        SmallTmpfs disk;
        ASSERT_TRUE(disk.Mounted());
        const QString from = here.filePath(name);
        WriteFile(from, bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(from).constData(), 0644), 0);
        QString folder = c.otherDisk ? disk.Root() : here.filePath("backups");
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.plant == Plant::NoFolder)
            folder += QStringLiteral("/missing");
        const QString to = folder + '/' + name, planted = here.filePath("planted.kmd");
        if (c.plant == Plant::File)
            WriteFile(to, "someone else's");
        if (c.plant == Plant::LinkToNothing) {
            ASSERT_TRUE(QFile::link(planted, to));
        }
        if (c.plant == Plant::FullDisk) {
            ASSERT_TRUE(disk.Fill());
        }
        // Read-only where the copy is, through a bind mount of its folder onto itself.
        const bool readOnly = c.plant == Plant::ReadOnlySource;
        if (readOnly) {
            ASSERT_EQ(QProcess::execute("mount", {"--bind", here.path(), here.path()}), 0);
            ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,bind,ro", here.path()}), 0);
        }

        DocumentFileOps ops;
        EXPECT_EQ(ops.MoveFile(from, to), c.moved);
        if (readOnly) {
            EXPECT_EQ(QProcess::execute("umount", {here.path()}), 0);
        }
        if (c.moved) {
            EXPECT_EQ(ModeOf(from), 0u);
            EXPECT_EQ(ReadBytes(to), bytes);
            // A copy across disks is a new file of the owner's alone; a rename keeps the file as it was.
            EXPECT_EQ(ModeOf(to), S_IFREG | (c.otherDisk ? 0600u : 0644u));
        } else {
            EXPECT_EQ(ReadBytes(from), bytes);
            EXPECT_EQ(ModeOf(from), S_IFREG | 0644u);
        }
        // Nothing else left beside the copy: no work file, nothing written through the link.
        EXPECT_EQ(NamesIn(here.path()), (c.otherDisk ? QStringList{} : QStringList{"backups"})
                                            + (c.moved ? QStringList{} : QStringList{name}));
        switch (c.plant) {
        case Plant::Nothing: EXPECT_EQ(NamesIn(folder), QStringList{name}); break;
        case Plant::File:
            EXPECT_EQ(ReadBytes(to), "someone else's");
            EXPECT_EQ(NamesIn(folder), QStringList{name});
            break;
        case Plant::LinkToNothing:
            EXPECT_EQ(QFileInfo(to).symLinkTarget(), planted);
            EXPECT_EQ(ModeOf(planted), 0u);
            EXPECT_EQ(NamesIn(folder), QStringList{name});
            break;
        case Plant::NoFolder: EXPECT_FALSE(QFileInfo::exists(folder)); break;
        case Plant::FullDisk:
        case Plant::ReadOnlySource: EXPECT_EQ(NamesIn(folder), QStringList{}); break;
        }
    }
}

// A link at the copy's own name is not followed into a copy of what it names.
TEST(MoveFile, OnlyARegularFileIsMoved)
{
    QTemporaryDir here;
    const QString secret = here.filePath("secret"), from = here.filePath("doc.sync-conflict.kmd");
    WriteFile(secret, "not the copy");
    ASSERT_TRUE(QFile::link(secret, from));
    ASSERT_TRUE(QDir(here.path()).mkdir("backups"));
    EXPECT_FALSE(DocumentFileOps().MoveFile(from, here.filePath("backups/doc.sync-conflict.kmd")));
    EXPECT_EQ(QFileInfo(from).symLinkTarget(), secret);
    EXPECT_EQ(NamesIn(here.filePath("backups")), QStringList{});
}

// The folders made for backups are the owner's alone whatever the umask (a
// child's, set to 000), and only the program's own default folder is made.
TEST(MakeBackupFolder, MakesOnlyTheDefaultAndEachNewFolderOwnerOnly)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("data");
    ASSERT_TRUE(QDir().mkdir(data));
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    const QString made = data + "/Orlenbrook/Keymarsh 2000/backups", chosen = dir.filePath("chosen/backups");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::umask(0);
        DocumentFileOps ops;
        ops.MakeBackupFolder(made + "/", made);
        ops.MakeBackupFolder(chosen, made);
        ::_exit(ops.MakeFolder(made) ? 0 : 1); // already there: true
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const QString& folder : {data + "/Orlenbrook", data + "/Orlenbrook/Keymarsh 2000", made})
        EXPECT_EQ(ModeOf(folder), S_IFDIR | 0700u) << folder.toStdString();
    EXPECT_EQ(ModeOf(data), S_IFDIR | 0755u); // one that was there is left as it was
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("chosen")));
}

TEST(MakeFolder, FailsWhereAFileStands)
{
    QTemporaryDir dir;
    WriteFile(dir.filePath("file"), "x");
    DocumentFileOps ops;
    EXPECT_FALSE(ops.MakeFolder(dir.filePath("file")));
    EXPECT_FALSE(ops.MakeFolder(dir.filePath("file/below")));
    EXPECT_FALSE(ops.MakeFolder(QString()));
    EXPECT_TRUE(ops.MakeFolder(dir.path()));
}

} // namespace
