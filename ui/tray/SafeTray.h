#pragma once

#include "common/KeeperWindow.h"
#include "tray/TTrayForm.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>

class NotificationAreaWatch;
class Prompts;
class QMenu;
class QTimer;
class QWidget;

// The safe tray: hides the whole program behind a password of the moment and
// leaves only an icon in the notification area, whose menu brings the window
// back (or back and into Open) after the same password, opens the help index,
// or ends the program. The main window's `TrayIcon` forwards here.
class SafeTray : public QObject {
    Q_OBJECT
public:
    static constexpr const char* Tip = "Keymarsh 2000";
    static constexpr const char* NoNotificationArea =
        QT_TR_NOOP("This desktop has no notification area, so Keymarsh 2000 cannot hide in the safe tray.");
    static constexpr const char* DisableQuestion = QT_TR_NOOP("You are about to disable Keymarsh 2000. Are you sure ?");

    SafeTray(Prompts& prompts, KeeperWindow& window);
    ~SafeTray() override;

    // Whether the desktop shows tray icons; asked before each hiding. Tests
    // put their own answer here.
    std::function<bool()> NotificationAreaAvailable;
    // Whether PopupMenu4 can open as a menu now. On Wayland a menu is a
    // pop-up of a shown window of the program's; while everything is hidden
    // it would be a window of its own (under sway a tiled, full-screen one).
    // Tests put their own answer here.
    std::function<bool()> MenuCanPopUp;

    // True while the icon stands in for the hidden window: the program's one
    // record of being in the safe tray.
    bool InSafeTray() const;
    bool HasTrayPassword() const { return !trayPassword_.isEmpty(); }

    QSystemTrayIcon* TrayIcon1;
    QMenu* PopupMenu4;

public slots:
    // Asks for a tray password and hides the program.
    void TrayIcon();
    // A press on the icon: the right button opens PopupMenu4 at the pointer,
    // or, where no menu can pop up, its first item's dialog; anything else
    // does nothing.
    void TrayMouse(QSystemTrayIcon::ActivationReason reason);
    // "&Unhide...": the window comes back after the tray password.
    void Restore();
    // The program started again while hidden: the Unhide dialog, or the one
    // already asking raised. True when the window came back.
    bool RestoreOnRequest();
    // "&Open file": as Restore, then the Open command.
    void OpenInTray();
    // "Open &Help Index".
    void ExecuteHelp();
    // "&Close": ends the program through the main window's ordinary close.
    void Disable();
    // While hidden: a notification area that went away leaves no icon to come
    // back by, so the Unhide dialog is shown as an ordinary window instead.
    // Run when the desktop reports a change of its area.
    void WatchNotificationArea();

    NotificationAreaWatch& AreaWatch() { return *areaWatch_; }

private:
    // Asks for the tray password in mode; true when the window came back.
    bool Unhide(TTrayForm::Mode mode, QWidget* owner);
    void LeaveTray();

    Prompts& prompts_;
    KeeperWindow& window_;
    QByteArray trayPassword_;
    bool quitOnLastWindowClosed_ = true;
    NotificationAreaWatch* areaWatch_;
    QTimer* askAgain_;
    bool asking_ = false;
    QPointer<TTrayForm> asked_;
};
