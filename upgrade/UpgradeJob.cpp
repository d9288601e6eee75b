#include "UpgradeJob.h"

#include "InstallNames.h"
#include "UpgradeTexts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace InstallNames;

namespace {

// Names for the work in progress, next to the files they stand for, so that a
// leftover from an interrupted run is easy to recognise.
const QString WorkSuffix = QStringLiteral(".kmupgrade");
// The renames of a run, written down before the first of them.
const QString JournalFile = QStringLiteral("journal") + WorkSuffix;
const QByteArray JournalFirstLine = QByteArrayLiteral("kmupgrade journal 1");
const QByteArray JournalLastLine = QByteArrayLiteral("end");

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
        return Warn(UpgradeTexts::EnterLocation());

    // An interrupted run is finished before anything else: the folder may have no
    // program under its name just now.
    if (const std::optional<Plan> plan = ReadJournal(FullPath(folder)))
        return Resume(FullPath(folder), *plan);

    const std::optional<FileStatus> installed = files_.status(Join(folder, ProgramFile));
    if (!IsFile(installed))
        return Warn(UpgradeTexts::ProgramNotFound());

    const std::optional<FileStatus> program = files_.status(ProgramPackage);
    if (!IsFile(program) || !IsFile(files_.status(HelpPackage)))
        return Warn(UpgradeTexts::PackageNotFound());

    if (AgeOf(installed->modifiedSeconds) == AgeOf(program->modifiedSeconds))
        return Warn(UpgradeTexts::AlreadyUpgraded());

    return Install(FullPath(folder), installed->permissions);
}

UpgradeJob::Plan UpgradeJob::PlanOf(bool earlierProgram, bool earlierHelp, bool help)
{
    Plan plan;
    // Copies kept by an earlier upgrade are set aside, not deleted, until the end:
    // a failure on the way must be able to put them back.
    if (earlierProgram)
        plan.push_back({KeptProgramFile, KeptProgramFile + WorkSuffix});
    if (earlierHelp)
        plan.push_back({KeptHelpFile, KeptHelpFile + WorkSuffix});
    // The program is moved and replaced back to back, so the folder is without
    // one for as short a time as possible.
    plan.push_back({ProgramFile, KeptProgramFile});
    plan.push_back({ProgramPackage + WorkSuffix, ProgramFile});
    if (help)
        plan.push_back({HelpFile, KeptHelpFile});
    plan.push_back({HelpPackage + WorkSuffix, HelpFile});
    return plan;
}

namespace {

// A line of the journal up to the number of the file it moves.
QByteArray MovePrefix(const QString& from, const QString& to)
{
    return "rename " + QFile::encodeName(from) + ' ' + QFile::encodeName(to) + ' ';
}

} // namespace

QByteArray UpgradeJob::JournalText(const Plan& plan)
{
    QByteArray text = JournalFirstLine + '\n';
    for (const Move& move : plan)
        text += MovePrefix(move.from, move.to) + QByteArray::number(move.inode) + '\n';
    return text + JournalLastLine + '\n';
}

std::optional<UpgradeJob::Plan> UpgradeJob::ParseJournal(const QByteArray& text)
{
    // Only a whole journal counts: one cut short was never followed by a rename.
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || !lines.back().isEmpty() || lines.front() != JournalFirstLine
        || lines[lines.size() - 2] != JournalLastLine)
        return std::nullopt;
    for (const bool earlierProgram : {false, true})
        for (const bool earlierHelp : {false, true})
            for (const bool help : {false, true}) {
                Plan plan = PlanOf(earlierProgram, earlierHelp, help);
                if (static_cast<qsizetype>(plan.size()) != lines.size() - 3)
                    continue;
                bool whole = true;
                for (std::size_t i = 0; whole && i < plan.size(); ++i) {
                    const QByteArray& line = lines[static_cast<qsizetype>(i) + 1];
                    const QByteArray prefix = MovePrefix(plan[i].from, plan[i].to);
                    const QByteArray number = line.mid(prefix.size());
                    whole = line.startsWith(prefix) && !number.isEmpty()
                            && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
                    if (whole)
                        plan[i].inode = number.toULongLong(&whole);
                }
                if (whole)
                    return plan;
            }
    return std::nullopt;
}

UpgradeOutcome UpgradeJob::Install(const QString& folder, unsigned programPermissions)
{
    const QString help = JoinFull(folder, HelpFile);

    // Both package files are complete on disk before anything installed is moved.
    const std::optional<FileStatus> helpStatus = files_.status(help);
    const unsigned helpPermissions = helpStatus ? helpStatus->permissions : 0644;
    if (auto error = CopyIn(ProgramPackage, JoinFull(folder, ProgramPackage + WorkSuffix), programPermissions))
        return Fail(*error);
    if (auto error = CopyIn(HelpPackage, JoinFull(folder, HelpPackage + WorkSuffix), helpPermissions))
        return Fail(*error);

    Plan plan = PlanOf(files_.exists(JoinFull(folder, KeptProgramFile)), files_.exists(JoinFull(folder, KeptHelpFile)),
                       files_.exists(help));
    for (Move& move : plan)
        if (const std::optional<FileStatus> s = files_.linkStatus(JoinFull(folder, move.from)))
            move.inode = s->inode;
    if (auto error = WriteJournal(folder, plan))
        return Fail(*error);
    return Finish(folder, plan);
}

UpgradeOutcome UpgradeJob::Resume(const QString& folder, const Plan& plan)
{
    // The copies and the journal were made by the interrupted run; this one
    // deletes them, or puts them back, as if it had made them itself.
    for (const QString& name : {ProgramPackage + WorkSuffix, HelpPackage + WorkSuffix, JournalFile})
        undo_.push_back({UndoStep::Kind::Created, JoinFull(folder, name), {}});
    return Finish(folder, plan);
}

UpgradeOutcome UpgradeJob::Finish(const QString& folder, const Plan& plan)
{
    // A resumed run takes each file by the journal's word for which file it is:
    // a rename the interrupted run made is only remembered, and nothing else is moved.
    const auto holds = [&](const QString& path, const Move& move) {
        const std::optional<FileStatus> s = files_.linkStatus(path);
        return s && s->inode == move.inode;
    };
    for (const Move& move : plan) {
        const QString from = JoinFull(folder, move.from);
        const QString to = JoinFull(folder, move.to);
        if (holds(to, move)) {
            undo_.push_back({UndoStep::Kind::Renamed, to, from});
            continue;
        }
        if (!holds(from, move)) {
            // An earlier copy set aside and deleted since.
            if (move.to.endsWith(WorkSuffix))
                continue;
            return Fail(UpgradeTexts::CannotRename().arg(from, to));
        }
        if (auto error = Rename(from, to))
            return Fail(*error);
    }

    for (const Move& move : plan) {
        if (!move.to.endsWith(WorkSuffix))
            continue;
        const QString earlier = JoinFull(folder, move.to);
        if (holds(earlier, move) && !files_.remove(earlier))
            return Fail(UpgradeTexts::CannotDelete().arg(earlier));
        // Deleted for good: the restore can no longer bring it back.
        std::erase_if(undo_, [&](const UndoStep& s) { return s.path == earlier; });
    }

    // The upgrade is done once its journal is gone.
    const QString journal = JoinFull(folder, JournalFile);
    if (!files_.remove(journal))
        return Fail(UpgradeTexts::CannotDelete().arg(journal));
    undo_.clear();
    return {UpgradeOutcome::Kind::Done, {}};
}

std::optional<UpgradeJob::Plan> UpgradeJob::ReadJournal(const QString& folder)
{
    // Taken only as the tool's own, like the copies' work files; anything else
    // under the name is left alone, and the run cannot write its journal there.
    const QString path = JoinFull(folder, JournalFile);
    const std::optional<FileStatus> s = files_.linkStatus(path);
    if (!s || !IsOwnWorkFile(*s))
        return std::nullopt;
    const int fd = files_.openReadNoFollow(path);
    if (fd < 0)
        return std::nullopt;
    std::vector<char> buffer(CopyBufferSize);
    const qint64 got = ReadBlock(fd, buffer.data());
    files_.close(fd);
    if (got <= 0 || got == CopyBufferSize)
        return std::nullopt;
    return ParseJournal(QByteArray(buffer.data(), got));
}

std::optional<QString> UpgradeJob::WriteJournal(const QString& folder, const Plan& plan)
{
    const QString path = JoinFull(folder, JournalFile);
    const int fd = ClearLeftover(path) ? files_.createNew(path) : -1;
    if (fd < 0)
        return UpgradeTexts::CannotCreate().arg(path);
    undo_.push_back({UndoStep::Kind::Created, path, {}});
    const QByteArray text = JournalText(plan);
    bool written = WriteBlock(fd, text.constData(), text.size()) && files_.flush(fd);
    written = files_.close(fd) && written;
    // The journal and its name are on the disk before the first rename it describes.
    if (!written || !files_.flushFolder(folder))
        return UpgradeTexts::CannotWrite().arg(path);
    return std::nullopt;
}

std::optional<QString> UpgradeJob::CopyIn(const QString& source, const QString& destination, unsigned permissions)
{
    const int in = files_.openRead(source);
    if (in < 0)
        return UpgradeTexts::CannotOpen().arg(source);
    // The exclusive create never follows a link planted under the work name.
    const int out = ClearLeftover(destination) ? files_.createNew(destination) : -1;
    if (out < 0) {
        files_.close(in);
        return UpgradeTexts::CannotCreate().arg(destination);
    }
    undo_.push_back({UndoStep::Kind::Created, destination, {}});

    std::optional<QString> error;
    {
        std::vector<char> buffer(CopyBufferSize);
        for (;;) {
            const qint64 got = ReadBlock(in, buffer.data());
            if (got < 0) {
                error = UpgradeTexts::CannotRead().arg(source);
                break;
            }
            if (got > 0 && !WriteBlock(out, buffer.data(), got)) {
                error = UpgradeTexts::CannotWrite().arg(destination);
                break;
            }
            if (got < CopyBufferSize)
                break;
        }
    }
    if (!error && !files_.setPermissions(out, permissions))
        error = UpgradeTexts::CannotWrite().arg(destination);
    if (!error && !files_.flush(out))
        error = UpgradeTexts::CannotWrite().arg(destination);
    // The data is on the disk before the copy may be renamed into place; a late
    // write error can still surface at close.
    if (!files_.close(out) && !error)
        error = UpgradeTexts::CannotWrite().arg(destination);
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
        return UpgradeTexts::CannotRename().arg(from, to);
    // A copy moved into place goes back to its work name first, and is deleted
    // with the other work files: every state of the restore is one the journal
    // describes, should the restore be stopped too.
    undo_.push_back({UndoStep::Kind::Renamed, to, from});
    return std::nullopt;
}

UpgradeOutcome UpgradeJob::Fail(const QString& text)
{
    UpgradeOutcome outcome{UpgradeOutcome::Kind::Failed, {text}};
    const auto report = [&](const QString& t) {
        if (!outcome.texts.contains(t))
            outcome.texts << t;
    };
    // Put the folder back as it was, newest step first. A step of that which fails
    // ends it: the folder is then as the journal says after some of its renames,
    // and the journal and the copies stay for the next run to finish.
    for (auto step = undo_.rbegin(); step != undo_.rend(); ++step) {
        if (step->kind == UndoStep::Kind::Created) {
            if (!files_.exists(step->path) || files_.remove(step->path))
                continue;
            report(UpgradeTexts::CannotDelete().arg(step->path));
            if (QFileInfo(step->path).fileName() == JournalFile)
                break;
        } else if (!files_.rename(step->path, step->origin)) {
            report(UpgradeTexts::CannotRename().arg(step->path, step->origin));
            break;
        }
    }
    undo_.clear();
    return outcome;
}
