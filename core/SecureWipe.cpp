#include "core/SecureWipe.h"

#include <cstring>

void WipeBytes(QByteArray& secret)
{
    // Static data (literals) is shared by definition and never written.
    if (secret.isEmpty() || !secret.isDetached())
        return;
    explicit_bzero(secret.data(), size_t(secret.size()));
}

void Forget(QByteArray& secret)
{
    WipeBytes(secret);
    secret.clear();
}

void Forget(QList<QByteArray>& secrets)
{
    if (secrets.isDetached())
        for (QByteArray& s : secrets)
            WipeBytes(s);
    secrets.clear();
}

void WipeInPlace(const QString& shown)
{
    // A text without a buffer of its own (a literal, an empty text) holds
    // nothing to wipe; its data is not ours to write.
    if (shown.isEmpty() || !const_cast<QString&>(shown).data_ptr().isMutable())
        return;
    explicit_bzero(const_cast<QChar*>(shown.constData()), size_t(shown.size()) * sizeof(QChar));
}

void ForgetShown(QString& shown)
{
    WipeInPlace(shown);
    shown.clear();
}

void ForgetShown(QStringList& shown)
{
    for (const QString& s : std::as_const(shown))
        WipeInPlace(s);
    shown.clear();
}
