#include "FileOps.h"
#include "TForm1.h"
#include "UpgradePrompts.h"
#include "UpgradeTexts.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(UpgradeTexts::ProgramTitle);

    QtUpgradePrompts prompts;
    PosixFileOps files;
    TForm1 form(prompts, files);
    form.show();
    return QApplication::exec();
}
