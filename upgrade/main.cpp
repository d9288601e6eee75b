/*
 * Answers --help and --version on the console; otherwise starts Qt, shows the upgrade form and
 * returns the event loop's result as the exit code.
 */
#include "FileOps.h"
#include "TForm1.h"
#include "Translators.h"
#include "UpgradePrompts.h"
#include "UpgradeTexts.h"

#include "KeymarshVersion.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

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
    // Answered before any window exists, so they need no display.
    for (int i = 1; i < argc; ++i) {
        // fputs and puts return a negative number on failure, so the exit code is 1 if writing
        // failed, else 0. The first matching option wins; other arguments are passed over here.
        if (std::strcmp(argv[i], "--help") == 0)
            return std::fputs(Usage, stdout) < 0;
        if (std::strcmp(argv[i], "--version") == 0)
            return std::puts("kmupgrade " KEYMARSH_VERSION) < 0;
    }

    QApplication app(argc, argv);
    // Done before the form is built, so texts looked up during its construction can be translated.
    InstallTranslators(app);
    QApplication::setApplicationName(UpgradeTexts::ProgramTitle);

    // Declared before the form because locals are destroyed in reverse order: both outlive it.
    QtUpgradePrompts prompts;
    PosixFileOps files;
    TForm1 form(prompts, files);
    form.show();
    return QApplication::exec();
}
