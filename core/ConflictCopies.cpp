#include "core/ConflictCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct NameParts {
    QString stem;
    QString ext; // with its dot; empty when the name has none
};

NameParts Split(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at the front does not start an extension: ".keys" is all stem, while "a.b.c" gives
    // "a.b" and ".c".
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
    // A sync folder may hold thousands of files and change every second:
    // its names are passed over as bytes, and only those that begin with the
    // stem's bytes are decoded and tried.
    const QByteArray stem = QFile::encodeName(names.Stem());
    QStringList copies;
    DIR* d = ::opendir(QFile::encodeName(folder.path()).constData());
    if (!d)
        return copies;
    while (const dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, stem.constData(), std::size_t(stem.size())) != 0)
            continue;
        const QString name = QFile::decodeName(e->d_name);
        if (!names.Matches(name))
            continue;
        // Regular files only, not through a link.
        struct stat st;
        if (e->d_type == DT_REG
            || (e->d_type == DT_UNKNOWN && ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(st.st_mode)))
            copies << folder.filePath(name);
    }
    ::closedir(d);
    std::sort(copies.begin(), copies.end());
    return copies;
}
