#include "printing/PrintSystem.h"

#include <QPrinter>
#include <QPrinterInfo>

bool PrintSystem::HasPrinter() const { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

std::unique_ptr<QPrinter> PrintSystem::NewPrinter() const
{
    // Device units at 96 an inch, the unit the layout's fixed 9 units a
    // character was made for; at a printer's own resolution (1200 for the PDF
    // queue) the columns would squeeze together.
    return std::make_unique<QPrinter>(QPrinter::ScreenResolution);
}
