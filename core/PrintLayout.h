#pragma once

#include <QList>
#include <QString>

#include <array>

// Where each text of a printed document table stands. A print is one table of
// three columns (account name, user name, password) under the product title,
// the line "File : " with the document's path and a row of column titles. All
// quantities are integers in the printer's device units, and every division
// truncates toward zero. Pure arithmetic: the window side measures the page
// and draws what this places.
namespace PrintLayout {

// The columns in print order.
enum Column { Account = 0, UserName = 1, Password = 2 };
constexpr int ColumnCount = 3;
using ColumnTexts = std::array<QString, ColumnCount>;
using ColumnFlags = std::array<bool, ColumnCount>;
using ColumnValues = std::array<int, ColumnCount>;

// Every character counts 9 units wide, whatever the font and the resolution.
constexpr int CharWidth = 9;
// A portrait page is 45 line steps high; rows start at the fifth.
constexpr int LineSlots = 45;
constexpr int FirstRowSlot = 4;

// The printable area of the page, in each orientation.
struct PageArea {
    int PortraitWidth = 0; // W_p
    int PortraitHeight = 0;
    int LandscapeWidth = 0;
    int LandscapeHeight = 0;
    bool operator==(const PageArea&) const = default;
};

struct Columns {
    bool Landscape = false;
    int Step = 0;            // the line step: portrait height div 45, in both orientations
    int Width = 0;           // W: the printable width in the chosen orientation
    int Height = 0;          // the printable height in that orientation
    int Need = 0;            // 9 x the summed lengths of the printed columns
    bool OutOfRange = false; // Need > Width: the user is asked before printing
    ColumnValues X{};        // each column's left edge
    bool operator==(const Columns&) const = default;
};

// lengths: each column's greatest value length in characters (0 for an empty
// document). A column left out counts 0 in Need; the others keep their places.
Columns LayOutColumns(const PageArea& area, const ColumnValues& lengths,
                      const ColumnFlags& printed = {true, true, true});

// What goes on paper.
struct Table {
    QString Title = QStringLiteral("Keymarsh 2000");
    QString FileName;
    ColumnTexts Headings;
    ColumnFlags Printed{true, true, true};
    QList<ColumnTexts> Rows; // in document order
};

// Each column's greatest value length over the rows.
ColumnValues ColumnLengths(const QList<ColumnTexts>& rows);

// A text drawn with its top-left corner at (X, Y); headings bold and underlined.
struct PlacedText {
    int X = 0;
    int Y = 0;
    QString Text;
    bool Heading = false;
    bool operator==(const PlacedText&) const = default;
};
using Page = QList<PlacedText>;

// Rows that fit one page in the chosen orientation: slots 4 up to the last
// whole step of its height (41 on a portrait page). At least one.
int RowsPerPage(const Columns& columns);

// The pages of the print. Rows that do not fit continue on further pages, and
// every page repeats the title, the file line and the headings. Empty texts
// and the columns left out are not placed; with no column printed there are
// no rows either. Always at least one page.
QList<Page> PlaceTable(const Columns& columns, const Table& table);

} // namespace PrintLayout
