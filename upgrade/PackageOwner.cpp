#include "PackageOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PackageOwner {

QString OwningPackage(const QString& path, const QString& infoFolder)
{
    const QString given = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString name = QFileInfo(given).fileName();
    // The lists may name a file through a link the system has since merged
    // (/bin/ls on a system where /bin leads to /usr/bin), or the other way.
    const QString real = QFileInfo(given).canonicalFilePath();
    const QByteArray wanted = QFile::encodeName(given);
    const QByteArray ending = '/' + QFile::encodeName(name);

    const QDir lists(infoFolder);
    for (const QString& list : lists.entryList({QStringLiteral("*.list")}, QDir::Files, QDir::Name)) {
        QFile file(lists.filePath(list));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            if (line.endsWith('\n'))
                line.chop(1);
            if (!line.endsWith(ending))
                continue;
            if (line == wanted || (!real.isEmpty() && QFileInfo(QFile::decodeName(line)).canonicalFilePath() == real))
                return list.chopped(5);
        }
    }
    return {};
}

} // namespace PackageOwner
