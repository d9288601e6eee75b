/*
 * Keeps secrets out of core dumps first, then passes the arguments after the program name to
 * RunKmtool.
 */
#include "cli/Kmtool.h"
#include "core/ProcessGuard.h"
#include "i18n/Translators.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    KeepSecretsOutOfCoreDumps();
    QCoreApplication app(argc, argv);
    InstallTranslators(app);
    return RunKmtool(QCoreApplication::arguments().mid(1));
}
