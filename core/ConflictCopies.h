#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <array>

// The copies a sync program writes beside a file when two machines changed
// it before they synced:
//   Syncthing           STEM.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT
//   Nextcloud/ownCloud  STEM (conflicted copy YYYY-MM-DD HHMMSS).EXT
//   Dropbox             STEM (NAME's conflicted copy YYYY-MM-DD).EXT
// EXT is what follows the document name's last dot; without one, the copy has
// none either.

// The conflict copies' names of one document name, its patterns made once.
class ConflictCopyNames {
public:
    explicit ConflictCopyNames(const QString& documentName);
    QString DocumentName() const { return name_; }
    QString Stem() const { return stem_; }
    // Whether candidate (a file name, no folder) is a conflict copy: a name
    // that does not begin with the document's stem is passed over before any
    // pattern.
    bool Matches(const QString& candidate) const;

private:
    QString name_;
    QString stem_;
    std::array<QRegularExpression, 3> patterns_;
};

// Whether candidate (a file name, no folder) is a conflict copy of the file
// named documentName.
bool IsConflictCopyName(const QString& documentName, const QString& candidate);

// The file documentPath names: a link followed to its end (a sync program
// writes its copies beside the real file, named after it); any other path as
// it is.
QString RealFilePath(const QString& documentPath);

// The conflict copies of the file at documentPath in its folder, by name:
// regular files only, as paths in the same form as documentPath's folder. For
// a link, those beside the file it leads to, as paths in that file's folder.
QStringList FindConflictCopies(const QString& documentPath);
