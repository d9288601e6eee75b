/*
 * Keeps two small files per document in a given folder: the bytes of a base version and the digest
 * of the program's own last save. Both names derive from PathFor, so the writing and the reading
 * side meet without any index. Writes go through SafeFile::ReplaceFile, and a file that is absent
 * or unreadable reads as nothing kept.
 */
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
    // canonicalFilePath is empty for a file that does not exist; the cleaned absolute path then
    // stands in, with no links resolved.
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

QString OwnSavePathFor(const QString& folder, const QString& documentPath)
{
    QString path = PathFor(folder, documentPath);
    // Takes off the four characters of ".kmd", so this count must follow the suffix PathFor
    // appends.
    path.chop(4);
    return path + QStringLiteral(".saved");
}

QByteArray OwnSaveDigest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

bool WriteOwnSave(const QString& folder, const QString& documentPath, const QByteArray& bytes)
{
    return SafeFile::ReplaceFile(OwnSavePathFor(folder, documentPath), OwnSaveDigest(bytes) + '\n',
                                 SafeFile::Replace::OwnerOnlyCopy);
}

bool IsOwnSave(const QString& folder, const QString& documentPath, const QByteArray& bytes)
{
    const QString path = OwnSavePathFor(folder, documentPath);
    if (!QFileInfo::exists(path))
        return false;
    const SafeFile::ReadOutcome read = SafeFile::ReadRegularFile(path);
    // trimmed drops the newline WriteOwnSave puts after the hex digits; without it the comparison
    // would never match.
    return read.ok() && read.bytes.trimmed() == OwnSaveDigest(bytes);
}

} // namespace MergeBase
