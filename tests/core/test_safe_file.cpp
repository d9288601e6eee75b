#include "DocumentFixtures.h"
#include "OwnNamespace.h"
#include "SmallTmpfs.h"
#include "core/DocumentCodec.h"
#include "core/DocumentLock.h"
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/stat.h>
#include <unistd.h>

using namespace DocumentCodec;

namespace {

// Small documents used to vanish on a full disk: their bytes fitted the write
// buffer and the failed flush went unseen, so an empty file replaced them.
class FullDisk : public ::testing::TestWithParam<int> {};

TEST_P(FullDisk, SaveAndRelockFailAndLeaveTheDocumentWhole)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
    const QString doc = disk.Path("doc.kmd");
    ASSERT_TRUE(WriteDocumentFile(doc, MakeDocument(GetParam()), "abcd").ok());
    const QByteArray before = ReadBytes(doc);
    ASSERT_TRUE(disk.Fill());

    AccountDocument changed = MakeDocument(GetParam());
    changed.SetField(0, AccountField::Password, "changed");
    const Result save = WriteDocumentFile(doc, changed, "abcd");
    EXPECT_EQ(save.status, Status::WriteFailure);
    EXPECT_EQ(save.message, "Cannot create file " + doc);
    EXPECT_EQ(ReadBytes(doc), before);

    const Result relock = RelockFile::Run(doc, "abcd", "wxyz");
    EXPECT_EQ(relock.status, Status::WriteFailure);
    EXPECT_EQ(relock.message, "Cannot create file " + doc);
    EXPECT_EQ(ReadBytes(doc), before);
    EXPECT_EQ(disk.Names(), QStringList{"doc.kmd"});

    // With room again the same write goes through.
    ASSERT_TRUE(disk.Empty());
    ASSERT_TRUE(WriteDocumentFile(doc, changed, "abcd").ok());
    const ReadResult back = ReadDocumentFile(doc, "abcd");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.document.GetEntry(0).Password, QByteArray("changed"));
}

INSTANTIATE_TEST_SUITE_P(Accounts, FullDisk, ::testing::Values(1, 5, 30, 100));

TEST(SafeFile, ReplaceFileOnAFullDiskKeepsAnOwnerOnlyCopy)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted());
    const QString copy = disk.Path("backup_of_doc.kmd");
    ASSERT_TRUE(SafeFile::ReplaceFile(copy, "old copy", SafeFile::Replace::OwnerOnlyCopy));
    ASSERT_TRUE(disk.Fill());
    EXPECT_FALSE(SafeFile::ReplaceFile(copy, QByteArray(600, 'n'), SafeFile::Replace::OwnerOnlyCopy));
    EXPECT_EQ(ReadBytes(copy), "old copy");
    EXPECT_EQ(disk.Names(), QStringList{"backup_of_doc.kmd"});
}

class Paths : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// A FIFO would block the read for ever and /dev/zero would grow until memory
// runs out; neither is a document.
TEST_F(Paths, NonRegularFilesAreNotOpened)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.kmd")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", Path("zero.kmd")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kmd"));
    alarm(20); // a blocked read ends the run instead of hanging it
    for (const QString& path : {Path("fifo.kmd"), Path("zero.kmd"), Path("folder.kmd"), QStringLiteral("/dev/null")}) {
        const ReadResult r = ReadDocumentFile(path, "abcd");
        EXPECT_EQ(r.status, Status::ReadFailure) << path.toStdString();
        EXPECT_EQ(r.message, "Cannot open file " + path);
        RelockFile relock(path);
        EXPECT_EQ(relock.CheckOldPassword("abcd").message, "Cannot open file " + path);
    }
    alarm(0);
}

TEST_F(Paths, AFileTooLargeForMemoryIsAClearError)
{
    {
        QFile big(Path("big.kmd"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(SafeFile::kMaxDocumentBytes + 1)); // sparse: costs no disk
    }
    const ReadResult r = ReadDocumentFile(Path("big.kmd"), "abcd");
    EXPECT_EQ(r.status, Status::ReadFailure);
    EXPECT_EQ(r.message,
              "Cannot open file " + Path("big.kmd") + ": it is larger than 256 MB, more than any document can be");

    // And nothing is written that could not be read back.
    AccountDocument doc = MakeDocument(1);
    doc.SetField(0, AccountField::Description, QByteArray(SafeFile::kMaxDocumentBytes / 4, 'd'));
    const Result w = WriteDocumentFile(Path("huge.kmd"), doc, "abcd");
    EXPECT_EQ(w.status, Status::WriteFailure);
    EXPECT_EQ(w.message, "The document is too large to be stored (more than 256 MB); nothing was written.");
    EXPECT_FALSE(QFileInfo::exists(Path("huge.kmd")));
}

// A read-only document stays as it is, for root too (root may write any file,
// so the write bits are what tell).
TEST_F(Paths, ModesAreKeptAndReadOnlyDocumentsAreNotReplaced)
{
    struct Case {
        mode_t mode;
        bool replaced;
    };
    for (const Case c : {Case{0400, false}, Case{0444, false}, Case{0440, false}, Case{0600, true}, Case{0640, true},
                         Case{0644, true}}) {
        const QString path = Path("m.kmd");
        QFile::remove(path);
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        const Result r = WriteDocumentFile(path, MakeDocument(2), "abcd");
        EXPECT_EQ(r.ok(), c.replaced) << std::oct << c.mode;
        EXPECT_EQ(ModeOf(path) & 0777, c.mode) << std::oct << c.mode;
        if (!c.replaced) {
            EXPECT_EQ(r.message, "Cannot create file " + path);
            EXPECT_EQ(ReadBytes(path), "old");
        }
    }
}

TEST_F(Paths, ALinkedDocumentUpdatesItsTargetAndStaysALink)
{
    ASSERT_TRUE(WriteDocumentFile(Path("real.kmd"), MakeDocument(1), "abcd").ok());
    ASSERT_TRUE(QFile::link(Path("real.kmd"), Path("link.kmd")));
    ASSERT_TRUE(WriteDocumentFile(Path("link.kmd"), MakeDocument(3), "abcd").ok());
    EXPECT_TRUE(S_ISLNK(ModeOf(Path("link.kmd"))));
    const ReadResult back = ReadDocumentFile(Path("real.kmd"), "abcd");
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.document.EntryCount(), 3);
}

// A write killed before its rename leaves its work file; the next good write
// of the same document removes it, and nothing that only looks alike.
TEST_F(Paths, LeftoverWorkFilesOfTheSameDocumentAreRemoved)
{
    const QString prefix = SafeFile::WorkFilePrefix("doc.kmd");
    EXPECT_EQ(prefix, ".doc.kmd.kmsave-");
    const QString own = dir.filePath(prefix + "Ab3xYz");
    const QString longer = dir.filePath(prefix + "Ab3xYz7");
    const QString otherDoc = dir.filePath(SafeFile::WorkFilePrefix("other.kmd") + "Ab3xYz");
    const QString link = dir.filePath(prefix + "LiNk00");
    for (const QString& p : {own, longer, otherDoc, Path("keep.txt")})
        WriteBytes(p, "x");
    ASSERT_TRUE(QFile::link(Path("keep.txt"), link));

    ASSERT_TRUE(WriteDocumentFile(Path("doc.kmd"), MakeDocument(1), "abcd").ok());
    EXPECT_FALSE(QFileInfo::exists(own));
    for (const QString& p : {longer, otherDoc, link, Path("keep.txt")})
        EXPECT_TRUE(QFileInfo(p).exists() || QFileInfo(p).isSymLink()) << p.toStdString();
    EXPECT_EQ(ReadBytes(Path("keep.txt")), "x");
}

// The writer's last look runs under the folder's lock, and a no from it
// leaves the file and the folder as they were.
TEST_F(Paths, TheCheckRunsUnderTheFolderLockAndItsNoWritesNothing)
{
    ASSERT_TRUE(WriteDocumentFile(Path("real.kmd"), MakeDocument(1), "abcd").ok());
    ASSERT_TRUE(QDir(dir.path()).mkdir("links"));
    ASSERT_TRUE(QFile::link(Path("real.kmd"), Path("links/doc.kmd")));
    const QByteArray before = ReadBytes(Path("real.kmd"));
    const QByteArray folder = QFile::encodeName(dir.path());
    for (const bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        DocumentLock::State seen = DocumentLock::State::Held;
        const SafeFile::Outcome outcome =
            SafeFile::ReplaceChecked(Path("links/doc.kmd"), "new bytes", SafeFile::Replace::Document, [&] {
                seen = DocumentLock(folder, std::chrono::milliseconds(0)).state();
                return answer;
            });
        // Held by the writer, on the real file's folder, not the link's.
        EXPECT_EQ(seen, DocumentLock::State::Busy);
        EXPECT_EQ(outcome, answer ? SafeFile::Outcome::Replaced : SafeFile::Outcome::Changed);
        EXPECT_EQ(ReadBytes(Path("real.kmd")), answer ? QByteArray("new bytes") : before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"real.kmd"});
    }
}

TEST(DocumentLock, ASecondHolderWaitsItsTimeAndGetsItOnceLetGo)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    {
        const DocumentLock first(folder);
        ASSERT_EQ(first.state(), DocumentLock::State::Held);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(DocumentLock(folder, std::chrono::milliseconds(200)).state(), DocumentLock::State::Busy);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
    }
    EXPECT_EQ(DocumentLock(folder, std::chrono::milliseconds(0)).state(), DocumentLock::State::Held);
    // A folder that cannot be opened is no lock to wait for.
    EXPECT_EQ(DocumentLock(QFile::encodeName(dir.filePath("none")), std::chrono::milliseconds(0)).state(),
              DocumentLock::State::Unlocked);
}

} // namespace
