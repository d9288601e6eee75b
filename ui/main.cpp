#include "common/HiddenText.h"
#include "common/ProgramIcon.h"
#include "common/Prompts.h"
#include "common/WindowLook.h"
#include "core/ProcessGuard.h"
#include "frame/CommandLine.h"
#include "frame/SingleInstance.h"
#include "frame/TMainForm.h"
#include "i18n/Translators.h"
#include "launchers/DesktopBrowserLauncher.h"
#include "launchers/ProcessHelpLauncher.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Answered before any window exists, so they need no display.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    if (const std::optional<QString> text = InformationRequested(given)) {
        std::fputs(text->toLocal8Bit().constData(), stdout);
        return 0;
    }

    KeepSecretsOutOfCoreDumps();
    QApplication app(argc, argv);
    KeepHiddenTextOffTheBus();
    InstallTranslators(app);
    QApplication::setStyle(MakeKeeperStyle());
    QApplication::setApplicationName(QStringLiteral("Keymarsh"));
    QApplication::setOrganizationName(QStringLiteral("Orlenbrook"));
    // The desktop entry's id: a Wayland desktop ties the window to the entry's name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orlenbrook.Keymarsh"));

    QtPrompts prompts;
    SettingsStore store;
    ProcessHelpLauncher help;
    DesktopBrowserLauncher browser;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    // A keeper of this user's runs on this display already: it takes over.
    SingleInstance instance(SingleInstance::DefaultPath());
    if (instance.HandOver(arguments, QDir::currentPath()))
        return 0;
    instance.Listen();

    TMainForm window(prompts, store, help, browser, arguments);
    QObject::connect(&instance, &SingleInstance::startedAgain, &window, &TMainForm::StartedAgain);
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
