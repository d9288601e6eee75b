#pragma once

#include <QStringList>

// Exit codes callers rely on.
namespace KmtoolExit {
constexpr int Done = 0;
constexpr int WrongPassword = 1;
// A merge from a base that kept both versions of an account: the conflict git reports.
constexpr int ConflictKept = 1;
constexpr int Usage = 2;
// Unreadable, malformed or unwritable file or output; a file another program
// changed meanwhile; an account an export cannot carry.
constexpr int FileProblem = 3;
constexpr int NotFound = 4;
} // namespace KmtoolExit

// Runs one kmtool command; args exclude the program name.
int RunKmtool(const QStringList& args);
