#pragma once

#include <QString>

// Starts the separate help program on a topic. Tests swap in a recorder.
class HelpLauncher {
public:
    virtual ~HelpLauncher() = default;
    // Empty topic: the help index. Nothing is reported when the help program
    // is missing or does not start.
    virtual void OpenHelp(const QString& topic) = 0;
};
