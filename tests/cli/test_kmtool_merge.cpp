#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "core/DocumentCodec.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);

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

struct MergeCase {
    const char* label;
    QList<AccountEntry> mine, other;
    QStringList extra;
    QByteArray out;
    QList<AccountEntry> result;
};

// A name the same but for letter case is a conflict, and a name the copy holds
// twice keeps both of its versions whatever is preferred.
TEST_F(KmtoolMerge, CaseOnlyNamesAndNamesTwiceLoseNoAccount)
{
    const MergeCase cases[] = {
        {"case only, both kept",
         {E("Bank", "1")},
         {E("bank", "2")},
         {},
         "0 added, 0 the same, 1 in conflict (both kept)\n",
         {E("Bank", "1"), E("bank", "2")}},
        {"case only, the other kept",
         {E("Bank", "1")},
         {E("bank", "2")},
         {"--prefer", "other"},
         "0 added, 0 the same, 1 in conflict (the other kept)\n",
         {E("bank", "2")}},
        {"exact beats case",
         {E("Bank", "1"), E("bank", "2")},
         {E("bank", "3")},
         {"--prefer", "other"},
         "0 added, 0 the same, 1 in conflict (the other kept)\n",
         {E("Bank", "1"), E("bank", "3")}},
        {"twice in the copy, the other kept",
         {E("n", "0")},
         {E("n", "1"), E("n", "2")},
         {"--prefer", "other"},
         "0 added, 0 the same, 2 in conflict (the other kept)\n",
         {E("n", "1"), E("n (2)", "2")}},
        {"twice in the copy, both kept",
         {E("n", "0")},
         {E("n", "1"), E("n", "2")},
         {},
         "0 added, 0 the same, 2 in conflict (both kept)\n",
         {E("n", "0"), E("n (2)", "1"), E("n (3)", "2")}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.label);
        WriteDocument(doc, DocumentOf(c.mine), "secret");
        WriteDocument(copy, DocumentOf(c.other), "secret");
        const Outcome r = Kmtool(QStringList{"merge", doc, copy} + c.extra, "secret\n");
        EXPECT_EQ(r.code, 0) << r.err.constData();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(ReadEntries(doc, "secret"), c.result);
    }
    // Afterwards each name is its own account.
    WriteDocument(doc, DocumentOf({E("Bank", "1")}), "secret");
    WriteDocument(copy, DocumentOf({E("bank", "2")}), "secret");
    ASSERT_EQ(Kmtool({"merge", doc, copy}, "secret\n").code, 0);
    const Outcome rm = Kmtool({"rm", doc, "bank", "--yes"}, "secret\n");
    EXPECT_EQ(rm.code, 0) << rm.err.constData();
    EXPECT_EQ(ReadEntries(doc, "secret"), QList<AccountEntry>{E("Bank", "1")});
}

// The reader takes a document of more than 100 accounts; a copy that brings
// nothing new is no reason to refuse it.
TEST_F(KmtoolMerge, AnOverfullDocumentTakesACopyThatAddsNothing)
{
    WriteDocument(doc, MakeDocument(101), "secret");
    WriteDocument(copy, MakeDocument(101), "secret");
    const QByteArray before = ReadBytes(doc);
    Outcome r = Kmtool({"merge", doc, copy}, "secret\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "0 added, 101 the same, 0 in conflict; nothing to write\n");
    EXPECT_EQ(ReadBytes(doc), before);

    AccountDocument changed = MakeDocument(101);
    changed.SetField(4, AccountField::Password, "changed");
    WriteDocument(copy, changed, "secret");
    r = Kmtool({"merge", doc, copy, "--prefer", "other"}, "secret\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "0 added, 100 the same, 1 in conflict (the other kept)\n");
    EXPECT_EQ(ReadEntries(doc, "secret"), EntriesOf(changed));

    WriteDocument(copy, DocumentOf({E("one more")}), "secret");
    const QByteArray merged = ReadBytes(doc);
    r = Kmtool({"merge", doc, copy}, "secret\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err,
              ("kmtool: a document holds at most 100 accounts: 1 of " + copy + " would not fit; nothing was written\n")
                  .toUtf8());
    EXPECT_EQ(ReadBytes(doc), merged);
}

TEST_F(KmtoolMerge, NothingNewWritesNothing)
{
    WriteDocument(copy, DocumentOf({E("shop"), E("mail", "new")}), "secret");
    const QByteArray before = ReadBytes(doc);
    const Outcome r = Kmtool({"merge", doc, copy, "--prefer", "this"}, "secret\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "0 added, 1 the same, 1 in conflict (this kept); nothing to write\n");
    EXPECT_EQ(ReadBytes(doc), before);
}

TEST_F(KmtoolMerge, ACopyUnderAnotherPasswordIsAskedFor)
{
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
    int code;
    QByteArray err; // the first line
};

TEST_F(KmtoolMerge, RefusalsWriteNothing)
{
    const QString damaged = dir.filePath("damaged.kmd");
    ASSERT_TRUE(QFile::copy(kFixtures + "/damaged/count_not_a_number.kmd", damaged));
    const QString full = dir.filePath("full.kmd");
    WriteDocument(full, MakeDocument(99), "secret");
    const QString other = dir.filePath("other.kmd");
    WriteDocument(other, DocumentOf({E("a"), E("b"), E("c")}), "their own");
    // What no password opens is said as it is, and no password asked for it.
    const QString empty = dir.filePath("empty.kmd");
    WriteBytes(empty, "");
    const QString garbled = dir.filePath("garbled.kmd");
    WriteBytes(garbled, "<html>not found</html>\n");
    const QString cut = dir.filePath("cut.kmd"), cutOther = dir.filePath("cut-other.kmd");
    WriteBytes(cut, ReadBytes(copy).chopped(3));
    WriteBytes(cutOther, ReadBytes(other).chopped(3));

    const RefusalCase cases[] = {
        {"wrong password", {doc, copy}, "secreT\n", 1, "kmtool: wrong password"},
        {"neither password opens the copy", {doc, other}, "secret\nnot theirs\n", 1, "kmtool: wrong password"},
        {"no second password", {doc, other}, "secret\n", 2, "kmtool: no password given"},
        {"damaged copy", {doc, damaged}, "secret\n", 3, "kmtool: 'three' is not a valid integer value"},
        {"empty copy",
         {doc, empty},
         "secret\n",
         3,
         ("kmtool: " + empty + ": The file is empty: it is not a document").toUtf8()},
        {"garbled copy",
         {doc, garbled},
         "secret\n",
         3,
         ("kmtool: " + garbled + ": The file is not a document").toUtf8()},
        {"copy cut inside its last line",
         {doc, cut},
         "secret\n",
         3,
         "kmtool: The file is cut short: its last line has no line end"},
        {"copy under another password, cut",
         {doc, cutOther},
         "secret\n",
         3,
         ("kmtool: " + cutOther + ": The file is cut short: its last line has no line end").toUtf8()},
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
    KmtoolAtTerminal kmtool({"merge", doc, copy});
    ASSERT_TRUE(kmtool.Answer(QFile::encodeName("Password for " + doc + ": "), "secret"));
    // While kmtool waits for the copy's password, another kmtool changes the document.
    const QString theirs = dir.filePath("theirs.kmd");
    WriteDocument(theirs, DocumentOf({E("elsewhere")}), "secret");
    ASSERT_EQ(Kmtool({"merge", doc, theirs}, "secret\n").code, 0);
    const QByteArray saved = ReadBytes(doc);
    ASSERT_TRUE(kmtool.Answer(QFile::encodeName("Password for " + copy + ": "), "their own"));
    const Outcome r = kmtool.Finish();
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(
        QFile::encodeName("kmtool: " + doc + " was changed by another program while kmtool ran; nothing was written")))
        << r.err.constData();
    EXPECT_EQ(ReadBytes(doc), saved);
}

} // namespace
