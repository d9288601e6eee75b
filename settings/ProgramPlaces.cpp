/*
 * Works out folder paths from the application object, the environment and Qt's standard locations;
 * nothing is created here.
 */
#include "settings/ProgramPlaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramPlaces {

QString ProgramFolder()
{
    // Without an application object Qt cannot tell the folder, so the answer is empty.
    if (!QCoreApplication::instance())
        return {};
    return QDir::cleanPath(QCoreApplication::applicationDirPath());
}

QString DefaultBackupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Orlenbrook/Keymarsh 2000/backups");
}

QString MergeBaseFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // An unset or empty variable is not an absolute path either, so it takes this branch too.
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state) + QStringLiteral("/keymarsh/bases");
}

QString FileDialogFolder()
{
    // A documents folder that is configured but missing on disk is passed over for the home
    // folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir::cleanPath(documents);
    return QDir::homePath();
}

} // namespace ProgramPlaces
