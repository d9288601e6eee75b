#pragma once

#include "AccountDocument.h"
#include "CommandLine.h"
#include "DocumentFileOps.h"
#include "IncrementalSearchBox.h"
#include "Prompts.h"
#include "Settings.h"
#include "TSetForm.h"
#include "ToolIcons.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class AboutCommands;
class AccountLookup;
class ChangePasswordCommand;
class DocumentCommands;
class SafeTray;
class SyncCommands;
class SyncHost;
class PrintCommands;
class TSetting;
struct MainWindowLink;
class BrowserLauncher;
class HelpLauncher;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

// The keeper's main window: owns the one open document for the whole run.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program name.
    TMainForm(Prompts& prompts, SettingsStore& store, HelpLauncher& help, BrowserLauncher& browser,
              const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    static CommandLineRequest ParseCommandLine(const QStringList& arguments, const QString& workingFolder);

    // What the command families and tests reach of the window.
    AccountDocument& Document() { return document_; }
    Settings& CurrentSettings() { return settings_; }
    Prompts& prompts() { return prompts_; }
    SettingsStore& Store() { return store_; }
    HelpLauncher& Help() { return help_; }
    BrowserLauncher& GoToWeb1() { return browser_; }
    TSetForm& SetForm();
    // The standing "Options" dialog.
    TSetting& Setting();
    QString StatusText() const;
    void SetStatus(const QString& text);
    // The Reopen entry's caption: "no file" or the last saved path.
    QString ReopenCaption() const;
    bool StartMinimised() const { return startMinimised_; }
    QString OpenAtStart() const { return openAtStart_; }

    // The one way a document is opened; true when one was installed.
    bool RunPasswordCheck(const QString& path);
    // The one save step.
    SaveOutcome SaveWithPassword(const QByteArray& password, bool confirm);
    // The Save command, telling how it ended (Saved also when there was
    // nothing to write).
    SaveOutcome SaveDocument();
    // The "Set Password" dialog run by Save, Save As and New.
    SaveOutcome RunSetPassword();
    // Open with the title its file dialog shows.
    void OpenWithTitle(const QString& title);
    // "read" or "write"; any other word does nothing.
    void SettingsRoutine(const QString& mode);
    void WriteLastSavedFile(const QString& path);
    // Returns whether the window may close.
    bool FormClose();
    // Runs a command; a failure it does not handle ends in the general error box.
    void RunCommand(const std::function<void()>& command);

    // The folder the open-file dialog starts in.
    static QString OpenFolder();

    // Index of the account found by the last lookup; -1 none, 0 at start-up.
    int SelectedIndex = 0;

    // The document commands; the handlers of the same names forward to them.
    DocumentCommands& Documents() { return *documents_; }
    // Finding and showing accounts; the handlers of the same names forward to it.
    AccountLookup& Lookup() { return *lookup_; }
    // Conflict copies and outside changes of the open document's file.
    SyncCommands& Sync() { return *sync_; }
    // The safe tray, made at its first use (its icon is paid for at the first
    // hiding, not at every start); `TrayIcon` forwards to it.
    SafeTray& Tray();
    // Print and Page Setup, made at the first of them; the handlers of the same
    // names forward to it.
    PrintCommands& Printing();
    // Every menu command in menu order, as shortcuts are matched.
    QList<QAction*> MenuActions() const { return menuActions_; }

signals:
    // The settings were read into CurrentSettings(); standing dialogs follow.
    void SettingsRead();

public slots:
    void FormShow();
    void ParamRest(const QString& text);
    void Exit();
    // Document commands.
    void open();
    void LastSavedFile();
    void Save();
    void SaveAs();
    void CloseFile();
    // Settings menus.
    void Always();
    void Never();
    void User();
    void Hide5();
    void Hide10();
    void Hide15();
    void CustomHideSetting();
    void ExecuteHelp();
    // The other commands, each forwarded to the family that owns it.
    void New();
    void Change();
    void Setup();
    void PrintFile();
    void Edit();
    void Hide_Show();
    void ViewbyList();
    void SortbyAccount();
    void SortbyName();
    void CopytoClip();
    void URL();
    void TrayIcon();
    void Zoom();
    void Tools();
    void About();
    void HomePage();
    void AccountSearch();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Controls, by their design names (tests and outside tools find them by those).
    QToolBar* ToolBar1;
    QToolButton *ToolButton2, *ToolButton3, *ToolButton4, *ToolButton1, *ToolButton5, *ToolButton7, *ToolButton8,
        *ToolButton10, *ToolButton11, *ToolButton13, *ToolButton14, *ToolButton15;
    QLabel *Label2, *Label6, *Label3, *Label4, *Label5, *Label1;
    IncrementalSearchBox* Account;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QGroupBox* GroupBox1;
    QLineEdit *edit2, *edit3, *Edit4, *Edit5;
    QStatusBar* StatusBar1;
    QMenu *PopupMenu1, *PopupMenu2, *PopupMenu3;
    QTimer* Timer1;

    // Menu items, by their design names where they have one.
    QAction *Always1, *Never1, *Userinput1, *Always2, *Never2, *Userinput2;
    QAction *N5seconds1, *N10seconds1, *N15seconds1, *Custom1, *N5, *N10, *N15, *Custom2;
    QAction* unused1;
    QAction* Hide1; // "&Hide (mask) Account"

    void FormCreate(const QStringList& arguments);
    void BuildMenus();
    void BuildClientArea();
    IncrementalSearchBox* CreateAccountBox(QWidget* parent);
    QAction* AddItem(QMenu* menu, const char* name, const QString& text, void (TMainForm::*handler)(),
                     const QKeySequence& shortcut = {});
    QToolButton* AddToolButton(const char* name, const QString& hint, ToolIcon icon, void (TMainForm::*handler)());
    void ShowBackupChoice(Settings::BackupChoice choice);
    void ShowHidingTime(int seconds);
    // What the account editor and the wizard reach of this window.
    MainWindowLink DialogLink();
    void ClearLookup();

    Prompts& prompts_;
    SettingsStore& store_;
    HelpLauncher& help_;
    BrowserLauncher& browser_;
    AccountDocument document_;
    Settings settings_;
    TSetting* setting_ = nullptr;
    QString openAtStart_;
    bool quietStart_ = false;
    bool startMinimised_ = false;
    QList<QAction*> menuActions_;
    AccountLookup* lookup_ = nullptr;
    DocumentFileOps files_;
    std::unique_ptr<DocumentCommands> documents_;
    std::unique_ptr<SyncHost> syncHost_;
    std::unique_ptr<SyncCommands> sync_;
    std::unique_ptr<ChangePasswordCommand> change_;
    std::unique_ptr<AboutCommands> about_;
    SafeTray* tray_ = nullptr;
    std::unique_ptr<PrintCommands> printing_;
};
