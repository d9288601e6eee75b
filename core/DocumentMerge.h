#pragma once

#include "core/AccountDocument.h"

#include <QByteArray>
#include <QList>

#include <optional>

// Merging another version of a document (a sync program's conflict copy, the
// file another program saved) into this one. Accounts are matched by their
// exact name, as duplicates are everywhere else. A name the same but for
// letter case ("bank" there, "Bank" here, neither version holding the other's
// exactly) is matched too: the lookups would mix the two up, so the user
// decides about the pair. A version an earlier merge kept beside an account
// as "NAME (n)", its fields the same, is merged already: merging it again
// changes nothing.
namespace DocumentMerge {

// The same name, or the same but for letter case, with other fields in each
// version.
struct Conflict {
    int thisIndex = -1; // the account in this document
    AccountEntry other;
};

struct Plan {
    // Accounts only in the other version, in its order; names already unique.
    QList<AccountEntry> added;
    // Accounts the same in both, counted once.
    int equal = 0;
    // This document's accounts that the other version holds the same.
    QList<int> same;
    QList<Conflict> conflicts;
};

// Which version of a conflicting account stays. An account of this document
// that several conflicts name stays when any answer keeps it or the other
// version holds it the same; every other version an answer keeps comes in,
// beside it or in its place. No account an answer keeps is lost.
enum class Keep { This, Other, Both };

Plan PlanMerge(const AccountDocument& mine, const AccountDocument& other);

// How many accounts the merge leaves in this document with these choices
// (one for each conflict, in order).
int ResultCount(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices);
// How many of the accounts the merge brings would not fit into one document;
// 0 when all fit, and always 0 when the merge makes the document no larger.
int Overflow(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices);

struct Outcome {
    bool merged = false; // false: over the limit, nothing changed
    int added = 0;       // accounts new to this document, those beside counted
    int replaced = 0;    // other versions that took the place of this one's
    int renamed = 0;     // other versions kept beside this one's, renamed where the name is taken
};

// Applies the plan: added accounts at the end, other versions kept beside as
// "NAME (2)", "(3)"…, the first name not taken. Nothing is changed past the
// limit. Does not touch the document's Modified flag.
Outcome Apply(AccountDocument& mine, const Plan& plan, const QList<Keep>& choices);

// The three-way merge: base is the version both started from (what git hands
// a merge driver as the common ancestor). Accounts are matched by exact name
// (of a name held several times, an unchanged one with its like first, then
// in order); an account missing on one side whose other fields reappear
// unchanged under a new name there is renamed. Field by field, a change made
// on one side only is taken; the user decides only where both sides changed
// one field their own way, where one side deleted what the other changed, and
// where both added one name with other fields (or names the same but for
// letter case). A name the other side brings that this one holds for another
// account comes in as "NAME (2)": that account may hold changes of both.
enum class ConflictKind { Fields, DeletedHere, DeletedThere, AddedBoth };

struct Conflict3 {
    ConflictKind kind = ConflictKind::Fields;
    AccountEntry base;                  // the account both started from; none for AddedBoth
    std::optional<AccountEntry> mine;   // this version, with every change that merged cleanly
    std::optional<AccountEntry> theirs; // the other version, the same way
    QList<AccountField> fields;         // Fields: those each side changed its own way
};

// What the merge does to this document without asking.
struct Change {
    enum Kind { Added, Changed, Renamed, Deleted };
    Kind kind = Added;
    QByteArray name; // the account's name after the merge (Deleted: before)
    QByteArray was;  // Renamed: the name before
};

struct Plan3 {
    // The result in order: an account settled without asking, or a conflict
    // (its index) at the place of this version's account.
    struct Slot {
        AccountEntry entry;
        int conflict = -1;
    };
    QList<Slot> places;
    QList<Conflict3> conflicts;
    QList<Change> applied;
};

Plan3 PlanMerge3(const AccountDocument& base, const AccountDocument& mine, const AccountDocument& theirs);

// A conflict's answer: This keeps this version (none when it deleted the
// account), Other the other version, Both every version there is, the other
// one renamed "NAME (2)" where its name is taken. Both is the answer of a
// merge nobody settled: nothing either side holds is lost.
int ResultCount(const Plan3& plan, const QList<Keep>& choices);
int Overflow(const AccountDocument& mine, const Plan3& plan, const QList<Keep>& choices);
// The merged accounts in place of this document's; false (and nothing
// changed) past the limit or with one answer too few or too many.
bool Apply(AccountDocument& mine, const Plan3& plan, const QList<Keep>& choices);

// name itself when not taken, otherwise "NAME (n)" for the lowest n from 2 up
// that is free.
QByteArray UniqueName(const QByteArray& name, const QList<QByteArray>& taken);

} // namespace DocumentMerge
