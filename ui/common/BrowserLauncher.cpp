#include "common/BrowserLauncher.h"

#include "common/Prompts.h"

void OpenAddressOrReport(BrowserLauncher& browser, Prompts& prompts, const QString& address, const QString& notFound,
                         const QString& notStarted)
{
    if (!browser.IsBrowserFound()) {
        prompts.plain(QStringLiteral("ERROR"), notFound);
        return;
    }
    if (!browser.OpenAddress(address))
        prompts.plain(QStringLiteral("ERROR"), notStarted);
}
