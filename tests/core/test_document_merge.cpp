#include "CorePrinters.h"
#include "DocumentMerge.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

void PrintTo(const AccountEntry& e, std::ostream* os)
{
    *os << e.AccountName.toStdString() << '/' << e.UserName.toStdString() << '/' << e.Password.toStdString();
}

namespace {

using namespace DocumentMerge;

AccountEntry E(const char* name, const char* password = "pw", const char* user = "u")
{
    return {name, user, password, "https://example.org", "notes"};
}

AccountDocument Doc(const QList<AccountEntry>& entries)
{
    AccountDocument d;
    d.ReplaceEntries(entries);
    return d;
}

QList<QByteArray> Names(const AccountDocument& d) { return d.Accounts(); }

struct MergeRow {
    const char* label;
    QList<AccountEntry> mine;
    QList<AccountEntry> other;
    QList<Keep> choices;
    int added, equal, conflicts;
    QList<AccountEntry> result;
};

TEST(DocumentMerge, AddsCountsEqualOnceAndSettlesEachConflictAsChosen)
{
    const std::vector<MergeRow> rows = {
        {"only added", {E("a")}, {E("b"), E("c")}, {}, 2, 0, 0, {E("a"), E("b"), E("c")}},
        {"all equal", {E("a"), E("b")}, {E("b"), E("a")}, {}, 0, 2, 0, {E("a"), E("b")}},
        {"empty other", {E("a")}, {}, {}, 0, 0, 0, {E("a")}},
        {"into empty", {}, {E("a")}, {}, 1, 0, 0, {E("a")}},
        {"keep this", {E("a", "old")}, {E("a", "new")}, {Keep::This}, 0, 0, 1, {E("a", "old")}},
        {"keep other", {E("a", "old"), E("z")}, {E("a", "new")}, {Keep::Other}, 0, 0, 1, {E("a", "new"), E("z")}},
        {"keep both", {E("a", "old")}, {E("a", "new")}, {Keep::Both}, 0, 0, 1, {E("a", "old"), E("a (2)", "new")}},
        // "a (2)" is taken already: the other version becomes "a (3)".
        {"both, next free number",
         {E("a", "old"), E("a (2)")},
         {E("a", "new")},
         {Keep::Both},
         0,
         0,
         1,
         {E("a", "old"), E("a (2)"), E("a (3)", "new")}},
        // Only the user name differs: still a conflict.
        {"any field differs",
         {E("a", "pw", "me")},
         {E("a", "pw", "you")},
         {Keep::Other},
         0,
         0,
         1,
         {E("a", "pw", "you")}},
        // Names are matched exactly: another letter case is another account.
        {"case is another name", {E("Mail")}, {E("mail")}, {}, 1, 0, 0, {E("Mail"), E("mail")}},
        {"mixed",
         {E("a"), E("b", "1"), E("c", "1")},
         {E("c", "2"), E("d"), E("a"), E("b", "2")},
         {Keep::Both, Keep::Other},
         1,
         1,
         2,
         {E("a"), E("b", "2"), E("c", "1"), E("d"), E("c (2)", "2")}},
    };
    for (const MergeRow& row : rows) {
        SCOPED_TRACE(row.label);
        AccountDocument mine = Doc(row.mine);
        const Plan plan = PlanMerge(mine, Doc(row.other));
        EXPECT_EQ(plan.added.size(), row.added);
        EXPECT_EQ(plan.equal, row.equal);
        ASSERT_EQ(plan.conflicts.size(), row.conflicts);
        const Outcome outcome = Apply(mine, plan, row.choices);
        EXPECT_TRUE(outcome.merged);
        ASSERT_EQ(mine.EntryCount(), row.result.size());
        for (int i = 0; i < mine.EntryCount(); ++i)
            EXPECT_EQ(mine.GetEntry(i), row.result[i]) << i;
    }
}

TEST(DocumentMerge, ConflictNamesTheAccountOnBothSides)
{
    const AccountDocument mine = Doc({E("x"), E("mail", "mine")});
    const Plan plan = PlanMerge(mine, Doc({E("mail", "theirs")}));
    ASSERT_EQ(plan.conflicts.size(), 1);
    EXPECT_EQ(plan.conflicts[0].thisIndex, 1);
    EXPECT_EQ(plan.conflicts[0].other, E("mail", "theirs"));
}

TEST(DocumentMerge, ANameTheOtherVersionHoldsTwiceStaysUnique)
{
    AccountDocument mine = Doc({E("a")});
    const Plan plan = PlanMerge(mine, Doc({E("n", "1"), E("n", "2"), E("n", "1")}));
    EXPECT_EQ(plan.equal, 1);
    ASSERT_TRUE(Apply(mine, plan, {}).merged);
    EXPECT_EQ(Names(mine), (QList<QByteArray>{"a", "n", "n (2)"}));
}

TEST(DocumentMerge, PastTheLimitSaysHowManyDoNotFitAndChangesNothing)
{
    QList<AccountEntry> full, more;
    for (int i = 0; i < 98; ++i)
        full << E(QByteArray("m" + QByteArray::number(i)).constData());
    full << E("shared", "old");
    for (int i = 0; i < 3; ++i)
        more << E(QByteArray("o" + QByteArray::number(i)).constData());
    more << E("shared", "new");

    AccountDocument mine = Doc(full);
    const Plan plan = PlanMerge(mine, Doc(more));
    // 99 + 3 added = 102; keeping both of the conflict makes 103.
    EXPECT_EQ(Overflow(mine, plan, {Keep::This}), 2);
    EXPECT_EQ(Overflow(mine, plan, {Keep::Both}), 3);
    const Outcome outcome = Apply(mine, plan, {Keep::Both});
    EXPECT_FALSE(outcome.merged);
    EXPECT_EQ(mine.EntryCount(), 99);
    EXPECT_EQ(mine.GetEntry(98), E("shared", "old"));

    // Exactly at the limit is allowed: 96 + 3 + 1.
    AccountDocument one = Doc(full.mid(3));
    const Plan fits = PlanMerge(one, Doc(more));
    EXPECT_EQ(Overflow(one, fits, {Keep::Both}), 0);
    EXPECT_TRUE(Apply(one, fits, {Keep::Both}).merged);
    EXPECT_EQ(one.EntryCount(), AccountDocument::MaxEntries);
}

TEST(DocumentMerge, OutcomeCountsWhatChanged)
{
    AccountDocument mine = Doc({E("a", "1"), E("b", "1")});
    const Plan plan = PlanMerge(mine, Doc({E("a", "2"), E("b", "2"), E("c")}));
    const Outcome o = Apply(mine, plan, {Keep::Other, Keep::Both});
    EXPECT_EQ(o.added, 2);
    EXPECT_EQ(o.replaced, 1);
    EXPECT_EQ(o.renamed, 1);
}

TEST(DocumentMerge, UniqueNameTakesTheLowestFreeNumberFromTwo)
{
    EXPECT_EQ(UniqueName("a", {"b"}), "a");
    EXPECT_EQ(UniqueName("a", {"a"}), "a (2)");
    EXPECT_EQ(UniqueName("a", {"a", "a (2)", "a (4)"}), "a (3)");
    EXPECT_EQ(UniqueName("a (2)", {"a (2)"}), "a (2) (2)");
}

} // namespace
