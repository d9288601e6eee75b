/*
 * Compares account texts with letter case ignored, by one shared collator built for the user's
 * locale. TextMatcher converts its needle once and takes a byte comparison when both sides are
 * plain ASCII; otherwise the text is converted and goes to the collator. The free functions build
 * a matcher for a single comparison.
 */
#include "core/AccountCollation.h"

#include "core/CodePage.h"

#include <QLocale>

bool IsPlainAscii(QByteArrayView s)
{
    for (char c : s) {
        const auto u = static_cast<unsigned char>(c);
        // char may be signed, so bytes from 0x80 up would be negative without the cast. Tabs and
        // 0x7F fail as well; an empty text passes.
        if (u < 0x20 || u > 0x7E)
            return false;
    }
    return true;
}

namespace {

bool AsciiEqualsIgnoringCase(const char* a, const char* b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        // Capitals lie 32 below the small letters in ASCII: 'a' is 97, 'A' is 65.
        if (x >= 'a' && x <= 'z')
            x = char(x - 32);
        if (y >= 'a' && y <= 'z')
            y = char(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

QLocale CollationLocale()
{
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::C || system.name() == QLatin1String("C"))
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

} // namespace

const QCollator& AccountCollator()
{
    // Built at the first call and kept, so a locale changed later has no effect.
    static const QCollator collator = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits are compared one by one: "item10" comes before "item2".
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

int CollateCompare(const QByteArray& a, const QByteArray& b)
{
    return AccountCollator().compare(ToScreenText(a), ToScreenText(b));
}

bool EqualsIgnoringCase(const QByteArray& a, const QByteArray& b) { return TextMatcher(a).Equals(b); }

bool StartsWithIgnoringCase(const QByteArray& text, const QByteArray& prefix)
{
    return TextMatcher(prefix).IsPrefixOf(text);
}

TextMatcher::TextMatcher(const QByteArray& needle)
    : needle_(needle), needleText_(ToScreenText(needle)), needleAscii_(IsPlainAscii(needle))
{
}

bool TextMatcher::Equals(QByteArrayView text) const
{
    if (IsPlainAscii(text))
        return EqualsPlainAscii(text);
    return AccountCollator().compare(ToScreenText(text), needleText_) == 0;
}

bool TextMatcher::EqualsPlainAscii(QByteArrayView text) const
{
    // The sizes must agree first, as the comparison reads that many bytes from both sides.
    if (needleAscii_)
        return text.size() == needle_.size()
               && AsciiEqualsIgnoringCase(text.constData(), needle_.constData(), text.size());
    return AccountCollator().compare(ToScreenText(text), needleText_) == 0;
}

bool TextMatcher::IsPrefixOfPlainAscii(QByteArrayView text) const
{
    return text.size() >= needle_.size() && EqualsPlainAscii(text.first(needle_.size()));
}

bool TextMatcher::IsPrefixOf(QByteArrayView text) const
{
    if (text.size() < needle_.size())
        return false;
    // Only the leading bytes are tested: for "git" against "GitHub", "Git" is compared and
    // matches. An empty needle is a prefix of every text.
    return Equals(text.first(needle_.size()));
}
