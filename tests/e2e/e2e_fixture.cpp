// Writes and checks the documents the end-to-end test hands to the program,
// and takes a sealed one apart with the password, as an onlooker who knows it
// could, so a test can look for its keys and its plain bytes.
//   e2e_fixture write PATH PASSWORD COUNT
//   e2e_fixture check PATH PASSWORD COUNT
//   e2e_fixture dump PATH PASSWORD      each account's name and user, "|" between
//   e2e_fixture keys PATH PASSWORD      the sealed file's keys in hex: wrap, file, payload
//   e2e_fixture plain PATH PASSWORD     the .kmd bytes inside a sealed file, in hex
#include "core/DocumentCodec.h"
#include "core/SealedFile.h"

#include <QCoreApplication>
#include <QFile>

#include <sodium.h>

#include <cstdio>
#include <cstring>

namespace {

AccountDocument Make(int n)
{
    AccountDocument doc;
    for (int i = 1; i <= n; ++i) {
        // Pads to three digits, so 7 becomes "007"; a longer number such as 1000 keeps all its
        // digits.
        const QByteArray k = QByteArray::number(i).rightJustified(3, '0');
        // The byte 0xE9 after the password is outside ASCII and not valid UTF-8 on its own, so the
        // check also shows that raw bytes survive the round trip.
        doc.AddEntry({"Account " + k, "user" + k, "pass" + k + "\xe9", "https://example.org/" + k, "note " + k});
    }
    return doc;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Hmac(const QByteArray& key, const QByteArray& message)
{
    QByteArray out(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256_state st;
    crypto_auth_hmacsha256_init(&st, reinterpret_cast<const unsigned char*>(key.constData()), size_t(key.size()));
    crypto_auth_hmacsha256_update(&st, reinterpret_cast<const unsigned char*>(message.constData()),
                                  size_t(message.size()));
    crypto_auth_hmacsha256_final(&st, reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

// age's keys of one sealed file, worked out from its header and the password
// the way the age format defines them.
int PrintKeys(const QByteArray& file, const QByteArray& password)
{
    const QList<QByteArray> lines = file.split('\n');
    const QList<QByteArray> stanza = lines.value(1).split(' ');
    if (lines.value(0) != "age-encryption.org/v1" || stanza.value(1) != "scrypt" || stanza.size() != 4) {
        std::fprintf(stderr, "not a sealed file of one scrypt recipient\n");
        return 1;
    }
    const QByteArray salt = QByteArray::fromBase64(stanza[2]);
    const QByteArray wrapped = QByteArray::fromBase64(lines.value(2));
    const int workFactor = stanza[3].toInt();
    const QByteArray fullSalt = "age-encryption.org/v1/scrypt" + salt;
    QByteArray wrap(32, '\0');
    if (crypto_pwhash_scryptsalsa208sha256_ll(
            reinterpret_cast<const unsigned char*>(password.constData()), size_t(password.size()),
            reinterpret_cast<const unsigned char*>(fullSalt.constData()), size_t(fullSalt.size()),
            std::uint64_t(1) << workFactor, 8, 1, reinterpret_cast<unsigned char*>(wrap.data()), 32)
        != 0) {
        std::fprintf(stderr, "scrypt failed\n");
        return 1;
    }
    QByteArray fileKey(16, '\0');
    const unsigned char zeroNonce[12] = {};
    if (wrapped.size() != 32
        || crypto_aead_chacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(fileKey.data()), nullptr, nullptr,
                                                     reinterpret_cast<const unsigned char*>(wrapped.constData()), 32,
                                                     nullptr, 0, zeroNonce,
                                                     reinterpret_cast<const unsigned char*>(wrap.constData()))
               != 0) {
        std::fprintf(stderr, "the password does not open the file key\n");
        return 1;
    }
    const qsizetype mac = file.indexOf("\n--- ");
    const qsizetype payload = file.indexOf('\n', mac + 1) + 1;
    const QByteArray nonce = file.mid(payload, 16);
    // HKDF-SHA-256, one block: extract with the nonce as salt, expand "payload".
    const QByteArray prk = Hmac(nonce, fileKey);
    const QByteArray payloadKey = Hmac(prk, QByteArray("payload") + '\x01');
    std::printf("wrap %s\nfile %s\npayload %s\n", wrap.toHex().constData(), fileKey.toHex().constData(),
                payloadKey.toHex().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? argv[1] : "";
    const bool reading = mode == "dump" || mode == "keys" || mode == "plain";
    if (argc != (reading ? 4 : 5)) {
        std::fprintf(stderr, "usage: e2e_fixture write|check PATH PASSWORD COUNT\n"
                             "       e2e_fixture dump|keys|plain PATH PASSWORD\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QByteArray password = argv[3];
    if (mode == "keys")
        return PrintKeys(ReadAll(path), password);
    if (mode == "plain") {
        const SealedFile::Opened o = SealedFile::Open(ReadAll(path), password);
        if (!o.ok()) {
            std::fprintf(stderr, "cannot unseal: %s\n", qPrintable(o.message));
            return 1;
        }
        std::printf("%s\n", o.plain.toHex().constData());
        return 0;
    }
    const auto r = DocumentCodec::ReadDocumentFile(path, password);
    if (mode == "dump") {
        if (!r.ok()) {
            std::fprintf(stderr, "cannot read back: %s\n", qPrintable(r.message));
            return 1;
        }
        for (int i = 0; i < r.document.EntryCount(); ++i) {
            const AccountEntry e = r.document.GetEntry(i);
            std::printf("%s|%s\n", e.AccountName.constData(), e.UserName.constData());
        }
        return 0;
    }
    const AccountDocument expected = Make(QByteArray(argv[4]).toInt());
    if (mode == "write") {
        const auto w = DocumentCodec::WriteDocumentFile(path, expected, password);
        if (!w.ok())
            std::fprintf(stderr, "%s\n", qPrintable(w.message));
        return w.ok() ? 0 : 1;
    }
    if (!r.ok()) {
        std::fprintf(stderr, "cannot read back: %s\n", qPrintable(r.message));
        return 1;
    }
    if (r.document.EntryCount() != expected.EntryCount()) {
        std::fprintf(stderr, "%d entries, expected %d\n", r.document.EntryCount(), expected.EntryCount());
        return 1;
    }
    for (int i = 0; i < expected.EntryCount(); ++i)
        if (!(r.document.GetEntry(i) == expected.GetEntry(i))) {
            std::fprintf(stderr, "entry %d differs\n", i);
            return 1;
        }
    return 0;
}
