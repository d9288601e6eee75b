#include "SecureWipe.h"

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
