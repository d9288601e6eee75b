#include "DocumentFileOps.h"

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

} // namespace
