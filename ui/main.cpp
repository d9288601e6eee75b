#include "BrowserLauncher.h"
#include "HelpLauncher.h"
#include "ProcessGuard.h"
#include "ProgramIcon.h"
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
    if (window.StartMinimised()) {
        // A minimised window is not drawn until restored; the task bar shows the icon meanwhile.
        QApplication::setWindowIcon(ProgramIcon());
        window.showMinimized();
    } else {
        SetProgramIconAfterFirstPaint(window);
        window.show();
    }
    return app.exec();
}
