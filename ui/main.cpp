#include "BrowserLauncher.h"
#include "HelpLauncher.h"
#include "ProcessGuard.h"
#include "Prompts.h"
#include "Settings.h"
#include "TMainForm.h"
#include "WindowLook.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    KeepSecretsOutOfCoreDumps();
    QApplication app(argc, argv);
    QApplication::setStyle(MakeKeeperStyle());
    QApplication::setApplicationName(QStringLiteral("Keymarsh"));
    QApplication::setOrganizationName(QStringLiteral("Orlenbrook"));

    QtPrompts prompts;
    SettingsStore store;
    ProcessHelpLauncher help;
    DesktopBrowserLauncher browser;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    TMainForm window(prompts, store, help, browser, arguments);
    CentreOnScreen(&window);
    if (window.StartMinimised())
        window.showMinimized();
    else
        window.show();
    return app.exec();
}
