#pragma once

#include <QString>

#include <functional>

class QWidget;

// What a command family reaches of the main window: the one door, so a
// family never needs the window's class or another family's. TMainForm
// implements it; tests implement it with a recorder.
class KeeperWindow {
public:
    virtual ~KeeperWindow() = default;

    // ---- windowing ----
    // The window the families' dialogs belong to; null in tests without one.
    virtual QWidget* Widget() = 0;
    // Hides the main window and every window of it that is shown; the result
    // fields forget what they show, the clipboard our password.
    virtual void HideWindows() = 0;
    // Shows the main window again, in front, with the account the fields
    // showed; the showing reads the settings.
    virtual void ShowWindow() = 0;
    // Whether the program is hidden behind its tray password: then nothing
    // of it may show but the tray icon.
    virtual bool HiddenInTray() = 0;
    // The main window's ordinary close; true when it closed.
    virtual bool CloseWindow() = 0;
    // Runs a command; a failure it does not handle ends in the general error box.
    virtual void RunCommand(const std::function<void()>& command) = 0;

    // ---- status ----
    // Sets the text of `StatusBar1`; empty clears it.
    virtual void ShowStatus(const QString& text) = 0;

    // ---- lookup ----
    // Text of the main window's search box `Account`.
    virtual QString LookupText() = 0;
    // Index found by the last lookup, -1 when it found none.
    virtual int SelectedIndex() = 0;
    // Empties the search box (text and list) and the four result boxes.
    virtual void ClearLookup() = 0;
    // ClearLookup, then the list refilled with the account names in order.
    virtual void RefreshLookup() = 0;

    // ---- the other families' commands ----
    // The Options dialog on its "Password Generator" page.
    virtual void OpenPreferences() = 0;
    // The help program on a topic; empty for the index.
    virtual void OpenHelp(const QString& topic) = 0;
    // The Open command with the given title for its file dialog.
    virtual void RunOpen(const QString& title) = 0;
    // The "Set Password" dialog, modally; true when the document was saved.
    virtual bool ShowSetPassword() = 0;
    // The Reopen item: disabled with "no file" for an empty path, else the path.
    virtual void ShowReopenEntry(const QString& path) = 0;
    // A save found the document's file at path changed by another program and
    // the user chose Merge: that version merged into the open document; true
    // when it was, and the save goes on.
    virtual bool MergeOutsideVersion(const QString& path) = 0;
    // The Options dialog's "&OK" set a hiding time: the hide-time menus tick
    // their "Custom" items.
    virtual void ShowCustomHidingTime() = 0;
};
