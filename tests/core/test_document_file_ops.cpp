#include "DocumentFileOps.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
