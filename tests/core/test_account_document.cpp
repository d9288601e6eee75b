/*
 * Checks the account list held in memory and the wiping of secrets, with no files or processes
 * involved. The document tests build small lists with Entry and look at positions, fields and
 * state after each change; the parameterised one searches before and after a change, so that a
 * search answering from old names is caught. The wiping tests rest on Qt's implicit sharing, where
 * copies use one buffer until one of them is written to. They keep a second holder or a raw
 * pointer to see what happened to the bytes themselves. Each test makes its own objects, so they
 * can run in any order.
 */
#include "core/AccountDocument.h"
#include "core/SecureWipe.h"

#include <gtest/gtest.h>

namespace {

// The password and address are derived from the name: Entry("b") has "b-pw" and "b.example".
// Comparing whole entries therefore also shows when the fields of two accounts get mixed up.
AccountEntry Entry(const char* name, const char* user = "")
{
    return {name, user, QByteArray(name) + "-pw", QByteArray(name) + ".example", "note"};
}

TEST(AccountDocument, EmptyDocumentFindsNothing)
{
    AccountDocument doc;
    EXPECT_EQ(doc.EntryCount(), 0);
    EXPECT_EQ(doc.FindAccount("anything"), -1);
    EXPECT_EQ(doc.FindAccount(""), -1);
    EXPECT_FALSE(doc.Modified);
    EXPECT_FALSE(doc.DocumentLoaded);
    EXPECT_TRUE(doc.FileName.isEmpty());
    EXPECT_TRUE(doc.DocumentPassword.isEmpty());
}

TEST(AccountDocument, FindIgnoresCaseButExistsIsExact)
{
    AccountDocument doc;
    doc.AddEntry(Entry("Mail"));
    doc.AddEntry(Entry("mail"));
    EXPECT_TRUE(doc.AccountExists("mail"));
    EXPECT_TRUE(doc.AccountExists("Mail"));
    EXPECT_FALSE(doc.AccountExists("MAIL"));
    // The first match wins even when a later name fits exactly: "mail" is entry 1, but "Mail" at 0
    // is found.
    EXPECT_EQ(doc.FindAccount("mail"), 0);
    EXPECT_EQ(doc.FindAccount("MAIL"), 0);
    // The whole name has to match; a mere beginning finds nothing.
    EXPECT_EQ(doc.FindAccount("mai"), -1);
}

TEST(AccountDocument, FindIgnoresCaseOfAccentedLetters)
{
    AccountDocument doc;
    doc.AddEntry(Entry("x"));
    // Names are Latin-1 bytes here: 0xC9 is the capital and 0xE9 the small accented letter. The
    // 't' also ends the hex escape; a letter from a to f in its place would be read as part of it.
    doc.AddEntry(Entry("\xc9t\xe9")); // Été
    EXPECT_EQ(doc.FindAccount("\xe9t\xe9"), 1);
    EXPECT_EQ(doc.FindAccount("ete"), -1); // accents are not case
}

// A search keeps the names in a block of its own; every change after a
// search must be seen by the next one.
struct AfterSearch {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and build what
    // they need themselves.
    void (*change)(AccountDocument&);
    const char* wanted;
    int found;
};

class FindAfterAChange : public ::testing::TestWithParam<AfterSearch> {};

TEST_P(FindAfterAChange, SeesTheDocumentAsItIsNow)
{
    AccountDocument doc;
    for (const char* n : {"Bank", "Car", "Mail"})
        doc.AddEntry(Entry(n));
    // This search has to come before the change: it makes the document set up its block of names,
    // which the change must then outdate. Without it the second search would start fresh and prove
    // nothing.
    ASSERT_EQ(doc.FindAccount("car"), 1);
    GetParam().change(doc);
    EXPECT_EQ(doc.FindAccount(GetParam().wanted), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    AccountDocument, FindAfterAChange,
    ::testing::Values(
        AfterSearch{"Added", [](AccountDocument& d) { d.AddEntry(Entry("Zoo")); }, "ZOO", 3},
        AfterSearch{"Renamed", [](AccountDocument& d) { d.SetField(1, AccountField::AccountName, "Boat"); }, "car", -1},
        AfterSearch{"RenamedTo", [](AccountDocument& d) { d.SetField(2, AccountField::AccountName, "car"); }, "CAR", 1},
        AfterSearch{"OtherFieldSet", [](AccountDocument& d) { d.SetField(1, AccountField::UserName, "x"); }, "car", 1},
        AfterSearch{"Deleted", [](AccountDocument& d) { d.DeleteEntry(0); }, "car", 0},
        AfterSearch{"Reordered",
                    [](AccountDocument& d) {
                        // Bank moves from 0 to 2. Reversing is its own inverse, so this case does
                        // not depend on whether the list gives old or new positions.
                        d.Reorder({2, 1, 0});
                    },
                    "bank", 2},
        AfterSearch{"Replaced",
                    [](AccountDocument& d) {
                        d.ReplaceEntries({Entry("\xc9t\xe9"), Entry("car")});
                    },
                    "\xe9T\xc9", 0},
        AfterSearch{"Cleared", [](AccountDocument& d) { d.ClearEntries(); }, "car", -1},
        AfterSearch{"CopiedOver",
                    [](AccountDocument& d) {
                        // Before the copy "Car" was at 1 and in the new contents it is at 0, so an
                        // answer from the old names would be wrong.
                        AccountDocument other;
                        other.AddEntry(Entry("car"));
                        d = other;
                    },
                    "Car", 0},
        AfterSearch{"MovedOver",
                    [](AccountDocument& d) {
                        AccountDocument other;
                        other.AddEntry(Entry("x"));
                        other.AddEntry(Entry("car"));
                        (void)other.FindAccount("x");
                        // The source has been searched already, so it is moved with its names in
                        // place; the entry added afterwards must not disturb them. The names are
                        // then x, car, Car, and the first match is at 1.
                        d = std::move(other);
                        d.AddEntry(Entry("Car"));
                    },
                    "CAR", 1}),
    [](const ::testing::TestParamInfo<AfterSearch>& info) { return std::string(info.param.name); });

TEST(AccountDocument, DeleteClosesTheGapInAllFiveLists)
{
    AccountDocument doc;
    for (const char* n : {"a", "b", "c"})
        doc.AddEntry(Entry(n, n));
    doc.DeleteEntry(1);
    ASSERT_EQ(doc.EntryCount(), 2);
    EXPECT_EQ(doc.GetEntry(1), Entry("c", "c"));
    // An entry is put together from the same position in all five lists. One list left longer than
    // the others would pair later accounts with the wrong texts.
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password, AccountField::Url,
                   AccountField::Description})
        EXPECT_EQ(doc.List(f).size(), 2);
}

TEST(AccountDocument, AddAfterReplacingWithNothingLandsAtZero)
{
    AccountDocument doc;
    doc.AddEntry(Entry("old"));
    doc.ReplaceEntries({});
    doc.AddEntry(Entry("new"));
    ASSERT_EQ(doc.EntryCount(), 1);
    EXPECT_EQ(doc.GetEntry(0).AccountName, "new");
}

TEST(AccountDocument, SetFieldChangesOneTextOnly)
{
    AccountDocument doc;
    doc.AddEntry(Entry("a"));
    doc.AddEntry(Entry("b"));
    doc.SetField(1, AccountField::Url, "");
    EXPECT_EQ(doc.GetEntry(1).Url, "");
    EXPECT_EQ(doc.GetEntry(1).Password, "b-pw");
    EXPECT_EQ(doc.GetEntry(0), Entry("a"));
}

TEST(AccountDocument, EntryOperationsLeaveTheStateAlone)
{
    AccountDocument doc;
    doc.FileName = "/tmp/x.kmd";
    doc.DocumentPassword = "pass";
    doc.DocumentLoaded = true;
    doc.AddEntry(Entry("a"));
    doc.SetField(0, AccountField::Password, "z");
    doc.Reorder({0});
    doc.DeleteEntry(0);
    doc.ClearEntries();
    // The entry operations do not mark the document as modified; code that calls them has to set
    // the flag itself.
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(doc.DocumentLoaded);
    EXPECT_EQ(doc.FileName, "/tmp/x.kmd");
    EXPECT_EQ(doc.DocumentPassword, "pass");
}

} // namespace

// Secrets are overwritten when dropped, but never under another holder that
// still shares the bytes.
TEST(SecureWipe, WipesOnlyWhatNoOneElseHolds)
{
    QByteArray sole("hunter22");
    const char* bytes = sole.constData();
    WipeBytes(sole);
    // WipeBytes keeps the length, so the eight letters become eight zero bytes, whereas Forget
    // below also empties the array.
    EXPECT_EQ(sole, QByteArray(8, '\0'));
    EXPECT_EQ(sole.constData(), bytes); // in place, not a fresh buffer

    QByteArray shared("hunter22");
    // The copy shares the buffer. Overwriting it through one holder would turn the other into
    // zeros as well, so Forget may only let go of its share.
    const QByteArray other = shared;
    Forget(shared);
    EXPECT_TRUE(shared.isEmpty());
    EXPECT_EQ(other, QByteArray("hunter22"));

    QByteArray literal = QByteArrayLiteral("static");
    Forget(literal); // read-only data: left alone, no crash
    EXPECT_TRUE(literal.isEmpty());
}

// A shown text is overwritten where it lies, under every holder of it: the
// widget and whatever shares its buffer drop it together.
TEST(SecureWipe, ShownTextIsOverwrittenForEveryHolder)
{
    // Appending a character at run time gives the text a writable buffer of its own instead of the
    // literal's read-only data. It has 7 + 1 = 8 characters, the number of zeros expected below.
    QString shown = QStringLiteral("pass007") + QChar(0xE9);
    const QString sharer = shown;
    const QChar* chars = shown.constData();
    ForgetShown(shown);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(sharer.constData(), chars);
    EXPECT_EQ(sharer, QString(8, QChar(0)));

    const QString literal = QStringLiteral("static");
    WipeInPlace(literal); // read-only data: left alone, no crash
    EXPECT_EQ(literal, QStringLiteral("static"));
    // The first cell has 3 + 1 = 4 characters; the second is a null string, which has no buffer to
    // overwrite.
    QStringList cells = {QStringLiteral("  a") + QChar(0xE9), QString()};
    const QString first = cells[0];
    ForgetShown(cells);
    EXPECT_TRUE(cells.isEmpty());
    EXPECT_EQ(first, QString(4, QChar(0)));
}

TEST(SecureWipe, CopiesOfADocumentSurviveTheOriginalLettingGo)
{
    AccountDocument doc;
    doc.AddEntry({"bank", "alice", "S3cr3t!", "https://b.example", "money"});
    doc.AddEntry({"mail", "bob", "p4ss", "", ""});
    doc.DocumentPassword = QByteArray("open").append(" sesame");
    const AccountEntry first = doc.GetEntry(0);
    // Both first and copy share their bytes with doc from here on. Each change below drops some of
    // doc's texts, and a wipe that ignored the other holders would show up as zeros in them.
    const AccountDocument copy = doc;

    doc.SetField(0, AccountField::Password, "changed");
    doc.DeleteEntry(1);
    doc.ClearEntries();
    doc = AccountDocument();
    EXPECT_EQ(first.Password, QByteArray("S3cr3t!"));
    EXPECT_EQ(copy.GetEntry(1).Password, QByteArray("p4ss"));
    EXPECT_EQ(copy.DocumentPassword, QByteArray("open sesame"));

    {
        // The inner block ends the life of a document that shares its bytes with copy, so the
        // checks after it cover the destructor as well as assignment.
        AccountDocument moved;
        moved = AccountDocument(copy);
        EXPECT_EQ(moved.GetEntry(0), first);
    }
    EXPECT_EQ(copy.GetEntry(0), first);
    EXPECT_EQ(copy.EntryCount(), 2);
}
