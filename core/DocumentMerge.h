#pragma once

#include "AccountDocument.h"

#include <QByteArray>
#include <QList>

// Merging another version of a document (a sync program's conflict copy, the
// file another program saved) into this one. Accounts are matched by their
// exact name, as duplicates are everywhere else.
namespace DocumentMerge {

// The same name with other fields in each version.
struct Conflict {
    int thisIndex = -1; // the account in this document
    AccountEntry other;
};

struct Plan {
    // Accounts only in the other version, in its order; names already unique.
    QList<AccountEntry> added;
    // Accounts the same in both, counted once.
    int equal = 0;
    QList<Conflict> conflicts;
};

// Which version of a conflicting account stays.
enum class Keep { This, Other, Both };

Plan PlanMerge(const AccountDocument& mine, const AccountDocument& other);

// How many accounts the merge leaves in this document with these choices
// (one for each conflict, in order).
int ResultCount(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices);
// How many accounts would not fit into one document; 0 when all fit.
int Overflow(const AccountDocument& mine, const Plan& plan, const QList<Keep>& choices);

struct Outcome {
    bool merged = false; // false: over the limit, nothing changed
    int added = 0;       // accounts new to this document, renamed ones counted
    int replaced = 0;    // conflicts where the other version was kept
    int renamed = 0;     // conflicts where both were kept
};

// Applies the plan: added accounts at the end, "Both" as "NAME (2)", "(3)"…,
// the first name not taken. Nothing is changed past the limit. Does not touch
// the document's Modified flag.
Outcome Apply(AccountDocument& mine, const Plan& plan, const QList<Keep>& choices);

// name itself when not taken, otherwise "NAME (n)" for the lowest n from 2 up
// that is free.
QByteArray UniqueName(const QByteArray& name, const QList<QByteArray>& taken);

} // namespace DocumentMerge
