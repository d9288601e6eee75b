#include "core/DocumentCodec.h"

#include "core/CodePage.h"
#include "core/SafeFile.h"
#include "core/SecureRandom.h"
#include "core/SecureWipe.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace DocumentCodec {

namespace {

// LineRefs takes these three values as the end of a line or of the text, so inside a line neither
// the plain nor the enciphered byte may be one of them.
inline bool IsUnstorable(unsigned value) { return value == 0 || value == '\n' || value == '\r'; }

// Uniform digits 0..8 drawn nineteen at a time from one 64-bit word, so a
// large file costs few random bytes. Words at or above 13 * 9^19 are
// rejected: below it every digit sequence is equally likely.
class NineDigits {
public:
    unsigned Next()
    {
        if (left_ == 0) {
            constexpr std::uint64_t kPow = 1350851717672992089ull; // 9^19
            // 13 is the largest multiple of 9^19 that fits 64 bits; 14 times would overflow. About
            // one word in twenty is rejected.
            constexpr std::uint64_t kLimit = kPow * 13;
            std::uint64_t w;
            do
                w = random_.Next64();
            while (w >= kLimit);
            word_ = w % kPow;
            left_ = 19;
        }
        // Takes the lowest base-9 digit and shifts the rest down: a word of 100 gives 1, 2, 1 and
        // then zeros.
        const unsigned d = unsigned(word_ % 9);
        word_ /= 9;
        --left_;
        return d;
    }

private:
    SecureRandom random_;
    std::uint64_t word_ = 0;
    int left_ = 0;
};

// Writes the enciphered file in one pass while watching the key byte each
// position gets, so no byte is stored that would read back differently.
// The buffer is sized up front: callers know every line's length.
class CipherWriter {
public:
    // Keeps a pointer into key, so the key must outlive the writer, and it must not be empty: each
    // position reads a key byte.
    CipherWriter(const QByteArray& key, qsizetype size)
        : key_(reinterpret_cast<const std::uint8_t*>(key.constData())), keyLength_(key.size()),
          out_(size, Qt::Uninitialized)
    {
        // For each key byte, the filler digits that would turn into 0, LF or CR.
        forbidden_.resize(size_t(keyLength_));
        // Bit d of an entry bars filler digit d under that key byte. For key byte 218, '0' gives
        // 48 + 218 = 266, which is 10 (LF), and '3' gives 13 (CR), so bits 0 and 3 are set.
        for (qsizetype k = 0; k < keyLength_; ++k)
            for (unsigned d = 0; d < 9; ++d)
                if (IsUnstorable(('0' + d + key_[k]) & 0xFF))
                    forbidden_[size_t(k)] |= std::uint16_t(1u << d);
        p_ = reinterpret_cast<std::uint8_t*>(out_.data());
    }

    // A text character; false when it cannot be stored here.
    bool Data(std::uint8_t b)
    {
        // Both sides are tested. A plain CR would split the line after deciphering, an enciphered
        // one before it. For example, byte 169 under key byte 97 gives 266, which is LF, and is
        // refused.
        const unsigned e = (b + key_[ki_]) & 0xFF;
        if (IsUnstorable(b) || IsUnstorable(e))
            return false;
        Put(std::uint8_t(e));
        return true;
    }

    void Filler()
    {
        // The loop comes to an end under any key byte: of 0, LF and CR at most two lie within nine
        // consecutive values, so seven or more digits remain.
        const std::uint16_t forbidden = forbidden_[size_t(ki_)];
        unsigned d;
        do
            d = digits_.Next();
        while (forbidden & (1u << d));
        Put(std::uint8_t(('0' + d + key_[ki_]) & 0xFF));
    }

    // A filler digit read from a file: kept, unless this key byte would turn
    // it into a line end; readers ignore filler, so it is redrawn then.
    void KeptFiller(std::uint8_t b)
    {
        if (!Data(b))
            Filler();
    }

    // Bytes of a line no reader looks at, kept as they stand.
    void Verbatim(std::uint8_t b) { Put(std::uint8_t(b + key_[ki_])); }

    void LineEnd()
    {
        // Written without the key but through Put, so that CR and LF each use up a key byte, just
        // as ApplyKey counts them.
        PutRaw('\r');
        PutRaw('\n');
    }

    bool PaddedLine(const QByteArray& text)
    {
        // On a refusal the line is left half written, so the writer must then be given up.
        for (char c : text) {
            if (!Data(std::uint8_t(c)))
                return false;
            Filler();
            Filler();
            Filler();
        }
        LineEnd();
        return true;
    }

    QByteArray Finish()
    {
        // Put has no bounds check; the size given to the constructor must equal exactly what is
        // written. Finish moves the buffer out, so it can be called only once.
        Q_ASSERT(p_ == reinterpret_cast<std::uint8_t*>(out_.data()) + out_.size());
        return std::move(out_);
    }

private:
    void Put(std::uint8_t e)
    {
        *p_++ = e;
        if (++ki_ == keyLength_)
            ki_ = 0;
    }
    void PutRaw(char c) { Put(std::uint8_t(c)); }

    const std::uint8_t* key_;
    qsizetype keyLength_;
    qsizetype ki_ = 0;
    QByteArray out_;
    std::uint8_t* p_ = nullptr;
    std::vector<std::uint16_t> forbidden_;
    NineDigits digits_;
};

QString FieldRefusal(AccountField field, const QByteArray& accountName)
{
    return QStringLiteral("The %1 field of account '%2' holds a character that cannot be stored "
                          "under this password; nothing was written.")
        .arg(FieldCaption(field), ToScreenText(accountName));
}

QString PasswordRefusal()
{
    return QStringLiteral("The document password holds a character that cannot be stored under "
                          "this password; nothing was written. Choose another password.");
}

QString SizeRefusal()
{
    return QStringLiteral("The document is too large to be stored (more than %1 MB); nothing was written.")
        .arg(SafeFile::kMaxDocumentBytes / (1024 * 1024));
}

QString TooLargeToOpen(const QString& path)
{
    return QStringLiteral("Cannot open file %1: it is larger than %2 MB, more than any document can be")
        .arg(path)
        .arg(SafeFile::kMaxDocumentBytes / (1024 * 1024));
}

QString CountRefusal()
{
    return QStringLiteral("The number of accounts cannot be stored under this password; "
                          "nothing was written. Choose another password.");
}

Result Failure(Status status, QString message)
{
    Result r;
    r.status = status;
    r.message = std::move(message);
    return r;
}

template <typename R>
R FailureAs(Status status, QString message)
{
    R r;
    // Fills only the Result part of R; members that R adds, such as bytes or a document, keep
    // their defaults.
    static_cast<Result&>(r) = Failure(status, std::move(message));
    return r;
}

Result CannotCreate(const QString& path)
{
    return Failure(Status::WriteFailure, QStringLiteral("Cannot create file %1").arg(path));
}

Result WriteBytes(const QString& path, const QByteArray& bytes, const StillAsRead& stillAsRead)
{
    SafeFile::Durability durability = SafeFile::Durability::Confirmed;
    switch (SafeFile::ReplaceChecked(path, bytes, SafeFile::Replace::Document, stillAsRead, &durability)) {
    case SafeFile::Outcome::Replaced: break;
    case SafeFile::Outcome::Failed: return CannotCreate(path);
    case SafeFile::Outcome::Changed: return Failure(Status::Changed, ChangedText(path));
    case SafeFile::Outcome::Busy: return Failure(Status::WriteFailure, SafeFile::BusyText(path));
    }
    Result r;
    if (durability == SafeFile::Durability::Unknown)
        r.warning = SafeFile::UnconfirmedText(path);
    return r;
}

Result CannotOpen(const QString& path) { return Failure(Status::ReadFailure, CannotOpenText(path)); }

struct ReadBytes {
    QByteArray bytes;
    Result result;
};

ReadBytes ReadFile(const QString& path)
{
    SafeFile::ReadOutcome file = SafeFile::ReadRegularFile(path);
    switch (file.error) {
    case SafeFile::ReadError::None: return {std::move(file.bytes), {}};
    case SafeFile::ReadError::TooLarge: return {{}, Failure(Status::ReadFailure, TooLargeToOpen(path))};
    case SafeFile::ReadError::CannotOpen: break;
    }
    return {{}, CannotOpen(path)};
}

// Splitting and joining again with CR LF, skipped when the file already has
// that form (the usual case): no zero byte, every LF right after a CR, as
// many CRs as LFs (so no lone CR), and a line end at the very end.
QByteArray NormaliseLineEnds(QByteArray raw)
{
    const char* p = raw.constData();
    const size_t n = size_t(raw.size());
    if (n == 0)
        return raw;
    bool clean = n >= 2 && p[n - 2] == '\r' && p[n - 1] == '\n' && !std::memchr(p, 0, n);
    if (clean) {
        size_t lineFeeds = 0;
        for (const char* lf = p; (lf = static_cast<const char*>(std::memchr(lf, '\n', n - size_t(lf - p))));
             ++lf, ++lineFeeds) {
            if (lf == p || lf[-1] != '\r') {
                clean = false;
                break;
            }
        }
        clean = clean && size_t(std::count(p, p + n, '\r')) == lineFeeds;
    }
    if (clean)
        return raw;
    QList<QByteArray> lines = SplitLines(raw);
    QByteArray joined = JoinLines(lines);
    Forget(lines);
    WipeBytes(raw);
    return joined;
}

// Adds (sign +1) or subtracts (-1) the key bytes, CR and LF left as they are
// but still taking their key byte. The key is laid out repeatedly in a block
// so the inner loop has no index wrap and the compiler can vectorise it.
void ApplyKey(QByteArray& text, const QByteArray& key, int sign)
{
    const qsizetype kl = key.size();
    if (kl == 0 || text.isEmpty())
        return;
    const qsizetype n = text.size();
    // A whole number of keys, so every block starts at the first key byte. A key of 3 and a text
    // of 10 give 3 * 4 = 12; a key of 7 and a long text give 7 * 586 = 4102.
    const qsizetype block = kl * ((qMin<qsizetype>(n, 4096) + kl - 1) / kl);
    std::vector<std::uint8_t> stream(static_cast<size_t>(block));
    // Subtracting is done by adding the negative modulo 256: key byte 97 becomes 159, and one
    // inner loop serves both directions.
    for (qsizetype i = 0; i < kl; ++i)
        stream[size_t(i)] = std::uint8_t(sign > 0 ? key[i] : -std::uint8_t(key[i]));
    for (qsizetype filled = kl; filled < block; filled += kl)
        std::memcpy(stream.data() + filled, stream.data(), size_t(kl));
    auto* p = reinterpret_cast<std::uint8_t*>(text.data());
    for (qsizetype at = 0; at < n; at += block) {
        const qsizetype m = qMin(block, n - at);
        std::uint8_t* q = p + at;
        const std::uint8_t* k = stream.data();
        for (qsizetype j = 0; j < m; ++j) {
            const std::uint8_t c = q[j];
            // All ones for an ordinary byte and zero for CR or LF, so a line end has 0 added
            // without a branch.
            const auto keep = std::uint8_t(-std::uint8_t((c != '\r') & (c != '\n')));
            q[j] = std::uint8_t(c + (k[j] & keep));
        }
    }
}

// What can be told of a file's bytes without its password.
struct Outline {
    bool empty = false;
    // The last line has no line end, where every writer ends each line (a zero
    // byte, which a writer of old could store, ends the text earlier instead).
    bool endsInsideLine = false;
    // A first line that can hold a stored password (two characters or more,
    // four bytes each), and a line after it.
    bool documentStart = false;
};

Outline OutlineOf(const QByteArray& raw)
{
    Outline o;
    const char* p = raw.constData();
    const qsizetype size = raw.size();
    o.empty = size == 0;
    const void* zero = std::memchr(p, 0, size_t(size));
    const qsizetype n = zero ? static_cast<const char*>(zero) - p : size;
    o.endsInsideLine = !zero && size > 0 && p[size - 1] != '\n' && p[size - 1] != '\r';
    qsizetype end = 0;
    while (end < n && p[end] != '\r' && p[end] != '\n')
        ++end;
    qsizetype next = end + 1;
    if (end < n && p[end] == '\r' && next < n && p[next] == '\n')
        ++next;
    o.documentStart = end >= 8 && end % 4 == 0 && next < n;
    return o;
}

QString WhyNoPasswordOpens(const Outline& o)
{
    if (o.empty)
        return EmptyFileText();
    if (!o.documentStart)
        return NotADocumentText();
    if (o.endsInsideLine)
        return CutShortText();
    return {};
}

struct LineRef {
    qsizetype start;
    qsizetype length;
};

// Lines as offsets: a line ends at CR LF, a lone CR or an LF; a zero byte
// ends the text. memchr does the scanning, lines being tens of bytes long.
std::vector<LineRef> LineRefs(const QByteArray& text)
{
    std::vector<LineRef> lines;
    const char* p = text.constData();
    qsizetype n = text.size();
    // Everything from the first zero byte on is left out.
    if (const void* zero = std::memchr(p, 0, size_t(n)))
        n = static_cast<const char*>(zero) - p;
    lines.reserve(size_t(n / 16));
    qsizetype start = 0;
    while (start < n) {
        const char* from = p + start;
        const size_t rest = size_t(n - start);
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', rest));
        const size_t upto = cr ? size_t(cr - from) : rest;
        // The LF is searched only in front of the CR found, so end is whichever of the two comes
        // first.
        const char* lf = static_cast<const char*>(std::memchr(from, '\n', upto));
        const char* end = lf ? lf : cr;
        if (!end) {
            // The last line may lack a line end. A line end at the very end of the text, on the
            // other hand, opens no further empty line.
            lines.push_back({start, n - start});
            break;
        }
        lines.push_back({start, end - from});
        start = (end - p) + 1;
        // CR LF counts as one line end; without this step each pair would add an empty line.
        // "a\r\nb" gives offsets 0 and 3, both of length 1.
        if (*end == '\r' && start < n && p[start] == '\n')
            ++start;
    }
    return lines;
}

QByteArray Unpad(const QByteArray& text, LineRef line)
{
    // Rounded up, so a line cut off within its filler still yields its last character: length 5
    // gives two characters, from offsets 0 and 4.
    QByteArray out((line.length + 3) / 4, Qt::Uninitialized);
    const char* from = text.constData() + line.start;
    char* to = out.data();
    for (qsizetype i = 0; i < line.length; i += 4)
        *to++ = from[i];
    return out;
}

// The deciphered text holds every field in the clear: wiped when done.
struct Deciphered {
    Deciphered() = default;
    Deciphered(Deciphered&&) = default;
    ~Deciphered() { WipeBytes(text); }
    Result result;
    QByteArray text;
    std::vector<LineRef> lines;
};

// Normalise the line ends, decipher, and check the stored password.
Deciphered DecipherAndCheck(QByteArray raw, const QByteArray& password)
{
    Deciphered d;
    if (password.size() < 2) {
        d.result = Failure(Status::WrongPassword, {});
        return d;
    }
    d.text = NormaliseLineEnds(std::move(raw));
    ApplyKey(d.text, DocumentKey(password), -1);
    d.lines = LineRefs(d.text);
    // The stored password in the clear, wiped once compared.
    QByteArray stored = d.lines.empty() ? QByteArray() : Unpad(d.text, d.lines.front());
    const bool wrong = d.lines.empty() || stored != password;
    Forget(stored);
    if (wrong) {
        d.lines.clear();
        Forget(d.text);
        d.result = Failure(Status::WrongPassword, {});
    }
    return d;
}

// Leading spaces and a sign are accepted, then decimal digits only; the value
// must fit an int. Parsed by hand so that no length of digits can overflow.
std::optional<int> ParseCount(const QByteArray& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // One more than the largest int is let through here, for the sake of -2147483648; the
        // positive value is refused after the sign is applied. Testing at each digit keeps value
        // far inside 64 bits.
        if (value > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// The .kmd bytes inside a sealed file, or why there are none.
struct Unsealed {
    Result result;
    QByteArray plain;
};

Unsealed Unseal(const QByteArray& fileBytes, const QByteArray& password)
{
    SealedFile::Opened o = SealedFile::Open(fileBytes, password);
    switch (o.status) {
    case SealedFile::OpenStatus::Ok: return {{}, std::move(o.plain)};
    case SealedFile::OpenStatus::WrongPassword: return {Failure(Status::WrongPassword, {}), {}};
    case SealedFile::OpenStatus::Damaged: break;
    }
    return {Failure(Status::Malformed, o.message), {}};
}

Result Sealing(QByteArray& bytes, const QByteArray& password, SealedFile::SealKey* sealKey)
{
    SealedFile::SealKey key;
    if (sealKey && sealKey->IsFor(password))
        key = std::move(*sealKey);
    else
        key = SealedFile::SealKey::Derive(password);
    if (sealKey)
        sealKey->Wipe();
    QByteArray sealed = SealedFile::Seal(bytes, std::move(key));
    Forget(bytes);
    if (sealed.isEmpty())
        return Failure(Status::WriteFailure, SealedFile::CannotSealText());
    bytes = std::move(sealed);
    return {};
}

ReadResult DecodePlain(QByteArray fileBytes, const QByteArray& enteredPassword);

// The order of the sections in the file. The line numbers in DecodeDocument and the section index
// in WriteNewPassword both depend on it.
constexpr AccountField kSections[] = {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                                      AccountField::Url, AccountField::Description};

} // namespace

QByteArray PadField(const QByteArray& text)
{
    NineDigits digits;
    QByteArray out;
    out.reserve(text.size() * 4);
    for (char c : text) {
        out.append(c);
        for (int i = 0; i < 3; ++i)
            out.append(char('0' + digits.Next()));
    }
    return out;
}

QByteArray UnpadLine(const QByteArray& line) { return Unpad(line, {0, line.size()}); }

// The key is the password without its last character: "abcd" gives "abc", and a single character
// gives an empty key, which the callers refuse.
QByteArray DocumentKey(const QByteArray& password) { return password.left(password.size() - 1); }

QByteArray EncipherText(const QByteArray& text, const QByteArray& key)
{
    QByteArray out(text);
    ApplyKey(out, key, +1);
    return out;
}

QByteArray DecipherText(const QByteArray& text, const QByteArray& key)
{
    QByteArray out(text);
    ApplyKey(out, key, -1);
    return out;
}

QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    for (const LineRef& l : LineRefs(bytes))
        lines.append(bytes.mid(l.start, l.length));
    return lines;
}

QByteArray JoinLines(const QList<QByteArray>& lines)
{
    qsizetype size = 0;
    // Each line counts two bytes more for its CR LF, the last one included.
    for (const auto& l : lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (const auto& l : lines) {
        out.append(l);
        out.append("\r\n", 2);
    }
    return out;
}

EncodeResult EncodeDocument(const AccountDocument& document, const QByteArray& password)
{
    const QByteArray key = DocumentKey(password);
    if (key.isEmpty())
        return FailureAs<EncodeResult>(Status::WriteFailure, PasswordRefusal());

    const int n = document.EntryCount();
    const QByteArray count = QByteArray::number(n);
    // Must match what the writer puts out byte for byte: four bytes per character and two per line
    // end, the final 4 being the ends of the password and count lines.
    qsizetype size = 4 * (password.size() + count.size()) + 4;
    for (auto f : kSections)
        for (const auto& t : document.List(f))
            size += 4 * t.size() + 2;
    // What could not be read back is not written.
    if (size > SafeFile::kMaxDocumentBytes)
        return FailureAs<EncodeResult>(Status::WriteFailure, SizeRefusal());

    CipherWriter writer(key, size);
    if (!writer.PaddedLine(password))
        return FailureAs<EncodeResult>(Status::WriteFailure, PasswordRefusal());
    if (!writer.PaddedLine(count))
        return FailureAs<EncodeResult>(Status::WriteFailure, CountRefusal());
    // Goes field by field, not account by account: all names, then all user names, and so on. The
    // first text that cannot be stored stops the encoding, and the partial buffer is discarded.
    for (auto f : kSections) {
        const auto& list = document.List(f);
        for (int i = 0; i < n; ++i)
            if (!writer.PaddedLine(list.at(i)))
                return FailureAs<EncodeResult>(Status::WriteFailure, FieldRefusal(f, document.Accounts().at(i)));
    }
    EncodeResult r;
    r.bytes = writer.Finish();
    return r;
}

bool WritesSealed(const QString& path)
{
    if (path.endsWith(QLatin1String(".age")))
        return true;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && SealedFile::IsSealed(file.read(32));
}

Result WriteDocumentFile(const QString& path, const AccountDocument& document, const QByteArray& password,
                         QByteArray* written, const StillAsRead& stillAsRead, SealedFile::SealKey* sealKey)
{
    EncodeResult encoded = EncodeDocument(document, password);
    if (!encoded.ok())
        return encoded;
    if (WritesSealed(path)) {
        const Result sealed = Sealing(encoded.bytes, password, sealKey);
        if (!sealed.ok())
            return sealed;
    }
    Result r = WriteBytes(path, encoded.bytes, stillAsRead);
    if (r.ok() && written)
        *written = std::move(encoded.bytes);
    return r;
}

ReadResult DecodeDocument(QByteArray fileBytes, const QByteArray& enteredPassword)
{
    if (!SealedFile::IsSealed(fileBytes))
        return DecodePlain(std::move(fileBytes), enteredPassword);
    Unsealed u = Unseal(fileBytes, enteredPassword);
    if (!u.result.ok())
        return FailureAs<ReadResult>(u.result.status, u.result.message);
    ReadResult r = DecodePlain(std::move(u.plain), enteredPassword);
    // The envelope opened: the password is right for it, the document inside
    // is locked with another one.
    if (r.status == Status::WrongPassword && r.notADocument.isEmpty())
        return FailureAs<ReadResult>(Status::Malformed, InnerPasswordText());
    return r;
}

namespace {

ReadResult DecodePlain(QByteArray fileBytes, const QByteArray& enteredPassword)
{
    const Outline outline = OutlineOf(fileBytes);
    const Deciphered d = DecipherAndCheck(std::move(fileBytes), enteredPassword);
    if (!d.result.ok()) {
        ReadResult r = FailureAs<ReadResult>(d.result.status, d.result.message);
        r.notADocument = WhyNoPasswordOpens(outline);
        return r;
    }
    const auto& lines = d.lines;
    if (lines.size() < 2)
        return FailureAs<ReadResult>(Status::Malformed, QStringLiteral("List index out of bounds (1)"));
    const QByteArray countText = Unpad(d.text, lines[1]);
    const std::optional<int> count = ParseCount(countText);
    if (!count)
        return FailureAs<ReadResult>(Status::Malformed,
                                     QStringLiteral("'%1' is not a valid integer value").arg(ToScreenText(countText)));
    const std::int64_t n = *count > 0 ? *count : 0;
    // Checked before anything is allocated for the entries.
    if (std::int64_t(lines.size()) < 5 * n + 2)
        return FailureAs<ReadResult>(Status::Malformed,
                                     QStringLiteral("List index out of bounds (%1)").arg(lines.size()));
    // Cut inside a line the reader uses: its field would come back cut. Cut
    // inside a line after them, none is lost.
    if (outline.endsInsideLine && std::int64_t(lines.size()) == 5 * n + 2)
        return FailureAs<ReadResult>(Status::Malformed, CutShortText());

    ReadResult r;
    r.document.Reserve(qsizetype(n));
    const size_t m = size_t(n);
    for (size_t i = 0; i < m; ++i) {
        r.document.AddEntry({Unpad(d.text, lines[2 + i]), Unpad(d.text, lines[m + 2 + i]),
                             Unpad(d.text, lines[2 * m + 2 + i]), Unpad(d.text, lines[3 * m + 2 + i]),
                             Unpad(d.text, lines[4 * m + 2 + i])});
    }
    return r;
}

} // namespace

ReadResult ReadDocumentFile(const QString& path, const QByteArray& enteredPassword,
                            const std::function<void(const QByteArray&)>& readBytes)
{
    ReadBytes file = ReadFile(path);
    if (!file.result.ok())
        return FailureAs<ReadResult>(file.result.status, file.result.message);
    // Hands over the bytes exactly as read, before line ends are normalised and before the
    // password is checked, so it is called even when decoding then fails.
    if (readBytes)
        readBytes(file.bytes);
    return DecodeDocument(std::move(file.bytes), enteredPassword);
}

namespace {

// Whether password opens the .kmd bytes as a document; the result when not.
Result Opens(const QByteArray& plain, const QByteArray& password)
{
    const ReadResult r = DecodePlain(plain, password);
    if (!r.notADocument.isEmpty())
        return Failure(Status::Malformed, r.notADocument);
    return Failure(r.status, r.message);
}

// A new file only: nothing may be at `to` when the lock is held.
Result WriteNew(const QString& to, const QByteArray& bytes)
{
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return Failure(Status::WriteFailure, ExistsText(to));
    Result r = WriteBytes(to, bytes, [&to] { return !QFileInfo::exists(to) && !QFileInfo(to).isSymLink(); });
    if (r.status == Status::Changed)
        return Failure(Status::WriteFailure, ExistsText(to));
    return r;
}

} // namespace

Result SealFile(const QString& from, const QString& to, const QByteArray& password, SealedFile::SealKey* sealKey)
{
    ReadBytes file = ReadFile(from);
    if (!file.result.ok())
        return file.result;
    if (SealedFile::IsSealed(file.bytes))
        return Failure(Status::Malformed, SealedAlreadyText(from));
    const Result opens = Opens(file.bytes, password);
    if (!opens.ok())
        return opens;
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return Failure(Status::WriteFailure, ExistsText(to));
    const Result sealed = Sealing(file.bytes, password, sealKey);
    if (!sealed.ok())
        return sealed;
    return WriteNew(to, file.bytes);
}

Result UnsealFile(const QString& from, const QString& to, const QByteArray& password)
{
    ReadBytes file = ReadFile(from);
    if (!file.result.ok())
        return file.result;
    if (!SealedFile::IsSealed(file.bytes))
        return Failure(Status::Malformed, NotSealedText(from));
    Unsealed u = Unseal(file.bytes, password);
    if (!u.result.ok())
        return u.result;
    Result r = Opens(u.plain, password);
    if (r.status == Status::WrongPassword)
        r = Failure(Status::Malformed, InnerPasswordText());
    if (r.ok())
        r = WriteNew(to, u.plain);
    Forget(u.plain);
    return r;
}

QString ExistsText(const QString& path) { return QStringLiteral("%1 exists; nothing was written").arg(path); }

QString SealedAlreadyText(const QString& path) { return QStringLiteral("%1 is sealed already").arg(path); }

QString NotSealedText(const QString& path) { return QStringLiteral("%1 is not a sealed document").arg(path); }

RelockFile::RelockFile(QString path) : path_(std::move(path)) {}

Result RelockFile::CheckOldPassword(const QByteArray& oldPassword)
{
    checked_ = false;
    lines_.clear();
    bytes_.clear();
    ReadBytes file = ReadFile(path_);
    if (!file.result.ok())
        return file.result;
    bytes_ = file.bytes;
    sealed_ = SealedFile::IsSealed(bytes_) || path_.endsWith(QLatin1String(".age"));
    QByteArray inner = std::move(file.bytes);
    if (SealedFile::IsSealed(bytes_)) {
        Unsealed u = Unseal(bytes_, oldPassword);
        if (!u.result.ok())
            return u.result;
        inner = std::move(u.plain);
    }
    const Outline outline = OutlineOf(inner);
    Deciphered d = DecipherAndCheck(std::move(inner), oldPassword);
    if (!d.result.ok())
        return d.result;
    for (const LineRef& l : d.lines)
        lines_.append(d.text.mid(l.start, l.length));
    // As the reader refuses it: written back, the cut line would get its
    // line end and read as whole.
    if (outline.endsInsideLine && lines_.size() >= 2) {
        const std::optional<int> count = ParseCount(UnpadLine(lines_[1]));
        if (count && lines_.size() == 5 * std::int64_t(std::max(*count, 0)) + 2) {
            lines_.clear();
            return Failure(Status::Malformed, CutShortText());
        }
    }
    checked_ = true;
    return {};
}

Result RelockFile::WriteNewPassword(const QByteArray& newPassword, SealedFile::SealKey* sealKey)
{
    if (!checked_)
        return Failure(Status::WrongPassword, {});
    const QByteArray key = DocumentKey(newPassword);
    if (key.isEmpty())
        return Failure(Status::WriteFailure, PasswordRefusal());

    qsizetype size = 4 * newPassword.size() + 2;
    for (qsizetype i = 1; i < lines_.size(); ++i)
        size += lines_[i].size() + 2;
    if (size > SafeFile::kMaxDocumentBytes)
        return Failure(Status::WriteFailure, SizeRefusal());
    CipherWriter writer(key, size);
    if (!writer.PaddedLine(newPassword))
        return Failure(Status::WriteFailure, PasswordRefusal());

    // Lines a reader uses are held to the same rule as a fresh write; lines
    // after the descriptions, or after a count no reader accepts, stand as
    // they are.
    qsizetype n = 0, dataEnd = qMin<qsizetype>(lines_.size(), 2);
    if (lines_.size() > 1) {
        const auto count = ParseCount(UnpadLine(lines_[1]));
        n = count && *count > 0 ? *count : 0;
        if (count)
            dataEnd = qMin<qsizetype>(lines_.size(), 5 * qint64(n) + 2);
    }
    for (qsizetype i = 1; i < lines_.size(); ++i) {
        const QByteArray& line = lines_[i];
        for (qsizetype j = 0; j < line.size(); ++j) {
            const auto b = std::uint8_t(line[j]);
            if (i >= dataEnd) {
                writer.Verbatim(b);
            } else if (j % 4 != 0) {
                writer.KeptFiller(b);
            } else if (!writer.Data(b)) {
                if (i == 1)
                    return Failure(Status::WriteFailure, CountRefusal());
                const qsizetype section = (i - 2) / n, entry = (i - 2) % n;
                return Failure(Status::WriteFailure, FieldRefusal(kSections[section], UnpadLine(lines_[2 + entry])));
            }
        }
        writer.LineEnd();
    }
    QByteArray bytes = writer.Finish();
    if (sealed_) {
        const Result sealed = Sealing(bytes, newPassword, sealKey);
        if (!sealed.ok())
            return sealed;
    }
    // The lines written are the ones read: the file must still hold them.
    return WriteBytes(path_, bytes, [this] {
        const SafeFile::ReadOutcome now = SafeFile::ReadRegularFile(path_);
        return now.ok() && now.bytes == bytes_;
    });
}

Result RelockFile::Run(const QString& path, const QByteArray& oldPassword, const QByteArray& newPassword)
{
    // Both steps share one object, because the second works on the lines the first has deciphered
    // and refuses to run without them.
    RelockFile relock(path);
    Result r = relock.CheckOldPassword(oldPassword);
    if (!r.ok())
        return r;
    return relock.WriteNewPassword(newPassword);
}

QString CannotOpenText(const QString& path) { return QStringLiteral("Cannot open file %1").arg(path); }

QString EmptyFileText() { return QStringLiteral("The file is empty: it is not a document"); }

QString NotADocumentText() { return QStringLiteral("The file is not a document"); }

QString InnerPasswordText()
{
    return QStringLiteral("The sealed file opens with this password, but the document inside it is locked "
                          "with another one");
}

QString CutShortText() { return QStringLiteral("The file is cut short: its last line has no line end"); }

QString ChangedText(const QString& path)
{
    return QStringLiteral("%1 was changed by another program; nothing was written").arg(path);
}

} // namespace DocumentCodec
