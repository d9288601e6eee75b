#pragma once

#include "core/AccountDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>

// The rules a field text and a new account meet before they enter a document.
// The windows and kmtool each say why in their own words; the rules live here.

// A field holds one line of characters that have a single-byte form: the file
// stores one field per line, and nothing is ever silently replaced.
enum class FieldTextProblem { None, LineBreakOrNul, NoSingleByteForm };

struct FieldTextCheck {
    // The bytes the field stores; nullopt when it cannot hold the text.
    std::optional<QByteArray> bytes;
    // Why the first refused character, in reading order, is refused, and that character.
    FieldTextProblem problem = FieldTextProblem::None;
    QString character;
    // Some character has no single-byte form (a line break may come before it).
    bool anyWithoutSingleByteForm = false;
};

FieldTextCheck CheckFieldText(const QString& text);
// The bytes a field stores for text; nullopt when a field cannot hold it.
std::optional<QByteArray> StorableFieldText(const QString& text);
// Whether StorableFieldText gives bytes, which are wiped: for a check as the
// user types a password, which makes no copy to keep.
bool IsStorableFieldText(const QString& text);

// Why a new account cannot be added under a name: one rule each, None when
// it may be added.
enum class NewEntryProblem { None, EmptyName, Duplicate, Full };

// Every new-entry rule, once, in the enum's order. A rule is added in core:
// to the enum above, to this list and with its check in CheckNewEntry (the
// build stops until all three are done). Each caller then has to place it
// before the program compiles again: its NewEntryOrder names every rule of
// this list, and its switch over the result (no default) answers every value,
// which the build's -Werror=switch enforces.
inline constexpr std::array NewEntryRules = {NewEntryProblem::EmptyName, NewEntryProblem::Duplicate,
                                             NewEntryProblem::Full};

// A caller's order of the rules: those it checks, first to last, and those it
// leaves out (checked before, or meaningless there, as Full for a rename).
// Every rule of NewEntryRules is named once, or the order does not compile.
class NewEntryOrder {
public:
    consteval NewEntryOrder(std::initializer_list<NewEntryProblem> checked,
                            std::initializer_list<NewEntryProblem> leftOut = {})
    {
        if (!NamesEveryRuleOnce(checked, leftOut))
            throw "a new-entry order names every rule once, checked or left out";
        for (NewEntryProblem rule : checked)
            checked_[count_++] = rule;
    }

    static constexpr bool NamesEveryRuleOnce(std::initializer_list<NewEntryProblem> checked,
                                             std::initializer_list<NewEntryProblem> leftOut)
    {
        for (NewEntryProblem rule : NewEntryRules) {
            const auto named =
                std::count(checked.begin(), checked.end(), rule) + std::count(leftOut.begin(), leftOut.end(), rule);
            if (named != 1)
                return false;
        }
        return checked.size() + leftOut.size() == NewEntryRules.size();
    }

    const NewEntryProblem* begin() const { return checked_.data(); }
    const NewEntryProblem* end() const { return checked_.data() + count_; }

private:
    std::array<NewEntryProblem, NewEntryRules.size()> checked_{};
    std::size_t count_ = 0;
};

// Whether no more entries may be added: the document and the entries still
// pending beside it hold MaxEntries or more.
bool IsDocumentFull(const AccountDocument& document, const QList<AccountEntry>& pending = {});

// Makes the checks in the caller's order and gives the first that fails.
// Duplicates compare exactly, against the document and the entries pending.
NewEntryProblem CheckNewEntry(const AccountDocument& document, const QByteArray& name, const NewEntryOrder& order,
                              const QList<AccountEntry>& pending = {});
// The same for a name as a window's box shows it. A name no field can hold
// counts as taken: the boxes keep such names out, and none may be added.
NewEntryProblem CheckNewEntryName(const AccountDocument& document, const QString& name, const NewEntryOrder& order,
                                  const QList<AccountEntry>& pending = {});
