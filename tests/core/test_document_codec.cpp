/*
 * Tests the document file format from its building blocks up to whole files. Writing pads each
 * character with three filler digits, ends the lines with CR LF and adds the bytes of a key made
 * from the password; reading undoes this in reverse order and takes the first line as proof of the
 * password. Files the writer would not produce are built from PadField, JoinLines and
 * EncipherText, or come from the fixture folder. Re-locking comes last: RelockFile checks the old
 * password, then writes the lines it read under the new one. Filler is random, so some tests
 * repeat.
 */
#include "DocumentFixtures.h"
#include "core/DocumentCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace DocumentCodec;

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);

// The fixtures three.kmd and with_tail.kmd hold these same accounts, and the layout test lists
// them line by line, so a change here needs those changed too. The accounts cover empty fields and
// a byte above 127.
AccountDocument ThreeAccounts()
{
    AccountDocument doc;
    doc.AddEntry({"bank", "alice", "S3cr3t!", "https://bank.example", "current account"});
    doc.AddEntry({"Car", "bob", "vroom", "", ""});
    doc.AddEntry({"Bar", "", "pint", "http://bar.example", "caf\xe9 au lait"});
    return doc;
}

// A failed ASSERT leaves only this helper, not the test that called it; it is there to keep
// GetEntry from running past the shorter document.
void ExpectSameEntries(const AccountDocument& a, const AccountDocument& b)
{
    ASSERT_EQ(a.EntryCount(), b.EntryCount());
    for (int i = 0; i < a.EntryCount(); ++i)
        EXPECT_EQ(a.GetEntry(i), b.GetEntry(i)) << "entry " << i;
}

class CodecFiles : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

// --- the building blocks ---------------------------------------------------

TEST(Codec, PadFieldPutsThreeFillerDigitsBelowNineAfterEachCharacter)
{
    // The filler is random, so one round proves little: 200 rounds look at 1800 digits, among
    // which a 9 would be almost sure to show if it could be drawn.
    for (int round = 0; round < 200; ++round) {
        const QByteArray padded = PadField("abc");
        ASSERT_EQ(padded.size(), 12);
        for (int i = 0; i < 12; ++i) {
            if (i % 4 == 0) {
                EXPECT_EQ(padded[i], "abc"[i / 4]);
            } else {
                EXPECT_GE(padded[i], '0');
                EXPECT_LE(padded[i], '8');
            }
        }
    }
    EXPECT_EQ(PadField(""), QByteArray());
}

TEST(Codec, UnpadLineTakesEveryFourthCharacter)
{
    // A group cut short still yields its character: in a123b4 the characters at 0 and 4 are taken,
    // giving ab. Unpadding alone therefore cannot tell that a line was cut.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"a123", "a"}, {"a123b456c780", "abc"}, {"a123b4", "ab"}, {"a", "a"}, {"a12", "a"},
    };
    for (const auto& [line, text] : cases)
        EXPECT_EQ(UnpadLine(line), QByteArray(text)) << line;
}

TEST(Codec, KeyIsThePasswordWithoutItsLastCharacter)
{
    EXPECT_EQ(DocumentKey("secret"), "secre");
    EXPECT_EQ(DocumentKey("abcd"), "abc");
}

TEST(Codec, EncipherAddsKeyBytesAndKeepsLineEndsButCountsThem)
{
    // Key index runs on across CR LF: 'x' after the line end takes key[0]
    // again only because the key is three long and CR, LF took key[1], key[2].
    const QByteArray key("\x01\x02\x03", 3);
    const QByteArray plain("a\r\nx\xff", 5);
    // The sum wraps at 256: \xff takes key index 4 % 3 = 1, and 255 + 2 = 257 is stored as 1.
    const QByteArray cipher = EncipherText(plain, key);
    EXPECT_EQ(cipher, QByteArray("b\r\ny\x01", 5));
    EXPECT_EQ(DecipherText(cipher, key), plain);
}

TEST(Codec, SplitLinesAcceptsEveryLineEndAndStopsAtZero)
{
    // A line end closes a line and does not open another, so a final CR LF adds no empty line.
    // Text before a zero byte still counts as a line, as the b does in the sixth case.
    const std::pair<QByteArray, QList<QByteArray>> cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\rc", {"a", "b", "c"}},
        {"a\r\rb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {QByteArray("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {QByteArray("\0abc", 4), {}},
    };
    for (const auto& [bytes, lines] : cases)
        EXPECT_EQ(SplitLines(bytes), lines) << bytes.toHex().constData();
    EXPECT_EQ(JoinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

// --- the file layout ------------------------------------------------------

TEST_F(CodecFiles, WrittenFileHasTheFixedLayout)
{
    const AccountDocument doc = ThreeAccounts();
    ASSERT_TRUE(WriteDocumentFile(Path("d.kmd"), doc, "secret").ok());
    const QList<QByteArray> lines = SplitLines(DecipherText(ReadBytes(Path("d.kmd")), "secre"));
    ASSERT_EQ(lines.size(), 17);
    QList<QByteArray> texts;
    for (const auto& l : lines) {
        for (int i = 0; i < l.size(); ++i) {
            if (i % 4 != 0) {
                ASSERT_TRUE(l[i] >= '0' && l[i] <= '8') << l.constData();
            }
        }
        EXPECT_EQ(l.size() % 4, 0);
        texts.append(UnpadLine(l));
    }
    const QList<QByteArray> expected = {
        "secret",
        "3",
        "bank",
        "Car",
        "Bar",
        "alice",
        "bob",
        "",
        "S3cr3t!",
        "vroom",
        "pint",
        "https://bank.example",
        "",
        "http://bar.example",
        "current account",
        "",
        "caf\xe9 au lait",
    };
    EXPECT_EQ(texts, expected);
    EXPECT_TRUE(ReadBytes(Path("d.kmd")).endsWith("\r\n"));
}

TEST_F(CodecFiles, EmptyDocumentIsTwoLines)
{
    ASSERT_TRUE(WriteDocumentFile(Path("e.kmd"), AccountDocument(), "abcd").ok());
    const QByteArray bytes = ReadBytes(Path("e.kmd"));
    // Four password characters padded to 16 bytes, the count 0 padded to 4, and a CR LF after
    // each: 24 bytes.
    EXPECT_EQ(bytes.size(), 16 + 2 + 4 + 2);
    const ReadResult r = ReadDocumentFile(Path("e.kmd"), "abcd");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.document.EntryCount(), 0);
}

TEST_F(CodecFiles, RoundTripAndFreshFillerEachTime)
{
    const AccountDocument doc = ThreeAccounts();
    ASSERT_TRUE(WriteDocumentFile(Path("a.kmd"), doc, "secret").ok());
    ASSERT_TRUE(WriteDocumentFile(Path("b.kmd"), doc, "secret").ok());
    EXPECT_NE(ReadBytes(Path("a.kmd")), ReadBytes(Path("b.kmd")));
    for (const char* name : {"a.kmd", "b.kmd"}) {
        const ReadResult r = ReadDocumentFile(Path(name), "secret");
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        ExpectSameEntries(r.document, doc);
    }
}

// Files laid out by an independent writer (make_fixtures.py) open byte-exactly.
TEST(CodecFixtures, ReadsFilesOfTheFixedFormat)
{
    const ReadResult three = ReadDocumentFile(kFixtures + "/three.kmd", "secret");
    ASSERT_TRUE(three.ok()) << three.message.toStdString();
    ExpectSameEntries(three.document, ThreeAccounts());

    const ReadResult tail = ReadDocumentFile(kFixtures + "/with_tail.kmd", "secret");
    ASSERT_TRUE(tail.ok());
    ExpectSameEntries(tail.document, ThreeAccounts());

    const ReadResult many = ReadDocumentFile(kFixtures + "/hundred_twenty.kmd", "secret");
    ASSERT_TRUE(many.ok());
    ASSERT_EQ(many.document.EntryCount(), 120);
    EXPECT_EQ(many.document.GetEntry(119).AccountName, "acct119");
    EXPECT_EQ(many.document.GetEntry(119).Password, "pw119");
    EXPECT_EQ(many.document.GetEntry(119).Url, "");
}

struct DamagedCase {
    const char* file;
    Status status;
    const char* message;
};

TEST(CodecFixtures, DamagedFilesGiveTheirResult)
{
    const DamagedCase cases[] = {
        {"cut_short.kmd", Status::Malformed, "List index out of bounds (12)"},
        {"count_too_high.kmd", Status::Malformed, "List index out of bounds (17)"},
        {"count_huge.kmd", Status::Malformed, "List index out of bounds (17)"},
        {"count_too_many_digits.kmd", Status::Malformed, "'99999999999999999999' is not a valid integer value"},
        {"count_not_a_number.kmd", Status::Malformed, "'three' is not a valid integer value"},
        {"no_count_line.kmd", Status::Malformed, "List index out of bounds (1)"},
        {"zero_byte.kmd", Status::Malformed, "List index out of bounds (3)"},
        {"empty_file.kmd", Status::WrongPassword, ""},
        {"lone_crs.kmd", Status::Ok, ""},
        {"lf_only.kmd", Status::Ok, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ReadResult r = ReadDocumentFile(kFixtures + "/damaged/" + c.file, "secret");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message.toStdString(), c.message);
        if (c.status == Status::Ok) {
            ExpectSameEntries(r.document, ThreeAccounts());
        } else {
            EXPECT_EQ(r.document.EntryCount(), 0);
        }
    }
}

// Every writer ends each line, the last included: a file that ends inside a
// line the reader uses was cut short, and its field would come back cut.
TEST(CodecFixtures, AFileCutInsideALineTheReaderUsesIsRefused)
{
    const QByteArray three = ReadBytes(kFixtures + "/three.kmd"), empty = ReadBytes(kFixtures + "/empty.kmd");
    const QByteArray tail = ReadBytes(kFixtures + "/with_tail.kmd");
    QByteArray zeroInLast = three;
    // Six bytes from the end is just before the last character's group: four bytes for the t of
    // lait, then CR LF.
    zeroInLast.insert(three.size() - 6, '\0');
    // Cuts are counted from the end of the bytes: one byte takes the LF and leaves the CR, which
    // is a line end by itself; two take both; three also take a filler digit. That last cut would
    // still unpad to the full description, so the refusal rests on the missing line end, not on a
    // damaged field.
    const struct {
        const char* label;
        QByteArray bytes;
        Status status;
        int entries;
    } cases[] = {
        {"whole", three, Status::Ok, 3},
        {"the last LF gone", three.chopped(1), Status::Ok, 3},
        {"the last CR LF gone", three.chopped(2), Status::Malformed, 0},
        {"cut inside the last description", three.chopped(3), Status::Malformed, 0},
        {"LF only, the last gone", ReadBytes(kFixtures + "/damaged/lf_only.kmd").chopped(1), Status::Malformed, 0},
        {"CR only, the last gone", ReadBytes(kFixtures + "/damaged/lone_crs.kmd").chopped(1), Status::Malformed, 0},
        {"no accounts, cut inside the count", empty.chopped(3), Status::Malformed, 0},
        {"cut inside a line after the descriptions", tail.chopped(3), Status::Ok, 3},
        // A zero byte, which a writer of old could store, ends the text
        // before its line end: read as ever.
        {"a zero byte in the last line", zeroInLast, Status::Ok, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ReadResult r = DecodeDocument(c.bytes, "secret");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message,
                  c.status == Status::Ok ? QString() : "The file is cut short: its last line has no line end");
        EXPECT_EQ(r.document.EntryCount(), c.entries);
        EXPECT_EQ(r.notADocument, "");
    }
}

// What no password opens still gives WrongPassword, as the password check
// expects, and says what it is for the callers that know no password to ask.
TEST(CodecFixtures, WhatNoPasswordOpensIsToldApart)
{
    const QByteArray three = ReadBytes(kFixtures + "/three.kmd");
    const char* const cutShort = "The file is cut short: its last line has no line end";
    // Line ends are stored as they are, so the number of lines and a missing last line end can be
    // seen without the right password. A document has at least two lines, password and count; the
    // inputs with fewer are reported as no document, and a cut one with enough lines gets the
    // message of a cut file.
    const struct {
        const char* label;
        QByteArray bytes;
        const char* password;
        const char* notADocument;
    } cases[] = {
        {"empty, the right password", "", "secret", "The file is empty: it is not a document"},
        {"empty", "", "other!", "The file is empty: it is not a document"},
        {"a line end alone", "\r\n", "other!", "The file is not a document"},
        {"a text", "<html>not found</html>\n", "secret", "The file is not a document"},
        {"one line only", QByteArray(64, 'x') + "\r\n", "other!", "The file is not a document"},
        {"cut inside the first line", three.left(5), "secret", "The file is not a document"},
        {"another password", three, "other!", ""},
        {"another password, LF only", ReadBytes(kFixtures + "/damaged/lf_only.kmd"), "other!", ""},
        {"another password, cut", three.chopped(3), "other!", cutShort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const ReadResult r = DecodeDocument(c.bytes, c.password);
        EXPECT_EQ(r.status, Status::WrongPassword);
        EXPECT_EQ(r.message, "");
        EXPECT_EQ(r.notADocument, c.notADocument);
    }
}

TEST_F(CodecFiles, CountLineForms)
{
    // Count texts stored by hand: sign and leading blanks are accepted, the
    // rest is not; zero or less means no entries, lines after it ignored.
    const std::tuple<const char*, Status, const char*, int> cases[] = {
        {"0", Status::Ok, "", 0},
        {"-5", Status::Ok, "", 0},
        {"  1", Status::Ok, "", 1},
        {"+1", Status::Ok, "", 1},
        {"1 ", Status::Malformed, "'1 ' is not a valid integer value", 0},
        {"", Status::Malformed, "'' is not a valid integer value", 0},
        {"0x1", Status::Malformed, "'0x1' is not a valid integer value", 0},
        {"2", Status::Malformed, "List index out of bounds (8)", 0},
        {"2147483648", Status::Malformed, "'2147483648' is not a valid integer value", 0},
    };
    for (const auto& [count, status, message, entries] : cases) {
        SCOPED_TRACE(count);
        QList<QByteArray> lines = {PadField("pass"), PadField(count)};
        for (const char* t : {"only", "user", "pw", "url", "desc", "extra"})
            lines.append(PadField(t));
        WriteBytes(Path("c.kmd"), EncipherText(JoinLines(lines), "pas"));
        const ReadResult r = ReadDocumentFile(Path("c.kmd"), "pass");
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.message.toStdString(), message);
        EXPECT_EQ(r.document.EntryCount(), entries);
        if (entries == 1) {
            EXPECT_EQ(r.document.GetEntry(0), (AccountEntry{"only", "user", "pw", "url", "desc"}));
        }
    }
}

// --- passwords ------------------------------------------------------------

TEST_F(CodecFiles, OnlyTheExactPasswordOpens)
{
    ASSERT_TRUE(WriteDocumentFile(Path("p.kmd"), ThreeAccounts(), "abcd").ok());
    // The key leaves out the last character, so abce gives the same key abc as the right password
    // and deciphers the file in full; only the comparison with the stored first line refuses it.
    // At the other end, the password a leaves no key byte at all and must still give
    // WrongPassword.
    for (const char* wrong : {"abce", "abc", "ABCD", "abcdx", "a", "", "zzzz"}) {
        SCOPED_TRACE(wrong);
        const ReadResult r = ReadDocumentFile(Path("p.kmd"), wrong);
        EXPECT_EQ(r.status, Status::WrongPassword);
        EXPECT_TRUE(r.message.isEmpty());
        EXPECT_EQ(r.document.EntryCount(), 0);
    }
    EXPECT_TRUE(ReadDocumentFile(Path("p.kmd"), "abcd").ok());
}

TEST_F(CodecFiles, UnreadablePathsGiveTheOpenFailure)
{
    for (const QString& path : {Path("missing.kmd"), dir.path()}) {
        const ReadResult r = ReadDocumentFile(path, "abcd");
        EXPECT_EQ(r.status, Status::ReadFailure);
        EXPECT_EQ(r.message, "Cannot open file " + path);
    }
}

// --- the writer never stores a file that reads back differently -----------

TEST_F(CodecFiles, FillerDigitsAvoidValuesThatWouldBreakLines)
{
    // Key bytes 200..221 turn some filler digits into 0, LF or CR.
    QByteArray password;
    // Filler digits are the bytes 48 to 56. A key byte from 200 to 208 brings one of them to 256,
    // which is stored as 0; 210 to 218 bring one to 266, an LF, and 213 to 221 bring one to 269, a
    // CR. So no key byte rules out more than two of the nine digits, and the writer can choose
    // from the rest.
    for (int b = 200; b <= 221; ++b)
        password.append(char(b));
    password.append('!');
    // Letters and blanks only: none of them meets such a key byte badly.
    AccountDocument doc;
    doc.AddEntry({"first", "user name", "a longer password text", "", QByteArray(60, 'q')});
    for (int round = 0; round < 50; ++round) {
        ASSERT_TRUE(WriteDocumentFile(Path("f.kmd"), doc, password).ok());
        const ReadResult r = ReadDocumentFile(Path("f.kmd"), password);
        ASSERT_TRUE(r.ok()) << "round " << round << ": " << r.message.toStdString();
        ExpectSameEntries(r.document, doc);
    }
}

TEST_F(CodecFiles, UnstorableFieldByteRefusesTheWriteAndKeepsTheOldFile)
{
    // 'a' (97) plus key byte 159 is 256, a zero byte.
    const QByteArray password("\x9f\x9f\x9f\x9f", 4);
    AccountDocument doc;
    // With all key bytes at 159, the position plays no part. The letters w, e and b pass, b just
    // so: 98 + 159 = 257 is stored as 1. The password field is therefore the first one refused.
    doc.AddEntry({"web", "bbb", "a", "", ""});
    WriteBytes(Path("old.kmd"), "old bytes");
    const Result r = WriteDocumentFile(Path("old.kmd"), doc, password);
    EXPECT_EQ(r.status, Status::WriteFailure);
    EXPECT_EQ(r.message.toStdString(), "The Password field of account 'web' holds a character that cannot be stored "
                                       "under this password; nothing was written.");
    EXPECT_EQ(ReadBytes(Path("old.kmd")), "old bytes");

    const Result fresh = WriteDocumentFile(Path("new.kmd"), doc, password);
    EXPECT_EQ(fresh.status, Status::WriteFailure);
    EXPECT_FALSE(QFileInfo::exists(Path("new.kmd")));
}

TEST_F(CodecFiles, UnstorablePasswordOrCountIsRefused)
{
    // The password's last byte 159 under key byte 'a' (97); then a count digit '3' (51) under 205.
    const Result pw = WriteDocumentFile(Path("x.kmd"), ThreeAccounts(), QByteArray("a\x9f\x9f\x9f"));
    EXPECT_EQ(pw.message.toStdString(), "The document password holds a character that cannot be stored under this "
                                        "password; nothing was written. Choose another password.");
    // Line 0 is 16 bytes plus CR LF, so the count's digit takes key index 18 % 3 = 0.
    const Result count = WriteDocumentFile(Path("x.kmd"), ThreeAccounts(), QByteArray("\xcd\x41\x41\x41"));
    EXPECT_EQ(count.message.toStdString(), "The number of accounts cannot be stored under this password; nothing was "
                                           "written. Choose another password.");
    EXPECT_FALSE(QFileInfo::exists(Path("x.kmd")));
}

TEST_F(CodecFiles, FieldWithLineBreakIsRefused)
{
    AccountDocument doc;
    // Line ends are not changed by the cipher, so this LF would split the user name into two lines
    // and shift the lines after it.
    doc.AddEntry({"mail", "two\nlines", "", "", ""});
    const Result r = WriteDocumentFile(Path("n.kmd"), doc, "abcd");
    EXPECT_EQ(r.status, Status::WriteFailure);
    EXPECT_EQ(r.message.toStdString(), "The User Name field of account 'mail' holds a character that cannot be stored "
                                       "under this password; nothing was written.");
}

// --- safe writes -----------------------------------------------------------

TEST_F(CodecFiles, NewFileIsOwnerOnlyAndExistingModeIsKept)
{
    ASSERT_TRUE(WriteDocumentFile(Path("n.kmd"), ThreeAccounts(), "abcd").ok());
    struct stat st {};
    ASSERT_EQ(stat(Path("n.kmd").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    WriteBytes(Path("shared.kmd"), "x");
    ASSERT_EQ(chmod(Path("shared.kmd").toLocal8Bit().constData(), 0640), 0);
    ASSERT_TRUE(WriteDocumentFile(Path("shared.kmd"), ThreeAccounts(), "abcd").ok());
    ASSERT_EQ(stat(Path("shared.kmd").toLocal8Bit().constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(CodecFiles, FailedWriteLeavesTheOldFileAndNoLitter)
{
    const QString missingDir = Path("no/such/dir/d.kmd");
    const Result r = WriteDocumentFile(missingDir, ThreeAccounts(), "abcd");
    EXPECT_EQ(r.status, Status::WriteFailure);
    EXPECT_EQ(r.message, "Cannot create file " + missingDir);

    // A document the user made read-only is not replaced.
    WriteBytes(Path("ro.kmd"), "keep me");
    ASSERT_EQ(chmod(Path("ro.kmd").toLocal8Bit().constData(), 0400), 0);
    // Root may write to a file whatever its mode, so the refusal is checked only for other users.
    // The folder is writable, and POSIX would let a rename replace the file in spite of its mode,
    // so the refusal has to come from a look at the file's own permissions.
    if (geteuid() != 0) {
        const Result ro = WriteDocumentFile(Path("ro.kmd"), ThreeAccounts(), "abcd");
        EXPECT_EQ(ro.message, "Cannot create file " + Path("ro.kmd"));
        EXPECT_EQ(ReadBytes(Path("ro.kmd")), "keep me");
    }
    // Only ro.kmd may be left. Hidden files are counted too, because a work file with a leading
    // dot would not show otherwise.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(CodecFiles, WritingToADirectoryPathFails)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    const Result r = WriteDocumentFile(Path("sub"), ThreeAccounts(), "abcd");
    EXPECT_EQ(r.message, "Cannot create file " + Path("sub"));
    EXPECT_TRUE(QFileInfo(Path("sub")).isDir());
}

// --- re-locking ------------------------------------------------------------

TEST_F(CodecFiles, RelockKeepsEveryLineButThePassword)
{
    const QString path = Path("t.kmd");
    ASSERT_TRUE(QFile::copy(kFixtures + "/with_tail.kmd", path));
    // QFile::copy takes over the permissions of the source, so a read-only fixture would give a
    // copy that the re-lock refuses to replace.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QList<QByteArray> before = SplitLines(DecipherText(ReadBytes(path), "secre"));

    ASSERT_TRUE(RelockFile::Run(path, "secret", "n3w-pass").ok());
    // The lines are compared deciphered but still padded, so the filler is part of the comparison.
    // The new key has plain ASCII bytes up to w (119), and 119 + 56 stays below 256, so no digit
    // has to be redrawn here.
    const QList<QByteArray> after = SplitLines(DecipherText(ReadBytes(path), "n3w-pas"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(UnpadLine(after[0]), "n3w-pass");
    EXPECT_EQ(after.mid(1), before.mid(1)); // filler digits and the tail, byte for byte

    EXPECT_EQ(ReadDocumentFile(path, "secret").status, Status::WrongPassword);
    const ReadResult r = ReadDocumentFile(path, "n3w-pass");
    ASSERT_TRUE(r.ok());
    ExpectSameEntries(r.document, ThreeAccounts());
}

// A re-lock writes back the lines it read: a file changed between its two
// steps (a save of the keeper, say) is refused, not undone.
TEST_F(CodecFiles, RelockOfAFileChangedSinceItsCheckWritesNothing)
{
    const QString path = Path("t.kmd");
    ASSERT_TRUE(WriteDocumentFile(path, ThreeAccounts(), "secret").ok());
    RelockFile relock(path);
    // The two steps are called one by one, where Run takes both passwords at once, so that a save
    // can fall between them. That save uses the same password, so checking the password again
    // would not notice it; the change has to be found in the file itself.
    ASSERT_TRUE(relock.CheckOldPassword("secret").ok());
    AccountDocument changed = ThreeAccounts();
    changed.SetField(0, AccountField::Password, "changed");
    ASSERT_TRUE(WriteDocumentFile(path, changed, "secret").ok());
    const QByteArray theirs = ReadBytes(path);

    const Result r = relock.WriteNewPassword("n3w-pass");
    EXPECT_EQ(r.status, Status::Changed);
    EXPECT_EQ(r.message, path + " was changed by another program; nothing was written");
    EXPECT_EQ(ReadBytes(path), theirs);
}

TEST_F(CodecFiles, RelockWithWrongPasswordWritesNothing)
{
    const QString path = Path("t.kmd");
    ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd", path));
    const QByteArray bytes = ReadBytes(path);
    for (const char* wrong : {"secreT", "s", ""}) {
        RelockFile relock(path);
        EXPECT_EQ(relock.CheckOldPassword(wrong).status, Status::WrongPassword);
        // A write after a refused check must repeat WrongPassword and leave the file alone, so
        // that the second step cannot be used to skip the first.
        EXPECT_EQ(relock.WriteNewPassword("whatever").status, Status::WrongPassword);
    }
    EXPECT_EQ(ReadBytes(path), bytes);

    const Result missing = RelockFile::Run(Path("none.kmd"), "secret", "abcd");
    EXPECT_EQ(missing.status, Status::ReadFailure);
    EXPECT_EQ(missing.message, "Cannot open file " + Path("none.kmd"));
}

// Re-locked, a cut line would get its line end and read as whole afterwards.
TEST_F(CodecFiles, RelockRefusesAFileCutInsideALineTheReaderUses)
{
    const struct {
        const char* label;
        const char* fixture;
        qsizetype cut;
        Status status;
    } cases[] = {
        {"whole", "three.kmd", 0, Status::Ok},
        {"cut inside the last description", "three.kmd", 3, Status::Malformed},
        {"cut inside a line after the descriptions", "with_tail.kmd", 3, Status::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = Path("r.kmd");
        QFile::remove(path);
        WriteBytes(path, ReadBytes(kFixtures + "/" + c.fixture).chopped(c.cut));
        const QByteArray before = ReadBytes(path);
        const Result r = RelockFile::Run(path, "secret", "n3w-pass");
        EXPECT_EQ(r.status, c.status);
        if (c.status == Status::Ok) {
            ExpectSameEntries(ReadDocumentFile(path, "n3w-pass").document, ThreeAccounts());
        } else {
            EXPECT_EQ(r.message, "The file is cut short: its last line has no line end");
            EXPECT_EQ(ReadBytes(path), before);
        }
    }
}

TEST_F(CodecFiles, RelockRedrawsOnlyFillerThatTheNewKeyWouldBreak)
{
    const QString path = Path("t.kmd");
    AccountDocument doc;
    doc.AddEntry({"first", "user", "password text", "", "some words here"});
    // Under the key abc no filler digit comes near 256, so all nine can be drawn here. The new key
    // then meets 114 kept digits, three for each of the 38 characters after the password line, and
    // it is all but certain that some must be redrawn.
    ASSERT_TRUE(WriteDocumentFile(path, doc, "abcd").ok());
    QByteArray password;
    for (int b = 200; b <= 221; ++b)
        password.append(char(b));
    password.append('!');
    ASSERT_TRUE(RelockFile::Run(path, "abcd", password).ok());
    const ReadResult r = ReadDocumentFile(path, password);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    ExpectSameEntries(r.document, doc);
}

} // namespace
