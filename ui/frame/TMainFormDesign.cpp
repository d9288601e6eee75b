#include "frame/TMainForm.h"

#include "common/DialogParts.h"
#include "common/FieldValidator.h"
#include "common/IncrementalSearchBox.h"
#include "common/WindowLook.h"
#include "documents/DocumentCommands.h"
#include "frame/ShownKeyAction.h"
#include "frame/StatusLine.h"
#include "frame/ToolIcons.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>

// The main window's design: menus, tool bar and client area, at the
// designed positions and sizes.

QAction* TMainForm::AddItem(QMenu* menu, const char* name, const QString& text, void (TMainForm::*handler)(),
                            const QKeySequence& shortcut, QAction* made)
{
    QAction* action = made ? made : new QAction(text, menu);
    menu->addAction(action);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
    }
    if (handler)
        connect(action, &QAction::triggered, this,
                [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    menuActions_ << action;
    return action;
}

void TMainForm::BuildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    AddItem(file, "New1", tr("&New..."), &TMainForm::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(file, "Open1", tr("&Open..."), &TMainForm::open, QKeySequence(Qt::CTRL | Qt::Key_O));
    QMenu* reopen = file->addMenu(tr("Reopen the last saved file"));
    reopen->setObjectName(QStringLiteral("Reopenthelastsavedfile1"));
    unused1 = AddItem(reopen, "unused1", DocumentCommands::NoFile(), &TMainForm::LastSavedFile);
    AddItem(file, "Save1", tr("&Save"), &TMainForm::Save, QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(file, "SaveAs1", tr("Save &As..."), &TMainForm::SaveAs);
    AddItem(file, "SealDocument1", tr("Seal &Document..."), &TMainForm::SealDocument);
    AddItem(file, "Close1", tr("&Close"), &TMainForm::CloseFile);
    QMenu* backup = file->addMenu(tr("Create &Backup"));
    backup->setObjectName(QStringLiteral("CreateBackup1"));
    Always1 = AddItem(backup, "Always1", tr("Always"), &TMainForm::Always);
    Never1 = AddItem(backup, "Never1", tr("Never"), &TMainForm::Never);
    Userinput1 = AddItem(backup, "Userinput1", tr("Ask me later"), &TMainForm::User);
    AddItem(file, "ChangeDocumentPassword1", tr("Chan&ge Document Password"), &TMainForm::Change,
            QKeySequence(Qt::CTRL | Qt::Key_G));
    file->addSeparator();
    AddItem(file, "PageSetup1", tr("Pag&e Setup"), &TMainForm::Setup);
    AddItem(file, "Print1", tr("&Print"), &TMainForm::PrintFile, QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    AddItem(file, "Exit1", tr("E&xit"), &TMainForm::Exit);

    QMenu* account = bar->addMenu(tr("&Account"));
    account->setObjectName(QStringLiteral("Account1"));
    AddItem(account, "OpenAccountEditor1", tr("Open Account &Editor"), &TMainForm::Edit,
            QKeySequence(Qt::CTRL | Qt::Key_E));
    Hide1 = AddItem(account, "HidemaskAccount1", tr("&Hide (mask) Account"), &TMainForm::Hide_Show,
                    QKeySequence(Qt::CTRL | Qt::Key_H));
    AddItem(account, "ViewAll1", tr("&View All"), &TMainForm::ViewbyList, QKeySequence(Qt::CTRL | Qt::Key_V));

    QMenu* sort = bar->addMenu(tr("&Sort"));
    sort->setObjectName(QStringLiteral("Sort1"));
    AddItem(sort, "SortbyAccount1", tr("Sort by &Account"), &TMainForm::SortbyAccount,
            QKeySequence(Qt::CTRL | Qt::Key_A));
    AddItem(sort, "SortbyUserName1", tr("Sort by &User Name"), &TMainForm::SortbyName,
            QKeySequence(Qt::CTRL | Qt::Key_U));

    QMenu* tools = bar->addMenu(tr("&Tools"));
    tools->setObjectName(QStringLiteral("Tools1"));
    AddItem(tools, "CopyPasswordtoClipboard1", tr("&Copy Password to Clipboard"), &TMainForm::CopytoClip,
            QKeySequence(Qt::CTRL | Qt::Key_C));
    // Shows Ctrl+V but does not own it: the key belongs to "&View All", which
    // comes first in menu order.
    ShownKeyAction::InstallAccessibility();
    const QString visit = tr("&Visit Current URL Address") + QLatin1Char('\t')
                          + QKeySequence(Qt::CTRL | Qt::Key_V).toString(QKeySequence::NativeText);
    AddItem(tools, "VisitCurrentURLAddress1", visit, &TMainForm::URL, {}, new ShownKeyAction(visit, tools));
    AddItem(tools, "HideApplicationinSafeTray1", tr("Hide Application in Safe &Tray"), &TMainForm::TrayIcon,
            QKeySequence(Qt::CTRL | Qt::Key_T));
    AddItem(tools, "ViewzoomDescription1", tr("View (&zoom) Description"), &TMainForm::Zoom,
            QKeySequence(Qt::CTRL | Qt::Key_Z));

    QMenu* options = bar->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    QMenu* hideIn = options->addMenu(tr("&Hide Contents in"));
    hideIn->setObjectName(QStringLiteral("HideContentsin1"));
    N5seconds1 = AddItem(hideIn, "N5seconds1", tr(" 5 seconds"), &TMainForm::Hide5);
    N10seconds1 = AddItem(hideIn, "N10seconds1", tr("10 seconds"), &TMainForm::Hide10);
    N15seconds1 = AddItem(hideIn, "N15seconds1", tr("15 seconds"), &TMainForm::Hide15);
    Custom1 = AddItem(hideIn, "Custom1", tr("&Custom"), &TMainForm::CustomHideSetting);
    AddItem(options, "Preferences1", tr("&Preferences"), &TMainForm::Tools);

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    AddItem(help, "HelpIndex1", tr("&Help Index"), &TMainForm::ExecuteHelp, QKeySequence(Qt::Key_F1));
    AddItem(help, "About1", tr("&About"), &TMainForm::About);
    AddItem(help, "HomePage1", tr("&Home Page"), &TMainForm::HomePage);

    // The tool bar's drop-down menus.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Always2 = AddItem(PopupMenu1, "Always2", tr("&Always"), &TMainForm::Always);
    Never2 = AddItem(PopupMenu1, "Never2", tr("&Never"), &TMainForm::Never);
    Userinput2 = AddItem(PopupMenu1, "Userinput2", tr("&Ask me later"), &TMainForm::User);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    AddItem(PopupMenu2, "byAccount1", tr("by Account"), &TMainForm::SortbyAccount);
    AddItem(PopupMenu2, "byUserName1", tr("by User Name"), &TMainForm::SortbyName);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    QMenu* hidingTime = PopupMenu3->addMenu(tr("&Set Hiding Time"));
    hidingTime->setObjectName(QStringLiteral("SetHidingTime1"));
    N5 = AddItem(hidingTime, "N5", tr(" 5 seconds"), &TMainForm::Hide5);
    N10 = AddItem(hidingTime, "N10", tr("10 seconds"), &TMainForm::Hide10);
    N15 = AddItem(hidingTime, "N15", tr("15 seconds"), &TMainForm::Hide15);
    Custom2 = AddItem(hidingTime, "Custom2", tr("Custom"), &TMainForm::CustomHideSetting);
    AddItem(PopupMenu3, "Options2", tr("&Options"), &TMainForm::Tools);

    // Each menu's marks are one group: checking one item clears the others.
    // A stored choice out of range may leave none checked.
    for (const QList<QAction*>& items : {QList<QAction*>{Always1, Never1, Userinput1},
                                         {Always2, Never2, Userinput2},
                                         {N5seconds1, N10seconds1, N15seconds1, Custom1},
                                         {N5, N10, N15, Custom2}}) {
        auto* group = new QActionGroup(this);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (QAction* a : items) {
            a->setCheckable(true);
            group->addAction(a);
        }
    }
}

namespace {

// A drop-down tool button drawn without the menu arrow: 23 pixels hold the
// image only. (A style sheet would do the same at a price paid at start-up.)
class DropDownButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // initStyleOption sets HasMenu once the button has a menu, and the style draws its arrow from
    // that flag. Clearing it in this local option changes the painting alone; the button keeps its
    // menu and still opens it.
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

QAction* TMainForm::MenuItem(const char* name) const
{
    for (QAction* action : menuActions_)
        if (action->objectName() == QLatin1String(name))
            return action;
    qFatal("no menu item %s", name);
}

void TMainForm::RunMenuItemOnClick(QToolButton* button, const char* item, void (TMainForm::*handler)())
{
    // Out of the Tab order, so the keyboard reaches the command by its menu
    // item alone: the button runs that very item.
    button->setFocusPolicy(Qt::NoFocus);
    if (item) {
        QAction* action = MenuItem(item);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
    } else if (handler) {
        connect(button, &QToolButton::clicked, this,
                [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    }
}

QToolButton* TMainForm::AddToolButton(const char* name, const QString& hint, ToolIcon icon, const char* item,
                                      void (TMainForm::*handler)())
{
    auto* button = item || handler ? new QToolButton(ToolBar1) : new DropDownButton(ToolBar1);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setIcon(MakeToolIcon(icon));
    button->setFixedSize(23, 22);
    RunMenuItemOnClick(button, item, handler);
    ToolBar1->addWidget(button);
    return button;
}

IncrementalSearchBox* TMainForm::CreateAccountBox(QWidget* parent)
{
    // Choosing an account runs AccountSearch through RunCommand, like the menu commands. The
    // caller still has to give the box its name, place and first text.
    auto* box = new IncrementalSearchBox(parent);
    connect(box, &IncrementalSearchBox::selected, this, [this] { RunCommand([this] { AccountSearch(); }); });
    return box;
}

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
        if (QWidget* line = ToolBar1->widgetForAction(ToolBar1->addSeparator()))
            line->setFixedWidth(8);
    };

    ToolButton2 = AddToolButton("ToolButton2", tr("new"), ToolIcon::New, "New1");
    ToolButton3 = AddToolButton("ToolButton3", tr("open"), ToolIcon::Open, "Open1");
    ToolButton4 = AddToolButton("ToolButton4", tr("save"), ToolIcon::Save, "Save1");
    ToolButton1 = AddToolButton("ToolButton1", tr("backup"), ToolIcon::Backup, nullptr);
    ToolButton1->setMenu(PopupMenu1);
    ToolButton1->setPopupMode(QToolButton::InstantPopup);
    ToolButton5 = AddToolButton("ToolButton5", tr("print"), ToolIcon::Print, "Print1");
    separator();
    ToolButton7 = AddToolButton("ToolButton7", tr("account editor"), ToolIcon::Editor, "OpenAccountEditor1");
    ToolButton8 =
        AddToolButton("ToolButton8", tr("hide (mask) account"), ToolIcon::Mask, nullptr, &TMainForm::Hide_Show);
    separator();
    ToolButton10 = AddToolButton("ToolButton10", tr("change document password"), ToolIcon::ChangePassword,
                                 "ChangeDocumentPassword1");
    ToolButton11 = AddToolButton("ToolButton11", tr("sort"), ToolIcon::Sort, nullptr);
    ToolButton11->setMenu(PopupMenu2);
    ToolButton11->setPopupMode(QToolButton::InstantPopup);
    separator();
    ToolButton13 = AddToolButton("ToolButton13", tr("options"), ToolIcon::Options, nullptr);
    ToolButton13->setMenu(PopupMenu3);
    ToolButton13->setPopupMode(QToolButton::InstantPopup);
    ToolButton14 = AddToolButton("ToolButton14", tr("help index"), ToolIcon::Help, "HelpIndex1");
    ToolButton15 = AddToolButton("ToolButton15", tr("hide in safe tray"), ToolIcon::Tray, "HideApplicationinSafeTray1");
    // A screen reader says the command as the menus name it; the hint stays the description.
    for (auto [button, name] : {std::pair{ToolButton2, QT_TR_NOOP("New")},
                                {ToolButton3, QT_TR_NOOP("Open")},
                                {ToolButton4, QT_TR_NOOP("Save")},
                                {ToolButton1, QT_TR_NOOP("Create Backup")},
                                {ToolButton5, QT_TR_NOOP("Print")},
                                {ToolButton7, QT_TR_NOOP("Open Account Editor")},
                                {ToolButton8, QT_TR_NOOP("Hide (mask) account")},
                                {ToolButton10, QT_TR_NOOP("Change Document Password")},
                                {ToolButton11, QT_TR_NOOP("Sort")},
                                {ToolButton13, QT_TR_NOOP("Options")},
                                {ToolButton14, QT_TR_NOOP("Help Index")},
                                {ToolButton15, QT_TR_NOOP("Hide Application in Safe Tray")}})
        button->setAccessibleName(tr(name));

    auto imageButton = [this](QWidget* parent, const char* name, const QString& hint, ToolIcon icon, QRect geometry,
                              const char* item) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(hint);
        b->setIcon(MakeToolIcon(icon));
        b->setGeometry(geometry);
        RunMenuItemOnClick(b, item, nullptr);
        return b;
    };
    auto resultBox = [](QWidget* parent, const char* name, QRect geometry) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(geometry);
        e->setReadOnly(true);
        HoldWholeField(e);
        return e;
    };

    Label2 = NewLabel(client, "Label2", tr("Search account :"), 8, 32);
    Label6 = NewLabel(client, "Label6", tr("[Type the first few letters of account that you are looking for]"), 8, 48);
    Account = CreateAccountBox(client);
    Account->setObjectName(QStringLiteral("Account"));
    Account->setGeometry(8, 64, 265, 21);
    Account->setEditText(QCoreApplication::translate("AccountLookup", "no selection"));
    SpeedButton1 = imageButton(client, "SpeedButton1", tr("View all accounts"), ToolIcon::ViewAll,
                               QRect(280, 62, 23, 22), "ViewAll1");

    GroupBox1 = new QGroupBox(tr("Result"), client);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 88, 297, 217);
    Label3 = NewLabel(GroupBox1, "Label3", tr("User name or user ID"), 8, 24);
    edit2 = resultBox(GroupBox1, "edit2", QRect(8, 40, 280, 21));
    Label4 = NewLabel(GroupBox1, "Label4", tr("Password"), 8, 72);
    edit3 = resultBox(GroupBox1, "edit3", QRect(8, 88, 257, 21));
    SpeedButton4 = imageButton(GroupBox1, "SpeedButton4", tr("Copy to clipboard"), ToolIcon::Copy,
                               QRect(264, 88, 25, 25), "CopyPasswordtoClipboard1");
    Label5 = NewLabel(GroupBox1, "Label5", tr("Web site"), 8, 120);
    Edit4 = resultBox(GroupBox1, "Edit4", QRect(8, 136, 257, 21));
    SpeedButton3 = imageButton(GroupBox1, "SpeedButton3", tr("Visit"), ToolIcon::Visit, QRect(264, 136, 25, 25),
                               "VisitCurrentURLAddress1");
    Label1 = NewLabel(GroupBox1, "Label1", tr("Description"), 8, 168);
    Edit5 = resultBox(GroupBox1, "Edit5", QRect(8, 184, 257, 21));
    SpeedButton2 = imageButton(GroupBox1, "SpeedButton2", tr("Zoom"), ToolIcon::Zoom, QRect(264, 184, 25, 25),
                               "ViewzoomDescription1");

    // The labels name their boxes; the icon buttons say what they do.
    Label2->setBuddy(Account);
    Account->setAccessibleName(tr("Search account"));
    Account->setAccessibleDescription(Label6->text());
    Account->lineEdit()->setAccessibleName(tr("Search account"));
    Label3->setBuddy(edit2);
    Label4->setBuddy(edit3);
    Label5->setBuddy(Edit4);
    Label1->setBuddy(Edit5);
    for (auto [button, name] : {std::pair{SpeedButton1, QT_TR_NOOP("View all accounts")},
                                {SpeedButton4, QT_TR_NOOP("Copy password")},
                                {SpeedButton3, QT_TR_NOOP("Visit web site")},
                                {SpeedButton2, QT_TR_NOOP("Zoom description")}})
        button->setAccessibleName(tr(name));

    StatusBar1 = new StatusLine(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 329 - 19, 314, 19);
    // Stays while messages come and go: whether the open document is sealed.
    SealedMark = new QLabel(tr("Sealed"), StatusBar1);
    SealedMark->setObjectName(QStringLiteral("SealedMark"));
    SealedMark->setContentsMargins(0, 0, 4, 0);
    SealedMark->hide();
    StatusBar1->addPermanentWidget(SealedMark);

    // A fixed window: no resizing and no maximise button.
    setFixedSize(sizeHint());
}
