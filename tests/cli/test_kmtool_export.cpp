// kmtool export for KeePass-family keepers, checked against the real KeePassXC,
// and the reminder that an export holds every password in the clear.

#include "DocumentFixtures.h"
#include "KmtoolProcess.h"
#include "OwnNamespace.h"
#include "SmallTmpfs.h"
#include "cli/Csv.h"
#include "cli/KeePassXml.h"
#include "core/CodePage.h"

#include <QDateTime>
#include <QHash>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

const QString kThree = QStringLiteral(KEYMARSH_FIXTURES "/three.kmd");
// CSV lines end in CR LF and the text is UTF-8: the document's byte 0xE9 becomes C3 A9.
const QByteArray kThreeCsv = "Account,User Name,Password,URL,Description\r\n"
                             "bank,alice,S3cr3t!,https://bank.example,current account\r\n"
                             "Car,bob,vroom,,\r\n"
                             "Bar,,pint,http://bar.example,caf\xc3\xa9 au lait\r\n";
const QByteArray kReminder = "kmtool: the export holds every password in the clear: delete it after the import\n";
// Compared as whole lists, so the order of the names counts as well. The same holds for kTimes,
// which also has two elements that are not times, Expires and UsageCount.
const QStringList kKeys = {"Title", "UserName", "Password", "URL", "Notes"};
const QStringList kTimes = {"CreationTime", "LastModificationTime", "LastAccessTime", "ExpiryTime",
                            "Expires",      "UsageCount",           "LocationChanged"};

// What an export says, read back with an XML reader of the test's own.
struct XmlItem {
    // Serves the group and the entries alike; the group fills just uuid and the times. Names and
    // values are parallel lists: a value belongs to the name at the same index.
    QString uuid;
    QStringList timeNames, timeValues;
    QStringList keys, values, protectedKeys;
};
struct XmlExport {
    QString generator, databaseName, groupName;
    int groups = 0;
    XmlItem group;
    QList<XmlItem> entries;
    QString error;
};

// Walks the XML once, keeping the names of the open elements in path. Most elements are recognised
// by their full path, so the same name at another depth is not taken for them. UUID and the
// children of Times occur in the group and in entries; there item decides whose they are.
XmlExport ReadExport(const QByteArray& bytes)
{
    XmlExport x;
    QXmlStreamReader r(bytes);
    QStringList path;
    // readElementText() also consumes the end tag, so the loop never sees it and the name has to
    // come off path here. Otherwise all later paths would be wrong.
    auto text = [&] {
        const QString t = r.readElementText();
        path.removeLast();
        return t;
    };
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement())
            path.removeLast();
        if (!r.isStartElement())
            continue;
        path.append(r.name().toString());
        const QString at = path.join(u'/');
        const QString name = path.last();
        // The trailing slash limits this to what lies inside an entry. An entry is appended when
        // it opens, so the last one is the current one; anything else goes to the group.
        XmlItem* item =
            at.startsWith("KeePassFile/Root/Group/Entry/") && !x.entries.isEmpty() ? &x.entries.last() : &x.group;
        // Elements read through text() are finished at once, while Group and Entry are just noted
        // and stay on path for their children. A group nested in the group would be counted too
        // and make groups 2.
        if (at == "KeePassFile/Meta/Generator")
            x.generator = text();
        else if (at == "KeePassFile/Meta/DatabaseName")
            x.databaseName = text();
        else if (at.startsWith("KeePassFile/Root/Group") && name == "Group")
            ++x.groups;
        else if (at == "KeePassFile/Root/Group/Name")
            x.groupName = text();
        else if (at == "KeePassFile/Root/Group/Entry")
            x.entries.append(XmlItem{});
        else if (name == "UUID")
            item->uuid = text();
        else if (path.size() > 1 && path[path.size() - 2] == "Times") {
            item->timeNames.append(name);
            item->timeValues.append(text());
        } else if (at == "KeePassFile/Root/Group/Entry/String/Key")
            item->keys.append(text());
        else if (at == "KeePassFile/Root/Group/Entry/String/Value") {
            // The attribute has to be read before text(), which moves the reader off the start
            // tag. The key precedes its value, so the last key names the protected one.
            if (r.attributes().value("ProtectInMemory") == u"True")
                item->protectedKeys.append(item->keys.value(item->keys.size() - 1));
            item->values.append(text());
        }
    }
    if (r.hasError())
        x.error = r.errorString();
    return x;
}

// KeePassXC's command-line tool in a home of its own: parallel runs share no settings.
class Peer {
public:
    Outcome Run(const QStringList& args, const QByteArray& input)
    {
        // HOME and the XDG directories all point into one temporary directory that lives as long
        // as the object, so the calls made through one Peer share a home. The offscreen platform
        // lets the tool run without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            env.insert(QString::fromLatin1(name), home_.path() + '/' + QString::fromLatin1(name));
        env.insert("XDG_RUNTIME_DIR", home_.path()); // a QTemporaryDir is private (0700), as that must be
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(env);
        return RunProcess(p, "keepassxc-cli", args, input);
    }

private:
    QTemporaryDir home_;
};

// Every byte a field may hold that KeePass XML carries: the tab and 0x20 to 0xFF but DEL and
// the five bytes Windows-1252 leaves undefined (read as control characters).
QByteArray EveryCarriedByte()
{
    // The counter is an int because a char could not count past 0xFF and end the loop. 224 values
    // less the six left out, plus the tab, make 219 bytes.
    QByteArray bytes("\t");
    for (int c = 0x20; c <= 0xFF; ++c)
        if (c != 0x7F && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D)
            bytes += char(c);
    return bytes;
}

QStringList ScreenFields(const AccountEntry& e)
{
    // This is the order of the keeper's CSV columns from Title to Notes, with which the round trip
    // compares it.
    return {ToScreenText(e.AccountName), ToScreenText(e.UserName), ToScreenText(e.Password), ToScreenText(e.Url),
            ToScreenText(e.Description)};
}

class KmtoolExportTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(KmtoolExportTest, KeePassXmlHasOneGroupAndAnEntryPerAccount)
{
    // The export writes whole seconds. A run at 12:00:05.7 is stamped 12:00:05, which would lie
    // before a start taken at 12:00:05.6, so the window is one second wider at both ends.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const Outcome r = Kmtool({"export", kThree, "--format", "keepass-xml"}, "secret\n");
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    ASSERT_EQ(r.code, 0) << r.err.constData();
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<KeePassFile>"));

    const XmlExport x = ReadExport(r.out);
    ASSERT_EQ(x.error, "");
    EXPECT_EQ(x.generator, "Keymarsh 2000");
    EXPECT_EQ(x.databaseName, "three.kmd");
    EXPECT_EQ(x.groups, 1);
    EXPECT_EQ(x.groupName, "three.kmd");
    const QList<QStringList> accounts = {
        {"bank", "alice", "S3cr3t!", "https://bank.example", "current account"},
        {"Car", "bob", "vroom", "", ""},
        {"Bar", "", "pint", "http://bar.example", QString::fromUtf8("caf\xc3\xa9 au lait")}};
    ASSERT_EQ(x.entries.size(), accounts.size());
    QSet<QString> uuids;
    QList<XmlItem> items = x.entries;
    // With the group in front, items 1 to 3 are accounts 0 to 2, and the checks of identifiers and
    // times below cover the group too.
    items.prepend(x.group);
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const XmlItem& item = items[i];
        if (i > 0) {
            EXPECT_EQ(item.keys, kKeys);
            EXPECT_EQ(item.values, accounts[i - 1]);
            EXPECT_EQ(item.protectedKeys, QStringList{"Password"});
        }
        // 16 bytes make 24 base64 characters, padding included. Decoding is strict: a foreign
        // character yields no result instead of being passed over.
        const auto uuid = QByteArray::fromBase64Encoding(item.uuid.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        EXPECT_TRUE(uuid && uuid.decoded.size() == 16 && item.uuid.size() == 24) << item.uuid.toStdString();
        uuids.insert(item.uuid);
        EXPECT_EQ(item.timeNames, kTimes);
        for (qsizetype t = 0; t < item.timeValues.size(); ++t) {
            const QString& v = item.timeValues[t];
            if (kTimes[t] == "Expires") {
                EXPECT_EQ(v, "False");
            } else if (kTimes[t] == "UsageCount") {
                EXPECT_EQ(v, "0");
            } else {
                // Without the Z the text would be read as local time, and the comparison would
                // depend on the machine's time zone.
                const QDateTime time = QDateTime::fromString(v, Qt::ISODate);
                EXPECT_TRUE(v.endsWith(u'Z') && time >= before && time <= after) << v.toStdString();
            }
        }
    }
    // The set drops duplicates, so a size of 4 proves that the group and its three entries all
    // differ.
    EXPECT_EQ(uuids.size(), 4);

    // Fresh for every export.
    const XmlExport again = ReadExport(Kmtool({"export", kThree, "--format=keepass-xml"}, "secret\n").out);
    ASSERT_EQ(again.entries.size(), 3);
    EXPECT_FALSE(uuids.contains(again.group.uuid));
    for (const XmlItem& e : again.entries)
        EXPECT_FALSE(uuids.contains(e.uuid));
}

// The way out of the old format must lose nothing: KeePassXC imports the export
// and gives back every field of every account, in order.
TEST_F(KmtoolExportTest, KeePassXcImportsEveryFieldUnchanged)
{
    const QByteArray all = EveryCarriedByte();
    // Rounded up: 219 bytes give a part of 44, so four fields take 44 bytes and the last one 43.
    // Together the five fields carry each byte once.
    const qsizetype part = (all.size() + 4) / 5;
    AccountDocument doc;
    // Characters that need escaping in XML, and quotes that need it in CSV. The password's literal
    // is split because the escape would otherwise take the following "e" as a hexadecimal digit.
    doc.AddEntry({"Caf\xe9", "J\xfcrgen",
                  "\x80uro-Stra\xdf"
                  "e",
                  "https://shop.example/?a=1&b=<2>", "say \"hi\" & 'bye' <b>bold</b> > 3"});
    // Blanks at the ends, and a field made of nothing else, must come through untrimmed.
    doc.AddEntry({"  padded  ", " user", "pass ", "", "  "});
    doc.AddEntry({"empty fields", "", "", "", ""});
    doc.AddEntry({"", "an account without a name", "pw", "", ""});
    doc.AddEntry(
        {all.mid(0, part), all.mid(part, part), all.mid(2 * part, part), all.mid(3 * part, part), all.mid(4 * part)});
    // DEL and the five undefined bytes: the password, which KeePassXC keeps enciphered, carries them.
    doc.AddEntry({"controls", "", "\x7f\x81\x8d\x8f\x90\x9d", "", ""});
    // Under this password's key every byte above is storable in a document.
    const QByteArray password = "\xf6\xf5\xf4\xf3";
    const QString kmd = Path("peer.kmd");
    WriteDocument(kmd, doc, password);

    // The document's password is held as code-page bytes, but the program reads its input as
    // UTF-8, so it is converted first.
    const Outcome xml = Kmtool({"export", kmd, "--format", "keepass-xml"}, ToScreenText(password).toUtf8() + '\n');
    ASSERT_EQ(xml.code, 0) << xml.err.constData();
    WriteBytes(Path("peer.xml"), xml.out);

    Peer peer;
    const Outcome imported = peer.Run({"import", "-p", Path("peer.xml"), Path("peer.kdbx")}, "n3w pass\nn3w pass\n");
    ASSERT_EQ(imported.code, 0) << imported.err.constData() << imported.out.constData();
    const Outcome csv = peer.Run({"export", "--format", "csv", Path("peer.kdbx")}, "n3w pass\n");
    ASSERT_EQ(csv.code, 0) << csv.err.constData();

    Csv::ParseError error{};
    const auto rows = Csv::Parse(csv.out, &error);
    ASSERT_TRUE(rows) << error.text.toStdString();
    ASSERT_EQ(rows->size(), 1 + doc.EntryCount()) << csv.out.constData();
    EXPECT_EQ(rows->first().mid(0, 6), QStringList({"Group", "Title", "Username", "Password", "URL", "Notes"}));
    for (int i = 0; i < doc.EntryCount(); ++i) {
        SCOPED_TRACE(i);
        const QStringList& row = rows->at(i + 1);
        ASSERT_GE(row.size(), 6);
        EXPECT_EQ(row[0], "peer.kmd");
        EXPECT_EQ(row.mid(1, 5), ScreenFields(doc.GetEntry(i)));
    }
}

// field is an index into the five fields in document order; err leaves out the tail that all cases
// share.
struct Refused {
    const char* label;
    int field;
    char byte;
    QByteArray err;
};

// Control characters would be dropped by the importer (or make the XML invalid):
// the export stops and says where, and writes nothing.
TEST_F(KmtoolExportTest, KeePassXmlRefusesControlCharacters)
{
    const QByteArray tail = ", which KeePass XML cannot carry; nothing was written\n";
    const Refused cases[] = {
        {"in the name", 0, '\x01', "kmtool: account 2 'ma<U+0001>il': the Account holds the control character U+0001"},
        {"unit separator", 1, '\x1f', "kmtool: account 2 'mail': the User Name holds the control character U+001F"},
        {"DEL", 3, '\x7f', "kmtool: account 2 'mail': the URL holds the control character U+007F"},
        {"escape in the password", 2, '\x1b',
         "kmtool: account 2 'mail': the Password holds the control character U+001B"},
        {"undefined 0x81", 3, '\x81', "kmtool: account 2 'mail': the URL holds the control character U+0081"},
        {"undefined 0x9D", 4, '\x9d', "kmtool: account 2 'mail': the Description holds the control character U+009D"},
        {"vertical tab", 4, '\x0b', "kmtool: account 2 'mail': the Description holds the control character U+000B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AccountEntry bad{"mail", "me", "pw", "https://mail.example", "inbox"};
        QByteArray* fields[] = {&bad.AccountName, &bad.UserName, &bad.Password, &bad.Url, &bad.Description};
        // The byte goes in after two characters: "mail" becomes "ma", the byte and "il", while
        // "me" and "pw" get it at the end. When it sits in the name, the message shows it there as
        // <U+0001>.
        fields[c.field]->insert(2, c.byte);
        AccountDocument doc;
        // An account without control characters comes first, so the message must count from one,
        // and the empty output proves that this account was not written before the refusal.
        doc.AddEntry({"bank", "alice", "S3cr3t!", "", ""});
        doc.AddEntry(bad);
        WriteDocument(Path("bad.kmd"), doc, "abcd");
        const Outcome r = Kmtool({"export", Path("bad.kmd"), "--format", "keepass-xml"}, "abcd\n");
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, c.err + tail);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        // The other formats carry it.
        EXPECT_EQ(Kmtool({"export", Path("bad.kmd")}, "abcd\n").code, 0);
    }

    const QString oddName = Path("odd\x02name.kmd");
    // The accounts are unchanged here; the file name is refused because the export uses it as the
    // name of the group.
    ASSERT_TRUE(QFile::copy(kThree, oddName));
    const Outcome r = Kmtool({"export", oddName, "--format", "keepass-xml"}, "secret\n");
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.err, "kmtool: the file name 'odd<U+0002>name.kmd' holds the control character U+0002" + tail);
    EXPECT_TRUE(r.out.isEmpty());
}

// Where a character can go in an export: the group (the file name) and the five texts of an entry.
enum Where { Group, Title, UserName, Password, Url, Notes, Places };
// Indexed by Where. Title to Notes double as the keys of an entry's strings in the measuring
// export, so their spelling matters. Places is the count, not a place.
const char* const kWhere[Places] = {"group", "Title", "UserName", "Password", "URL", "Notes"};

// The controls below U+0020, DEL and the C1 controls, and what Windows-1252
// puts at 0x80 to 0x9F.
QList<char32_t> MeasuredCharacters()
{
    // There are 31 controls, then 33 characters from DEL on, then the 27 others of the code page.
    // Its five undefined bytes read as controls that are in the list already; taking just what
    // lies above U+009F keeps them from being added twice.
    QList<char32_t> cs;
    for (char32_t c = 0x01; c <= 0x1F; ++c)
        cs.append(c);
    for (char32_t c = 0x7F; c <= 0x9F; ++c)
        cs.append(c);
    for (int b = 0x80; b <= 0x9F; ++b) {
        const char32_t c = ToScreenText(QByteArray(1, char(b))).toUcs4().first();
        if (c > 0x9F)
            cs.append(c);
    }
    return cs;
}

QString Hex(char32_t c) { return QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }
QString One(char32_t c) { return QString::fromUcs4(&c, 1); }
// The letters on both sides mark where the character stood: if it is dropped, "ab" is left, which
// differs from the original.
QString Marked(char32_t c) { return "a" + One(c) + "b"; }

// Each character is tried in a writer of its own, because the error sticks: a single one that XML
// cannot hold would spoil the whole measuring export.
bool XmlCanWrite(char32_t c)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeTextElement("v", One(c));
    return !xml.hasError();
}

// An export shaped as kmtool writes it, refusing nothing: one entry per
// character, every text "a", the character, "b" (the title led by the
// character's number), and the group name all the characters, each followed by "|".
QByteArray MeasuringExport(const QList<char32_t>& cs)
{
    // Splitting at "|" later gives one piece per character and an empty one after the last. "|" is
    // not among the measured characters, so the pieces cannot shift.
    QString group;
    for (const char32_t c : cs)
        group += One(c) + "|";
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument("1.0", true);
    xml.writeStartElement("KeePassFile");
    xml.writeStartElement("Meta");
    xml.writeTextElement("DatabaseName", group);
    xml.writeEndElement();
    xml.writeStartElement("Root");
    xml.writeStartElement("Group");
    xml.writeTextElement("Name", group);
    for (const char32_t c : cs) {
        xml.writeStartElement("Entry");
        for (int w = Title; w < Places; ++w) {
            xml.writeStartElement("String");
            xml.writeTextElement("Key", QString::fromLatin1(kWhere[w]));
            xml.writeStartElement("Value");
            if (w == Password)
                xml.writeAttribute("ProtectInMemory", "True");
            // The number in front, as in "001B:", identifies the entry even if the character
            // itself is lost on the way.
            xml.writeCharacters(w == Title ? Hex(c) + ":" + Marked(c) : Marked(c));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    EXPECT_FALSE(xml.hasError());
    return out;
}

// Which characters KeePassXC gives back byte for byte, in each place, after
// importing them and saving its database: the exporter refuses exactly the others.
TEST_F(KmtoolExportTest, KeePassXmlRefusesExactlyWhatKeePassXcDoesNotCarryBack)
{
    const QList<char32_t> all = MeasuredCharacters();
    QList<char32_t> writable;
    for (const char32_t c : all)
        if (XmlCanWrite(c))
            writable.append(c);
    WriteBytes(Path("measure.xml"), MeasuringExport(writable));
    Peer peer;
    const Outcome imported =
        peer.Run({"import", "-q", "-p", Path("measure.xml"), Path("measure.kdbx")}, "n3w pass\nn3w pass\n");
    ASSERT_EQ(imported.code, 0) << imported.err.constData();
    const Outcome csv = peer.Run({"export", "-q", "--format", "csv", Path("measure.kdbx")}, "n3w pass\n");
    ASSERT_EQ(csv.code, 0) << csv.err.constData();
    Csv::ParseError error{};
    const auto rows = Csv::Parse(csv.out, &error);
    ASSERT_TRUE(rows) << error.text.toStdString();
    ASSERT_EQ(rows->size(), 1 + writable.size());
    // All entries lie in the one group, so the group column of the first row is enough.
    const QStringList groupPieces = rows->at(1).at(0).split(u'|');
    ASSERT_EQ(groupPieces.size(), writable.size() + 1) << rows->at(1).at(0).toStdString();

    QHash<char32_t, std::array<bool, Places>> carried; // characters XML cannot hold carry nowhere
    for (qsizetype i = 0; i < writable.size(); ++i) {
        const char32_t c = writable[i];
        const QStringList& row = rows->at(i + 1);
        ASSERT_GE(row.size(), 6);
        ASSERT_TRUE(row[1].startsWith(Hex(c) + ":")) << row[1].toStdString();
        // The entry is looked up by the title as the keeper gave it back, which works even where
        // the title lost its character.
        const Outcome password =
            peer.Run({"show", "-q", "-s", "-a", "Password", Path("measure.kdbx"), row[1]}, "n3w pass\n");
        ASSERT_EQ(password.code, 0) << password.err.constData();
        // In the order of Where. The password comes from show and not from its CSV column, row[3].
        carried[c] = {groupPieces[i] == One(c), row[1] == Hex(c) + ":" + Marked(c),
                      row[2] == Marked(c),      password.out == (Marked(c) + "\n").toUtf8(),
                      row[4] == Marked(c),      row[5] == Marked(c)};
    }

    const QByteArray tail = ", which KeePass XML cannot carry; nothing was written\n";
    for (const char32_t c : all) {
        SCOPED_TRACE("U+" + Hex(c).toStdString());
        // A character that could not be written has no record, and the default is false in all
        // places.
        const std::array<bool, Places> got = carried.value(c, {});
        for (int w = Group; w < Places; ++w) {
            const auto place = w == Password ? KeePassXml::Place::ProtectedValue : KeePassXml::Place::Text;
            // Equality works both ways: accepting a character that gets lost fails, and so does
            // refusing one that would survive.
            EXPECT_EQ(KeePassXml::CanHold(c, place), got[w]) << kWhere[w];
        }

        // Through kmtool: in the file name, which names the group, and in a password and a description.
        const QString name = "g" + One(c) + ".kmd";
        ASSERT_TRUE(QFile::copy(kThree, Path(name)));
        const Outcome byName = Kmtool({"export", Path(name), "--format", "keepass-xml"}, "secret\n");
        if (got[Group]) {
            EXPECT_EQ(byName.code, 0) << byName.err.constData();
        } else {
            EXPECT_EQ(byName.code, 3);
            EXPECT_EQ(byName.err, "kmtool: the file name 'g<U+" + Hex(c).toUtf8()
                                      + ">.kmd' holds the control character U+" + Hex(c).toUtf8() + tail);
        }
        QFile::remove(Path(name));

        // A character without a byte in the code page can stand in a file name but not in a field,
        // so its checks end here.
        const std::optional<QByteArray> byte = FromScreenText(One(c));
        if (!byte || c == u'\r' || c == u'\n') // no document field holds it
            continue;
        for (const auto& [w, field] : {std::pair{Password, "Password"}, std::pair{Notes, "Description"}}) {
            AccountEntry e{"acct", "me", "pw", "", "note"};
            (w == Password ? e.Password : e.Description).append(*byte);
            AccountDocument doc;
            doc.AddEntry(e);
            // A password under whose key every byte is storable.
            QByteArray key;
            // Whether a byte can be stored depends on the password's key, so this takes the first
            // candidate under which the encoder accepts the document.
            for (const QByteArray candidate : {"abcd", "\xf6\xf5\xf4\xf3", "wxyz"})
                if (key.isEmpty() && DocumentCodec::EncodeDocument(doc, candidate).ok())
                    key = candidate;
            WriteDocument(Path("one.kmd"), doc, key);
            const Outcome r =
                Kmtool({"export", Path("one.kmd"), "--format", "keepass-xml"}, ToScreenText(key).toUtf8() + '\n');
            if (got[w]) {
                EXPECT_EQ(r.code, 0) << field << " " << r.err.constData();
            } else {
                EXPECT_EQ(r.code, 3) << field;
                EXPECT_EQ(r.err, "kmtool: account 1 'acct': the " + QByteArray(field)
                                     + " holds the control character U+" + Hex(c).toUtf8() + tail);
            }
        }
    }
}

// Runs kmtool with its standard output on a new pseudo-terminal; out is what the terminal got.
Outcome KmtoolOnTerminal(const QStringList& args, const QByteArray& input)
{
    // O_NOCTTY keeps the test process from taking this terminal as its controlling one. The other
    // end can be opened only after grantpt and unlockpt.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    const QByteArray slave = ::ptsname(master);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    QProcess p;
    // Runs in the child after QProcess has set up its own pipes and before the program starts, so
    // the terminal replaces the output pipe. The path is captured by value, copied from the static
    // buffer of ptsname.
    p.setChildProcessModifier([slave] {
        const int fd = ::open(slave.constData(), O_WRONLY | O_NOCTTY);
        if (fd >= 0)
            ::dup2(fd, STDOUT_FILENO);
    });
    Outcome r = RunProcess(p, QStringLiteral(KMTOOL_PATH), args, input);
    char buffer[4096];
    // The program has ended, so what it wrote is waiting here. The non-blocking read fails once
    // all of it is taken, and that ends the loop.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        r.out.append(buffer, n);
    ::close(master);
    return r;
}

enum class Destination { Pipe, File, Terminal, Null };

struct Reminder {
    const char* label;
    Destination to;
    bool reminds;
};

// Left on the screen or in a file, the passwords should not stay there; handed to
// the next program through a pipe, what becomes of them is that program's matter
// (and scripts reading standard error stay quiet).
TEST_F(KmtoolExportTest, RemindsOnceWhenTheExportStaysOnScreenOrInAFile)
{
    const Reminder cases[] = {
        {"pipe", Destination::Pipe, false},
        {"file", Destination::File, true},
        {"terminal", Destination::Terminal, true},
        {"/dev/null", Destination::Null, false},
    };
    for (const char* format : {"csv", "json", "keepass-xml"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format) + " to " + c.label);
            const QStringList args = {"export", kThree, "--format", format};
            Outcome r;
            if (c.to == Destination::Terminal) {
                r = KmtoolOnTerminal(args, "secret\n");
            } else {
                QProcess p;
                // QProcess truncates the file when it starts the program, so the three formats can
                // share one name.
                if (c.to == Destination::File)
                    p.setStandardOutputFile(Path("out"));
                else if (c.to == Destination::Null)
                    p.setStandardOutputFile(QProcess::nullDevice());
                r = RunProcess(p, QStringLiteral(KMTOOL_PATH), args, "secret\n");
                // With the output redirected to a file nothing is captured, so the text is read
                // back from there.
                if (c.to == Destination::File)
                    r.out = ReadBytes(Path("out"));
            }
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.err, c.reminds ? kReminder : QByteArray());
            if (c.to != Destination::Null) {
                EXPECT_TRUE(r.out.contains("S3cr3t!")) << r.out.constData();
            }
            // A terminal may change line ends on the way, so the exact bytes are compared for the
            // file.
            if (c.to == Destination::File && format == std::string("csv")) {
                EXPECT_EQ(r.out, kThreeCsv);
            }
        }
    }
}

// Output that never reached its file used to end with exit code 0: the user
// would delete the document trusting a cut-off export.
TEST_F(KmtoolExportTest, OutputToAFullDiskFails)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    SmallTmpfs disk;
    ASSERT_TRUE(disk.Mounted()) << "mounting a tmpfs needs root";
    ASSERT_TRUE(disk.Fill());
    const QByteArray failed = "kmtool: cannot write the output: No space left on device\n";
    // The reminder follows the error even when the export fails, since the cut-off part may
    // already hold passwords. list gives no reminder.
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"export", kThree}, failed + kReminder},
        {{"export", kThree, "--format", "keepass-xml"}, failed + kReminder},
        {{"list", kThree}, failed},
    };
    for (const auto& [args, err] : cases) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        QProcess p;
        p.setStandardOutputFile(disk.Path("out"));
        const Outcome r = RunProcess(p, QStringLiteral(KMTOOL_PATH), args, "secret\n");
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, err);
    }
}

} // namespace
