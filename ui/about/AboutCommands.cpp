/*
 * Fills a fresh box with the machine's readings and runs it, or passes a fixed address with two
 * translated failure texts to the shared launch helper.
 */
#include "about/AboutCommands.h"

#include "about/SystemFacts.h"
#include "about/TAboutBox.h"
#include "common/BrowserLauncher.h"
#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include <QCoreApplication>

AboutCommands::AboutCommands(Prompts& prompts, BrowserLauncher& browser, KeeperWindow& window)
    : prompts_(prompts), browser_(browser), window_(window)
{
}

void AboutCommands::About()
{
    TAboutBox box(window_.Widget());
    // Both lines go in before the box runs, so a long system line has already widened it when it
    // appears.
    box.SetSystemLine(SystemLine());
    box.SetMemoryLine(MemoryLine(TotalPhysicalMemory()));
    prompts_.exec(box);
}

void AboutCommands::HomePage()
{
    OpenAddressOrReport(browser_, prompts_, QString::fromLatin1(HomePageAddress),
                        QCoreApplication::translate("AboutCommands", "Default browser not found"),
                        QCoreApplication::translate("AboutCommands", "Unable to open default browser"));
}
