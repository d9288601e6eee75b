#pragma once

#include <QString>

#include <functional>

// What the account editor, the new-document wizard and their commands need of
// the main window. The main window fills it; tests fill it with recorders.
struct MainWindowLink {
    // Text of the main window's search box `Account`.
    std::function<QString()> LookupText;
    // Index found by the last lookup, -1 when it found none.
    std::function<int()> SelectedIndex;
    // Sets the text of `StatusBar1`.
    std::function<void(const QString&)> ShowStatus;
    // Empties the search box (text and list) and the four result boxes.
    std::function<void()> ClearLookup;
    // ClearLookup, then the list refilled with the account names in order.
    std::function<void()> RefreshLookup;
    // The Options dialog on its "Password Generator" page.
    std::function<void()> OpenPreferences;
    // The help program on a topic.
    std::function<void(const QString&)> OpenHelp;
    // The Open command with the given title for its file dialog.
    std::function<void(const QString&)> RunOpen;
    // The "Set Password" dialog, modally; true when the document was saved.
    std::function<bool()> ShowSetPassword;
    // The Reopen item: disabled with "no file" for an empty path, else the path.
    std::function<void(const QString&)> ShowReopenEntry;
    // Whether path is the open document's file as this program last read or
    // wrote it (no other program changed it since).
    std::function<bool(const QString&)> FileIsAsKnown;
    // path was just written by this program: what it holds now is known.
    std::function<void(const QString&)> RememberFile;
    // The open document was closed: no password of it stays on the clipboard.
    std::function<void()> DocumentClosed;
    // Hides the main window and every window of it that is shown; the result
    // fields forget what they show, the clipboard our password.
    std::function<void()> HideWindows;
    // Shows the main window again, in front, with the account the fields
    // showed; the showing reads the settings.
    std::function<void()> ShowWindow;
    // The main window's ordinary close; true when it closed.
    std::function<bool()> CloseWindow;
    // Runs a command; a failure it does not handle ends in the general error box.
    std::function<void(const std::function<void()>&)> RunCommand;
};
