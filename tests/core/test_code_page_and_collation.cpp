/*
 * Pins down the conversion between single bytes and screen text, and the comparisons that ignore
 * case. ToScreenText takes any byte, while FromScreenText returns an optional that is empty as
 * soon as one character has no single-byte form, so a text is never converted in part. The
 * conversion is tested by a round trip, by chosen refusals and against ICU. The comparison tests
 * pass raw Windows-1252 bytes, so \xe9 stands for one accented letter.
 */
#include "core/AccountCollation.h"
#include "core/CodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

TEST(SingleByteText, EveryByteRoundTrips)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString screen = ToScreenText(all);
    ASSERT_EQ(screen.size(), 256);
    EXPECT_EQ(screen.at(0x80), QChar(0x20AC)); // euro sign
    EXPECT_EQ(screen.at(0xE9), QChar(0x00E9));
    const auto back = FromScreenText(screen);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
}

TEST(SingleByteText, CharacterWithoutSingleByteFormIsRefused)
{
    // The first literal is split so that the hex escape \x80 does not swallow the b, itself a hex
    // digit. The last text starts with a storable euro sign: one bad character refuses the whole
    // text.
    for (const char* utf8 : {"a\xc4\x80"
                             "b",
                             "\xf0\x9f\x98\x80", "\xe2\x82\xac\xd0\x96"}) {
        SCOPED_TRACE(utf8);
        EXPECT_FALSE(FromScreenText(QString::fromUtf8(utf8)).has_value());
    }
    EXPECT_EQ(FromScreenText(QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")).value(), QByteArray("caf\xe9 \x80"));
}

TEST(SingleByteText, LoneSurrogateIsRefusedWhereverItStands)
{
    const QChar high(0xD800), low(0xDC00);
    for (const QString& text :
         {QString(high), QString("ab") + high, QString("a") + high + "b", QString(low), QString("a") + low}) {
        SCOPED_TRACE(text.size());
        EXPECT_FALSE(FromScreenText(text).has_value());
    }
}

// The conversion runs on tables for speed; it must answer exactly as ICU's
// own Windows-1252 converter does, for every character there is.
TEST(SingleByteText, TablesAgreeWithIcuForEveryCharacter)
{
    for (int b = 0; b < 256; ++b) {
        const QByteArray byte(1, char(b));
        ASSERT_EQ(ToScreenText(byte), QStringDecoder("windows-1252").decode(byte)) << b;
    }
    for (int u = 0; u < 0x10000; ++u) {
        const QString text = QString(QChar(char16_t(u)));
        // A fresh stateless encoder for each character: a lone surrogate is then an error at once,
        // not a half kept for the next call, and hasError speaks of this character only.
        QStringEncoder icu("windows-1252", QStringConverter::Flag::Stateless);
        const QByteArray expected = icu.encode(text);
        const std::optional<QByteArray> ours = FromScreenText(text);
        if (icu.hasError())
            ASSERT_FALSE(ours.has_value()) << std::hex << u;
        else
            ASSERT_EQ(ours, std::optional<QByteArray>(expected)) << std::hex << u;
    }
}

TEST(SingleByteText, LineBreaksAndZeroBytesAreFound)
{
    EXPECT_FALSE(HasLineBreakOrNul("plain text"));
    EXPECT_TRUE(HasLineBreakOrNul("a\rb"));
    EXPECT_TRUE(HasLineBreakOrNul("a\nb"));
    // The length is given because a plain C string would end at the zero byte and leave just the
    // a.
    EXPECT_TRUE(HasLineBreakOrNul(QByteArray("a\0b", 3)));
}

TEST(Collation, IgnoresCaseAndSortsAccentsBesideTheirBase)
{
    EXPECT_EQ(CollateCompare("alpha", "Alpha"), 0);
    EXPECT_LT(CollateCompare("e", "\xe9"), 0);
    // By byte value \xe9 (233) comes after f (102), so this fails for a comparison of plain bytes.
    EXPECT_LT(CollateCompare("\xe9", "f"), 0);
    EXPECT_LT(CollateCompare("\xc9mile", "Zoe"), 0);
}

struct MatchCase {
    const char* text;
    const char* prefix;
    bool starts;
    bool equals;
};

TEST(Collation, PrefixAndEqualityIgnoreCase)
{
    const MatchCase cases[] = {
        {"bank", "ba", true, false},
        {"Bank", "BA", true, false},
        {"bank", "bank", true, true},
        {"BANK", "bank", true, true},
        {"bank", "banks", false, false},
        {"Car", "ba", false, false},
        {"", "", true, true},
        {"x", "", true, false},
        {"\xc9t\xe9", "\xe9", true, false},
        {"\xc9t\xe9", "e", false, false},
        {"a-b", "A-B", true, true},
        {"a b", "ab", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.prefix);
        EXPECT_EQ(StartsWithIgnoringCase(c.text, c.prefix), c.starts);
        EXPECT_EQ(EqualsIgnoringCase(c.text, c.prefix), c.equals);
    }
}

} // namespace
