#pragma once

#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include "core/AccountDocument.h"
#include "core/PrintLayout.h"
#include "printing/PrintSystem.h"
#include "settings/Settings.h"

#include <memory>

class QPrinter;
class QWidget;
class TPageSetup;

// The File menu's Print and Page Setup commands. Print puts the open document
// on paper as one table through the system's print dialog; the standing Page
// Setup dialog holds the titles, font and columns it uses. The main window
// forwards its handlers here.
class PrintCommands {
public:
    // system: where jobs go; the system's printers when null.
    PrintCommands(const AccountDocument& document, Settings& settings, Prompts& prompts, KeeperWindow& window,
                  std::unique_ptr<PrintSystem> system = nullptr);
    ~PrintCommands();

    // "&Print": a document without a file name runs the Open command instead.
    void PrintFile();
    // "Pag&e Setup": shows the dialog modally, whatever closes it.
    void Setup();
    // The one Page Setup dialog. Standing, but made at its first use: the
    // settings hold what it shows, so until then there is nothing to tell apart
    // (and start-up does not pay for it).
    TPageSetup& PageSetup();
    // The settings were read anew: a Page Setup already made follows them.
    void SettingsRead();

    // What the document and the page setup put on paper.
    PrintLayout::Table TableToPrint() const;
    // The printable area of printer in both orientations, in its device units.
    static PrintLayout::PageArea MeasurePage(QPrinter& printer);

private:
    // The job after the print dialog was confirmed.
    void Print(QPrinter& printer);

    const AccountDocument& document_;
    Settings& settings_;
    Prompts& prompts_;
    KeeperWindow& window_;
    std::unique_ptr<PrintSystem> system_;
    TPageSetup* pageSetup_ = nullptr;
};
