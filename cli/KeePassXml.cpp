/*
 * Builds a KeePass 2 XML document in memory from one group name and a list of records. All texts
 * are checked before the writer is set up, so the caller gets either a complete document or the
 * place of the first character refused, never a part. The same test is open to callers, who can
 * use it to find or mark such characters themselves.
 */
#include "cli/KeePassXml.h"

#include <QRandomGenerator>
#include <QXmlStreamWriter>

#include <array>

namespace KeePassXml {

namespace {

// The order is that of the fields in a record and of Refusal::field; kPasswordField is an index
// into it and has to move along with the password.
const std::array<const char*, 5> kKeys = {"Title", "UserName", "Password", "URL", "Notes"};
constexpr int kPasswordField = 2;

// Base64 of 16 random bytes, as KeePass makes its UUIDs; all zeros means "none" there.
QString FreshUuid()
{
    std::array<quint32, 4> words{};
    // Draws again in the rare case that all four words come out zero.
    do
        QRandomGenerator::system()->fillRange(words.data(), words.size());
    while (words == std::array<quint32, 4>{});
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words.data()), sizeof(words)).toBase64());
}

void WriteTimes(QXmlStreamWriter& xml, const QString& now)
{
    xml.writeStartElement("Times");
    xml.writeTextElement("CreationTime", now);
    xml.writeTextElement("LastModificationTime", now);
    xml.writeTextElement("LastAccessTime", now);
    xml.writeTextElement("ExpiryTime", now);
    xml.writeTextElement("Expires", "False");
    xml.writeTextElement("UsageCount", "0");
    xml.writeTextElement("LocationChanged", now);
    xml.writeEndElement();
}

} // namespace

bool CanHold(char32_t c, Place where)
{
    // Decides this range completely: U+0085 passes everywhere, while U+0080 passes only as a
    // protected value.
    if (c >= 0x7F && c <= 0x9F)
        return where == Place::ProtectedValue || c == 0x85;
    // CR (U+000D) is left out and so refused: an XML reader turns a literal one into LF, and the
    // text would not come back unchanged. The gap from U+D800 to U+DFFF is the surrogates.
    return c == 0x09 || c == 0x0A || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

std::optional<char32_t> FirstRefused(const QString& text, Place where)
{
    for (const char32_t c : text.toUcs4())
        if (!CanHold(c, where))
            return c;
    return std::nullopt;
}

std::variant<QByteArray, Refusal> Write(const QString& groupName, const QList<QStringList>& records,
                                        const QDateTime& now)
{
    if (const auto c = FirstRefused(groupName))
        return Refusal{-1, 0, *c};
    for (qsizetype i = 0; i < records.size(); ++i)
        for (qsizetype f = 0; f < records[i].size(); ++f)
            if (const auto c = FirstRefused(records[i][f], f == kPasswordField ? Place::ProtectedValue : Place::Text))
                return Refusal{int(i), int(f), *c};

    // Taken once, so that the group and every entry carry the same UTC time.
    const QString time = now.toUTC().toString(Qt::ISODate);
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab a level, as KeePass writes
    xml.writeStartDocument("1.0", true);
    xml.writeStartElement("KeePassFile");
    xml.writeStartElement("Meta");
    xml.writeTextElement("Generator", "Keymarsh 2000");
    xml.writeTextElement("DatabaseName", groupName);
    xml.writeEndElement();
    xml.writeStartElement("Root");
    xml.writeStartElement("Group");
    xml.writeTextElement("UUID", FreshUuid());
    xml.writeTextElement("Name", groupName);
    WriteTimes(xml, time);
    xml.writeTextElement("IsExpanded", "True");
    for (const QStringList& record : records) {
        xml.writeStartElement("Entry");
        xml.writeTextElement("UUID", FreshUuid());
        WriteTimes(xml, time);
        for (int f = 0; f < int(kKeys.size()); ++f) {
            xml.writeStartElement("String");
            xml.writeTextElement("Key", QString::fromLatin1(kKeys[size_t(f)]));
            xml.writeStartElement("Value");
            // Plain text in an export; the attribute tells the importer to guard it in memory.
            if (f == kPasswordField)
                xml.writeAttribute("ProtectInMemory", "True");
            // value() gives an empty text where a record is shorter than five fields.
            xml.writeCharacters(record.value(f));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // Group
    xml.writeEndElement(); // Root
    xml.writeEndElement(); // KeePassFile
    xml.writeEndDocument();
    return out;
}

} // namespace KeePassXml
