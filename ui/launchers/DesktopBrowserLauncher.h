#pragma once

#include "common/BrowserLauncher.h"

#include <QString>
#include <QStringList>

#include <optional>

// The browser the desktop names: the desktop entry that xdg-mime gives for
// https or text/html, else $BROWSER.
class DesktopBrowserLauncher : public BrowserLauncher {
public:
    bool IsBrowserFound() override;
    bool OpenAddress(const QString& address) override;

    // The address as handed to the browser: never a text a program could
    // take for an option (an address beginning with "-" gets a scheme).
    static QString SafeAddress(const QString& address);

    struct Command {
        QString program;
        QStringList arguments;
    };
    // The command line that opens address, or nullopt when no browser is known.
    std::optional<Command> CommandFor(const QString& address);

    // Splits a desktop entry's Exec value and puts address in place of its
    // %u/%U/%f/%F field code (or after the arguments when it has none).
    static std::optional<Command> ExecCommand(const QString& exec, const QString& address);

private:
    std::optional<QString> DesktopEntryExec();
    static std::optional<QString> BrowserVariable();
};
