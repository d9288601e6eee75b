#include "about/AboutCommands.h"

#include "about/SystemFacts.h"
#include "about/TAboutBox.h"
#include "common/BrowserLauncher.h"
#include "common/KeeperWindow.h"
#include "common/Prompts.h"

AboutCommands::AboutCommands(Prompts& prompts, BrowserLauncher& browser, KeeperWindow& window)
    : prompts_(prompts), browser_(browser), window_(window)
{
}

void AboutCommands::About()
{
    TAboutBox box(window_.Widget());
    box.SetSystemLine(SystemLine());
    box.SetMemoryLine(MemoryLine(TotalPhysicalMemory()));
    prompts_.exec(box);
}

void AboutCommands::HomePage()
{
    OpenAddressOrReport(browser_, prompts_, QString::fromLatin1(HomePageAddress),
                        QStringLiteral("Default browser not found"), QStringLiteral("Unable to open default browser"));
}
