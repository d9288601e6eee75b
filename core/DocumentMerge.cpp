/*
 * Merges another version of a document into this one in two stages. PlanMerge only reads both
 * versions and sorts the other's accounts into equal, added and conflicting; Apply then carries
 * out that plan with one choice per conflict. The document must not change between the two,
 * because conflicts refer to its accounts by index.
 */
#include "DocumentMerge.h"

#include <algorithm>

namespace DocumentMerge {

QByteArray UniqueName(const QByteArray& name, const QList<QByteArray>& taken)
{
    if (!taken.contains(name))
        return name;
    // With "A" and "A (2)" taken, n = 2 is refused and n = 3 gives "A (3)".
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
    for (int i = 0; i < other.EntryCount(); ++i) {
        const AccountEntry theirs = other.GetEntry(i);
        const int at = int(mine.Accounts().indexOf(theirs.AccountName));
        if (at >= 0) {
            // A differing version that is already listed as a conflict counts as equal, so the
            // same choice is not asked for twice.
            if (mine.GetEntry(at) == theirs)
                ++plan.equal;
            else if (std::none_of(plan.conflicts.cbegin(), plan.conflicts.cend(),
                                  [&](const Conflict& c) { return c.other == theirs; }))
                plan.conflicts.append({at, theirs});
            else
                ++plan.equal;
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
        // Recorded at once so that later accounts of the other version cannot get this name too.
        taken.append(entry.AccountName);
        plan.added.append(entry);
    }
    return plan;
}

int ResultCount(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices)
{
    // Only Both adds an account for a conflict: 10 accounts, 2 added and the choices This, Other,
    // Both give 10 + 2 + 1 = 13.
    return mine.EntryCount() + int(plan.added.size()) + int(choices.count(Keep::Both));
}

int Overflow(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices)
{
    return std::max(0, ResultCount(mine, plan, choices) - AccountDocument::MaxEntries);
}

Outcome Apply(AccountDocument& mine, const Plan& plan, const QList<Keep>& choices)
{
    Outcome outcome;
    // Both checks come before any change, so a refusal returns merged as false with the document
    // untouched.
    if (choices.size() != plan.conflicts.size() || Overflow(mine, plan, choices) > 0)
        return outcome;
    QList<AccountEntry> entries;
    entries.reserve(ResultCount(mine, plan, choices));
    for (int i = 0; i < mine.EntryCount(); ++i)
        entries.append(mine.GetEntry(i));
    QList<QByteArray> taken = mine.Accounts();
    for (const AccountEntry& e : plan.added) {
        entries.append(e);
        taken.append(e.AccountName);
    }
    outcome.added = int(plan.added.size());
    for (qsizetype c = 0; c < plan.conflicts.size(); ++c) {
        const Conflict& conflict = plan.conflicts[c];
        switch (choices[c]) {
        case Keep::This: break;
        case Keep::Other:
            // The index still fits because entries starts with this document's accounts in order
            // and new ones only go at the end.
            entries[conflict.thisIndex] = conflict.other;
            ++outcome.replaced;
            break;
        case Keep::Both: {
            AccountEntry renamed = conflict.other;
            renamed.AccountName = UniqueName(conflict.other.AccountName, taken);
            taken.append(renamed.AccountName);
            entries.append(renamed);
            ++outcome.renamed;
            ++outcome.added;
            break;
        }
        }
    }
    // The document is changed in this one step, after the whole list has been built.
    mine.ReplaceEntries(entries);
    outcome.merged = true;
    return outcome;
}

} // namespace DocumentMerge
