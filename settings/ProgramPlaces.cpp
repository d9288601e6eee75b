#include "ProgramPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ProgramPlaces {

QString ProgramFolder()
{
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString BackupFallbackFolder()
{
    return QDir::homePath() + QStringLiteral("/.local/share/Orlenbrook/Keymarsh 2000/backups");
}

QString DefaultBackupFolder()
{
    // An installed program's folder is not the user's to write; backups then
    // go to a folder of the user's own.
    static const QString folder = [] {
        const QString program = ProgramFolder();
        if (!program.isEmpty() && QFileInfo(program).isWritable())
            return program;
        return BackupFallbackFolder();
    }();
    return folder;
}

} // namespace ProgramPlaces
