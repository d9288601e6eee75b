#pragma once

#include "core/AccountDocument.h"
#include "core/SealedFile.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The .kmd file format: every logical line padded with filler digits,
// joined with CR LF and enciphered by adding the key bytes. A sealed document
// (SealedFile: the .kmd bytes inside an age file) is read and written here
// too, under the same password, wherever a document is.
namespace DocumentCodec {

// Each character followed by three random filler digits from "0" to "8".
QByteArray PadField(const QByteArray& text);
// The characters at positions 0, 4, 8, ... of a stored line.
QByteArray UnpadLine(const QByteArray& line);
// The password without its last character.
QByteArray DocumentKey(const QByteArray& password);
QByteArray EncipherText(const QByteArray& text, const QByteArray& key);
QByteArray DecipherText(const QByteArray& text, const QByteArray& key);
// Lines end at CR LF, a lone CR or an LF; a zero byte ends the text.
QList<QByteArray> SplitLines(const QByteArray& bytes);
QByteArray JoinLines(const QList<QByteArray>& lines);

// Changed: the file was no longer as the writer read it, so nothing was
// written (the message says so without naming who asked).
enum class Status { Ok, WrongPassword, Malformed, ReadFailure, WriteFailure, Changed };

struct Result {
    Status status = Status::Ok;
    QString message; // the text the user is shown; empty for Ok and WrongPassword
    QString warning; // shown after a write that succeeded but is not known to be durable
    bool ok() const { return status == Status::Ok; }
};

struct ReadResult : Result {
    AccountDocument document; // filled only when ok()
    // With WrongPassword: what the file is when no password can open it (it
    // is empty, not a document, cut short); empty when it may be a document
    // locked with another password.
    QString notADocument;
};

// The file bytes of a document, or a refusal when some byte would encipher to
// 0, CR or LF and so read back differently.
struct EncodeResult : Result {
    QByteArray bytes;
};
EncodeResult EncodeDocument(const AccountDocument& document, const QByteArray& password);
// The reading steps after the file has been read. A file whose last line the
// reader uses ends without a line end was cut short (every writer ends each
// line), and is refused as Malformed. Sealed bytes are unsealed with the same
// password first; a damaged or changed sealed file is Malformed, with its text.
ReadResult DecodeDocument(QByteArray fileBytes, const QByteArray& enteredPassword);

// Whether a write to path seals: its name ends in ".age", or the file there
// now is sealed (so a sealed file is never written back plain).
bool WritesSealed(const QString& path);

// A writer's last look at the file, run under the folder's writer lock just
// before the write: false when the file is no longer as the writer read it.
using StillAsRead = std::function<bool()>;

// Refuses, writing nothing, when some byte would encipher to 0, CR or LF and
// so read back differently. Replaces the file atomically; a new file is
// readable by its owner only.
// written, when given, receives the bytes now in the file. stillAsRead, when
// given, is asked under the writer lock; when it says no, nothing is written
// and the status is Changed.
// When the write seals (WritesSealed), sealKey, when given, valid and made from
// this password, is used and spent, so no derivation runs here; otherwise a
// key is derived (about a second), before the writer lock is taken.
Result WriteDocumentFile(const QString& path, const AccountDocument& document, const QByteArray& password,
                         QByteArray* written = nullptr, const StillAsRead& stillAsRead = {},
                         SealedFile::SealKey* sealKey = nullptr);

// The document file at from, its bytes unchanged, sealed into the new file
// to; unseal writes the .kmd bytes inside the sealed file at from to the new
// file to. Both check that password opens the document, and refuse, writing
// nothing, when something is at to (checked again under the writer lock) or
// when from is sealed already (seal) or not sealed (unseal).
Result SealFile(const QString& from, const QString& to, const QByteArray& password,
                SealedFile::SealKey* sealKey = nullptr);
Result UnsealFile(const QString& from, const QString& to, const QByteArray& password);
QString ExistsText(const QString& path);
QString SealedAlreadyText(const QString& path);
QString NotSealedText(const QString& path);

// readBytes, when given, is shown the file's bytes as read, before they are
// deciphered (so the caller needs no second read of the file).
ReadResult ReadDocumentFile(const QString& path, const QByteArray& enteredPassword,
                            const std::function<void(const QByteArray&)>& readBytes = {});

// Re-locks a file under a new password in two steps, so the caller can check
// the new password between them. Every line but the stored password is kept.
class RelockFile {
public:
    explicit RelockFile(QString path);
    const QString& Path() const { return path_; }

    // Step 1: reads the file and checks the old password. Writes nothing.
    // A sealed file is unsealed with the old password.
    Result CheckOldPassword(const QByteArray& oldPassword);
    // Step 2: stores the new password and writes the file. Needs a passed step 1.
    // The file must still hold what step 1 read (checked under the writer
    // lock): a change since is refused as Changed, not undone. A sealed file
    // (or a path ending in ".age") is sealed again under the new password,
    // with sealKey as WriteDocumentFile takes it.
    Result WriteNewPassword(const QByteArray& newPassword, SealedFile::SealKey* sealKey = nullptr);
    bool Sealed() const { return sealed_; }
    // The file's bytes as step 1 read them, to put the file back as it was.
    const QByteArray& HeldBytes() const { return bytes_; }

    static Result Run(const QString& path, const QByteArray& oldPassword, const QByteArray& newPassword);

private:
    QString path_;
    QList<QByteArray> lines_;
    QByteArray bytes_;
    bool checked_ = false;
    bool sealed_ = false;
};

// The read failure's text for path, for every file the program cannot open.
QString CannotOpenText(const QString& path);
// The Changed status's text for path.
QString ChangedText(const QString& path);

// What a file is that no password opens, and the refusal of a cut file.
QString EmptyFileText();
QString NotADocumentText();
QString CutShortText();
// A sealed file the password opened, holding a document under another password.
QString InnerPasswordText();

} // namespace DocumentCodec
