/*
 * Builds the fixed-size main window and owns the document, the settings and the dialogs kept
 * between uses. Menu items, buttons, the search box and the timer reach their handlers through
 * RunCommand, which turns an exception into an error message. Account searches go to lookup_.
 * Opening ends in InstallDocument, which fills document_ from the file that the password check has
 * read, and saving ends in SaveWithPassword. The document's Modified flag, password and file name
 * steer these paths. Menus come before the client area, and both before lookup_, because each step
 * uses objects made earlier.
 */
#include "TMainForm.h"

#include "AccountLookup.h"
#include "BrowserLauncher.h"
#include "DocumentCodec.h"
#include "EditCommands.h"
#include "FieldValidator.h"
#include "HelpLauncher.h"
#include "MainWindowLink.h"
#include "IncrementalSearchBox.h"
#include "TCheckForm.h"
#include "TSetting.h"
#include "TextCompare.h"
#include "ToolIcons.h"
#include "WindowLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <exception>

namespace {

// Serves as the caption and as the mark that no file can be reopened: LastSavedFile compares
// reopenCaption_ with it.
const QString kNoFile = QStringLiteral("no file");
const QString kNoSelection = QStringLiteral("no selection");

// A single & in menu text marks the access key and is not drawn, so each one in a path is doubled:
// "R&D.kmd" becomes "R&&D.kmd" and shows as "R&D.kmd".
QString MenuText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

TMainForm::TMainForm(Prompts& prompts, SettingsStore& store, HelpLauncher& help,
                     BrowserLauncher& browser, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), store_(store), help_(help), browser_(browser)
{
    FormCreate(arguments);
}

TMainForm::~TMainForm()
{
    // The filter sits on the application object, which outlives this window, so it is taken off
    // before the members that eventFilter reads are destroyed.
    qApp->removeEventFilter(this);
}

// Puts the window into its starting state without reading the settings or opening a document;
// FormShow does both once the window is up. The marks and the reopen entry need the menu actions,
// and lookup_ is given widgets, an action and the timer, so the order of the steps below must
// stay.
void TMainForm::FormCreate(const QStringList& arguments)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QString::fromLatin1(Prompts::ProgramTitle));
    // Set before the child widgets are made: they inherit the font, and the labels measure their
    // text with it when they are sized.
    setFont(DesignFont());
    // With CustomizeWindowHint only the decorations listed here are requested, so leaving out the
    // maximise hint leaves out that button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    document_ = AccountDocument();
    document_.Modified = false;
    openAtStart_.clear();
    quietStart_ = false;
    for (const QString& argument : arguments) {
        // Switches ("-", "/") and a bare "@" never reach ParamRest.
        if (argument.size() > 1 && argument.front() == QLatin1Char('@'))
            ParamRest(argument.mid(1));
    }
    if (quietStart_) {
        quietStart_ = false;
        startMinimised_ = true;
    }

    OpenDialog1.title = QStringLiteral("Open");
    OpenDialog1.filter = QStringLiteral("Keymarsh Document (*.kmd)");
    OpenDialog1.defaultSuffix = QStringLiteral("kmd");

    BuildMenus();
    BuildClientArea();
    // Starting marks until FormShow reads the settings: backup always, 15 seconds, no file to
    // reopen. These calls set what the menus show and leave settings_ alone.
    ShowBackupChoice(Settings::BackupAlways);
    ShowHidingTime(15);
    SetReopenEntry(QString());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ticks once a second. No tick arrives before lookup_ exists, because a QTimer fires from the
    // event loop and this function finishes first.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { RunCommand([this] { Timer1Timer(); }); });
    Timer1->start();

    lookup_ = new AccountLookup(document_, settings_, prompts_, browser_, SelectedIndex,
                                {Account, edit2, edit3, Edit4, Edit5, ToolButton8, Hide1, Timer1}, this);

    // A key event goes to the focused child, which could claim the key before a filter on the
    // window saw it. On the application object the filter sees it first.
    qApp->installEventFilter(this);
    Account->setFocus();
}

// Works from its two inputs alone and changes nothing in the window. Words of the form "@text"
// count. "@quiet" in any mix of capitals sets QuietStart; another word is taken as a path and made
// absolute against workingFolder, so "@docs/../a.kmd" in /home/u gives /home/u/a.kmd. Of several
// paths the last one wins.
CommandLineRequest TMainForm::ParseCommandLine(const QStringList& arguments, const QString& workingFolder)
{
    CommandLineRequest request;
    for (const QString& argument : arguments) {
        // The empty test must stay first, since front() needs at least one character.
        if (argument.isEmpty() || argument.front() == QLatin1Char('-') || argument.front() == QLatin1Char('/'))
            continue;
        if (argument.front() != QLatin1Char('@') || argument.size() < 2)
            continue;
        const QString text = argument.mid(1);
        // Upper-casing a to z only, so no locale can turn another word into it.
        QString upper = text;
        // For 'q' this is 113 - 97 + 65 = 81, which is 'Q'. The converted copy serves the
        // comparison; the path is built from text, so its letter case survives.
        for (QChar& c : upper)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        if (upper == QLatin1String("QUIET"))
            request.QuietStart = true;
        else
            request.OpenAtStart = QDir::cleanPath(QDir(workingFolder).absoluteFilePath(text));
    }
    return request;
}

// Adds one argument to what earlier ones have set. The @ is put back because ParseCommandLine
// looks for it. A later path replaces an earlier one, and a quiet word leaves the stored path
// alone.
void TMainForm::ParamRest(const QString& text)
{
    const CommandLineRequest r = ParseCommandLine({QLatin1Char('@') + text}, QDir::currentPath());
    if (r.QuietStart)
        quietStart_ = true;
    else if (!r.OpenAtStart.isEmpty())
        openAtStart_ = r.OpenAtStart;
}

// ---- building the window ----

QAction* TMainForm::AddItem(QMenu* menu, const char* name, const QString& text,
                            void (TMainForm::*handler)(), const QKeySequence& shortcut)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    // Items without a key are recorded too; eventFilter skips those with an empty shortcut.
    menuActions_ << action;
    return action;
}

// Creates the menu bar and the three menus that drop from tool buttons. Both sets call the same
// handlers, but a choice that appears twice, such as Always1 and Always2, is two separate actions.
// Their marks must therefore be set in pairs, as ShowBackupChoice and ShowHidingTime do.
void TMainForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    AddItem(file, "New1", QStringLiteral("&New..."), &TMainForm::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(file, "Open1", QStringLiteral("&Open..."), &TMainForm::open, QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* reopen = file->addMenu(QStringLiteral("Reopen the last saved file"));
    reopen->setObjectName(QStringLiteral("Reopenthelastsavedfile1"));
    // The pointer is kept because SetReopenEntry later changes the item's text and enabled state.
    unused1 = AddItem(reopen, "unused1", kNoFile, &TMainForm::LastSavedFile);
    AddItem(file, "Save1", QStringLiteral("&Save"), &TMainForm::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file, "SaveAs1", QStringLiteral("Save &As..."), &TMainForm::SaveAs);
    AddItem(file, "Close1", QStringLiteral("&Close"), &TMainForm::CloseFile);
    QMenu* backup = file->addMenu(QStringLiteral("Create &Backup"));
    backup->setObjectName(QStringLiteral("CreateBackup1"));
    Always1 = AddItem(backup, "Always1", QStringLiteral("Always"), &TMainForm::Always);
    Never1 = AddItem(backup, "Never1", QStringLiteral("Never"), &TMainForm::Never);
    Userinput1 = AddItem(backup, "Userinput1", QStringLiteral("Ask me later"), &TMainForm::User);
    AddItem(file, "ChangeDocumentPassword1", QStringLiteral("Chan&ge Document Password"), &TMainForm::Change,
            QKeySequence(Qt::CTRL | Qt::Key_G));
    file->addSeparator();
    AddItem(file, "PageSetup1", QStringLiteral("Pag&e Setup"), &TMainForm::Setup);
    AddItem(file, "Print1", QStringLiteral("&Print"), &TMainForm::PrintFile, QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    AddItem(file, "Exit1", QStringLiteral("E&xit"), &TMainForm::Exit);

    QMenu* account = bar->addMenu(QStringLiteral("&Account"));
    account->setObjectName(QStringLiteral("Account1"));
    AddItem(account, "OpenAccountEditor1", QStringLiteral("Open Account &Editor"), &TMainForm::Edit,
            QKeySequence(Qt::CTRL | Qt::Key_E));
    Hide1 = AddItem(account, "HidemaskAccount1", QStringLiteral("&Hide (mask) Account"), &TMainForm::Hide_Show,
            QKeySequence(Qt::CTRL | Qt::Key_H));
    AddItem(account, "ViewAll1", QStringLiteral("&View All"), &TMainForm::ViewbyList, QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu* sort = bar->addMenu(QStringLiteral("&Sort"));
    sort->setObjectName(QStringLiteral("Sort1"));
    AddItem(sort, "SortbyAccount1", QStringLiteral("Sort by &Account"), &TMainForm::SortbyAccount,
            QKeySequence(Qt::CTRL | Qt::Key_A));
    AddItem(sort, "SortbyUserName1", QStringLiteral("Sort by &User Name"), &TMainForm::SortbyName,
            QKeySequence(Qt::CTRL | Qt::Key_U));

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    AddItem(tools, "CopyPasswordtoClipboard1", QStringLiteral("&Copy Password to Clipboard"), &TMainForm::CopytoClip,
            QKeySequence(Qt::CTRL | Qt::Key_C));
    // Shows Ctrl+V but does not own it: the key belongs to "&View All", which
    // comes first in menu order.
    AddItem(tools, "VisitCurrentURLAddress1", QStringLiteral("&Visit Current URL Address\tCtrl+V"), &TMainForm::URL);
    AddItem(tools, "HideApplicationinSafeTray1", QStringLiteral("Hide Application in Safe &Tray"), &TMainForm::TrayIcon,
            QKeySequence(Qt::CTRL | Qt::Key_T));
    AddItem(tools, "ViewzoomDescription1", QStringLiteral("View (&zoom) Description"), &TMainForm::Zoom,
            QKeySequence(Qt::CTRL | Qt::Key_Z));

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    QMenu* hideIn = options->addMenu(QStringLiteral("&Hide Contents in"));
    hideIn->setObjectName(QStringLiteral("HideContentsin1"));
    N5seconds1 = AddItem(hideIn, "N5seconds1", QStringLiteral(" 5 seconds"), &TMainForm::Hide5);
    N10seconds1 = AddItem(hideIn, "N10seconds1", QStringLiteral("10 seconds"), &TMainForm::Hide10);
    N15seconds1 = AddItem(hideIn, "N15seconds1", QStringLiteral("15 seconds"), &TMainForm::Hide15);
    Custom1 = AddItem(hideIn, "Custom1", QStringLiteral("&Custom"), &TMainForm::CustomHideSetting);
    AddItem(options, "Preferences1", QStringLiteral("&Preferences"), &TMainForm::Tools);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    AddItem(help, "HelpIndex1", QStringLiteral("&Help Index"), &TMainForm::ExecuteHelp, QKeySequence(Qt::Key_F1));
    AddItem(help, "About1", QStringLiteral("&About"), &TMainForm::About);
    AddItem(help, "HomePage1", QStringLiteral("&Home Page"), &TMainForm::HomePage);

    // The tool bar's drop-down menus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Always2 = AddItem(PopupMenu1, "Always2", QStringLiteral("&Always"), &TMainForm::Always);
    Never2 = AddItem(PopupMenu1, "Never2", QStringLiteral("&Never"), &TMainForm::Never);
    Userinput2 = AddItem(PopupMenu1, "Userinput2", QStringLiteral("&Ask me later"), &TMainForm::User);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    AddItem(PopupMenu2, "byAccount1", QStringLiteral("by Account"), &TMainForm::SortbyAccount);
    AddItem(PopupMenu2, "byUserName1", QStringLiteral("by User Name"), &TMainForm::SortbyName);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    QMenu* hidingTime = PopupMenu3->addMenu(QStringLiteral("&Set Hiding Time"));
    hidingTime->setObjectName(QStringLiteral("SetHidingTime1"));
    N5 = AddItem(hidingTime, "N5", QStringLiteral(" 5 seconds"), &TMainForm::Hide5);
    N10 = AddItem(hidingTime, "N10", QStringLiteral("10 seconds"), &TMainForm::Hide10);
    N15 = AddItem(hidingTime, "N15", QStringLiteral("15 seconds"), &TMainForm::Hide15);
    Custom2 = AddItem(hidingTime, "Custom2", QStringLiteral("Custom"), &TMainForm::CustomHideSetting);
    AddItem(PopupMenu3, "Options2", QStringLiteral("&Options"), &TMainForm::Tools);

    // There is no action group: Qt toggles the clicked item and leaves the others alone, so a
    // second click on a marked item clears its mark. The handlers for the backup choices and the
    // preset times therefore set all marks of their group again.
    for (QAction* a : {Always1, Never1, Userinput1, Always2, Never2, Userinput2, N5seconds1, N10seconds1,
                       N15seconds1, Custom1, N5, N10, N15, Custom2})
        a->setCheckable(true);
}

namespace {

// A drop-down tool button drawn without the menu arrow: 23 pixels hold the
// image only. (A style sheet would do the same at a price paid at start-up.)
class DropDownButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // The style draws the button as usual, but without the HasMenu feature. This affects the
    // picture alone; the menu set on the button still opens.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.features &= ~QStyleOptionToolButton::HasMenu;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

} // namespace

// Buttons appear on ToolBar1 in the order of the calls. A null handler gives a DropDownButton with
// no click action, so the caller must attach a menu to it.
QToolButton* TMainForm::AddToolButton(const char* name, const QString& hint, ToolIcon icon,
                                      void (TMainForm::*handler)())
{
    auto* button = handler ? new QToolButton(ToolBar1) : new DropDownButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(MakeToolIcon(icon));
    // Twelve buttons of 23 pixels take 276 and three separators of 8 take 24, together 300 of the
    // bar's 314; one more button would need 323. In height, 22 plus the margins of 2 above and
    // below fill the bar's 26.
    button->setFixedSize(23, 22);
    // A click leaves the keyboard focus where it was, so the user can go on typing in the search
    // box.
    button->setFocusPolicy(Qt::NoFocus);
    if (handler)
        connect(button, &QToolButton::clicked, this, [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    ToolBar1->addWidget(button);
    return button;
}

IncrementalSearchBox* TMainForm::CreateAccountBox(QWidget* parent)
{
    auto* box = new IncrementalSearchBox(parent);
    connect(box, &IncrementalSearchBox::selected, this, [this] { RunCommand([this] { AccountSearch(); }); });
    return box;
}

// Places the widgets at fixed pixel positions instead of using layouts. Positions inside GroupBox1
// count from its own corner: edit2 at (8, 40) in a box at (8, 88) lands at (16, 128) of the client
// area. Three tool buttons take their menus from BuildMenus, so that must have run before.
void TMainForm::BuildClientArea()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(314, 329);
    setCentralWidget(client);

    ToolBar1 = new QToolBar(client);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 0, 314, 26);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    ToolBar1->layout()->setSpacing(0);
    ToolBar1->layout()->setContentsMargins(0, 2, 0, 2);
    // Styles draw separators narrower than the designed eight pixels.
    auto separator = [this] {
        // addSeparator returns an action, not a widget. The widget that draws it has to be looked
        // up and may be null, hence the test.
        if (QWidget* line = ToolBar1->widgetForAction(ToolBar1->addSeparator()))
            line->setFixedWidth(8);
    };

    ToolButton2 = AddToolButton("ToolButton2", QStringLiteral("new"), ToolIcon::New, &TMainForm::New);
    ToolButton3 = AddToolButton("ToolButton3", QStringLiteral("open"), ToolIcon::Open, &TMainForm::open);
    ToolButton4 = AddToolButton("ToolButton4", QStringLiteral("save"), ToolIcon::Save, &TMainForm::Save);
    ToolButton1 = AddToolButton("ToolButton1", QStringLiteral("backup"), ToolIcon::Backup, nullptr);
    ToolButton1->setMenu(PopupMenu1);
    // The menu opens at the first press, as this button has no click handler.
    ToolButton1->setPopupMode(QToolButton::InstantPopup);
    ToolButton5 = AddToolButton("ToolButton5", QStringLiteral("print"), ToolIcon::Print,
                                &TMainForm::PrintFile);
    separator();
    ToolButton7 = AddToolButton("ToolButton7", QStringLiteral("account editor"), ToolIcon::Editor,
                                &TMainForm::Edit);
    ToolButton8 = AddToolButton("ToolButton8", QStringLiteral("hide (mask) account"), ToolIcon::Mask,
                                &TMainForm::Hide_Show);
    separator();
    ToolButton10 = AddToolButton("ToolButton10", QStringLiteral("change document password"),
                                 ToolIcon::ChangePassword, &TMainForm::Change);
    ToolButton11 = AddToolButton("ToolButton11", QStringLiteral("sort"), ToolIcon::Sort, nullptr);
    ToolButton11->setMenu(PopupMenu2);
    ToolButton11->setPopupMode(QToolButton::InstantPopup);
    separator();
    ToolButton13 = AddToolButton("ToolButton13", QStringLiteral("options"), ToolIcon::Options, nullptr);
    ToolButton13->setMenu(PopupMenu3);
    ToolButton13->setPopupMode(QToolButton::InstantPopup);
    ToolButton14 = AddToolButton("ToolButton14", QStringLiteral("help index"), ToolIcon::Help,
                                 &TMainForm::ExecuteHelp);
    ToolButton15 = AddToolButton("ToolButton15", QStringLiteral("hide in safe tray"), ToolIcon::Tray,
                                 &TMainForm::TrayIcon);

    auto label = [](QWidget* parent, const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        // No layout manages the label, so it must be sized to its text here.
        l->adjustSize();
        return l;
    };
    auto imageButton = [this](QWidget* parent, const char* name, const QString& hint, ToolIcon icon,
                              QRect geometry, void (TMainForm::*handler)()) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(MakeToolIcon(icon));
        b->setGeometry(geometry);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, this, [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
        return b;
    };
    auto resultBox = [](QWidget* parent, const char* name, QRect geometry) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(geometry);
        // The user cannot type here, but code can still set the text, as ClearLookup and FormClose
        // do.
        e->setReadOnly(true);
        HoldWholeField(e);
        return e;
    };

    Label2 = label(client, "Label2", QStringLiteral("Search account :"), 8, 32);
    Label6 = label(client, "Label6", QStringLiteral("[Type the first few letters of account that you are looking for]"), 8, 48);
    Account = CreateAccountBox(client);
    Account->setObjectName(QStringLiteral("Account"));
    Account->setGeometry(8, 64, 265, 21);
    // Set as the edit text and not added as an item, so the list itself stays empty.
    Account->setEditText(kNoSelection);
    SpeedButton1 = imageButton(client, "SpeedButton1", QStringLiteral("View all accounts"),
                               ToolIcon::ViewAll, QRect(280, 62, 23, 22), &TMainForm::ViewbyList);

    GroupBox1 = new QGroupBox(QStringLiteral("Result"), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 88, 297, 217);
    Label3 = label(GroupBox1, "Label3", QStringLiteral("User name or user ID"), 8, 24);
    edit2 = resultBox(GroupBox1, "edit2", QRect(8, 40, 280, 21));
    Label4 = label(GroupBox1, "Label4", QStringLiteral("Password"), 8, 72);
    edit3 = resultBox(GroupBox1, "edit3", QRect(8, 88, 257, 21));
    SpeedButton4 = imageButton(GroupBox1, "SpeedButton4", QStringLiteral("Copy to clipboard"),
                               ToolIcon::Copy, QRect(264, 88, 25, 25), &TMainForm::CopytoClip);
    Label5 = label(GroupBox1, "Label5", QStringLiteral("Web site"), 8, 120);
    Edit4 = resultBox(GroupBox1, "Edit4", QRect(8, 136, 257, 21));
    SpeedButton3 = imageButton(GroupBox1, "SpeedButton3", QStringLiteral("Visit"), ToolIcon::Visit,
                               QRect(264, 136, 25, 25), &TMainForm::URL);
    Label1 = label(GroupBox1, "Label1", QStringLiteral("Description"), 8, 168);
    Edit5 = resultBox(GroupBox1, "Edit5", QRect(8, 184, 257, 21));
    SpeedButton2 = imageButton(GroupBox1, "SpeedButton2", QStringLiteral("Zoom"), ToolIcon::Zoom,
                               QRect(264, 184, 25, 25), &TMainForm::Zoom);

    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The bar is 19 pixels high and sits on the bottom edge, its top at 329 - 19 = 310.
    StatusBar1->setGeometry(0, 329 - 19, 314, 19);

    // A fixed window: no resizing and no maximise button.
    setFixedSize(sizeHint());
}

// ---- status, menus, checks ----

QString TMainForm::StatusText() const
{
    return StatusBar1->currentMessage();
}

// No timeout is given, so a message does not vanish by itself after a while. StatusText reads the
// text back from the bar, which is the place where it is kept.
void TMainForm::SetStatus(const QString& text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
}

// Marks the choice in both menus and clears the other two; a value that is none of the three
// clears all six marks. settings_ is not changed here.
void TMainForm::ShowBackupChoice(int choice)
{
    Always1->setChecked(choice == Settings::BackupAlways);
    Always2->setChecked(choice == Settings::BackupAlways);
    Never1->setChecked(choice == Settings::BackupNever);
    Never2->setChecked(choice == Settings::BackupNever);
    Userinput1->setChecked(choice == Settings::BackupAsk);
    Userinput2->setChecked(choice == Settings::BackupAsk);
}

// The presets are 5, 10 and 15, and another value counts as custom. With 10, both ten-second items
// are marked and Custom is cleared; with 20, preset is false and both Custom items alone are
// marked.
void TMainForm::ShowHidingTime(int seconds)
{
    const bool preset = seconds == 5 || seconds == 10 || seconds == 15;
    N5seconds1->setChecked(seconds == 5);
    N5->setChecked(seconds == 5);
    N10seconds1->setChecked(seconds == 10);
    N10->setChecked(seconds == 10);
    N15seconds1->setChecked(seconds == 15);
    N15->setChecked(seconds == 15);
    Custom1->setChecked(!preset);
    Custom2->setChecked(!preset);
}

// reopenCaption_ keeps the path as it is, while the menu text has its & doubled. Code that needs
// the path as text must take the caption, not the item's text.
void TMainForm::SetReopenEntry(const QString& path)
{
    if (path.isEmpty()) {
        reopenCaption_ = kNoFile;
        unused1->setText(kNoFile);
        unused1->setEnabled(false);
        return;
    }
    reopenCaption_ = path;
    unused1->setText(MenuText(path));
    unused1->setEnabled(true);
}

// Changes the setting in memory and then the marks in both menus. Nothing goes to the store here;
// FormClose writes the settings.
void TMainForm::Always()
{
    settings_.BackupFiles = Settings::BackupAlways;
    ShowBackupChoice(settings_.BackupFiles);
}

void TMainForm::Never()
{
    settings_.BackupFiles = Settings::BackupNever;
    ShowBackupChoice(settings_.BackupFiles);
}

void TMainForm::User()
{
    settings_.BackupFiles = Settings::BackupAsk;
    ShowBackupChoice(settings_.BackupFiles);
}

// The click has already toggled this item's own mark; ShowHidingTime sets it again and clears the
// other times, in both menus.
void TMainForm::Hide5()
{
    settings_.AutoHide = 5;
    ShowHidingTime(5);
}

void TMainForm::Hide10()
{
    settings_.AutoHide = 10;
    ShowHidingTime(10);
}

void TMainForm::Hide15()
{
    settings_.AutoHide = 15;
    ShowHidingTime(15);
}

// ---- settings ----

void TMainForm::SettingsRoutine(const QString& mode)
{
    // A mode other than "read" or "write" does nothing. A failed read still emits SettingsRead,
    // and does so before the error box, so the settings dialog is told of the values held before
    // the user sees the message.
    if (mode == QLatin1String("read")) {
        const SettingsStore::Outcome outcome = store_.Read(settings_);
        // The marks always show the values held, also after a read that stopped.
        if (settings_.BackupFiles >= Settings::BackupAlways && settings_.BackupFiles <= Settings::BackupAsk)
            ShowBackupChoice(settings_.BackupFiles);
        // A backup value out of range leaves the earlier marks in place. The hiding time needs no
        // such test, since a value that is not a preset shows as custom.
        ShowHidingTime(settings_.AutoHide);
        if (!outcome.ok()) {
            emit SettingsRead();
            prompts_.generalError(outcome.message);
            return;
        }
        // Reached after a successful read of the settings. An empty path leaves the reopen entry
        // as it is.
        const QString last = store_.ReadLastSavedFile();
        if (!last.isEmpty())
            SetReopenEntry(last);
        emit SettingsRead();
    } else if (mode == QLatin1String("write")) {
        const SettingsStore::Outcome outcome = store_.Write(settings_);
        if (!outcome.ok())
            prompts_.generalError(outcome.message);
    }
}

// A failed write to the store is reported, but the menu entry takes the new path in either case.
void TMainForm::WriteLastSavedFile(const QString& path)
{
    const SettingsStore::Outcome outcome = store_.WriteLastSavedFile(path);
    if (!outcome.ok())
        prompts_.generalError(outcome.message);
    SetReopenEntry(path);
}

// ---- showing and closing ----

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising. Reading
    // the settings again then would overwrite choices made since the start.
    if (event->spontaneous())
        return;
    // After the window is up, so the Password Check opens over it.
    QMetaObject::invokeMethod(this, [this] { RunCommand([this] { FormShow(); }); }, Qt::QueuedConnection);
}

// Settings are read first, so they are in force when the document opens. The path is taken out of
// openAtStart_ before the check runs, so a later show does not open the same file again.
void TMainForm::FormShow()
{
    SettingsRoutine(QStringLiteral("read"));
    if (!openAtStart_.isEmpty()) {
        const QString path = openAtStart_;
        openAtStart_.clear();
        RunPasswordCheck(path);
    }
}

// If FormClose throws, RunCommand shows the error and close keeps its value false, so the window
// and its document stay.
void TMainForm::closeEvent(QCloseEvent* event)
{
    bool close = false;
    RunCommand([&] { close = FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

// Decides whether the window may close. The settings are written and the clipboard is blanked
// before the question, so both have happened even if the user then cancels. Yes closes the window
// if the save reports Saved, No closes it and gives up the changes, and Cancel keeps it open.
bool TMainForm::FormClose()
{
    SettingsRoutine(QStringLiteral("write"));
    // Leaves no password behind on the clipboard. The box shows the blank, but
    // the clipboard is set directly: a masked box refuses to copy.
    edit2->setText(QStringLiteral(" "));
    edit2->selectAll();
    lookup_->BlankClipboard();
    if (!document_.Modified || document_.EntryCount() == 0)
        return true;
    const PromptButton answer = prompts_.message(MessageKind::Confirm, QStringLiteral("Save document before closing ?"),
                                                 {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});
    if (answer == PromptButton::Yes)
        return SaveDocument() == SaveOutcome::Saved;
    return answer == PromptButton::No;
}

// close() sends a close event, so this item asks the same question as the window's close button.
void TMainForm::Exit()
{
    close();
}

// Handlers run in here because an exception must not pass through Qt's event loop. A command that
// throws is cut off where it stands: the user gets a message, and what the command had already
// changed stays changed.
void TMainForm::RunCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::exception& e) {
        prompts_.generalError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        prompts_.generalError(QStringLiteral("Unexpected failure"));
    }
}

// The filter sees events of the whole application, so it narrows them to keys aimed at a widget of
// this window; a dialog is a window of its own and keeps its keys. With Ctrl+C in the search box,
// sequence equals the shortcut of the copy item and the event stops here.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Menu keys win over the focused box: Ctrl+C copies the password, not the
    // search box's selection. Leaving the override unaccepted hands the key to
    // the menu item.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        // The cast relies on the type test above: Qt delivers ShortcutOverride as a QKeyEvent.
        auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence sequence(key->keyCombination());
        for (QAction* a : std::as_const(menuActions_))
            if (!a->shortcut().isEmpty() && a->shortcut() == sequence)
                return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- the document ----

void TMainForm::ClearLookup()
{
    // Empties the account list as well as the typed text and the four result fields. document_ is
    // not touched, so a caller that keeps its entries must fill the list again, as RefreshLookup
    // does.
    Account->clear();
    Account->clearEditText();
    edit2->clear();
    edit3->clear();
    Edit4->clear();
    Edit5->clear();
}

// Makes a document read from disk the current one. The flags are set after the entries are
// replaced, so it ends up unmodified and loaded. The password kept here also tells
// SaveWithPassword later that the document has a file, and path is then used without asking.
void TMainForm::InstallDocument(const AccountDocument& read, const QString& path, const QByteArray& password)
{
    QList<AccountEntry> entries;
    entries.reserve(read.EntryCount());
    for (int i = 0; i < read.EntryCount(); ++i)
        entries << read.GetEntry(i);
    document_.ReplaceEntries(entries);
    document_.DocumentPassword = password;
    document_.FileName = path;
    document_.Modified = false;
    document_.DocumentLoaded = true;
    SetStatus(path);
    ClearLookup();
    QStringList names;
    names.reserve(document_.EntryCount());
    for (const QByteArray& name : document_.Accounts())
        names << ToScreenText(name);
    Account->addItems(names);
    // A combo box that was empty makes its first new item the current one and shows its text.
    // Clearing it keeps the first account from looking like the user's pick.
    Account->clearEditText();
}

// Installs the document when the dialog was accepted and has one to give. In other cases it
// returns false and the current document stays as it was. The dialog object ends with this
// function, so document and password are handed over before the return.
bool TMainForm::RunPasswordCheck(const QString& path)
{
    TCheckForm check(prompts_, path, this);
    if (prompts_.exec(check) != QDialog::Accepted || !check.ReadDocument())
        return false;
    InstallDocument(*check.ReadDocument(), path, check.EnteredPassword());
    return true;
}

TSetting& TMainForm::Setting()
{
    // Standing: made at its first use from the settings held, then kept in
    // step with every read.
    if (!setting_) {
        setting_ = new TSetting(settings_, this);
        setting_->SetHelp([this](const QString& topic) { help_.OpenHelp(topic); });
        connect(this, &TMainForm::SettingsRead, setting_, &TSetting::SettingsRead);
        // ShowHidingTime would not do here: a custom time of 10 would mark the preset. The Custom
        // marks are set directly, whatever the number.
        connect(setting_, &TSetting::HideTimeCustomised, this, [this] {
            for (QAction* preset : {N5seconds1, N5, N10seconds1, N10, N15seconds1, N15})
                preset->setChecked(false);
            Custom1->setChecked(true);
            Custom2->setChecked(true);
        });
    }
    return *setting_;
}

// Gives forms and commands a set of callbacks instead of the window class. The lambdas capture
// this and read the members when called, so LookupText returns the text of that moment. A link
// must not be used after this window is gone.
MainWindowLink TMainForm::DialogLink()
{
    MainWindowLink link;
    link.LookupText = [this] { return Account->currentText(); };
    link.SelectedIndex = [this] { return SelectedIndex; };
    link.ShowStatus = [this](const QString& text) { SetStatus(text); };
    link.ClearLookup = [this] { ClearLookup(); };
    // Rebuilds the account list from document_, for callers that have changed its entries.
    link.RefreshLookup = [this] {
        ClearLookup();
        Account->FillItems(document_.Accounts());
    };
    link.OpenPreferences = [this] { Tools(); };
    link.OpenHelp = [this](const QString& topic) { help_.OpenHelp(topic); };
    link.RunOpen = [this](const QString& title) { OpenWithTitle(title); };
    // Reduces the outcome to yes or no. An aborted save and a failed one both give false, which
    // makes RunNewCommand stop.
    link.ShowSetPassword = [this] { return RunSetPassword() == SaveOutcome::Saved; };
    return link;
}

// The form gets SaveWithPassword as its save action, with confirm true so that the user is
// reminded of the password. Its SaveDialog1 keeps the save options between uses, which is why
// SaveAs and SaveWithPassword fetch the form without showing it.
TSetForm& TMainForm::SetForm()
{
    // Standing: made at its first use, kept to the end.
    if (!setForm_)
        setForm_ = new TSetForm(prompts_, [this](const QByteArray& p) { return SaveWithPassword(p, true); }, this);
    return *setForm_;
}

// Leaving the form without accepting it counts as Aborted, whatever an earlier run of the same
// standing form had reported.
SaveOutcome TMainForm::RunSetPassword()
{
    TSetForm& form = SetForm();
    if (prompts_.exec(form) != QDialog::Accepted)
        return SaveOutcome::Aborted;
    return form.LastOutcome();
}

// With the folder /b and the document /docs/a.kmd this gives /b/backup_of_a.kmd.
QString TMainForm::BackupPathFor(const QString& backupFolder, const QString& documentPath)
{
    return backupFolder + QStringLiteral("/backup_of_") + QFileInfo(documentPath).fileName();
}

// Copies the bytes of the document file, not the entries in memory, so it must run after that file
// has been written. A folder that is missing or cannot be made shows up as a failed open. False
// covers a failure to read, write or commit; the caller reports it.
bool TMainForm::WriteBackup(const QString& target)
{
    const QString path = BackupPathFor(settings_.BackupFolder, target);
    // Only the folder this program chose for the user is made; a folder the
    // user named must already be there.
    if (QDir::cleanPath(settings_.BackupFolder) == QDir::cleanPath(Settings::BackupFallbackFolder()))
        QDir().mkpath(settings_.BackupFolder);
    QFile written(target);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    written.close();
    QSaveFile copy(path);
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    // Limits access to the owner before the content goes in.
    copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (copy.write(bytes) != bytes.size())
        return false;
    // QSaveFile collects the bytes in a temporary file and puts it in place here. A return before
    // this line leaves an older backup as it was.
    return copy.commit();
}

// Writes the file, then the last saved path, then the backup, and updates the document's state at
// the end. A non-empty DocumentPassword means that the document already has a file, so FileName is
// used without asking; an empty one means a first save, and the user picks the file. confirm adds
// the closing message.
SaveOutcome TMainForm::SaveWithPassword(const QByteArray& password, bool confirm)
{
    QString target;
    if (!document_.DocumentPassword.isEmpty()) {
        target = document_.FileName;
    } else {
        FileDialogOptions options = SetForm().SaveDialog1;
        options.title = QStringLiteral("Save Database File");
        SetForm().SaveDialog1.title = options.title;
        // A folder already kept in the form's options wins; OpenFolder is the fallback.
        if (options.folder.isEmpty())
            options.folder = OpenFolder();
        const std::optional<QString> chosen = prompts_.saveFile(options);
        if (!chosen) {
            // Keeps the document marked as unsaved, so closing or opening another file asks about
            // it.
            document_.Modified = true;
            SetStatus(QStringLiteral("Save aborted"));
            return SaveOutcome::Aborted;
        }
        target = *chosen;
    }

    const DocumentCodec::Result written = DocumentCodec::WriteDocumentFile(target, document_, password);
    // Nothing below runs after a failed write, so the last saved path and the flags keep their
    // values and no backup is made from an incomplete file.
    if (!written.ok()) {
        prompts_.generalError(written.message);
        return SaveOutcome::Failed;
    }
    WriteLastSavedFile(target);

    bool backup = false;
    switch (settings_.BackupFiles) {
    case Settings::BackupAlways:
        backup = true;
        break;
    case Settings::BackupAsk: {
        const QString notes = QStringLiteral("\r\r\nNotes : if you don't want to see this dialog again, you may change the backup file options.");
        // An empty password means a first save, with no backup yet, so the question is about
        // creating one. Later saves ask about updating it.
        const QString question = document_.DocumentPassword.isEmpty()
            ? QStringLiteral("Create a backup file ?") + notes
            : QStringLiteral("Click Yes if you have a backup file and you want to save it too, otherwise click No.") + notes;
        backup = prompts_.message(MessageKind::Confirm, question, {PromptButton::Yes, PromptButton::No}) == PromptButton::Yes;
        break;
    }
    // BackupNever and values outside the three choices end here, with backup still false.
    default:
        break;
    }
    // A failed backup counts as a failed save even though the document file is written. Modified
    // is not cleared, and callers that wait for Saved, such as FormClose, do not go on.
    if (backup && !WriteBackup(target)) {
        prompts_.generalError(QStringLiteral("Cannot create file %1").arg(BackupPathFor(settings_.BackupFolder, target)));
        return SaveOutcome::Failed;
    }

    document_.Modified = false;
    SetStatus(target);
    document_.FileName = target;
    if (confirm)
        prompts_.plain(QStringLiteral("Confirmation"),
                       QStringLiteral("Your file has been saved and locked.\r\nPlease remember the password because you will need it for opening."));
    return SaveOutcome::Saved;
}

// Picks the way to save. Without entries there is nothing to write, and Saved lets the caller go
// on. With a password the file is written again, even if nothing has changed. Changes without a
// password go through the password form, which is the first save. With neither, Saved is returned
// and no file is written.
SaveOutcome TMainForm::SaveDocument()
{
    if (document_.EntryCount() == 0)
        return SaveOutcome::Saved;
    if (!document_.DocumentPassword.isEmpty())
        return SaveWithPassword(document_.DocumentPassword, false);
    if (document_.Modified)
        return RunSetPassword();
    return SaveOutcome::Saved;
}

// No later step depends on the outcome here, so it is dropped.
void TMainForm::Save()
{
    SaveDocument();
}

// True means that the caller may replace the document. With no changes or no entries this is so at
// once. Otherwise Yes gives true after a completed save, No gives true and gives up the changes,
// and Cancel gives false.
bool TMainForm::OfferSave(const QString& question)
{
    if (!document_.Modified || document_.EntryCount() == 0)
        return true;
    SetStatus(QString());
    const PromptButton answer = prompts_.message(MessageKind::Confirm, question,
                                                 {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});
    if (answer == PromptButton::Cancel)
        return false;
    // Changes are never dropped: a save that did not happen stops the command.
    if (answer == PromptButton::Yes)
        return SaveDocument() == SaveOutcome::Saved;
    return true;
}

// The folder is also suggested for a first save, so the program's folder is offered if it can be
// written to, and the home folder otherwise.
QString TMainForm::OpenFolder()
{
    const QString program = Settings::ProgramFolder();
    if (!program.isEmpty() && QFileInfo(program).isWritable())
        return program;
    return QDir::homePath();
}

void TMainForm::open()
{
    OpenWithTitle(QStringLiteral("Open"));
}

// Settles unsaved changes before the file dialog appears. The title holds for this one dialog and
// is put back whether or not a file was chosen, so a caller such as RunOpen can show its own text.
void TMainForm::OpenWithTitle(const QString& title)
{
    if (!OfferSave(QStringLiteral("Save document before opening ?")))
        return;
    OpenDialog1.title = title;
    // Copied after the title is set, so the copy carries it. The folder goes into the copy alone
    // and is worked out anew each time.
    FileDialogOptions options = OpenDialog1;
    options.folder = OpenFolder();
    const std::optional<QString> chosen = prompts_.openFile(options);
    OpenDialog1.title = QStringLiteral("Open");
    if (!chosen) {
        // RunAccountEditorCommand looks at this flag after RunOpen; false tells it that no file
        // was chosen.
        document_.DocumentLoaded = false;
        return;
    }
    RunPasswordCheck(*chosen);
}

// Takes the path from the store and uses the caption for the warning. If the store gives no path,
// or the password check fails, the current document stays.
void TMainForm::LastSavedFile()
{
    // The entry is disabled while there is no file; this test holds for a call that does not come
    // from the menu.
    if (reopenCaption_ == kNoFile)
        return;
    if (!OfferSave(QStringLiteral("Save document before opening ?")))
        return;
    QString path;
    if (!store_.OpenLastSavedFile(path)) {
        prompts_.message(MessageKind::Warning, QStringLiteral("Cannot open ") + reopenCaption_, {PromptButton::OK});
        return;
    }
    RunPasswordCheck(path);
}

// Canonical paths resolve symbolic links, so a link and its target count as the same file. They
// are empty for a file that does not exist; then the cleaned absolute paths are compared as text,
// where /d/./a.kmd and /d/a.kmd are equal.
bool TMainForm::SamePath(const QString& a, const QString& b) const
{
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Saves under a picked name, then offers to remove the old file. Without a password there is no
// saved file yet, so the password form runs the first save, which asks for the name itself.
// Removal needs a save that reported Saved, an old path, two different files and a Yes.
void TMainForm::SaveAs()
{
    SetForm().SaveDialog1.title = QStringLiteral("Save As...");
    if (document_.EntryCount() == 0)
        return;
    if (document_.DocumentPassword.isEmpty()) {
        RunSetPassword();
        return;
    }
    FileDialogOptions options = SetForm().SaveDialog1;
    // The dialog starts at the current file: for /docs/a.kmd the folder is /docs and the selected
    // name is a.kmd.
    options.folder = QFileInfo(document_.FileName).absolutePath();
    options.selectedFile = QFileInfo(document_.FileName).fileName();
    const std::optional<QString> chosen = prompts_.saveFile(options);
    if (!chosen)
        return;
    const QString oldPath = document_.FileName;
    // SaveWithPassword takes its target from FileName when a password is held, so the new path
    // must be in place before the call.
    document_.FileName = *chosen;
    if (SaveWithPassword(document_.DocumentPassword, false) != SaveOutcome::Saved)
        return;
    // If the same file was picked again, the old path now holds the document just written, and
    // removing it would destroy that.
    if (oldPath.isEmpty() || SamePath(*chosen, oldPath))
        return;
    if (prompts_.message(MessageKind::Confirm, QStringLiteral("Delete old file '") + oldPath + QStringLiteral("' ?"),
                         {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return;
    const QFileInfo old(oldPath);
    QFile::remove(oldPath);
    QFile::remove(old.absolutePath() + QStringLiteral("/backup_of_") + old.fileName());
}

// Asks first whether to close and then, for a changed document, whether to save. Cancel or an
// unfinished save leaves everything in place. Otherwise document_ is emptied but not replaced,
// since lookup_ was built on this same object.
void TMainForm::CloseFile()
{
    if (document_.EntryCount() == 0)
        return;
    if (prompts_.message(MessageKind::Confirm, QStringLiteral("Close ") + document_.FileName + QStringLiteral(" ?"),
                         {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return;
    if (document_.Modified) {
        const PromptButton answer = prompts_.message(MessageKind::Confirm, QStringLiteral("Save document before closing ?"),
                                                     {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});
        if (answer == PromptButton::Cancel)
            return;
        // A save that did not happen keeps the document and its changes.
        if (answer == PromptButton::Yes && SaveDocument() != SaveOutcome::Saved)
            return;
    }
    document_.ClearEntries();
    ClearLookup();
    SetStatus(QString());
    // Set after the entries are cleared, so the emptied document does not count as changed.
    document_.Modified = false;
    // Without a password the next save is a first save again and asks for a password and a file
    // name.
    document_.DocumentPassword.clear();
    document_.FileName.clear();
}

void TMainForm::ExecuteHelp()
{
    help_.OpenHelp(QString());
}

// Later commands: bound now, filled in by their own windows.
void TMainForm::CustomHideSetting()
{
    // The same dialog also serves Tools, which starts on another page, so the page is set before
    // each run.
    Setting().SetStartPage(TSetting::Page::Masking);
    prompts_.exec(Setting());
}

void TMainForm::New()
{
    // RunNewCommand asks about unsaved changes itself, so OfferSave is not called here.
    RunNewCommand(document_, settings_, prompts_, DialogLink(), this);
}

void TMainForm::Change() {}
void TMainForm::Setup() {}
void TMainForm::PrintFile() {}
void TMainForm::Edit()
{
    // The editor is given document_ by reference, so it works on the same document that this
    // window saves.
    RunAccountEditorCommand(document_, settings_, prompts_, DialogLink(), this);
}

// The menu and button wiring takes members of this class, so the lookup commands have short
// handlers here that pass the call on. They need lookup_, which FormCreate makes before user
// events arrive.
void TMainForm::Hide_Show() { lookup_->Hide_Show(); }
void TMainForm::ViewbyList() { lookup_->ViewbyList(); }
void TMainForm::SortbyAccount() { lookup_->SortbyAccount(); }
void TMainForm::SortbyName() { lookup_->SortbyName(); }
void TMainForm::CopytoClip() { lookup_->CopytoClip(); }
void TMainForm::URL() { lookup_->URL(); }
void TMainForm::TrayIcon() {}
void TMainForm::Zoom() { lookup_->Zoom(); }
void TMainForm::Tools()
{
    // Also reached from the forms through OpenPreferences in DialogLink.
    Setting().SetStartPage(TSetting::Page::PasswordGenerator);
    prompts_.exec(Setting());
}

void TMainForm::About() {}
void TMainForm::HomePage() {}
void TMainForm::AccountSearch() { lookup_->AccountSearch(); }
// Timer events are delivered inside a modal dialog's event loop too, so this can run while another
// command is still waiting for an answer.
void TMainForm::Timer1Timer() { lookup_->Timer1Timer(); }
