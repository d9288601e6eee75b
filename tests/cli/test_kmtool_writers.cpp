// Two writing kmtool commands at once, both real processes: the second waits
// for the first's lock and then refuses, so neither change is lost unseen.
// One is held with strace between its check and its rename.

#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "WaitUntil.h"
#include "core/DocumentCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);

QList<AccountEntry> EntriesIn(const QString& path, const QByteArray& password)
{
    const DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(path, password);
    return r.ok() ? EntriesOf(r.document) : QList<AccountEntry>{};
}

const AccountEntry* Named(const QList<AccountEntry>& entries, const QByteArray& name)
{
    for (const AccountEntry& e : entries)
        if (e.AccountName == name)
            return &e;
    return nullptr;
}

// One writing command, its answers, and how to tell it was written.
struct Writer {
    QStringList args;
    QByteArray input;
    QByteArray password; // the document's password once it was written
    // Whether the document's entries (read with the first writer's password) show the write.
    std::function<bool(const QList<AccountEntry>&)> written;
};

enum class Command { Add, Edit, Rm, Passwd, Merge, Import };

// The file starts as bank, Car, Bar under "secret"; tag keeps two writers'
// changes apart.
class Writers {
public:
    explicit Writers(const QTemporaryDir& dir) : dir_(dir) {}
    QString doc() const { return dir_.filePath("doc.kmd"); }

    void Reset()
    {
        QFile::remove(doc());
        ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd", doc()));
        QFile::setPermissions(doc(), QFile::ReadOwner | QFile::WriteOwner);
    }

    Writer Make(Command c, const QByteArray& tag) const
    {
        const QString t = QString::fromLatin1(tag);
        switch (c) {
        case Command::Add:
            return {{"add", doc(), "new" + t},
                    "secret\npw" + tag + "\n",
                    "secret",
                    [tag](const QList<AccountEntry>& e) { return Named(e, "new" + tag) != nullptr; }};
        case Command::Edit:
            return {{"edit", doc(), "bank", "--password"},
                    "secret\npw" + tag + "\n",
                    "secret",
                    [tag](const QList<AccountEntry>& e) {
                        const AccountEntry* bank = Named(e, "bank");
                        return bank && bank->Password == "pw" + tag;
                    }};
        case Command::Rm: {
            const QByteArray gone = tag == "A" ? "Car" : "Bar";
            return {{"rm", doc(), QString::fromLatin1(gone), "--yes"},
                    "secret\n",
                    "secret",
                    [gone](const QList<AccountEntry>& e) { return !e.isEmpty() && Named(e, gone) == nullptr; }};
        }
        case Command::Passwd:
            return {{"passwd", doc()},
                    "secret\nn3w-" + tag + "\nn3w-" + tag + "\n",
                    "n3w-" + tag,
                    [path = doc(), tag](const QList<AccountEntry>&) {
                        return DocumentCodec::ReadDocumentFile(path, "n3w-" + tag).ok();
                    }};
        case Command::Merge: {
            const QString copy = dir_.filePath("copy" + t + ".kmd");
            WriteDocument(copy, DocumentOf({{"copy" + tag, "u", "p", "", ""}}), "secret");
            return {{"merge", doc(), copy}, "secret\n", "secret", [tag](const QList<AccountEntry>& e) {
                        return Named(e, "copy" + tag) != nullptr;
                    }};
        }
        case Command::Import: {
            const QString csv = dir_.filePath("in" + t + ".csv");
            WriteBytes(csv, "Account,User Name,Password,URL,Description\r\nimported" + tag + ",u,p,,\r\n");
            return {{"import", csv, doc(), "--force"},
                    "secret\nsecret\n",
                    "secret",
                    [tag](const QList<AccountEntry>& e) { return e.size() == 1 && Named(e, "imported" + tag); }};
        }
        }
        return {};
    }

    QStringList WorkFiles() const
    {
        return QDir(dir_.path()).entryList({".doc.kmd.kmsave-*"}, QDir::Files | QDir::Hidden | QDir::System);
    }

private:
    const QTemporaryDir& dir_;
};

struct Pair {
    const char* name;
    Command first, second;
};

class KmtoolWriters : public ::testing::TestWithParam<Pair> {
protected:
    QTemporaryDir dir;
    Writers writers{dir};
};

void Start(QProcess& p, const QStringList& straceArgs, const Writer& w)
{
    p.start(QStringLiteral("strace"), straceArgs + QStringList{QStringLiteral(KMTOOL_PATH)} + w.args);
    ASSERT_TRUE(p.waitForStarted(10000));
    p.write(w.input);
    // Written now: nothing runs Qt's event loop while the test waits.
    ASSERT_TRUE(p.waitForBytesWritten(10000));
    p.closeWriteChannel();
}

// The first writer is held at its rename, after its check, with its work file
// written; the second starts then and meets the lock. Without one, the second
// wrote in that gap and the first's rename undid it (or the second's cleanup
// took the first's work file away).
TEST_P(KmtoolWriters, TheSecondWriterWaitsForTheFirstAndRefuses)
{
    writers.Reset();
    const Writer first = writers.Make(GetParam().first, "A");
    const Writer second = writers.Make(GetParam().second, "B");
    const QString log = dir.filePath("second.strace");

    QProcess a, b;
    Start(a, {"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename", "-e", "inject=rename:delay_enter=3000000"}, first);
    ASSERT_TRUE(WaitUntil([&] { return !writers.WorkFiles().isEmpty() || a.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(a.state(), QProcess::Running) << a.readAllStandardError().constData();
    Start(b, {"-f", "-qq", "-o", log, "-e", "trace=flock", "-e", "signal=none"}, second);
    // The second is trying the lock the first holds.
    EXPECT_TRUE(WaitUntil(
        [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(" = -1 EAGAIN");
        },
        10000));

    ASSERT_TRUE(a.waitForFinished(30000));
    ASSERT_TRUE(b.waitForFinished(30000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().constData();
    EXPECT_EQ(b.exitCode(), 3);
    EXPECT_EQ(b.readAllStandardError(),
              "kmtool: " + writers.doc().toUtf8()
                  + " was changed by another program while kmtool ran; nothing was written\n");
    const QList<AccountEntry> entries = EntriesIn(writers.doc(), first.password);
    EXPECT_TRUE(first.written(entries));
    EXPECT_FALSE(second.written(entries));
    EXPECT_EQ(writers.WorkFiles(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, KmtoolWriters,
    ::testing::Values(Pair{"AddAdd", Command::Add, Command::Add}, Pair{"AddEdit", Command::Add, Command::Edit},
                      Pair{"MergeRm", Command::Merge, Command::Rm}, Pair{"PasswdAdd", Command::Passwd, Command::Add},
                      Pair{"EditPasswd", Command::Edit, Command::Passwd}, Pair{"RmMerge", Command::Rm, Command::Merge},
                      Pair{"ImportEdit", Command::Import, Command::Edit},
                      Pair{"AddImport", Command::Add, Command::Import}),
    [](const ::testing::TestParamInfo<Pair>& info) { return std::string(info.param.name); });

// The lock is taken on the folder of the real file, a link's target: a writer
// through the link waits for it, gives up after its time and writes nothing;
// a reader is never held up by it.
TEST(KmtoolWriterLock, AWriterGivesUpOnAFolderLockedTooLongAndAReaderNever)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/doc.kmd"), link = dir.filePath("doc.kmd");
    ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd", real));
    QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(real, link));
    const QByteArray before = ReadBytes(real);

    const int folder = ::open(QFile::encodeName(dir.filePath("real")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_EX), 0);
    const Outcome read = Kmtool({"list", link}, "secret\n");
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(read.out, "bank\nCar\nBar\n");
    const Outcome add = Kmtool({"add", link, "new", "-g"}, "secret\n");
    ::close(folder);

    EXPECT_EQ(add.code, 3);
    EXPECT_EQ(add.err, "kmtool: Cannot save " + link.toUtf8()
                           + ": another program kept its folder locked for writing for 10 seconds; nothing was "
                             "written\n");
    EXPECT_EQ(ReadBytes(real), before);
    EXPECT_EQ(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.kmd"});
}

} // namespace
