#include "core/DocumentSorting.h"

#include "core/AccountCollation.h"
#include "core/AccountDocument.h"

#include <gtest/gtest.h>

namespace {

// Each account carries its own name in every other field, so a field that
// strayed to another account shows at once.
AccountDocument Make(const QList<std::pair<const char*, const char*>>& accountsAndUsers)
{
    AccountDocument doc;
    // The user name is given separately, so that tests can group by it or tell similar accounts
    // apart.
    for (const auto& [name, user] : accountsAndUsers)
        doc.AddEntry({name, user, QByteArray("pw-") + name, QByteArray("url-") + name, QByteArray("note-") + name});
    return doc;
}

QList<QByteArray> Names(const AccountDocument& doc) { return doc.Accounts(); }

// User names are not covered here, since they are not derived from the account name; tests that
// care compare them on their own.
void ExpectFieldsStayWithTheirAccount(const AccountDocument& doc)
{
    for (int i = 0; i < doc.EntryCount(); ++i) {
        const AccountEntry e = doc.GetEntry(i);
        EXPECT_EQ(e.Password, "pw-" + e.AccountName);
        EXPECT_EQ(e.Url, "url-" + e.AccountName);
        EXPECT_EQ(e.Description, "note-" + e.AccountName);
    }
}

TEST(SortbyAccount, IgnoresCaseAndMovesWholeAccounts)
{
    AccountDocument doc = Make({{"beta", "u1"}, {"Alpha", "u2"}, {"gamma", "u3"}});
    doc.FileName = "/x.kmd";
    DocumentSorting::SortbyAccount(doc);
    EXPECT_EQ(Names(doc), (QList<QByteArray>{"Alpha", "beta", "gamma"}));
    EXPECT_EQ(doc.UserNames(), (QList<QByteArray>{"u2", "u1", "u3"}));
    ExpectFieldsStayWithTheirAccount(doc);
    // Sorting does not set the modified flag, nor does it touch the file name.
    EXPECT_FALSE(doc.Modified);
    EXPECT_EQ(doc.FileName, "/x.kmd");
}

TEST(SortbyAccount, NamesDifferingInCaseStandTogether)
{
    AccountDocument doc = Make({{"mail", "second"}, {"Zed", ""}, {"Mail", "first"}, {"apple", ""}});
    DocumentSorting::SortbyAccount(doc);
    ASSERT_EQ(doc.EntryCount(), 4);
    EXPECT_EQ(doc.Accounts()[0], "apple");
    EXPECT_EQ(doc.Accounts()[3], "Zed");
    // Which of "mail" and "Mail" comes first is left open, so both are compared in lower case.
    EXPECT_EQ(QList<QByteArray>({doc.Accounts()[1].toLower(), doc.Accounts()[2].toLower()}),
              (QList<QByteArray>{"mail", "mail"}));
    const int mail = doc.Accounts()[1] == "Mail" ? 1 : 2;
    EXPECT_EQ(doc.UserNames()[mail], "first");
    // The pair stands at places 1 and 2, so 3 - mail is the place of the other one.
    EXPECT_EQ(doc.UserNames()[3 - mail], "second");
    ExpectFieldsStayWithTheirAccount(doc);
}

TEST(SortbyAccount, AccentedNamesSortBesideTheirBaseLetter)
{
    // The name is in single-byte form, where 0xE9 is an accented e. Plain byte order would put it
    // after "zoo". The letter t ends the hex escape; a hex digit there would become part of it.
    AccountDocument doc = Make({{"zoo", ""}, {"\xe9t\xe9", ""}, {"fig", ""}, {"eagle", ""}});
    DocumentSorting::SortbyAccount(doc);
    EXPECT_EQ(Names(doc), (QList<QByteArray>{"eagle", "\xe9t\xe9", "fig", "zoo"}));
}

TEST(SortbyAccount, IdenticalNamesKeepTheirPreviousOrder)
{
    AccountDocument doc;
    // Both entries share one name, so the user names 1 and 2 are what shows their order.
    doc.AddEntry({"same", "1", "", "", ""});
    doc.AddEntry({"a", "x", "", "", ""});
    doc.AddEntry({"same", "2", "", "", ""});
    DocumentSorting::SortbyAccount(doc);
    EXPECT_EQ(doc.UserNames(), (QList<QByteArray>{"x", "1", "2"}));
}

TEST(SortbyName, EmptyFirstThenGroupsInPreviousOrder)
{
    AccountDocument doc = Make({{"A", "x"}, {"B", ""}, {"C", "y"}, {"D", "x"}});
    DocumentSorting::SortbyName(doc);
    // B has no user name and leads. D moves ahead of C to join A, as both have user x, and stays
    // behind A as before.
    EXPECT_EQ(Names(doc), (QList<QByteArray>{"B", "A", "D", "C"}));
    ExpectFieldsStayWithTheirAccount(doc);
}

TEST(SortbyName, UserNamesDifferingInCaseFormSeparateGroups)
{
    AccountDocument doc = Make({{"A", "Bob"}, {"B", "bob"}, {"C", "Bob"}});
    DocumentSorting::SortbyName(doc);
    const QList<QByteArray> names = Names(doc);
    // Either group may come first, but B may not stand between A and C.
    EXPECT_TRUE(names == (QList<QByteArray>{"A", "C", "B"}) || names == (QList<QByteArray>{"B", "A", "C"}))
        << names.join(',').constData();
    EXPECT_EQ(doc.UserNames()[names.indexOf("B")], "bob");
    ExpectFieldsStayWithTheirAccount(doc);
}

TEST(Sorting, EmptyDocumentStaysEmpty)
{
    AccountDocument doc;
    DocumentSorting::SortbyAccount(doc);
    DocumentSorting::SortbyName(doc);
    EXPECT_EQ(doc.EntryCount(), 0);
}

TEST(Sorting, LargeDocumentKeepsEveryAccountOnce)
{
    AccountDocument doc;
    for (int i = 0; i < 5000; ++i) {
        // 7919 and 5000 have no common factor, so each number from 0 to 4999 comes up once, in
        // scattered order: 0, 2919, 838 and so on.
        const QByteArray name = QByteArray::number((i * 7919) % 5000);
        // With 13 user names for 5000 accounts, the sort by user name has long runs of ties.
        doc.AddEntry({name, QByteArray::number(i % 13), "pw-" + name, "url-" + name, "note-" + name});
    }
    DocumentSorting::SortbyName(doc);
    ExpectFieldsStayWithTheirAccount(doc);
    DocumentSorting::SortbyAccount(doc);
    ExpectFieldsStayWithTheirAccount(doc);
    ASSERT_EQ(doc.EntryCount(), 5000);
    // Comparing neighbours is enough to prove the whole order.
    for (int i = 1; i < doc.EntryCount(); ++i)
        ASSERT_LE(CollateCompare(doc.Accounts()[i - 1], doc.Accounts()[i]), 0) << i;
}

} // namespace
