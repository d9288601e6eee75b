#include "core/PrintLayout.h"

#include <algorithm>

namespace PrintLayout {

Columns LayOutColumns(const PageArea& area, const ColumnValues& lengths, const ColumnFlags& printed)
{
    Columns c;
    c.Step = area.PortraitHeight / LineSlots;
    for (int i = 0; i < ColumnCount; ++i)
        if (printed[i])
            c.Need += CharWidth * lengths[i];
    // Only a strictly greater need turns the page, and only a strictly greater
    // need than the turned width asks.
    c.Landscape = c.Need > area.PortraitWidth;
    c.Width = c.Landscape ? area.LandscapeWidth : area.PortraitWidth;
    c.Height = c.Landscape ? area.LandscapeHeight : area.PortraitHeight;
    c.OutOfRange = c.Need > c.Width;

    const int w = c.Width;
    const int a = CharWidth * lengths[Account];
    const int u = CharWidth * lengths[UserName];
    const int p = CharWidth * lengths[Password];
    // Centred in the left half, on the page, and in the right half; only the
    // account column is held at the edge.
    c.X[Account] = std::max(0, (w / 2 - a) / 2);
    c.X[UserName] = (w - u) / 2;
    c.X[Password] = (w / 2 - p) / 2 + w / 2;
    // The one nudge: a password column that would start exactly one character
    // after the user names moves one more, so the two never read as one.
    if (printed[UserName] && printed[Password] && c.X[Password] == c.X[UserName] + u + CharWidth)
        c.X[Password] = c.X[UserName] + u + 2 * CharWidth;
    return c;
}

ColumnValues ColumnLengths(const QList<ColumnTexts>& rows)
{
    ColumnValues lengths{};
    for (const ColumnTexts& row : rows)
        for (int i = 0; i < ColumnCount; ++i)
            lengths[i] = std::max(lengths[i], int(row[i].size()));
    return lengths;
}

int RowsPerPage(const Columns& columns)
{
    if (columns.Step <= 0)
        return 1;
    return std::max(1, columns.Height / columns.Step - FirstRowSlot);
}

namespace {

void Place(Page& page, int x, int y, const QString& text, bool heading = false)
{
    if (!text.isEmpty())
        page << PlacedText{x, y, text, heading};
}

int Centred(const Columns& c, const QString& text) { return (c.Width - CharWidth * int(text.size())) / 2; }

} // namespace

QList<Page> PlaceTable(const Columns& columns, const Table& table)
{
    const bool anyColumn = std::find(table.Printed.begin(), table.Printed.end(), true) != table.Printed.end();
    const qsizetype rows = anyColumn ? table.Rows.size() : 0;
    const int perPage = RowsPerPage(columns);
    const qsizetype pageCount = std::max<qsizetype>(1, (rows + perPage - 1) / perPage);
    const int step = columns.Step;
    const QString fileLine = QStringLiteral("File : ") + table.FileName;

    QList<Page> pages;
    for (qsizetype p = 0; p < pageCount; ++p) {
        Page page;
        Place(page, Centred(columns, table.Title), step, table.Title);
        Place(page, Centred(columns, fileLine), 2 * step, fileLine);
        for (int i = 0; i < ColumnCount; ++i)
            if (table.Printed[i])
                Place(page, columns.X[i], 3 * step, table.Headings[i], true);
        const qsizetype first = p * perPage;
        const qsizetype last = std::min(rows, first + perPage);
        for (qsizetype r = first; r < last; ++r) {
            const int y = int(FirstRowSlot + (r - first)) * step;
            for (int i = 0; i < ColumnCount; ++i)
                if (table.Printed[i])
                    Place(page, columns.X[i], y, table.Rows[r][i]);
        }
        pages << page;
    }
    return pages;
}

} // namespace PrintLayout
