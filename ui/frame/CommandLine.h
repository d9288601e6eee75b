#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for.
struct CommandLineRequest {
    bool QuietStart = false;
    QString OpenAtStart; // a full path; empty when no file was named
};

// Arguments beginning with "@": "@QUIET" in any letter case starts minimised,
// "@path" names the document to open (relative to workingFolder); switches
// ("-", "/"), a bare "@" and other arguments are ignored.
CommandLineRequest ParseCommandLine(const QStringList& arguments, const QString& workingFolder);
