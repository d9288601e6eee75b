#include "TMainForm.h"

#include "AboutCommands.h"
#include "AccountLookup.h"
#include "ChangePasswordCommand.h"
#include "CommandLine.h"
#include "DocumentCommands.h"
#include "EditCommands.h"
#include "HelpLauncher.h"
#include "IncrementalSearchBox.h"
#include "MainWindowLink.h"
#include "PrintCommands.h"
#include "SafeTray.h"
#include "SyncCommands.h"
#include "TSetting.h"
#include "WindowLook.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

#include <exception>

namespace {

QString MenuText(const QString& caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// The sync commands' way to the window and the document commands.
class DocumentSyncHost : public SyncHost {
public:
    DocumentSyncHost(MainWindowLink link, DocumentCommands& documents) : link_(std::move(link)), documents_(documents)
    {
    }
    void ShowStatus(const QString& text) override { link_.ShowStatus(text); }
    void RefreshLookup() override { link_.RefreshLookup(); }
    bool FileIsAsKnown(const QString& path) override { return documents_.FileIsAsKnown(path); }
    void Reload(const AccountDocument& read, const FileSnapshot& file, const QByteArray& password) override
    {
        documents_.Reload(read, file, password);
    }

private:
    MainWindowLink link_;
    DocumentCommands& documents_;
};

} // namespace

TMainForm::TMainForm(Prompts& prompts, SettingsStore& store, HelpLauncher& help, BrowserLauncher& browser,
                     const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), prompts_(prompts), store_(store), help_(help), browser_(browser)
{
    FormCreate(arguments);
}

TMainForm::~TMainForm() { qApp->removeEventFilter(this); }

void TMainForm::FormCreate(const QStringList& arguments)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QString::fromLatin1(Prompts::ProgramTitle));
    setFont(DesignFont());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);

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

    BuildMenus();
    BuildClientArea();
    ShowBackupChoice(Settings::BackupChoice::Always);
    ShowHidingTime(15);
    documents_ = std::make_unique<DocumentCommands>(document_, settings_, store_, prompts_, files_, DialogLink(), this);
    documents_->SetReopenEntry(QString());
    syncHost_ = std::make_unique<DocumentSyncHost>(DialogLink(), *documents_);
    sync_ = std::make_unique<SyncCommands>(document_, settings_, prompts_, *syncHost_, this);
    documents_->Events = {[this](const QString& path) { sync_->DocumentOpened(path); },
                          [this](const QString& path) { sync_->DocumentSaved(path); },
                          [this] { sync_->DocumentClosed(); },
                          [this](const QString& path) { return sync_->MergeOutside(path); }};
    change_ = std::make_unique<ChangePasswordCommand>(document_, settings_, prompts_, files_, documents_->OpenDialog1,
                                                      DialogLink(), this);
    about_ = std::make_unique<AboutCommands>(prompts_, browser_, this);
    connect(this, &TMainForm::SettingsRead, this, [this] {
        if (printing_)
            printing_->SettingsRead();
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { RunCommand([this] { Timer1Timer(); }); });
    Timer1->start();

    lookup_ = new AccountLookup(document_, settings_, prompts_, browser_, SelectedIndex,
                                {Account, edit2, edit3, Edit4, Edit5, ToolButton8, Hide1, Timer1}, this);

    qApp->installEventFilter(this);
    Account->setFocus();
}

CommandLineRequest TMainForm::ParseCommandLine(const QStringList& arguments, const QString& workingFolder)
{
    return ::ParseCommandLine(arguments, workingFolder);
}

void TMainForm::ParamRest(const QString& text)
{
    const CommandLineRequest r = ParseCommandLine({QLatin1Char('@') + text}, QDir::currentPath());
    if (r.QuietStart)
        quietStart_ = true;
    else if (!r.OpenAtStart.isEmpty())
        openAtStart_ = r.OpenAtStart;
}

// ---- status, menus, checks ----

QString TMainForm::StatusText() const { return StatusBar1->currentMessage(); }

void TMainForm::SetStatus(const QString& text)
{
    if (text.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(text);
}

void TMainForm::ShowBackupChoice(Settings::BackupChoice choice)
{
    for (QAction* mark : {Always1, Never1, Userinput1, Always2, Never2, Userinput2})
        mark->setChecked(false);
    if (choice >= Settings::BackupChoice::Always && choice <= Settings::BackupChoice::Ask) {
        QAction* const menu[] = {Always1, Never1, Userinput1};
        QAction* const popup[] = {Always2, Never2, Userinput2};
        menu[static_cast<int>(choice)]->setChecked(true);
        popup[static_cast<int>(choice)]->setChecked(true);
    }
}

void TMainForm::ShowHidingTime(int seconds)
{
    const auto show = [seconds](QAction* five, QAction* ten, QAction* fifteen, QAction* custom) {
        QAction* mark = seconds == 5 ? five : seconds == 10 ? ten : seconds == 15 ? fifteen : custom;
        mark->setChecked(true);
    };
    show(N5seconds1, N10seconds1, N15seconds1, Custom1);
    show(N5, N10, N15, Custom2);
}

void TMainForm::Always()
{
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
            emit SettingsRead();
            prompts_.generalError(outcome.message);
            return;
        }
        const QString last = store_.ReadLastSavedFile();
        if (!last.isEmpty())
            documents_->SetReopenEntry(last);
        emit SettingsRead();
    } else if (mode == QLatin1String("write")) {
        const SettingsStore::Outcome outcome = store_.Write(settings_);
        if (!outcome.ok())
            prompts_.generalError(outcome.message);
    }
}

// ---- showing and closing ----

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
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
        openAtStart_.clear();
        RunPasswordCheck(path);
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool close = false;
    RunCommand([&] { close = FormClose(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

bool TMainForm::FormClose()
{
    SettingsRoutine(QStringLiteral("write"));
    // Leaves no password behind on the clipboard. The box shows the blank, but
    // the clipboard is set directly: a masked box refuses to copy.
    edit2->setText(QStringLiteral(" "));
    edit2->selectAll();
    lookup_->BlankClipboard();
    return documents_->MaybeSave(QStringLiteral("Save document before closing ?"), false);
}

void TMainForm::Exit() { close(); }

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

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // Menu keys win over the focused box: Ctrl+C copies the password, not the
    // search box's selection. Leaving the override unaccepted hands the key to
    // the menu item.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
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

TSetting& TMainForm::Setting()
{
    // Standing: made at its first use from the settings held, then kept in
    // step with every read.
    if (!setting_) {
        setting_ = new TSetting(settings_, this);
        setting_->SetHelp([this](const QString& topic) { help_.OpenHelp(topic); });
        connect(this, &TMainForm::SettingsRead, setting_, &TSetting::SettingsRead);
        connect(setting_, &TSetting::HideTimeCustomised, this, [this] {
            Custom1->setChecked(true);
            Custom2->setChecked(true);
        });
    }
    return *setting_;
}

MainWindowLink TMainForm::DialogLink()
{
    MainWindowLink link;
    link.LookupText = [this] { return Account->currentText(); };
    link.SelectedIndex = [this] { return SelectedIndex; };
    link.ShowStatus = [this](const QString& text) { SetStatus(text); };
    link.ClearLookup = [this] { ClearLookup(); };
    link.RefreshLookup = [this] {
        ClearLookup();
        Account->FillItems(document_.Accounts());
    };
    link.OpenPreferences = [this] { Tools(); };
    link.OpenHelp = [this](const QString& topic) { help_.OpenHelp(topic); };
    link.RunOpen = [this](const QString& title) { OpenWithTitle(title); };
    link.ShowSetPassword = [this] { return RunSetPassword() == SaveOutcome::Saved; };
    link.FileIsAsKnown = [this](const QString& path) { return documents_->FileIsAsKnown(path); };
    link.RememberFile = [this](const QString& path) { documents_->RememberFile(path); };
    link.ShowReopenEntry = [this](const QString& path) {
        unused1->setText(path.isEmpty() ? DocumentCommands::NoFile() : MenuText(path));
        unused1->setEnabled(!path.isEmpty());
    };
    link.DocumentClosed = [this] { lookup_->ForgetClipboard(); };
    link.HideWindows = [this] {
        lookup_->ForgetFields();
        for (QWidget* w : findChildren<QWidget*>())
            if (w->isWindow() && w->isVisible())
                w->hide();
        hide();
    };
    link.ShowWindow = [this] {
        lookup_->ShowFieldsAgain();
        show();
        raise();
        activateWindow();
    };
    link.CloseWindow = [this] { return close(); };
    link.RunCommand = [this](const std::function<void()>& command) { RunCommand(command); };
    return link;
}

// ---- document commands ----

TSetForm& TMainForm::SetForm() { return documents_->SetForm(); }
bool TMainForm::RunPasswordCheck(const QString& path) { return documents_->RunPasswordCheck(path); }
SaveOutcome TMainForm::SaveWithPassword(const QByteArray& password, bool confirm)
{
    return documents_->SaveWithPassword(password, confirm);
}
SaveOutcome TMainForm::SaveDocument() { return documents_->SaveDocument(); }
SaveOutcome TMainForm::RunSetPassword() { return documents_->RunSetPassword(); }
void TMainForm::OpenWithTitle(const QString& title) { documents_->Open(title); }
void TMainForm::WriteLastSavedFile(const QString& path) { documents_->WriteLastSavedFile(path); }
QString TMainForm::ReopenCaption() const { return documents_->ReopenCaption(); }
QString TMainForm::OpenFolder() { return DocumentCommands::OpenFolder(); }
void TMainForm::open() { documents_->Open(QStringLiteral("Open")); }
void TMainForm::LastSavedFile() { documents_->Reopen(); }
void TMainForm::Save() { documents_->SaveDocument(); }
void TMainForm::SaveAs() { documents_->SaveAs(); }
void TMainForm::CloseFile() { documents_->Close(); }

void TMainForm::ExecuteHelp() { help_.OpenHelp(QString()); }

// ---- the other commands ----
void TMainForm::CustomHideSetting()
{
    Setting().SetStartPage(TSetting::Page::Masking);
    prompts_.exec(Setting());
}

void TMainForm::New() { RunNewCommand(document_, settings_, prompts_, DialogLink(), this); }

void TMainForm::Change() { change_->Change(); }
PrintCommands& TMainForm::Printing()
{
    if (!printing_)
        printing_ = std::make_unique<PrintCommands>(document_, settings_, prompts_, DialogLink(), this);
    return *printing_;
}

void TMainForm::Setup() { Printing().Setup(); }
void TMainForm::PrintFile() { Printing().PrintFile(); }

void TMainForm::Edit() { RunAccountEditorCommand(document_, settings_, prompts_, DialogLink(), this); }

void TMainForm::Hide_Show() { lookup_->Hide_Show(); }
void TMainForm::ViewbyList() { lookup_->ViewbyList(); }
void TMainForm::SortbyAccount() { lookup_->SortbyAccount(); }
void TMainForm::SortbyName() { lookup_->SortbyName(); }
void TMainForm::CopytoClip() { lookup_->CopytoClip(); }
void TMainForm::URL() { lookup_->URL(); }
SafeTray& TMainForm::Tray()
{
    if (!tray_)
        tray_ = new SafeTray(prompts_, DialogLink(), this);
    return *tray_;
}

void TMainForm::TrayIcon() { Tray().TrayIcon(); }
void TMainForm::Zoom() { lookup_->Zoom(); }
void TMainForm::Tools()
{
    Setting().SetStartPage(TSetting::Page::PasswordGenerator);
    prompts_.exec(Setting());
}

void TMainForm::About() { about_->About(); }
void TMainForm::HomePage() { about_->HomePage(); }
void TMainForm::AccountSearch() { lookup_->AccountSearch(); }
void TMainForm::Timer1Timer() { lookup_->Timer1Timer(); }
