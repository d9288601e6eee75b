/*
 * Answers the command-line options, or else hands the real dialogs and file operations to the
 * upgrade window and runs the event loop.
 */
#include "FileOps.h"
#include "TForm1.h"
#include "UpgradePrompts.h"
#include "UpgradeTexts.h"
#include "i18n/Translators.h"

#include "KeymarshVersion.h"

#include <QApplication>

namespace {

const char* const Usage = "Usage: kmupgrade\n"
                          "Replaces an installed Keymarsh and its help data HelpContents.hcs with the newer\n"
                          "copies file1.dat and file2.dat from the current folder; its window asks for the\n"
                          "folder of the installed program.\n"
                          "\n"
                          "  --help     show this help and exit\n"
                          "  --version  show the version and exit\n"
                          "\n"
                          "A program that belongs to an installed package is left alone: upgrade it with\n"
                          "the package manager.\n";

} // namespace

int main(int argc, char* argv[])
{
    // A negative result means go on to the window; any other is the exit code. This comes before
    // QApplication, so the options need no display.
    if (const int answered = AnswerHelpOrVersion(argc, argv, Usage, "kmupgrade " KEYMARSH_VERSION); answered >= 0)
        return answered;

    QApplication app(argc, argv);
    // Must precede the form, as text looked up earlier stays untranslated.
    InstallTranslators(app);
    QApplication::setApplicationName(UpgradeTexts::ProgramTitle);

    // The form keeps references to both objects, so they are declared first and destroyed after
    // it.
    QtUpgradePrompts prompts;
    PosixFileOps files;
    TForm1 form(prompts, files);
    form.show();
    return QApplication::exec();
}
