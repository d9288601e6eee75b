#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Passwords never come from the command line. From a terminal they are asked
// on standard error without echo; otherwise each is one line of standard input.
class PasswordInput {
public:
    // The entered line; nullopt at end of input.
    std::optional<QString> Ask(const QString& prompt);
};
