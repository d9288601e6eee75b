/*
 * Launches the help program as a detached process: OpenHelp settles the folder, builds the
 * program's path and its single argument from the static helpers, and starts it only if the file
 * can be run.
 */
#include "launchers/ProcessHelpLauncher.h"

#include "settings/ProgramPlaces.h"

#include <QFileInfo>
#include <QProcess>

QString ProcessHelpLauncher::Parameter(const QString& topic)
{
    return topic.isEmpty() ? QString() : QLatin1Char('@') + topic;
}

QString ProcessHelpLauncher::ProgramPath(const QString& folder)
{
    return (folder.isEmpty() ? ProgramPlaces::ProgramFolder() : folder) + QLatin1Char('/') + QLatin1String(ProgramName);
}

void ProcessHelpLauncher::OpenHelp(const QString& topic)
{
    // Resolved here because the folder is also the new process's working directory.
    const QString folder = folder_.isEmpty() ? ProgramPlaces::ProgramFolder() : folder_;
    const QString program = ProgramPath(folder);
    const QFileInfo info(program);
    // A directory can carry the execute permission too, so both tests are needed.
    if (!info.isFile() || !info.isExecutable())
        return;
    // Started directly, never through a shell: the topic is one argument.
    QProcess::startDetached(program, {Parameter(topic)}, folder);
}
