/*
 * Builds the main window and joins the command objects for documents, editing, lookup, options,
 * sync, printing and tray to its menus and fields. Most menu handlers only pass the call on to one
 * of these objects, which share document_ and settings_ and call back into the form to show
 * status, clear the lookup or hide the window. FormCreate sets everything up, each later
 * program-made show queues FormShow to read the settings, and FormClose writes them before asking
 * about unsaved changes. Work started by events goes through RunCommand, so that exceptions end in
 * an error box.
 */
#include "frame/TMainForm.h"

#include "about/AboutCommands.h"
#include "common/Announcer.h"
#include "common/HelpLauncher.h"
#include "common/IncrementalSearchBox.h"
#include "common/MaybeSave.h"
#include "common/WindowLook.h"
#include "documents/ChangePasswordCommand.h"
#include "documents/DocumentCommands.h"
#include "documents/SealCommand.h"
#include "editing/EditCommands.h"
#include "frame/CommandLine.h"
#include "lookup/AccountLookup.h"
#include "options/OptionsCommands.h"
#include "printing/PrintCommands.h"
#include "sync/SyncCommands.h"
#include "tray/SafeTray.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include <exception>

namespace {

// Doubles each ampersand, so that a path shows as it is in a menu: "R&D.txt" becomes "R&&D.txt"
// and is drawn as "R&D.txt", not with a mnemonic D.
QString MenuText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

TMainForm::TMainForm(Prompts& prompts, SettingsStore& store, HelpLauncher& help, BrowserLauncher& browser,
                     const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), store_(store), help_(help), browser_(browser)
{
    FormCreate(arguments);
}

// The filter reads menuActions_, so it is taken off the application before the members are
// destroyed.
TMainForm::~TMainForm() { qApp->removeEventFilter(this); }

// The order matters. The menus and boxes must exist before the marks are shown and before
// AccountLookup is given them, Timer1 before the lookup that uses it, and documents_ before the
// sync, password and seal commands, which are built with it. PrintCommands and SafeTray are left
// out here; Printing() and Tray() make them at first use.
void TMainForm::FormCreate(const QStringList& arguments)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QString::fromLatin1(Prompts::ProgramTitle));
    setFont(DesignFont());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

    document_ = AccountDocument();
    const CommandLineRequest request = ParseCommandLine(arguments, QDir::currentPath());
    openAtStart_ = request.OpenAtStart;
    startMinimised_ = request.QuietStart;

    BuildMenus();
    BuildClientArea();
    // Marks to show until FormShow has read the settings; these two calls set check marks only and
    // leave settings_ alone.
    ShowBackupChoice(Settings::BackupChoice::Always);
    ShowHidingTime(15);
    documents_ = std::make_unique<DocumentCommands>(document_, settings_, store_, prompts_, files_, *this);
    documents_->SetReopenEntry(QString());
    sync_ = std::make_unique<SyncCommands>(document_, settings_, prompts_, files_, *this, documents_->Events);
    change_ = std::make_unique<ChangePasswordCommand>(document_, settings_, prompts_, files_, *documents_, *this);
    seal_ = std::make_unique<SealCommand>(document_, prompts_, files_, *documents_, *change_);
    for (auto signal : {&DocumentEvents::documentOpened, &DocumentEvents::documentSaved})
        connect(&documents_->Events, signal, this, [this] { ShowSealedMark(); });
    connect(&documents_->Events, &DocumentEvents::documentClosed, this, [this] { ShowSealedMark(); });
    about_ = std::make_unique<AboutCommands>(prompts_, browser_, *this);
    editing_ = std::make_unique<EditCommands>(document_, settings_, prompts_, *this);
    options_ = std::make_unique<OptionsCommands>(settings_, prompts_, *this);
    // printing_ is tested when the signal arrives, not now: it stays null until the first Print or
    // Page Setup.
    connect(this, &TMainForm::SettingsRead, this, [this] {
        options_->SettingsRead();
        if (printing_)
            printing_->SettingsRead();
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { RunCommand([this] { Timer1Timer(); }); });
    // Started by a lookup's countdown and stopped at its end: an idle keeper never wakes.

    lookup_ = new AccountLookup(document_, settings_, prompts_, browser_, *this,
                                {Account, edit2, edit3, Edit4, Edit5, ToolButton8, Hide1, Timer1});
    // No password of a closed document stays on the clipboard.
    connect(&documents_->Events, &DocumentEvents::documentClosed, lookup_, [this] { lookup_->ForgetClipboard(); });

    // Set on the whole application because a key event goes to the focused child widget, not to
    // the window; eventFilter then picks out the widgets of this window.
    qApp->installEventFilter(this);
    Account->setFocus();
}

// ---- status, menus, checks ----

void TMainForm::ShowStatus(const QString& text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
}

void TMainForm::ShowSealedMark()
{
    // Without entries the file is not looked at. Runs after a document is opened, saved or closed,
    // so the mark follows the file name then held.
    SealedMark->setVisible(document_.EntryCount() > 0 && SealCommand::IsSealed(document_.FileName));
}

void TMainForm::ShowBackupChoice(Settings::BackupChoice choice)
{
    // All six marks are cleared first, so a value outside the range leaves none checked.
    for (QAction* mark : {Always1, Never1, Userinput1, Always2, Never2, Userinput2})
        mark->setChecked(false);
    if (choice >= Settings::BackupChoice::Always && choice <= Settings::BackupChoice::Ask) {
        // The choice itself is the index, so both lists must keep the order of the enum, beginning
        // with Always.
        QAction* const menu[] = {Always1, Never1, Userinput1};
        QAction* const popup[] = {Always2, Never2, Userinput2};
        menu[static_cast<int>(choice)]->setChecked(true);
        popup[static_cast<int>(choice)]->setChecked(true);
    }
}

void TMainForm::ShowHidingTime(int seconds)
{
    // Marks the same choice in the menu and the popup. With 10 seconds N10seconds1 and N10 are
    // checked; a value such as 20 matches none of the three and falls to Custom1 and Custom2.
    const auto show = [seconds](QAction* five, QAction* ten, QAction* fifteen, QAction* custom) {
        QAction* mark = seconds == 5 ? five : seconds == 10 ? ten : seconds == 15 ? fifteen : custom;
        mark->setChecked(true);
    };
    show(N5seconds1, N10seconds1, N15seconds1, Custom1);
    show(N5, N10, N15, Custom2);
}

void TMainForm::Always()
{
    // Changes the value held in memory and the marks; it reaches the store when SettingsRoutine
    // runs with "write", as FormClose does. The other backup and hiding time handlers work the
    // same way.
    settings_.BackupFiles = Settings::BackupChoice::Always;
    ShowBackupChoice(settings_.BackupFiles);
}

void TMainForm::Never()
{
    settings_.BackupFiles = Settings::BackupChoice::Never;
    ShowBackupChoice(settings_.BackupFiles);
}

void TMainForm::User()
{
    settings_.BackupFiles = Settings::BackupChoice::Ask;
    ShowBackupChoice(settings_.BackupFiles);
}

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
    if (mode == QLatin1String("read")) {
        const SettingsStore::Outcome outcome = store_.Read(settings_);
        // The marks always show the values held, also after a read that stopped.
        if (settings_.BackupFiles >= Settings::BackupChoice::Always
            && settings_.BackupFiles <= Settings::BackupChoice::Ask)
            ShowBackupChoice(settings_.BackupFiles);
        ShowHidingTime(settings_.AutoHide);
        if (!outcome.ok()) {
            // The listeners are told even after a failed read, since settings_ may have changed in
            // part, and before the error box, which would hold them up. The Reopen entry stays as
            // it was.
            emit SettingsRead();
            prompts_.generalError(outcome.message);
            return;
        }
        const QString last = store_.ReadLastSavedFile();
        if (!last.isEmpty())
            documents_->SetReopenEntry(last);
        emit SettingsRead();
    } else if (mode == QLatin1String("write")) {
        // A failed write is reported but does not stop the caller, so FormClose goes on to its
        // question about saving.
        const SettingsStore::Outcome outcome = store_.Write(settings_);
        if (!outcome.ok())
            prompts_.generalError(outcome.message);
    }
}

// ---- showing and closing ----

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored; they must not read the settings again.
    if (event->spontaneous())
        return;
    // After the window is up, so the Password Check opens over it.
    QMetaObject::invokeMethod(
        this, [this] { RunCommand([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TMainForm::FormShow()
{
    SettingsRoutine(QStringLiteral("read"));
    if (!openAtStart_.isEmpty()) {
        const QString path = openAtStart_;
        // Emptied before the Password Check starts, because FormShow runs again whenever the
        // program shows the window, and the file from the command line is to be opened once only.
        openAtStart_.clear();
        documents_->RunPasswordCheck(path);
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // Stays false when FormClose throws: RunCommand reports the failure and the window stays open,
    // with the document still there.
    bool close = false;
    RunCommand([&] { close = FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TMainForm::FormClose()
{
    // The settings are written and the clipboard blanked before the question, so both have
    // happened even when the user then decides not to close.
    SettingsRoutine(QStringLiteral("write"));
    // Leaves no password behind on the clipboard. The box shows the blank, but
    // the clipboard is set directly: a masked box refuses to copy.
    edit2->setText(QStringLiteral(" "));
    edit2->selectAll();
    lookup_->BlankClipboard();
    return documents_->MaybeSave(tr("Save document before closing ?"), false);
}

void TMainForm::Exit() { close(); }

void TMainForm::RunCommand(const std::function<void()>& command)
{
    // Exceptions must not travel through Qt's event loop, so they end here. In nested calls the
    // innermost one reports the failure, and the outer command carries on as if its call had
    // returned normally.
    try {
        command();
    } catch (const std::exception& e) {
        prompts_.generalError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        prompts_.generalError(tr("Unexpected failure"));
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Menu keys win over the focused box: Ctrl+C copies the password, not the
    // search box's selection. Leaving the override unaccepted hands the key to
    // the menu item.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        // Dialogs have a window() of their own and never get this far, so their boxes keep keys
        // such as Ctrl+C for themselves.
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
    Account->clear();
    Account->clearEditText();
    lookup_->ClearFields();
}

QString TMainForm::LookupText() { return Account->currentText(); }

int TMainForm::SelectedIndex() { return lookup_->SelectedIndex(); }

void TMainForm::RefreshLookup()
{
    ClearLookup();
    Account->FillItems(document_.Accounts());
}

bool TMainForm::MergeOutsideVersion(const QString& path) { return sync_->MergeOutside(path); }

void TMainForm::OpenHelp(const QString& topic) { help_.OpenHelp(topic); }

void TMainForm::RunOpen(const QString& title) { documents_->Open(title); }

// Any outcome other than Saved counts as false.
bool TMainForm::ShowSetPassword() { return documents_->RunSetPassword() == SaveOutcome::Saved; }

void TMainForm::ShowReopenEntry(const QString& path)
{
    unused1->setText(path.isEmpty() ? DocumentCommands::NoFile() : MenuText(path));
    unused1->setEnabled(!path.isEmpty());
}

void TMainForm::ShowCustomHidingTime()
{
    // Checks the marks only; settings_.AutoHide is not touched here.
    Custom1->setChecked(true);
    Custom2->setChecked(true);
}

void TMainForm::HideWindows()
{
    // The fields are emptied before anything is hidden; ShowWindow brings their content back
    // through ShowFieldsAgain.
    lookup_->ForgetFields();
    for (QWidget* w : findChildren<QWidget*>())
        if (w->isWindow() && w->isVisible())
            w->hide();
    // findChildren does not include the form itself, so it is hidden separately.
    hide();
}

void TMainForm::StartedAgain(const QStringList& arguments, const QString& folder)
{
    // Parsed against the folder of the other start, as this program's own current folder may be a
    // different one.
    const CommandLineRequest request = ParseCommandLine(arguments, folder);
    RunCommand([&] {
        if (HiddenInTray()) {
            // The way back that needs no icon to click.
            if (Tray().RestoreOnRequest() && !request.OpenAtStart.isEmpty()
                && request.OpenAtStart != document_.FileName)
                documents_->OpenNamed(request.OpenAtStart);
            return;
        }
        // A dialog open already has the user's attention: it comes up, nothing
        // is started over it.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->raise();
            modal->activateWindow();
            return;
        }
        // A quiet start without a file asks for nothing and leaves the window as it is; with a
        // file it goes on and brings the window up.
        if (request.QuietStart && request.OpenAtStart.isEmpty())
            return;
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        // The name of the document already open only raises the window; opening it again would
        // start a needless change of document.
        if (!request.OpenAtStart.isEmpty() && request.OpenAtStart != document_.FileName)
            documents_->OpenNamed(request.OpenAtStart);
    });
}

// Tests tray_ directly, since calling Tray() would create the tray object just to answer no.
bool TMainForm::HiddenInTray() { return tray_ && tray_->InSafeTray(); }

void TMainForm::ShowWindow()
{
    // The fields are filled before the window is visible. show() queues FormShow through
    // showEvent, ahead of the folder check queued below, so the settings are read before the
    // folder is checked.
    lookup_->ShowFieldsAgain();
    show();
    raise();
    activateWindow();
    // What the folder watch noticed while the window was hidden, once the
    // tray has let go of it.
    QMetaObject::invokeMethod(
        this, [this] { RunCommand([this] { sync_->CheckFolder(); }); }, Qt::QueuedConnection);
}

// ---- the design's handlers ----

void TMainForm::open() { documents_->Open(tr("Open")); }
void TMainForm::LastSavedFile() { documents_->Reopen(); }
void TMainForm::Save() { documents_->SaveDocument(); }
void TMainForm::SaveAs() { documents_->SaveAs(); }
void TMainForm::SealDocument() { seal_->Seal(); }
void TMainForm::CloseFile() { documents_->Close(); }

void TMainForm::ExecuteHelp() { help_.OpenHelp(QString()); }

void TMainForm::CustomHideSetting() { options_->CustomHideSetting(); }
void TMainForm::New() { editing_->New(); }

void TMainForm::Change() { change_->Change(); }
PrintCommands& TMainForm::Printing()
{
    // A PrintCommands made here gets later settings through the SettingsRead connection in
    // FormCreate, which skips it while it is null.
    if (!printing_)
        printing_ = std::make_unique<PrintCommands>(document_, settings_, prompts_, *this);
    return *printing_;
}

void TMainForm::Setup() { Printing().Setup(); }
void TMainForm::PrintFile() { Printing().PrintFile(); }

void TMainForm::Edit() { editing_->Edit(); }

void TMainForm::Hide_Show() { lookup_->Hide_Show(); }
void TMainForm::ViewbyList() { lookup_->ViewbyList(); }
void TMainForm::SortbyAccount() { lookup_->SortbyAccount(); }
void TMainForm::SortbyName() { lookup_->SortbyName(); }
void TMainForm::CopytoClip()
{
    // Told by the clipboard's new content, never by reading it.
    const QMimeData* before = QGuiApplication::clipboard()->mimeData();
    lookup_->CopytoClip();
    if (QGuiApplication::clipboard()->mimeData() != before)
        Announce(this, tr("Password copied to the clipboard"));
}
void TMainForm::URL() { lookup_->URL(); }
SafeTray& TMainForm::Tray()
{
    // Later calls must get this same object, because HiddenInTray asks it whether the window is in
    // the tray.
    if (!tray_)
        tray_ = new SafeTray(prompts_, *this);
    return *tray_;
}

void TMainForm::TrayIcon() { Tray().TrayIcon(); }
void TMainForm::Zoom() { lookup_->Zoom(); }
void TMainForm::Tools() { options_->Tools(); }

void TMainForm::About() { about_->About(); }
void TMainForm::HomePage() { about_->HomePage(); }
void TMainForm::AccountSearch() { lookup_->AccountSearch(); }
// Called by each timeout of Timer1, once a second while a countdown runs, and already inside
// RunCommand there.
void TMainForm::Timer1Timer() { lookup_->Timer1Timer(); }
