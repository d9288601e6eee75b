#include "core/DocumentFileOps.h"
#include "core/MergeBase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class Base : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
    QString folder = Path("state/keymarsh/bases");
    DocumentFileOps files;
};

TEST_F(Base, TheNameIsTheDigestOfTheRealPathWhicheverPathLeadsThere)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("docs"));
    Put(Path("docs/mine.kmd"), "x");
    ASSERT_TRUE(QFile::link(Path("docs"), Path("via")));
    ASSERT_TRUE(QFile::link(Path("docs/mine.kmd"), Path("link.kmd")));
    const QString real = QFileInfo(Path("docs/mine.kmd")).canonicalFilePath();
    const QString expected =
        folder + "/" + QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha256).toHex() + ".kmd";
    for (const QString& path :
         {Path("docs/mine.kmd"), Path("via/mine.kmd"), Path("link.kmd"), Path("docs/../docs/./mine.kmd")})
        EXPECT_EQ(MergeBase::PathFor(folder, path), expected) << path.toStdString();
    // Another document, another name; a file not there yet by its clean path.
    EXPECT_NE(MergeBase::PathFor(folder, Path("docs/other.kmd")), expected);
    EXPECT_EQ(MergeBase::PathFor(folder, Path("docs/new.kmd")), MergeBase::PathFor(folder, Path("docs//new.kmd")));
}

TEST_F(Base, TheFileAsReadIsKeptOwnerOnlyAndOnlyWhileTheFileStillHoldsIt)
{
    const QString doc = Path("mine.kmd");
    Put(doc, "first version\r\n");
    const FileSnapshot asRead = FileSnapshot::Of(doc, "first version\r\n");
    EXPECT_FALSE(files.ReadBase(folder, doc).has_value());
    ASSERT_TRUE(files.KeepBase(folder, asRead));
    EXPECT_EQ(files.ReadBase(folder, doc), QByteArray("first version\r\n"));
    EXPECT_EQ(ReadAll(MergeBase::PathFor(folder, doc)), "first version\r\n");
    EXPECT_EQ(ModeOf(MergeBase::PathFor(folder, doc)), mode_t(0600));
    EXPECT_EQ(ModeOf(folder), mode_t(0700));
    EXPECT_EQ(ModeOf(Path("state/keymarsh")), mode_t(0700));

    // The keeper's own save changes the file, not the kept version.
    Put(doc, "saved here\r\n");
    EXPECT_EQ(files.ReadBase(folder, doc), QByteArray("first version\r\n"));
    // A snapshot the file no longer matches is not what it holds: kept is kept.
    EXPECT_FALSE(files.KeepBase(folder, asRead));
    EXPECT_EQ(files.ReadBase(folder, doc), QByteArray("first version\r\n"));
    // A newer read replaces it; a link put at its place is replaced, never
    // written through.
    const QString kept = MergeBase::PathFor(folder, doc);
    ASSERT_TRUE(QFile::remove(kept));
    ASSERT_TRUE(QFile::link(Path("elsewhere"), kept));
    ASSERT_TRUE(files.KeepBase(folder, FileSnapshot::Of(doc, "saved here\r\n")));
    EXPECT_EQ(files.ReadBase(folder, doc), QByteArray("saved here\r\n"));
    EXPECT_FALSE(QFileInfo(kept).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(Path("elsewhere")));
}

TEST_F(Base, TheOwnSaveIsMarkedByTheDigestOfItsBytesAndKnownInAnyFileThatHoldsThem)
{
    const QString doc = Path("mine.kmd"), copy = Path("mine.sync-conflict-20261224-091502-ABCD2EF.kmd");
    Put(doc, "saved here\r\n");
    Put(copy, "saved here\r\n");
    EXPECT_FALSE(files.HoldsOwnSave(folder, doc, copy)); // nothing kept yet
    // A snapshot the file no longer matches is not this save.
    EXPECT_FALSE(files.KeepOwnSave(folder, FileSnapshot::Of(doc, "saved before\r\n")));
    ASSERT_TRUE(files.KeepOwnSave(folder, FileSnapshot::Of(doc, "saved here\r\n")));
    const QString mark = MergeBase::OwnSavePathFor(folder, doc);
    EXPECT_EQ(mark, MergeBase::PathFor(folder, doc).chopped(4) + ".saved");
    // Only the digest of the bytes as they are on disk: nothing they hold.
    EXPECT_EQ(ReadAll(mark), QCryptographicHash::hash("saved here\r\n", QCryptographicHash::Sha256).toHex() + "\n");
    EXPECT_EQ(ModeOf(mark), mode_t(0600));

    const struct {
        const char* label;
        QByteArray bytes;
        bool own;
    } cases[] = {
        {"the same bytes", "saved here\r\n", true},
        {"one byte more", "saved here\r\n\r\n", false},
        {"another version", "from elsewhere\r\n", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Put(copy, c.bytes);
        EXPECT_EQ(files.HoldsOwnSave(folder, doc, copy), c.own);
        // With a snapshot, only while the file still holds what it was taken of.
        const FileSnapshot asRead = FileSnapshot::Of(copy, c.bytes);
        EXPECT_EQ(files.HoldsOwnSave(folder, doc, copy, &asRead), c.own);
        const FileSnapshot changed = FileSnapshot::Of(copy, c.bytes + "x");
        EXPECT_FALSE(files.HoldsOwnSave(folder, doc, copy, &changed));
    }
    // Another document's mark is its own.
    EXPECT_FALSE(files.HoldsOwnSave(folder, Path("other.kmd"), doc));
    EXPECT_FALSE(files.HoldsOwnSave(folder, doc, Path("missing.kmd")));
}

} // namespace
