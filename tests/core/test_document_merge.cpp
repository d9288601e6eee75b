/*
 * Drives a two-way and a three-way merge of account lists through tables of cases and through
 * random rounds, and compares the outcome with what the answers ask for. A test plans a merge
 * against this side's document, gives one answer per conflict found, and applies the plan, which
 * changes that document in place. Counts that depend on the document are therefore taken before it
 * is applied. The random rounds can't know the exact result, so they check rules such as unique
 * names and no silent loss. The last tests merge the same version a second time and expect nothing
 * new.
 */
#include "CorePrinters.h"
#include "DocumentFixtures.h"
#include "core/DocumentMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <tuple>
#include <vector>

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// AccountEntry and not in the anonymous one below. It prints the name, user name and password
// only: two entries that differ just in URL or notes look the same in a failure message.
void PrintTo(const AccountEntry& e, std::ostream* os)
{
    *os << e.AccountName.toStdString() << '/' << e.UserName.toStdString() << '/' << e.Password.toStdString();
}

namespace {

using namespace DocumentMerge;

// The password comes before the user name here, the other way round than in AccountEntry, because
// the rows mostly vary the password. URL and notes are fixed, so two calls with the same arguments
// give equal entries, and entries made with the default password differ in nothing but their
// names.
AccountEntry E(const char* name, const char* password = "pw", const char* user = "u")
{
    return {name, user, password, "https://example.org", "notes"};
}

// Takes the list as it is, with names repeated or more entries than AccountDocument::MaxEntries;
// the tests of repeated names and of overfull documents depend on that.
AccountDocument Doc(const QList<AccountEntry>& entries)
{
    AccountDocument d;
    d.ReplaceEntries(entries);
    return d;
}

QList<QByteArray> Names(const AccountDocument& d) { return d.Accounts(); }

// One two-way merge. The choices are matched to the planned conflicts by position, and the result
// is compared in order, so a row also fixes where a replaced or added account ends up.
struct MergeRow {
    const char* label;
    QList<AccountEntry> mine;
    QList<AccountEntry> other;
    QList<Keep> choices;
    // These are the counts of the plan and not of the outcome: a version kept beside by Keep::Both
    // is a conflict here and does not count as added.
    int added, equal, conflicts;
    QList<AccountEntry> result;
};

TEST(DocumentMerge, AddsCountsEqualOnceAndSettlesEachConflictAsChosen)
{
    // The answers for one account work together. In "twice, other then both" the first answer
    // alone would put "1" in the place of "0", but the second keeps this version too, so "0" stays
    // and the others follow as "n (2)" and "n (3)". With Keep::Other twice nothing holds on to
    // "0": "1" takes its place and "2" goes beside it as "n (2)".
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
        // A name the same but for letter case is offered as a conflict;
        // both keep their own names, which differ.
        {"case only, keep this", {E("Bank", "1")}, {E("bank", "2")}, {Keep::This}, 0, 0, 1, {E("Bank", "1")}},
        {"case only, keep other",
         {E("Bank", "1"), E("z")},
         {E("bank", "2")},
         {Keep::Other},
         0,
         0,
         1,
         {E("bank", "2"), E("z")}},
        {"case only, keep both",
         {E("Bank", "1")},
         {E("bank", "2")},
         {Keep::Both},
         0,
         0,
         1,
         {E("Bank", "1"), E("bank", "2")}},
        // Fields alike, the name's case not: still two accounts to decide on.
        {"case only, same fields", {E("Bank")}, {E("bank")}, {Keep::Both}, 0, 0, 1, {E("Bank"), E("bank")}},
        // The exact name wins over one that differs in letter case.
        {"exact beats case, equal",
         {E("Bank", "1"), E("bank", "2")},
         {E("bank", "2")},
         {},
         0,
         1,
         0,
         {E("Bank", "1"), E("bank", "2")}},
        {"exact beats case, conflict",
         {E("Bank", "1"), E("bank", "2")},
         {E("bank", "3")},
         {Keep::Other},
         0,
         0,
         1,
         {E("Bank", "1"), E("bank", "3")}},
        // Only in the other version, both case variants come as they are.
        {"case variants both new", {E("z")}, {E("mail"), E("Mail")}, {}, 2, 0, 0, {E("z"), E("mail"), E("Mail")}},
        // One name twice in the other version: every version kept stays.
        {"twice, keep other twice",
         {E("n", "0")},
         {E("n", "1"), E("n", "2")},
         {Keep::Other, Keep::Other},
         0,
         0,
         2,
         {E("n", "1"), E("n (2)", "2")}},
        {"twice, this then other",
         {E("n", "0")},
         {E("n", "1"), E("n", "2")},
         {Keep::This, Keep::Other},
         0,
         0,
         2,
         {E("n", "0"), E("n (2)", "2")}},
        {"twice, other then both",
         {E("n", "0")},
         {E("n", "1"), E("n", "2")},
         {Keep::Other, Keep::Both},
         0,
         0,
         2,
         {E("n", "0"), E("n (2)", "1"), E("n (3)", "2")}},
        {"case variants, keep other twice",
         {E("Bank", "0")},
         {E("bank", "1"), E("BANK", "2")},
         {Keep::Other, Keep::Other},
         0,
         0,
         2,
         {E("bank", "1"), E("BANK", "2")}},
        // The other version's name in the place of this one's is taken by an
        // account added before: renamed, never twice.
        {"place taken by an added name",
         {E("A (2)", "0")},
         {E("a"), E("a", "x"), E("a (2)", "1")},
         {Keep::Other},
         2,
         0,
         1,
         {E("a (2) (2)", "1"), E("a"), E("a (2)", "x")}},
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
        // Fatal, because the choices must match the conflicts one to one before the plan can be
        // applied.
        ASSERT_EQ(plan.conflicts.size(), row.conflicts);
        // Has to come before Apply, which changes the very document this count starts from.
        const int expected = ResultCount(mine, plan, row.choices);
        const Outcome outcome = Apply(mine, plan, row.choices);
        EXPECT_TRUE(outcome.merged);
        EXPECT_EQ(mine.EntryCount(), expected);
        // Fatal, since the loop below indexes row.result by the document's positions.
        ASSERT_EQ(mine.EntryCount(), row.result.size());
        for (int i = 0; i < mine.EntryCount(); ++i)
            EXPECT_EQ(mine.GetEntry(i), row.result[i]) << i;
    }
}

// The index in a conflict is a position in this version: "mail" is second here, hence 1, though it
// is first in the other version.
TEST(DocumentMerge, ConflictNamesTheAccountOnBothSides)
{
    const AccountDocument mine = Doc({E("x"), E("mail", "mine")});
    const Plan plan = PlanMerge(mine, Doc({E("mail", "theirs")}));
    ASSERT_EQ(plan.conflicts.size(), 1);
    EXPECT_EQ(plan.conflicts[0].thisIndex, 1);
    EXPECT_EQ(plan.conflicts[0].other, E("mail", "theirs"));
}

// The other version repeats "n" and this one has no such name, so there is nothing to ask. The
// first "n" is added, the one with password "2" is added as "n (2)", and the third equals the
// first and is only counted as equal. With no conflicts the list of choices is empty.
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
    // This version gets "m0" to "m97" and "shared", 99 accounts. The other brings three new names
    // and a "shared" with a different password, which makes the one conflict.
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
    // The answer matters to the limit: Keep::This adds nothing for the conflict, while Keep::Both
    // adds one more account.
    EXPECT_EQ(Overflow(mine, plan, {Keep::Both}), 3);
    const Outcome outcome = Apply(mine, plan, {Keep::Both});
    EXPECT_FALSE(outcome.merged);
    // A refused merge must leave the document alone altogether, not filled up to the limit: the
    // count is still 99 and the last account still has its old password.
    EXPECT_EQ(mine.EntryCount(), 99);
    EXPECT_EQ(mine.GetEntry(98), E("shared", "old"));

    // Exactly at the limit is allowed: 96 + 3 + 1.
    AccountDocument one = Doc(full.mid(3));
    const Plan fits = PlanMerge(one, Doc(more));
    EXPECT_EQ(Overflow(one, fits, {Keep::Both}), 0);
    EXPECT_TRUE(Apply(one, fits, {Keep::Both}).merged);
    EXPECT_EQ(one.EntryCount(), AccountDocument::MaxEntries);
}

// A document read with more than the limit (the reader takes any count).
TEST(DocumentMerge, AMergeThatAddsNothingToAnOverfullDocumentIsNotRefused)
{
    // For a document already past the limit, the overflow is counted from the size it has and not
    // from the limit. With 101 accounts and one new one the answer is 1, although 102 lies two
    // above the limit of 100. Replacing an account or finding it equal adds nothing and so must go
    // through.
    QList<AccountEntry> many;
    for (int i = 0; i < 101; ++i)
        many << E(QByteArray("m" + QByteArray::number(i)).constData());
    const AccountDocument mine = Doc(many);
    const AccountEntry changed = E("m7", "new");
    const struct {
        const char* label;
        QList<AccountEntry> other;
        QList<Keep> choices;
        int over;
    } cases[] = {
        {"the same copy", many, {}, 0},
        {"a part of it", many.mid(3, 5), {}, 0},
        {"a conflict, this kept", {changed}, {Keep::This}, 0},
        {"a conflict, the other kept", {changed}, {Keep::Other}, 0},
        {"a conflict, both kept", {changed}, {Keep::Both}, 1},
        {"one new", {E("new")}, {}, 1},
        {"two new and one the same", {E("new"), many[0], E("newer")}, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a fresh copy, so that a conflict settled with the other version
        // doesn't change what the next case merges into.
        AccountDocument merged = mine;
        const Plan plan = PlanMerge(merged, Doc(c.other));
        EXPECT_EQ(Overflow(merged, plan, c.choices), c.over);
        const Outcome outcome = Apply(merged, plan, c.choices);
        EXPECT_EQ(outcome.merged, c.over == 0);
        // Holds on both paths: the merges that go through add no account, and the refused ones
        // change nothing.
        EXPECT_EQ(merged.EntryCount(), 101);
        if (c.over > 0) {
            EXPECT_EQ(EntriesOf(merged), many);
        }
    }
}

// Random small versions with names twice and in other letter cases: whatever
// the answers, every account an answer keeps is in the result (an account of
// the other version perhaps renamed "NAME (n)"), names stay unique and the
// counts add up.
TEST(DocumentMerge, NoAccountAnAnswerKeepsIsEverLost)
{
    // Few names and passwords make equal accounts, case variants and repeated names turn up often.
    // "a (2)" and "A (2)" are there as real names, so that a name made for a copy can meet one
    // that is already taken.
    const char* names[] = {"a", "A", "b", "B", "a (2)", "A (2)"};
    const char* passwords[] = {"1", "2", "3"};
    // The fixed seed makes a failing round come back on the next run of the same build. Another
    // standard library may shuffle differently and so reach other cases.
    std::mt19937 random(20270102);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto sameCase = [](const QByteArray& x, const QByteArray& y) { return x.toLower() == y.toLower(); };
    // e, under its own name or renamed.
    const auto holds = [](const QList<AccountEntry>& result, const AccountEntry& e) {
        // The entry is compared under e's name, so == decides on the other fields, and the name is
        // checked on its own. For e named "a", a result "a (2)" leaves the suffix " (2)" and
        // passes. If the result's name is the shorter one, mid() gives an empty suffix, so
        // startsWith is needed to turn it down.
        return std::any_of(result.cbegin(), result.cend(), [&](const AccountEntry& r) {
            AccountEntry same = r;
            same.AccountName = e.AccountName;
            const QByteArray suffix = r.AccountName.mid(e.AccountName.size());
            return same == e && r.AccountName.startsWith(e.AccountName)
                   && (suffix.isEmpty() || (suffix.startsWith(" (") && suffix.endsWith(')')));
        });
    };
    for (int round = 0; round < 20000; ++round) {
        QList<AccountEntry> mineEntries, otherEntries;
        // This side draws from a shuffled pool without putting back, so its names are unique byte
        // for byte, though "a" and "A" may stand together. It gets 0 to 4 accounts, from pool
        // positions 1 to 4. The other side draws freely, 0 to 6 accounts, and may hold a name
        // several times.
        QList<const char*> pool(std::begin(names), std::end(names));
        std::shuffle(pool.begin(), pool.end(), random);
        for (int i = pick(5); i > 0; --i)
            mineEntries << E(pool[i], passwords[pick(3)]);
        for (int i = pick(7); i > 0; --i)
            otherEntries << E(names[pick(6)], passwords[pick(3)]);
        const AccountDocument other = Doc(otherEntries);
        AccountDocument merged = Doc(mineEntries);
        const Plan plan = PlanMerge(merged, other);
        QList<Keep> choices;
        const int mode = round % 4; // every answer This, Other, Both, or each its own
        // The cast relies on the numeric order of Keep being This, Other, Both; the checks on mode
        // further down rely on it too.
        for (qsizetype c = 0; c < plan.conflicts.size(); ++c)
            choices << Keep(mode < 3 ? mode : pick(3));
        SCOPED_TRACE(::testing::Message() << "round " << round);

        const int expected = ResultCount(merged, plan, choices);
        const Outcome outcome = Apply(merged, plan, choices);
        // At most 4 + 6 accounts can come together, far below the limit, so a refusal here is an
        // error.
        ASSERT_TRUE(outcome.merged);
        const QList<AccountEntry> result = EntriesOf(merged);
        ASSERT_EQ(result.size(), expected);
        // Each account of the other version falls into exactly one of the three groups, a repeated
        // one included.
        EXPECT_EQ(plan.added.size() + plan.equal + plan.conflicts.size(), otherEntries.size());
        EXPECT_EQ(result.size(), mineEntries.size() + outcome.added);
        // Outcome::added counts the planned additions and also the conflict versions put in
        // beside; renamed counts the latter. It does so even where the name stayed as it was:
        // "bank" kept beside "Bank" replaces nothing, so by the next check it must count as
        // renamed.
        EXPECT_EQ(outcome.added - outcome.renamed, plan.added.size());
        EXPECT_EQ(outcome.replaced + outcome.renamed, choices.size() - choices.count(Keep::This));
        QList<QByteArray> resultNames = merged.Accounts();
        std::sort(resultNames.begin(), resultNames.end());
        // Sorting brings equal names together, so no equal neighbours means no name twice. Names
        // are compared byte for byte: "a" and "A" may both remain.
        EXPECT_EQ(std::adjacent_find(resultNames.cbegin(), resultNames.cend()), resultNames.cend());

        // Of this version, only an account every answer gives up is gone.
        for (int i = 0; i < mineEntries.size(); ++i) {
            // Several conflicts can point at the same account when the other version repeats its
            // name. One answer of This or Both is enough to keep it; it may go only if it was
            // answered with Other each time.
            bool givenUp = false, kept = false;
            for (qsizetype c = 0; c < plan.conflicts.size(); ++c)
                if (plan.conflicts[c].thisIndex == i)
                    (choices[c] == Keep::Other ? givenUp : kept) = true;
            if (kept || !givenUp) {
                EXPECT_TRUE(result.contains(mineEntries[i])) << mineEntries[i].AccountName.toStdString();
            }
        }
        // Of the other version, only an account whose name this version has
        // (in some letter case) can be left out, and only by "Keep this".
        for (const AccountEntry& e : otherEntries) {
            const bool matched = std::any_of(mineEntries.cbegin(), mineEntries.cend(), [&](const AccountEntry& m) {
                return sameCase(m.AccountName, e.AccountName);
            });
            // With Keep::This, or with mixed answers, a matched account may rightly be missing, so
            // nothing is asked of it here. The loop over the conflicts below covers the mixed
            // answers one by one.
            if (!matched || mode == 1 || mode == 2) {
                EXPECT_TRUE(holds(result, e)) << e.AccountName.toStdString() << '/' << e.Password.toStdString();
            }
        }
        for (qsizetype c = 0; c < plan.conflicts.size(); ++c) {
            if (choices[c] != Keep::This) {
                EXPECT_TRUE(holds(result, plan.conflicts[c].other)) << c;
            }
        }
    }
}

// Like E, but with the URL as an argument, so that a row can change the password on one side and
// the URL on the other. User name and notes stay alike unless a row says otherwise.
AccountEntry F(const char* name, const char* password, const char* url, const char* user = "u")
{
    return {name, user, password, url, "notes"};
}

// One three-way merge, where base is the version both sides started from. The expected lists are
// compared whole and in order, so they also fix the order in which the plan reports things.
struct Merge3Row {
    const char* label;
    QList<AccountEntry> base, mine, theirs;
    // What is settled without asking, the conflicts that are asked (their
    // kinds and fields), and the result with every answer "both".
    QList<Change::Kind> applied;
    // The fields have one inner list per conflict. It names the clashing fields for
    // ConflictKind::Fields and is empty for the other kinds, where the whole account is in
    // question.
    QList<ConflictKind> conflicts;
    QList<QList<AccountField>> fields;
    QList<AccountEntry> result;
};

// The common ancestor that the rows vary: a side that changed the password or the URL is written
// out with F, and a side that left the account alone repeats kA.
const AccountEntry kA = F("a", "1", "http://a");

TEST(DocumentMerge3, EachSideKeepsWhatItChangedAndOnlyRealConflictsAreAsked)
{
    using K = Change::Kind;
    using C = ConflictKind;
    using Fd = AccountField;
    const std::vector<Merge3Row> rows = {
        {"nothing changed", {kA, E("b")}, {kA, E("b")}, {kA, E("b")}, {}, {}, {}, {kA, E("b")}},
        {"changed here only", {kA}, {F("a", "2", "http://a")}, {kA}, {}, {}, {}, {F("a", "2", "http://a")}},
        {"changed there only", {kA}, {kA}, {F("a", "2", "http://a")}, {K::Changed}, {}, {}, {F("a", "2", "http://a")}},
        {"each side another field",
         {kA},
         {F("a", "2", "http://a")},
         {F("a", "1", "http://b")},
         {K::Changed},
         {},
         {},
         {F("a", "2", "http://b")}},
        {"both the same way",
         {kA},
         {F("a", "2", "http://a")},
         {F("a", "2", "http://a")},
         {},
         {},
         {},
         {F("a", "2", "http://a")}},
        // Only the password is asked; the URL changed there comes in on both sides.
        {"one field both ways",
         {kA},
         {F("a", "2", "http://a")},
         {F("a", "3", "http://b")},
         {},
         {C::Fields},
         {{Fd::Password}},
         {F("a", "2", "http://b"), F("a (2)", "3", "http://b")}},
        {"two fields both ways",
         {kA},
         {F("a", "2", "http://a", "me")},
         {F("a", "3", "http://a", "you")},
         {},
         {C::Fields},
         {{Fd::UserName, Fd::Password}},
         {F("a", "2", "http://a", "me"), F("a (2)", "3", "http://a", "you")}},
        {"deleted here, unchanged there", {kA, E("b")}, {E("b")}, {kA, E("b")}, {}, {}, {}, {E("b")}},
        {"deleted there, unchanged here", {kA, E("b")}, {kA, E("b")}, {E("b")}, {K::Deleted}, {}, {}, {E("b")}},
        {"deleted on both", {kA, E("b")}, {E("b")}, {E("b")}, {}, {}, {}, {E("b")}},
        {"deleted here, changed there",
         {kA, E("b")},
         {E("b")},
         {F("a", "2", "http://a"), E("b")},
         {},
         {C::DeletedHere},
         {{}},
         {E("b"), F("a", "2", "http://a")}},
        {"changed here, deleted there",
         {kA, E("b")},
         {E("b"), F("a", "2", "http://a")},
         {E("b")},
         {},
         {C::DeletedThere},
         {{}},
         {E("b"), F("a", "2", "http://a")}},
        {"added there", {kA}, {kA}, {kA, E("n")}, {K::Added}, {}, {}, {kA, E("n")}},
        {"added here", {kA}, {E("n"), kA}, {kA}, {}, {}, {}, {E("n"), kA}},
        {"added on both, equal", {kA}, {kA, E("n")}, {E("n"), kA}, {}, {}, {}, {kA, E("n")}},
        {"added on both, other fields",
         {kA},
         {kA, E("n", "1")},
         {kA, E("n", "2")},
         {},
         {C::AddedBoth},
         {{}},
         {kA, E("n", "1"), E("n (2)", "2")}},
        {"added on both, names differ in case",
         {},
         {E("Bank")},
         {E("bank")},
         {},
         {C::AddedBoth},
         {{}},
         {E("Bank"), E("bank")}},
        {"renamed there",
         {kA, E("b")},
         {kA, E("b")},
         {E("b"), F("z", "1", "http://a")},
         {K::Renamed},
         {},
         {},
         {F("z", "1", "http://a"), E("b")}},
        {"renamed here", {kA}, {F("z", "1", "http://a")}, {kA}, {}, {}, {}, {F("z", "1", "http://a")}},
        {"renamed here, changed there",
         {kA},
         {F("z", "1", "http://a")},
         {F("a", "2", "http://a")},
         {K::Changed},
         {},
         {},
         {F("z", "2", "http://a")}},
        {"renamed there, changed here",
         {kA},
         {F("a", "2", "http://a")},
         {F("z", "1", "http://a")},
         {K::Renamed},
         {},
         {},
         {F("z", "2", "http://a")}},
        {"renamed on both, other names",
         {kA},
         {F("y", "1", "http://a")},
         {F("z", "1", "http://a")},
         {},
         {C::Fields},
         {{Fd::AccountName}},
         {F("y", "1", "http://a"), F("z", "1", "http://a")}},
        {"renamed there, deleted here",
         {kA, E("b")},
         {E("b")},
         {E("b"), F("z", "1", "http://a")},
         {},
         {C::DeletedHere},
         {{}},
         {E("b"), F("z", "1", "http://a")}},
        // A rename there onto a name this side added for another account.
        {"renamed there onto a name added here",
         {kA},
         {kA, E("z", "9")},
         {F("z", "1", "http://a")},
         {K::Renamed},
         {},
         {},
         {F("z (2)", "1", "http://a"), E("z", "9")}},
        {"renamed there onto the same account added here",
         {kA},
         {kA, F("z", "1", "http://a")},
         {F("z", "1", "http://a")},
         {K::Deleted},
         {},
         {},
         {F("z", "1", "http://a")}},
        // The n-th of a name meets the n-th.
        {"a name twice, the second changed there",
         {E("n", "1"), E("n", "2")},
         {E("n", "1"), E("n", "2")},
         {E("n", "1"), E("n", "3")},
         {K::Changed},
         {},
         {},
         {E("n", "1"), E("n", "3")}},
        {"mixed",
         {kA, E("b"), E("c"), E("d")},
         {F("a", "2", "http://a"), E("c", "mine"), E("d")},
         {F("a", "1", "http://b"), E("b"), E("c", "theirs"), E("e", "5")},
         {K::Changed, K::Added, K::Deleted},
         {C::Fields},
         {{Fd::Password}},
         {F("a", "2", "http://b"), E("c", "mine"), E("e", "5"), E("c (2)", "theirs")}},
    };
    for (const Merge3Row& row : rows) {
        SCOPED_TRACE(row.label);
        AccountDocument mine = Doc(row.mine);
        // The base comes first, then this side, then the other. Swapping the last two would report
        // this side's own edits as the incoming ones.
        const Plan3 plan = PlanMerge3(Doc(row.base), mine, Doc(row.theirs));
        QList<Change::Kind> applied;
        for (const Change& c : plan.applied)
            applied << c.kind;
        EXPECT_EQ(applied, row.applied);
        QList<ConflictKind> kinds;
        QList<QList<AccountField>> fields;
        for (const Conflict3& c : plan.conflicts) {
            kinds << c.kind;
            fields << c.fields;
        }
        EXPECT_EQ(kinds, row.conflicts);
        EXPECT_EQ(fields, row.fields);
        // The parentheses pick the constructor that takes a count and a value: one Keep::Both for
        // each conflict, and an empty list where there is none.
        const QList<Keep> both(plan.conflicts.size(), Keep::Both);
        // Needs no document, unlike the two-way count, so it could also be asked after Apply.
        EXPECT_EQ(ResultCount(plan, both), row.result.size());
        ASSERT_TRUE(Apply(mine, plan, both));
        EXPECT_EQ(EntriesOf(mine), row.result);
    }
}

TEST(DocumentMerge3, AnswersKeepThisOtherOrBoth)
{
    const struct {
        const char* label;
        QList<AccountEntry> base, mine, theirs;
        Keep keep;
        QList<AccountEntry> result;
    } cases[] = {
        {"field, this",
         {kA},
         {F("a", "2", "http://a")},
         {F("a", "3", "http://b")},
         Keep::This,
         {F("a", "2", "http://b")}},
        {"field, other",
         {kA},
         {F("a", "2", "http://a")},
         {F("a", "3", "http://b")},
         Keep::Other,
         {F("a", "3", "http://b")}},
        {"deleted here, this", {kA}, {}, {F("a", "2", "http://a")}, Keep::This, {}},
        {"deleted here, other", {kA}, {}, {F("a", "2", "http://a")}, Keep::Other, {F("a", "2", "http://a")}},
        {"deleted there, this", {kA}, {F("a", "2", "http://a")}, {}, Keep::This, {F("a", "2", "http://a")}},
        {"deleted there, other", {kA}, {F("a", "2", "http://a")}, {}, Keep::Other, {}},
        {"added both, other", {}, {E("n", "1"), E("z")}, {E("n", "2")}, Keep::Other, {E("n", "2"), E("z")}},
        {"renamed both, other",
         {kA},
         {F("y", "1", "http://a")},
         {F("z", "1", "http://a")},
         Keep::Other,
         {F("z", "1", "http://a")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AccountDocument mine = Doc(c.mine);
        const Plan3 plan = PlanMerge3(Doc(c.base), mine, Doc(c.theirs));
        // Fatal, because exactly one answer is given below.
        ASSERT_EQ(plan.conflicts.size(), 1);
        ASSERT_TRUE(Apply(mine, plan, {c.keep}));
        EXPECT_EQ(EntriesOf(mine), c.result);
    }
}

TEST(DocumentMerge3, AFieldConflictShowsWhatItWasAndEachSidesValue)
{
    const Plan3 plan = PlanMerge3(Doc({kA}), Doc({F("a", "2", "http://a")}), Doc({F("a", "3", "http://b")}));
    ASSERT_EQ(plan.conflicts.size(), 1);
    const Conflict3& c = plan.conflicts[0];
    EXPECT_EQ(c.base, kA);
    // Both versions in the conflict already carry the change that didn't clash, here the URL from
    // the other side, so that they differ only in the field that is asked. The base stays as it
    // was.
    EXPECT_EQ(c.mine, F("a", "2", "http://b"));
    EXPECT_EQ(c.theirs, F("a", "3", "http://b"));
}

// A rename is told by the remaining fields being the same. "b" and "c" have the same user name,
// password, URL and notes, so "bee" could stem from either; it is matched to "b", the first, and
// "c" counts as deleted. "new" has password "5" and matches neither, so it is an addition. The
// list follows the other version's order, with the deletion at the end, and the old name is filled
// in only for the rename.
TEST(DocumentMerge3, TheSummaryNamesWhatChanged)
{
    const Plan3 plan = PlanMerge3(Doc({kA, E("b"), E("c")}), Doc({kA, E("b"), E("c")}),
                                  Doc({F("a", "2", "http://a"), F("bee", "pw", "https://example.org"), E("new", "5")}));
    ASSERT_EQ(plan.applied.size(), 4);
    const auto said = [](const Change& c) { return std::make_tuple(c.kind, c.name, c.was); };
    EXPECT_EQ(said(plan.applied[0]), std::make_tuple(Change::Changed, QByteArray("a"), QByteArray()));
    EXPECT_EQ(said(plan.applied[1]), std::make_tuple(Change::Renamed, QByteArray("bee"), QByteArray("b")));
    EXPECT_EQ(said(plan.applied[2]), std::make_tuple(Change::Added, QByteArray("new"), QByteArray()));
    EXPECT_EQ(said(plan.applied[3]), std::make_tuple(Change::Deleted, QByteArray("c"), QByteArray()));
}

TEST(DocumentMerge3, PastTheLimitNothingChanges)
{
    QList<AccountEntry> full;
    for (int i = 0; i < 99; ++i)
        full << E(QByteArray("m" + QByteArray::number(i)).constData());
    QList<AccountEntry> more = full;
    more << E("x") << E("y");
    AccountDocument mine = Doc(full);
    const Plan3 plan = PlanMerge3(Doc(full), mine, Doc(more));
    // 99 accounts and two new ones make 101, one above the limit.
    EXPECT_EQ(Overflow(mine, plan, {}), 1);
    EXPECT_FALSE(Apply(mine, plan, {}));
    EXPECT_EQ(EntriesOf(mine), full);
    // This plan has one conflict, the password "2" here against "3" there, and gets no answer for
    // it. Apply must then report failure. The URL changed to "x" on both sides alike and is not in
    // question.
    EXPECT_FALSE(Apply(mine, PlanMerge3(Doc({kA}), Doc({F("a", "2", "x")}), Doc({F("a", "3", "x")})), {}));
}

// Random edits of one base on two sides (fields changed, accounts deleted,
// renamed and added, names in other letter cases and taken twice): whatever
// the answers, an account either side holds is in the result unless the
// other side's change or deletion legitimately replaced what it held of the
// base; with the conflicts unanswered ("both") that holds for both sides.
TEST(DocumentMerge3, NoAccountOfEitherSideIsLostSilently)
{
    const char* names[] = {"a", "A", "b", "c", "c (2)", "d"};
    const char* values[] = {"1", "2", "3"};
    std::mt19937 random(20270103);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Takes the list by value, because it sorts it and the caller still needs the document's own
    // order.
    const auto unique = [](QList<QByteArray> n) {
        std::sort(n.begin(), n.end());
        return std::adjacent_find(n.cbegin(), n.cend()) == n.cend();
    };
    // Leaves out the notes, which are the same text in all the random entries, so entries that tie
    // here are equal.
    const auto sorted = [](QList<AccountEntry> e) {
        std::sort(e.begin(), e.end(), [](const AccountEntry& x, const AccountEntry& y) {
            return std::tie(x.AccountName, x.UserName, x.Password, x.Url)
                   < std::tie(y.AccountName, y.UserName, y.Password, y.Url);
        });
        return e;
    };
    // The values come from very small sets, so two accounts often share all their fields but the
    // name; that is what makes an addition and a deletion look like a rename. The braces fix the
    // order of the draws from left to right.
    const auto randomEntry = [&](const char* name) {
        return AccountEntry{name, values[pick(3)], values[pick(3)], values[pick(2)], "notes"};
    };
    // Makes one side's version out of the base. A draw of 0 drops the account: continue goes on
    // with the outer loop and skips the append. 1 to 3 draw a new password, URL or name, possibly
    // the value it already had, and 4 and 5 leave the account alone, about a third of them. A
    // drawn name may be in use already, which is how names come to stand twice.
    const auto edit = [&](const QList<AccountEntry>& from) {
        QList<AccountEntry> to;
        for (AccountEntry e : from) {
            switch (pick(6)) {
            case 0: continue; // deleted
            case 1: e.Password = values[pick(3)]; break;
            case 2: e.Url = values[pick(2)]; break;
            case 3: e.AccountName = names[pick(6)]; break;
            default: break;
            }
            to << e;
        }
        // Puts in 0 to 2 new accounts anywhere, the end included. The + 1 also keeps pick from
        // dividing by zero when the list is empty.
        for (int i = pick(3); i > 0; --i)
            to.insert(pick(int(to.size()) + 1), randomEntry(names[pick(6)]));
        return to;
    };
    // e is in the result, renamed perhaps, but for what it held of an account
    // of the base that the merge changed.
    const auto kept = [](const QList<AccountEntry>& result, const QList<AccountEntry>& base, const AccountEntry& e) {
        // Looks for a result r and an origin b where each compared field of e either survived in r
        // or was merely b's old value, which the other side was free to change. Say the base is
        // a/1/1/1 and e is a/1/2/1 with a new password: a result a/1/2/2 passes, as the URL "1"
        // was the base's, while a/1/3/1 fails with that origin. The added origin shares no value
        // with a random entry, so through it an account must survive in all four fields, its name
        // perhaps with a number.
        QList<AccountEntry> origins = base;
        origins << AccountEntry{"\x01", "\x01", "\x01", "\x01", "\x01"}; // an account of its own
        return std::any_of(result.cbegin(), result.cend(), [&](const AccountEntry& r) {
            return std::any_of(origins.cbegin(), origins.cend(), [&](const AccountEntry& b) {
                const QByteArray suffix = r.AccountName.mid(e.AccountName.size());
                const bool name = r.AccountName == e.AccountName || e.AccountName == b.AccountName
                                  || (r.AccountName.startsWith(e.AccountName + " (") && suffix.endsWith(')'));
                return name && (r.UserName == e.UserName || e.UserName == b.UserName)
                       && (r.Password == e.Password || e.Password == b.Password) && (r.Url == e.Url || e.Url == b.Url);
            });
        });
    };
    for (int round = 0; round < 20000; ++round) {
        QList<const char*> pool(std::begin(names), std::end(names));
        std::shuffle(pool.begin(), pool.end(), random);
        QList<AccountEntry> baseEntries;
        for (int i = pick(5); i > 0; --i)
            baseEntries << randomEntry(pool[i]);
        // Three of the eight shapes have a known answer and are checked more strictly at the end:
        // 0 leaves this side unchanged, 1 leaves the other unchanged, 2 makes both alike. The
        // other five edit the base separately on each side.
        const int shape = pick(8);
        const QList<AccountEntry> mineEntries = shape == 0 ? baseEntries : edit(baseEntries);
        const QList<AccountEntry> theirsEntries = shape == 1   ? baseEntries
                                                  : shape == 2 ? mineEntries
                                                               : edit(baseEntries);
        SCOPED_TRACE(::testing::Message() << "round " << round);

        AccountDocument merged = Doc(mineEntries);
        const Plan3 plan = PlanMerge3(Doc(baseEntries), merged, Doc(theirsEntries));
        QList<Keep> choices;
        const int mode = round % 4; // every answer This, Other, Both, or each its own
        for (qsizetype c = 0; c < plan.conflicts.size(); ++c)
            choices << Keep(mode < 3 ? mode : pick(3));
        const int expected = ResultCount(plan, choices);
        ASSERT_TRUE(Apply(merged, plan, choices));
        const QList<AccountEntry> result = EntriesOf(merged);
        ASSERT_EQ(result.size(), expected);
        // Edits can give this side a name twice, and the merge isn't held to mending that. It must
        // only not add a repeated name to a list that had none.
        if (unique(Doc(mineEntries).Accounts())) {
            EXPECT_TRUE(unique(merged.Accounts()));
        }
        // An account of the base that one side left alone goes where the
        // other side changed or deleted it; left alone on both, it stays.
        const auto check = [&](const QList<AccountEntry>& side, const QList<AccountEntry>& other, const char* which) {
            // An entry found in the base as it stands was not touched by this side, so it is
            // required only if the other side still has it too. Otherwise the side changed or
            // added it, and it must survive in the sense of kept.
            for (const AccountEntry& e : side) {
                if (baseEntries.contains(e)) {
                    if (other.contains(e)) {
                        EXPECT_TRUE(result.contains(e)) << which << ' ' << e.AccountName.toStdString();
                    }
                } else {
                    EXPECT_TRUE(kept(result, baseEntries, e)) << which << ' ' << e.AccountName.toStdString();
                }
            }
        };
        // A side is checked only where the answers favour it throughout: This for mine, Other for
        // theirs, Both for the two. With mixed answers either side may lose a conflict, so those
        // rounds rest on the checks of count, names and shape.
        if (mode == 0 || mode == 2)
            check(mineEntries, theirsEntries, "mine");
        if (mode == 1 || mode == 2)
            check(theirsEntries, mineEntries, "theirs");
        // One side unchanged, or both alike: nothing to ask, the other side's
        // version is the result.
        if (shape == 1 || shape == 2) {
            EXPECT_TRUE(plan.conflicts.isEmpty());
            EXPECT_EQ(result, mineEntries);
        }
        if (shape == 1) {
            EXPECT_TRUE(plan.applied.isEmpty());
        }
        if (shape == 0) {
            EXPECT_TRUE(plan.conflicts.isEmpty());
            // This side is the base here, so its names are unique and the result's must be as
            // well. If the other version holds a name twice, the result can't equal it and the
            // comparison is left out. It is made on sorted lists because a merge keeps this side's
            // order of accounts.
            if (unique(Doc(theirsEntries).Accounts())) {
                EXPECT_EQ(sorted(result), sorted(theirsEntries));
            }
        }
    }
}

// "a" is answered with Other and replaced in place. "b" is kept twice, so its other version comes
// in as "b (2)", which counts both as renamed and as added. Together with the new "c" that gives 2
// added, 1 replaced and 1 renamed.
TEST(DocumentMerge, OutcomeCountsWhatChanged)
{
    AccountDocument mine = Doc({E("a", "1"), E("b", "1")});
    const Plan plan = PlanMerge(mine, Doc({E("a", "2"), E("b", "2"), E("c")}));
    const Outcome o = Apply(mine, plan, {Keep::Other, Keep::Both});
    EXPECT_EQ(o.added, 2);
    EXPECT_EQ(o.replaced, 1);
    EXPECT_EQ(o.renamed, 1);
}

// A free name comes back unchanged. Otherwise numbers are tried from 2: with "a (2)" and "a (4)"
// taken, 3 is the first gap. A number that is already part of the name is not counted up, so a
// taken "a (2)" becomes "a (2) (2)".
TEST(DocumentMerge, UniqueNameTakesTheLowestFreeNumberFromTwo)
{
    EXPECT_EQ(UniqueName("a", {"b"}), "a");
    EXPECT_EQ(UniqueName("a", {"a"}), "a (2)");
    EXPECT_EQ(UniqueName("a", {"a", "a (2)", "a (4)"}), "a (3)");
    EXPECT_EQ(UniqueName("a (2)", {"a (2)"}), "a (2) (2)");
}

} // namespace

namespace {

// A version merged once, merged again: what the first merge kept beside as
// "NAME (n)" is not asked about or added a second time.
TEST(DocumentMergeAgain, AVersionMergedAlreadyChangesNothing)
{
    const struct {
        const char* label;
        bool threeWay;
        QList<AccountEntry> base, mine, theirs;
        // The answer to the first merge's conflicts. The last row has none, so its value is not
        // used: "b" renamed to "n" comes in as "n (2)" without a question.
        Keep first;
    } cases[] = {
        {"two-way, both kept", false, {}, {E("Mail", "old")}, {E("Mail", "new")}, Keep::Both},
        {"two-way, both kept, next number",
         false,
         {},
         {E("Mail", "old"), E("Mail (2)")},
         {E("Mail", "new")},
         Keep::Both},
        {"two-way, other kept", false, {}, {E("Mail", "old")}, {E("Mail", "new"), E("b")}, Keep::Other},
        {"two-way, case only, both kept", false, {}, {E("Bank", "1")}, {E("bank", "2")}, Keep::Both},
        {"three-way, field, both kept", true, {kA}, {F("a", "2", "http://a")}, {F("a", "3", "http://b")}, Keep::Both},
        {"three-way, field, other kept", true, {kA}, {F("a", "2", "http://a")}, {F("a", "3", "http://b")}, Keep::Other},
        {"three-way, added on both, both kept", true, {}, {E("n", "1")}, {E("n", "2"), E("z")}, Keep::Both},
        // Renamed there to a name taken here: it came in beside without asking.
        {"three-way, renamed onto a taken name",
         true,
         {E("b", "5")},
         {E("b", "5"), E("n", "1")},
         {E("n", "5")},
         Keep::Both},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AccountDocument once = Doc(c.mine);
        if (c.threeWay) {
            const Plan3 plan = PlanMerge3(Doc(c.base), once, Doc(c.theirs));
            ASSERT_TRUE(Apply(once, plan, QList<Keep>(plan.conflicts.size(), c.first)));
        } else {
            const Plan plan = PlanMerge(once, Doc(c.theirs));
            ASSERT_EQ(plan.conflicts.size(), 1);
            ASSERT_TRUE(Apply(once, plan, {c.first}).merged);
        }
        // Makes sure the first merge did change something; if it hadn't, the second one changing
        // nothing would prove nothing.
        ASSERT_NE(EntriesOf(once), c.mine);
        AccountDocument twice = once;
        if (c.threeWay) {
            // Merges against the same old base again, although this side has moved on. The account
            // kept beside must be recognised without the base knowing of it.
            const Plan3 plan = PlanMerge3(Doc(c.base), twice, Doc(c.theirs));
            EXPECT_TRUE(plan.conflicts.isEmpty());
            EXPECT_TRUE(plan.applied.isEmpty());
            ASSERT_TRUE(Apply(twice, plan, QList<Keep>(plan.conflicts.size(), Keep::Both)));
        } else {
            const Plan plan = PlanMerge(twice, Doc(c.theirs));
            EXPECT_TRUE(plan.conflicts.isEmpty());
            EXPECT_TRUE(plan.added.isEmpty());
            // Each account of the other version must be found as held already. After "Mail" was
            // kept twice, its password "new" sits under "Mail (2)", and that counts as equal even
            // though "Mail" itself still has "old".
            EXPECT_EQ(plan.equal, c.theirs.size());
            ASSERT_TRUE(Apply(twice, plan, QList<Keep>(plan.conflicts.size(), Keep::Both)).merged);
        }
        EXPECT_EQ(EntriesOf(twice), EntriesOf(once));
    }
}

// Only a version held the same, under its name with a copy's number, counts
// as merged: any other is asked about or added as before.
TEST(DocumentMergeAgain, OnlyTheVersionKeptBesideCountsAsMerged)
{
    // A copy is recognised by a space and a number in brackets, from 2 up and without leading
    // zeros, after the very same name, and by all its other fields being equal. "Mail (02)", "Mail
    // (1)" and "Post (2)" thus leave the conflict standing. "Web(2)" is simply another name, so
    // "Web" is added. In the last row "Mail (2)" is enough, although no "Mail" is left beside it.
    const struct {
        const char* label;
        QList<AccountEntry> mine, theirs;
        int added, conflicts;
    } twoWay[] = {
        {"beside, another password", {E("Mail", "old"), E("Mail (2)", "new")}, {E("Mail", "newer")}, 0, 1},
        {"not a copy's number", {E("Mail", "old"), E("Mail (02)", "new")}, {E("Mail", "new")}, 0, 1},
        {"number one", {E("Mail", "old"), E("Mail (1)", "new")}, {E("Mail", "new")}, 0, 1},
        {"another name's copy", {E("Mail", "old"), E("Post (2)", "new")}, {E("Mail", "new")}, 0, 1},
        {"no space before", {E("Web(2)", "new")}, {E("Web", "new")}, 1, 0},
        {"held beside, name gone", {E("Mail (2)", "new")}, {E("Mail", "new")}, 0, 0},
    };
    for (const auto& c : twoWay) {
        SCOPED_TRACE(c.label);
        const Plan plan = PlanMerge(Doc(c.mine), Doc(c.theirs));
        EXPECT_EQ(plan.added.size(), c.added);
        EXPECT_EQ(plan.conflicts.size(), c.conflicts);
    }
    const Plan3 changed = PlanMerge3(Doc({kA}), Doc({F("a", "2", "http://a"), F("a (2)", "3", "http://a")}),
                                     Doc({F("a", "3", "http://b")}));
    ASSERT_EQ(changed.conflicts.size(), 1);
    EXPECT_EQ(changed.conflicts[0].kind, ConflictKind::Fields);
}

} // namespace
