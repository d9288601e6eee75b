/*
 * Checks the random password generator by drawing many passwords and counting characters, since a
 * single result cannot be predicted. The tests compare the characters seen with the set the
 * settings allow, then look at length and at the share of each class.
 */
#include "core/PasswordGenerator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct GeneratorCase {
    const char* label;
    bool letters;
    CapsMode caps;
    bool numbers;
    const char* allowed; // every character that may occur; each must occur
};

// Stops at y, as kUpper stops at Y, so a z or Z in a password fails the test.
const std::string kLower = "abcdefghijklmnopqrstuvwxy";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXY";
const std::string kDigits = "0123456789";

TEST(PasswordGenerator, ClassesFollowTheSettings)
{
    // These two strings must outlive cases, which keeps bare c_str() pointers into them.
    const std::string all = kLower + kUpper + kDigits;
    const std::string letters = kLower + kUpper;
    const GeneratorCase cases[] = {
        {"letters+numbers, all caps", true, CapsMode::AllCaps, true, all.c_str()},
        {"letters+numbers, none", true, CapsMode::None, true, all.c_str()},
        {"letters, all caps", true, CapsMode::AllCaps, false, kUpper.c_str()},
        {"letters, small caps", true, CapsMode::SmallCaps, false, kLower.c_str()},
        {"letters, mix", true, CapsMode::Mix, false, letters.c_str()},
        {"letters, no caps mode", true, CapsMode::None, false, kLower.c_str()},
        {"numbers only", false, CapsMode::Mix, true, kDigits.c_str()},
        {"nothing chosen", false, CapsMode::AllCaps, false, kLower.c_str()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::set<char> seen;
        // Gives 39600 characters. With all three classes on, a third of them spread over 25
        // letters is about 528 for each letter, so a missing one is hardly chance.
        for (int i = 0; i < 400; ++i) {
            const QByteArray pw = PasswordGenerator::Generate(99, c.letters, c.caps, c.numbers);
            ASSERT_EQ(pw.size(), 99);
            for (char ch : pw) {
                ASSERT_NE(std::string(c.allowed).find(ch), std::string::npos) << ch;
                seen.insert(ch);
            }
        }
        // The characters seen were all allowed, so equal sizes mean equal sets.
        EXPECT_EQ(seen.size(), std::string(c.allowed).size());
    }
}

TEST(PasswordGenerator, LengthIsExact)
{
    for (int length : {4, 8, 99})
        EXPECT_EQ(PasswordGenerator::Generate(length, true, CapsMode::Mix, true).size(), length);
}

TEST(PasswordGenerator, ClassesAreEvenlyLikely)
{
    // Letters and numbers on: each class a third of the time, whatever the caps mode.
    int lower = 0, upper = 0, digit = 0;
    // Sorts by ASCII order, digits below capitals below small letters. Over 29700 characters a
    // share strays by about 0.003, well inside the 0.02 allowed.
    for (int i = 0; i < 300; ++i)
        for (char ch : PasswordGenerator::Generate(99, true, CapsMode::AllCaps, true))
            (ch >= 'a' ? lower : ch >= 'A' ? upper : digit)++;
    const int total = lower + upper + digit;
    for (int n : {lower, upper, digit})
        EXPECT_NEAR(double(n) / total, 1.0 / 3, 0.02);
}

TEST(PasswordGenerator, CapsIndexMapping)
{
    EXPECT_EQ(CapsModeFromIndex(0), CapsMode::AllCaps);
    EXPECT_EQ(CapsModeFromIndex(1), CapsMode::SmallCaps);
    EXPECT_EQ(CapsModeFromIndex(2), CapsMode::Mix);
    EXPECT_EQ(CapsModeFromIndex(-1), CapsMode::None);
}

} // namespace
