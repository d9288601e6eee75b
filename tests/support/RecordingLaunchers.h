#pragma once

#include "common/BrowserLauncher.h"
#include "common/HelpLauncher.h"

#include <QStringList>

// Launchers that record instead of starting programs.
class RecordingHelpLauncher : public HelpLauncher {
public:
    QStringList topics; // each OpenHelp call's topic, in order
    void OpenHelp(const QString& topic) override { topics << topic; }
};

class RecordingBrowserLauncher : public BrowserLauncher {
public:
    bool found = true;
    bool starts = true;
    int foundQueries = 0;
    QStringList opened; // each OpenAddress call's address, in order
    bool IsBrowserFound() override
    {
        ++foundQueries;
        return found;
    }
    bool OpenAddress(const QString& address) override
    {
        opened << address;
        return starts;
    }
};
