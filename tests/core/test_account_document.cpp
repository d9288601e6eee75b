#include "AccountDocument.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(doc.FindAccount("mail"), 0);
    EXPECT_EQ(doc.FindAccount("MAIL"), 0);
    EXPECT_EQ(doc.FindAccount("mai"), -1);
}

TEST(AccountDocument, FindIgnoresCaseOfAccentedLetters)
{
    AccountDocument doc;
    doc.AddEntry(Entry("x"));
    doc.AddEntry(Entry("\xc9t\xe9")); // Été
    EXPECT_EQ(doc.FindAccount("\xe9t\xe9"), 1);
    EXPECT_EQ(doc.FindAccount("ete"), -1); // accents are not case
}

TEST(AccountDocument, DeleteClosesTheGapInAllFiveLists)
{
    AccountDocument doc;
    for (const char* n : {"a", "b", "c"})
        doc.AddEntry(Entry(n, n));
    doc.DeleteEntry(1);
    ASSERT_EQ(doc.EntryCount(), 2);
    EXPECT_EQ(doc.GetEntry(1), Entry("c", "c"));
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                   AccountField::Url, AccountField::Description})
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
    EXPECT_FALSE(doc.Modified);
    EXPECT_TRUE(doc.DocumentLoaded);
    EXPECT_EQ(doc.FileName, "/tmp/x.kmd");
    EXPECT_EQ(doc.DocumentPassword, "pass");
}

} // namespace
