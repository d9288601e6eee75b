#include "core/MergeBase.h"

#include "core/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace MergeBase {

QString PathFor(const QString& folder, const QString& documentPath)
{
    const QFileInfo info(documentPath);
    QString real = info.canonicalFilePath();
    if (real.isEmpty())
        real = QDir::cleanPath(info.absoluteFilePath());
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(real), QCryptographicHash::Sha256);
    return QDir(folder).filePath(QString::fromLatin1(digest.toHex()) + QStringLiteral(".kmd"));
}

bool Write(const QString& folder, const QString& documentPath, const QByteArray& bytes)
{
    return SafeFile::ReplaceFile(PathFor(folder, documentPath), bytes, SafeFile::Replace::OwnerOnlyCopy);
}

std::optional<QByteArray> Read(const QString& folder, const QString& documentPath)
{
    const QString path = PathFor(folder, documentPath);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    SafeFile::ReadOutcome read = SafeFile::ReadRegularFile(path);
    if (!read.ok())
        return std::nullopt;
    return std::move(read.bytes);
}

} // namespace MergeBase
