#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Prompts;

// Opens a web address in the desktop's default browser. Tests swap in a
// recorder.
class BrowserLauncher {
public:
    virtual ~BrowserLauncher() = default;
    // Whether the desktop names a browser whose program exists.
    virtual bool IsBrowserFound() = 0;
    // Starts that browser on address, detached; true when the start succeeded.
    virtual bool OpenAddress(const QString& address) = 0;

    // The address as handed to the browser: never a text a program could
    // take for an option (an address beginning with "-" gets a scheme).
    static QString SafeAddress(const QString& address);
};

// The browser launch every caller makes: asks for the browser first and opens
// address only when there is one. A failure is shown in a plain "ERROR" box
// with the caller's text: notFound when there is no browser, notStarted when
// it did not start.
void OpenAddressOrReport(BrowserLauncher& browser, Prompts& prompts, const QString& address, const QString& notFound,
                         const QString& notStarted);

// The browser the desktop names: the desktop entry that xdg-mime gives for
// https or text/html, else $BROWSER.
class DesktopBrowserLauncher : public BrowserLauncher {
public:
    bool IsBrowserFound() override;
    bool OpenAddress(const QString& address) override;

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
