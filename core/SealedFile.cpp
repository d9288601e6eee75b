/*
 * Seals bytes under a password into an age v1 file and opens such files again, with libsodium
 * doing the cryptography. To seal, Derive turns the password and a fresh salt into a wrap key,
 * then Seal wraps a random file key with it, MACs the header and enciphers the payload in chunks.
 * Open goes through the same layers in reading order: ParseHeader, scrypt, unwrapping, header MAC,
 * chunks; a failure at any of them returns no plain bytes. Both directions share the helpers for
 * HKDF, nonces, base64 and scrypt, so changing one alters what is written and what can be read
 * alike.
 */
#include "core/SealedFile.h"

#include "core/SecureWipe.h"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

namespace SealedFile {

namespace {

// Stops before the version, so IsSealed also accepts an age file of another version and
// ParseHeader can then refuse it with a fitting text.
constexpr char kIntro[] = "age-encryption.org/";
constexpr char kVersionLine[] = "age-encryption.org/v1\n";
constexpr char kScryptLabel[] = "age-encryption.org/v1/scrypt";
constexpr size_t kFileKeyBytes = 16;
constexpr size_t kSaltBytes = 16;
constexpr size_t kNonceBytes = 16;
constexpr size_t kTagBytes = crypto_aead_chacha20poly1305_ietf_ABYTES;
// 16 bytes of file key and a 16-byte tag make 32, the exact stanza body size Open insists on.
constexpr size_t kWrappedBytes = kFileKeyBytes + kTagBytes;
constexpr size_t kMacBytes = crypto_auth_hmacsha256_BYTES;
constexpr size_t kBodyColumns = 64;

// Keys and nonces below are declared with the plain numbers 32 and 12; these checks stop the build
// should libsodium's sizes differ.
static_assert(crypto_aead_chacha20poly1305_ietf_KEYBYTES == 32);
static_assert(crypto_aead_chacha20poly1305_ietf_NPUBBYTES == 12);

void EnsureSodium()
{
    // sodium_init is thread-safe and idempotent; it fails only without a
    // random source, and then nothing here can be made safely.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qFatal("libsodium could not start");
}

// Wiped when it goes out of scope.
template <size_t N>
struct Secret {
    std::uint8_t bytes[N] = {};
    // sodium_memzero is not optimized away as a plain memset before the end of a lifetime may be,
    // and the destructor covers the early returns too.
    ~Secret() { sodium_memzero(bytes, N); }
    std::uint8_t* data() { return bytes; }
    const std::uint8_t* data() const { return bytes; }
};

// HKDF-SHA-256 (RFC 5869) for one 32-byte output block, which is all age uses.
void Hkdf32(const std::uint8_t* salt, size_t saltLength, const std::uint8_t* ikm, size_t ikmLength, const char* info,
            std::uint8_t out[32])
{
    Secret<32> prk;
    static const std::uint8_t zeroSalt[32] = {};
    crypto_auth_hmacsha256_state st;
    // HKDF takes a missing salt as 32 zero bytes. HeaderMac relies on this, passing a null pointer
    // and length 0.
    if (saltLength == 0)
        crypto_auth_hmacsha256_init(&st, zeroSalt, sizeof zeroSalt);
    else
        crypto_auth_hmacsha256_init(&st, salt, saltLength);
    crypto_auth_hmacsha256_update(&st, ikm, ikmLength);
    crypto_auth_hmacsha256_final(&st, prk.data());
    // The extract step has put its result in prk; from here the expand step keys a second HMAC
    // with it over info and the block counter 1. info is what keeps the "header" and "payload"
    // keys apart, though both come from one file key.
    crypto_auth_hmacsha256_init(&st, prk.data(), 32);
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const std::uint8_t*>(info), std::strlen(info));
    const std::uint8_t counter = 1;
    crypto_auth_hmacsha256_update(&st, &counter, 1);
    crypto_auth_hmacsha256_final(&st, out);
    sodium_memzero(&st, sizeof st);
}

// Keys the MAC from the file key, so a header can be checked only after its stanza was unwrapped.
// Seal and Open must pass the same span, from the first byte through "---".
void HeaderMac(const std::uint8_t* fileKey, const char* header, size_t length, std::uint8_t out[kMacBytes])
{
    Secret<32> macKey;
    Hkdf32(nullptr, 0, fileKey, kFileKeyBytes, "header", macKey.data());
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, macKey.data(), 32);
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const std::uint8_t*>(header), length);
    crypto_auth_hmacsha256_final(&st, out);
    sodium_memzero(&st, sizeof st);
}

// The payload's nonce: an 11-byte big-endian counter, then 1 for the last chunk.
void ChunkNonce(std::uint64_t counter, bool last, std::uint8_t nonce[12])
{
    std::memset(nonce, 0, 12);
    // Fills from byte 10 leftwards, lowest byte first: counter 258 (0x0102) gives nonce[10] = 2
    // and nonce[9] = 1. Bytes 3 to 10 hold the whole 64-bit counter, so 0 to 2 stay zero.
    for (int i = 10; i >= 3 && counter; --i, counter >>= 8)
        nonce[i] = std::uint8_t(counter & 0xFF);
    nonce[11] = last ? 1 : 0;
}

QByteArray Base64(const std::uint8_t* bytes, size_t length)
{
    const int variant = sodium_base64_VARIANT_ORIGINAL_NO_PADDING;
    // The encoded length counts the terminating zero libsodium writes: 32 bytes need 44 here and
    // leave 43 characters after the chop.
    QByteArray out(qsizetype(sodium_base64_ENCODED_LEN(length, variant)), Qt::Uninitialized);
    sodium_bin2base64(out.data(), size_t(out.size()), bytes, length, variant);
    out.chop(1); // the terminating zero
    return out;
}

// Canonical unpadded base64 only, as age demands: re-encoding must give the text back.
std::optional<std::vector<std::uint8_t>> FromBase64(const QByteArray& text)
{
    // Three bytes for four characters, rounded down; the extra one keeps the buffer from being
    // empty when text is.
    std::vector<std::uint8_t> out(size_t(text.size()) * 3 / 4 + 1);
    size_t length = 0;
    // With no characters to ignore and no end pointer, libsodium fails on a stray character
    // instead of stopping at it.
    if (sodium_base642bin(out.data(), out.size(), text.constData(), size_t(text.size()), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL_NO_PADDING)
        != 0)
        return std::nullopt;
    out.resize(length);
    if (Base64(out.data(), out.size()) != text)
        return std::nullopt;
    return out;
}

// The scrypt salt is the 28-character label followed by the 16 random bytes, 44 in all, without
// the label's terminating zero. N is 2 to the workFactor with r = 8 and p = 1, so memory is about
// 1024 * N bytes: 256 MiB at 18. Callers must bound workFactor first, as it is used as a shift
// count. False means scrypt could not run.
bool WrapKeyFor(const QByteArray& password, const std::uint8_t salt[kSaltBytes], int workFactor, std::uint8_t out[32])
{
    std::uint8_t fullSalt[sizeof kScryptLabel - 1 + kSaltBytes];
    std::memcpy(fullSalt, kScryptLabel, sizeof kScryptLabel - 1);
    std::memcpy(fullSalt + sizeof kScryptLabel - 1, salt, kSaltBytes);
    return crypto_pwhash_scryptsalsa208sha256_ll(reinterpret_cast<const std::uint8_t*>(password.constData()),
                                                 size_t(password.size()), fullSalt, sizeof fullSalt,
                                                 std::uint64_t(1) << workFactor, 8, 1, out, 32)
           == 0;
}

// BLAKE2b of the password, keyed with the salt. Derive stores it and IsFor recomputes it, which
// spares a second scrypt run.
void PasswordTag(const QByteArray& password, const std::uint8_t salt[kSaltBytes], std::uint8_t out[32])
{
    crypto_generichash(out, 32, reinterpret_cast<const std::uint8_t*>(password.constData()), size_t(password.size()),
                       salt, kSaltBytes);
}

// One recipient entry: args are the words after "-> ", the first naming its type, and body is the
// decoded base64.
struct Stanza {
    QList<QByteArray> args;
    std::vector<std::uint8_t> body;
};

// The other fields are to be used only while refusal is empty; ParseHeader may return with some of
// them filled when it refuses.
struct Header {
    std::vector<Stanza> stanzas;
    size_t macCovers = 0; // bytes from the start up to and including "---"
    std::vector<std::uint8_t> mac;
    size_t payloadStart = 0;
    QString refusal; // set when the header cannot be read
};

// Printable ASCII without the space. Refusing an empty argument also refuses doubled or trailing
// spaces, since split turns those into empty pieces.
bool IsArgument(const QByteArray& arg)
{
    if (arg.isEmpty())
        return false;
    for (char c : arg)
        if (c < 0x21 || c > 0x7E)
            return false;
    return true;
}

// The header, as far as it can be read without the password.
Header ParseHeader(const QByteArray& file)
{
    Header h;
    const qsizetype versionLength = qsizetype(sizeof kVersionLine - 1);
    if (!file.startsWith(kVersionLine)) {
        // A v1 line with something other than a newline after it, such as a carriage return,
        // counts as damaged; a first line naming v2 counts as an unknown version.
        h.refusal = file.startsWith("age-encryption.org/v1") ? DamagedHeaderText() : UnknownVersionText();
        return h;
    }
    qsizetype at = versionLength;
    const auto nextLine = [&](QByteArray& line) {
        const qsizetype end = file.indexOf('\n', at);
        // A last line without its newline is not accepted, so a header cut off in the middle of a
        // line is refused.
        if (end < 0)
            return false;
        line = file.mid(at, end - at);
        at = end + 1;
        return true;
    };
    QByteArray line;
    while (true) {
        if (!nextLine(line)) {
            h.refusal = DamagedHeaderText();
            return h;
        }
        if (line.startsWith("---")) {
            // "--- " and the MAC; what the MAC covers stops before the space.
            if (!line.startsWith("--- ") || h.stanzas.empty()) {
                h.refusal = DamagedHeaderText();
                return h;
            }
            const auto mac = FromBase64(line.mid(4));
            if (!mac || mac->size() != kMacBytes) {
                h.refusal = DamagedHeaderText();
                return h;
            }
            h.mac = *mac;
            // at is already past the newline, so this steps back to the line's start and adds the
            // three dashes. With a 150-byte header and a 47-character MAC line: 150 - 47 - 1 + 3 =
            // 105.
            h.macCovers = size_t(at - line.size() - 1 + 3);
            h.payloadStart = size_t(at);
            return h;
        }
        if (!line.startsWith("-> ")) {
            h.refusal = DamagedHeaderText();
            return h;
        }
        Stanza s;
        // split gives at least one piece and empty ones are refused below, so Open may take
        // args.front() unchecked.
        s.args = line.mid(3).split(' ');
        for (const QByteArray& arg : std::as_const(s.args))
            if (!IsArgument(arg)) {
                h.refusal = DamagedHeaderText();
                return h;
            }
        // The body: full 64-column lines, then one shorter (perhaps empty).
        QByteArray body;
        // A body that fills its last line exactly needs an empty line after it; without one, the
        // next header line would be taken as part of the body.
        while (true) {
            if (!nextLine(line) || line.size() > qsizetype(kBodyColumns)) {
                h.refusal = DamagedHeaderText();
                return h;
            }
            body += line;
            if (line.size() < qsizetype(kBodyColumns))
                break;
        }
        // Lines are joined before decoding, because only the whole body is one base64 text.
        const auto decoded = FromBase64(body);
        if (!decoded) {
            h.refusal = DamagedHeaderText();
            return h;
        }
        s.body = *decoded;
        h.stanzas.push_back(std::move(s));
    }
}

// A work factor as age writes it: decimal, no sign, no leading zero.
std::optional<int> ParseWorkFactor(const QByteArray& text, QString* refusal)
{
    if (text.isEmpty() || text[0] < '1' || text[0] > '9') {
        *refusal = DamagedHeaderText();
        return std::nullopt;
    }
    for (char c : text)
        if (c < '0' || c > '9') {
            *refusal = DamagedHeaderText();
            return std::nullopt;
        }
    // The length is tested first, so toInt sees two digits at most and cannot overflow: "18"
    // passes, "23" and "100" get the work factor text, while "018" was refused above as damaged.
    if (text.size() > 2 || text.toInt() > kMaxWorkFactor) {
        *refusal = WorkFactorText(QString::fromLatin1(text));
        return std::nullopt;
    }
    return text.toInt();
}

// Builds a Damaged result with empty plain. workFactor stays 0 for refusals made before the
// header's value was read.
Opened Refused(QString message, int workFactor = 0)
{
    Opened o;
    o.status = OpenStatus::Damaged;
    o.message = std::move(message);
    o.workFactor = workFactor;
    return o;
}

// Deciphers one chunk, tag included, writing length - 16 bytes to out. Counter and last flag go
// into the nonce, so a chunk that was moved, or whose place as the last one changed, fails as a
// changed byte does.
bool OpenChunk(const std::uint8_t* key, std::uint64_t counter, bool last, const std::uint8_t* in, size_t length,
               std::uint8_t* out)
{
    std::uint8_t nonce[12];
    ChunkNonce(counter, last, nonce);
    unsigned long long written = 0;
    return crypto_aead_chacha20poly1305_ietf_decrypt(out, &written, nullptr, in, length, nullptr, 0, nonce, key) == 0;
}

} // namespace

bool IsSealed(const QByteArray& bytes) { return bytes.startsWith(kIntro); }

SealKey::~SealKey() { Wipe(); }

SealKey::SealKey(SealKey&& other) noexcept { *this = std::move(other); }

SealKey& SealKey::operator=(SealKey&& other) noexcept
{
    // Without this test a self-move would wipe the very key it should keep.
    if (this != &other) {
        Wipe();
        valid_ = other.valid_;
        workFactor_ = other.workFactor_;
        salt_ = other.salt_;
        wrapKey_ = other.wrapKey_;
        passwordTag_ = other.passwordTag_;
        // Moving a std::array of bytes copies it, so the source is wiped by hand to leave one copy
        // of the key.
        other.Wipe();
    }
    return *this;
}

void SealKey::Wipe()
{
    sodium_memzero(wrapKey_.data(), wrapKey_.size());
    sodium_memzero(passwordTag_.data(), passwordTag_.size());
    sodium_memzero(salt_.data(), salt_.size());
    valid_ = false;
    workFactor_ = 0;
}

SealKey SealKey::Derive(const QByteArray& password, int workFactor)
{
    EnsureSodium();
    SealKey key;
    // Returns the default key, which is not valid(); the bounds also keep the shift in WrapKeyFor
    // in range.
    if (password.isEmpty() || workFactor < 1 || workFactor > kMaxWorkFactor)
        return key;
    randombytes_buf(key.salt_.data(), key.salt_.size());
    if (!WrapKeyFor(password, key.salt_.data(), workFactor, key.wrapKey_.data())) {
        key.Wipe();
        return key;
    }
    PasswordTag(password, key.salt_.data(), key.passwordTag_.data());
    // libsodium wipes its hash states, not the spills of its registers; a
    // derivation ahead runs on a thread whose stack the C library keeps for
    // the next thread when it ends.
    sodium_stackzero(32 * 1024);
    key.workFactor_ = workFactor;
    // Set last, so a key is valid only once salt, wrap key and tag belong together.
    key.valid_ = true;
    return key;
}

bool SealKey::IsFor(const QByteArray& password) const
{
    // A wiped or failed key matches no password.
    if (!valid_)
        return false;
    std::uint8_t tag[32];
    PasswordTag(password, salt_.data(), tag);
    const bool same = sodium_memcmp(tag, passwordTag_.data(), sizeof tag) == 0;
    sodium_memzero(tag, sizeof tag);
    return same;
}

// Takes the key by value, so the caller has to move it in and cannot use it for a second file.
QByteArray Seal(const QByteArray& plain, SealKey key)
{
    EnsureSodium();
    if (!key.valid())
        return {};
    Secret<kFileKeyBytes> fileKey;
    randombytes_buf(fileKey.data(), kFileKeyBytes);

    // The one stanza: the file key wrapped under the scrypt key, zero nonce
    // (each wrap key wraps one file key only: its salt is fresh).
    std::uint8_t wrapped[kWrappedBytes];
    static const std::uint8_t zeroNonce[12] = {};
    crypto_aead_chacha20poly1305_ietf_encrypt(wrapped, nullptr, fileKey.data(), kFileKeyBytes, nullptr, 0, nullptr,
                                              zeroNonce, key.wrapKey_.data());
    QByteArray header = kVersionLine;
    header += "-> scrypt " + Base64(key.salt_.data(), kSaltBytes) + ' ' + QByteArray::number(key.WorkFactor()) + '\n';
    header += Base64(wrapped, sizeof wrapped) + '\n'; // 43 columns: one short line ends the body
    header += "---";
    // The header has its salt, work factor and wrapped key by now, and Wipe clears them in the
    // key, so it cannot come earlier.
    key.Wipe();

    std::uint8_t mac[kMacBytes];
    // Computed while the header still ends in "---"; the space, MAC and newline are added after,
    // matching macCovers on reading.
    HeaderMac(fileKey.data(), header.constData(), size_t(header.size()), mac);
    header += ' ' + Base64(mac, sizeof mac) + '\n';

    const size_t n = size_t(plain.size());
    // Empty input still gets one chunk, which holds just a tag and marks the end. 65536 bytes make
    // one chunk, 65537 make two.
    const size_t chunks = n == 0 ? 1 : (n + kChunkSize - 1) / kChunkSize;
    QByteArray out(header.size() + qsizetype(kNonceBytes + n + chunks * kTagBytes), Qt::Uninitialized);
    std::memcpy(out.data(), header.constData(), size_t(header.size()));
    auto* p = reinterpret_cast<std::uint8_t*>(out.data()) + header.size();
    randombytes_buf(p, kNonceBytes);
    Secret<32> payloadKey;
    // The random nonce just written to the file is the HKDF salt, which gives each file its own
    // payload key and lets chunk counters start at 0.
    Hkdf32(p, kNonceBytes, fileKey.data(), kFileKeyBytes, "payload", payloadKey.data());
    p += kNonceBytes;
    const auto* in = reinterpret_cast<const std::uint8_t*>(plain.constData());
    for (size_t c = 0; c < chunks; ++c) {
        // For 150000 bytes there are three chunks: two of 65536 and a last one of 18928.
        const size_t length = c + 1 < chunks ? size_t(kChunkSize) : n - c * kChunkSize;
        std::uint8_t nonce[12];
        ChunkNonce(c, c + 1 == chunks, nonce);
        crypto_aead_chacha20poly1305_ietf_encrypt(p, nullptr, in + c * kChunkSize, length, nullptr, 0, nullptr, nonce,
                                                  payloadKey.data());
        p += length + kTagBytes;
    }
    return out;
}

Opened Open(const QByteArray& file, const QByteArray& password)
{
    EnsureSodium();
    const Header h = ParseHeader(file);
    if (!h.refusal.isEmpty())
        return Refused(h.refusal);

    // A password opens a file whose one recipient is scrypt; age allows no other with it.
    qsizetype scrypt = 0;
    for (const Stanza& s : h.stanzas)
        scrypt += s.args.front() == "scrypt";
    // This comes before the count below, so a file sealed to age keys alone gets its own text; two
    // scrypt stanzas are refused as a second recipient.
    if (scrypt == 0)
        return Refused(NotPasswordSealedText());
    if (h.stanzas.size() > 1)
        return Refused(SecondRecipientText());
    const Stanza& s = h.stanzas.front();
    // The body size must be checked before unwrapping, since deciphering writes body size - 16
    // bytes into the 16-byte fileKey.
    if (s.args.size() != 3 || s.body.size() != kWrappedBytes)
        return Refused(DamagedHeaderText());
    const auto salt = FromBase64(s.args[1]);
    if (!salt || salt->size() != kSaltBytes)
        return Refused(DamagedHeaderText());
    QString refusal;
    // Bounded before scrypt runs, because the file itself chooses how much time and memory that
    // takes.
    const std::optional<int> workFactor = ParseWorkFactor(s.args[2], &refusal);
    if (!workFactor)
        return Refused(refusal);

    Secret<32> wrapKey;
    if (!WrapKeyFor(password, salt->data(), *workFactor, wrapKey.data()))
        return Refused(CannotSealText(), *workFactor);
    Secret<kFileKeyBytes> fileKey;
    static const std::uint8_t zeroNonce[12] = {};
    unsigned long long unwrapped = 0;
    if (crypto_aead_chacha20poly1305_ietf_decrypt(fileKey.data(), &unwrapped, nullptr, s.body.data(), s.body.size(),
                                                  nullptr, 0, zeroNonce, wrapKey.data())
        != 0) {
        // The failed tag cannot tell a wrong password from an altered salt or wrapped key, so both
        // end as WrongPassword.
        Opened o;
        o.status = OpenStatus::WrongPassword;
        o.workFactor = *workFactor;
        return o;
    }
    std::uint8_t mac[kMacBytes];
    // Covers the file's own bytes, not a rebuilt header, so any change before the MAC shows, the
    // work factor included.
    HeaderMac(fileKey.data(), file.constData(), h.macCovers, mac);
    if (sodium_memcmp(mac, h.mac.data(), kMacBytes) != 0)
        return Refused(HeaderChangedText(), *workFactor);

    const size_t total = size_t(file.size());
    // The shortest payload is 32 bytes: the nonce and the tag of one empty chunk. payloadStart is
    // at most total, so the subtraction cannot wrap.
    if (total - h.payloadStart < kNonceBytes + kTagBytes)
        return Refused(MissingContentsText(), *workFactor);
    const auto* p = reinterpret_cast<const std::uint8_t*>(file.constData()) + h.payloadStart;
    Secret<32> payloadKey;
    Hkdf32(p, kNonceBytes, fileKey.data(), kFileKeyBytes, "payload", payloadKey.data());
    p += kNonceBytes;
    size_t left = total - h.payloadStart - kNonceBytes;

    const size_t full = size_t(kChunkSize) + kTagBytes;
    Opened o;
    o.workFactor = *workFactor;
    // Sized with the tags still counted, a little more than the plain bytes need; truncate
    // corrects it at the end.
    o.plain = QByteArray(qsizetype(left), Qt::Uninitialized);
    auto* out = reinterpret_cast<std::uint8_t*>(o.plain.data());
    size_t produced = 0;
    const auto fail = [&](QString message) {
        Forget(o.plain);
        return Refused(std::move(message), *workFactor);
    };
    for (std::uint64_t c = 0;; ++c) {
        // Reached after a full chunk with 1 to 15 bytes behind it, too few for a tag.
        if (left < kTagBytes)
            return fail(CutShortText());
        const size_t length = std::min(left, full);
        // A remainder of exactly 65552 bytes is still the last chunk. For 65537 plain bytes left
        // starts at 65569: one full chunk, then 17 bytes holding one plain byte.
        const bool last = left <= full;
        if (OpenChunk(payloadKey.data(), c, last, p, length, out + produced)) {
            // An empty last chunk is valid only as the first, for an empty document.
            if (last && length == kTagBytes && c > 0)
                return fail(EmptyLastPartText());
            produced += length - kTagBytes;
            p += length;
            left -= length;
            if (last)
                break;
            continue;
        }
        // Read the other way: a full chunk that is not the last where the
        // file ends (the rest was cut off), or a last chunk with bytes after it.
        if (length == full && OpenChunk(payloadKey.data(), c, !last, p, length, out + produced))
            return fail(last ? CutShortText() : TrailingBytesText());
        // c starts at 0, the text counts parts from 1.
        return fail(PartChangedText(qint64(c) + 1));
    }
    o.plain.truncate(qsizetype(produced));
    o.status = OpenStatus::Ok;
    return o;
}

QString DamagedHeaderText() { return QStringLiteral("The sealed file is damaged: its age header cannot be read"); }

QString UnknownVersionText()
{
    return QStringLiteral("The sealed file is in a version of the age format this program cannot read");
}

QString NotPasswordSealedText()
{
    return QStringLiteral("The sealed file is not sealed with a password: it opens only with an age key");
}

QString SecondRecipientText()
{
    return QStringLiteral("The sealed file is refused: it names another recipient beside the password, "
                          "which age does not allow");
}

QString WorkFactorText(const QString& workFactor)
{
    // workFactor holds digits only when it comes from ParseWorkFactor, so the second arg finds
    // just %2 left to fill.
    return QStringLiteral("The sealed file asks for an scrypt work factor of %1; at most %2 is read, as by the age "
                          "tool, since each step doubles the time and memory opening takes")
        .arg(workFactor)
        .arg(kMaxWorkFactor);
}

QString HeaderChangedText()
{
    return QStringLiteral("The sealed file was changed after it was sealed: its header does not match its MAC");
}

QString MissingContentsText() { return QStringLiteral("The sealed file is cut short: its contents are missing"); }

QString PartChangedText(qint64 part)
{
    return QStringLiteral("The sealed file was changed after it was sealed: part %1 of its contents does not match")
        .arg(part);
}

QString CutShortText() { return QStringLiteral("The sealed file is cut short: its last part is missing"); }

QString EmptyLastPartText()
{
    return QStringLiteral("The sealed file is damaged: it ends in an empty part after a full one");
}

QString TrailingBytesText() { return QStringLiteral("The sealed file is damaged: it has bytes after its end"); }

// Open also returns this one, when scrypt cannot run for the file's work factor.
QString CannotSealText() { return QStringLiteral("There is not enough memory for the sealed file's key (scrypt)"); }

} // namespace SealedFile
