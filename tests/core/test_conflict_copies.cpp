/*
 * Checks how copies left by file syncing programs are told from other files by name alone, and how
 * they are gathered from the document's folder. A copy's name is the document's stem, a marker in
 * one of three fixed forms and the document's own ending; the folder search applies that rule and
 * returns full paths in order of name.
 */
#include "ConflictCopies.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace
