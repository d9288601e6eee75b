/*
 * Finds the help program in the program's own folder and starts it as a separate process, doing
 * nothing when it is not an executable file.
 */
#include "HelpLauncher.h"

#include "Settings.h"

#include <QFileInfo>
#include <QProcess>

QString HelpLauncher::Parameter(const QString& topic)
{
    // For the topic "print" this gives "@print".
    return topic.isEmpty() ? QString() : QLatin1Char('@') + topic;
}

QString HelpLauncher::ProgramPath()
{
    return Settings::ProgramFolder() + QLatin1Char('/') + QLatin1String(ProgramName);
}

void ProcessHelpLauncher::OpenHelp(const QString& topic)
{
    const QString program = ProgramPath();
    const QFileInfo info(program);
    if (!info.isFile() || !info.isExecutable())
        return;
    // Started directly, never through a shell: the topic is one argument.
    QProcess::startDetached(program, {Parameter(topic)}, Settings::ProgramFolder());
}
