/*
 * Starts the guide viewer: a help or version request is answered on the console, otherwise the
 * command line is turned into a start page and one window shows it until closed. Translators go in
 * before the window is built, so its texts come out in the user's language.
 */
#include "GuideTopics.h"
#include "HelpWindow.h"

#include "KeymarshVersion.h"
#include "i18n/Translators.h"

#include <QApplication>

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
    // A result of 0 or more is the exit code. This runs ahead of QApplication, which needs a
    // display to start.
    if (const int answered = AnswerHelpOrVersion(argc, argv, Usage, "KeymarshHelp " KEYMARSH_VERSION); answered >= 0)
        return answered;

    QApplication app(argc, argv);
    InstallTranslators(app);
    QApplication::setApplicationName(QStringLiteral("KeymarshHelp"));
    // Its own desktop entry, so a Wayland desktop gives the window its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orlenbrook.KeymarshHelp"));
    QApplication::setOrganizationName(QStringLiteral("Orlenbrook"));
    QApplication::setWindowIcon(Guide::ProgramIcon());

    QStringList arguments = QApplication::arguments();
    // The first argument is the program's own name, not a topic.
    arguments.removeFirst();
    HelpWindow window(Guide::StartFor(arguments));
    window.show();
    return app.exec();
}
