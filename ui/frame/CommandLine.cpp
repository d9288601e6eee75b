#include "CommandLine.h"

#include <QDir>

CommandLineRequest ParseCommandLine(const QStringList& arguments, const QString& workingFolder)
{
    CommandLineRequest request;
    for (const QString& argument : arguments) {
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
        if (upper == QLatin1String("QUIET"))
            request.QuietStart = true;
        else
            request.OpenAtStart = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(text));
    }
    return request;
}
