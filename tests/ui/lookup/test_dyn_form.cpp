#include "lookup/TDynForm.h"

#include "RecordingLaunchers.h"
#include "ScriptedPrompts.h"
#include "core/AccountDocument.h"
#include "lookup/SortGrid.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QWindow>

namespace {

// The values fill the entry by position, in the same order as the grid's columns: account, user
// name, password, address, description.
AccountEntry Entry(const char* name, const char* user, const char* password, const char* url = "",
                   const char* description = "")
{
    return {name, user, password, url, description};
}

// Builds and shows the form over a given list of accounts. The document is filled and named before
// the form is set up, as the rows and the window title come from it.
struct ViewAll {
    AccountDocument document;
    ScriptedPrompts prompts;
    RecordingBrowserLauncher browser;
    // Declared last because it is given the three objects above: it is then destroyed first, while
    // they still exist.
    std::unique_ptr<TDynForm> form;

    explicit ViewAll(const QList<AccountEntry>& entries)
    {
        document.ReplaceEntries(entries);
        document.FileName = "/home/u/mine.kmd";
        form = std::make_unique<TDynForm>(document, prompts, browser);
        form->SetUpViewAll();
        form->show();
    }
    SortGrid& grid() { return *form->SortGrid1; }
    // Reads the cells from top to bottom as the grid now stands, so the result reflects sorting,
    // hiding and inserted rows.
    QStringList Column(int column)
    {
        QStringList out;
        for (int r = 0; r < grid().RowCount(); ++r)
            out << grid().Cell(r, column);
        return out;
    }
    // The left button sorts ascending and the right one descending. The click lands 5 pixels
    // inside the section's left edge and goes to the viewport, which is the widget that receives a
    // header's mouse events.
    void ClickHeader(int section, Qt::MouseButton button = Qt::LeftButton)
    {
        QHeaderView* header = grid().horizontalHeader();
        const QPoint at(header->sectionViewportPosition(section) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), button, {}, at);
    }
    // Clicks the middle of the row's first cell, which also makes the selection that Visit needs.
    // The row must be in view for the position to be valid.
    void ClickRow(int row)
    {
        const QRect cell = grid().visualRect(grid().model()->index(row, 0));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    }
};

// The order is sorted neither by account nor by user name, so a sort is visible: both give bank,
// mail, shop. bank has no address, and only shop has a description.
const QList<AccountEntry> kThree = {
    Entry("mail", "bob", "pw-mail", "https://mail.example"),
    Entry("bank", "Alice", "pw-bank", ""),
    Entry("shop", "carol", "pw-shop", "https://shop.example", "groceries"),
};

TEST(ViewAll, FillsHeaderAndOneRowPerAccountInDocumentOrder)
{
    ViewAll v(kThree);
    EXPECT_EQ(v.form->windowTitle(), "/home/u/mine.kmd");
    EXPECT_TRUE(v.form->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(v.form->Memo1->isVisible());
    EXPECT_TRUE(v.form->Label1->isVisible());
    EXPECT_EQ(v.form->Label1->text(), "Best viewed on 800 x 600 pixels monitor - Click on a column header to sort");
    ASSERT_EQ(v.grid().ColumnCount(), 5);
    const QStringList headers = {"          Account", "          User Name", "          Password",
                                 "          Web Site Address", "          Description"};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(v.grid().HeaderText(c), headers[c]);
    ASSERT_EQ(v.grid().RowCount(), 3);
    EXPECT_EQ(v.Column(0), (QStringList{"  mail", "  bank", "  shop"}));
    EXPECT_EQ(v.Column(2), (QStringList{"  pw-mail", "  pw-bank", "  pw-shop"}));
    // Each text carries two leading blanks, so an empty field reads as two blanks, while a cell of
    // an inserted row is truly empty.
    EXPECT_EQ(v.Column(3), (QStringList{"  https://mail.example", "  ", "  https://shop.example"}));
    EXPECT_EQ(v.Column(4), (QStringList{"  ", "  ", "  groceries"}));
    EXPECT_EQ(v.grid().columnWidth(0), 110);
    EXPECT_EQ(v.grid().columnWidth(3), 200);
    EXPECT_EQ(v.grid().verticalHeader()->defaultSectionSize(), 18);
}

TEST(ViewAll, LayoutFollowsTheWindowSize)
{
    ViewAll v(kThree);
    // At 700 by 500 the grid measures 687 by 487, the hint's top is at 484, and the description
    // column alone is as wide as the window.
    v.form->resize(700, 500);
    EXPECT_EQ(v.grid().geometry(), QRect(0, 0, 700 - 13, 500 - 13));
    EXPECT_EQ(v.grid().columnWidth(4), 700);
    EXPECT_EQ(v.form->Label1->y(), 500 - 16);
}

TEST(ViewAll, HeaderClicksSortTheGridNotTheDocument)
{
    ViewAll v(kThree);
    v.ClickHeader(1);
    EXPECT_EQ(v.Column(1), (QStringList{"  Alice", "  bob", "  carol"}));
    v.ClickHeader(1, Qt::RightButton);
    EXPECT_EQ(v.Column(1), (QStringList{"  carol", "  bob", "  Alice"}));
    // Whole rows move together: carol, bob and Alice bring shop, mail and bank with them.
    EXPECT_EQ(v.Column(0), (QStringList{"  shop", "  mail", "  bank"}));
    EXPECT_EQ(v.document.Accounts(), (QList<QByteArray>{"mail", "bank", "shop"}));
    EXPECT_FALSE(v.document.Modified);
}

TEST(ViewAll, HideThenSortThenUnhideShowsEachRowsOwnPassword)
{
    ViewAll v(kThree);
    v.form->HidePassword1->trigger();
    EXPECT_TRUE(v.form->HidePassword1->isChecked());
    EXPECT_EQ(v.Column(2), (QStringList(3, "<invisible>")));
    // Sorting gives bank, mail, shop, and the inserted row then pushes mail to row 2 and shop to
    // row 3. Row numbers no longer match the document, so passwords must be restored by account,
    // not by position.
    v.ClickHeader(0);
    v.grid().InsertRow(1); // a row of no account is left alone
    v.form->HidePassword1->trigger();
    EXPECT_FALSE(v.form->HidePassword1->isChecked());
    EXPECT_EQ(v.Column(0), (QStringList{"  bank", "", "  mail", "  shop"}));
    EXPECT_EQ(v.Column(2), (QStringList{"  pw-bank", "", "  pw-mail", "  pw-shop"}));
}

// A row given its own text (the grid is editable) and the rows still shown
// from the document hide, sort and show their passwords alike, in the grid's
// texts and in what it paints.
TEST(ViewAll, HideAndSortActAlikeOnEditedAndDocumentRows)
{
    ViewAll v(kThree);
    // Row 0 is mail. SetCell stores the text as given, so the two leading blanks are written out
    // here.
    v.grid().SetCell(0, 1, "  zed");
    v.form->HidePassword1->trigger();
    EXPECT_EQ(v.Column(2), (QStringList(3, "<invisible>")));
    // The edited name counts in the sort: mail, now under zed, goes last, and its password must
    // appear last when shown again.
    v.ClickHeader(1);
    EXPECT_EQ(v.Column(1), (QStringList{"  Alice", "  carol", "  zed"}));
    v.form->HidePassword1->trigger();
    EXPECT_EQ(v.Column(2), (QStringList{"  pw-bank", "  pw-shop", "  pw-mail"}));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(v.grid().model()->data(v.grid().model()->index(r, c)).toString(), v.grid().Cell(r, c));
}

TEST(ViewAll, HideFollowsAMovedPasswordColumn)
{
    ViewAll v(kThree);
    // The new first column moves the passwords from column 2 to column 3; Hide has to find them
    // there and leave the empty column alone.
    v.grid().InsertColumn(0);
    v.form->Hide();
    EXPECT_EQ(v.Column(3), (QStringList(3, "<invisible>")));
    EXPECT_EQ(v.Column(0), (QStringList(3, "")));
}

TEST(ViewAll, VisitBeforeAnySelectionDoesNothing)
{
    ViewAll v(kThree);
    EXPECT_EQ(v.grid().CurrentRow(), 0); // the bar stands on mail, which has a URL
    v.form->GotoURL1->trigger();
    EXPECT_TRUE(v.browser.opened.isEmpty());
    // Without a selection the visit ends before the form even asks whether a browser exists.
    EXPECT_EQ(v.browser.foundQueries, 0);
    EXPECT_TRUE(v.prompts.take().empty());
}

TEST(ViewAll, VisitOpensTheSelectedAccountsUrlAfterASort)
{
    ViewAll v(kThree);
    v.ClickHeader(1); // Alice (bank), bob (mail), carol (shop)
    v.ClickRow(2);
    v.form->Visit();
    EXPECT_EQ(v.browser.opened, (QStringList{"https://shop.example"}));
    // In the document row 0 is mail, which has an address, so a lookup by document position would
    // open a second page here.
    v.ClickRow(0); // bank: no URL, no message
    v.form->Visit();
    EXPECT_EQ(v.browser.opened.size(), 1);
    v.grid().InsertRow(1);
    // Made current without a click, this row has no account behind it, so the count of opened
    // pages stays at 1.
    v.grid().SetCurrentRow(1); // a row of no account
    v.form->Visit();
    EXPECT_EQ(v.browser.opened.size(), 1);
    EXPECT_TRUE(v.prompts.take().empty());
}

TEST(ViewAll, VisitFailuresAreErrorBoxes)
{
    struct Case {
        bool found, starts;
        QString text;
    };
    // The first case fails while looking for the browser, the second finds one that will not
    // start; each must give exactly one message with its own text.
    for (const Case& c :
         {Case{false, true, "Default browser not found"}, Case{true, false, "Unable to open default browser"}}) {
        ViewAll v(kThree);
        // Set after the form was built, which works because the form asks the browser at the time
        // of the visit.
        v.browser.found = c.found;
        v.browser.starts = c.starts;
        v.ClickRow(0);
        v.form->Visit();
        const auto shown = v.prompts.take();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], ScriptedPrompts::Plain("ERROR", c.text));
        EXPECT_TRUE(v.form->isVisible());
    }
}

TEST(ViewAll, ShortcutsActWhileTheGridHasFocus)
{
    ViewAll v(kThree);
    v.form->activateWindow();
    // Qt delivers shortcuts only in an active window, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.form.get()));
    v.grid().setFocus();
    // Moving by key also selects. Down goes to bank and the later Up returns to mail, whose
    // address Ctrl+W then opens.
    QTest::keyClick(&v.grid(), Qt::Key_Down);
    QTest::keyClick(&v.grid(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(v.grid().Cell(0, 2), "<invisible>");
    QTest::keyClick(&v.grid(), Qt::Key_Up);
    QTest::keyClick(&v.grid(), Qt::Key_W, Qt::ControlModifier);
    EXPECT_EQ(v.browser.opened, (QStringList{"https://mail.example"}));
}

TEST(ViewAll, ContextMenuItemsAndTheirKeys)
{
    ViewAll v(kThree);
    const QList<QAction*> items = v.form->PopupMenu1->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items.mid(0, 2), (QList<QAction*>{v.form->HidePassword1, v.form->GotoURL1}));
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items.mid(3), (QList<QAction*>{v.form->SortAscending1, v.form->SortDescending1}));
    EXPECT_EQ(v.form->SortAscending1->text(), "Sort &Ascending by This Column");
    EXPECT_EQ(v.form->SortDescending1->text(), "Sort &Descending by This Column");
    EXPECT_EQ(v.form->HidePassword1->text(), "&Hide Password(s)");
    EXPECT_EQ(v.form->HidePassword1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_TRUE(v.form->HidePassword1->isCheckable());
    EXPECT_FALSE(v.form->HidePassword1->isChecked());
    EXPECT_EQ(v.form->GotoURL1->text(), "Go to &Web Address");
    EXPECT_EQ(v.form->GotoURL1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
}

// The keyboard alone: a context-menu key opens the menu at the bar's cell,
// and its items sort by the bar's column.
struct MenuKeyCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Qt::Key item;
    QStringList userNames;
};

class ViewAllMenuKeys : public ::testing::TestWithParam<MenuKeyCase> {};

TEST_P(ViewAllMenuKeys, OpenTheMenuAtTheBarAndSortByItsColumn)
{
    const MenuKeyCase& c = GetParam();
    ViewAll v(kThree);
    v.form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.form.get()));
    v.grid().setFocus();
    QTest::keyClick(&v.grid(), Qt::Key_Right);
    ASSERT_EQ(v.grid().currentIndex(), v.grid().model()->index(0, 1));
    QTest::keyClick(&v.grid(), c.key, c.modifiers);
    QMenu* menu = v.form->PopupMenu1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    const QRect cell = v.grid().visualRect(v.grid().currentIndex());
    EXPECT_EQ(menu->pos(), v.grid().viewport()->mapToGlobal(cell.center()));
    QTest::keyClick(menu, c.item);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    EXPECT_EQ(v.Column(1), c.userNames);
    // The bar stays on its account, bob's, which the sort moved.
    EXPECT_EQ(v.grid().Cell(v.grid().CurrentRow(), 1), "  bob");
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ViewAllMenuKeys,
    ::testing::Values(
        MenuKeyCase{"MenuKeyAscending", Qt::Key_Menu, Qt::NoModifier, Qt::Key_A, {"  Alice", "  bob", "  carol"}},
        MenuKeyCase{"ShiftF10Descending", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_D, {"  carol", "  bob", "  Alice"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewAll, KeyboardContextMenuEventOpensTheMenuAtTheBar)
{
    // As the platform's menu key or a screen reader's "show menu" sends it.
    ViewAll v(kThree);
    v.grid().SetCurrentRow(2);
    QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(0, 0));
    QApplication::sendEvent(&v.grid(), &e);
    QMenu* menu = v.form->PopupMenu1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    const QRect cell = v.grid().visualRect(v.grid().currentIndex());
    EXPECT_EQ(menu->pos(), v.grid().viewport()->mapToGlobal(cell.center()));
    menu->close();
}

// Every whole paint of a large grid costs a full pass over what it shows:
// the window, its grid and its header are drawn whole once when it appears.
TEST(ViewAll, PaintedOnceWhenItAppears)
{
    // Counts only paint events that cover the whole widget, so a partial repaint does not add to
    // the number. Returning false lets the painting go on as usual.
    struct PaintCount : QObject {
        QMap<QObject*, int> paints; // of the whole widget
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && o->isWidgetType()
                && static_cast<QPaintEvent*>(e)->rect() == static_cast<QWidget*>(o)->rect())
                ++paints[o];
            return false;
        }
    } count;
    QList<AccountEntry> many;
    for (int i = 0; i < 500; ++i)
        many.append(Entry("name", "user", "password", "https://example.org", "notes"));
    AccountDocument document;
    document.ReplaceEntries(many);
    ScriptedPrompts prompts;
    RecordingBrowserLauncher browser;
    // Built by hand, since ViewAll shows its form in the constructor and the filter must be in
    // place before that.
    TDynForm form(document, prompts, browser);
    form.SetUpViewAll();
    // Installed on the application, the filter sees the events of the form and its child widgets
    // alike.
    qApp->installEventFilter(&count);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The last paints come with the platform's maximised size: once the window
    // has it and nothing is left to handle, every paint it causes is made.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form.windowHandle()->frameGeometry() == form.screen()->availableGeometry(); }, 5000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    qApp->removeEventFilter(&count);
    EXPECT_EQ(count.paints.value(&form), 1);
    // Grid and header are scroll areas, which paint on their viewport, so the count is kept under
    // that widget.
    EXPECT_EQ(count.paints.value(form.SortGrid1->viewport()), 1);
    EXPECT_EQ(count.paints.value(form.SortGrid1->horizontalHeader()->viewport()), 1);
}

// Sorting, visiting and hiding must each cope with no rows at all: nothing is added and no message
// appears.
TEST(ViewAll, EmptyDocumentShowsOnlyTheHeader)
{
    ViewAll v({});
    EXPECT_EQ(v.grid().RowCount(), 0);
    v.ClickHeader(0);
    v.form->Visit();
    v.form->Hide();
    EXPECT_EQ(v.grid().RowCount(), 0);
    EXPECT_TRUE(v.prompts.take().empty());
}

TEST(Zoom, ShowsTheTextGivenInAFixedWindow)
{
    AccountDocument document;
    ScriptedPrompts prompts;
    RecordingBrowserLauncher browser;
    // The second pass gives a null text, which must leave the memo empty but the window otherwise
    // the same.
    for (const QString& text : {QString("a long description of the account"), QString()}) {
        TDynForm form(document, prompts, browser);
        form.SetUpZoom(text);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Description");
        EXPECT_EQ(form.size(), QSize(380, 380));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        EXPECT_EQ(form.minimumSize(), form.maximumSize());
        EXPECT_EQ(form.Memo1->toPlainText(), text);
        EXPECT_TRUE(form.Memo1->isReadOnly());
        // The memo fills the whole window, while the grid and the hint, which belong to the same
        // form, stay hidden.
        EXPECT_EQ(form.Memo1->geometry(), form.rect());
        EXPECT_FALSE(form.SortGrid1->isVisible());
        EXPECT_FALSE(form.Label1->isVisible());
    }
}

} // namespace
