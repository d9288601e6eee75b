#include "UpgradeJob.h"

#include "InstallNames.h"
#include "UpgradeTexts.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace InstallNames;

namespace {

// Names for the work in progress, next to the files they stand for, so that a
// leftover from an interrupted run is easy to recognise.
const QString WorkSuffix = QStringLiteral(".kmupgrade");

bool IsFile(const std::optional<FileStatus>& s) { return s && s->regularFile; }

// What the copy itself makes under a work name: a regular file (the name is no link),
// owned by the user the tool runs as, with that one name. Anything else there is not
// the tool's own and is left alone.
bool IsOwnWorkFile(const FileStatus& s) { return s.regularFile && s.ownedByCaller && s.links == 1; }

UpgradeOutcome Warn(const QString& text) { return {UpgradeOutcome::Kind::Warning, {text}}; }

// The full path of the folder, as the copy names its destination.
QString FullPath(const QString& folder)
{
    QString full = QFileInfo(folder).absoluteFilePath();
    while (full.size() > 1 && full.endsWith(QLatin1Char('/')))
        full.chop(1);
    return full;
}

QString JoinFull(const QString& full, const QString& name)
{
    return full == QLatin1String("/") ? full + name : Join(full, name);
}

} // namespace

UpgradeJob::UpgradeJob(FileOps& files) : files_(files) {}

std::int64_t UpgradeJob::AgeOf(std::int64_t modifiedSeconds)
{
    // Floor division, so that times before the epoch fall into their own two seconds.
    return modifiedSeconds >= 0 ? modifiedSeconds / 2 : (modifiedSeconds - 1) / 2;
}

UpgradeOutcome UpgradeJob::Run(const QString& folder)
{
    undo_.clear();

    if (folder.isEmpty())
        return Warn(UpgradeTexts::EnterLocation);

    const std::optional<FileStatus> installed = files_.status(Join(folder, ProgramFile));
    if (!IsFile(installed))
        return Warn(UpgradeTexts::ProgramNotFound);

    const std::optional<FileStatus> program = files_.status(ProgramPackage);
    if (!IsFile(program) || !IsFile(files_.status(HelpPackage)))
        return Warn(UpgradeTexts::PackageNotFound);

    if (AgeOf(installed->modifiedSeconds) == AgeOf(program->modifiedSeconds))
        return Warn(UpgradeTexts::AlreadyUpgraded);

    return Install(FullPath(folder), installed->permissions);
}

UpgradeOutcome UpgradeJob::Install(const QString& folder, unsigned programPermissions)
{
    const QString program = JoinFull(folder, ProgramFile);
    const QString help = JoinFull(folder, HelpFile);
    const QString keptProgram = JoinFull(folder, KeptProgramFile);
    const QString keptHelp = JoinFull(folder, KeptHelpFile);
    const QString newProgram = JoinFull(folder, ProgramPackage + WorkSuffix);
    const QString newHelp = JoinFull(folder, HelpPackage + WorkSuffix);
    const QString earlierProgram = keptProgram + WorkSuffix;
    const QString earlierHelp = keptHelp + WorkSuffix;

    // Both package files are complete on disk before anything installed is moved.
    const std::optional<FileStatus> helpStatus = files_.status(help);
    const unsigned helpPermissions = helpStatus ? helpStatus->permissions : 0644;
    if (auto error = CopyIn(ProgramPackage, newProgram, programPermissions))
        return Fail(*error);
    if (auto error = CopyIn(HelpPackage, newHelp, helpPermissions))
        return Fail(*error);

    // Copies kept by an earlier upgrade are set aside, not deleted, until the end:
    // a failure on the way must be able to put them back.
    if (files_.exists(keptProgram))
        if (auto error = Rename(keptProgram, earlierProgram))
            return Fail(*error);
    if (files_.exists(keptHelp))
        if (auto error = Rename(keptHelp, earlierHelp))
            return Fail(*error);

    // The program is moved and replaced back to back, so the folder is without
    // one for as short a time as possible.
    if (auto error = Rename(program, keptProgram))
        return Fail(*error);
    if (auto error = Rename(newProgram, program))
        return Fail(*error);
    if (files_.exists(help))
        if (auto error = Rename(help, keptHelp))
            return Fail(*error);
    if (auto error = Rename(newHelp, help))
        return Fail(*error);

    for (const QString& earlier : {earlierProgram, earlierHelp}) {
        if (!files_.exists(earlier))
            continue;
        if (!files_.remove(earlier))
            return Fail(UpgradeTexts::CannotDelete.arg(earlier));
        // Deleted for good: the restore can no longer bring it back.
        std::erase_if(undo_, [&](const UndoStep& s) { return s.path == earlier; });
    }

    undo_.clear();
    return {UpgradeOutcome::Kind::Done, {}};
}

std::optional<QString> UpgradeJob::CopyIn(const QString& source, const QString& destination, unsigned permissions)
{
    const int in = files_.openRead(source);
    if (in < 0)
        return UpgradeTexts::CannotOpen.arg(source);
    // The exclusive create never follows a link planted under the work name.
    const int out = ClearLeftover(destination) ? files_.createNew(destination) : -1;
    if (out < 0) {
        files_.close(in);
        return UpgradeTexts::CannotCreate.arg(destination);
    }
    undo_.push_back({UndoStep::Kind::Created, destination, {}});

    std::optional<QString> error;
    {
        std::vector<char> buffer(CopyBufferSize);
        for (;;) {
            const qint64 got = ReadBlock(in, buffer.data());
            if (got < 0) {
                error = UpgradeTexts::CannotRead.arg(source);
                break;
            }
            if (got > 0 && !WriteBlock(out, buffer.data(), got)) {
                error = UpgradeTexts::CannotWrite.arg(destination);
                break;
            }
            if (got < CopyBufferSize)
                break;
        }
    }
    if (!error && !files_.setPermissions(out, permissions))
        error = UpgradeTexts::CannotWrite.arg(destination);
    if (!error && !files_.flush(out))
        error = UpgradeTexts::CannotWrite.arg(destination);
    // The data is on the disk before the copy may be renamed into place; a late
    // write error can still surface at close.
    if (!files_.close(out) && !error)
        error = UpgradeTexts::CannotWrite.arg(destination);
    files_.close(in);
    return error;
}

qint64 UpgradeJob::ReadBlock(int fd, char* buffer)
{
    // One block is as many bytes as the buffer holds, unless the file ends first;
    // a read that stops short without reaching the end does not end the copy.
    qint64 total = 0;
    while (total < CopyBufferSize) {
        const qint64 n = files_.read(fd, buffer + total, CopyBufferSize - total);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        total += n;
    }
    return total;
}

bool UpgradeJob::WriteBlock(int fd, const char* data, qint64 size)
{
    // A write may take only part of the block (a signal, the last room on the disk):
    // the rest follows, and a write that takes nothing fails the copy.
    while (size > 0) {
        const qint64 n = files_.write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

bool UpgradeJob::ClearLeftover(const QString& workFile)
{
    // A run that was stopped during its copy leaves its work file behind; it is
    // replaced like any earlier copy. Only the name is removed, never written through.
    const std::optional<FileStatus> s = files_.linkStatus(workFile);
    return !s || (IsOwnWorkFile(*s) && files_.remove(workFile));
}

std::optional<QString> UpgradeJob::Rename(const QString& from, const QString& to)
{
    if (!files_.rename(from, to))
        return UpgradeTexts::CannotRename.arg(from, to);
    // A copy we made that moves into place is simply deleted by the restore, and
    // that deletion has to come before the old file is moved back onto its name.
    const auto made = std::find_if(undo_.begin(), undo_.end(), [&](const UndoStep& s) {
        return s.kind == UndoStep::Kind::Created && s.path == from;
    });
    if (made != undo_.end()) {
        undo_.erase(made);
        undo_.push_back({UndoStep::Kind::Created, to, {}});
    } else {
        undo_.push_back({UndoStep::Kind::Renamed, to, from});
    }
    return std::nullopt;
}

UpgradeOutcome UpgradeJob::Fail(const QString& text)
{
    UpgradeOutcome outcome{UpgradeOutcome::Kind::Failed, {text}};
    // Put the folder back as it was, newest step first.
    for (auto step = undo_.rbegin(); step != undo_.rend(); ++step) {
        if (step->kind == UndoStep::Kind::Created) {
            if (files_.exists(step->path) && !files_.remove(step->path))
                outcome.texts << UpgradeTexts::CannotDelete.arg(step->path);
        } else if (!files_.rename(step->path, step->origin)) {
            outcome.texts << UpgradeTexts::CannotRename.arg(step->path, step->origin);
        }
    }
    undo_.clear();
    return outcome;
}
