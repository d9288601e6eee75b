/*
 * Turns the program's arguments into a start request or into a text to print. The two parsers are
 * independent, and neither changes the list: the first reads it to the end, so a later file
 * replaces an earlier one, while the second stops at its first match.
 */
#include "frame/CommandLine.h"

#include "KeymarshVersion.h"

#include <QDir>

CommandLineRequest ParseCommandLine(const QStringList& arguments, const QString& workingFolder)
{
    CommandLineRequest request;
    for (const QString& argument : arguments) {
        // The empty test must come first, because front() may not be called on an empty string.
        if (argument.isEmpty() || argument.front() == QLatin1Char('-') || argument.front() == QLatin1Char('/'))
            continue;
        if (argument.front() != QLatin1Char('@') || argument.size() < 2)
            continue;
        const QString text = argument.mid(1);
        // Upper-casing a to z only, so no locale can turn another word into it.
        QString upper = text;
        for (QChar& c : upper)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        // The whole word must match: "@quiet" sets QuietStart, while "@./quiet" names a file. From
        // /home/u, "@docs/../a.kmd" becomes /home/u/a.kmd; an absolute path ignores workingFolder.
        if (upper == QLatin1String("QUIET"))
            request.QuietStart = true;
        else
            request.OpenAtStart = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(text));
    }
    return request;
}

std::optional<QString> InformationRequested(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--help"))
            return UsageText();
        if (argument == QLatin1String("--version"))
            return QStringLiteral("Keymarsh " KEYMARSH_VERSION "\n");
    }
    // Matching is exact, so "--HELP" also ends here.
    return std::nullopt;
}

QString UsageText()
{
    return QStringLiteral("Usage: Keymarsh [@QUIET] [@FILE]\n"
                          "Keeps documents of up to 100 accounts, each a .kmd file locked with a password.\n"
                          "\n"
                          "  @QUIET     start with the window minimised (any letter case)\n"
                          "  @FILE      open the document FILE at start, after its password\n"
                          "  --help     show this help and exit\n"
                          "  --version  show the version and exit\n"
                          "\n"
                          "Of the other arguments only those that begin with @ are read; the rest are ignored.\n");
}
