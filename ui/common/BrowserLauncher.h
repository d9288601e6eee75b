#pragma once

#include <QString>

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
};

// The browser launch every caller makes: asks for the browser first and opens
// address only when there is one. A failure is shown in a plain "ERROR" box
// with the caller's text: notFound when there is no browser, notStarted when
// it did not start.
void OpenAddressOrReport(BrowserLauncher& browser, Prompts& prompts, const QString& address, const QString& notFound,
                         const QString& notStarted);
