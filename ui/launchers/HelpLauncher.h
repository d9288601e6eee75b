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
    // The help program in folder (by default the running program's own).
    static QString ProgramPath(const QString& folder = {});
    static constexpr const char* ProgramName = "KeymarshHelp";
};

// Starts the help program detached, in the program's folder.
class ProcessHelpLauncher : public HelpLauncher {
public:
    // folder: where the help program lies; empty for the program's folder.
    explicit ProcessHelpLauncher(QString folder = {}) : folder_(std::move(folder)) {}
    void OpenHelp(const QString& topic) override;

private:
    QString folder_;
};
