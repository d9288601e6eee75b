#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The KeePass 2 XML export format, which KeePass and KeePassXC import.
namespace KeePassXml {

// A character that cannot go into the XML: where it is and which it is.
struct Refusal {
    int entry; // counted from 0; -1 for the group name
    int field; // 0 Title, 1 UserName, 2 Password, 3 URL, 4 Notes
    char32_t character;
};

// Where a text goes. KeePassXC keeps a protected value (the password)
// enciphered inside its file; every other text it saves as XML text, and
// strips the controls XML discourages from it.
enum class Place { Text, ProtectedValue };

// True for the characters KeePassXC carries back unchanged in that place: XML
// 1.0 text without the control characters it forbids and, but for a protected
// value, the ones KeePassXC strips (U+007F to U+009F but U+0085).
bool CanHold(char32_t c, Place where = Place::Text);

// The first character of text that CanHold refuses.
std::optional<char32_t> FirstRefused(const QString& text, Place where = Place::Text);

// One root group named groupName holding one entry per record, in order. A
// record is five texts: title, user name, password, URL and notes. Every UUID
// is fresh and every time is now. Nothing is written when a text holds a
// character the format cannot carry.
std::variant<QByteArray, Refusal> Write(const QString& groupName, const QList<QStringList>& records,
                                        const QDateTime& now);

} // namespace KeePassXml
