#include "GuideTopics.h"
#include "HelpWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KeymarshHelp"));
    QApplication::setOrganizationName(QStringLiteral("Orlenbrook"));
    QApplication::setWindowIcon(Guide::ProgramIcon());

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    HelpWindow window(Guide::StartFor(arguments));
    window.show();
    return app.exec();
}
