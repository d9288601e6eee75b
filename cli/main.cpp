#include "Kmtool.h"
#include "ProcessGuard.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    KeepSecretsOutOfCoreDumps();
    QCoreApplication app(argc, argv);
    return RunKmtool(QCoreApplication::arguments().mid(1));
}
