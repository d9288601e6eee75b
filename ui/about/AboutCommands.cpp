#include "AboutCommands.h"

#include "BrowserLauncher.h"
#include "Prompts.h"
#include "SystemFacts.h"
#include "TAboutBox.h"
#include <QCoreApplication>

AboutCommands::AboutCommands(Prompts& prompts, BrowserLauncher& browser, QWidget* window)
    : prompts_(prompts), browser_(browser), window_(window)
{
}

void AboutCommands::About()
{
    TAboutBox box(window_);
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
