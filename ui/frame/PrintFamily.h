#pragma once

#include "AccountDocument.h"
#include "MainWindowLink.h"
#include "Settings.h"

#include <QString>

#include <cstddef>
#include <memory>

class Prompts;
class QPrinter;
class QWidget;

// The File menu's Print and Page Setup as the main window sees them.
class PrintFamily {
public:
    virtual ~PrintFamily() = default;
    // "&Print".
    virtual void PrintFile() = 0;
    // "Pag&e Setup".
    virtual void Setup() = 0;
    // The settings were read anew.
    virtual void SettingsRead() = 0;
};

// What the printing family offers the rest of the program. It lives in a
// module of its own (printing/PrintModule.cpp), loaded at the first Print or
// Page Setup: Qt's print support costs 0.3 MB and 1 ms at every start, and
// most starts never print.
struct PrintEntries {
    std::unique_ptr<PrintFamily> (*Make)(const AccountDocument& document, Settings& settings, Prompts& prompts,
                                         MainWindowLink link, QWidget* window);
    // The system's print dialog for printer; true when confirmed.
    bool (*RunPrintDialog)(QPrinter& printer, QWidget* parent);
};

// What both sides must agree on: a module of another build (an upgrade that
// replaced the program alone) is refused instead of being called.
constexpr std::size_t PrintBoundaryLayout =
    sizeof(PrintEntries) + (sizeof(MainWindowLink) << 8) + (sizeof(AccountDocument) << 20) + (sizeof(Settings) << 32);

// The entries to use instead of the module's (a program that links the
// printing family in, such as the tests).
void UsePrintEntries(const PrintEntries* entries);

// The entries, loading the module at the first call; null when it cannot be
// loaded, with the path it was looked for at in *modulePath.
const PrintEntries* LoadPrintEntries(QString* modulePath = nullptr);

// Where the program looks for the module: a fixed place relative to the
// program's own file (lib/keymarsh/ beside bin/), never a path from the
// environment.
QString PrintModulePath();
