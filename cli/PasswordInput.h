#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Passwords never come from the command line. From a terminal they are asked
// on standard error without echo; otherwise each is one line of standard input,
// or of the file descriptor the user named (a merge driver's standard input is
// not its own to read).
class PasswordInput {
public:
    PasswordInput() = default;
    explicit PasswordInput(int fd) : fd_(fd) {}
    // The entered line; nullopt at end of input.
    std::optional<QString> Ask(const QString& prompt);

private:
    int fd_ = -1;
};
