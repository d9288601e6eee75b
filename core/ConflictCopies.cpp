#include "ConflictCopies.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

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

ConflictCopyNames::ConflictCopyNames(const QString& documentName) : name_(documentName)
{
    if (documentName.isEmpty())
        return;
    const NameParts p = Split(documentName);
    stem_ = p.stem;
    const QString stem = QRegularExpression::escape(p.stem);
    const QString ext = QRegularExpression::escape(p.ext);
    const QString patterns[] = {
        stem + QStringLiteral(R"(\.sync-conflict-\d{8}-\d{6}-[A-Z0-9]{7})") + ext,
        stem + QStringLiteral(R"( \(conflicted copy \d{4}-\d{2}-\d{2} \d{6}\))") + ext,
        stem + QStringLiteral(R"( \([^()/]+'s conflicted copy \d{4}-\d{2}-\d{2}\))") + ext,
    };
    for (std::size_t i = 0; i < patterns_.size(); ++i)
        patterns_[i] = QRegularExpression(QRegularExpression::anchoredPattern(patterns[i]));
}

bool ConflictCopyNames::Matches(const QString& candidate) const
{
    if (name_.isEmpty() || candidate == name_ || !candidate.startsWith(stem_))
        return false;
    return std::any_of(patterns_.begin(), patterns_.end(),
                       [&](const QRegularExpression& re) { return re.match(candidate).hasMatch(); });
}

bool IsConflictCopyName(const QString& documentName, const QString& candidate)
{
    return ConflictCopyNames(documentName).Matches(candidate);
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
    // Made once a look, and compiled only if a name begins with the stem.
    const ConflictCopyNames names(document.fileName());
    QStringList copies;
    QDirIterator entries(folder.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (names.Matches(name))
            copies << folder.filePath(name);
    }
    std::sort(copies.begin(), copies.end());
    return copies;
}
