/*
 * Shields core dumps before anything else runs, then installs translations and starts the command.
 */
#include "Kmtool.h"
#include "ProcessGuard.h"
#include "Translators.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    KeepSecretsOutOfCoreDumps();
    QCoreApplication app(argc, argv);
    InstallTranslators(app);
    return RunKmtool(QCoreApplication::arguments().mid(1));
}
