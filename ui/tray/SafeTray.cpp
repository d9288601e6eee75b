#include "tray/SafeTray.h"

#include "common/ProgramIcon.h"
#include "common/Prompts.h"
#include "core/SecureWipe.h"
#include "tray/NotificationAreaWatch.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTimer>

SafeTray::SafeTray(Prompts& prompts, KeeperWindow& window)
    : QObject(window.Widget()), prompts_(prompts), window_(window)
{
    setObjectName(QStringLiteral("SafeTray"));
    NotificationAreaAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    // Qt hangs a Wayland pop-up on the window with the keyboard focus.
    MenuCanPopUp = [] {
        return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || QGuiApplication::focusWindow();
    };

    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QString::fromLatin1(Tip));
    TrayIcon1->setIcon(ProgramIcon());

    PopupMenu4 = new QMenu(window.Widget());
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    const auto item = [this](const char* name, const char* text, void (SafeTray::*handler)()) {
        QAction* action = PopupMenu4->addAction(tr(text));
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this,
                [this, handler] { window_.RunCommand([this, handler] { (this->*handler)(); }); });
    };
    item("Unhide1", QT_TR_NOOP("&Unhide..."), &SafeTray::Restore);
    item("Openfile1", QT_TR_NOOP("&Open file"), &SafeTray::OpenInTray);
    item("OpenHelpIndex1", QT_TR_NOOP("Open &Help Index"), &SafeTray::ExecuteHelp);
    PopupMenu4->addSeparator();
    item("Close2", QT_TR_NOOP("&Close"), &SafeTray::Disable);
    // Given to the icon as well, so desktops that draw tray menus themselves
    // (StatusNotifierItem) offer the same items; where Qt draws it, it opens
    // on the right button at the pointer.
    TrayIcon1->setContextMenu(PopupMenu4);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, &SafeTray::TrayMouse);

    // Qt reports no loss of the notification area: the desktop's own news of
    // it is heard instead, so a hidden keeper sleeps. Queued: the news may
    // come from inside Qt's event handling, and the answer may be a dialog.
    areaWatch_ = new NotificationAreaWatch(this);
    connect(areaWatch_, &NotificationAreaWatch::Changed, this, &SafeTray::WatchNotificationArea, Qt::QueuedConnection);
    // A dialog cancelled while hidden is asked again a second later if the
    // area is gone by then; nothing else would bring it back.
    askAgain_ = new QTimer(this);
    askAgain_->setSingleShot(true);
    askAgain_->setInterval(1000);
    connect(askAgain_, &QTimer::timeout, this, &SafeTray::WatchNotificationArea);
}

SafeTray::~SafeTray()
{
    Forget(trayPassword_);
    if (InSafeTray())
        LeaveTray();
}

bool SafeTray::InSafeTray() const { return TrayIcon1->isVisible(); }

void SafeTray::TrayIcon()
{
    if (InSafeTray())
        return;
    // Without a notification area there would be no way back to the window
    // and the open document.
    if (!NotificationAreaAvailable()) {
        prompts_.message(MessageKind::Warning, tr(NoNotificationArea), {PromptButton::OK});
        return;
    }
    TTrayForm form(prompts_, TTrayForm::Mode::Set, trayPassword_, window_.Widget());
    if (prompts_.exec(form) != QDialog::Accepted)
        return;
    Forget(trayPassword_);
    trayPassword_ = form.TakeEntry();
    // No window is shown while hidden: a message box closing then must not
    // count as the last window closing and end the program.
    quitOnLastWindowClosed_ = QGuiApplication::quitOnLastWindowClosed();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    TrayIcon1->show();
    window_.HideWindows();
}

void SafeTray::TrayMouse(QSystemTrayIcon::ActivationReason reason)
{
    // Qt opens the context menu itself on the right button before it reports
    // it; this covers a platform that only reports it (a StatusNotifierItem
    // desktop that asks for the menu instead of drawing it, as swaybar does).
    if (reason != QSystemTrayIcon::Context || !InSafeTray() || PopupMenu4->isVisible())
        return;
    if (MenuCanPopUp()) {
        PopupMenu4->popup(QCursor::pos());
        return;
    }
    // Its first item instead: the way back, after which the window's own
    // menus hold the rest. Queued, so the desktop's call is answered first.
    QMetaObject::invokeMethod(
        this, [this] { window_.RunCommand([this] { RestoreOnRequest(); }); }, Qt::QueuedConnection);
}

bool SafeTray::Unhide(TTrayForm::Mode mode, QWidget* owner)
{
    if (!InSafeTray() || asking_)
        return false;
    TTrayForm form(prompts_, mode, trayPassword_, owner);
    asking_ = true;
    asked_ = &form;
    const bool accepted = prompts_.exec(form) == QDialog::Accepted;
    asking_ = false;
    if (!accepted) {
        // The area may have gone while the dialog was open.
        if (InSafeTray())
            askAgain_->start();
        return false;
    }
    Forget(trayPassword_);
    // Its showing reads the settings anew.
    window_.ShowWindow();
    LeaveTray();
    return true;
}

void SafeTray::LeaveTray()
{
    askAgain_->stop();
    TrayIcon1->hide();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed_);
}

void SafeTray::Restore() { Unhide(TTrayForm::Mode::Unhide, window_.Widget()); }

bool SafeTray::RestoreOnRequest()
{
    if (asked_) {
        asked_->raise();
        asked_->activateWindow();
        return false;
    }
    return Unhide(TTrayForm::Mode::Unhide, window_.Widget());
}

void SafeTray::WatchNotificationArea()
{
    // The tray password is asked as from the menu.
    if (!InSafeTray() || asking_ || NotificationAreaAvailable())
        return;
    window_.RunCommand([this] { Unhide(TTrayForm::Mode::Unhide, nullptr); });
}

void SafeTray::OpenInTray()
{
    if (!Unhide(TTrayForm::Mode::OpenFile, window_.Widget()))
        return;
    // Queued behind the showing, so Open finds the settings read anew.
    QMetaObject::invokeMethod(
        this, [this] { window_.RunCommand([this] { window_.RunOpen(tr("Open")); }); }, Qt::QueuedConnection);
}

void SafeTray::ExecuteHelp() { window_.OpenHelp(QString()); }

void SafeTray::Disable()
{
    if (prompts_.message(MessageKind::Confirm, tr(DisableQuestion), {PromptButton::Yes, PromptButton::No})
        != PromptButton::Yes)
        return;
    // The close may be cancelled at its save question: then it stays hidden.
    if (!window_.CloseWindow())
        return;
    Forget(trayPassword_);
    const bool wasHidden = InSafeTray();
    LeaveTray();
    // A hidden window's close ends nothing by itself.
    if (wasHidden)
        QCoreApplication::quit();
}
