#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// A sealed document: the bytes of a .kmd file, unchanged, inside an age v1
// file (age-encryption.org/v1) with one scrypt recipient whose passphrase is
// the document password. `age -d` opens it, and a file made by `age -p` opens
// here. The primitives are libsodium's.
//
// Use: derive a SealKey (slow by design: scrypt) ahead of time, off the
// window's thread if need be, then Seal (fast). A SealKey seals one file
// only: Seal takes it, as the salt must be fresh for every file.
// Open derives its own key from the file's salt and keeps nothing.
namespace SealedFile {

// The scrypt work factor (log2 N) written: age's own default.
constexpr int kWorkFactor = 18;
// The largest read: the age tool's own limit. Each step doubles time and
// memory; at 22 scrypt needs 4 GiB.
constexpr int kMaxWorkFactor = 22;
// The payload is enciphered in parts of this many bytes.
constexpr int kChunkSize = 64 * 1024;

// True when bytes begin as an age file does ("age-encryption.org/"): such
// a file is read as sealed, whatever its name.
bool IsSealed(const QByteArray& bytes);

// The key that wraps one file's key, made from the password and a fresh
// random salt. Move-only; wiped when destroyed or spent.
class SealKey {
public:
    SealKey() = default;
    ~SealKey();
    SealKey(SealKey&& other) noexcept;
    SealKey& operator=(SealKey&& other) noexcept;
    SealKey(const SealKey&) = delete;
    SealKey& operator=(const SealKey&) = delete;

    // Runs scrypt (about a second at kWorkFactor). Thread-safe. The key is
    // not valid() when scrypt could not run (no memory) or the password is empty.
    static SealKey Derive(const QByteArray& password, int workFactor = kWorkFactor);

    bool valid() const { return valid_; }
    int WorkFactor() const { return workFactor_; }
    // Whether it was derived from this password (a keyed hash is kept, not
    // the password), so a key made before a password change is not used after it.
    bool IsFor(const QByteArray& password) const;
    void Wipe();

private:
    friend QByteArray Seal(const QByteArray& plain, SealKey key);
    bool valid_ = false;
    int workFactor_ = 0;
    std::array<std::uint8_t, 16> salt_{};
    std::array<std::uint8_t, 32> wrapKey_{};
    std::array<std::uint8_t, 32> passwordTag_{};
};

// The sealed file's bytes; empty when the key is not valid. A fresh file
// key and payload nonce every time; the key is spent (wiped) either way.
QByteArray Seal(const QByteArray& plain, SealKey key);

enum class OpenStatus { Ok, WrongPassword, Damaged };

struct Opened {
    OpenStatus status = OpenStatus::Damaged;
    QByteArray plain;   // filled only when Ok: the caller wipes it when done
    QString message;    // why a Damaged file is refused; empty otherwise
    int workFactor = 0; // the file's, once its header was read
    bool ok() const { return status == OpenStatus::Ok; }
};

// Checks every part of the file (header MAC, every chunk and its place, the
// end); nothing partial is returned.
Opened Open(const QByteArray& file, const QByteArray& password);

// The texts of refusal.
QString DamagedHeaderText();
QString UnknownVersionText();
QString NotPasswordSealedText();
QString SecondRecipientText();
QString WorkFactorText(const QString& workFactor);
QString HeaderChangedText();
QString MissingContentsText();
QString PartChangedText(qint64 part);
QString CutShortText();
QString EmptyLastPartText();
QString TrailingBytesText();
QString CannotSealText();

} // namespace SealedFile
