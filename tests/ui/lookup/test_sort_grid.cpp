/*
 * Checks SortGrid alone, with no main window: how it picks a column's kind, sorts whole rows,
 * reacts to header clicks and editing keys, and shows texts fetched from a callback. Grid fills it
 * with copied cells and gives each row its starting position as a tag, so the order of tags after
 * an action tells which rows moved where. The last two tests use a source instead, which is asked
 * by tag and column when a text is needed. They also hold on to strings the grid handed out, to
 * see through the shared buffers whether it overwrites them.
 */
#include "lookup/SortGrid.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

// A one-column grid (plus a tag column showing where each row came from).
struct Grid {
    SortGrid grid;

    // The starting position is stored twice, as the row's tag and as the text of its second cell,
    // so a test can tell whether both travel with the row. The grid is sized and shown because
    // header clicks need real positions.
    explicit Grid(const QStringList& cells)
    {
        QList<QStringList> rows;
        QList<int> tags;
        for (int i = 0; i < cells.size(); ++i) {
            rows.append({cells[i], QString::number(i)});
            tags.append(i);
        }
        grid.SetContent({"          Key", "          From"}, rows, tags);
        grid.resize(400, 300);
        grid.show();
    }

    QStringList Column(int column = 0) const
    {
        QStringList out;
        for (int r = 0; r < grid.RowCount(); ++r)
            out << grid.Cell(r, column);
        return out;
    }
    // Read from top to bottom, {1, 0, 2} means that the row which began second is now first.
    // Inserted rows appear as NoTag.
    QList<int> Tags() const
    {
        QList<int> out;
        for (int r = 0; r < grid.RowCount(); ++r)
            out << grid.RowTag(r);
        return out;
    }
    // Takes the middle of the section, well away from its borders, where a press would start a
    // resize and not a sort.
    QPoint HeaderPoint(int section) const
    {
        const QHeaderView* header = grid.horizontalHeader();
        return {header->sectionViewportPosition(section) + header->sectionSize(section) / 2, header->height() / 2};
    }
    // The event goes to the header's viewport, since that is the widget which receives the mouse
    // in a Qt item view.
    void ClickHeader(int section, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid.horizontalHeader()->viewport(), button, mods, HeaderPoint(section));
    }
};

// Written in the system's own short format, so the cell reads as a date on a machine with any
// regional settings.
QString DateCell(int y, int m, int d)
{
    return "  " + QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat);
}

QString TimeCell(int h, int m) { return "  " + QLocale::system().toString(QTime(h, m), QLocale::ShortFormat); }

struct SortRow {
    const char* name;
    QStringList cells;
    bool ascending;
    QList<int> order; // the rows' original positions after the sort
};

class SortGridOrder : public ::testing::TestWithParam<SortRow> {};

// Rows with equal keys must keep their order in both directions, so a descending sort is not just
// the ascending one reversed.
TEST_P(SortGridOrder, SortsStably)
{
    const SortRow& row = GetParam();
    Grid g(row.cells);
    g.grid.SortByColumn(0, row.ascending);
    EXPECT_EQ(g.Tags(), row.order);
    // Rows move whole: the second cell still names the row it came from.
    for (int r = 0; r < g.grid.RowCount(); ++r)
        EXPECT_EQ(g.grid.Cell(r, 1), QString::number(g.grid.RowTag(r)));
}

// The kind of column decides the order. 10, 9, 100 sort by value as 9, 10, 100, but one "abc"
// among them makes the column text, and then 10, 100, 9 is right because characters are compared.
// An empty cell has the same effect. Text is compared as capitals: "zoo" counts as "ZOO" and so
// comes before "[x]". Words such as nan and inf stay text, although number parsers often accept
// them.
INSTANTIATE_TEST_SUITE_P(
    SortGridCases, SortGridOrder,
    ::testing::Values(
        SortRow{"TextIgnoresCaseAsc", {"  bob", "  Alice", "  carol"}, true, {1, 0, 2}},
        SortRow{"TextIgnoresCaseDesc", {"  bob", "  Alice", "  carol"}, false, {2, 0, 1}},
        SortRow{"NumbersByValue", {"  10", "  9", "  100"}, true, {1, 0, 2}},
        SortRow{"NumbersByValueDesc", {"  10", "  9", "  100"}, false, {2, 0, 1}},
        SortRow{"OneTextCellMakesText", {"  10", "  9", "  100", "  abc"}, true, {0, 2, 1, 3}},
        SortRow{"EmptyCellMakesText", {"  10", "", "  9"}, true, {1, 0, 2}},
        SortRow{"NegativeAndFraction", {"  2.5", "  -1", "  -3"}, true, {2, 1, 0}},
        SortRow{"EqualKeysKeepOrderAsc", {"  x", "  a", "  X", "  a", "  x"}, true, {1, 3, 0, 2, 4}},
        SortRow{"EqualKeysKeepOrderDesc", {"  x", "  a", "  X", "  a", "  x"}, false, {0, 2, 4, 1, 3}},
        // Character codes: "[" (0x5B) lies between "Z" and "a", accented letters after all of them.
        SortRow{"CharacterCodesNotLocale", {"  \u00e9t\u00e9", "  zoo", "  [x]", "  Ab"}, true, {3, 1, 2, 0}},
        SortRow{"NamesAreNoNumbers", {"  nan", "  inf", "  5"}, true, {2, 1, 0}},
        SortRow{"DatesByValue", {DateCell(2030, 1, 1), DateCell(2010, 12, 5), DateCell(2020, 2, 3)}, true, {1, 2, 0}},
        SortRow{"TimesByValue", {TimeCell(9, 5), TimeCell(10, 0), TimeCell(8, 59)}, false, {1, 0, 2}}),
    [](const ::testing::TestParamInfo<SortRow>& info) { return std::string(info.param.name); });

// A column gets a special kind only when its cells all fit it. One blank cell, or a date beside a
// plain number or a time, makes it Text; a date beside a date with a time still counts as
// DateTime.
TEST(SortGrid, ColumnKinds)
{
    struct Case {
        QStringList cells;
        SortGrid::ColumnKind kind;
    };
    const QString date = DateCell(2024, 3, 1);
    const QString dateTime =
        "  " + QLocale::system().toString(QDateTime(QDate(2024, 3, 1), QTime(13, 5)), QLocale::ShortFormat);
    const Case cases[] = {
        {{"  1", "   22", "3"}, SortGrid::ColumnKind::Number},
        {{"  1", ""}, SortGrid::ColumnKind::Text},
        {{"  ", "  1"}, SortGrid::ColumnKind::Text},
        {{date, dateTime}, SortGrid::ColumnKind::DateTime},
        {{date, "  12"}, SortGrid::ColumnKind::Text},
        {{TimeCell(13, 5), TimeCell(7, 0)}, SortGrid::ColumnKind::Time},
        {{TimeCell(13, 5), date}, SortGrid::ColumnKind::Text},
        {{"  abc"}, SortGrid::ColumnKind::Text},
    };
    for (const Case& c : cases) {
        Grid g(c.cells);
        // The cells are printed on failure, as dates and times differ between machines.
        EXPECT_EQ(g.grid.KindOfColumn(0), c.kind) << c.cells.join('|').toStdString();
    }
}

// The right button does two things: it sorts downwards and then asks for the menu once. The left
// button must not ask for it.
TEST(SortGrid, LeftClickAscendsRightClickDescendsThenMenu)
{
    Grid g({"  bob", "  Alice", "  carol"});
    QSignalSpy menu(&g.grid, &QWidget::customContextMenuRequested);
    g.ClickHeader(0);
    EXPECT_EQ(g.Column(), (QStringList{"  Alice", "  bob", "  carol"}));
    EXPECT_EQ(menu.count(), 0);
    g.ClickHeader(0, Qt::RightButton);
    EXPECT_EQ(g.Column(), (QStringList{"  carol", "  bob", "  Alice"}));
    EXPECT_EQ(menu.count(), 1);
}

// A held modifier rules out sorting with either button. So does a change of section width between
// press and release, because that was a drag and not a click.
TEST(SortGrid, NoSortWithModifierOrAfterBorderDrag)
{
    for (auto mods : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        Grid g({"  b", "  a"});
        g.ClickHeader(0, Qt::LeftButton, mods);
        g.ClickHeader(0, Qt::RightButton, mods);
        EXPECT_EQ(g.Column(), (QStringList{"  b", "  a"}));
    }
    Grid g({"  b", "  a"});
    QWidget* header = g.grid.horizontalHeader()->viewport();
    QTest::mousePress(header, Qt::LeftButton, {}, g.HeaderPoint(0));
    g.grid.horizontalHeader()->resizeSection(0, 150); // what a drag of the border does
    // The middle is worked out anew, since the section is now 150 wide. The release still falls
    // inside section 0, so only the resize can prevent the sort.
    QTest::mouseRelease(header, Qt::LeftButton, {}, g.HeaderPoint(0));
    EXPECT_EQ(g.Column(), (QStringList{"  b", "  a"}));
    // The drag cancels just its own click; the next plain one sorts again.
    g.ClickHeader(0);
    EXPECT_EQ(g.Column(), (QStringList{"  a", "  b"}));
}

// The bar follows the row and not the position. Sorting c, a, b gives a, b, c, so the bar goes
// from row 0 to row 2 and that row number is reported once. Up then lands on b, which has tag 2.
TEST(SortGrid, SelectionBarMovesWithItsRowAndReportsIt)
{
    Grid g({"  c", "  a", "  b"});
    QSignalSpy selected(&g.grid, &SortGrid::cellSelected);
    EXPECT_EQ(g.grid.CurrentRow(), 0); // the bar stands on the first row
    EXPECT_EQ(selected.count(), 0);    // but nothing was selected
    g.grid.SortByColumn(0, true);
    EXPECT_EQ(g.grid.CurrentRow(), 2);
    EXPECT_EQ(g.grid.RowTag(g.grid.CurrentRow()), 0);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 2);
    QTest::keyClick(&g.grid, Qt::Key_Up);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(g.grid.RowTag(g.grid.CurrentRow()), 2);
}

// A sort would report the bar's row, so the absence of a signal shows that none took place. An
// empty grid has to take the click as well.
TEST(SortGrid, FewerThanTwoRowsNeverSort)
{
    Grid g({"  z"});
    QSignalSpy selected(&g.grid, &SortGrid::cellSelected);
    g.ClickHeader(0);
    EXPECT_EQ(selected.count(), 0);
    Grid empty({});
    empty.ClickHeader(0);
    EXPECT_EQ(empty.grid.RowCount(), 0);
}

TEST(SortGrid, EditingKeysChangeTheGridOnly)
{
    Grid g({"  a", "  b"});
    g.grid.setFocus();
    // New rows go in above the current one, so the empty row ends up between the two.
    g.grid.SetCurrentRow(1);
    QTest::keyClick(&g.grid, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(g.grid.RowCount(), 3);
    EXPECT_EQ(g.Column(), (QStringList{"  a", "", "  b"}));
    EXPECT_EQ(g.Tags(), (QList<int>{0, SortGrid::NoTag, 1}));

    QTest::keyClick(&g.grid, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(g.grid.ColumnCount(), 3);
    // The new column goes in at the front with an empty heading and moves Key to position 1; the
    // delete that follows takes away the same column.
    EXPECT_EQ(g.grid.HeaderText(0), "");
    EXPECT_EQ(g.grid.HeaderText(1), "          Key");
    QTest::keyClick(&g.grid, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g.grid.ColumnCount(), 2);
    EXPECT_EQ(g.grid.HeaderText(0), "          Key");

    // Rows go down to one, never to none; columns likewise.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&g.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(g.grid.RowCount(), 1);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&g.grid, Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(g.grid.ColumnCount(), 1);
}

// The row's empty cell makes the column text and sorts first. Row 0 of the original therefore ends
// at position 2, and RowOfTag has to find it there.
TEST(SortGrid, InsertedRowSortsWithTheOthersAndKeepsNoTag)
{
    Grid g({"  b", "  a"});
    g.grid.InsertRow(0);
    g.grid.SortByColumn(0, true);
    EXPECT_EQ(g.Tags(), (QList<int>{SortGrid::NoTag, 1, 0}));
    EXPECT_EQ(g.grid.RowOfTag(0), 2);
}

// A grid over a source holds no texts of its own, yet shows, sorts and edits
// as a grid of copies does; a row given a text keeps its own from then on.
TEST(SortGrid, SourcedRowsShowSortAndEditAsCopiesDo)
{
    const QStringList names = {"pear", "Apple", "fig", "apple"};
    // Equal counts for Apple and apple test stability: by number the order is 9, 9, 10, 100, with
    // Apple still ahead. Both lists are declared before the grid, whose callback refers to them.
    const QStringList counts = {"10", "9", "100", "9"};
    int asked = 0;
    SortGrid grid;
    grid.SetSourcedContent({"name", "count"}, int(names.size()), [&](int tag, int column) {
        ++asked;
        return column == 0 ? names.at(tag) : counts.at(tag);
    });
    // Reads each cell twice, through Cell and through the model that the view draws from, so the
    // two paths cannot drift apart unnoticed.
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < grid.RowCount(); ++r) {
            out << grid.Cell(r, c);
            EXPECT_EQ(grid.model()->data(grid.model()->index(r, c)).toString(), out.last());
        }
        return out;
    };
    EXPECT_EQ(asked, 0) << "nothing asked before it is shown";
    EXPECT_EQ(column(0), names);
    grid.SortByColumn(1, true); // numbers, stable
    EXPECT_EQ(column(0), (QStringList{"Apple", "apple", "pear", "fig"}));
    // After sorting, row and tag differ: row 0 now asks the source for tag 1. Passing the row
    // number on would show pear here.
    EXPECT_EQ(grid.RowTag(0), 1);
    grid.SortByColumn(0, false); // text, capitals first, stable
    EXPECT_EQ(column(0), (QStringList{"pear", "fig", "Apple", "apple"}));

    // Row 1 is fig at this point. Changing one cell gives the row its own texts, so its count is
    // copied from the source at the same time.
    grid.SetCell(1, 0, "date");
    EXPECT_FALSE(grid.RowIsSourced(1));
    EXPECT_TRUE(grid.RowIsSourced(0));
    EXPECT_EQ(column(0), (QStringList{"pear", "date", "Apple", "apple"}));
    EXPECT_EQ(grid.Cell(1, 1), "100"); // the rest of its row came along

    // Names are now in grid column 1, but the callback knows them only as column 0, so the shifted
    // number cannot be handed on as it is.
    grid.InsertColumn(0);
    EXPECT_EQ(column(1), (QStringList{"pear", "date", "Apple", "apple"}));
    EXPECT_EQ(column(2), (QStringList{"10", "100", "9", "9"}));
    grid.ForgetContent();
    EXPECT_EQ(grid.RowCount(), 0);
}

// What the view was given of a sourced cell is one text, asked once, whose
// buffer the grid overwrites when the source changes and when it forgets.
TEST(SortGrid, ShownSourcedTextsAreSharedAndWipedWhenLetGo)
{
    QStringList texts = {"  secret0", "  secret1"};
    int asked = 0;
    SortGrid grid;
    // The callback builds a separate buffer from the characters. Returning the list's string
    // itself would share its buffer, and the grid's overwriting would then reach into texts.
    grid.SetSourcedContent({"password"}, 2, [&](int tag, int) {
        ++asked;
        // A new buffer each time, as a document's conversion makes.
        return QString(texts.at(tag).constData(), texts.at(tag).size());
    });
    // Goes through the model, as the view does when it paints, so the text is fetched and kept as
    // it would be on screen.
    auto shown = [&](int row) { return grid.model()->data(grid.model()->index(row, 0)).toString(); };
    auto wiped = [](const QString& s) { return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isNull(); }); };

    // Shares its buffer with the text the grid keeps, which is what makes the later overwriting
    // visible from outside.
    const QString first = shown(0);
    const QString again = shown(0);
    EXPECT_EQ(first, "  secret0");
    EXPECT_TRUE(first.isSharedWith(again)) << "painting twice makes no second copy";
    EXPECT_EQ(asked, 1);

    texts[0] = "  other0";
    // The grid does not notice the new text by itself. This call makes it overwrite and drop what
    // it kept, so the next request asks the source again.
    grid.SourceChanged();
    EXPECT_TRUE(wiped(first)) << first.toStdString();
    EXPECT_EQ(shown(0), "  other0");

    // Both rows have been shown by now, so forgetting must overwrite two kept texts and not just
    // the latest.
    const QString second = shown(1);
    const QString other = shown(0);
    grid.ForgetContent();
    EXPECT_TRUE(wiped(second)) << second.toStdString();
    EXPECT_TRUE(wiped(other)) << other.toStdString();
    EXPECT_EQ(texts, (QStringList{"  other0", "  secret1"})) << "the source's own texts are left alone";
}

} // namespace
