#pragma once

// The main window's side of the editor and the wizard, recording what they ask of it.

#include "common/MainWindowLink.h"

#include <QStringList>

#include <functional>

// A main window side that records what the dialogs ask of it.
struct LinkRecorder {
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
    std::function<void()> onOpen;
    std::function<bool()> onSetPassword;

    MainWindowLink Link()
    {
        MainWindowLink link;
        link.LookupText = [this] { return lookupText; };
        link.SelectedIndex = [this] { return selectedIndex; };
        link.ShowStatus = [this](const QString& t) { status << t; };
        link.ClearLookup = [this] { ++clears; };
        link.RefreshLookup = [this] { ++refreshes; };
        link.OpenPreferences = [this] { ++preferences; };
        link.OpenHelp = [this](const QString& topic) { help << topic; };
        link.RunOpen = [this](const QString& title) {
            opens << title;
            if (onOpen)
                onOpen();
        };
        link.ShowSetPassword = [this] {
            ++setPasswords;
            return onSetPassword ? onSetPassword() : false;
        };
        link.ShowReopenEntry = [this](const QString& path) { reopenEntries << path; };
        return link;
    }
};
