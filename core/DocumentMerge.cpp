#include "core/DocumentMerge.h"

#include "core/AccountCollation.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace DocumentMerge {

namespace {

// Whether the answers keep each account of this document: they give it up
// only when every answer about it keeps the other version alone, and the
// other version does not hold it too.
QList<bool> MineKept(int count, const Plan& plan, const QList<Keep>& choices)
{
    enum Answered { Not, OtherOnly, Kept };
    QList<Answered> answered(count, Not);
    for (int at : plan.same)
        answered[at] = Kept;
    for (qsizetype c = 0; c < std::min(plan.conflicts.size(), choices.size()); ++c) {
        Answered& a = answered[plan.conflicts[c].thisIndex];
        a = choices[c] == Keep::Other && a != Kept ? OtherOnly : Kept;
    }
    QList<bool> kept;
    kept.reserve(count);
    for (Answered a : answered)
        kept.append(a != OtherOnly);
    return kept;
}

QList<QByteArray> NamesOf(const QList<AccountEntry>& entries, qsizetype except = -1)
{
    QList<QByteArray> names;
    names.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (i != except)
            names.append(entries[i].AccountName);
    return names;
}

} // namespace

QByteArray UniqueName(const QByteArray& name, const QList<QByteArray>& taken)
{
    if (!taken.contains(name))
        return name;
    for (int n = 2;; ++n) {
        const QByteArray candidate = name + " (" + QByteArray::number(n) + ')';
        if (!taken.contains(candidate))
            return candidate;
    }
}

Plan PlanMerge(const AccountDocument& mine, const AccountDocument& other)
{
    Plan plan;
    QList<QByteArray> taken = mine.Accounts();
    QHash<QByteArray, int> mineAt;
    for (int m = mine.EntryCount() - 1; m >= 0; --m)
        mineAt.insert(mine.Accounts().at(m), m);
    const QSet<QByteArray> otherNames(other.Accounts().cbegin(), other.Accounts().cend());
    for (int i = 0; i < other.EntryCount(); ++i) {
        const AccountEntry theirs = other.GetEntry(i);
        // The exact name wins; another letter case only where neither version
        // has the other's name exactly (with "A" in both, the other's "a" is
        // one more account).
        int at = mineAt.value(theirs.AccountName, -1);
        if (at < 0) {
            at = mine.FindAccount(theirs.AccountName);
            if (at >= 0 && otherNames.contains(mine.Accounts().at(at))) {
                const TextMatcher name(theirs.AccountName);
                const int first = at;
                at = -1;
                for (int m = first + 1; m < mine.EntryCount() && at < 0; ++m)
                    if (name.Equals(mine.Accounts().at(m)) && !otherNames.contains(mine.Accounts().at(m)))
                        at = m;
            }
        }
        if (at >= 0) {
            if (mine.GetEntry(at) == theirs) {
                ++plan.equal;
                plan.same.append(at);
            } else if (std::any_of(plan.conflicts.cbegin(), plan.conflicts.cend(),
                                   [&](const Conflict& c) { return c.other == theirs; })) {
                ++plan.equal;
            } else {
                plan.conflicts.append({at, theirs});
            }
            continue;
        }
        if (plan.added.contains(theirs)) {
            ++plan.equal;
            continue;
        }
        // A name the other version holds twice with different fields: both
        // come, the second renamed, so names stay unique.
        AccountEntry entry = theirs;
        entry.AccountName = UniqueName(theirs.AccountName, taken);
        taken.append(entry.AccountName);
        plan.added.append(entry);
    }
    return plan;
}

int ResultCount(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices)
{
    const QList<bool> kept = MineKept(mine.EntryCount(), plan, choices);
    // Every other version an answer keeps comes in; those of an account given
    // up take its place, one each.
    const qsizetype comingIn = choices.size() - choices.count(Keep::This);
    return mine.EntryCount() + int(plan.added.size() + comingIn - kept.count(false));
}

int Overflow(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices)
{
    // A document read with more than the limit keeps what it holds.
    const int room = std::max(AccountDocument::MaxEntries, mine.EntryCount());
    return std::max(0, ResultCount(mine, plan, choices) - room);
}

Outcome Apply(AccountDocument& mine, const Plan& plan, const QList<Keep>& choices)
{
    Outcome outcome;
    if (choices.size() != plan.conflicts.size() || Overflow(mine, plan, choices) > 0)
        return outcome;
    QList<AccountEntry> entries;
    entries.reserve(ResultCount(mine, plan, choices));
    for (int i = 0; i < mine.EntryCount(); ++i)
        entries.append(mine.GetEntry(i));
    entries.append(plan.added);
    outcome.added = int(plan.added.size());

    const QList<bool> kept = MineKept(mine.EntryCount(), plan, choices);
    QList<bool> replaced(mine.EntryCount(), false);
    for (qsizetype c = 0; c < plan.conflicts.size(); ++c) {
        if (choices[c] == Keep::This)
            continue;
        const int at = plan.conflicts[c].thisIndex;
        AccountEntry theirs = plan.conflicts[c].other;
        if (!kept[at] && !replaced[at]) {
            replaced[at] = true;
            theirs.AccountName = UniqueName(theirs.AccountName, NamesOf(entries, at));
            entries[at] = theirs;
            ++outcome.replaced;
        } else {
            theirs.AccountName = UniqueName(theirs.AccountName, NamesOf(entries));
            entries.append(theirs);
            ++outcome.renamed;
            ++outcome.added;
        }
    }
    mine.ReplaceEntries(entries);
    outcome.merged = true;
    return outcome;
}

} // namespace DocumentMerge
