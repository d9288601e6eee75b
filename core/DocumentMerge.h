#pragma once

#include "core/AccountDocument.h"

#include <QByteArray>
#include <QList>

// Merging another version of a document (a sync program's conflict copy, the
// file another program saved) into this one. Accounts are matched by their
// exact name, as duplicates are everywhere else. A name the same but for
// letter case ("bank" there, "Bank" here, neither version holding the other's
// exactly) is matched too: the lookups would mix the two up, so the user
// decides about the pair.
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

// name itself when not taken, otherwise "NAME (n)" for the lowest n from 2 up
// that is free.
QByteArray UniqueName(const QByteArray& name, const QList<QByteArray>& taken);

} // namespace DocumentMerge
