/*
 * Drives a shown help window with simulated clicks and keys, then reads the result from its child
 * widgets and from CurrentPage(). A test starts by building a Shown, which turns its arguments
 * into a start page through Guide::StartFor and waits until the window is on screen, because
 * clicks, focus and visibility checks need a laid-out window. Widgets are then looked up by object
 * name and toolbar actions by their text. Within a test the steps build on each other: each page
 * change or search starts from the state the one before left.
 */
#include "GuideTopics.h"
#include "HelpWindow.h"
#include "PrintQt.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Both the type and the object name must match, at any depth below the window. A miss is recorded
// with EXPECT, which does not end the test, and the caller gets null.
template <class T>
T* Child(QWidget& window, const char* name)
{
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(child) << name;
    return child;
}

// Compares the text the user sees, not an object name, so a changed tool text fails here.
QAction* Tool(HelpWindow& window, const char* text)
{
    for (QAction* action : Child<QToolBar>(window, "Navigation")->actions()) {
        if (action->text() == QLatin1String(text))
            return action;
    }
    ADD_FAILURE() << "no tool " << text;
    return nullptr;
}

// Clicks the first link to target on the shown page, where a user would.
void ClickLink(QTextBrowser* browser, const QString& target)
{
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        // A fragment is a run of text in one character format, so a link can be recognised by its
        // format's anchorHref.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorHref() != target)
                continue;
            QTextCursor cursor(browser->document());
            // One character into the link, so that the cursor's rectangle touches the link's text
            // and not what stands before it.
            cursor.setPosition(it.fragment().position() + 1);
            // cursorRect gives viewport coordinates, which is why the click goes to the viewport.
            // Nothing scrolls first, so the link has to be in view.
            const QPoint point = browser->cursorRect(cursor).center();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
            return;
        }
    }
    ADD_FAILURE() << "no link to " << target.toStdString();
}

struct Shown {
    explicit Shown(const QStringList& arguments) : window(Guide::StartFor(arguments))
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    HelpWindow window;
};

} // namespace

TEST(HelpWindow, OpensOnTheTopicAsked)
{
    // The topic asked need not be the page's title: "Preferences" leads to the page titled
    // "Options".
    Shown help({"@Preferences"});
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("options.md"));
    EXPECT_EQ(help.window.windowTitle(), QStringLiteral("Keymarsh 2000 Help - Options"));
    EXPECT_FALSE(Child<QLabel>(help.window, "Notice")->isVisible());
    auto* contents = Child<QListWidget>(help.window, "Contents");
    EXPECT_EQ(contents->currentItem()->text(), QStringLiteral("Options"));
    EXPECT_TRUE(Child<QTextBrowser>(help.window, "Browser")->toPlainText().contains("Password Generator"));
}

TEST(HelpWindow, UnknownTopicShowsTheContentsWithALine)
{
    Shown help({"@Spreadsheet"});
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("README.md"));
    EXPECT_EQ(help.window.windowTitle(), QStringLiteral("Keymarsh 2000 Help - Contents"));
    auto* notice = Child<QLabel>(help.window, "Notice");
    EXPECT_TRUE(notice->isVisible());
    // The notice names the topic without the "@" of the argument.
    EXPECT_EQ(notice->text(), Guide::NotFoundText("Spreadsheet"));
    // The line belongs to that start only: a page chosen from the contents list
    // goes without it.
    auto* contents = Child<QListWidget>(help.window, "Contents");
    // The list's rows stand in the order of Guide::Pages(), so item 2, the third row, must open
    // page 2.
    QTest::mouseClick(contents->viewport(), Qt::LeftButton, {}, contents->visualItemRect(contents->item(2)).center());
    EXPECT_EQ(help.window.CurrentPage(), Guide::Pages().at(2));
    EXPECT_EQ(contents->currentRow(), 2);
    EXPECT_FALSE(notice->isVisible());
}

TEST(HelpWindow, LinksBackAndForward)
{
    // An empty argument opens the contents page, with no history to go back to yet.
    Shown help({""});
    auto* browser = Child<QTextBrowser>(help.window, "Browser");
    QAction* back = Tool(help.window, "Back");
    QAction* forward = Tool(help.window, "Forward");
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("README.md"));
    EXPECT_FALSE(back->isEnabled());

    ClickLink(browser, "documents.md");
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("documents.md"));
    EXPECT_EQ(help.window.windowTitle(), QStringLiteral("Keymarsh 2000 Help - Opening and saving documents"));
    ClickLink(browser, "backups.md");
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("backups.md"));
    EXPECT_TRUE(back->isEnabled());

    back->trigger();
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("documents.md"));
    EXPECT_TRUE(forward->isEnabled());
    // The history is now README, documents, backups, standing on documents. Alt+Left steps to
    // README and Alt+Right returns to documents, the same steps the toolbar's actions take.
    QTest::keyClick(&help.window, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("README.md"));
    QTest::keyClick(&help.window, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("documents.md"));
    Tool(help.window, "Contents")->trigger();
    EXPECT_EQ(help.window.CurrentPage(), QStringLiteral("README.md"));
    EXPECT_EQ(Child<QListWidget>(help.window, "Contents")->currentRow(), 0);
}

TEST(HelpWindow, FindInPage)
{
    Shown help({"@Account Editor"});
    auto* browser = Child<QTextBrowser>(help.window, "Browser");
    auto* bar = Child<QWidget>(help.window, "FindBar");
    auto* text = Child<QLineEdit>(help.window, "FindText");
    auto* status = Child<QLabel>(help.window, "FindStatus");
    EXPECT_FALSE(bar->isVisible());

    QTest::keyClick(browser, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(text->hasFocus());
    // "letter" stands three times on the page: Enter walks through them and
    // round to the first again, Shift+Enter goes back round to the last.
    QTest::keyClicks(text, "letter");
    // Four presses for three hits: the fourth must land on the first again, so at[3] equals at[0].
    int at[4];
    for (int& position : at) {
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_EQ(browser->textCursor().selectedText().toLower(), QStringLiteral("letter"));
        position = browser->textCursor().position();
    }
    EXPECT_LT(at[0], at[1]);
    EXPECT_LT(at[1], at[2]);
    EXPECT_EQ(at[3], at[0]);
    // The search stands on the first hit here, so one step back has to wrap to the third, at[2].
    QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(browser->textCursor().position(), at[2]);
    EXPECT_TRUE(status->text().isEmpty());

    // Selecting first makes the typed word replace "letter" instead of being added to it.
    text->selectAll();
    QTest::keyClicks(text, "spreadsheet");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(status->text(), QStringLiteral("Not found"));
    EXPECT_EQ(browser->textCursor().position(), at[2]) << "a failed search keeps the place";

    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(browser->hasFocus());
}
