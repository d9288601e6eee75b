/*
 * Takes the open document to paper: PrintFile handles the early exits and the print dialog, Print
 * lays out the table and runs the job. The table is built afresh for each job from the document
 * and the settings. The Page Setup dialog writes into those same settings, so nothing is passed
 * from it to the print. Order matters in Print: the page is measured before the columns are laid
 * out, and the orientation is set before painting begins.
 */
#include "printing/PrintCommands.h"

#include "core/CodePage.h"
#include "printing/PrintPainter.h"
#include "printing/TPageSetup.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrinter>

PrintCommands::PrintCommands(const AccountDocument& document, Settings& settings, Prompts& prompts,
                             KeeperWindow& window, std::unique_ptr<PrintSystem> system)
    : document_(document), settings_(settings), prompts_(prompts), window_(window),
      system_(system ? std::move(system) : std::make_unique<PrintSystem>())
{
}

PrintCommands::~PrintCommands() = default;

TPageSetup& PrintCommands::PageSetup()
{
    // The window's widget becomes the dialog's parent, and Qt deletes children with their parent,
    // so this plain pointer is not deleted here.
    if (!pageSetup_)
        pageSetup_ = new TPageSetup(settings_, window_.Widget());
    return *pageSetup_;
}

void PrintCommands::SettingsRead()
{
    // A dialog made later needs no call: its constructor reads the settings itself.
    if (pageSetup_)
        pageSetup_->SettingsRead();
}

void PrintCommands::Setup() { prompts_.exec(PageSetup()); }

PrintLayout::Table PrintCommands::TableToPrint() const
{
    PrintLayout::Table table;
    table.FileName = document_.FileName;
    table.Headings = {settings_.Custom1, settings_.Custom2, settings_.Custom3};
    // The boxes by position: the first ("Account") is kept as "Print User
    // Name", the second ("User Name") as "Print Password", the third
    // ("Password") as "Print URL".
    table.Printed = {settings_.PrintUserName, settings_.PrintPassword, settings_.PrintUrl};
    // Each row carries all three texts, ticked or not; Printed goes to LayOutColumns separately.
    table.Rows.reserve(document_.EntryCount());
    // In full, whatever the main window masks.
    for (int i = 0; i < document_.EntryCount(); ++i)
        table.Rows << PrintLayout::ColumnTexts{ToScreenText(document_.Accounts()[i]),
                                               ToScreenText(document_.UserNames()[i]),
                                               ToScreenText(document_.Passwords()[i])};
    return table;
}

PrintLayout::PageArea PrintCommands::MeasurePage(QPrinter& printer)
{
    // The paintable rectangle follows the printer's current orientation, so both are set in turn
    // on the caller's own printer and the one found here is put back. At 96 units an inch, a
    // printable width of 8 inches gives 768.
    const QPageLayout::Orientation chosen = printer.pageLayout().orientation();
    PrintLayout::PageArea area;
    printer.setPageOrientation(QPageLayout::Portrait);
    const QRect portrait = printer.pageLayout().paintRectPixels(printer.resolution());
    printer.setPageOrientation(QPageLayout::Landscape);
    const QRect landscape = printer.pageLayout().paintRectPixels(printer.resolution());
    printer.setPageOrientation(chosen);
    area.PortraitWidth = portrait.width();
    area.PortraitHeight = portrait.height();
    area.LandscapeWidth = landscape.width();
    area.LandscapeHeight = landscape.height();
    return area;
}

void PrintCommands::PrintFile()
{
    if (document_.FileName.isEmpty()) {
        window_.RunOpen(QCoreApplication::translate("PrintCommands", "Open"));
        return;
    }
    if (!system_->HasPrinter()) {
        prompts_.generalError(
            QCoreApplication::translate("PrintCommands", "There is no default printer currently selected"));
        return;
    }
    const std::unique_ptr<QPrinter> printer = system_->NewPrinter();
    printer->setDocName(QStringLiteral("Print ") + document_.FileName);
    if (!prompts_.print(*printer, window_.Widget()))
        return;
    Print(*printer);
}

void PrintCommands::Print(QPrinter& printer)
{
    const PrintLayout::Table table = TableToPrint();
    const PrintLayout::Columns columns =
        PrintLayout::LayOutColumns(MeasurePage(printer), PrintLayout::ColumnLengths(table.Rows), table.Printed);
    // Set in either case, whatever the print dialog chose.
    printer.setPageOrientation(columns.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Anything but Yes returns before the painter begins, so no job has been started by then.
    if (columns.OutOfRange
        && prompts_.message(MessageKind::Confirm,
                            QCoreApplication::translate("PrintCommands", "Out of range. Continue printing ?"),
                            {PromptButton::Yes, PromptButton::No})
               != PromptButton::Yes)
        return;

    const QString failed =
        QCoreApplication::translate("PrintCommands", "Cannot print on %1").arg(printer.printerName());
    QPainter painter;
    if (!painter.begin(&printer)) {
        prompts_.generalError(failed);
        return;
    }
    const bool drawn = PaintPages(painter, PrintLayout::PlaceTable(columns, table), PrintFont(settings_),
                                  [&printer] { return printer.newPage(); });
    // The abort comes before end(), because end() completes the job and could send out the pages
    // drawn so far.
    if (!drawn) {
        printer.abort();
        painter.end();
        prompts_.generalError(failed);
        return;
    }
    // Ending the painter finishes the job, so a failure can still turn up after every page was
    // drawn.
    if (!painter.end())
        prompts_.generalError(failed);
}
