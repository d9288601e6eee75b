#include "core/ConflictCopies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>
#include <vector>

namespace {

struct NameRow {
    const char* document;
    const char* candidate;
    bool copy;
};

TEST(ConflictCopies, TheSyncProgramsNamesAreKnownAndNothingElse)
{
    // Small departures decide the false rows: a time of four digits instead of six, small letters
    // in the ID, text before the stem or after the ending. The form without a person's name needs
    // a time after the date, the form with one is accepted without. In the last two rows the plus
    // sign stands for itself, so "aab" is no match for "a+b".
    const NameRow rows[] = {
        // Syncthing, as measured: the time the copy was made, seven characters of a device ID.
        {"pw.kmd", "pw.sync-conflict-20261224-091502-ABCD2EF.kmd", true},
        {"my pw.kmd", "my pw.sync-conflict-20261224-091502-ABCD2EF.kmd", true},
        {"pw", "pw.sync-conflict-20261224-091502-ABCD2EF", true},
        {"pw.old.kmd", "pw.old.sync-conflict-20261224-091502-ABCD2EF.kmd", true},
        {"pw.kmd", "pw.sync-conflict-20261224-0915-ABCD2EF.kmd", false},
        {"pw.kmd", "pw.sync-conflict-20261224-091502-abcd2ef.kmd", false},
        {"pw.kmd", "pw.sync-conflict-20261224-091502-ABCD2EF.kmd.tmp", false},
        {"pw.kmd", "other.sync-conflict-20261224-091502-ABCD2EF.kmd", false},
        {"pw.kmd", "xpw.sync-conflict-20261224-091502-ABCD2EF.kmd", false},
        // Nextcloud and ownCloud.
        {"pw.kmd", "pw (conflicted copy 2026-12-24 091502).kmd", true},
        {"pw.kmd", "pw (conflicted copy 2026-12-24).kmd", false},
        // Dropbox.
        {"pw.kmd", "pw (Ann's conflicted copy 2026-12-24).kmd", true},
        {"pw.kmd", "pw (Ann Lee's conflicted copy 2026-12-24).kmd", true},
        {"pw.kmd", "pw (conflicted copy 2026-12-24).kmd", false},
        // The document itself, its backup, a work file of a save.
        {"pw.kmd", "pw.kmd", false},
        {"pw.kmd", "backup_of_pw.kmd", false},
        {"pw.kmd", ".pw.kmd.kmsave-a1B2c3", false},
        // A stem with characters a pattern would read as its own.
        {"a+b (1).kmd", "a+b (1).sync-conflict-20261224-091502-ABCD2EF.kmd", true},
        {"a+b (1).kmd", "aab (1).sync-conflict-20261224-091502-ABCD2EF.kmd", false},
    };
    // The names go through UTF-8, and a failed row does not stop the others.
    for (const NameRow& row : rows)
        EXPECT_EQ(IsConflictCopyName(QString::fromUtf8(row.document), QString::fromUtf8(row.candidate)), row.copy)
            << row.document << " / " << row.candidate;
}

TEST(ConflictCopies, FoundInTheDocumentsFolderByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc = dir.filePath("pw.kmd");
    // Made out of order on purpose, with the 091502 copy ahead of the 081502 one, so that the
    // expected order has to come from sorting.
    for (const char* name :
         {"pw.kmd", "pw.sync-conflict-20261224-091502-BBBBBBB.kmd", "pw.sync-conflict-20261224-081502-AAAAAAA.kmd",
          "pw (conflicted copy 2026-12-24 091502).kmd", "notes.txt"}) {
        // Closed at the end of each pass, leaving an empty file; the name is enough to be found.
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder of a matching name is no copy.
    ASSERT_TRUE(QDir(dir.path()).mkdir("pw (Ann's conflicted copy 2026-12-24).kmd"));
    // The name with a blank after the stem comes before those with a dot, then the earlier time
    // before the later. The document and notes.txt are left out.
    EXPECT_EQ(FindConflictCopies(doc), (QStringList{dir.filePath("pw (conflicted copy 2026-12-24 091502).kmd"),
                                                    dir.filePath("pw.sync-conflict-20261224-081502-AAAAAAA.kmd"),
                                                    dir.filePath("pw.sync-conflict-20261224-091502-BBBBBBB.kmd")}));
}

// Opened through a link, the document's copies are the ones beside the file
// it leads to, named after that file: a sync program keeps only that one.
TEST(ConflictCopies, ThroughALinkFoundBesideTheRealFile)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Paths as a link's end gives them, in case the temporary folder is reached by a link itself.
    const QDir dir(QDir(temporary.path()).canonicalPath());
    QDir root(dir);
    ASSERT_TRUE(root.mkpath("home") && root.mkpath("Sync") && root.mkpath("elsewhere"));
    for (const char* name :
         {"Sync/passwords.kmd", "Sync/passwords.sync-conflict-20261224-091502-BBBBBBB.kmd",
          "Sync/pw.sync-conflict-20261224-091502-CCCCCCC.kmd", "home/pw.sync-conflict-20261224-091502-AAAAAAA.kmd"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }
    const QString real = dir.filePath("Sync/passwords.kmd");
    const QStringList beside{dir.filePath("Sync/passwords.sync-conflict-20261224-091502-BBBBBBB.kmd")};
    struct Row {
        const char* label;
        std::vector<std::pair<QString, QString>> links; // link, target (relative targets as written)
        QString document;
        QString realFile;
        QStringList copies;
    };
    const Row rows[] = {
        {"a link to the real file", {{"home/pw.kmd", real}}, "home/pw.kmd", real, beside},
        {"a relative link", {{"home/pw.kmd", "../Sync/passwords.kmd"}}, "home/pw.kmd", real, beside},
        {"a link to a link",
         {{"elsewhere/step.kmd", real}, {"home/pw.kmd", dir.filePath("elsewhere/step.kmd")}},
         "home/pw.kmd",
         real,
         beside},
        // Gone for a moment while a sync program swaps it: still its folder.
        {"a dangling link",
         {{"home/pw.kmd", dir.filePath("Sync/gone.kmd")}},
         "home/pw.kmd",
         dir.filePath("Sync/gone.kmd"),
         QStringList{}},
        {"no link", {}, "Sync/passwords.kmd", dir.filePath("Sync/passwords.kmd"), beside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        for (const auto& [link, target] : row.links) {
            QFile::remove(dir.filePath(link));
            ASSERT_EQ(
                ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath(link)).constData()), 0);
        }
        const QString document = dir.filePath(row.document);
        EXPECT_EQ(RealFilePath(document), row.realFile);
        EXPECT_EQ(FindConflictCopies(document), row.copies);
        for (const auto& [link, target] : row.links)
            ASSERT_TRUE(QFile::remove(dir.filePath(link)));
    }
}

} // namespace
