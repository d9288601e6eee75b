#pragma once

#include <QByteArray>

// Item indices of the "Caps" choice; None is no item chosen.
enum class CapsMode { AllCaps = 0, SmallCaps = 1, Mix = 2, None = -1 };

CapsMode CapsModeFromIndex(int index);

namespace PasswordGenerator {

constexpr int MinLength = 4;
constexpr int MaxLength = 99;
constexpr int DefaultLength = 8;

// A password of `length` characters from a-y, A-Y and 0-9 as the three
// settings choose; every choice uniform from the secure source.
QByteArray Generate(int length, bool letters, CapsMode caps, bool numbers);

} // namespace PasswordGenerator
