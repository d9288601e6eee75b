#pragma once

#include <QString>
#include <QStringList>

// Starts the separate help program on a topic. Tests swap in a recorder.
class HelpLauncher {
public:
    virtual ~HelpLauncher() = default;
    // Empty topic: the help index. Nothing is reported when the help program
    // is missing or does not start.
    virtual void OpenHelp(const QString& topic) = 0;

    // "" for the index, else "@" + topic.
    static QString Parameter(const QString& topic);
    // The help program beside the running program.
    static QString ProgramPath();
    static constexpr const char* ProgramName = "KeymarshHelp";
};

// Starts the help program detached, in the program's folder.
class ProcessHelpLauncher : public HelpLauncher {
public:
    void OpenHelp(const QString& topic) override;
};
