/*
 * Tests the sealed envelope on its own and then through the document codec. Files are sealed with
 * a cheap key and opened again. Others are put together from libsodium calls, so the opener is
 * held against a second, separate reading of the format. A sound file is then damaged in one way
 * per case, and the status and text of each refusal are compared. The last group writes, reads and
 * relocks documents in temporary directories. The fixtures three.kmd and three.kmd.age must hold
 * the same document, both layers under the password "secret".
 */
#include "core/DocumentCodec.h"
#include "core/SealedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sodium.h>

#include <cstring>
#include <vector>

using namespace SealedFile;

namespace {

const QString kFixtures = QStringLiteral(KEYMARSH_FIXTURES);
// Tests seal with a small work factor: the format is the same, the derivation fast.
constexpr int kQuick = 10;

// A file that cannot be opened gives empty bytes, just like an empty file, so a missing fixture
// shows only in the checks that follow.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The i / 251 term breaks the rhythm: i * 7 alone repeats every 256 bytes, and blocks of the
// plaintext could then change places unnoticed. Byte 0 is 0, while byte 256 is (1792 + 1) & 0xFF =
// 1.
QByteArray Pattern(qsizetype n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        b[i] = char((i * 7 + i / 251) & 0xFF);
    return b;
}

// Sealing spends a key, so each call derives a new one, which also gives each file its own salt.
QByteArray SealQuick(const QByteArray& plain, const QByteArray& password = "secret")
{
    return Seal(plain, SealKey::Derive(password, kQuick));
}

// Where the payload starts: after the line that begins with "--- ".
qsizetype PayloadStart(const QByteArray& file)
{
    // The match sits on the newline before the footer, so the second search starts one further on
    // and finds the newline that ends it. With a match at 100 the 47 characters of the footer take
    // 101 to 147, their newline is at 148 and the payload starts at 149. The file must have a
    // whole header.
    const qsizetype footer = file.indexOf("\n--- ");
    return file.indexOf('\n', footer + 1) + 1;
}

// An age file written here from the primitives, with the chunks and their
// last-chunk flags as given, so the cases no honest writer makes can be made.
struct Chunk {
    QByteArray plain;
    // Goes into the nonce of the chunk and is written nowhere in the clear, so a reader can learn
    // it only by trying which nonce makes the tag fit.
    bool last;
};

QByteArray B64(const std::uint8_t* p, size_t n)
{
    // The length macro counts the closing NUL: 16 bytes need 22 letters and 23 chars of room. The
    // QByteArray made from the pointer stops at that NUL and leaves it out.
    std::vector<char> out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING));
    sodium_bin2base64(out.data(), out.size(), p, n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    return QByteArray(out.data());
}

// Uses the init, update and final calls since they take a key of any length; the keys here are 16
// or 32 bytes, and the one-shot call takes 32 only.
void Hmac(const QByteArray& key, const QByteArray& message, std::uint8_t out[32])
{
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const std::uint8_t*>(key.constData()), size_t(key.size()));
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const std::uint8_t*>(message.constData()),
                                  size_t(message.size()));
    crypto_auth_hmacsha256_final(&st, out);
}

// HKDF in its two steps: extract turns salt and input key into prk, expand turns prk and info into
// the output. One HMAC gives the 32 bytes wanted, so the block counter stays at 1 and no loop is
// needed. An absent salt is replaced by 32 zero bytes, as HKDF lays down.
QByteArray HkdfSha256(const QByteArray& salt, const QByteArray& ikm, const QByteArray& info)
{
    std::uint8_t prk[32], okm[32];
    Hmac(salt.isEmpty() ? QByteArray(32, '\0') : salt, ikm, prk);
    Hmac(QByteArray(reinterpret_cast<char*>(prk), 32), info + '\x01', okm);
    return QByteArray(reinterpret_cast<char*>(okm), 32);
}

// The password yields the wrap key, which encrypts a random file key; the file key in turn yields
// the header MAC key and the payload key. extraStanza must end with a newline. It goes in before
// the MAC is worked out, so a refusal of it cannot be put down to a changed header.
QByteArray HandMade(const QByteArray& password, const std::vector<Chunk>& chunks, const QByteArray& extraStanza = {})
{
    // sodium_init gives 1 when the library was already set up, for instance by an earlier test, so
    // only a negative result is a failure.
    EXPECT_EQ(sodium_init() >= 0, true);
    // wrapped is the 16-byte file key with its 16-byte tag.
    std::uint8_t salt[16], fileKey[16], nonce[16], wrapKey[32], wrapped[32];
    randombytes_buf(salt, 16);
    randombytes_buf(fileKey, 16);
    randombytes_buf(nonce, 16);
    // scrypt is salted with the label and the random bytes together, 28 + 16 = 44 bytes, while the
    // stanza carries only the 16 random ones.
    const QByteArray fullSalt =
        QByteArray("age-encryption.org/v1/scrypt") + QByteArray(reinterpret_cast<char*>(salt), 16);
    // The stanza holds the logarithm of the cost: 10 means N = 1024, which with r = 8 takes 128 *
    // 1024 * 8 bytes, 1 MiB.
    EXPECT_EQ(crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const std::uint8_t*>(password.constData()),
                                                    size_t(password.size()),
                                                    reinterpret_cast<const std::uint8_t*>(fullSalt.constData()),
                                                    size_t(fullSalt.size()), 1u << kQuick, 8, 1, wrapKey, 32),
              0);
    // A fixed nonce does here because the wrap key comes from a fresh salt and encrypts this one
    // file key.
    const std::uint8_t zero[12] = {};
    crypto_aead_chacha20poly1305_ietf_encrypt(wrapped, nullptr, fileKey, 16, nullptr, 0, nullptr, zero, wrapKey);
    // The text stops right after "---" because the MAC covers exactly that much. The space and the
    // MAC itself are added only after it has been computed.
    QByteArray header = "age-encryption.org/v1\n-> scrypt " + B64(salt, 16) + " " + QByteArray::number(kQuick) + "\n"
                        + B64(wrapped, 32) + "\n" + extraStanza + "---";
    const QByteArray key(reinterpret_cast<char*>(fileKey), 16);
    std::uint8_t mac[32];
    Hmac(HkdfSha256({}, key, "header"), header, mac);
    QByteArray out = header + " " + B64(mac, 32) + "\n" + QByteArray(reinterpret_cast<char*>(nonce), 16);
    // The payload nonce acts as the HKDF salt, so changing it changes the payload key and the very
    // first chunk fails.
    const QByteArray payloadKey = HkdfSha256(QByteArray(reinterpret_cast<char*>(nonce), 16), key, "payload");
    for (size_t i = 0; i < chunks.size(); ++i) {
        // Eleven bytes of big-endian chunk counter, then one byte for the last-chunk flag. Only
        // the lowest counter byte is set, which is enough for 256 chunks. Chunk 1 marked last ends
        // in 01 01, unmarked in 01 00.
        std::uint8_t chunkNonce[12] = {};
        chunkNonce[10] = std::uint8_t(i);
        chunkNonce[11] = chunks[i].last ? 1 : 0;
        // Each chunk grows by its 16-byte tag, so an empty one still takes 16 bytes in the file.
        std::vector<std::uint8_t> sealed(size_t(chunks[i].plain.size()) + 16);
        crypto_aead_chacha20poly1305_ietf_encrypt(sealed.data(), nullptr,
                                                  reinterpret_cast<const std::uint8_t*>(chunks[i].plain.constData()),
                                                  size_t(chunks[i].plain.size()), nullptr, 0, nullptr, chunkNonce,
                                                  reinterpret_cast<const std::uint8_t*>(payloadKey.constData()));
        out += QByteArray(reinterpret_cast<const char*>(sealed.data()), qsizetype(sealed.size()));
    }
    return out;
}

// --- sealing and opening ---------------------------------------------------

TEST(SealedFile, OpensWhatItSealedAtEverySizeAroundTheChunkEdge)
{
    for (qsizetype n : {qsizetype(1), qsizetype(100), qsizetype(kChunkSize - 1), qsizetype(kChunkSize),
                        qsizetype(kChunkSize + 1), qsizetype(3 * kChunkSize + 17)}) {
        const QByteArray plain = Pattern(n);
        const QByteArray sealed = SealQuick(plain);
        ASSERT_TRUE(sealed.startsWith("age-encryption.org/v1\n-> scrypt ")) << n;
        // Rounds up: kChunkSize bytes make one chunk, kChunkSize + 1 make two, and 3 * kChunkSize
        // + 17 make four. The formula gives 0 for no bytes, though an empty plaintext still has
        // one chunk, so the sizes start at 1.
        const qsizetype chunks = (n + kChunkSize - 1) / kChunkSize;
        // The payload is a 16-byte nonce, the plaintext at its own length, and one 16-byte tag per
        // chunk.
        EXPECT_EQ(sealed.size() - PayloadStart(sealed), 16 + n + 16 * chunks) << n;
        const Opened o = Open(sealed, "secret");
        ASSERT_EQ(o.status, OpenStatus::Ok) << n << " " << o.message.toStdString();
        EXPECT_EQ(o.plain, plain) << n;
        EXPECT_EQ(o.workFactor, kQuick);
    }
}

TEST(SealedFile, HeaderIsAgesTextWithAFreshSaltAndNonceEveryTime)
{
    const QByteArray a = SealQuick("same"), b = SealQuick("same");
    const QList<QByteArray> lines = a.left(PayloadStart(a)).split('\n');
    // Four header lines, and an empty fifth piece because the text up to the payload ends with a
    // newline.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "age-encryption.org/v1");
    const QList<QByteArray> stanza = lines[1].split(' ');
    ASSERT_EQ(stanza.size(), 4);
    EXPECT_EQ(stanza[0], "->");
    EXPECT_EQ(stanza[1], "scrypt");
    EXPECT_EQ(stanza[2].size(), 22); // 16 bytes, unpadded base64
    EXPECT_EQ(stanza[3], QByteArray::number(kQuick));
    EXPECT_EQ(lines[2].size(), 43); // the wrapped key: 32 bytes
    EXPECT_TRUE(lines[3].startsWith("--- "));
    // The marker "--- " and the 32-byte MAC in unpadded base64.
    EXPECT_EQ(lines[3].size(), 4 + 43);
    EXPECT_EQ(lines[4], "");
    // The whole file is split here, binary payload too, but piece 1 is still the stanza because
    // the header comes first.
    EXPECT_NE(a.split('\n')[1], b.split('\n')[1]);                     // salt
    EXPECT_NE(a.mid(PayloadStart(a), 16), b.mid(PayloadStart(b), 16)); // payload nonce
}

TEST(SealedFile, DefaultWorkFactorIsAgesOwn)
{
    // Leaves out the work factor on purpose, so this derivation runs at full cost: with 18, scrypt
    // fills about 256 MiB. The key is not const because Seal takes it over below.
    SealKey key = SealKey::Derive("secret");
    ASSERT_TRUE(key.valid());
    EXPECT_EQ(key.WorkFactor(), 18);
    EXPECT_TRUE(key.IsFor("secret"));
    EXPECT_FALSE(key.IsFor("secreT"));
    const QByteArray sealed = Seal("x", std::move(key));
    EXPECT_FALSE(key.valid()); // spent
    // value(3) gives an empty array when the stanza is too short, so a missing field fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(sealed.split('\n')[1].split(' ').value(3), "18");
    EXPECT_TRUE(Seal("x", std::move(key)).isEmpty()); // a spent key seals nothing
}

TEST(SealedFile, OpensAFileTheAgeToolSealed)
{
    // three.kmd, sealed by `age -p` (age 1.1.1) with the passphrase "secret".
    const QByteArray sealed = ReadAll(kFixtures + "/three.kmd.age");
    const Opened o = Open(sealed, "secret");
    ASSERT_EQ(o.status, OpenStatus::Ok) << o.message.toStdString();
    EXPECT_EQ(o.plain, ReadAll(kFixtures + "/three.kmd"));
    EXPECT_EQ(o.workFactor, 18);
    EXPECT_EQ(Open(sealed, "secreT").status, OpenStatus::WrongPassword);
}

TEST(SealedFile, OpensTheHandMadeFileAsAnIndependentCheckOfTheLayout)
{
    const QByteArray a = Pattern(kChunkSize), b = Pattern(5);
    // A full chunk and a short last one: the boundary falls exactly at kChunkSize, and the second
    // nonce carries both counter 1 and the last flag.
    const Opened o = Open(HandMade("pw", {{a, false}, {b, true}}), "pw");
    ASSERT_EQ(o.status, OpenStatus::Ok) << o.message.toStdString();
    EXPECT_EQ(o.plain, a + b);
    const Opened full = Open(HandMade("pw", {{a, true}}), "pw"); // a full last chunk
    ASSERT_EQ(full.status, OpenStatus::Ok) << full.message.toStdString();
    EXPECT_EQ(full.plain, a);
    const Opened empty = Open(HandMade("pw", {{{}, true}}), "pw"); // empty only as the only chunk
    ASSERT_EQ(empty.status, OpenStatus::Ok) << empty.message.toStdString();
    EXPECT_EQ(empty.plain, QByteArray());
}

// --- damaged files -----------------------------------------------------------

QByteArray Flip(QByteArray b, qsizetype at)
{
    // XOR with 1 changes the byte whatever its value. The array is taken by value, so the caller's
    // good file stays as it was.
    b[at] = char(b[at] ^ 0x01);
    return b;
}

// Another base64 letter at a place in a header field, so the text still reads.
QByteArray OtherLetter(QByteArray b, qsizetype at)
{
    // Callers choose a place well inside the field. The last letter of an unpadded field has spare
    // bits that must be zero (22 letters hold 132 bits for a 128-bit salt), so a change there
    // could make bad base64 rather than other bytes.
    b[at] = b[at] == 'A' ? 'B' : 'A';
    return b;
}

QByteArray ReplaceLine(const QByteArray& file, int line, const QByteArray& with)
{
    // Lines are 0 version, 1 stanza, 2 wrapped key, 3 footer. Only the header is split, since the
    // binary payload may hold newlines of its own. The MAC is not worked out again, so a case that
    // expects another text than HeaderChangedText shows that its fault is reported ahead of the
    // MAC mismatch.
    const qsizetype payload = PayloadStart(file);
    QList<QByteArray> lines = file.left(payload - 1).split('\n');
    lines[line] = with;
    return lines.join('\n') + '\n' + file.mid(payload);
}

TEST(SealedFile, RefusesEveryDamagedFileWithItsText)
{
    // Three chunks: two full, one of 100 bytes.
    const QByteArray plain = Pattern(2 * kChunkSize + 100);
    const QByteArray good = SealQuick(plain);
    // p is the first byte of chunk 1, past the payload nonce, and full is what a full chunk takes
    // in the file. Chunk 2 starts at p + full and chunk 3, of 100 + 16 bytes, at p + 2 * full.
    const qsizetype p = PayloadStart(good) + 16, full = kChunkSize + 16;
    const QByteArray stanza = good.split('\n')[1];
    const QByteArray chunk1 = good.mid(p, full), chunk2 = good.mid(p + full, full);
    QByteArray swapped = good;
    // Both pieces were copied beforehand and have the same length, so the second replacement still
    // finds its offset right.
    swapped.replace(p, full, chunk2).replace(p + full, full, chunk1);
    const QByteArray anotherStanza = "-> X25519 " + QByteArray(43, 'A') + "\n" + QByteArray(43, 'A') + "\n";
    QByteArray twoStanzas = good;
    // The + 1 puts the stanza after the newline and thus before the footer line. The MAC here is
    // still the old one; the last case of the table has the same stanza under a matching MAC.
    twoStanzas.insert(good.indexOf("\n---") + 1, anotherStanza);
    const QByteArray fullPlain = Pattern(kChunkSize);

    // The work factor cases cut the two digits of kQuick off the stanza with chopped(2), so kQuick
    // must keep two digits. The hand-made files serve where Seal would not produce the layout,
    // such as an empty chunk after a full one.
    const struct {
        const char* what;
        QByteArray file;
        // A changed salt or wrapped key cannot be told from a wrong password, since either way the
        // file key fails to decrypt; those cases expect WrongPassword and no text.
        OpenStatus status;
        // Parts are counted from 1. Cutting at p + 2 * full leaves chunk 2 whole but not flagged
        // last, so the file is cut short; chopped(10) leaves 106 of the 116 bytes of chunk 3,
        // whose tag then fails, so part 3 is changed.
        QString message;
    } cases[] = {
        {"another version", ReplaceLine(good, 0, "age-encryption.org/v2"), OpenStatus::Damaged, UnknownVersionText()},
        {"version line without its end", "age-encryption.org/v1", OpenStatus::Damaged, DamagedHeaderText()},
        {"a byte flipped in the salt", OtherLetter(good, good.indexOf("scrypt ") + 9), OpenStatus::WrongPassword, {}},
        {"a byte flipped in the wrapped key",
         OtherLetter(good, good.indexOf("\n", good.indexOf("scrypt ")) + 5),
         OpenStatus::WrongPassword,
         {}},
        {"a byte flipped in the MAC", OtherLetter(good, good.indexOf("--- ") + 10), OpenStatus::Damaged,
         HeaderChangedText()},
        {"the MAC not base64", ReplaceLine(good, 3, "--- " + QByteArray(43, '*')), OpenStatus::Damaged,
         DamagedHeaderText()},
        {"no footer", good.left(good.indexOf("---")), OpenStatus::Damaged, DamagedHeaderText()},
        {"an argument added to the stanza (under the MAC)", ReplaceLine(good, 1, stanza + " x"), OpenStatus::Damaged,
         DamagedHeaderText()},
        {"a stanza body line too long", ReplaceLine(good, 2, QByteArray(65, 'A')), OpenStatus::Damaged,
         DamagedHeaderText()},
        {"a key recipient only", ReplaceLine(good, 1, "-> X25519 " + QByteArray(43, 'A')), OpenStatus::Damaged,
         NotPasswordSealedText()},
        {"a second recipient", twoStanzas, OpenStatus::Damaged, SecondRecipientText()},
        {"work factor 23", ReplaceLine(good, 1, stanza.chopped(2) + "23"), OpenStatus::Damaged, WorkFactorText("23")},
        {"work factor 100", ReplaceLine(good, 1, stanza.chopped(2) + "100"), OpenStatus::Damaged,
         WorkFactorText("100")},
        {"work factor 0", ReplaceLine(good, 1, stanza.chopped(2) + "0"), OpenStatus::Damaged, DamagedHeaderText()},
        {"work factor with a leading zero", ReplaceLine(good, 1, stanza.chopped(2) + "010"), OpenStatus::Damaged,
         DamagedHeaderText()},
        {"a byte flipped in chunk 1", Flip(good, p + 5), OpenStatus::Damaged, PartChangedText(1)},
        {"a byte flipped in chunk 2", Flip(good, p + full + 5), OpenStatus::Damaged, PartChangedText(2)},
        {"a byte flipped in chunk 3", Flip(good, good.size() - 1), OpenStatus::Damaged, PartChangedText(3)},
        {"a byte flipped in the payload nonce", Flip(good, p - 3), OpenStatus::Damaged, PartChangedText(1)},
        {"chunks 1 and 2 swapped", swapped, OpenStatus::Damaged, PartChangedText(1)},
        {"the last chunk cut inside", good.chopped(10), OpenStatus::Damaged, PartChangedText(3)},
        {"the last chunk cut off", good.left(p + 2 * full), OpenStatus::Damaged, CutShortText()},
        {"less than a tag after a chunk", good.left(p + full + 15), OpenStatus::Damaged, CutShortText()},
        {"bytes after the end", SealQuick(fullPlain) + "x", OpenStatus::Damaged, TrailingBytesText()},
        {"no payload at all", good.left(PayloadStart(good)), OpenStatus::Damaged, MissingContentsText()},
        {"the payload nonce only", good.left(p), OpenStatus::Damaged, MissingContentsText()},
        {"an empty last chunk after a full one", HandMade("secret", {{fullPlain, false}, {{}, true}}),
         OpenStatus::Damaged, EmptyLastPartText()},
        {"the last chunk not flagged last", HandMade("secret", {{fullPlain, false}}), OpenStatus::Damaged,
         CutShortText()},
        {"a short chunk not flagged last", HandMade("secret", {{"abc", false}}), OpenStatus::Damaged,
         PartChangedText(1)},
        {"a second recipient in a hand-made file", HandMade("secret", {{"abc", true}}, anotherStanza),
         OpenStatus::Damaged, SecondRecipientText()},
    };
    // EXPECT rather than ASSERT, so one failing case does not hide those after it; c.what names
    // the case.
    for (const auto& c : cases) {
        const Opened o = Open(c.file, "secret");
        EXPECT_EQ(int(o.status), int(c.status)) << c.what;
        EXPECT_EQ(o.message.toStdString(), c.message.toStdString()) << c.what;
        // Holds even where earlier chunks were sound, as with the byte flipped in chunk 3: a
        // refused file hands out no part of its plaintext.
        EXPECT_TRUE(o.plain.isEmpty()) << c.what;
    }
    ASSERT_EQ(Open(good, "secret").plain, plain); // the file the cases were made from is sound
}

TEST(SealedFile, WorkFactorTextSaysWhatAndWhy)
{
    // Spelled out in full because the damage table compares with WorkFactorText itself and would
    // not notice a change of wording.
    EXPECT_EQ(WorkFactorText("23").toStdString(),
              "The sealed file asks for an scrypt work factor of 23; at most 22 is read, as by the age tool, since "
              "each step doubles the time and memory opening takes");
}

// --- through the codec -------------------------------------------------------

AccountDocument TwoAccounts()
{
    // The second account leaves its last two fields empty, so empty values make the round trip
    // too.
    AccountDocument doc;
    doc.AddEntry({"bank", "alice", "S3cr3t!", "https://bank.example", "current"});
    doc.AddEntry({"mail", "bob", "hunter2", "", ""});
    return doc;
}

TEST(SealedCodec, WritesSealedToAnAgeNameAndReadsItBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kmd.age");
    SealKey key = SealKey::Derive("secret", kQuick);
    QByteArray written;
    ASSERT_TRUE(DocumentCodec::WriteDocumentFile(path, TwoAccounts(), "secret", &written, {}, &key).ok());
    EXPECT_FALSE(key.valid()); // spent
    const QByteArray onDisk = ReadAll(path);
    EXPECT_TRUE(onDisk.startsWith("age-encryption.org/v1\n"));
    EXPECT_EQ(written, onDisk);
    EXPECT_EQ(onDisk.split('\n')[1].split(' ').value(3), QByteArray::number(kQuick)); // the key given was used

    QByteArray seen;
    const DocumentCodec::ReadResult r =
        DocumentCodec::ReadDocumentFile(path, "secret", [&](const QByteArray& b) { seen = b; });
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.document.EntryCount(), 2);
    // Index 1 is the account with the empty fields.
    EXPECT_EQ(r.document.GetEntry(1), TwoAccounts().GetEntry(1));
    EXPECT_EQ(seen, onDisk); // the change guard sees the file's own bytes

    // Inside: a .kmd the codec reads alone.
    const Opened inner = Open(onDisk, "secret");
    ASSERT_TRUE(inner.ok());
    // The envelope goes around a document that is itself locked, so the same password has to open
    // both layers.
    EXPECT_TRUE(DocumentCodec::DecodeDocument(inner.plain, "secret").ok());
}

TEST(SealedCodec, KeyForAnotherPasswordIsNotUsed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kmd.age");
    SealKey old = SealKey::Derive("before", kQuick);
    ASSERT_TRUE(DocumentCodec::WriteDocumentFile(path, TwoAccounts(), "after", nullptr, {}, &old).ok());
    // The key is spent even though it was refused for sealing. Had it been used, the file would
    // open with "before", not "after", and its stanza would say 10.
    EXPECT_FALSE(old.valid());
    EXPECT_EQ(ReadAll(path).split('\n')[1].split(' ').value(3), "18"); // derived anew
    EXPECT_TRUE(DocumentCodec::ReadDocumentFile(path, "after").ok());
    EXPECT_EQ(DocumentCodec::ReadDocumentFile(path, "before").status, DocumentCodec::Status::WrongPassword);
}

TEST(SealedCodec, WrongPasswordIsRefusedAsForAPlainDocument)
{
    const DocumentCodec::ReadResult sealed = DocumentCodec::ReadDocumentFile(kFixtures + "/three.kmd.age", "wrong!");
    const DocumentCodec::ReadResult plain = DocumentCodec::ReadDocumentFile(kFixtures + "/three.kmd", "wrong!");
    EXPECT_EQ(sealed.status, DocumentCodec::Status::WrongPassword);
    // Compared with what the plain fixture gives rather than with fixed values, so the two kinds
    // of file must answer alike in status, message and notADocument.
    EXPECT_EQ(sealed.status, plain.status);
    EXPECT_EQ(sealed.message, plain.message);
    EXPECT_EQ(sealed.notADocument, plain.notADocument);
}

TEST(SealedCodec, SealedFileUnderAnotherNameStaysSealedAndPlainStaysByteExact)
{
    QTemporaryDir dir;
    // `age -p` output kept under a .kmd name: written back sealed, never plain.
    const QString named = dir.filePath("three.kmd");
    ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd.age", named));
    const DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(named, "secret");
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.document.EntryCount(), 3);
    SealKey key = SealKey::Derive("secret", kQuick);
    // The name does not end in .age, and the file being replaced is a sealed one. The write
    // further down goes to a new .kmd path without a key and must come out plain.
    ASSERT_TRUE(DocumentCodec::WriteDocumentFile(named, r.document, "secret", nullptr, {}, &key).ok());
    EXPECT_TRUE(ReadAll(named).startsWith("age-encryption.org/v1\n"));

    const QString plain = dir.filePath("plain.kmd");
    QByteArray written;
    ASSERT_TRUE(DocumentCodec::WriteDocumentFile(plain, r.document, "secret", &written).ok());
    EXPECT_EQ(ReadAll(plain), written);
    EXPECT_EQ(DocumentCodec::EncodeDocument(r.document, "secret").bytes.size(), written.size());
    EXPECT_FALSE(SealedFile::IsSealed(written));
}

TEST(SealedCodec, DamagedSealedFileIsMalformedWithItsTextAndDocumentInsideUnderAnotherPassword)
{
    QTemporaryDir dir;
    const QByteArray good = ReadAll(kFixtures + "/three.kmd.age");
    // The changed byte lies in the tag that ends the file. Part 1 is the right number as long as
    // the fixture fits in one chunk.
    DocumentCodec::ReadResult r = DocumentCodec::DecodeDocument(Flip(good, good.size() - 2), "secret");
    EXPECT_EQ(r.status, DocumentCodec::Status::Malformed);
    EXPECT_EQ(r.message, PartChangedText(1));

    // An envelope under "outer" around a document under "secret".
    r = DocumentCodec::DecodeDocument(SealQuick(ReadAll(kFixtures + "/three.kmd"), "outer"), "outer");
    // Not WrongPassword, since the password did open the envelope; the message has to say that
    // only the inner layer refused it.
    EXPECT_EQ(r.status, DocumentCodec::Status::Malformed);
    EXPECT_EQ(r.message.toStdString(), "The sealed file opens with this password, but the document inside it is "
                                       "locked with another one");
    // An empty file sealed: not a document, as an empty plain one.
    r = DocumentCodec::DecodeDocument(SealQuick({}, "secret"), "secret");
    // The status is the same as for a wrong password, so notADocument is what tells the two apart.
    EXPECT_EQ(r.status, DocumentCodec::Status::WrongPassword);
    EXPECT_EQ(r.notADocument, DocumentCodec::EmptyFileText());
}

TEST(SealedCodec, RelockKeepsTheFileSealedUnderTheNewPassword)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.kmd.age");
    ASSERT_TRUE(QFile::copy(kFixtures + "/three.kmd.age", path));
    // The copy takes over the fixture's permissions, which may be read-only, and the relock has to
    // write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    DocumentCodec::RelockFile relock(path);
    // A failed try must leave the object usable, as the next call tries again on the same one.
    EXPECT_EQ(relock.CheckOldPassword("wrong!").status, DocumentCodec::Status::WrongPassword);
    ASSERT_TRUE(relock.CheckOldPassword("secret").ok());
    EXPECT_TRUE(relock.Sealed());
    // The bytes held are those of the sealed file as it lies on disk, not the document inside.
    EXPECT_EQ(relock.HeldBytes(), ReadAll(kFixtures + "/three.kmd.age"));
    SealKey key = SealKey::Derive("n3wpass", kQuick);
    ASSERT_TRUE(relock.WriteNewPassword("n3wpass", &key).ok());
    const QByteArray onDisk = ReadAll(path);
    ASSERT_TRUE(onDisk.startsWith("age-encryption.org/v1\n"));
    EXPECT_EQ(Open(onDisk, "secret").status, OpenStatus::WrongPassword);
    // One password is used for both layers, so this read succeeds only if the inner document was
    // relocked along with the envelope.
    const DocumentCodec::ReadResult r = DocumentCodec::ReadDocumentFile(path, "n3wpass");
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.document.EntryCount(), 3);
}

} // namespace
