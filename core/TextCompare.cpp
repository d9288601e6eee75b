/*
 * Converts between stored windows-1252 bytes and screen text, and compares names without regard to
 * case. TextMatcher prepares its needle once for use against many names; it compares plain ASCII
 * pairs byte by byte and leaves other pairs to the shared collator, which CollateCompare also uses
 * for ordering.
 */
#include "TextCompare.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

constexpr const char* kCodec = "windows-1252";

bool IsPlainAscii(const QByteArray& s)
{
    for (char c : s) {
        // Where char is signed, a byte such as 0xE9 would be negative without the cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7E)
            return false;
    }
    return true;
}

bool AsciiEqualsIgnoringCase(const char* a, const char* b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        // The range test matters: subtracting 32 from every byte would make '{' (123) equal '['
        // (91).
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
    // The C locale orders by code value, with Z (90) before a (97), so US English stands in for
    // it.
    if (system.language() == QLocale::C || system.name() == QLatin1String("C"))
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

} // namespace

QString ToScreenText(const QByteArray& bytes)
{
    QStringDecoder decoder(kCodec);
    return decoder.decode(bytes);
}

std::optional<QByteArray> FromScreenText(const QString& text)
{
    // Stateless: a high surrogate at the end is an error, not held back for a
    // next call that never comes (and so silently dropped).
    QStringEncoder encoder(kCodec, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

bool HasLineBreakOrNul(const QByteArray& bytes)
{
    for (char c : bytes)
        if (c == '\r' || c == '\n' || c == '\0')
            return true;
    return false;
}

const QCollator& AccountCollator()
{
    // Built on first use and then kept, so a later change of the system locale has no effect on
    // it.
    static const QCollator collator = [] {
        QCollator c(CollationLocale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Digits compare one by one, so "a10" sorts before "a2".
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

bool TextMatcher::Equals(const QByteArray& text) const
{
    // Both sides must be plain. The size test comes first because the byte loop reads text.size()
    // bytes from both buffers.
    if (needleAscii_ && IsPlainAscii(text))
        return text.size() == needle_.size()
               && AsciiEqualsIgnoringCase(text.constData(), needle_.constData(), text.size());
    return AccountCollator().compare(ToScreenText(text), needleText_) == 0;
}

bool TextMatcher::IsPrefixOf(const QByteArray& text) const
{
    if (text.size() < needle_.size())
        return false;
    // One byte is one character, so cutting by bytes is exact: "ann" against "Annabel" compares
    // with "Ann". An empty needle is a prefix of every text.
    return Equals(text.left(needle_.size()));
}
