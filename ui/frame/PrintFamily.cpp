/*
 * Finds the printing entries once and hands the same answer to later callers. The two variables
 * hold that answer, and UsePrintEntries can set it beforehand so that no module is loaded.
 */
#include "PrintFamily.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

const PrintEntries* chosen = nullptr;
bool tried = false;

} // namespace

void UsePrintEntries(const PrintEntries* entries)
{
    chosen = entries;
    // Passing null forgets the answer, so the next LoadPrintEntries tries the module again.
    tried = entries != nullptr;
}

QString PrintModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QLatin1String(KEYMARSH_PRINT_MODULE));
}

const PrintEntries* LoadPrintEntries(QString* modulePath)
{
    const QString path = PrintModulePath();
    if (modulePath)
        *modulePath = path;
    if (tried)
        return chosen;
    // Set before the attempt, so a failure is remembered too and later calls return null at once.
    tried = true;
    // Never unloaded: the family's objects and Qt's print support stay in use.
    void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return nullptr;
    using EntriesFunction = const PrintEntries* (*)(const char* version, std::size_t layout);
    auto entries = reinterpret_cast<EntriesFunction>(dlsym(module, "keymarsh_print_entries"));
    chosen = entries ? entries(KEYMARSH_VERSION, PrintBoundaryLayout) : nullptr;
    return chosen;
}
