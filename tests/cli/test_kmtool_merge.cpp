/*
 * Runs kmtool's merge command on two small documents and checks its exit code, its output and what
 * is left in the document. The fixture writes both files to a temporary folder; most tests feed
 * passwords on standard input, one a line, the document's first and then the copy's if the first
 * does not open it. Successful merges are read back as accounts, while refusals are compared byte
 * for byte with the earlier file. One test answers prompts at a terminal instead, so that a second
 * run can change the document between two passwords.
 */
#include "DocumentCodec.h"
#include "DocumentFixtures.h"
#include "KmtoolProcess.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);

// User, address and notes are fixed, so two entries of one name are equal exactly when their
// passwords are: E("shop") on both sides counts as the same, E("mail", "old") against E("mail",
// "new") as a conflict.
AccountEntry E(const char* name, const char* password = "pw")
{
    return {name, "user", password, "https://example.org", "notes"};
}

class KmtoolMerge : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteDocument(doc, DocumentOf({E("bank", "1"), E("mail", "old"), E("shop")}), "secret");
        WriteDocument(copy, DocumentOf({E("mail", "new"), E("shop"), E("train")}), "secret");
    }
    // Must stay above doc and copy: members are initialised in order of declaration, and both
    // paths are built from it.
    QTemporaryDir dir;
    QString doc = dir.filePath("pw.kmd");
    QString copy = dir.filePath("pw.sync-conflict-20261224-091502-ABCD2EF.kmd");
};

struct PreferCase {
    const char* label;
    QStringList extra;
    QByteArray out;
    QList<AccountEntry> result;
};

TEST_F(KmtoolMerge, AddsNewAccountsAndSettlesConflictsAsAsked)
{
    // Train is only in the copy, shop is equal in both and mail differs, so the counts stay 1, 1
    // and 1 and only the fate of mail changes. With both kept, the copy's mail is renamed "mail
    // (2)" and lands after the added train.
    const PreferCase cases[] = {
        {"both kept",
         {},
         "1 added, 1 the same, 1 in conflict (both kept)\n",
         {E("bank", "1"), E("mail", "old"), E("shop"), E("train"), E("mail (2)", "new")}},
        {"this preferred",
         {"--prefer", "this"},
         "1 added, 1 the same, 1 in conflict (this kept)\n",
         {E("bank", "1"), E("mail", "old"), E("shop"), E("train")}},
        {"other preferred",
         {"--prefer", "other"},
         "1 added, 1 the same, 1 in conflict (the other kept)\n",
         {E("bank", "1"), E("mail", "new"), E("shop"), E("train")}},
    };
    const QByteArray before = ReadBytes(doc);
    for (const PreferCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Puts the starting document back, since the case before has merged into it; otherwise
        // train would no longer count as added.
        WriteBytes(doc, before);
        const Outcome r = Kmtool(QStringList{"merge", doc, copy} + c.extra, "secret\n");
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadEntries(doc, "secret"), c.result);
    }
    // The copy is only read.
    EXPECT_EQ(ReadEntries(copy, "secret"), (QList<AccountEntry>{E("mail", "new"), E("shop"), E("train")}));
}

TEST_F(KmtoolMerge, NothingNewWritesNothing)
{
    WriteDocument(copy, DocumentOf({E("shop"), E("mail", "new")}), "secret");
    // Bytes are compared, not accounts: a save draws new filler digits, so a needless rewrite
    // would show even with equal accounts.
    const QByteArray before = ReadBytes(doc);
    const Outcome r = Kmtool({"merge", doc, copy, "--prefer", "this"}, "secret\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "0 added, 1 the same, 1 in conflict (this kept); nothing to write\n");
    EXPECT_EQ(ReadBytes(doc), before);
}

TEST_F(KmtoolMerge, ACopyUnderAnotherPasswordIsAskedFor)
{
    // "secret" does not open this copy, so the second input line is used for it.
    WriteDocument(copy, DocumentOf({E("train")}), "their own");
    const Outcome r = Kmtool({"merge", doc, copy}, "secret\ntheir own\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "1 added, 0 the same, 0 in conflict\n");
    EXPECT_EQ(ReadEntries(doc, "secret").last(), E("train"));
}

struct RefusalCase {
    const char* label;
    QStringList args; // after "merge"
    QByteArray input;
    // 1 for a wrong password, 2 for unusable arguments or a password that is not given, 3 for a
    // file that cannot be read or a result that cannot be stored.
    int code;
    QByteArray err; // the first line
};

TEST_F(KmtoolMerge, RefusalsWriteNothing)
{
    const QString damaged = dir.filePath("damaged.kmd");
    ASSERT_TRUE(QFile::copy(kFixtures + "/damaged/count_not_a_number.kmd", damaged));
    const QString full = dir.filePath("full.kmd");
    // 99 accounts and the three new ones of other.kmd make 102, two over the limit of 100, hence
    // the "2 of" in the expected message.
    WriteDocument(full, MakeDocument(99), "secret");
    const QString other = dir.filePath("other.kmd");
    WriteDocument(other, DocumentOf({E("a"), E("b"), E("c")}), "their own");

    const RefusalCase cases[] = {
        {"wrong password", {doc, copy}, "secreT\n", 1, "kmtool: wrong password"},
        {"neither password opens the copy", {doc, other}, "secret\nnot theirs\n", 1, "kmtool: wrong password"},
        {"no second password", {doc, other}, "secret\n", 2, "kmtool: no password given"},
        {"damaged copy", {doc, damaged}, "secret\n", 3, "kmtool: 'three' is not a valid integer value"},
        {"missing copy",
         {doc, dir.filePath("none.kmd")},
         "secret\n",
         3,
         ("kmtool: Cannot open file " + dir.filePath("none.kmd") + ": No such file or directory").toUtf8()},
        {"past the limit",
         {full, other},
         "secret\ntheir own\n",
         3,
         ("kmtool: a document holds at most 100 accounts: 2 of " + other + " would not fit; nothing was written")
             .toUtf8()},
        {"one file", {doc}, "", 2, "kmtool: merge takes FILE and OTHER"},
        {"the same file", {doc, dir.path() + "/./pw.kmd"}, "", 2, "kmtool: FILE and OTHER are the same file"},
        {"bad preference", {doc, copy, "--prefer", "mine"}, "", 2, "kmtool: --prefer takes this or other"},
        {"preference missing", {doc, copy, "--prefer"}, "", 2, "kmtool: --prefer needs a value"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Every row puts the document to be merged into first, as this line and the last check
        // rely on args[0].
        const QByteArray before = ReadBytes(c.args[0]);
        const Outcome r = Kmtool(QStringList{"merge"} + c.args, c.input);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err.split('\n').first(), c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(c.args[0]), before);
    }
}

TEST_F(KmtoolMerge, ASaveByAnotherProgramMeanwhileIsNeverUndone)
{
    WriteDocument(copy, DocumentOf({E("train")}), "their own");
    // A terminal holds the run open at its second prompt; with piped input both passwords would be
    // there at once and nothing could come between them.
    KmtoolAtTerminal kmtool({"merge", doc, copy});
    ASSERT_TRUE(kmtool.Answer(QFile::encodeName("Password for " + doc + ": "), "secret"));
    // While kmtool waits for the copy's password, another kmtool changes the document.
    const QString theirs = dir.filePath("theirs.kmd");
    WriteDocument(theirs, DocumentOf({E("elsewhere")}), "secret");
    // theirs.kmd shares the document's password, so one input line is enough. This run must finish
    // before the bytes are taken as the state to be kept.
    ASSERT_EQ(Kmtool({"merge", doc, theirs}, "secret\n").code, 0);
    const QByteArray saved = ReadBytes(doc);
    // Only now can the first run go on to merge. The document has gained "elsewhere" since, and
    // saving over it would lose that account.
    ASSERT_TRUE(kmtool.Answer(QFile::encodeName("Password for " + copy + ": "), "their own"));
    const Outcome r = kmtool.Finish();
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(
        QFile::encodeName("kmtool: " + doc + " was changed by another program while kmtool ran; nothing was written")))
        << r.err.constData();
    EXPECT_EQ(ReadBytes(doc), saved);
}

} // namespace
