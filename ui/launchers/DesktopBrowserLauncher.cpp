/*
 * Finds the desktop's default web browser and starts it detached on an address. OpenAddress guards
 * the text through SafeAddress and hands it to CommandFor, which asks xdg-mime for a desktop
 * entry, turns the entry's Exec value into a program and arguments, and falls back to $BROWSER
 * when that gives nothing runnable. IsBrowserFound walks the same path with an empty address and
 * starts no browser. Nothing is cached, so each call queries the desktop afresh and blocks its
 * caller while xdg-mime runs.
 */
#include "launchers/DesktopBrowserLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString DesktopBrowserLauncher::SafeAddress(const QString& address)
{
    // The address is handed over as one argument, unchecked, except that it
    // must never become a browser flag.
    QString text = address.trimmed();
    if (text.startsWith(QLatin1Char('-')))
        text = QStringLiteral("http://") + text;
    return text;
}

namespace {

std::optional<QString> FindExecutable(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    // A name with a slash is a path and is checked as it stands; a bare name is searched for in
    // PATH.
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
        return std::nullopt;
    }
    const QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty())
        return std::nullopt;
    return found;
}

QString XdgMimeDefault(const QString& type)
{
    // The waits bound how long a stuck helper holds up the caller: about 2 + 3 + 1 seconds at
    // worst, and DesktopEntryExec may ask twice. A failed start or a timeout gives an empty
    // string, which FindDesktopEntry turns down.
    QProcess p;
    p.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!p.waitForStarted(2000))
        return {};
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return {};
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString FindDesktopEntry(const QString& id)
{
    // Only a bare file name is accepted, so an id cannot lead out of the application folders.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return {};
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& dir : dirs) {
        const QString path = dir + QLatin1Char('/') + id;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QString ExecOfEntry(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        // Other groups of an entry, such as its actions, can have an Exec of their own, so only
        // lines under the main heading count.
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return {};
}

// Desktop entry quoting: double quotes group, a backslash escapes the next
// character inside them.
QStringList SplitExec(const QString& exec)
{
    QStringList words;
    QString word;
    // inWord is kept apart from the text in word so that "" still yields an empty argument. Quotes
    // may also open inside a word: a"b c"d is the single word ab cd.
    bool quoted = false, inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                word += exec.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
        } else if (c == QLatin1Char('"')) {
            quoted = inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

} // namespace

std::optional<DesktopBrowserLauncher::Command> DesktopBrowserLauncher::ExecCommand(const QString& exec,
                                                                                   const QString& address)
{
    const QStringList words = SplitExec(exec);
    if (words.isEmpty())
        return std::nullopt;
    Command command;
    // Lets the address in once: "app --new %u %F" gives the arguments --new and the address, and
    // the second code is dropped.
    bool placed = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        if (w == QLatin1String("%u") || w == QLatin1String("%U") || w == QLatin1String("%f")
            || w == QLatin1String("%F")) {
            if (!placed)
                command.arguments << address;
            placed = true;
            continue;
        }
        if (w == QLatin1String("%i") || w == QLatin1String("%c") || w == QLatin1String("%k"))
            continue;
        QString arg = w;
        // Done after the field codes are tested, so "%%u" ends as a literal "%u" and is not
        // replaced by the address.
        arg.replace(QLatin1String("%%"), QLatin1String("%"));
        if (i == 0)
            command.program = arg;
        else
            command.arguments << arg;
    }
    if (!placed)
        command.arguments << address;
    const std::optional<QString> program = FindExecutable(command.program);
    if (!program)
        return std::nullopt;
    command.program = *program;
    return command;
}

std::optional<QString> DesktopBrowserLauncher::DesktopEntryExec()
{
    for (const QString& type : {QStringLiteral("x-scheme-handler/https"), QStringLiteral("text/html")}) {
        const QString entry = FindDesktopEntry(XdgMimeDefault(type));
        if (entry.isEmpty())
            continue;
        const QString exec = ExecOfEntry(entry);
        if (!exec.isEmpty())
            return exec;
    }
    return std::nullopt;
}

std::optional<QString> DesktopBrowserLauncher::BrowserVariable()
{
    const QString value = qEnvironmentVariable("BROWSER");
    for (const QString& candidate : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (const std::optional<QString> program = FindExecutable(candidate.trimmed()))
            return program;
    }
    return std::nullopt;
}

std::optional<DesktopBrowserLauncher::Command> DesktopBrowserLauncher::CommandFor(const QString& address)
{
    // An entry whose program cannot be found yields no command, so $BROWSER still gets its turn.
    if (const std::optional<QString> exec = DesktopEntryExec())
        if (std::optional<Command> command = ExecCommand(*exec, address))
            return command;
    if (const std::optional<QString> program = BrowserVariable())
        return Command{*program, {address}};
    return std::nullopt;
}

bool DesktopBrowserLauncher::IsBrowserFound() { return CommandFor(QString()).has_value(); }

bool DesktopBrowserLauncher::OpenAddress(const QString& address)
{
    const std::optional<Command> command = CommandFor(SafeAddress(address));
    if (!command)
        return false;
    // True means that the process started, not that the page opened.
    return QProcess::startDetached(command->program, command->arguments);
}
