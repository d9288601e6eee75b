#include "core/DocumentMerge.h"

#include "core/AccountCollation.h"

#include <QHash>
#include <QMap>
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

// The fields but the name, each after its length, as one key.
QByteArray FieldsKey(const AccountEntry& e)
{
    QByteArray key;
    for (const QByteArray* f : {&e.UserName, &e.Password, &e.Url, &e.Description})
        key += QByteArray::number(f->size()) + ':' + *f;
    return key;
}

// The name a kept-beside copy "NAME (n)" was made from; empty for any other.
QByteArray CopiedName(const QByteArray& name)
{
    if (!name.endsWith(')'))
        return {};
    const qsizetype open = name.lastIndexOf(" (");
    if (open <= 0)
        return {};
    const QByteArray number = name.mid(open + 2, name.size() - open - 3);
    bool ok = false;
    const int n = number.toInt(&ok);
    if (!ok || n < 2 || number != QByteArray::number(n))
        return {};
    return name.left(open);
}

// What an earlier merge kept beside an account of the same name: a version
// held as "NAME (n)" is merged already, and merging it again changes nothing.
class KeptBeside {
public:
    void Add(const AccountEntry& e)
    {
        const QByteArray from = CopiedName(e.AccountName);
        if (!from.isEmpty())
            keys_.insert(from + '\0' + FieldsKey(e));
    }
    bool Holds(const AccountEntry& e) const { return keys_.contains(e.AccountName + '\0' + FieldsKey(e)); }

private:
    QSet<QByteArray> keys_;
};

// Of this document's accounts, those no answer can replace: the other
// version names none of them, in any letter case.
KeptBeside KeptBesideIn(const AccountDocument& mine, const AccountDocument& other)
{
    KeptBeside kept;
    for (int i = 0; i < mine.EntryCount(); ++i)
        if (!CopiedName(mine.Accounts().at(i)).isEmpty() && other.FindAccount(mine.Accounts().at(i)) < 0)
            kept.Add(mine.GetEntry(i));
    return kept;
}

// name, or the first "name (n)" from 2 up that taken (a list or a set) lacks.
template <typename Names>
QByteArray FirstFreeName(const QByteArray& name, const Names& taken)
{
    if (!taken.contains(name))
        return name;
    for (int n = 2;; ++n) {
        const QByteArray candidate = name + " (" + QByteArray::number(n) + ')';
        if (!taken.contains(candidate))
            return candidate;
    }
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

QByteArray UniqueName(const QByteArray& name, const QList<QByteArray>& taken) { return FirstFreeName(name, taken); }

Plan PlanMerge(const AccountDocument& mine, const AccountDocument& other)
{
    Plan plan;
    QList<QByteArray> taken = mine.Accounts();
    QHash<QByteArray, int> mineAt;
    for (int m = mine.EntryCount() - 1; m >= 0; --m)
        mineAt.insert(mine.Accounts().at(m), m);
    const QSet<QByteArray> otherNames(other.Accounts().cbegin(), other.Accounts().cend());
    const KeptBeside keptBeside = KeptBesideIn(mine, other);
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
            } else if (keptBeside.Holds(theirs)
                       || std::any_of(plan.conflicts.cbegin(), plan.conflicts.cend(),
                                      [&](const Conflict& c) { return c.other == theirs; })) {
                ++plan.equal;
            } else {
                plan.conflicts.append({at, theirs});
            }
            continue;
        }
        if (keptBeside.Holds(theirs) || plan.added.contains(theirs)) {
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

namespace {

constexpr AccountField kFields[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                    AccountField::Url, AccountField::Description};

bool SameButName(const AccountEntry& a, const AccountEntry& b)
{
    return a.UserName == b.UserName && a.Password == b.Password && a.Url == b.Url && a.Description == b.Description;
}

bool IsAscii(const QByteArray& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](char c) { return uchar(c) < 0x80; });
}

// UniqueName's rule over a set, for the large merges.
QByteArray FreeName(const QByteArray& name, const QSet<QByteArray>& taken) { return FirstFreeName(name, taken); }

QHash<QByteArray, QList<int>> ByName(const AccountDocument& d)
{
    QHash<QByteArray, QList<int>> at;
    for (int i = 0; i < d.EntryCount(); ++i)
        at[d.Accounts().at(i)].append(i);
    return at;
}

// A place in the result while it is planned: this version's accounts in
// their order, then those only the other version holds, in its order.
struct Planned {
    Plan3::Slot slot;
    bool arriving = false; // settled under a name this version did not give it
    QList<Change> changes;
};

} // namespace

Plan3 PlanMerge3(const AccountDocument& base, const AccountDocument& mine, const AccountDocument& theirs)
{
    Plan3 plan;
    const int baseCount = base.EntryCount();
    QList<int> mineOf(baseCount, -1), theirsOf(baseCount, -1);
    QList<bool> mineUsed(mine.EntryCount(), false), theirsUsed(theirs.EntryCount(), false);
    {
        const QHash<QByteArray, QList<int>> mineAt = ByName(mine), theirsAt = ByName(theirs);
        // Of a name held several times, an account unchanged meets its
        // like first, then the rest in order.
        const auto match = [&](const QHash<QByteArray, QList<int>>& at, const AccountDocument& side, QList<int>& of,
                               QList<bool>& used) {
            for (int pass = 0; pass < 2; ++pass) {
                for (int b = 0; b < baseCount; ++b) {
                    if (of[b] >= 0)
                        continue;
                    const AccountEntry was = base.GetEntry(b);
                    for (int i : at.value(was.AccountName)) {
                        if (!used[i] && (pass == 1 || side.GetEntry(i) == was)) {
                            used[of[b] = i] = true;
                            break;
                        }
                    }
                }
            }
        };
        match(mineAt, mine, mineOf, mineUsed);
        match(theirsAt, theirs, theirsOf, theirsUsed);
    }
    // Renamed: gone under its old name, its other fields unchanged under a
    // new one (looked up by those fields: a large document renamed whole
    // stays quick).
    const auto findRenames = [&](const AccountDocument& side, QList<int>& of, QList<bool>& used) {
        QHash<QByteArray, QList<int>> byFields;
        for (int i = side.EntryCount() - 1; i >= 0; --i)
            if (!used[i])
                byFields[FieldsKey(side.GetEntry(i))].append(i);
        for (int b = 0; b < baseCount; ++b) {
            if (of[b] >= 0)
                continue;
            const auto at = byFields.find(FieldsKey(base.GetEntry(b)));
            if (at != byFields.end() && !at->isEmpty())
                used[of[b] = at->takeLast()] = true;
        }
    };
    findRenames(mine, mineOf, mineUsed);
    findRenames(theirs, theirsOf, theirsUsed);

    QList<std::optional<Planned>> atMine(mine.EntryCount());
    // A conflict settled without asking when this version holds the other
    // one's side already, kept beside by an earlier merge.
    QHash<int, Planned> ifHeldBeside;
    QMap<int, Planned> onlyTheirs; // by the other version's index
    QList<Change> deleted;
    const auto conflict = [&](Conflict3 c) {
        plan.conflicts.append(std::move(c));
        Planned p;
        p.slot.conflict = int(plan.conflicts.size() - 1);
        return p;
    };

    // This version's account here, settled as merged.
    const auto settle = [](const AccountEntry& here, const AccountEntry& merged) {
        Planned p;
        p.slot.entry = merged;
        if (merged.AccountName != here.AccountName) {
            p.arriving = true;
            p.changes.append({Change::Renamed, merged.AccountName, here.AccountName});
        }
        if (!SameButName(merged, here))
            p.changes.append({Change::Changed, merged.AccountName, {}});
        return p;
    };

    for (int b = 0; b < baseCount; ++b) {
        const AccountEntry was = base.GetEntry(b);
        const int m = mineOf[b], t = theirsOf[b];
        if (m < 0 && t < 0)
            continue;
        if (m < 0) {
            const AccountEntry there = theirs.GetEntry(t);
            if (there != was)
                onlyTheirs.insert(t, conflict({ConflictKind::DeletedHere, was, std::nullopt, there, {}}));
            continue;
        }
        const AccountEntry here = mine.GetEntry(m);
        if (t < 0) {
            if (here == was)
                deleted.append({Change::Deleted, here.AccountName, {}});
            else
                atMine[m] = conflict({ConflictKind::DeletedThere, was, here, std::nullopt, {}});
            continue;
        }
        const AccountEntry there = theirs.GetEntry(t);
        AccountEntry merged = was;
        QList<AccountField> both;
        for (AccountField f : kFields) {
            const QByteArray &x = FieldOf(here, f), &y = FieldOf(there, f), &o = FieldOf(was, f);
            if (x == y || y == o)
                FieldOf(merged, f) = x;
            else if (x == o)
                FieldOf(merged, f) = y;
            else
                both.append(f);
        }
        if (!both.isEmpty()) {
            AccountEntry mineForm = merged, theirsForm = merged;
            for (AccountField f : both) {
                FieldOf(mineForm, f) = FieldOf(here, f);
                FieldOf(theirsForm, f) = FieldOf(there, f);
            }
            atMine[m] = conflict({ConflictKind::Fields, was, mineForm, theirsForm, both});
            ifHeldBeside.insert(atMine[m]->slot.conflict, settle(here, mineForm));
            continue;
        }
        atMine[m] = settle(here, merged);
    }

    // Added on both sides: the same name (or the same but for letter case).
    // Unpaired yet, in order; by name, and plain ASCII names by their small
    // letters, where letter case is all the matcher ignores.
    QMap<int, bool> mineAdded, mineAddedAccented;
    QHash<QByteArray, QList<int>> mineAddedNamed, mineAddedAscii;
    for (int i = mine.EntryCount() - 1; i >= 0; --i) {
        if (mineUsed[i])
            continue;
        const QByteArray& name = mine.Accounts().at(i);
        mineAdded.insert(i, true);
        mineAddedNamed[name].append(i);
        if (IsAscii(name))
            mineAddedAscii[name.toLower()].append(i);
        else
            mineAddedAccented.insert(i, true);
    }
    // The first of list not paired yet; -1 when none.
    const auto firstUnpaired = [&](QList<int>& list) {
        while (!list.isEmpty() && !mineAdded.contains(list.last()))
            list.removeLast();
        return list.isEmpty() ? -1 : list.last();
    };
    for (int t = 0; t < theirs.EntryCount(); ++t) {
        if (theirsUsed[t])
            continue;
        const AccountEntry there = theirs.GetEntry(t);
        int m = firstUnpaired(mineAddedNamed[there.AccountName]);
        if (m < 0) {
            const TextMatcher name(there.AccountName);
            const bool ascii = IsAscii(there.AccountName);
            if (ascii)
                m = firstUnpaired(mineAddedAscii[there.AccountName.toLower()]);
            for (auto it = (ascii ? mineAddedAccented : mineAdded).cbegin();
                 it != (ascii ? mineAddedAccented : mineAdded).cend() && (m < 0 || it.key() < m); ++it)
                if (name.Equals(mine.Accounts().at(it.key())))
                    m = it.key();
        }
        if (m >= 0) {
            mineAdded.remove(m);
            mineAddedAccented.remove(m);
            const AccountEntry here = mine.GetEntry(m);
            if (here == there) {
                atMine[m] = Planned{{here, -1}, false, {}};
            } else {
                atMine[m] = conflict({ConflictKind::AddedBoth, {}, here, there, {}});
                ifHeldBeside.insert(atMine[m]->slot.conflict, Planned{{here, -1}, false, {}});
            }
            continue;
        }
        onlyTheirs.insert(t, Planned{{there, -1}, true, {{Change::Added, there.AccountName, {}}}});
    }
    for (auto it = mineAdded.cbegin(); it != mineAdded.cend(); ++it)
        atMine[it.key()] = Planned{{mine.GetEntry(it.key()), -1}, false, {}};

    QList<Planned> planned;
    for (std::optional<Planned>& p : atMine)
        if (p)
            planned.append(std::move(*p));
    for (Planned& p : onlyTheirs)
        planned.append(std::move(p));

    // What an earlier merge kept beside as "NAME (n)": an account this
    // version added, that the merge leaves as it is; or the conflict's own
    // side here, when the other side's is that account under its name.
    KeptBeside beside;
    {
        QSet<QByteArray> inBase;
        for (int b = 0; b < baseCount; ++b)
            inBase.insert(base.Accounts().at(b) + '\0' + FieldsKey(base.GetEntry(b)));
        for (const Planned& p : planned)
            if (p.slot.conflict < 0 && !p.arriving && p.changes.isEmpty()
                && !inBase.contains(p.slot.entry.AccountName + '\0' + FieldsKey(p.slot.entry)))
                beside.Add(p.slot.entry);
    }
    {
        QList<Conflict3> asked;
        QList<int> renumbered(plan.conflicts.size(), -1);
        for (qsizetype c = 0; c < plan.conflicts.size(); ++c) {
            const Conflict3& asking = plan.conflicts[c];
            if (ifHeldBeside.contains(int(c))
                && (beside.Holds(*asking.theirs)
                    || (CopiedName(asking.mine->AccountName) == asking.theirs->AccountName
                        && SameButName(*asking.mine, *asking.theirs))))
                continue;
            renumbered[c] = int(asked.size());
            asked.append(plan.conflicts[c]);
        }
        for (Planned& p : planned) {
            if (p.slot.conflict < 0)
                continue;
            if (renumbered[p.slot.conflict] < 0)
                p = ifHeldBeside.value(p.slot.conflict);
            else
                p.slot.conflict = renumbered[p.slot.conflict];
        }
        plan.conflicts = std::move(asked);
    }

    // A name the other version brings that this one holds for another
    // account: the same account counts once.
    QHash<QByteArray, qsizetype> held;
    QSet<QByteArray> taken;
    for (qsizetype i = 0; i < planned.size(); ++i) {
        const Plan3::Slot& s = planned[i].slot;
        if (planned[i].arriving)
            continue;
        const QByteArray& name = s.conflict < 0                    ? s.entry.AccountName
                                 : plan.conflicts[s.conflict].mine ? plan.conflicts[s.conflict].mine->AccountName
                                                                   : plan.conflicts[s.conflict].theirs->AccountName;
        if (s.conflict < 0 && !held.contains(name))
            held.insert(name, i);
        taken.insert(name);
    }
    QList<bool> dropped(planned.size(), false);
    for (qsizetype i = 0; i < planned.size(); ++i) {
        if (!planned[i].arriving)
            continue;
        AccountEntry& entry = planned[i].slot.entry;
        const qsizetype at = held.value(entry.AccountName, -1);
        if ((at >= 0 && planned[at].slot.conflict < 0 && planned[at].slot.entry == entry) || beside.Holds(entry)) {
            dropped[i] = true;
            // The same account under its new name: the old name goes.
            for (const Change& c : planned[i].changes)
                if (c.kind == Change::Renamed)
                    deleted.append({Change::Deleted, c.was, {}});
            continue;
        }
        // Taken: it comes in beside, as "NAME (2)". A question here would
        // be about an account that holds changes of both sides.
        if (taken.contains(entry.AccountName)) {
            entry.AccountName = FreeName(entry.AccountName, taken);
            for (Change& c : planned[i].changes)
                c.name = entry.AccountName;
        }
        taken.insert(entry.AccountName);
    }
    for (qsizetype i = 0; i < planned.size(); ++i) {
        if (dropped[i])
            continue;
        plan.places.append(planned[i].slot);
        plan.applied.append(planned[i].changes);
    }
    plan.applied.append(deleted);
    return plan;
}

namespace {

// The accounts one answer leaves: at the conflict's place, then one that
// comes in beside it.
std::pair<std::optional<AccountEntry>, std::optional<AccountEntry>> Answer(const Conflict3& c, Keep keep)
{
    switch (keep) {
    case Keep::This: return {c.mine, std::nullopt};
    case Keep::Other: return {c.theirs, std::nullopt};
    case Keep::Both: break;
    }
    if (c.mine)
        return {c.mine, c.theirs};
    return {c.theirs, std::nullopt};
}

} // namespace

int ResultCount(const Plan3& plan, const QList<Keep>& choices)
{
    int count = 0;
    for (const Plan3::Slot& s : plan.places) {
        if (s.conflict < 0) {
            ++count;
        } else if (s.conflict < choices.size()) {
            const auto [at, beside] = Answer(plan.conflicts[s.conflict], choices[s.conflict]);
            count += int(at.has_value()) + int(beside.has_value());
        }
    }
    return count;
}

int Overflow(const AccountDocument& mine, const Plan3& plan, const QList<Keep>& choices)
{
    const int room = std::max(AccountDocument::MaxEntries, mine.EntryCount());
    return std::max(0, ResultCount(plan, choices) - room);
}

bool Apply(AccountDocument& mine, const Plan3& plan, const QList<Keep>& choices)
{
    if (choices.size() != plan.conflicts.size() || Overflow(mine, plan, choices) > 0)
        return false;
    // The other version's side of a conflict takes the first free name.
    QList<std::pair<AccountEntry, bool>> entries, beside;
    for (const Plan3::Slot& s : plan.places) {
        if (s.conflict < 0) {
            entries.append({s.entry, false});
            continue;
        }
        const Conflict3& c = plan.conflicts[s.conflict];
        const auto [at, next] = Answer(c, choices[s.conflict]);
        if (at)
            entries.append({*at, at == c.theirs && c.mine != c.theirs});
        if (next)
            beside.append({*next, true});
    }
    entries.append(beside);
    QSet<QByteArray> taken;
    for (const auto& [entry, renamable] : entries)
        if (!renamable)
            taken.insert(entry.AccountName);
    QList<AccountEntry> result;
    result.reserve(entries.size());
    for (auto& [entry, renamable] : entries) {
        if (renamable) {
            entry.AccountName = FreeName(entry.AccountName, taken);
            taken.insert(entry.AccountName);
        }
        result.append(entry);
    }
    mine.ReplaceEntries(result);
    return true;
}

} // namespace DocumentMerge
