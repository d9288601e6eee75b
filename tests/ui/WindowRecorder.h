/*
 * Stands in for the main window while a test drives a command family. Calls are counted, their
 * arguments are appended to lists, or they are answered from public fields the test sets
 * beforehand. RunCommand runs the command before it returns, so what the command asks directly is
 * on record by then. Two optional hooks let a test act in the middle of RunOpen and
 * ShowSetPassword.
 */
#pragma once

// The main window's side of a command family, recording what the family asks of it.

#include "common/KeeperWindow.h"

#include <QStringList>

#include <functional>

// A main window that records what a family asks of it; what it answers can be set.
class WindowRecorder : public KeeperWindow {
public:
    QWidget* widget = nullptr;
    QString lookupText;
    int selectedIndex = -1;
    QStringList status;
    int clears = 0;
    int refreshes = 0;
    int preferences = 0;
    QStringList help;
    QStringList opens;
    int setPasswords = 0;
    QStringList reopenEntries;
    int customHidingTimes = 0;
    int hidings = 0;
    int showings = 0;
    int closings = 0;
    bool closes = true;
    // Changed by the test alone: HideWindows and ShowWindow count their calls and leave this as it
    // is.
    bool hiddenInTray = false;
    std::function<void()> onOpen;
    std::function<bool()> onSetPassword;
    QStringList mergedOutside;

    QWidget* Widget() override { return widget; }
    void HideWindows() override { ++hidings; }
    void ShowWindow() override { ++showings; }
    bool HiddenInTray() override { return hiddenInTray; }
    bool CloseWindow() override
    {
        ++closings;
        return closes;
    }
    void RunCommand(const std::function<void()>& command) override { command(); }
    void ShowStatus(const QString& text) override { status << text; }
    QString LookupText() override { return lookupText; }
    int SelectedIndex() override { return selectedIndex; }
    void ClearLookup() override { ++clears; }
    void RefreshLookup() override { ++refreshes; }
    void OpenPreferences() override { ++preferences; }
    void OpenHelp(const QString& topic) override { help << topic; }
    void RunOpen(const QString& title) override
    {
        // Recorded before the hook runs, so onOpen already finds its own title last in the list.
        opens << title;
        if (onOpen)
            onOpen();
    }
    bool ShowSetPassword() override
    {
        ++setPasswords;
        // Without a hook the answer is false.
        return onSetPassword ? onSetPassword() : false;
    }
    void ShowReopenEntry(const QString& path) override { reopenEntries << path; }
    bool MergeOutsideVersion(const QString& path) override
    {
        mergedOutside << path;
        return false;
    }
    void ShowCustomHidingTime() override { ++customHidingTimes; }
};
