#pragma once

#include "common/IncrementalSearchBox.h"
#include "common/KeeperWindow.h"
#include "common/Prompts.h"
#include "core/AccountDocument.h"
#include "core/DocumentFileOps.h"
#include "frame/CommandLine.h"
#include "frame/ToolIcons.h"
#include "settings/Settings.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class AboutCommands;
class AccountLookup;
class ChangePasswordCommand;
class DocumentCommands;
class EditCommands;
class OptionsCommands;
class SafeTray;
class SealCommand;
class SyncCommands;
class PrintCommands;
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

// The keeper's main window: owns the one open document for the whole run,
// builds the design's controls and wires the command families to them. The
// families (and tests) reach it only as a KeeperWindow, whose members are
// private here.
class TMainForm : public QMainWindow, public KeeperWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program name.
    TMainForm(Prompts& prompts, SettingsStore& store, HelpLauncher& help, BrowserLauncher& browser,
              const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // What the command line asked for at start-up.
    bool StartMinimised() const { return startMinimised_; }
    QString OpenAtStart() const { return openAtStart_; }

    // The window's own steps, by their design names: the showing runs
    // FormShow (the settings read, the document asked for opened), the
    // closing FormClose (the settings written, the save question; true when
    // the window may close). The settings routine takes "read" or "write";
    // any other word does nothing.
    void FormShow();
    bool FormClose();
    void SettingsRoutine(const QString& mode);

    // The program was started again by the same user on this display, with
    // arguments relative to folder: while hidden in the safe tray the Unhide
    // dialog asks for the way back, otherwise the window comes to the front
    // and opens the document named, if another than the one open.
    void StartedAgain(const QStringList& arguments, const QString& folder);

    // The command families; the design's handlers forward to them.
    DocumentCommands& Documents() { return *documents_; }
    ChangePasswordCommand& ChangePassword() { return *change_; }
    AccountLookup& Lookup() { return *lookup_; }
    OptionsCommands& Options() { return *options_; }
    // Conflict copies and outside changes of the open document's file.
    SyncCommands& Sync() { return *sync_; }
    // The safe tray, made at its first use (its icon is paid for at the first
    // hiding, not at every start).
    SafeTray& Tray();
    // Print and Page Setup, made at the first of them.
    PrintCommands& Printing();

signals:
    // The settings were read into the settings held; standing dialogs follow.
    void SettingsRead();

private slots:
    // The design's handlers, each forwarded to the family that owns it.
    void Exit();
    void open();
    void LastSavedFile();
    void Save();
    void SaveAs();
    void SealDocument();
    void CloseFile();
    void Always();
    void Never();
    void User();
    void Hide5();
    void Hide10();
    void Hide15();
    void CustomHideSetting();
    void ExecuteHelp();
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
    QLabel* SealedMark; // in the status bar while the open document is sealed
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
    // made: the item itself, when it is of a class of its own; else one is made of text.
    QAction* AddItem(QMenu* menu, const char* name, const QString& text, void (TMainForm::*handler)(),
                     const QKeySequence& shortcut = {}, QAction* made = nullptr);
    // A tool button that runs the menu item named item, or handler, or opens its menu (neither).
    QToolButton* AddToolButton(const char* name, const QString& hint, ToolIcon icon, const char* item,
                               void (TMainForm::*handler)() = nullptr);
    QAction* MenuItem(const char* name) const;
    void RunMenuItemOnClick(QToolButton* button, const char* item, void (TMainForm::*handler)());
    void ShowBackupChoice(Settings::BackupChoice choice);
    void ShowHidingTime(int seconds);
    void ShowSealedMark();

    // What the families reach of the window.
    QWidget* Widget() override { return this; }
    void HideWindows() override;
    void ShowWindow() override;
    bool HiddenInTray() override;
    bool CloseWindow() override { return close(); }
    void RunCommand(const std::function<void()>& command) override;
    void ShowStatus(const QString& text) override;
    QString LookupText() override;
    int SelectedIndex() override;
    void ClearLookup() override;
    void RefreshLookup() override;
    bool MergeOutsideVersion(const QString& path) override;
    void OpenPreferences() override { Tools(); }
    void OpenHelp(const QString& topic) override;
    void RunOpen(const QString& title) override;
    bool ShowSetPassword() override;
    void ShowReopenEntry(const QString& path) override;
    void ShowCustomHidingTime() override;

    Prompts& prompts_;
    SettingsStore& store_;
    HelpLauncher& help_;
    BrowserLauncher& browser_;
    AccountDocument document_;
    Settings settings_;
    QString openAtStart_;
    bool startMinimised_ = false;
    QList<QAction*> menuActions_;
    AccountLookup* lookup_ = nullptr;
    DocumentFileOps files_;
    std::unique_ptr<DocumentCommands> documents_;
    std::unique_ptr<SyncCommands> sync_;
    std::unique_ptr<ChangePasswordCommand> change_;
    std::unique_ptr<SealCommand> seal_;
    std::unique_ptr<AboutCommands> about_;
    std::unique_ptr<EditCommands> editing_;
    std::unique_ptr<OptionsCommands> options_;
    SafeTray* tray_ = nullptr;
    std::unique_ptr<PrintCommands> printing_;
};
