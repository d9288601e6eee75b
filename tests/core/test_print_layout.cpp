#include "core/PrintLayout.h"

#include <gtest/gtest.h>

namespace {

using namespace PrintLayout;

// A4 at 96 units an inch, as Qt measures a printer's printable area.
const PageArea A4{767, 1097, 1097, 767};
// A page whose widths are whole characters, for the equality edges.
const PageArea Even{765, 1098, 1098, 765};
// A width where the password column can start one character after the user names.
const PageArea Narrow{761, 1097, 1097, 761};

TEST(PrintLayout, ColumnsByTheEdgeCases)
{
    struct Case {
        const char* what;
        PageArea area;
        ColumnValues lengths;
        ColumnFlags printed;
        bool landscape;
        bool outOfRange;
        ColumnValues x;
    };
    const ColumnFlags all{true, true, true};
    const Case cases[] = {
        // No accounts: about a quarter, a half and three quarters of the width.
        {"empty document", A4, {0, 0, 0}, all, false, false, {191, 383, 574}},
        {"ordinary lengths", A4, {11, 7, 8}, all, false, false, {142, 352, 538}},
        {"need equals the portrait width", Even, {30, 30, 25}, all, false, false, {56, 247, 460}},
        {"need one character more turns the page", Even, {30, 30, 26}, all, true, false, {139, 414, 706}},
        {"need equals the landscape width", Even, {40, 40, 42}, all, true, false, {94, 369, 634}},
        {"need one character over the landscape width", Even, {40, 40, 43}, all, true, true, {94, 369, 630}},
        // Too wide: the user-name column starts left of the edge (truncated
        // toward zero, -253 / 2 = -126), the password column runs off the
        // right; only the account column is held at 0.
        {"too wide", A4, {100, 150, 100}, all, true, true, {0, -126, 372}},
        {"exact equality nudges", Narrow, {10, 21, 19}, all, false, false, {145, 286, 493}},
        {"a smaller password position stays", Narrow, {10, 21, 20}, all, false, false, {145, 286, 480}},
        {"a larger one stays", Narrow, {10, 21, 18}, all, false, false, {145, 286, 489}},
        // A column left out counts 0 in the need; the others keep their places.
        {"password left out keeps portrait", Even, {30, 30, 26}, {true, true, false}, false, false, {56, 247, 456}},
        {"account left out", A4, {100, 150, 100}, {false, true, true}, true, true, {0, -126, 372}},
        {"user names left out: no nudge", Narrow, {10, 21, 19}, {true, false, true}, false, false, {145, 286, 484}},
    };
    for (const Case& c : cases) {
        const Columns got = LayOutColumns(c.area, c.lengths, c.printed);
        EXPECT_EQ(got.Landscape, c.landscape) << c.what;
        EXPECT_EQ(got.OutOfRange, c.outOfRange) << c.what;
        EXPECT_EQ(got.Width, c.landscape ? c.area.LandscapeWidth : c.area.PortraitWidth) << c.what;
        EXPECT_EQ(got.X, c.x) << c.what;
        // The step always comes from the portrait height.
        EXPECT_EQ(got.Step, c.area.PortraitHeight / 45) << c.what;
    }
}

TEST(PrintLayout, RowsPerPage)
{
    // Slots 4 to 44 of a portrait page; the landscape page is shorter and
    // keeps the portrait step.
    EXPECT_EQ(RowsPerPage(LayOutColumns(A4, {10, 10, 10})), 41);
    EXPECT_EQ(RowsPerPage(LayOutColumns(A4, {50, 50, 50})), 767 / 24 - 4);
    EXPECT_EQ(RowsPerPage(LayOutColumns({4792, 6851, 6851, 4792}, {10, 10, 10})), 41);
    // A page too small for a row still takes one a page.
    EXPECT_EQ(RowsPerPage(LayOutColumns({100, 450, 450, 40}, {5, 5, 5})), 1);
}

Table Accounts(int n)
{
    Table t;
    t.FileName = QStringLiteral("/home/ann/keys.kmd");
    t.Headings = {QStringLiteral("Account"), QStringLiteral("User Name"), QStringLiteral("Password")};
    for (int i = 1; i <= n; ++i) {
        const QString k = QString::number(i).rightJustified(3, QLatin1Char('0'));
        t.Rows << ColumnTexts{"Account " + k, "user" + k, "pass" + k};
    }
    return t;
}

TEST(PrintLayout, EmptyDocumentPrintsTitleFileLineAndHeadings)
{
    const Table t = Accounts(0);
    const Columns c = LayOutColumns(A4, ColumnLengths(t.Rows));
    const QList<Page> pages = PlaceTable(c, t);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], (Page{
                            {(767 - 9 * 13) / 2, 24, "Keymarsh 2000", false},
                            {(767 - 9 * 25) / 2, 48, "File : /home/ann/keys.kmd", false},
                            {191, 72, "Account", true},
                            {383, 72, "User Name", true},
                            {574, 72, "Password", true},
                        }));
}

TEST(PrintLayout, RowsContinueOnPagesThatRepeatTheirHeads)
{
    const Table t = Accounts(60);
    const Columns c = LayOutColumns(A4, ColumnLengths(t.Rows));
    const QList<Page> pages = PlaceTable(c, t);
    ASSERT_EQ(pages.size(), 2);
    const Page head = pages[0].mid(0, 5);
    EXPECT_EQ(pages[1].mid(0, 5), head);
    ASSERT_EQ(pages[0].size(), 5 + 41 * 3);
    ASSERT_EQ(pages[1].size(), 5 + 19 * 3);
    // Row 1 at slot 4, row 41 at slot 44, row 42 at slot 4 of the next page.
    EXPECT_EQ(pages[0][5], (PlacedText{c.X[Account], 4 * 24, "Account 001", false}));
    EXPECT_EQ(pages[0][6], (PlacedText{c.X[UserName], 4 * 24, "user001", false}));
    EXPECT_EQ(pages[0][7], (PlacedText{c.X[Password], 4 * 24, "pass001", false}));
    EXPECT_EQ(pages[0].back(), (PlacedText{c.X[Password], 44 * 24, "pass041", false}));
    EXPECT_EQ(pages[1][5], (PlacedText{c.X[Account], 4 * 24, "Account 042", false}));
    EXPECT_EQ(pages[1].back(), (PlacedText{c.X[Password], 22 * 24, "pass060", false}));
    // Nothing below the printable height.
    for (const Page& page : pages)
        for (const PlacedText& text : page)
            EXPECT_LE(text.Y + c.Step, c.Height) << text.Text.toStdString();

    // 41 rows fill exactly one page.
    EXPECT_EQ(PlaceTable(c, Accounts(41)).size(), 1);
    EXPECT_EQ(PlaceTable(c, Accounts(42)).size(), 2);
}

TEST(PrintLayout, LeftOutColumnsAndEmptyTexts)
{
    Table t = Accounts(2);
    t.Headings[UserName].clear();
    t.Rows[1][UserName].clear();
    const Columns c = LayOutColumns(A4, ColumnLengths(t.Rows));
    Page page = PlaceTable(c, t)[0];
    // An empty heading prints nothing at its place; the rows still print.
    EXPECT_EQ(page.size(), 4 + 5);
    for (const PlacedText& text : page)
        EXPECT_FALSE(text.Text.isEmpty());
    EXPECT_EQ(page[3], (PlacedText{c.X[Password], 72, "Password", true}));
    EXPECT_EQ(page[5], (PlacedText{c.X[UserName], 96, "user001", false}));

    // A cleared box leaves its heading and cells out.
    t = Accounts(2);
    t.Printed = {true, true, false};
    page = PlaceTable(LayOutColumns(A4, ColumnLengths(t.Rows), t.Printed), t)[0];
    for (const PlacedText& text : page) {
        EXPECT_FALSE(text.Text.startsWith(QLatin1String("pass"))) << text.Text.toStdString();
        EXPECT_NE(text.Text, QLatin1String("Password"));
    }
    EXPECT_EQ(page.size(), 2 + 2 + 2 * 2);

    // No column at all: title and file line on one page.
    t = Accounts(60);
    t.Printed = {false, false, false};
    const QList<Page> pages = PlaceTable(LayOutColumns(A4, ColumnLengths(t.Rows), t.Printed), t);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].size(), 2);
}

TEST(PrintLayout, LengthsAreTheLongestValues)
{
    EXPECT_EQ(ColumnLengths({}), (ColumnValues{0, 0, 0}));
    EXPECT_EQ(ColumnLengths({{"ab", "", "xyz"}, {"a", "four", ""}}), (ColumnValues{2, 4, 3}));
}

} // namespace
