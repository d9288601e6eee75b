/*
 * Starts the help program: it answers the two text options from the raw arguments, or else sets up
 * the application, turns its arguments into a start page and runs the window until it closes. The
 * application object has to come before the translators, the icon and the window.
 */
#include "GuideTopics.h"
#include "HelpWindow.h"

#include "KeymarshVersion.h"
#include "Translators.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

const char* const Usage = "Usage: KeymarshHelp [@TOPIC]\n"
                          "Shows the user guide of Keymarsh 2000.\n"
                          "\n"
                          "  @TOPIC     open the guide's page on TOPIC, for example \"@Account Editor\"\n"
                          "  --help     show this help and exit\n"
                          "  --version  show the version and exit\n"
                          "\n"
                          "Without a topic, and for a topic the guide does not know, the contents are shown.\n";

} // namespace

int main(int argc, char* argv[])
{
    // Answered before any window exists, so they need no display.
    for (int i = 1; i < argc; ++i) {
        // fputs and puts return a negative number on failure, so the exit code is 1 when the text
        // could not be written and 0 otherwise.
        if (std::strcmp(argv[i], "--help") == 0)
            return std::fputs(Usage, stdout) < 0;
        if (std::strcmp(argv[i], "--version") == 0)
            return std::puts("KeymarshHelp " KEYMARSH_VERSION) < 0;
    }

    QApplication app(argc, argv);
    // The window's constructor translates its labels as it makes them, so the translators must be
    // in place before it.
    InstallTranslators(app);
    QApplication::setApplicationName(QStringLiteral("KeymarshHelp"));
    // Its own desktop entry, so a Wayland desktop gives the window its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orlenbrook.KeymarshHelp"));
    QApplication::setOrganizationName(QStringLiteral("Orlenbrook"));
    QApplication::setWindowIcon(Guide::ProgramIcon());

    QStringList arguments = QApplication::arguments();
    // The first entry is the program itself, not a topic.
    arguments.removeFirst();
    HelpWindow window(Guide::StartFor(arguments));
    window.show();
    return app.exec();
}
