#pragma once

#include "common/HelpLauncher.h"

#include <QString>

// Starts the help program detached, in the program's folder.
class ProcessHelpLauncher : public HelpLauncher {
public:
    // folder: where the help program lies; empty for the program's folder.
    explicit ProcessHelpLauncher(QString folder = {}) : folder_(std::move(folder)) {}
    void OpenHelp(const QString& topic) override;

    // "" for the index, else "@" + topic.
    static QString Parameter(const QString& topic);
    // The help program in folder (by default the running program's own).
    static QString ProgramPath(const QString& folder = {});
    static constexpr const char* ProgramName = "KeymarshHelp";

private:
    QString folder_;
};
