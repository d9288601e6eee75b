#include "core/CodePage.h"

#include <QStringDecoder>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr const char* kCodec = "windows-1252";

// The code page as tables, made once from ICU's own mapping: converting
// through ICU opens the converter by name each time, which dominated filling
// the lists of large documents. Every byte has one character; a character
// outside the tables has no single-byte form. Back to bytes, the characters
// below U+0100 are looked up directly and the few above (typographic marks and
// letters) searched: a table of every character would be almost all empty.
struct CodePage {
    char16_t toText[256];
    qint16 lowToByte[256];
    std::vector<std::pair<char16_t, quint8>> highToByte; // sorted by character

    CodePage()
    {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        const QString text = QStringDecoder(kCodec).decode(all);
        Q_ASSERT(text.size() == 256);
        std::fill(std::begin(lowToByte), std::end(lowToByte), qint16(-1));
        for (int b = 0; b < 256; ++b) {
            toText[b] = text.at(b).unicode();
            if (toText[b] < 256)
                lowToByte[toText[b]] = qint16(b);
            else
                highToByte.emplace_back(toText[b], quint8(b));
        }
        // Each character above U+00FF has one byte (a test holds the tables to ICU).
        std::sort(highToByte.begin(), highToByte.end());
    }

    // The byte of c, or -1.
    int ToByte(char16_t c) const
    {
        if (c < 256)
            return lowToByte[c];
        const auto at = std::lower_bound(highToByte.begin(), highToByte.end(), c,
                                         [](const auto& entry, char16_t value) { return entry.first < value; });
        return at != highToByte.end() && at->first == c ? at->second : -1;
    }
};

const CodePage& Cp1252()
{
    static const CodePage page;
    return page;
}

} // namespace

QString ToScreenText(const QByteArray& bytes) { return ToScreenText(QByteArrayView(bytes)); }

QString ToScreenText(QByteArrayView bytes)
{
    const CodePage& page = Cp1252();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes)
        *out++ = page.toText[static_cast<unsigned char>(c)];
    return text;
}

std::optional<QByteArray> FromScreenText(const QString& text)
{
    // A surrogate (paired or lone) is outside the table: refused, never dropped.
    const CodePage& page = Cp1252();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const int b = page.ToByte(c.unicode());
        if (b < 0)
            return std::nullopt;
        *out++ = char(b);
    }
    return bytes;
}

bool HasLineBreakOrNul(const QByteArray& bytes)
{
    for (char c : bytes)
        if (c == '\r' || c == '\n' || c == '\0')
            return true;
    return false;
}
