#pragma once

#include "FileOps.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct UpgradeOutcome {
    enum class Kind {
        Warning, // a check failed; nothing was touched
        Done,    // the new program and help data are in place
        Failed,  // the file work failed and the folder was put back
    };
    Kind kind = Kind::Warning;
    // The warning, or the errors: the failure first, then any step of the
    // restore that failed as well.
    QStringList texts;
};

// Installs the package from the current working folder into an install folder,
// keeping the old program and help data beside the new ones. The renames are
// written down in a journal in the folder first, so that a run stopped between
// them (killed, power lost) is finished by the next run on that folder.
class UpgradeJob {
public:
    static constexpr qint64 CopyBufferSize = 8192;

    explicit UpgradeJob(FileOps& files);

    UpgradeOutcome Run(const QString& folder);

    // Ages are compared at the two-second resolution of the original file dates.
    static std::int64_t AgeOf(std::int64_t modifiedSeconds);

private:
    struct UndoStep {
        enum class Kind { Renamed, Created } kind;
        QString path;   // what exists now
        QString origin; // for a rename: where it came from
    };
    // One rename of the file work, by the names inside the install folder, and
    // the file it moves.
    struct Move {
        QString from, to;
        std::uint64_t inode = 0;
    };
    using Plan = std::vector<Move>;

    static Plan PlanOf(bool earlierProgram, bool earlierHelp, bool help);
    static QByteArray JournalText(const Plan& plan);
    static std::optional<Plan> ParseJournal(const QByteArray& text);

    UpgradeOutcome Install(const QString& folder, unsigned programPermissions);
    UpgradeOutcome Resume(const QString& folder, const Plan& plan);
    UpgradeOutcome Finish(const QString& folder, const Plan& plan);
    std::optional<Plan> ReadJournal(const QString& folder);
    std::optional<QString> WriteJournal(const QString& folder, const Plan& plan);
    std::optional<QString> CopyIn(const QString& source, const QString& destination, unsigned permissions);
    qint64 ReadBlock(int fd, char* buffer);
    bool WriteBlock(int fd, const char* data, qint64 size);
    bool ClearLeftover(const QString& workFile);
    std::optional<QString> Rename(const QString& from, const QString& to);
    UpgradeOutcome Fail(const QString& text);

    FileOps& files_;
    std::vector<UndoStep> undo_;
};
