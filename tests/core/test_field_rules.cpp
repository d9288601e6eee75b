/*
 * Pins down which field texts can be stored as single bytes, and which problem is reported when a
 * new entry breaks several rules at once. In the table tests a row pairs an input with its
 * expected result and a loop feeds the rows to the check, so a new case is usually one more row.
 * DocumentOf builds the documents for the NewEntry tests, from empty to overfull. The two subjects
 * meet in the name test, where text that cannot be stored is reported like a name already in use.
 */
#include "CorePrinters.h"
#include "core/FieldRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using enum NewEntryProblem;

struct FieldRow {
    const char* label;
    QString text;
    // Refused text gives nullopt, while empty text gives an empty array, so "cannot be stored"
    // stays distinct from "stored as nothing".
    std::optional<QByteArray> bytes;
    FieldTextProblem problem;
    // Holds a whole code point: U+1F600 comes back as both of its UTF-16 units, and a lone
    // surrogate, which is no character, as U+FFFD.
    QString character;
    bool anyWithoutSingleByteForm;
};

TEST(FieldText, OneLineOfSingleByteCharactersIsStoredAndTheFirstRefusedCharacterIsNamed)
{
    using P = FieldTextProblem;
    const FieldRow rows[] = {
        {"empty", "", QByteArray(""), P::None, "", false},
        {"ascii", "plain ASCII ~!@", QByteArray("plain ASCII ~!@"), P::None, "", false},
        {"single-byte set", QString::fromUtf8("caf\u00e9 \u20ac \u2122 \u00ff"), QByteArray("caf\xe9 \x80 \x99 \xff"),
         P::None, "", false},
        {"tab", "a\tb", QByteArray("a\tb"), P::None, "", false},
        {"line feed", "a\nb", std::nullopt, P::LineBreakOrNul, "\n", false},
        {"carriage return", "a\rb", std::nullopt, P::LineBreakOrNul, "\r", false},
        {"zero", QString(QChar(0)), std::nullopt, P::LineBreakOrNul, QString(QChar(0)), false},
        {"no single-byte form", QString::fromUtf8("\u0141\u00f3d\u017a"), std::nullopt, P::NoSingleByteForm,
         QString::fromUtf8("\u0141"), true},
        {"outside the BMP", QString::fromUtf8("x\U0001F600"), std::nullopt, P::NoSingleByteForm,
         QString::fromUtf8("\U0001F600"), true},
        {"lone surrogate", QString(QChar(0xD800)), std::nullopt, P::NoSingleByteForm, QString(QChar(0xFFFD)), true},
        // The first refused character names the problem; the flag still tells
        // of a character without a single-byte form further on.
        {"break before", QString::fromUtf8("a\n\u03a9"), std::nullopt, P::LineBreakOrNul, "\n", true},
        {"break after", QString::fromUtf8("\u03a9\n"), std::nullopt, P::NoSingleByteForm, QString::fromUtf8("\u03a9"),
         true},
    };
    for (const FieldRow& row : rows) {
        SCOPED_TRACE(row.label);
        const FieldTextCheck check = CheckFieldText(row.text);
        EXPECT_EQ(check.bytes, row.bytes);
        EXPECT_EQ(check.problem, row.problem);
        EXPECT_EQ(check.character, row.character);
        EXPECT_EQ(check.anyWithoutSingleByteForm, row.anyWithoutSingleByteForm);
        EXPECT_EQ(StorableFieldText(row.text), row.bytes);
    }
}

// Puts the given names first, then fills up to count with names numbered by the current size:
// DocumentOf(3, {"Mail"}) holds Mail, Account 1 and Account 2. If there are more names than count,
// all are kept, as nothing is trimmed.
AccountDocument DocumentOf(int count, QList<QByteArray> names = {})
{
    AccountDocument doc;
    for (const QByteArray& name : names)
        doc.AddEntry({name, "", "", "", ""});
    // Ends once AddEntry has raised the count far enough, so DocumentOf(120) needs AddEntry to set
    // no lower limit of its own.
    while (doc.EntryCount() < count)
        doc.AddEntry({"Account " + QByteArray::number(doc.EntryCount()), "", "", "", ""});
    return doc;
}

TEST(NewEntry, TheFirstFailingCheckInTheCallersOrderIsGiven)
{
    const AccountDocument two = DocumentOf(2, {"Mail", "mail"});
    // Already holds Mail, so adding Mail again breaks two rules and the order alone decides:
    // kmtoolOrder gives Duplicate, because Full comes last there.
    const AccountDocument full = DocumentOf(AccountDocument::MaxEntries, {"Mail"});
    const AccountDocument overfull = DocumentOf(120); // as a file may hold
    // One place is left, so the single pending entry brings the total to MaxEntries and a further
    // name gets Full.
    const AccountDocument almost = DocumentOf(AccountDocument::MaxEntries - 1, {"Mail"});
    const QList<AccountEntry> pendingCar = {{"Car", "", "", "", ""}};
    constexpr NewEntryOrder kmtoolOrder = {EmptyName, Duplicate, Full};
    constexpr NewEntryOrder windowOrder = {Full, EmptyName, Duplicate};

    const struct {
        const char* label;
        const AccountDocument& document;
        QByteArray name;
        NewEntryOrder order;
        QList<AccountEntry> pending;
        NewEntryProblem expected;
    } rows[] = {
        {"new name", two, "Bank", kmtoolOrder, {}, None},
        {"empty name", two, "", kmtoolOrder, {}, EmptyName},
        {"exact duplicate", two, "mail", kmtoolOrder, {}, Duplicate},
        {"other letter case is another name", two, "MAIL", kmtoolOrder, {}, None},
        {"duplicate of a pending entry", two, "Car", kmtoolOrder, pendingCar, Duplicate},
        {"pending entry of another case", two, "car", kmtoolOrder, pendingCar, None},
        {"full first", full, "", windowOrder, {}, Full},
        {"empty before full", full, "", {EmptyName, Full, Duplicate}, {}, EmptyName},
        {"duplicate before full", full, "Mail", kmtoolOrder, {}, Duplicate},
        {"full after a new name", full, "Bank", kmtoolOrder, {}, Full},
        {"no full check asked", full, "Bank", NewEntryOrder({EmptyName, Duplicate}, {Full}), {}, None},
        {"more than a document holds", overfull, "Bank", windowOrder, {}, Full},
        {"one place left", almost, "Bank", windowOrder, {}, None},
        {"pending entries fill it", almost, "Bank", windowOrder, pendingCar, Full},
        {"no checks", two, "", NewEntryOrder({}, {EmptyName, Duplicate, Full}), {}, None},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // A broken rule in the left-out list is passed over: Bank on the full document gives None
        // when Full is left out.
        EXPECT_EQ(CheckNewEntry(row.document, row.name, row.order, row.pending), row.expected);
    }
}

TEST(NewEntry, FullCountsTheDocumentAndThePendingEntries)
{
    const QList<AccountEntry> one = {{"a", "", "", "", ""}};
    EXPECT_FALSE(IsDocumentFull(DocumentOf(0)));
    EXPECT_FALSE(IsDocumentFull(DocumentOf(AccountDocument::MaxEntries - 1)));
    // Full starts at equality: MaxEntries - 1 stored entries and one pending make exactly
    // MaxEntries.
    EXPECT_TRUE(IsDocumentFull(DocumentOf(AccountDocument::MaxEntries - 1), one));
    EXPECT_TRUE(IsDocumentFull(DocumentOf(AccountDocument::MaxEntries)));
    EXPECT_TRUE(IsDocumentFull(DocumentOf(120)));
}

TEST(NewEntry, ANameAsTheBoxShowsItIsCheckedByItsBytesAndOneNoFieldCanHoldIsTaken)
{
    // The second name ends in the single-byte form of U+00E9, so the same name given as a QString
    // has to be converted to bytes before the comparison can find it.
    const AccountDocument two = DocumentOf(2, {"Mail", "Caf\xe9"});
    const AccountDocument full = DocumentOf(AccountDocument::MaxEntries);
    const QString omega = QString::fromUtf8("\u03a9");
    const struct {
        const char* label;
        const AccountDocument& document;
        QString name;
        NewEntryOrder order;
        NewEntryProblem expected;
    } rows[] = {
        {"new name", two, "Bank", {Full, EmptyName, Duplicate}, None},
        {"single-byte duplicate", two, QString::fromUtf8("Caf\u00e9"), {Full, EmptyName, Duplicate}, Duplicate},
        {"empty", two, "", {Full, EmptyName, Duplicate}, EmptyName},
        {"no single-byte form", two, omega, {Full, EmptyName, Duplicate}, Duplicate},
        {"line break", two, "a\nb", {EmptyName, Full, Duplicate}, Duplicate},
        {"full comes first", full, omega, {Full, EmptyName, Duplicate}, Full},
        {"taken comes first", full, omega, {EmptyName, Duplicate, Full}, Duplicate},
        {"taken even unasked", two, omega, NewEntryOrder({EmptyName}, {Duplicate, Full}), Duplicate},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Unstorable text takes the place of the Duplicate rule in the order: on the full
        // document, omega gives Full when Full is asked first and Duplicate when Duplicate is.
        // With Duplicate left out it is still refused, so it cannot pass as None.
        EXPECT_EQ(CheckNewEntryName(row.document, row.name, row.order), row.expected);
    }
}

// An order that leaves a rule unnamed, or names one twice, does not compile;
// these are the orders the callers may and may not write.
TEST(NewEntry, AnOrderNamesEveryRuleOnce)
{
    static_assert(NewEntryOrder::NamesEveryRuleOnce({Full, EmptyName, Duplicate}, {}));
    static_assert(!NewEntryOrder::NamesEveryRuleOnce({Full, Duplicate}, {}));
    const struct {
        const char* label;
        // An initializer_list does not own its elements. The arrays behind these braces live as
        // long as rows, so a row must not be copied out of this scope.
        std::initializer_list<NewEntryProblem> checked, leftOut;
        bool valid;
    } rows[] = {
        {"all checked", {Duplicate, Full, EmptyName}, {}, true},
        {"some left out", {Duplicate}, {EmptyName, Full}, true},
        {"all left out", {}, {Full, Duplicate, EmptyName}, true},
        {"one unnamed", {EmptyName, Duplicate}, {}, false},
        {"one twice", {EmptyName, Duplicate, Full, Duplicate}, {}, false},
        {"checked and left out", {EmptyName, Duplicate, Full}, {Full}, false},
        {"None is no rule", {EmptyName, Duplicate, Full, None}, {}, false},
        {"nothing", {}, {}, false},
    };
    // Both lists count together: with all three rules checked and Full also left out, Full is
    // named twice and the order is invalid.
    for (const auto& row : rows)
        EXPECT_EQ(NewEntryOrder::NamesEveryRuleOnce(row.checked, row.leftOut), row.valid) << row.label;
}

// A failed comparison names the values it compared.
TEST(TestPrinters, EnumsPrintByName)
{
    EXPECT_EQ(::testing::PrintToString(Duplicate), "NewEntryProblem::Duplicate");
    EXPECT_EQ(::testing::PrintToString(FieldTextProblem::NoSingleByteForm), "FieldTextProblem::NoSingleByteForm");
    EXPECT_EQ(::testing::PrintToString(DocumentCodec::Status::WrongPassword), "Status::WrongPassword");
    EXPECT_EQ(::testing::PrintToString(DocumentMerge::Keep::Both), "Keep::Both");
    // A value without an enumerator falls back to the type name and the number, so a failure
    // message can still show it.
    EXPECT_EQ(::testing::PrintToString(static_cast<NewEntryProblem>(9)), "NewEntryProblem(9)");
}

} // namespace
