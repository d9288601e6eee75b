/*
 * Decides whether a text can become a field's bytes and whether a new account may be added,
 * without changing the document. StorableFieldText is the root: it converts the text and refuses
 * line breaks and NUL, and the other text checks build on it. CheckNewEntryName passes a name
 * through it and hands the bytes to CheckNewEntry, which runs the rules in the caller's order.
 * Results are enum values, so the wording of a refusal is left to the callers.
 */
#include "core/FieldRules.h"

#include "core/CodePage.h"
#include "core/SecureWipe.h"

#include <algorithm>

std::optional<QByteArray> StorableFieldText(const QString& text)
{
    std::optional<QByteArray> bytes = FromScreenText(text);
    if (bytes && HasLineBreakOrNul(*bytes)) {
        // The text may be a password: what is refused is wiped too.
        Forget(*bytes);
        return std::nullopt;
    }
    return bytes;
}

bool IsStorableFieldText(const QString& text)
{
    std::optional<QByteArray> bytes = StorableFieldText(text);
    if (!bytes)
        return false;
    Forget(*bytes);
    return true;
}

FieldTextCheck CheckFieldText(const QString& text)
{
    FieldTextCheck check;
    check.bytes = StorableFieldText(text);
    if (check.bytes)
        return check;
    // The refusal came either from the conversion or from a line break or NUL, so the text is
    // converted once more to tell which. For "ab\ncd" the conversion gives bytes, the flag stays
    // false, and the loop below stops at the third character with LineBreakOrNul.
    std::optional<QByteArray> whole = FromScreenText(text);
    check.anyWithoutSingleByteForm = !whole;
    if (whole)
        Forget(*whole);
    // Goes by code points, not UTF-16 units, so a character stored as a surrogate pair is tested
    // and reported whole.
    for (char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (c == U'\r' || c == U'\n' || c == U'\0')
            check.problem = FieldTextProblem::LineBreakOrNul;
        else if (!FromScreenText(one))
            check.problem = FieldTextProblem::NoSingleByteForm;
        else
            continue;
        check.character = one;
        break;
    }
    return check;
}

namespace {

// Every value of the enum. A value added there stops the build here until it
// has its case, and then at the assertion until NewEntryRules lists it too.
constexpr bool IsNewEntryValue(NewEntryProblem p)
{
    switch (p) {
    case NewEntryProblem::None:
    case NewEntryProblem::EmptyName:
    case NewEntryProblem::Duplicate:
    case NewEntryProblem::Full: return true;
    }
    return false;
}

constexpr bool ListsEveryRule()
{
    // None is 0, so the rule at index i must have the value i + 1: three rules take 1, 2 and 3,
    // and 4 must then not be a value of the enum.
    for (std::size_t i = 0; i < NewEntryRules.size(); ++i)
        if (NewEntryRules[i] != static_cast<NewEntryProblem>(i + 1))
            return false;
    return !IsNewEntryValue(static_cast<NewEntryProblem>(NewEntryRules.size() + 1));
}
static_assert(ListsEveryRule(), "NewEntryRules lists every value of NewEntryProblem after None, in order");

} // namespace

bool IsDocumentFull(const AccountDocument& document, const QList<AccountEntry>& pending)
{
    return document.EntryCount() + pending.size() >= AccountDocument::MaxEntries;
}

NewEntryProblem CheckNewEntry(const AccountDocument& document, const QByteArray& name, const NewEntryOrder& order,
                              const QList<AccountEntry>& pending)
{
    for (NewEntryProblem problem : order) {
        bool fails = false;
        switch (problem) {
        case NewEntryProblem::None: break;
        case NewEntryProblem::EmptyName: fails = name.isEmpty(); break;
        case NewEntryProblem::Duplicate:
            fails = document.AccountExists(name)
                    || std::any_of(pending.cbegin(), pending.cend(),
                                   [&](const AccountEntry& e) { return e.AccountName == name; });
            break;
        case NewEntryProblem::Full: fails = IsDocumentFull(document, pending); break;
        }
        if (fails)
            return problem;
    }
    return NewEntryProblem::None;
}

NewEntryProblem CheckNewEntryName(const AccountDocument& document, const QString& name, const NewEntryOrder& order,
                                  const QList<AccountEntry>& pending)
{
    const std::optional<QByteArray> bytes = StorableFieldText(name);
    if (bytes)
        return CheckNewEntry(document, *bytes, order, pending);
    // Not empty, since an empty name is always storable; taken in place of new.
    for (NewEntryProblem problem : order) {
        switch (problem) {
        case NewEntryProblem::None:
        case NewEntryProblem::EmptyName: break;
        case NewEntryProblem::Duplicate: return problem;
        case NewEntryProblem::Full:
            if (IsDocumentFull(document, pending))
                return problem;
            break;
        }
    }
    // Reached only when the order leaves Duplicate out and Full did not answer: a name that cannot
    // be stored must still not come back as None.
    return NewEntryProblem::Duplicate;
}
