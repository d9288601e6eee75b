#include "DocumentCodec.h"

#include "SecureRandom.h"
#include "TextCompare.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace DocumentCodec {

namespace {

bool IsUnstorable(unsigned value)
{
    return value == 0 || value == '\n' || value == '\r';
}

// Builds the plain text of a file while watching the key byte that each
// position will get, so no byte is stored that would read back differently.
class LineEncoder {
public:
    LineEncoder(const QByteArray& key, qsizetype expectedSize) : key_(key)
    {
        out_.reserve(expectedSize);
        allowed_.resize(size_t(key_.size()));
        for (qsizetype k = 0; k < key_.size(); ++k) {
            auto& slot = allowed_[size_t(k)];
            for (char d = '0'; d <= '8'; ++d)
                if (!IsUnstorable((unsigned(uchar(d)) + uchar(key_[k])) & 0xFF))
                    slot.digits[slot.count++] = d;
        }
    }

    bool AppendPadded(const QByteArray& text)
    {
        for (char c : text) {
            if (!Survives(uchar(c)))
                return false;
            out_.append(c);
            for (int i = 0; i < 3; ++i)
                out_.append(Filler());
        }
        AppendLineEnd();
        return true;
    }

    // A stored line keeps its filler digits, except one that the new key
    // would turn into a line end; readers ignore filler, so it is redrawn.
    bool AppendRepadded(const QByteArray& line)
    {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (Survives(uchar(c)))
                out_.append(c);
            else if (i % 4 != 0)
                out_.append(Filler());
            else
                return false;
        }
        AppendLineEnd();
        return true;
    }

    // Lines no reader looks at are kept as they are.
    void AppendVerbatim(const QByteArray& line)
    {
        out_.append(line);
        AppendLineEnd();
    }

    QByteArray Finish() { return EncipherText(out_, key_); }

private:
    struct Digits {
        std::array<char, 9> digits{};
        unsigned count = 0;
    };

    bool Survives(unsigned b) const
    {
        if (IsUnstorable(b))
            return false;
        return !IsUnstorable((b + uchar(key_[out_.size() % key_.size()])) & 0xFF);
    }

    char Filler()
    {
        const auto& slot = allowed_[size_t(out_.size() % key_.size())];
        return slot.digits[random_.Below(slot.count)];
    }

    void AppendLineEnd() { out_.append("\r\n", 2); }

    QByteArray key_;
    QByteArray out_;
    std::vector<Digits> allowed_;
    SecureRandom random_;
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

Result CannotCreate(const QString& path)
{
    return Failure(Status::WriteFailure, QStringLiteral("Cannot create file %1").arg(path));
}

Result WriteBytes(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    const bool existed = info.exists();
    // A file the user made read-only is not replaced behind his back.
    if (existed && (!info.isFile() || !info.isWritable()))
        return CannotCreate(path);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return CannotCreate(path);
    if (!existed && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        return CannotCreate(path);
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return CannotCreate(path);
    }
    if (!file.commit())
        return CannotCreate(path);
    return {};
}

struct Deciphered {
    Result result;
    QList<QByteArray> lines;
};

// Reading steps shared by opening and re-locking: read, normalise the line
// ends, decipher, and check the stored password.
Deciphered ReadAndCheck(const QString& path, const QByteArray& password)
{
    Deciphered d;
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        d.result = Failure(Status::ReadFailure, QStringLiteral("Cannot open file %1").arg(path));
        return d;
    }
    const QByteArray raw = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        d.result = Failure(Status::ReadFailure, QStringLiteral("Cannot open file %1").arg(path));
        return d;
    }
    if (password.size() < 2) {
        d.result = Failure(Status::WrongPassword, {});
        return d;
    }
    const QByteArray text = JoinLines(SplitLines(raw));
    d.lines = SplitLines(DecipherText(text, DocumentKey(password)));
    if (d.lines.isEmpty() || UnpadLine(d.lines.first()) != password) {
        d.lines.clear();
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
        if (value > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

} // namespace

QByteArray PadField(const QByteArray& text)
{
    SecureRandom random;
    QByteArray out;
    out.reserve(text.size() * 4);
    for (char c : text) {
        out.append(c);
        for (int i = 0; i < 3; ++i)
            out.append(char('0' + random.Below(9)));
    }
    return out;
}

QByteArray UnpadLine(const QByteArray& line)
{
    QByteArray out;
    out.reserve((line.size() + 3) / 4);
    for (qsizetype i = 0; i < line.size(); i += 4)
        out.append(line[i]);
    return out;
}

QByteArray DocumentKey(const QByteArray& password)
{
    return password.left(password.size() - 1);
}

QByteArray EncipherText(const QByteArray& text, const QByteArray& key)
{
    QByteArray out(text);
    if (key.isEmpty())
        return out;
    char* p = out.data();
    const char* k = key.constData();
    const qsizetype n = out.size(), kl = key.size();
    for (qsizetype i = 0, ki = 0; i < n; ++i) {
        if (p[i] != '\r' && p[i] != '\n')
            p[i] = char(uchar(p[i]) + uchar(k[ki]));
        if (++ki == kl)
            ki = 0;
    }
    return out;
}

QByteArray DecipherText(const QByteArray& text, const QByteArray& key)
{
    QByteArray out(text);
    if (key.isEmpty())
        return out;
    char* p = out.data();
    const char* k = key.constData();
    const qsizetype n = out.size(), kl = key.size();
    for (qsizetype i = 0, ki = 0; i < n; ++i) {
        if (p[i] != '\r' && p[i] != '\n')
            p[i] = char(uchar(p[i]) - uchar(k[ki]));
        if (++ki == kl)
            ki = 0;
    }
    return out;
}

QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    const char* p = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype start = 0, i = 0;
    for (; i < n; ++i) {
        const char c = p[i];
        if (c == '\0')
            break;
        if (c == '\r' || c == '\n') {
            lines.append(QByteArray(p + start, i - start));
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (i > start)
        lines.append(QByteArray(p + start, i - start));
    return lines;
}

QByteArray JoinLines(const QList<QByteArray>& lines)
{
    qsizetype size = 0;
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

Result WriteDocumentFile(const QString& path, const AccountDocument& document,
                         const QByteArray& password)
{
    const QByteArray key = DocumentKey(password);
    if (key.isEmpty())
        return Failure(Status::WriteFailure, PasswordRefusal());

    const int n = document.EntryCount();
    qsizetype textSize = password.size() * 4 + 64;
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                   AccountField::Url, AccountField::Description})
        for (const auto& t : document.List(f))
            textSize += t.size() * 4 + 2;

    LineEncoder encoder(key, textSize);
    if (!encoder.AppendPadded(password))
        return Failure(Status::WriteFailure, PasswordRefusal());
    if (!encoder.AppendPadded(QByteArray::number(n)))
        return Failure(Status::WriteFailure, CountRefusal());
    for (auto f : {AccountField::AccountName, AccountField::UserName, AccountField::Password,
                   AccountField::Url, AccountField::Description}) {
        const auto& list = document.List(f);
        for (int i = 0; i < n; ++i)
            if (!encoder.AppendPadded(list.at(i)))
                return Failure(Status::WriteFailure, FieldRefusal(f, document.Accounts().at(i)));
    }
    return WriteBytes(path, encoder.Finish());
}

ReadResult ReadDocumentFile(const QString& path, const QByteArray& enteredPassword)
{
    ReadResult r;
    Deciphered d = ReadAndCheck(path, enteredPassword);
    if (!d.result.ok()) {
        static_cast<Result&>(r) = d.result;
        return r;
    }
    const auto& lines = d.lines;
    if (lines.size() < 2) {
        static_cast<Result&>(r) = Failure(Status::Malformed, QStringLiteral("List index out of bounds (1)"));
        return r;
    }
    const QByteArray countText = UnpadLine(lines.at(1));
    const std::optional<int> count = ParseCount(countText);
    if (!count) {
        static_cast<Result&>(r) = Failure(
            Status::Malformed,
            QStringLiteral("'%1' is not a valid integer value").arg(ToScreenText(countText)));
        return r;
    }
    const std::int64_t n = *count > 0 ? *count : 0;
    // Checked before anything is allocated for the entries.
    if (std::int64_t(lines.size()) < 5 * n + 2) {
        static_cast<Result&>(r) = Failure(
            Status::Malformed, QStringLiteral("List index out of bounds (%1)").arg(lines.size()));
        return r;
    }
    r.document.Reserve(qsizetype(n));
    for (qsizetype i = 0; i < n; ++i) {
        r.document.AddEntry({UnpadLine(lines.at(2 + i)), UnpadLine(lines.at(n + 2 + i)),
                             UnpadLine(lines.at(2 * n + 2 + i)), UnpadLine(lines.at(3 * n + 2 + i)),
                             UnpadLine(lines.at(4 * n + 2 + i))});
    }
    return r;
}

RelockFile::RelockFile(QString path) : path_(std::move(path)) {}

Result RelockFile::CheckOldPassword(const QByteArray& oldPassword)
{
    Deciphered d = ReadAndCheck(path_, oldPassword);
    checked_ = d.result.ok();
    lines_ = std::move(d.lines);
    return d.result;
}

Result RelockFile::WriteNewPassword(const QByteArray& newPassword)
{
    if (!checked_)
        return Failure(Status::WrongPassword, {});
    const QByteArray key = DocumentKey(newPassword);
    if (key.isEmpty())
        return Failure(Status::WriteFailure, PasswordRefusal());

    qsizetype textSize = newPassword.size() * 4 + 2;
    for (const auto& l : lines_)
        textSize += l.size() + 2;
    LineEncoder encoder(key, textSize);
    if (!encoder.AppendPadded(newPassword))
        return Failure(Status::WriteFailure, PasswordRefusal());

    // Lines the reader uses are held to the same rule as a fresh write;
    // anything after the descriptions, or after a count no reader accepts,
    // is kept as it stands.
    qsizetype dataEnd = 2;
    qsizetype n = 0;
    if (lines_.size() > 1) {
        const auto count = ParseCount(UnpadLine(lines_.at(1)));
        n = count && *count > 0 ? *count : 0;
        if (count)
            dataEnd = qMin<qsizetype>(lines_.size(), 5 * qint64(n) + 2);
    }
    for (qsizetype i = 1; i < lines_.size(); ++i) {
        if (i >= dataEnd) {
            encoder.AppendVerbatim(lines_.at(i));
            continue;
        }
        if (encoder.AppendRepadded(lines_.at(i)))
            continue;
        if (i == 1)
            return Failure(Status::WriteFailure, CountRefusal());
        const qsizetype section = (i - 2) / n, entry = (i - 2) % n;
        const auto field = static_cast<AccountField>(section);
        return Failure(Status::WriteFailure, FieldRefusal(field, UnpadLine(lines_.at(2 + entry))));
    }
    return WriteBytes(path_, encoder.Finish());
}

Result RelockFile::Run(const QString& path, const QByteArray& oldPassword,
                       const QByteArray& newPassword)
{
    RelockFile relock(path);
    Result r = relock.CheckOldPassword(oldPassword);
    if (!r.ok())
        return r;
    return relock.WriteNewPassword(newPassword);
}

} // namespace DocumentCodec
