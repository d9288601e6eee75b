#include "core/FileSnapshot.h"

#include <QCryptographicHash>

QByteArray GuardDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256);
}

FileSnapshot FileSnapshot::Of(const QString& path, const QByteArray& bytes) { return {path, true, GuardDigest(bytes)}; }
