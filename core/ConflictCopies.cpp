#include "core/ConflictCopies.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct NameParts {
    QString stem;
    QString ext; // with its dot; empty when the name has none
};

NameParts Split(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot)};
}

} // namespace

bool IsConflictCopyName(const QString& documentName, const QString& candidate)
{
    if (documentName.isEmpty() || candidate == documentName)
        return false;
    const NameParts p = Split(documentName);
    const QString stem = QRegularExpression::escape(p.stem);
    const QString ext = QRegularExpression::escape(p.ext);
    const QString patterns[] = {
        stem + QStringLiteral(R"(\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7})") + ext,
        stem + QStringLiteral(R"( \(conflicted copy \d{4}-\d{2}-\d{2} \d{6}\))") + ext,
        stem + QStringLiteral(R"( \([^()/]+'s conflicted copy \d{4}-\d{2}-\d{2}\))") + ext,
    };
    for (const QString& pattern : patterns) {
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
        if (re.match(candidate).hasMatch())
            return true;
    }
    return false;
}

QString RealFilePath(const QString& documentPath)
{
    const QFileInfo link(documentPath);
    if (!link.isSymLink())
        return documentPath;
    // A dangling link still says where the file belongs.
    const QString real = link.canonicalFilePath();
    return real.isEmpty() ? link.symLinkTarget() : real;
}

QStringList FindConflictCopies(const QString& documentPath)
{
    const QFileInfo document(RealFilePath(documentPath));
    const QDir folder = document.dir();
    QStringList copies;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (IsConflictCopyName(document.fileName(), entry.fileName()))
            copies << folder.filePath(entry.fileName());
    }
    return copies;
}
