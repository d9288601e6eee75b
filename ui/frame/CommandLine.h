#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for.
struct CommandLineRequest {
    bool QuietStart = false;
    QString OpenAtStart; // a full path; empty when no file was named
};

// Arguments beginning with "@": "@QUIET" in any letter case starts minimised,
// "@path" names the document to open (relative to workingFolder); switches
// ("-", "/"), a bare "@" and other arguments are ignored.
CommandLineRequest ParseCommandLine(const QStringList& arguments, const QString& workingFolder);

// "--help" or "--version" (the first of them given) asks for a text on
// standard output instead of a window; every other switch stays ignored.
std::optional<QString> InformationRequested(const QStringList& arguments);

// What "Keymarsh --help" prints.
QString UsageText();
