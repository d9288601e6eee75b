#include "Kmtool.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    return RunKmtool(QCoreApplication::arguments().mid(1));
}
