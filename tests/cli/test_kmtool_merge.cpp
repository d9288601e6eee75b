/*
 * Runs the kmtool program's merge command as a child process and checks its exit code, its output
 * and what the document holds afterwards. One fixture keeps two documents in a temporary
 * directory; tables of cases rewrite or restore them before a run, since a merge changes its first
 * file in place. The tests cover merging two versions, merging with the common base version,
 * refusals, passwords from a descriptor or a terminal, and a save that happens during a run. A
 * second fixture builds a git repository that calls kmtool as its merge driver, so the exit code
 * and the written file are also checked through git.
 */
#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "core/DocumentCodec.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);

// Accounts made here differ in name and password alone, so a conflict between two of the same name
// comes from the password.
AccountEntry E(const char* name, const char* password = "pw")
{
    return {name, "user", password, "https://example.org", "notes"};
}

class KmtoolMerge : public ::testing::Test {
protected:
    // The two documents cover each outcome of a merge: "bank" is only here, "mail" differs in its
    // password, "shop" is equal and "train" is only in the copy. Both have the same password, so
    // one line of input opens them.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteDocument(doc, DocumentOf({E("bank", "1"), E("mail", "old"), E("shop")}), "secret");
        WriteDocument(copy, DocumentOf({E("mail", "new"), E("shop"), E("train")}), "secret");
    }
    // Must be declared before the two paths, because members are initialised in order of
    // declaration and both paths are built from it. Its destructor removes the directory with all
    // that a test wrote there.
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
    // The added "train" goes after the document's own accounts, and a second version kept beside
    // the first comes after that as "mail (2)". With the other preferred, "mail" is replaced in
    // its place and the order stays. "bank" is missing from the copy but is kept, since without a
    // base a missing account is not a deletion.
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
        // Puts back the bytes saved before the loop, as the case before has merged into the file
        // and "train" would no longer count as added.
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

// Unlike a PreferCase, each case brings its own accounts for both sides.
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
    // A copy's "bank" pairs with an exact "bank" before it pairs with "Bank", so in the third case
    // only password 2 becomes 3. Of two "n" in the copy, only the first can replace the document's
    // "n"; the second is added as "n (2)". With both kept, the document's "n" stays and the two
    // take the next free numbers, "n (2)" and "n (3)".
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
    // The merge must succeed before the removal means anything: it leaves "Bank" and "bank" side
    // by side.
    ASSERT_EQ(Kmtool({"merge", doc, copy}, "secret\n").code, 0);
    // Removing "bank" must take the exact name and leave "Bank", or names that differ only in case
    // could not be told apart after a merge.
    const Outcome rm = Kmtool({"rm", doc, "bank", "--yes"}, "secret\n");
    EXPECT_EQ(rm.code, 0) << rm.err.constData();
    EXPECT_EQ(ReadEntries(doc, "secret"), QList<AccountEntry>{E("Bank", "1")});
}

// The reader takes a document of more than 100 accounts; a copy that brings
// nothing new is no reason to refuse it.
TEST_F(KmtoolMerge, AnOverfullDocumentTakesACopyThatAddsNothing)
{
    // Written by the fixture helper and not by kmtool, so a document above the limit of 100 can be
    // set up.
    WriteDocument(doc, MakeDocument(101), "secret");
    WriteDocument(copy, MakeDocument(101), "secret");
    const QByteArray before = ReadBytes(doc);
    Outcome r = Kmtool({"merge", doc, copy}, "secret\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "0 added, 101 the same, 0 in conflict; nothing to write\n");
    EXPECT_EQ(ReadBytes(doc), before);

    AccountDocument changed = MakeDocument(101);
    // Changes one account and leaves the number at 101. With the other preferred the change
    // replaces an account and adds none, so the limit does not stand in the way.
    changed.SetField(4, AccountField::Password, "changed");
    WriteDocument(copy, changed, "secret");
    r = Kmtool({"merge", doc, copy, "--prefer", "other"}, "secret\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "0 added, 100 the same, 1 in conflict (the other kept)\n");
    EXPECT_EQ(ReadEntries(doc, "secret"), EntriesOf(changed));

    WriteDocument(copy, DocumentOf({E("one more")}), "secret");
    // Taken after the merge above has written, so it is the state that the refused merge must
    // leave.
    const QByteArray merged = ReadBytes(doc);
    r = Kmtool({"merge", doc, copy}, "secret\n");
    // One more account would make 102. The refusal counts only the new account as not fitting, not
    // the one by which the document is over the limit already.
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err,
              ("kmtool: a document holds at most 100 accounts: 1 of " + copy + " would not fit; nothing was written\n")
                  .toUtf8());
    EXPECT_EQ(ReadBytes(doc), merged);
}

TEST_F(KmtoolMerge, NothingNewWritesNothing)
{
    // Here the copy lists its accounts in another order and lacks "bank"; neither counts as a
    // change. The one conflict is settled for the document, so the result equals what is there
    // already.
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
    // The first line opens the document. It does not open the copy, so the second line is read for
    // that; where both share a password, one line is enough.
    const Outcome r = Kmtool({"merge", doc, copy}, "secret\ntheir own\n");
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "1 added, 0 the same, 0 in conflict\n");
    EXPECT_EQ(ReadEntries(doc, "secret").last(), E("train"));
}

// The first argument is the document that must come out unchanged, so each case has to name an
// existing file there.
struct RefusalCase {
    const char* label;
    QStringList args; // after "merge"
    QByteArray input;
    // In these cases 1 means a wrong password, 2 a faulty command line or no password given, and 3
    // a file that cannot be used or a result past the limit.
    int code;
    // Only the first line is compared, because a usage error is followed by a line that points to
    // the help.
    QByteArray err; // the first line
};

TEST_F(KmtoolMerge, RefusalsWriteNothing)
{
    const QString damaged = dir.filePath("damaged.kmd");
    ASSERT_TRUE(QFile::copy(kFixtures + "/damaged/count_not_a_number.kmd", damaged));
    const QString full = dir.filePath("full.kmd");
    // With 99 accounts one place is free. Merging the three of the other document would leave two
    // without room, and the merge is refused as a whole instead of adding the one that fits.
    WriteDocument(full, MakeDocument(99), "secret");
    const QString other = dir.filePath("other.kmd");
    WriteDocument(other, DocumentOf({E("a"), E("b"), E("c")}), "their own");
    // What no password opens is said as it is, and no password asked for it.
    const QString empty = dir.filePath("empty.kmd");
    WriteBytes(empty, "");
    const QString garbled = dir.filePath("garbled.kmd");
    WriteBytes(garbled, "<html>not found</html>\n");
    const QString cut = dir.filePath("cut.kmd"), cutOther = dir.filePath("cut-other.kmd");
    // Dropping three bytes from the end takes the last line end away, which is how the reader
    // notices that a file is cut short.
    WriteBytes(cut, ReadBytes(copy).chopped(3));
    // This one is under another password. Its case gives only the document's password and still
    // expects exit code 3, so the cut must be reported before a second password is asked for;
    // otherwise the run would end with "no password given" and code 2.
    WriteBytes(cutOther, ReadBytes(other).chopped(3));

    // The last four cases give no input at all: a faulty command line is refused before any
    // password is read. "The same file" spells the path with an extra "/./", so comparing the two
    // arguments as text would not find it.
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
        // Read anew for each case, since the document is "full" in one of them and "doc" in the
        // others.
        const QByteArray before = ReadBytes(c.args[0]);
        const Outcome r = Kmtool(QStringList{"merge"} + c.args, c.input);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err.split('\n').first(), c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadBytes(c.args[0]), before);
    }
}

// Like E, but with a URL of its own, so that two sides can change different fields of one account.
AccountEntry F(const char* name, const char* password, const char* url)
{
    return {name, "user", password, url, "notes"};
}

// The exit code is part of the case: with a base, a conflict with both versions kept gives 1, and
// one settled by a preference gives 0. Without a base, both kept gives 0.
struct BaseCase {
    const char* label;
    QList<AccountEntry> base, mine, other;
    QStringList extra;
    int code;
    QByteArray out;
    QList<AccountEntry> result;
};

// With the version both started from, each side's own changes are kept.
TEST_F(KmtoolMerge, WithABaseEachSideKeepsItsOwnChanges)
{
    const AccountEntry a = F("a", "1", "http://a");
    const BaseCase cases[] = {
        {"changed there only",
         {a},
         {a},
         {F("a", "2", "http://a")},
         {},
         0,
         "0 added, 1 changed, 0 renamed, 0 deleted, 0 in conflict\n",
         {F("a", "2", "http://a")}},
        {"changed here only",
         {a},
         {F("a", "2", "http://a")},
         {a},
         {},
         0,
         "0 added, 0 changed, 0 renamed, 0 deleted, 0 in conflict; nothing to write\n",
         {F("a", "2", "http://a")}},
        {"each side another field",
         {a},
         {F("a", "2", "http://a")},
         {F("a", "1", "http://b")},
         {},
         0,
         "0 added, 1 changed, 0 renamed, 0 deleted, 0 in conflict\n",
         {F("a", "2", "http://b")}},
        {"deleted there",
         {a, E("b")},
         {a, E("b")},
         {E("b")},
         {},
         0,
         "0 added, 0 changed, 0 renamed, 1 deleted, 0 in conflict\n",
         {E("b")}},
        {"deleted here, changed there",
         {a},
         {},
         {F("a", "2", "http://a")},
         {},
         1,
         "0 added, 0 changed, 0 renamed, 0 deleted, 1 in conflict (both kept)\n",
         {F("a", "2", "http://a")}},
        {"deleted here, changed there, this kept",
         {a},
         {},
         {F("a", "2", "http://a")},
         {"--prefer", "this"},
         0,
         "0 added, 0 changed, 0 renamed, 0 deleted, 1 in conflict (this kept); nothing to write\n",
         {}},
        {"renamed there",
         {a},
         {a},
         {F("z", "1", "http://a")},
         {},
         0,
         "0 added, 0 changed, 1 renamed, 0 deleted, 0 in conflict\n",
         {F("z", "1", "http://a")}},
        {"added on both, equal",
         {},
         {E("n")},
         {E("n")},
         {},
         0,
         "0 added, 0 changed, 0 renamed, 0 deleted, 0 in conflict; nothing to write\n",
         {E("n")}},
        {"added on both, other fields",
         {},
         {E("n", "1")},
         {E("n", "2")},
         {},
         1,
         "0 added, 0 changed, 0 renamed, 0 deleted, 1 in conflict (both kept)\n",
         {E("n", "1"), E("n (2)", "2")}},
        {"one field both ways",
         {a},
         {F("a", "2", "http://a")},
         {F("a", "3", "http://b")},
         {},
         1,
         "0 added, 0 changed, 0 renamed, 0 deleted, 1 in conflict (both kept)\n",
         {F("a", "2", "http://b"), F("a (2)", "3", "http://b")}},
        {"one field both ways, the other kept",
         {a},
         {F("a", "2", "http://a")},
         {F("a", "3", "http://b")},
         {"--prefer", "other"},
         0,
         "0 added, 0 changed, 0 renamed, 0 deleted, 1 in conflict (the other kept)\n",
         {F("a", "3", "http://b")}},
        {"added there",
         {a},
         {a},
         {a, E("new")},
         {},
         0,
         "1 added, 0 changed, 0 renamed, 0 deleted, 0 in conflict\n",
         {a, E("new")}},
    };
    const QString base = dir.filePath("base.kmd");
    for (const BaseCase& c : cases) {
        SCOPED_TRACE(c.label);
        // All three files get the same password, so the single line of input opens the base too.
        WriteDocument(base, DocumentOf(c.base), "secret");
        WriteDocument(doc, DocumentOf(c.mine), "secret");
        WriteDocument(copy, DocumentOf(c.other), "secret");
        const Outcome r = Kmtool(QStringList{"merge", doc, copy, "--base", base} + c.extra, "secret\n");
        EXPECT_EQ(r.code, c.code) << r.err.constData();
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadEntries(doc, "secret"), c.result);
    }
}

// The same copy merged twice: the second time nothing is asked, added or
// written, with or without the version both started from.
TEST_F(KmtoolMerge, ACopyMergedTwiceWritesNothingTheSecondTime)
{
    const QString base = dir.filePath("base.kmd");
    const struct {
        const char* label;
        QStringList extra;
        int firstCode;
        QByteArray first, second;
        // Two-way, the three accounts gain "train" and "mail (2)", which makes 5. Three-way,
        // "bank" also goes, as it is unchanged since the base and missing from the copy, which
        // makes 4.
        qsizetype accounts;
    } cases[] = {
        {"two-way",
         {},
         0,
         "1 added, 1 the same, 1 in conflict (both kept)\n",
         "0 added, 3 the same, 0 in conflict; nothing to write\n",
         5},
        // Both kept is a conflict left for git, once.
        {"three-way",
         {"--base", base},
         1,
         "1 added, 0 changed, 0 renamed, 1 deleted, 1 in conflict (both kept)\n",
         "0 added, 0 changed, 0 renamed, 0 deleted, 0 in conflict; nothing to write\n",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The base and the document are written anew for each case; the copy stays as the fixture
        // made it, because a merge does not write to it.
        WriteDocument(base, DocumentOf({E("bank", "1"), E("mail", "was"), E("shop")}), "secret");
        WriteDocument(doc, DocumentOf({E("bank", "1"), E("mail", "old"), E("shop")}), "secret");
        const Outcome once = Kmtool(QStringList{"merge", doc, copy} + c.extra, "secret\n");
        EXPECT_EQ(once.code, c.firstCode) << once.err.constData();
        EXPECT_EQ(once.out, c.first);
        const QByteArray merged = ReadBytes(doc);
        // Now the copy's "mail" with password "new" finds its equal in "mail (2)", so it is no
        // conflict with "mail" again. Without that match each further merge would add one more
        // numbered account.
        const Outcome twice = Kmtool(QStringList{"merge", doc, copy} + c.extra, "secret\n");
        EXPECT_EQ(twice.code, 0) << twice.err.constData();
        EXPECT_EQ(twice.out, c.second);
        EXPECT_EQ(ReadBytes(doc), merged);
        EXPECT_EQ(ReadEntries(doc, "secret").size(), c.accounts);
    }
}

TEST_F(KmtoolMerge, AnEmptyBaseIsAVersionWithoutAccounts)
{
    const QString base = dir.filePath("base");
    // A file of no bytes is refused as a copy but accepted as a base. Nothing can then count as
    // deleted, so "bank" stays, and "mail" counts as added on both sides with different passwords,
    // which is a conflict.
    WriteBytes(base, "");
    const Outcome r = Kmtool({"merge", doc, copy, "--base", base}, "secret\n");
    EXPECT_EQ(r.code, 1) << r.err.constData();
    EXPECT_EQ(r.out, "1 added, 0 changed, 0 renamed, 0 deleted, 1 in conflict (both kept)\n");
    EXPECT_EQ(ReadEntries(doc, "secret"),
              (QList<AccountEntry>{E("bank", "1"), E("mail", "old"), E("shop"), E("train"), E("mail (2)", "new")}));
}

// The passwords come from the descriptor named, never from standard input.
TEST_F(KmtoolMerge, PasswordsFromTheDescriptorNamed)
{
    // In this base "mail" is as the document has it, so the copy's new password is a plain change
    // and not a conflict. "bank" is not in the base, so it counts as added here and is kept.
    const QString base = dir.filePath("base.kmd");
    WriteDocument(base, DocumentOf({E("mail", "old"), E("shop")}), "base's own");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The two lines are 7 and 11 bytes, 18 together, little enough for a pipe to hold before
    // anyone reads. The write end is closed next, so a reader meets the end of input after the
    // second line.
    ASSERT_EQ(::write(fds[1], "secret\nbase's own\n", 18), 18);
    ::close(fds[1]);
    QProcess p;
    // Runs in the child before kmtool starts. The duplicate made by dup2 stays open across the
    // exec, so kmtool finds the pipe as descriptor 7 whatever number it has here.
    p.setChildProcessModifier([fd = fds[0]] { ::dup2(fd, 7); });
    // Standard input carries a wrong password on purpose: if kmtool read it there, the document
    // would not open and the merge would fail.
    const Outcome r =
        RunProcess(p, KMTOOL_PATH, {"merge", doc, copy, "--base", base, "--password-fd", "7"}, "not the password\n");
    ::close(fds[0]);
    EXPECT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.out, "1 added, 1 changed, 0 renamed, 0 deleted, 0 in conflict\n");
    EXPECT_EQ(ReadEntries(doc, "secret"),
              (QList<AccountEntry>{E("bank", "1"), E("mail", "new"), E("shop"), E("train")}));

    // A terminal there is asked with the echo off, as standard input is.
    KmtoolAtTerminal atTerminal({"merge", doc, copy, "--base", base, "--password-fd", "5"}, 5);
    // Only the document and the base are asked for; the copy opens with the document's password
    // and has no prompt of its own.
    ASSERT_TRUE(atTerminal.Answer(QFile::encodeName("Password for " + doc + ": "), "secret"));
    ASSERT_TRUE(atTerminal.Answer(QFile::encodeName("Password for " + base + ": "), "base's own"));
    const Outcome again = atTerminal.Finish();
    EXPECT_EQ(again.code, 0) << again.err.constData();
    EXPECT_EQ(again.out, "0 added, 0 changed, 0 renamed, 0 deleted, 0 in conflict; nothing to write\n");

    // Nothing opens descriptor 9 for this run. It is refused as a usage error, without falling
    // back to the correct password on standard input.
    const Outcome closed = Kmtool({"merge", doc, copy, "--password-fd", "9"}, "secret\n");
    EXPECT_EQ(closed.code, 2);
    EXPECT_EQ(closed.err, "kmtool: --password-fd takes the number of an open file descriptor\n"
                          "Try 'kmtool merge --help'.\n");
}

// The real git with kmtool as its merge driver, the password on a descriptor.
class GitMergeDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(repo));
        WriteBytes(dir.filePath("password"), "secret\n");
        // With HOME in the temporary directory and the system configuration switched off, the git
        // settings of the machine cannot change the result. The C locale keeps git's messages
        // untranslated.
        env.insert("HOME", dir.path());
        env.insert("GIT_CONFIG_NOSYSTEM", "1");
        env.insert("LC_ALL", "C");
        ASSERT_EQ(Git({"init", "-q", "-b", "main"}).code, 0);
        ASSERT_EQ(Git({"config", "user.name", "Test"}).code, 0);
        ASSERT_EQ(Git({"config", "user.email", "test@example.org"}).code, 0);
        // Git replaces %A with the file of the current branch, %B with the other branch's and %O
        // with their common ancestor. It takes the result from %A, the file kmtool writes to, and
        // a nonzero exit code as a conflict. The quotes keep a program path with spaces in one
        // piece, as git runs the line through a shell.
        ASSERT_EQ(
            Git({"config", "merge.keymarsh.driver", "'" KMTOOL_PATH "' merge %A %B --base %O --password-fd 3"}).code,
            0);
        // Has to be there before the first commit, which adds all files, so that both branches
        // carry the attribute.
        WriteBytes(repo + "/.gitattributes", "*.kmd merge=keymarsh\n");
        Commit({E("bank", "1"), F("mail", "old", "http://mail"), E("shop")});
        // Branching right after the first commit makes that commit the common ancestor of the
        // first merge.
        ASSERT_EQ(Git({"branch", "other"}).code, 0);
    }
    // Hands back the exit code without checking it, because a merge that stops at a conflict is an
    // expected result for one of the callers.
    Outcome Git(const QStringList& args)
    {
        QProcess p;
        p.setWorkingDirectory(repo);
        p.setProcessEnvironment(env);
        // Standard input stays empty: the driver must take the password from 3.
        p.setChildProcessModifier([file = QFile::encodeName(dir.filePath("password"))] {
            // Opened anew for each git process, so reading starts at the first byte each time. The
            // file name is encoded before the fork, which leaves only two system calls for the
            // child. The driver inherits descriptor 3 from git.
            const int fd = ::open(file.constData(), O_RDONLY);
            if (fd >= 0)
                ::dup2(fd, 3);
        });
        return RunProcess(p, "git", args, {});
    }
    // Has to return void, as the ASSERT macros leave the function they stand in with a plain
    // return.
    void Commit(const QList<AccountEntry>& entries)
    {
        WriteDocument(repo + "/pw.kmd", DocumentOf(entries), "secret");
        ASSERT_EQ(Git({"add", "-A"}).code, 0);
        ASSERT_EQ(Git({"commit", "-q", "-m", "change"}).code, 0);
    }
    QTemporaryDir dir;
    // Built from the directory above, so it must stay declared after it.
    QString repo = dir.filePath("repo");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

TEST_F(GitMergeDriver, ChangesOfTwoBranchesMergeAndAConflictIsReported)
{
    // One branch changes a password and another account's URL; the other the
    // first one's user name, deletes one account and adds one.
    Commit({F("bank", "2", "https://example.org"), F("mail", "old", "http://new-mail"), E("shop")});
    ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
    AccountEntry bank = E("bank", "1");
    bank.UserName = "me";
    Commit({bank, F("mail", "old", "http://mail"), E("train")});
    ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);

    // Without --no-edit git could open an editor for the message of the merge commit.
    const Outcome merged = Git({"merge", "-q", "--no-edit", "other"});
    EXPECT_EQ(merged.code, 0) << merged.out.constData() << merged.err.constData();
    // The expected account has the user name from one branch and the password from the other: two
    // changes to one account that do not collide.
    bank.Password = "2";
    EXPECT_EQ(ReadEntries(repo + "/pw.kmd", "secret"),
              (QList<AccountEntry>{bank, F("mail", "old", "http://new-mail"), E("train")}));
    // Empty output means that git committed the merge and that the working tree matches the
    // commit.
    EXPECT_EQ(Git({"status", "--porcelain"}).out, "");

    // Both branches change one password their own way.
    Commit({bank, F("mail", "mine", "http://new-mail"), E("train")});
    ASSERT_EQ(Git({"checkout", "-q", "other"}).code, 0);
    // main~1 is the merge commit made above, before main's latest password change. Bringing
    // "other" up to it makes it the new common ancestor, so the password of "mail" is all that
    // differs in the next merge.
    ASSERT_EQ(Git({"merge", "-q", "--no-edit", "main~1"}).code, 0);
    Commit({bank, F("mail", "theirs", "http://new-mail"), E("train")});
    ASSERT_EQ(Git({"checkout", "-q", "main"}).code, 0);
    const Outcome conflict = Git({"merge", "-q", "--no-edit", "other"});
    EXPECT_EQ(conflict.code, 1) << conflict.out.constData() << conflict.err.constData();
    // Even after a conflict the file is a document that opens with its password. Both versions are
    // in it as accounts of their own, where git's usual text merge would have put conflict
    // markers.
    EXPECT_EQ(ReadEntries(repo + "/pw.kmd", "secret"),
              (QList<AccountEntry>{bank, F("mail", "mine", "http://new-mail"), E("train"),
                                   F("mail (2)", "theirs", "http://new-mail")}));
    // UU marks a path changed on both sides and still unmerged, so git waits for the user to
    // settle it and commit.
    EXPECT_EQ(Git({"status", "--porcelain"}).out, "UU pw.kmd\n");
}

TEST_F(KmtoolMerge, ASaveByAnotherProgramMeanwhileIsNeverUndone)
{
    // A password of its own makes kmtool stop at a second prompt, and that pause is where the
    // other program gets to save.
    WriteDocument(copy, DocumentOf({E("train")}), "their own");
    KmtoolAtTerminal kmtool({"merge", doc, copy});
    ASSERT_TRUE(kmtool.Answer(QFile::encodeName("Password for " + doc + ": "), "secret"));
    // While kmtool waits for the copy's password, another kmtool changes the document.
    const QString theirs = dir.filePath("theirs.kmd");
    WriteDocument(theirs, DocumentOf({E("elsewhere")}), "secret");
    // Runs to its end while the first kmtool still waits, so the document on disk is no longer the
    // one the first run opened.
    ASSERT_EQ(Kmtool({"merge", doc, theirs}, "secret\n").code, 0);
    const QByteArray saved = ReadBytes(doc);
    ASSERT_TRUE(kmtool.Answer(QFile::encodeName("Password for " + copy + ": "), "their own"));
    const Outcome r = kmtool.Finish();
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(
        QFile::encodeName("kmtool: " + doc + " was changed by another program while kmtool ran; nothing was written")))
        << r.err.constData();
    // The file still holds what the second kmtool saved, "elsewhere" included, and "train" has not
    // been added.
    EXPECT_EQ(ReadBytes(doc), saved);
}

} // namespace
