// Two small versions of a document, names twice and in other letter cases,
// and the answers to their conflicts, from the input bytes: the merge must
// keep every account an answer keeps (one of the other version perhaps
// renamed "NAME (n)"), leave names unique and count what it did.
//
// Input: this version's size, then a name and a password byte per account;
// the other version's likewise; then one byte per conflict for its answer;
// then a base for the three-way merge of the same two, likewise.
#include "core/AccountCollation.h"
#include "core/DocumentMerge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using DocumentMerge::Keep;

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    unsigned Next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Plain and accented letters in both cases, and names a rename could make.
const char* const kNames[] = {"a", "A", "b", "B", "a (2)", "A (2)", "\xe9t\xe9", "\xc9T\xc9"};
const char* const kPasswords[] = {"1", "2", "3"};

AccountEntry Entry(Bytes& in) { return {kNames[in.Next() % 8], "u", kPasswords[in.Next() % 3], "", ""}; }

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// e in the result, under its own name or renamed.
bool Holds(const AccountDocument& result, const AccountEntry& e)
{
    for (int i = 0; i < result.EntryCount(); ++i) {
        AccountEntry r = result.GetEntry(i);
        const QByteArray suffix = r.AccountName.mid(e.AccountName.size());
        const bool named = r.AccountName.startsWith(e.AccountName)
                           && (suffix.isEmpty() || (suffix.startsWith(" (") && suffix.endsWith(')')));
        r.AccountName = e.AccountName;
        if (named && r == e)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    AccountDocument mine, other;
    for (unsigned n = in.Next() % 8; n > 0; --n) {
        const AccountEntry e = Entry(in);
        if (!mine.AccountExists(e.AccountName)) // a document's names are unique
            mine.AddEntry(e);
    }
    for (unsigned n = in.Next() % 8; n > 0; --n)
        other.AddEntry(Entry(in));

    const DocumentMerge::Plan plan = DocumentMerge::PlanMerge(mine, other);
    QList<Keep> choices;
    for (qsizetype c = 0; c < plan.conflicts.size(); ++c)
        choices << Keep(in.Next() % 3);
    AccountDocument merged = mine;
    const int expected = DocumentMerge::ResultCount(merged, plan, choices);
    const DocumentMerge::Outcome outcome = DocumentMerge::Apply(merged, plan, choices);
    Check(outcome.merged);
    Check(merged.EntryCount() == expected);
    Check(merged.EntryCount() == mine.EntryCount() + outcome.added);
    Check(plan.added.size() + plan.equal + plan.conflicts.size() == other.EntryCount());
    Check(outcome.added - outcome.renamed == plan.added.size());
    Check(outcome.replaced + outcome.renamed == choices.size() - choices.count(Keep::This));
    QList<QByteArray> names = merged.Accounts();
    std::sort(names.begin(), names.end());
    Check(std::adjacent_find(names.cbegin(), names.cend()) == names.cend());

    for (int i = 0; i < mine.EntryCount(); ++i) {
        bool givenUp = false, kept = false;
        for (qsizetype c = 0; c < plan.conflicts.size(); ++c)
            if (plan.conflicts[c].thisIndex == i)
                (choices[c] == Keep::Other ? givenUp : kept) = true;
        if (kept || !givenUp)
            Check(merged.Accounts().contains(mine.Accounts().at(i)) && Holds(merged, mine.GetEntry(i)));
    }
    for (qsizetype c = 0; c < plan.conflicts.size(); ++c)
        if (choices[c] != Keep::This)
            Check(Holds(merged, plan.conflicts[c].other));
    // An account of the other version whose name this one lacks in every
    // letter case is never left out.
    for (int i = 0; i < other.EntryCount(); ++i) {
        const AccountEntry e = other.GetEntry(i);
        const bool matched = std::any_of(mine.Accounts().cbegin(), mine.Accounts().cend(),
                                         [&](const QByteArray& m) { return EqualsIgnoringCase(m, e.AccountName); });
        if (!matched)
            Check(Holds(merged, e));
    }

    // The same two as edits of a base drawn from the bytes left (none when
    // the input ends), every conflict left with both versions kept: each
    // account one side added (no name or fields of the base) is in the result.
    AccountDocument base;
    for (unsigned n = in.Next() % 8; n > 0; --n) {
        const AccountEntry e = Entry(in);
        if (!base.AccountExists(e.AccountName))
            base.AddEntry(e);
    }
    const DocumentMerge::Plan3 plan3 = DocumentMerge::PlanMerge3(base, mine, other);
    const QList<Keep> both(plan3.conflicts.size(), Keep::Both);
    AccountDocument merged3 = mine;
    Check(DocumentMerge::Apply(merged3, plan3, both));
    Check(merged3.EntryCount() == DocumentMerge::ResultCount(plan3, both));
    QList<QByteArray> names3 = merged3.Accounts();
    std::sort(names3.begin(), names3.end());
    Check(std::adjacent_find(names3.cbegin(), names3.cend()) == names3.cend());
    const auto added = [&](const AccountEntry& e) {
        for (int b = 0; b < base.EntryCount(); ++b) {
            AccountEntry was = base.GetEntry(b);
            if (was.AccountName == e.AccountName)
                return false;
            was.AccountName = e.AccountName;
            if (was == e)
                return false;
        }
        return true;
    };
    for (const AccountDocument* side : {&mine, &other})
        for (int i = 0; i < side->EntryCount(); ++i)
            if (added(side->GetEntry(i)))
                Check(Holds(merged3, side->GetEntry(i)));
    return 0;
}
