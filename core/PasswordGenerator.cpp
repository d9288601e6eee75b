/*
 * Builds a password one character at a time: ChooseClass draws the class from the settings, then
 * Generate draws a character within it. Both draws use the same SecureRandom, which lives for one
 * call.
 */
#include "core/PasswordGenerator.h"

#include "core/SecureRandom.h"

CapsMode CapsModeFromIndex(int index)
{
    switch (index) {
    case 0: return CapsMode::AllCaps;
    case 1: return CapsMode::SmallCaps;
    case 2: return CapsMode::Mix;
    default: return CapsMode::None;
    }
}

namespace PasswordGenerator {

namespace {

enum class CharClass { Lower, Upper, Digit };

CharClass ChooseClass(SecureRandom& random, bool letters, CapsMode caps, bool numbers)
{
    if (letters && numbers) {
        // With letters and numbers both on, caps is not consulted and each class has one chance in
        // three. A given digit thus comes up 1 time in 30, a given lowercase letter 1 in 75.
        switch (random.Below(3)) {
        case 0: return CharClass::Lower;
        case 1: return CharClass::Upper;
        default: return CharClass::Digit;
        }
    }
    if (letters) {
        switch (caps) {
        case CapsMode::AllCaps: return CharClass::Upper;
        case CapsMode::SmallCaps: return CharClass::Lower;
        case CapsMode::Mix: return random.Below(2) == 0 ? CharClass::Upper : CharClass::Lower;
        case CapsMode::None: return CharClass::Lower;
        }
    }
    if (numbers)
        return CharClass::Digit;
    // With neither setting on, the password is still made, all in lowercase.
    return CharClass::Lower;
}

} // namespace

QByteArray Generate(int length, bool letters, CapsMode caps, bool numbers)
{
    SecureRandom random;
    QByteArray result;
    result.reserve(length);
    for (int i = 0; i < length; ++i) {
        // The letter classes stop at y and Y; z and Z never occur.
        switch (ChooseClass(random, letters, caps, numbers)) {
        case CharClass::Lower: result.append(char('a' + random.Below(25))); break;
        case CharClass::Upper: result.append(char('A' + random.Below(25))); break;
        case CharClass::Digit: result.append(char('0' + random.Below(10))); break;
        }
    }
    return result;
}

} // namespace PasswordGenerator
