/*
 * Checks for a browser, then tries the start, and shows at most one box; a successful start shows
 * nothing.
 */
#include "common/BrowserLauncher.h"

#include "common/Prompts.h"
#include <QCoreApplication>

void OpenAddressOrReport(BrowserLauncher& browser, Prompts& prompts, const QString& address, const QString& notFound,
                         const QString& notStarted)
{
    if (!browser.IsBrowserFound()) {
        prompts.plain(QCoreApplication::translate("BrowserLauncher", "ERROR"), notFound);
        // Without this return the start would still be tried and could add a second box.
        return;
    }
    if (!browser.OpenAddress(address))
        prompts.plain(QCoreApplication::translate("BrowserLauncher", "ERROR"), notStarted);
}
