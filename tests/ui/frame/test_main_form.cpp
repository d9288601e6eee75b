/*
 * Exercises the main window from outside: its start-up layout, menus, tool bar, keys, status line,
 * command line, settings marks, closing and error text. Most tests build a MainFormRig, drive its
 * form through actions or handlers, and then compare widget state, the recorded prompts or the
 * stored INI file. A few assemble the prompts, store, launchers and form themselves, because the
 * store must be absent or filled before the form exists. Settings travel between form and file
 * through SettingsRoutine and FormClose, while a separate QSettings on the same file plants or
 * reads the raw text. prompts.take() both returns and empties the record of what was shown, so a
 * test calls it to drop earlier prompts before the step it cares about.
 */
#include "Fixtures.h"
#include "KeymarshVersion.h"
#include "MainFormView.h"
#include "frame/CommandLine.h"
#include "frame/StatusLine.h"
#include "frame/TMainForm.h"
#include "settings/ProgramPlaces.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Shown = ScriptedPrompts::Shown;

// Looks through the list from MenuActions and returns the first item with that object name. An
// unknown name is recorded as a test failure and gives null, so callers pass names that exist on
// the form.
QAction* ActionNamed(TMainForm& form, const char* name)
{
    for (QAction* a : MenuActions(form))
        if (a->objectName() == QLatin1String(name))
            return a;
    // ADD_FAILURE is used because the ASSERT_ macros return without a value, which does not
    // compile in a function that returns a pointer.
    ADD_FAILURE() << "no menu item " << name;
    return nullptr;
}

TEST(MainForm, InitialWindow)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Keymarsh 2000"));
    EXPECT_EQ(f.centralWidget()->size(), QSize(314, 329));
    // Equal minimum and maximum sizes are how Qt fixes a window's size, which goes with the
    // missing maximize button checked next.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    // The text stands in the edit field of an editable box, not in its list, so it can read "no
    // selection" while the count below is 0.
    EXPECT_EQ(Ui(f).Account->currentText(), QStringLiteral("no selection"));
    EXPECT_EQ(Ui(f).Account->count(), 0);
    for (QLineEdit* e : {Ui(f).edit2, Ui(f).edit3, Ui(f).Edit4, Ui(f).Edit5}) {
        EXPECT_TRUE(e->text().isEmpty());
        EXPECT_TRUE(e->isReadOnly());
    }
    EXPECT_EQ(Ui(f).StatusBar1->currentMessage(), QString());
    EXPECT_FALSE(Ui(f).StatusBar1->isSizeGripEnabled());
    EXPECT_EQ(f.Documents().Document().EntryCount(), 0);
    EXPECT_FALSE(f.Documents().Document().Modified);
    EXPECT_EQ(Ui(f).unused1->text(), QStringLiteral("no file"));
    EXPECT_FALSE(Ui(f).unused1->isEnabled());
    EXPECT_EQ(f.Lookup().SelectedIndex(), 0);
    // The countdown's timer waits for a lookup: an idle window never wakes.
    EXPECT_FALSE(Ui(f).Timer1->isActive());
    EXPECT_EQ(Ui(f).Timer1->interval(), 1000);

    // One row of the expected layout. A geometry built with width and height -1 means that only
    // the position is compared, and a null text means that the row is not checked for a label
    // text.
    struct Control {
        const char* name;
        QRect geometry;
        const char* text;
    };
    // Positions count from the parent widget, so a control given another parent needs new numbers
    // here. The status bar row ends at 310 + 19 = 329 and is 314 wide, the same height and width
    // as the central widget checked above.
    const Control controls[] = {
        {"Label2", QRect(8, 32, -1, -1), "Search account :"},
        {"Label6", QRect(8, 48, -1, -1), "[Type the first few letters of account that you are looking for]"},
        {"Account", QRect(8, 64, 265, 21), nullptr},
        {"SpeedButton1", QRect(280, 62, 23, 22), nullptr},
        {"GroupBox1", QRect(8, 88, 297, 217), nullptr},
        {"Label3", QRect(8, 24, -1, -1), "User name or user ID"},
        {"edit2", QRect(8, 40, 280, 21), nullptr},
        {"Label4", QRect(8, 72, -1, -1), "Password"},
        {"edit3", QRect(8, 88, 257, 21), nullptr},
        {"SpeedButton4", QRect(264, 88, 25, 25), nullptr},
        {"Label5", QRect(8, 120, -1, -1), "Web site"},
        {"Edit4", QRect(8, 136, 257, 21), nullptr},
        {"SpeedButton3", QRect(264, 136, 25, 25), nullptr},
        {"Label1", QRect(8, 168, -1, -1), "Description"},
        {"Edit5", QRect(8, 184, 257, 21), nullptr},
        {"SpeedButton2", QRect(264, 184, 25, 25), nullptr},
        {"StatusBar1", QRect(0, 310, 314, 19), nullptr},
        {"ToolBar1", QRect(0, 0, 314, 26), nullptr},
    };
    for (const Control& c : controls) {
        auto* w = f.findChild<QWidget*>(QLatin1String(c.name));
        // ASSERT rather than EXPECT, as the lines below dereference the pointer; a missing control
        // ends the test with its name.
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->pos(), c.geometry.topLeft()) << c.name;
        // QRect(8, 32, -1, -1).width() gives -1, so the rows without a size skip this check, while
        // a row such as Account with 265 by 21 is compared in full.
        if (c.geometry.width() > 0) {
            EXPECT_EQ(w->size(), c.geometry.size()) << c.name;
        }
        if (c.text) {
            // The cast is unchecked and holds only because the rows with a text all name labels. A
            // text added to a row for another kind of control would break it.
            EXPECT_EQ(static_cast<QLabel*>(w)->text(), QString::fromUtf8(c.text)) << c.name;
        }
    }
    EXPECT_EQ(Ui(f).GroupBox1->title(), QStringLiteral("Result"));
    EXPECT_EQ(Ui(f).SpeedButton1->toolTip(), QStringLiteral("View all accounts"));
    EXPECT_EQ(Ui(f).SpeedButton4->toolTip(), QStringLiteral("Copy to clipboard"));
    EXPECT_EQ(Ui(f).SpeedButton3->toolTip(), QStringLiteral("Visit"));
    EXPECT_EQ(Ui(f).SpeedButton2->toolTip(), QStringLiteral("Zoom"));
}

TEST(MainForm, ToolBarLeftToRight)
{
    MainFormRig rig;
    // Order and grouping are checked in one comparison: each button adds "name=tool tip" and each
    // separator adds "|", so a button that moves across a separator changes the list as well.
    QStringList seen;
    for (QAction* a : Ui(*rig.form).ToolBar1->actions()) {
        if (a->isSeparator()) {
            seen << QStringLiteral("|");
            continue;
        }
        // An action on a tool bar has no button name of its own. The object name and tool tip
        // belong to the widget that the bar keeps for the action, so they are read from there.
        auto* b = qobject_cast<QToolButton*>(Ui(*rig.form).ToolBar1->widgetForAction(a));
        ASSERT_NE(b, nullptr);
        seen << b->objectName() + QLatin1Char('=') + b->toolTip();
    }
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(seen,
              (QStringList{"ToolButton2=new", "ToolButton3=open", "ToolButton4=save", "ToolButton1=backup",
                           "ToolButton5=print", "|", "ToolButton7=account editor", "ToolButton8=hide (mask) account",
                           "|", "ToolButton10=change document password", "ToolButton11=sort", "|",
                           "ToolButton13=options", "ToolButton14=help index", "ToolButton15=hide in safe tray"}));
}

TEST(MainForm, ToolBarButtonAndSeparatorSizes)
{
    MainFormRig rig;
    // The tool bar's layout sets the final places and sizes when the window is shown, so measuring
    // has to wait until after this call.
    rig.form->show();
    // -1 stands for "no widget before this one". After the first pass x holds the right edge of
    // the last widget, so a button at 10 that is 23 wide makes the next one expected at 33.
    int x = -1;
    for (QAction* a : Ui(*rig.form).ToolBar1->actions()) {
        QWidget* w = Ui(*rig.form).ToolBar1->widgetForAction(a);
        ASSERT_NE(w, nullptr);
        const QSize expected = a->isSeparator() ? QSize(8, 22) : QSize(23, 22);
        EXPECT_EQ(w->size(), expected) << w->objectName().toStdString();
        // Side by side, without gaps.
        if (x >= 0) {
            EXPECT_EQ(w->x(), x) << w->objectName().toStdString();
        }
        x = w->x() + w->width();
    }
}

TEST(MainForm, MenusInOrderWithTheirKeys)
{
    MainFormRig rig;
    QStringList seen;
    // Each item becomes "text|key", with nothing after the bar when the item has no shortcut. The
    // list order is the order in which MenuActions gives the items.
    for (QAction* a : MenuActions(*rig.form))
        seen << a->text() + QLatin1Char('|') + a->shortcut().toString();
    // Visit ends in "\tCtrl+V|": its key is only part of the text and its real shortcut is empty,
    // while View All owns Ctrl+V. The drop-down copies carry no key either, since Qt treats one
    // key on two enabled actions as ambiguous and triggers neither.
    const QStringList expected{
        "&New...|Ctrl+N", "&Open...|Ctrl+O", "no file|", "&Save|Ctrl+S", "Save &As...|", "Seal &Document...|",
        "&Close|", "Always|", "Never|", "Ask me later|", "Chan&ge Document Password|Ctrl+G", "Pag&e Setup|",
        "&Print|Ctrl+P", "E&xit|", "Open Account &Editor|Ctrl+E", "&Hide (mask) Account|Ctrl+H", "&View All|Ctrl+V",
        "Sort by &Account|Ctrl+A", "Sort by &User Name|Ctrl+U", "&Copy Password to Clipboard|Ctrl+C",
        "&Visit Current URL Address\tCtrl+V|", "Hide Application in Safe &Tray|Ctrl+T",
        "View (&zoom) Description|Ctrl+Z", " 5 seconds|", "10 seconds|", "15 seconds|", "&Custom|", "&Preferences|",
        "&Help Index|F1", "&About|", "&Home Page|",
        // the tool bar's drop-down menus
        "&Always|", "&Never|", "&Ask me later|", "by Account|", "by User Name|", " 5 seconds|", "10 seconds|",
        "15 seconds|", "Custom|", "&Options|"};
    EXPECT_EQ(seen, expected);
    QStringList titles;
    for (QAction* a : rig.form->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Account", "&Sort", "&Tools", "&Options", "&Help"}));
}

// What a screen reader says of each menu item: its words, never a key shown
// after a tab (Visit's Ctrl+V opens View All).
TEST(MainForm, MenuItemsAreNamedByTheirWordsOnly)
{
    MainFormRig rig;
    QMenu* tools = nullptr;
    for (QMenu* menu : rig.form->findChildren<QMenu*>()) {
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(menu);
        ASSERT_NE(list, nullptr);
        // The loop below uses one index for both lists, so the accessible children must match the
        // menu's actions one for one, separators included.
        ASSERT_EQ(list->childCount(), menu->actions().size());
        for (int i = 0; i < list->childCount(); ++i) {
            QAction* action = menu->actions()[i];
            if (action->isSeparator())
                continue;
            // Builds the expected name from the visible text: "&Visit Current URL Address\tCtrl+V"
            // is cut at the tab, then loses its "&" and leaves "Visit Current URL Address".
            QString words = action->text().section('\t', 0, 0);
            words.remove('&');
            EXPECT_EQ(list->child(i)->text(QAccessible::Name), words) << action->objectName().toStdString();
            EXPECT_EQ(list->child(i)->object(), action);
            // Keeps the menu that holds the item, so that the accessible parent can be compared
            // with it after the loop.
            if (action->objectName() == QLatin1String("VisitCurrentURLAddress1"))
                tools = menu;
        }
    }
    ASSERT_NE(tools, nullptr);
    QAction* visit = ActionNamed(*rig.form, "VisitCurrentURLAddress1");
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(visit);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(QAccessible::Name), QStringLiteral("Visit Current URL Address"));
    // The accelerator comes from the mnemonic, the V after "&", and not from the Ctrl+V written
    // behind the tab.
    EXPECT_EQ(item->text(QAccessible::Accelerator), QStringLiteral("Alt+V"));
    EXPECT_EQ(item->role(), QAccessible::MenuItem);
    EXPECT_EQ(item->parent()->object(), tools);
    // The menu shows the key all the same.
    EXPECT_EQ(visit->text(), QStringLiteral("&Visit Current URL Address\tCtrl+V"));
    // Pressed from the bus, it visits.
    QSignalSpy visited(visit, &QAction::triggered);
    // The next line calls through this pointer, so the test has to stop here if the item offers no
    // actions.
    ASSERT_NE(item->actionInterface(), nullptr);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(visited.count(), 1);
}

// The buttons are out of the Tab order: each runs its menu item, so the
// keyboard reaches every command through the menus.
TEST(MainForm, EveryButtonRunsItsMenuItem)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    // Pairs of button and menu item. Each button must fire exactly its own item; the buttons that
    // do not fit this pattern are added to the covered set further down.
    const std::pair<const char*, const char*> cases[] = {
        {"ToolButton2", "New1"},
        {"ToolButton3", "Open1"},
        {"ToolButton4", "Save1"},
        {"ToolButton5", "Print1"},
        {"ToolButton7", "OpenAccountEditor1"},
        {"ToolButton10", "ChangeDocumentPassword1"},
        {"ToolButton14", "HelpIndex1"},
        {"ToolButton15", "HideApplicationinSafeTray1"},
        {"SpeedButton1", "ViewAll1"},
        {"SpeedButton4", "CopyPasswordtoClipboard1"},
        {"SpeedButton3", "VisitCurrentURLAddress1"},
        {"SpeedButton2", "ViewzoomDescription1"},
    };
    // The mask button and its item move one mark.
    MainFormView ui = Ui(f);
    EXPECT_EQ(ui.ToolButton8->focusPolicy(), Qt::NoFocus);
    // The mark is tested in both directions: the click on the button checks the menu item, then
    // triggering the item unchecks the button. This runs while the handlers are still connected,
    // since the loop below cuts them off.
    ui.ToolButton8->click();
    EXPECT_TRUE(ui.Hide1->isChecked());
    ui.Hide1->trigger();
    EXPECT_FALSE(ui.ToolButton8->isChecked());

    // Only which item runs is seen here, not what it does: the items' own
    // handlers are let go.
    const QList<QAction*> items = MenuActions(f);
    // The spies are held through pointers because a QSignalSpy is a QObject and can be neither
    // copied nor moved into a vector.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (QAction* a : items) {
        // With a null receiver this drops every connection to the signal, a spy's included. The
        // spy is therefore created after the disconnect; the other way round it would count
        // nothing.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
    }
    QSet<QString> covered;
    for (const auto& [button, item] : cases) {
        auto* b = f.findChild<QToolButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << button;
        b->click();
        QStringList fired;
        // Looks at every spy and not just the expected one, so a button that runs a second item
        // also fails. spies[i] belongs to items[i] because both were filled in the same order.
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (spies[i]->count())
                fired << items[i]->objectName();
            // Clearing after each button keeps the counts per click; otherwise the items of
            // earlier buttons would show up again in the next comparison.
            spies[i]->clear();
        }
        EXPECT_EQ(fired, QStringList{QLatin1String(item)}) << button;
        covered << QLatin1String(button);
    }
    // The rest: the mask button, whose item keeps the same mark, and the
    // drop-down buttons, whose menus are the Create Backup, Sort and Options
    // menus again.
    covered << "ToolButton8"
            << "ToolButton1"
            << "ToolButton11"
            << "ToolButton13";
    // Collects the buttons that are really on the form, so a new one fails the test until it has a
    // row above or joins the exceptions. Names beginning with "qt_" are Qt's own helpers, such as
    // the tool bar's extension button.
    QSet<QString> buttons;
    for (QToolButton* b : f.findChildren<QToolButton*>())
        if (!b->objectName().startsWith(QLatin1String("qt_")))
            buttons << b->objectName();
    EXPECT_EQ(buttons, covered);
}

// A message wider than the status bar: a path gives way in its middle, the
// rest stays, and the whole is in the tool tip and on the accessibility bus.
TEST(MainForm, LongStatusMessagesElideTheirPathAndStayWholeElsewhere)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    auto* status = qobject_cast<StatusLine*>(Ui(f).StatusBar1);
    ASSERT_NE(status, nullptr);
    const QString path = "/home/someone/Documents/Passwords/shared with the family/keymarsh/2027/household.kmd";
    const QString message = "Reloaded " + path + ": another program changed it";
    static_cast<KeeperWindow&>(f).ShowStatus(message);
    // currentMessage() keeps the full text, while ShownText() is the shortened form that the bar
    // displays. The checks below hold the two apart.
    EXPECT_EQ(status->currentMessage(), message);
    const QString shown = status->ShownText();
    EXPECT_TRUE(shown.startsWith("Reloaded /home/")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(".kmd: another program changed it")) << shown.toStdString();
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->width());
    EXPECT_EQ(status->toolTip(), message);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(status)->text(QAccessible::Name), message);

    // A short one is shown whole and needs no tip.
    static_cast<KeeperWindow&>(f).ShowStatus("Save aborted");
    // The long message is still the previous one at this point, so a tool tip that was not cleared
    // would show up in the next check.
    EXPECT_EQ(status->ShownText(), "Save aborted");
    EXPECT_EQ(status->toolTip(), "");
}

TEST(StatusLineShorten, FitsTheWidthGiven)
{
    // The widths in the cases are pixels, and where a text is cut depends on the font. Naming font
    // and size here keeps the cases from following the application's default font.
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
    const QString ellipsis(QChar(0x2026));
    const QString longName = "mine.sync-conflict-20261224-091502-ABCD2EF-with-a-long-tail.kmd";
    // The exact cut is left open: a row fixes only the width limit and the text that must survive
    // at each end.
    struct Case {
        const char* name;
        QString text;
        int width;
        QString starts, ends; // what the shortened text keeps at each end
    };
    // The rows go from no cut to the hardest one. At 400 pixels the long file name gives way and
    // the counts after it stay; at 120 the text is cut from the end instead, so it starts with
    // "Merged" and finishes with the ellipsis. A path with blanks is shortened as one piece and
    // still keeps "keys.kmd: changed".
    const Case cases[] = {
        {"fits", "Save aborted", 300, "Save aborted", "Save aborted"},
        {"longest word in the middle", "Merged " + longName + ": 2 added, 0 the same, 1 in conflict", 400,
         "Merged mine.sync", ": 2 added, 0 the same, 1 in conflict"},
        {"too narrow for any word", "Merged " + longName + ": 2 added, 0 the same, 1 in conflict", 120, "Merged",
         ellipsis},
        {"one word", QString(60, 'x'), 100, "xx", "xx"},
        {"a path with blanks", "Reloaded /home/u/my documents/a long folder name/keys.kmd: changed", 300,
         "Reloaded /home", "keys.kmd: changed"},
    };
    for (const Case& c : cases) {
        const QString shown = StatusLine::Shorten(c.text, metrics, c.width);
        EXPECT_LE(metrics.horizontalAdvance(shown), c.width) << c.name;
        EXPECT_TRUE(shown.startsWith(c.starts)) << c.name << ": " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.ends)) << c.name << ": " << shown.toStdString();
        // Ties the result to the row's name: only the row called "fits" may come back unchanged,
        // and the others must have been shortened. Renaming that row would turn this check against
        // it.
        EXPECT_EQ(shown == c.text, QString(c.name) == "fits") << c.name;
    }
}

TEST(MainForm, CheckMarksBeforeAnyRead)
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    auto store = StoreIn(dir.path());
    RecordingHelpLauncher help;
    RecordingBrowserLauncher browser;
    // The form is declared last so that it is destroyed first, while the prompts, store and
    // launchers it was given by reference still exist.
    TMainForm f(prompts, *store, help, browser);
    // Each choice is marked on two items that must agree. Before any settings are read, "Always"
    // and 15 seconds are set on both, which leaves ten of the fourteen marks clear.
    EXPECT_TRUE(Ui(f).Always1->isChecked());
    EXPECT_TRUE(Ui(f).Always2->isChecked());
    EXPECT_TRUE(Ui(f).N15seconds1->isChecked());
    EXPECT_TRUE(Ui(f).N15->isChecked());
    for (QAction* a : {Ui(f).Never1, Ui(f).Never2, Ui(f).Userinput1, Ui(f).Userinput2, Ui(f).N5seconds1, Ui(f).N5,
                       Ui(f).N10seconds1, Ui(f).N10, Ui(f).Custom1, Ui(f).Custom2})
        EXPECT_FALSE(a->isChecked()) << a->objectName().toStdString();
}

TEST(MainForm, CommandLine)
{
    // The folder need not exist: it is only the base for relative names, so "@../other/x.kmd" from
    // here becomes "/home/u/other/x.kmd".
    const QString cwd = QStringLiteral("/home/u/docs");
    struct Case {
        QStringList args;
        bool quiet;
        const char* file;
    };
    // Only arguments that begin with "@" count. "@quiet" matches in upper or lower case but as a
    // whole word, so "@QUIETLY" is a file name; a bare "@" names nothing; of two files the last
    // one wins; and the quiet switch may stand before or after the file.
    const Case cases[] = {
        {{}, false, ""},
        {{"@QUIET"}, true, ""},
        {{"@quiet"}, true, ""},
        {{"@QuIeT"}, true, ""},
        {{"@QUIETLY"}, false, "/home/u/docs/QUIETLY"},
        {{"@"}, false, ""},
        {{"/quiet"}, false, ""},
        {{"-@quiet"}, false, ""},
        {{"mine.kmd"}, false, ""},
        {{"@mine.kmd"}, false, "/home/u/docs/mine.kmd"},
        {{"@../other/x.kmd"}, false, "/home/u/other/x.kmd"},
        {{"@/abs/a.kmd", "@b.kmd"}, false, "/home/u/docs/b.kmd"},
        {{"@a.kmd", "@quiet"}, true, "/home/u/docs/a.kmd"},
        {{"@quiet", "@a.kmd", "/x", "-y"}, true, "/home/u/docs/a.kmd"},
        {{"@My Files/a b.kmd"}, false, "/home/u/docs/My Files/a b.kmd"},
    };
    for (const Case& c : cases) {
        const CommandLineRequest r = ParseCommandLine(c.args, cwd);
        EXPECT_EQ(r.QuietStart, c.quiet) << c.args.join(' ').toStdString();
        // The empty string also matches a null QString, as the two compare equal, so these rows do
        // not tell "no file" in one form from the other.
        EXPECT_EQ(r.OpenAtStart, QString::fromUtf8(c.file)) << c.args.join(' ').toStdString();
    }
}

// Only the exact switches print and end the program; the rest of the line
// is read as before.
TEST(MainForm, HelpAndVersionSwitches)
{
    struct Case {
        QStringList args;
        const char* starts; // the printed text's start; "" when the program starts
    };
    // The first switch on the line decides, so "--version --help" prints the version and the
    // reverse order prints the usage. Upper case, a single dash or a leading "@" makes it no
    // switch at all. KEYMARSH_VERSION is joined to its neighbours at compile time and so must be a
    // string literal.
    const Case cases[] = {
        {{"--help"}, "Usage: Keymarsh [@QUIET] [@FILE]\n"},
        {{"--version"}, "Keymarsh " KEYMARSH_VERSION "\n"},
        {{"@a.kmd", "--version", "--help"}, "Keymarsh "},
        {{"--help", "--version"}, "Usage: "},
        {{"--HELP"}, ""},
        {{"-help"}, ""},
        {{"-v"}, ""},
        {{"@--help"}, ""},
        {{"@QUIET", "a.kmd"}, ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> text = InformationRequested(c.args);
        // Adds the row's arguments to any failure in the rest of this pass, which saves repeating
        // them at each check.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        if (*c.starts == 0) {
            EXPECT_FALSE(text.has_value());
        } else {
            // The optional is dereferenced on the next line, so an empty one has to stop the test
            // here.
            ASSERT_TRUE(text.has_value());
            EXPECT_TRUE(text->startsWith(QString::fromUtf8(c.starts))) << text->toStdString();
        }
    }
    // The table compares only the start of a text; this line pins down the whole of the version
    // output, with nothing after the line break.
    EXPECT_EQ(*InformationRequested({"--version"}), "Keymarsh " KEYMARSH_VERSION "\n");
}

TEST(MainForm, CommandLineReachesTheWindow)
{
    MainFormRig rig({"@QUIET", "@" + QDir::current().absoluteFilePath("x.kmd")});
    EXPECT_TRUE(rig.form->StartMinimised());
    EXPECT_EQ(rig.form->OpenAtStart(), QDir::current().absoluteFilePath("x.kmd"));
    // Here the names are relative and are resolved against the process's current folder, not a
    // folder passed in as in the parser test. The later of the two files wins again.
    MainFormRig plain({"@a.kmd", "@b.kmd"});
    EXPECT_FALSE(plain.form->StartMinimised());
    EXPECT_EQ(plain.form->OpenAtStart(), QDir::current().absoluteFilePath("b.kmd"));
}

TEST(MainForm, FirstShowingOpensTheCommandLineFileOnce)
{
    QTemporaryDir files;
    const QString path = files.filePath("start.kmd");
    // The file must exist on disk with this password before the form is shown, because the showing
    // opens it.
    WriteDocument(path, MakeDocument(3), "secret");
    MainFormRig rig({"@" + path});
    // The answer is set up ahead of FormShow, since the password dialog opens and closes within
    // that call.
    rig.prompts.OnceDialog("TCheckForm", EnterPassword("secret"));
    rig.form->FormShow();
    EXPECT_EQ(rig.form->Documents().Document().FileName, path);
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 3);
    // The start file is given up once it has been opened, which leaves the second showing below
    // nothing to open.
    EXPECT_EQ(rig.form->OpenAtStart(), QString());
    rig.prompts.take();
    rig.form->FormShow(); // back from the tray: no second Password Check
    EXPECT_TRUE(rig.prompts.take().empty());
}

TEST(MainForm, MinimisedStartStillAsksForTheCommandLineFile)
{
    QTemporaryDir files;
    const QString path = files.filePath("start.kmd");
    WriteDocument(path, MakeDocument(2), "secret");
    MainFormRig rig({"@quiet", "@" + path});
    bool minimisedMeanwhile = false;
    // The handler runs while the dialog is open, so it can note the window's state at that moment.
    // It then hands the same dialog to the function made by EnterPassword, which answers it.
    rig.prompts.OnceDialog("TCheckForm", [&](QDialog& d) {
        minimisedMeanwhile = rig.form->isMinimized();
        EnterPassword("secret")(d);
    });
    ASSERT_TRUE(rig.form->StartMinimised());
    rig.form->showMinimized();
    // qWaitFor keeps processing events for up to 2000 ms until the file is open, so the test does
    // not require the opening to happen inside showMinimized() itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.form->Documents().Document().FileName == path; }, 2000));
    // The flag starts as false, so this fails both when the window was restored for the question
    // and when no question came.
    EXPECT_TRUE(minimisedMeanwhile);
    EXPECT_TRUE(rig.form->isMinimized());
    EXPECT_EQ(rig.form->Documents().Document().FileName, path);
}

// No store yet: the first close stores every value as its default text.
TEST(MainForm, FirstCloseStoresTheDefaults)
{
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    auto store = StoreIn(dir.path());
    RecordingHelpLauncher help;
    RecordingBrowserLauncher browser;
    TMainForm f(prompts, *store, help, browser);
    f.FormShow();
    EXPECT_TRUE(Ui(f).Always1->isChecked() && Ui(f).Always2->isChecked());
    EXPECT_TRUE(Ui(f).N15seconds1->isChecked() && Ui(f).N15->isChecked());
    EXPECT_EQ(Ui(f).unused1->text(), QStringLiteral("no file"));
    EXPECT_FALSE(Ui(f).unused1->isEnabled());
    EXPECT_TRUE(f.FormClose());
    EXPECT_TRUE(prompts.take().empty());

    // Opened only after FormClose, so that it reads the file as the form left it and not an
    // earlier state.
    QSettings raw(StoreFileIn(dir.path()), QSettings::IniFormat);
    raw.beginGroup("Options");
    // The sixteen values in the table below and "Backup Folder", which is compared on its own
    // because its default is computed and not a fixed text.
    EXPECT_EQ(raw.childKeys().size(), 17);
    const std::pair<const char*, const char*> stored[] = {{"Backup Files", "0"},
                                                          {"Auto Hide", "15"},
                                                          {"Hide User Name", "1"},
                                                          {"Hide URL", "1"},
                                                          {"Hide Notes", "1"},
                                                          {"Letters", "1"},
                                                          {"Caps", "2"},
                                                          {"Numbers", "1"},
                                                          {"Font Size", "0"},
                                                          {"Font", "Ms Sans Serif"},
                                                          {"Print User Name", "1"},
                                                          {"Print Password", "1"},
                                                          {"Print URL", "1"},
                                                          {"Custom 1", "Account"},
                                                          {"Custom 2", "User Name"},
                                                          {"Custom 3", "Password"}};
    for (const auto& [name, text] : stored)
        EXPECT_EQ(raw.value(QLatin1String(name)).toString(), QLatin1String(text)) << name;
    EXPECT_EQ(raw.value("Backup Folder").toString(), ProgramPlaces::DefaultBackupFolder());
}

TEST(MainForm, ShowingTheWindowRunsFormShow)
{
    MainFormRig rig;
    QSettings raw(StoreFileIn(rig.dir.path()), QSettings::IniFormat);
    // Written after the rig has built its form, so the form can have the value 10 only by reading
    // the store again when it is shown.
    raw.setValue("Options/Auto Hide", "10");
    raw.sync();
    rig.form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.form->Options().CurrentSettings().AutoHide == 10; }, 2000));
    // Repeats the condition of the wait so that a failure reports the actual value and not just
    // "false".
    EXPECT_EQ(rig.form->Options().CurrentSettings().AutoHide, 10);
    EXPECT_TRUE(Ui(*rig.form).N10->isChecked());
}

TEST(MainForm, SettingsReadSetsMarksAndValues)
{
    struct Case {
        const char* name;
        const char* stored;
        std::vector<const char*> checked; // of the fourteen marks
    };
    // "0x0A" is read as hexadecimal and marks 10 seconds, "abc" is no number and falls back to 15,
    // and 7 is none of the fixed times and so marks the custom items. Each row sets one value; the
    // other group then shows its default marks.
    const Case cases[] = {
        {"Auto Hide", "7", {"Always1", "Always2", "Custom1", "Custom2"}},
        {"Auto Hide", "0x0A", {"Always1", "Always2", "N10seconds1", "N10"}},
        {"Auto Hide", "abc", {"Always1", "Always2", "N15seconds1", "N15"}},
        {"Auto Hide", "5", {"Always1", "Always2", "N5seconds1", "N5"}},
        {"Backup Files", "1", {"Never1", "Never2", "N15seconds1", "N15"}},
        {"Backup Files", "2", {"Userinput1", "Userinput2", "N15seconds1", "N15"}},
        // an unknown choice changes no mark: "Always" stays from start-up
        {"Backup Files", "5", {"Always1", "Always2", "N15seconds1", "N15"}},
    };
    for (const Case& c : cases) {
        ScriptedPrompts prompts;
        QTemporaryDir dir;
        {
            // The inner block ends the life of this QSettings, and its destructor writes the file
            // before the store is opened on it.
            QSettings raw(StoreFileIn(dir.path()), QSettings::IniFormat);
            raw.setValue(QStringLiteral("Options/") + c.name, QString::fromLatin1(c.stored));
        }
        auto store = StoreIn(dir.path());
        RecordingHelpLauncher help;
        RecordingBrowserLauncher browser;
        TMainForm f(prompts, *store, help, browser);
        f.SettingsRoutine("read");
        QStringList checked;
        for (QAction* a : {Ui(f).Always1, Ui(f).Never1, Ui(f).Userinput1, Ui(f).Always2, Ui(f).Never2, Ui(f).Userinput2,
                           Ui(f).N5seconds1, Ui(f).N10seconds1, Ui(f).N15seconds1, Ui(f).Custom1, Ui(f).N5, Ui(f).N10,
                           Ui(f).N15, Ui(f).Custom2})
            if (a->isChecked())
                checked << a->objectName();
        QStringList expected;
        for (const char* n : c.checked)
            expected << QString::fromLatin1(n);
        // The rows name the items in another order than the form is read, so both lists are sorted
        // and only the set of marks counts.
        checked.sort();
        expected.sort();
        EXPECT_EQ(checked, expected) << c.name << "=" << c.stored;
        // Unusable text and unknown choices are taken without a message to the user.
        EXPECT_TRUE(prompts.shown.empty());
    }
}

TEST(MainForm, BackupFiveMakesNoCopyAndAsksNothing)
{
    MainFormRig rig;
    // As stored numbers, 0 is "Always", 1 "Never" and 2 "Ask me later". The 5 is none of them, and
    // the cast is the only way to put it there, as no menu item sets it.
    rig.form->Options().CurrentSettings().BackupFiles = Settings::BackupChoice(5);
    const QString path = rig.Path("a.kmd");
    WriteDocument(path, MakeDocument(2), "pass1");
    ASSERT_TRUE(rig.Open(path, "pass1"));
    // Drops the prompts that came with opening, so that the check after Save1 sees only what the
    // saving brought up.
    rig.prompts.take();
    Trigger(*rig.form, "Save1");
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_FALSE(QFile::exists(rig.Path("backups/backup_of_a.kmd")));
}

TEST(MainForm, MenuHandlersMoveTheMarks)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    // Triggered from one of the two menus, the choice must reach the settings and the mark on the
    // item in the other menu as well.
    ActionNamed(f, "Never2")->trigger();
    EXPECT_EQ(f.Options().CurrentSettings().BackupFiles, Settings::BackupChoice::Never);
    EXPECT_TRUE(Ui(f).Never1->isChecked() && Ui(f).Never2->isChecked());
    EXPECT_FALSE(Ui(f).Always1->isChecked() || Ui(f).Always2->isChecked() || Ui(f).Userinput1->isChecked());
    Ui(f).Userinput1->trigger();
    EXPECT_EQ(f.Options().CurrentSettings().BackupFiles, Settings::BackupChoice::Ask);
    EXPECT_TRUE(Ui(f).Userinput1->isChecked() && Ui(f).Userinput2->isChecked());
    EXPECT_FALSE(Ui(f).Never1->isChecked() || Ui(f).Never2->isChecked());
    // Triggering a checked item keeps it checked.
    Ui(f).Userinput2->trigger();
    EXPECT_TRUE(Ui(f).Userinput1->isChecked() && Ui(f).Userinput2->isChecked());

    f.Options().CurrentSettings().AutoHide = 7;
    // Setting AutoHide directly moves no mark; the marks follow a read. The value is written first
    // because a read replaces the current settings with the stored ones and would otherwise lose
    // the 7.
    f.SettingsRoutine("write");
    f.SettingsRoutine("read");
    EXPECT_TRUE(Ui(f).Custom1->isChecked() && Ui(f).Custom2->isChecked());
    Ui(f).N5->trigger();
    EXPECT_EQ(f.Options().CurrentSettings().AutoHide, 5);
    EXPECT_TRUE(Ui(f).N5seconds1->isChecked() && Ui(f).N5->isChecked());
    EXPECT_FALSE(Ui(f).Custom1->isChecked() || Ui(f).Custom2->isChecked() || Ui(f).N15->isChecked());
    Ui(f).N10seconds1->trigger();
    EXPECT_EQ(f.Options().CurrentSettings().AutoHide, 10);
    EXPECT_TRUE(Ui(f).N10seconds1->isChecked() && Ui(f).N10->isChecked());
    EXPECT_FALSE(Ui(f).N5->isChecked() || Ui(f).N5seconds1->isChecked());
}

TEST(MainForm, ReadingAgainRestoresStoredValues)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    Trigger(f, "N10seconds1");
    Trigger(f, "Never1");
    // The two menu choices changed only the current settings and were never written, so the read
    // puts back 15 seconds and "Always".
    f.SettingsRoutine("read"); // back from the tray
    EXPECT_EQ(f.Options().CurrentSettings().AutoHide, 15);
    EXPECT_TRUE(Ui(f).N15->isChecked());
    EXPECT_FALSE(Ui(f).N10->isChecked());
    EXPECT_TRUE(Ui(f).Always1->isChecked());
}

TEST(MainForm, ReadShowsTheStoredLastFile)
{
    MainFormRig rig;
    ASSERT_TRUE(rig.store->WriteLastSavedFile("/data/a&b.kmd").ok());
    rig.form->SettingsRoutine("read");
    EXPECT_EQ(rig.form->Documents().ReopenCaption(), QStringLiteral("/data/a&b.kmd"));
    EXPECT_EQ(Ui(*rig.form).unused1->text(), QStringLiteral("/data/a&&b.kmd")); // "&" shown, not a mnemonic
    EXPECT_TRUE(Ui(*rig.form).unused1->isEnabled());
    // An empty stored name does not clear the entry: the read below leaves the caption from the
    // earlier read in place.
    ASSERT_TRUE(rig.store->WriteLastSavedFile("").ok());
    rig.form->SettingsRoutine("read");
    EXPECT_EQ(rig.form->Documents().ReopenCaption(), QStringLiteral("/data/a&b.kmd"));
}

TEST(MainForm, ReadErrorIsShownAndTheProgramGoesOn)
{
    MainFormRig rig;
    {
        QSettings raw(StoreFileIn(rig.dir.path()), QSettings::IniFormat);
        // QSettings stores a QByteArray as a tagged value that comes back as bytes and not as
        // text, and so gives the reader a wrong type for this name.
        raw.setValue("Options/Hide Notes", QByteArray("\x01", 1));
    }
    rig.form->SettingsRoutine("read");
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{Shown{
                  ScriptedPrompts::Family::GeneralError, "Keymarsh 2000", "Invalid data type for 'Hide Notes'", {}}}));
}

TEST(MainForm, RefusedWriteIsShown)
{
    MainFormRig rig;
    // The backend is told to refuse this one name, so the failure comes from the store and not
    // from a bad value.
    rig.backend->refuseValue = "Letters";
    rig.form->SettingsRoutine("write");
    EXPECT_EQ(rig.prompts.take(),
              (std::vector<Shown>{Shown{
                  ScriptedPrompts::Family::GeneralError, "Keymarsh 2000", "Failed to set data for 'Letters'", {}}}));
    // The refusal is still in force, so a write would show the message again. Silence here means
    // that a word other than "read" or "write" does nothing.
    rig.form->SettingsRoutine("other");
    EXPECT_TRUE(rig.prompts.take().empty());
}

TEST(MainForm, CloseWritesSettingsAndClearsTheClipboard)
{
    MainFormRig rig;
    QApplication::clipboard()->setText("a password");
    Trigger(*rig.form, "N5seconds1");
    EXPECT_TRUE(rig.form->FormClose());
    // The clipboard holds a single blank afterwards and not an empty text; the user name box gets
    // the same blank.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" "));
    EXPECT_EQ(Ui(*rig.form).edit2->text(), QStringLiteral(" "));
    EXPECT_TRUE(rig.prompts.take().empty());
    QSettings raw(StoreFileIn(rig.dir.path()), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Options/Auto Hide").toString(), QStringLiteral("5"));
    raw.beginGroup("Options");
    EXPECT_EQ(raw.childKeys().size(), 17);
}

TEST(MainForm, CloseQuestionOnlyForAModifiedNonEmptyDocument)
{
    MainFormRig rig;
    // Modified is set by hand on a document with no entries, to show that the mark alone does not
    // bring up the question.
    rig.form->Documents().Document().Modified = true; // empty: no question
    EXPECT_TRUE(rig.form->FormClose());
    EXPECT_TRUE(rig.prompts.take().empty());

    rig.form->Documents().Document().AddEntry({"a", "b", "c", "d", "e"});
    // Set after AddEntry, so the test does not depend on what adding an entry does to the mark.
    rig.form->Documents().Document().Modified = false; // unmodified: no question either
    EXPECT_TRUE(rig.form->FormClose());
    EXPECT_TRUE(rig.prompts.take().empty());
    rig.form->Documents().Document().Modified = true;
    const Shown question = ScriptedPrompts::Message(MessageKind::Confirm, "Save document before closing ?",
                                                    {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});
    rig.prompts.answers = {PromptButton::Cancel};
    // Changes a setting before the cancelled close, which gives the check on the file below a
    // value that only this close can have stored.
    Trigger(*rig.form, "N10seconds1");
    EXPECT_FALSE(rig.form->FormClose());
    EXPECT_EQ(rig.prompts.take(), std::vector<Shown>{question});
    // The settings were stored all the same.
    QSettings raw(StoreFileIn(rig.dir.path()), QSettings::IniFormat);
    // The value is on disk although the answer was Cancel, so cancelling keeps the document open
    // but does not hold back the settings.
    EXPECT_EQ(raw.value("Options/Auto Hide").toString(), QStringLiteral("10"));
    EXPECT_EQ(Ui(*rig.form).edit2->text(), QStringLiteral(" "));

    rig.prompts.answers = {PromptButton::No};
    EXPECT_TRUE(rig.form->FormClose());
}

TEST(MainForm, ExitThroughTheMenuClosesTheWindow)
{
    MainFormRig rig;
    rig.form->show();
    // Goes through the real menu item, so the whole path from Exit to the closed window is
    // covered. The document is empty and no question has to be answered.
    ActionNamed(*rig.form, "Exit1")->trigger();
    EXPECT_FALSE(rig.form->isVisible());
}

TEST(MainForm, CloseBoxCancelledKeepsTheWindow)
{
    MainFormRig rig;
    rig.form->show();
    rig.form->Documents().Document().AddEntry({"a", "b", "c", "d", "e"});
    rig.form->Documents().Document().Modified = true;
    rig.prompts.answers = {PromptButton::Cancel};
    // close() sends the same close event as the window's close box. The scripted Cancel has to
    // make the form refuse that event, which leaves the window visible.
    rig.form->close();
    EXPECT_TRUE(rig.form->isVisible());
}

TEST(MainForm, MenuKeysWinOverTheFocusedBox)
{
    MainFormRig rig;
    TMainForm& f = *rig.form;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    Ui(f).Account->setFocus();
    Ui(f).Account->setEditText("typed text");
    // With text selected, a Ctrl+C that reached the box would replace "before" on the clipboard,
    // which the check at the end would notice.
    Ui(f).Account->lineEdit()->selectAll();
    QApplication::clipboard()->setText("before");
    rig.prompts.OnDialog("TDynForm", [](QDialog&) {}); // View All and Zoom close at once
    // An empty answer stands for a file dialog that was cancelled, so Ctrl+E ends there and opens
    // nothing.
    rig.prompts.fileAnswers = {std::nullopt};          // Ctrl+E on an empty document asks for a file first

    struct Case {
        QKeyCombination key;
        const char* fires;
    };
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_C, "CopyPasswordtoClipboard1"}, {Qt::CTRL | Qt::Key_V, "ViewAll1"},
        {Qt::CTRL | Qt::Key_A, "SortbyAccount1"},           {Qt::CTRL | Qt::Key_Z, "ViewzoomDescription1"},
        {Qt::CTRL | Qt::Key_H, "HidemaskAccount1"},         {Qt::CTRL | Qt::Key_U, "SortbyUserName1"},
        {Qt::CTRL | Qt::Key_E, "OpenAccountEditor1"},
    };
    for (const Case& c : cases) {
        // Both spies are made anew for each key, so the counts start at 0 in each pass. Visit is
        // watched throughout because its text shows Ctrl+V although the key belongs to View All.
        QSignalSpy fired(ActionNamed(f, c.fires), &QAction::triggered);
        QSignalSpy visit(ActionNamed(f, "VisitCurrentURLAddress1"), &QAction::triggered);
        // A closed View All or Zoom leaves no window active offscreen.
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // The key goes to the line edit and not to the form. Qt first offers such a key to the
        // focused widget, and a line edit normally claims copy, paste, undo and select all for
        // itself, so the menu wins only if the form arranges it.
        QTest::keyClick(Ui(f).Account->lineEdit(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(fired.count(), 1) << c.fires;
        EXPECT_EQ(visit.count(), 0) << c.fires;
    }
    // The box neither copied, pasted nor undid anything (the sorts emptied it;
    // no account is shown, so the copy had no password to put there).
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    EXPECT_EQ(Ui(f).Account->currentText(), QString());
}

TEST(MainForm, HelpIndexStartsHelpWithoutTopic)
{
    MainFormRig rig;
    rig.form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.form.get()));
    rig.form->activateWindow();
    Ui(*rig.form).Account->setFocus();
    QTest::keyClick(Ui(*rig.form).Account->lineEdit(), Qt::Key_F1);
    Ui(*rig.form).ToolButton14->click();
    ActionNamed(*rig.form, "HelpIndex1")->trigger();
    // One entry for each way in: the F1 key, the tool bar button and the menu item. Each asks for
    // help with an empty topic.
    EXPECT_EQ(rig.help.topics, (QStringList{"", "", ""}));
}

// Every command has its own tests by its family; what the frame adds is the
// timer, whose tick on a window without a document does nothing.
TEST(MainForm, TimerTickOnAnEmptyWindowDoesNothing)
{
    MainFormRig rig;
    QApplication::clipboard()->setText("before");
    const QString maskState = Ui(*rig.form).ToolButton8->text();
    // The handler is called directly, so no real seconds pass. Twenty ticks go beyond the default
    // countdown of 15, so the moment when the time runs out is covered too.
    for (int i = 0; i < 20; ++i)
        rig.form->Lookup().Timer1Timer();
    EXPECT_TRUE(rig.prompts.take().empty());
    EXPECT_EQ(rig.form->Documents().Document().EntryCount(), 0);
    EXPECT_FALSE(rig.form->Documents().Document().Modified);
    EXPECT_EQ(Ui(*rig.form).ToolButton8->text(), maskState);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
    for (QLineEdit* e : {Ui(*rig.form).edit2, Ui(*rig.form).edit3, Ui(*rig.form).Edit4, Ui(*rig.form).Edit5})
        EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
}

TEST(MainForm, UnhandledFailureEndsInTheGeneralErrorBox)
{
    MainFormRig rig;
    // RunCommand must catch what the command throws: an exception that got out would end the test,
    // and the second command would never run.
    AsKeeperWindow(*rig.form).RunCommand([] { throw std::runtime_error("Disk went away"); });
    AsKeeperWindow(*rig.form).RunCommand([] { throw std::runtime_error("Out of paper!"); });
    EXPECT_EQ(rig.prompts.take(), (std::vector<Shown>{ScriptedPrompts::GeneralError("Disk went away"),
                                                      ScriptedPrompts::GeneralError("Out of paper!")}));
    // The text gets its full stop when it is prepared for display; a message that already ends in
    // "!" gets none, as the next test shows.
    EXPECT_EQ(Prompts::GeneralErrorText("Disk went away"), QStringLiteral("Disk went away."));
}

TEST(MainForm, GeneralErrorFullStopRule)
{
    struct Case {
        QString text;
        QString shown;
    };
    // The last character decides: a full stop is added when it sorts after "." in the character
    // codes. "/" is 0x2F, one above "." at 0x2E, and so gets one, as do digits and letters,
    // accented and Cyrillic ones included. "-" at 0x2D, ")" and "!" lie below and get none, nor
    // does "." itself. An empty text stays empty.
    const Case cases[] = {
        {"Cannot open file /a/b.kmd", "Cannot open file /a/b.kmd."},
        {"Error 42", "Error 42."},
        {"Stop.", "Stop."},
        {"Why?", "Why?."}, // "?" lies above "." in byte order
        {"Bad (x)", "Bad (x)"},
        {"Done!", "Done!"},
        {"a-", "a-"},
        {"Path /", "Path /."},
        {"Caf\u00e9", "Caf\u00e9."},
        {"\u041f\u0443\u0442\u044c", "\u041f\u0443\u0442\u044c."},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Prompts::GeneralErrorText(c.text), c.shown) << c.text.toStdString();
}

TEST(MainForm, ControlsCarryTheirDesignNames)
{
    MainFormRig rig;
    // Searched as QObject through the whole tree, so menus are found as well as widgets. Other
    // tests here look up controls by the same names, so renaming one on the form means changing it
    // in their tables too.
    for (const char* name : {"ToolBar1",    "Label2",       "Label6",     "Account",    "SpeedButton1", "GroupBox1",
                             "Label3",      "edit2",        "Label4",     "edit3",      "SpeedButton4", "Label5",
                             "Edit4",       "SpeedButton3", "Label1",     "Edit5",      "SpeedButton2", "StatusBar1",
                             "ToolButton1", "ToolButton15", "PopupMenu1", "PopupMenu2", "PopupMenu3",   "MainMenu1"})
        EXPECT_NE(rig.form->findChild<QObject*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(rig.form->objectName(), QStringLiteral("TMainForm"));
}

} // namespace
