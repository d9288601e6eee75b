/*
 * Runs the upgrade job on real folders and checks its outcome kind, its texts and the bytes it
 * leaves. Many tests are tables: a case gives the files and perhaps a fault, one test body runs
 * it, and the folder is compared as a whole map, so a stray work file fails too. The job copies
 * both package files to .kmupgrade names, writes a journal of the renames, moves the old files
 * aside and the copies into place, then deletes the journal. A failed run has to put the folder
 * back; a killed one has to be finished by the next run.
 */
#include "UpgradeJob.h"
#include "FaultyFileOps.h"
#include "FolderFixture.h"
#include "OwnNamespace.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = UpgradeOutcome::Kind;

const QString EnterLocation = QStringLiteral("Please enter the location of Keymarsh");
const QString NotFound = QStringLiteral("Keymarsh not found");
const QString NoPackage = QStringLiteral("Data package not found");
const QString Already = QStringLiteral("Cannot upgrade. You already have Keymarsh 2000 V 5.0");

// An entry in `more` wins over one of the same name in `files`, which is how a case swaps a file
// for another version. The first map is taken by value, so the shared constants stay as they are.
FileSetups With(FileSetups files, const FileSetups& more)
{
    for (const auto& [name, setup] : more)
        files[name] = setup;
    return files;
}

// Erasing a name the map does not hold changes nothing, so a misspelt name in a case goes
// unnoticed here.
FileSetups Without(FileSetups files, const QString& name)
{
    files.erase(name);
    return files;
}

Contents With(Contents contents, const Contents& more)
{
    for (const auto& [name, bytes] : more)
        contents[name] = bytes;
    return contents;
}

Contents Without(Contents contents, const QString& name)
{
    contents.erase(name);
    return contents;
}

struct JobCase {
    const char* name;
    FileSetups install;
    FileSetups package;
    QString folder; // "{F}" is the install folder
    Kind kind;
    // Expected messages in order, with "{F}" expanded as in `folder`; empty when the upgrade is
    // done.
    QStringList texts;
    Contents after; // the install folder afterwards
};

// Without a PrintTo, GoogleTest would print the bytes of the struct as the parameter of a failed
// case.
void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

// The single tests share this class and each table has its own, because GoogleTest allows one
// fixture class per test suite. Two tests below start this program again with a filter that spells
// out this suite's name, so a new name must be put there as well.
class UpgradeJobTest : public FolderFixture {};

class UpgradeJobCases : public FolderFixture, public ::testing::WithParamInterface<JobCase> {};

TEST_P(UpgradeJobCases, EndsWithTheFolderAsExpected)
{
    const JobCase& c = GetParam();
    WriteFiles(install_, c.install);
    WriteFiles(package_, c.package);
    // Read before the run and compared after it: whatever the outcome, the job may read the
    // package but not change it.
    const Contents packageBefore = FolderContents(package_);

    PosixFileOps files;
    // "{F}" is filled in here and not in the table, because the temporary folder exists only while
    // a test runs.
    const UpgradeOutcome outcome = UpgradeJob(files).Run(Expand(c.folder));

    EXPECT_EQ(outcome.kind, c.kind);
    QStringList texts;
    for (const QString& t : c.texts)
        texts << Expand(t);
    EXPECT_EQ(outcome.texts, texts);
    EXPECT_EQ(FolderContents(install_), c.after);
    EXPECT_EQ(FolderContents(package_), packageBefore);
}

const FileSetups Install = StandardInstall();
const FileSetups Package = StandardPackage();
// What a run that refuses must leave: the standard files with nothing added.
const Contents Before = ContentsOf(StandardInstall());

// Dates the program file alone and leaves file2.dat at PackageTime. The date check therefore has
// to look at the program: in SameTime file2.dat is a day newer than the installed help, and the
// upgrade is still refused.
FileSetups PackageAt(std::int64_t modified)
{
    FileSetups p = StandardPackage();
    p["file1.dat"].modified = modified;
    return p;
}

// Dates are compared in steps of two seconds: 1000000000 and 1000000001 both halve to 500000000
// and count as the same version, while 1000000002 gives 500000001. Only equal steps refuse the
// upgrade, so OlderPackage, dated a day before the installed program, is still installed. The
// folder text is used as typed: a trailing space makes it another folder, a trailing slash does
// not, and ../inst is resolved from the package folder, which is the current one.
INSTANTIATE_TEST_SUITE_P(
    Table, UpgradeJobCases,
    ::testing::Values(
        JobCase{"EmptyFolder", Install, Package, "", Kind::Warning, {EnterLocation}, Before},
        JobCase{"MissingProgram",
                Without(Install, "Keymarsh"),
                Package,
                "{F}",
                Kind::Warning,
                {NotFound},
                ContentsOf(Without(Install, "Keymarsh"))},
        JobCase{"ProgramNameInOtherCase",
                {{"keymarsh", {"old program"}}},
                Package,
                "{F}",
                Kind::Warning,
                {NotFound},
                {{"keymarsh", "old program"}}},
        JobCase{"NoSuchFolder", Install, Package, "{F}/nowhere", Kind::Warning, {NotFound}, Before},
        JobCase{"FolderTextWithSpace", Install, Package, "{F} ", Kind::Warning, {NotFound}, Before},
        JobCase{"MissingFile1", Install, Without(Package, "file1.dat"), "{F}", Kind::Warning, {NoPackage}, Before},
        JobCase{"MissingFile2", Install, Without(Package, "file2.dat"), "{F}", Kind::Warning, {NoPackage}, Before},
        JobCase{"NoPackage", Install, {}, "{F}", Kind::Warning, {NoPackage}, Before},
        JobCase{"SameTime", Install, PackageAt(InstalledTime), "{F}", Kind::Warning, {Already}, Before},
        // 1'000'000'000 and 1'000'000'001 share one two-second step; ...'002 starts the next.
        JobCase{"SameTwoSeconds", Install, PackageAt(InstalledTime + 1), "{F}", Kind::Warning, {Already}, Before},
        JobCase{"NextTwoSeconds",
                With(Install, {{"Keymarsh", {"old program", InstalledTime + 1, 0755}}}),
                PackageAt(InstalledTime + 2),
                "{F}",
                Kind::Done,
                {},
                Upgraded()},
        JobCase{"NewerPackage", Install, Package, "{F}", Kind::Done, {}, Upgraded()},
        JobCase{"OlderPackage", Install, PackageAt(InstalledTime - 86'400), "{F}", Kind::Done, {}, Upgraded()},
        JobCase{"TrailingSeparator", Install, Package, "{F}/", Kind::Done, {}, Upgraded()},
        JobCase{"RelativeFolder", Install, Package, "../inst", Kind::Done, {}, Upgraded()},
        JobCase{"NoHelpFile",
                Without(Install, "HelpContents.hcs"),
                Package,
                "{F}",
                Kind::Done,
                {},
                Without(Upgraded(), "HelpContents.hc_")},
        // Not the tool's own file: it is left alone.
        JobCase{"File1InFolder",
                With(Install, {{"file1.dat", {"someone's file"}}}),
                Package,
                "{F}",
                Kind::Done,
                {},
                With(Upgraded(), {{"file1.dat", "someone's file"}})},
        JobCase{"EarlierKeptCopies",
                With(Install, {{"Keymarsh.ex_", {"older program"}}, {"HelpContents.hc_", {"older help"}}}),
                Package,
                "{F}",
                Kind::Done,
                {},
                Upgraded()},
        JobCase{"EmptyPackageFiles",
                Install,
                {{"file1.dat", {"", PackageTime}}, {"file2.dat", {"", PackageTime}}},
                "{F}",
                Kind::Done,
                {},
                With(Upgraded(), {{"Keymarsh", ""}, {"HelpContents.hcs", ""}})}),
    [](const ::testing::TestParamInfo<JobCase>& info) { return std::string(info.param.name); });

// The copy moves whole 8192-byte blocks and ends on the first shorter one.
struct SizeCase {
    qint64 size;
    // Sizes of the writes to the program's work file, in order. An empty file is copied without
    // any write.
    std::vector<qint64> writes;
};

class CopySizes : public FolderFixture, public ::testing::WithParamInterface<SizeCase> {};

QByteArray Pattern(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // Makes the blocks differ, so that a lost, repeated or swapped block shows. i * 7 alone
    // repeats every 256 bytes and would make all 8192-byte blocks alike; i / 251 shifts them: byte
    // 0 is 0, while byte 8192 is (57344 + 32) & 255 = 32.
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

TEST_P(CopySizes, CopiesEveryByteInBlocks)
{
    const SizeCase& c = GetParam();
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, {{"file1.dat", {Pattern(c.size), PackageTime}}, {"file2.dat", {"", PackageTime}}});

    // The second round sets readChunk for short reads and expects the same write sizes as the
    // first. The job therefore has to gather what it reads into a full 8192-byte block before it
    // writes.
    for (const qint64 chunk : {qint64(0), qint64(1000)}) {
        SCOPED_TRACE(chunk ? "short reads" : "whole reads");
        FaultyFileOps files;
        files.readChunk = chunk;
        if (chunk) {
            // Start again from the installed state of the first round.
            EmptyFolder(install_);
            WriteFiles(install_, StandardInstall());
        }
        ASSERT_EQ(UpgradeJob(files).Run(install_).kind, Kind::Done);
        EXPECT_EQ(files.writeSizes["file1.dat.kmupgrade"], c.writes);
        // Looking up a name that was never recorded gives an empty list, which is just what the
        // empty file2.dat should leave.
        EXPECT_EQ(files.writeSizes["file2.dat.kmupgrade"], std::vector<qint64>{});
        EXPECT_EQ(FolderContents(install_)["Keymarsh"], Pattern(c.size));
    }
}

// The sizes lie around the block size: 8191 is one short write, 8192 one full write and 8193 a
// full one and a single byte. 20000 is 8192 + 8192 + 3616. An exact multiple such as 3 * 8192 must
// end without an extra empty write.
INSTANTIATE_TEST_SUITE_P(Table, CopySizes,
                         ::testing::Values(SizeCase{0, {}}, SizeCase{1, {1}}, SizeCase{8191, {8191}},
                                           SizeCase{8192, {8192}}, SizeCase{8193, {8192, 1}},
                                           SizeCase{3 * 8192, {8192, 8192, 8192}},
                                           SizeCase{20000, {8192, 8192, 3616}}));

// A write that takes only part of a block is followed by the rest: nothing is cut.
TEST_F(UpgradeJobTest, ShortWritesStillCopyEveryByte)
{
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, {{"file1.dat", {Pattern(20000), PackageTime}}, {"file2.dat", {Pattern(9000), PackageTime}}});
    FaultyFileOps files;
    files.writeChunk = 1000;

    ASSERT_EQ(UpgradeJob(files).Run(install_).kind, Kind::Done);
    std::vector<qint64> copied = files.writeSizes["file1.dat.kmupgrade"];
    const std::vector<qint64>& help = files.writeSizes["file2.dat.kmupgrade"];
    // Both lists are joined, so the sum covers both files: 20000 + 9000 = 29000 means that nothing
    // was dropped or counted twice. The largest entry, 1000, shows that the writes really were cut
    // short.
    copied.insert(copied.end(), help.begin(), help.end());
    EXPECT_EQ(std::accumulate(copied.begin(), copied.end(), qint64(0)), 29000);
    EXPECT_EQ(*std::max_element(copied.begin(), copied.end()), 1000);
    EXPECT_EQ(FolderContents(install_),
              With(Upgraded(), {{"Keymarsh", Pattern(20000)}, {"HelpContents.hcs", Pattern(9000)}}));
}

// The new files take the permissions of the ones they replace: an installed
// program stays runnable.
TEST_F(UpgradeJobTest, NewFilesKeepThePermissionsOfTheOldOnes)
{
    struct Case {
        unsigned program, help;
        bool hasHelp;
        unsigned newHelp;
    };
    // The package files are 0644, so 0755, 0750 and 0600 can only come from the files being
    // replaced. The last case has no help file to copy a mode from: its new one gets 0644, and the
    // 0 for `help` is not used.
    for (const Case c : {Case{0755, 0644, true, 0644}, Case{0750, 0600, true, 0600}, Case{0700, 0, false, 0644}}) {
        // The trace shows the mode in decimal: 0755 reads as 493.
        SCOPED_TRACE(c.program);
        EmptyFolder(install_);
        FileSetups install{{"Keymarsh", {"old program", InstalledTime, c.program}}};
        if (c.hasHelp)
            install["HelpContents.hcs"] = {"old help", InstalledTime, c.help};
        WriteFiles(install_, install);
        WriteFiles(package_, StandardPackage());

        PosixFileOps files;
        ASSERT_EQ(UpgradeJob(files).Run(install_).kind, Kind::Done);
        EXPECT_EQ(PermissionsOf(install_ + "/Keymarsh"), c.program);
        EXPECT_EQ(PermissionsOf(install_ + "/HelpContents.hcs"), c.newHelp);
        // The kept copy is the old file under another name, so its mode has to come through as
        // well.
        EXPECT_EQ(PermissionsOf(install_ + "/Keymarsh.ex_"), c.program);
    }
}

// Any step of the file work that fails leaves the folder as it was and says which file.
struct FaultCase {
    const char* name;
    // Switches on the fault. Files are given by name without folder and a rename as "from>to"; the
    // folder itself is passed for faults that concern it as a whole.
    std::function<void(FaultyFileOps&, const QString& folder)> inject;
    QStringList texts;
    // A case that starts from other files has to set `after` too, because its default describes
    // the standard install and not this member.
    FileSetups install = StandardInstall();
    Contents after = ContentsOf(StandardInstall());
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FileWorkFaults : public FolderFixture, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FileWorkFaults, PutTheFolderBack)
{
    const FaultCase& c = GetParam();
    WriteFiles(install_, c.install);
    // The sizes fit the disk faults in the table. With 10000 bytes of room the first 8192-byte
    // block of the program fits and the second does not; with 20100 the whole program fits, and
    // the 100 bytes left are too few for the first block of the help file.
    WriteFiles(package_, {{"file1.dat", {Pattern(20000), PackageTime}}, {"file2.dat", {Pattern(9000), PackageTime}}});
    const Contents packageBefore = FolderContents(package_);

    FaultyFileOps files;
    c.inject(files, install_);
    const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

    EXPECT_EQ(outcome.kind, Kind::Failed);
    QStringList texts;
    for (const QString& t : c.texts)
        texts << Expand(t);
    EXPECT_EQ(outcome.texts, texts);
    EXPECT_EQ(FolderContents(install_), c.after);
    EXPECT_EQ(FolderContents(package_), packageBefore);
}

using F = FaultyFileOps;
// A folder that was upgraded once before. Its kept copies hold the names the next ones need, so
// they are first set aside under .kmupgrade names, and a failed run has to bring them back.
const FileSetups WithEarlier =
    With(StandardInstall(), {{"Keymarsh.ex_", {"older program"}}, {"HelpContents.hc_", {"older help"}}});

// A refused permission change, flush or close is reported as a write error on the work file, and a
// failed flush of the folder as one on the journal. LeftoverNotRemoved is the one row that ends
// with a work file, because it starts with one that cannot be deleted. DeleteEarlierProgram fails
// after all the renames, yet it still has to end with each file back under its first name.
INSTANTIATE_TEST_SUITE_P(
    Table, FileWorkFaults,
    ::testing::Values(
        FaultCase{"UnreadableFile1", [](F& f, auto&) { f.failOpen << "file1.dat"; }, {"Cannot open file file1.dat"}},
        FaultCase{"UnreadableFile2", [](F& f, auto&) { f.failOpen << "file2.dat"; }, {"Cannot open file file2.dat"}},
        FaultCase{"UnwritableFolder",
                  [](F& f, const QString& d) { f.readOnlyFolder = d; },
                  {"Cannot create file {F}/file1.dat.kmupgrade"}},
        FaultCase{"LeftoverNotRemoved",
                  [](F& f, auto&) { f.failRemove << "file1.dat.kmupgrade"; },
                  {"Cannot create file {F}/file1.dat.kmupgrade"},
                  With(StandardInstall(), {{"file1.dat.kmupgrade", {"cut"}}}),
                  ContentsOf(With(StandardInstall(), {{"file1.dat.kmupgrade", {"cut"}}}))},
        FaultCase{"CreateSecondCopy",
                  [](F& f, auto&) { f.failCreate << "file2.dat.kmupgrade"; },
                  {"Cannot create file {F}/file2.dat.kmupgrade"}},
        FaultCase{"DiskFullInFirstCopy",
                  [](F& f, auto&) { f.diskSpace = 10000; },
                  {"Cannot write file {F}/file1.dat.kmupgrade"}},
        FaultCase{"DiskFullInSecondCopy",
                  [](F& f, auto&) { f.diskSpace = 20000 + 100; },
                  {"Cannot write file {F}/file2.dat.kmupgrade"}},
        FaultCase{
            "WriteRefused", [](F& f, auto&) { f.refuseWrites = true; }, {"Cannot write file {F}/file1.dat.kmupgrade"}},
        FaultCase{"ReadError", [](F& f, auto&) { f.failRead << "file1.dat"; }, {"Cannot read file file1.dat"}},
        FaultCase{"PermissionsRefused",
                  [](F& f, auto&) { f.failPermissions << "file1.dat.kmupgrade"; },
                  {"Cannot write file {F}/file1.dat.kmupgrade"}},
        FaultCase{"FlushFails",
                  [](F& f, auto&) { f.failFlush << "file2.dat.kmupgrade"; },
                  {"Cannot write file {F}/file2.dat.kmupgrade"}},
        FaultCase{"CloseFails",
                  [](F& f, auto&) { f.failClose << "file1.dat.kmupgrade"; },
                  {"Cannot write file {F}/file1.dat.kmupgrade"}},
        FaultCase{"KeepProgram",
                  [](F& f, auto&) { f.failRename << "Keymarsh>Keymarsh.ex_"; },
                  {"Cannot rename file {F}/Keymarsh to {F}/Keymarsh.ex_"}},
        FaultCase{"PlaceProgram",
                  [](F& f, auto&) { f.failRename << "file1.dat.kmupgrade>Keymarsh"; },
                  {"Cannot rename file {F}/file1.dat.kmupgrade to {F}/Keymarsh"}},
        FaultCase{"KeepHelp",
                  [](F& f, auto&) { f.failRename << "HelpContents.hcs>HelpContents.hc_"; },
                  {"Cannot rename file {F}/HelpContents.hcs to {F}/HelpContents.hc_"}},
        FaultCase{"PlaceHelp",
                  [](F& f, auto&) { f.failRename << "file2.dat.kmupgrade>HelpContents.hcs"; },
                  {"Cannot rename file {F}/file2.dat.kmupgrade to {F}/HelpContents.hcs"}},
        FaultCase{"PlaceHelpWithEarlierCopies",
                  [](F& f, auto&) { f.failRename << "file2.dat.kmupgrade>HelpContents.hcs"; },
                  {"Cannot rename file {F}/file2.dat.kmupgrade to {F}/HelpContents.hcs"},
                  WithEarlier,
                  ContentsOf(WithEarlier)},
        FaultCase{"SetEarlierHelpAside",
                  [](F& f, auto&) { f.failRename << "HelpContents.hc_>HelpContents.hc_.kmupgrade"; },
                  {"Cannot rename file {F}/HelpContents.hc_ to {F}/HelpContents.hc_.kmupgrade"},
                  WithEarlier,
                  ContentsOf(WithEarlier)},
        FaultCase{"DeleteEarlierProgram",
                  [](F& f, auto&) { f.failRemove << "Keymarsh.ex_.kmupgrade"; },
                  {"Cannot delete file {F}/Keymarsh.ex_.kmupgrade"},
                  WithEarlier,
                  ContentsOf(WithEarlier)},
        FaultCase{"JournalNotCreated",
                  [](F& f, auto&) { f.failCreate << "journal.kmupgrade"; },
                  {"Cannot create file {F}/journal.kmupgrade"}},
        FaultCase{"JournalNotFlushed",
                  [](F& f, auto&) { f.failFlush << "journal.kmupgrade"; },
                  {"Cannot write file {F}/journal.kmupgrade"}},
        FaultCase{"JournalNotClosed",
                  [](F& f, auto&) { f.failClose << "journal.kmupgrade"; },
                  {"Cannot write file {F}/journal.kmupgrade"}},
        FaultCase{"FolderNotFlushed",
                  [](F& f, auto&) { f.failFlushFolder = true; },
                  {"Cannot write file {F}/journal.kmupgrade"}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// A restore step that fails too is reported after the failure, and the restore
// stops there. The journal and the copies stay: the next run finishes the upgrade.
struct RestoreFaultCase {
    const char* name;
    std::function<void(FaultyFileOps&)> inject;
    // The failure that stopped the upgrade, followed by the restore step that failed, if that is a
    // different one.
    QStringList texts;
    Contents left; // the folder afterwards, but for the journal
};

void PrintTo(const RestoreFaultCase& c, std::ostream* os) { *os << c.name; }

class RestoreFaults : public FolderFixture, public ::testing::WithParamInterface<RestoreFaultCase> {};

TEST_P(RestoreFaults, LeaveTheJournalForTheNextRun)
{
    const RestoreFaultCase& c = GetParam();
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, StandardPackage());

    FaultyFileOps faulty;
    c.inject(faulty);
    const UpgradeOutcome failed = UpgradeJob(faulty).Run(install_);

    EXPECT_EQ(failed.kind, Kind::Failed);
    QStringList texts;
    for (const QString& t : c.texts)
        texts << Expand(t);
    EXPECT_EQ(failed.texts, texts);
    Contents left = FolderContents(install_);
    // erase returns how many entries it removed, so this proves that the journal is there and also
    // takes it out of the comparison. Its text holds inode numbers, which a table cannot know
    // beforehand.
    EXPECT_EQ(left.erase("journal.kmupgrade"), 1u);
    EXPECT_EQ(left, c.left);

    // The package is not needed any more: the copies are in the folder.
    EmptyFolder(package_);
    PosixFileOps files;
    // The journal alone has to lead this run. If it looked for the package first, it would end
    // with the "Data package not found" warning.
    const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

    EXPECT_EQ(outcome.kind, Kind::Done);
    EXPECT_EQ(outcome.texts, QStringList{});
    EXPECT_EQ(FolderContents(install_), Upgraded());
    EXPECT_EQ(PermissionsOf(install_ + "/Keymarsh"), 0755u);
}

// In JournalNotDeleted the renames are all undone, yet both copies stay in the folder: the journal
// that could not be deleted still names them, and the next run needs them to finish.
INSTANTIATE_TEST_SUITE_P(
    Table, RestoreFaults,
    ::testing::Values(RestoreFaultCase{"RenameBackFails",
                                       [](F& f) {
                                           // The first fault stops the upgrade at its last rename,
                                           // the second stops the restore at its first step.
                                           // Renames are undone in reverse order, so the help file
                                           // comes before the program, and the new program is
                                           // still in place when the restore gives up.
                                           f.failRename << "file2.dat.kmupgrade>HelpContents.hcs"
                                                        << "HelpContents.hc_>HelpContents.hcs";
                                       },
                                       {"Cannot rename file {F}/file2.dat.kmupgrade to {F}/HelpContents.hcs",
                                        "Cannot rename file {F}/HelpContents.hc_ to {F}/HelpContents.hcs"},
                                       {{"Keymarsh", "new program"},
                                        {"Keymarsh.ex_", "old program"},
                                        {"HelpContents.hc_", "old help"},
                                        {"file2.dat.kmupgrade", "new help"}}},
                      // Everything else is put back; the failure is said once.
                      RestoreFaultCase{"JournalNotDeleted",
                                       [](F& f) { f.failRemove << "journal.kmupgrade"; },
                                       {"Cannot delete file {F}/journal.kmupgrade"},
                                       With(ContentsOf(StandardInstall()), {{"file1.dat.kmupgrade", "new program"},
                                                                            {"file2.dat.kmupgrade", "new help"}})}),
    [](const ::testing::TestParamInfo<RestoreFaultCase>& info) { return std::string(info.param.name); });

// A run killed at any one step of its file work, then a normal run on the same
// folder: the folder ends upgraded, with the old files kept and nothing left over.
struct KillCase {
    const char* name;
    FileSetups install;
    // What the run after the kill has to reach, whichever step the first one died at.
    Contents upgraded;
    std::function<void(FaultyFileOps&)> inject; // makes the killed run restore the folder
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KilledRuns : public FolderFixture, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledRuns, AreFinishedByTheNextRun)
{
    const KillCase& c = GetParam();
    int killAt = 1;
    // Each round kills a run one step later than the round before and lets a normal run follow.
    // The loop ends with the first run that finishes before its kill step comes, so the number of
    // steps is never written down and new steps are covered without a change here.
    for (;; ++killAt) {
        SCOPED_TRACE(killAt);
        // Each round needs the installed state again, since the round before it ended with an
        // upgraded folder.
        EmptyFolder(install_);
        WriteFiles(install_, c.install);
        WriteFiles(package_, StandardPackage());

        FaultyFileOps killed;
        killed.killAt = killAt;
        if (c.inject)
            c.inject(killed);
        // The kill is played by an exception that leaves Run, so the folder stays as the last
        // finished step left it. The job must not catch it and restore the folder, because a
        // process that is really killed could not do so either.
        try {
            UpgradeJob(killed).Run(install_);
            break; // the run ended before its step `killAt`
        } catch (const Killed&) {
        }

        PosixFileOps files;
        const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

        // ASSERT ends the test at the first step that goes wrong, and the trace gives its number;
        // EXPECT would repeat the failure for the steps after it.
        ASSERT_EQ(outcome.kind, Kind::Done) << (outcome.texts.isEmpty() ? "" : outcome.texts[0].toStdString());
        ASSERT_EQ(FolderContents(install_), c.upgraded);
        ASSERT_EQ(PermissionsOf(install_ + "/Keymarsh"), 0755u);
    }
    // Two copies and the journal are written before the first rename.
    EXPECT_GT(killAt, 15);
}

// In the two restore rows the first run fails by itself and is killed either on the way there or
// while it undoes its work. The next run has no fault, so it has to end with the upgrade and not
// with the old state.
INSTANTIATE_TEST_SUITE_P(Table, KilledRuns,
                         ::testing::Values(KillCase{"Upgrade", StandardInstall(), Upgraded(), {}},
                                           KillCase{"UpgradeWithEarlierCopies", WithEarlier, Upgraded(), {}},
                                           KillCase{"UpgradeWithoutHelp",
                                                    Without(StandardInstall(), "HelpContents.hcs"),
                                                    Without(Upgraded(), "HelpContents.hc_"),
                                                    {}},
                                           // Killed while it puts the folder back after a failure.
                                           KillCase{
                                               "RestoreAfterAFailedRename", WithEarlier, Upgraded(),
                                               [](F& f) { f.failRename << "file2.dat.kmupgrade>HelpContents.hcs"; }},
                                           KillCase{"RestoreAfterAFailedDelete", WithEarlier, Upgraded(),
                                                    [](F& f) { f.failRemove << "HelpContents.hc_.kmupgrade"; }}),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });

// A real file system that fills up during the copy: a small tmpfs.
TEST_F(UpgradeJobTest, RealDiskFullPutsTheFolderBack)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    MountInstallDisk("64k");
    WriteFiles(install_, StandardInstall());
    // 256 KiB are 32 blocks of 8192 bytes and the whole disk holds 8, so the copy must run out of
    // room after part of it has been written. The work file it leaves has to be removed again.
    WriteFiles(package_, {{"file1.dat", {Pattern(256 * 1024), PackageTime}}, {"file2.dat", {"new help", PackageTime}}});

    PosixFileOps files;
    const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

    EXPECT_EQ(outcome.kind, Kind::Failed);
    EXPECT_EQ(outcome.texts, QStringList{Expand("Cannot write file {F}/file1.dat.kmupgrade")});
    EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));
}

// Package files far smaller than any buffer, on a real tmpfs that is already full
// or has a page or two left: each write that finds no room fails the upgrade, and
// the installed files stay as they were, byte for byte.
struct FullDiskCase {
    const char* name;
    qint64 program, help; // sizes of file1.dat and file2.dat
    // Given in whole pages of 4096 bytes, because a tmpfs hands out its room by the page.
    qint64 room;          // bytes left on the disk
    QString text;         // empty when the upgrade fits
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class RealFullDisk : public FolderFixture, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(RealFullDisk, FailsCleanlyOrFits)
{
    KEYMARSH_IN_OWN_NAMESPACE();
    const FullDiskCase& c = GetParam();
    MountInstallDisk("64k");
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_,
               {{"file1.dat", {Pattern(c.program), PackageTime}}, {"file2.dat", {Pattern(c.help), PackageTime}}});
    // Done after the installed files are written, as they take pages of their own. The exact match
    // keeps a case from running with more or less room than its row says.
    ASSERT_EQ(FillInstallDisk(c.room), c.room);

    PosixFileOps files;
    const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

    if (c.text.isEmpty()) {
        EXPECT_EQ(outcome.kind, Kind::Done);
        EXPECT_EQ(outcome.texts, QStringList{});
        EXPECT_EQ(FolderContents(install_),
                  With(Upgraded(), {{"Keymarsh", Pattern(c.program)}, {"HelpContents.hcs", Pattern(c.help)}}));
    } else {
        EXPECT_EQ(outcome.kind, Kind::Failed);
        EXPECT_EQ(outcome.texts, QStringList{Expand(c.text)});
        EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));
    }
}

const QString NoRoomForProgram = QStringLiteral("Cannot write file {F}/file1.dat.kmupgrade");
const QString NoRoomForHelp = QStringLiteral("Cannot write file {F}/file2.dat.kmupgrade");
const QString NoRoomForJournal = QStringLiteral("Cannot write file {F}/journal.kmupgrade");

// Files take whole pages, so 300 bytes use up 4096. In JustFits the program takes one page, the
// 5000 bytes of help two and the journal one, which is all four pages left. JournalFindsNoRoom has
// three, so the copies fit and the journal does not. HelpFindsNoRoom has one, and the program
// takes it.
INSTANTIATE_TEST_SUITE_P(Table, RealFullDisk,
                         ::testing::Values(FullDiskCase{"FewHundredBytes", 300, 200, 0, NoRoomForProgram},
                                           FullDiskCase{"OneByte", 1, 1, 0, NoRoomForProgram},
                                           FullDiskCase{"OneBlock", 8192, 100, 0, NoRoomForProgram},
                                           FullDiskCase{"SixteenKilobytes", 16000, 100, 0, NoRoomForProgram},
                                           // The first block fits in the two pages left, the second does not.
                                           FullDiskCase{"ProgramFitsHalfway", 16000, 100, 8192, NoRoomForProgram},
                                           FullDiskCase{"HelpFindsNoRoom", 300, 200, 4096, NoRoomForHelp},
                                           FullDiskCase{"HelpFitsHalfway", 300, 9000, 8192, NoRoomForHelp},
                                           // The copies fit; the journal of the renames does not.
                                           FullDiskCase{"EmptyPackage", 0, 0, 0, NoRoomForJournal},
                                           FullDiskCase{"JournalFindsNoRoom", 300, 5000, 3 * 4096, NoRoomForJournal},
                                           // Renames and empty files take no room: these upgrades are done.
                                           FullDiskCase{"EmptyPackageAndJournal", 0, 0, 4096, {}},
                                           FullDiskCase{"JustFits", 300, 5000, 4 * 4096, {}}),
                         [](const ::testing::TestParamInfo<FullDiskCase>& info) {
                             return std::string(info.param.name);
                         });

// A run stopped during its copy leaves its work file behind. The next run knows it
// as its own (a regular file under the name itself, of the user the tool runs as,
// with no other name) and replaces it. Anything else under a work name is neither
// followed nor replaced, and the upgrade stops with the folder as it was.
struct LeftoverCase {
    const char* name;
    // The name without its folder: one of the two copies or the journal.
    QString workName;
    // Makes the entry at `path`; `outside` is a folder beside the install folder
    // holding "target", a file that is not the tool's.
    std::function<void(const QByteArray& path, const QString& outside)> make;
    QString text;            // empty when the entry is the tool's own
    bool secondUser = false; // the entry belongs to another user
};

void PrintTo(const LeftoverCase& c, std::ostream* os) { *os << c.name; }

// What the name itself is, as far as a change to it would show.
struct EntryState {
    // Device and inode say which file the name leads to, the other members how that file looks.
    // The link count shows whether a second name was added or removed.
    dev_t device;
    ino_t inode;
    mode_t mode;
    uid_t owner;
    nlink_t links;
    off_t size;
    QByteArray linkTarget;
    bool operator==(const EntryState&) const = default;
};

std::optional<EntryState> StateOf(const QByteArray& path)
{
    struct stat st {};
    // lstat looks at the entry itself where stat would follow a link. The link cases depend on
    // this, and one of their links leads to nothing, so stat would fail on it.
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    EntryState state{st.st_dev, st.st_ino, st.st_mode, st.st_uid, st.st_nlink, st.st_size, {}};
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        // readlink returns the length and adds no terminating null, so the length is passed on. A
        // failure gives -1, which becomes an empty target.
        state.linkTarget = QByteArray(target, static_cast<qsizetype>(std::max<ssize_t>(n, 0)));
    }
    return state;
}

// Makes what the tool would take for its own: a regular file of the current user with one name.
// O_EXCL fails when the name is taken, even by a link, so nothing already there is written
// through. The length comes from strlen, so `bytes` has to be text without null characters.
void WriteOwn(const QByteArray& path, const char* bytes, mode_t mode)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, mode);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes, std::strlen(bytes)), static_cast<ssize_t>(std::strlen(bytes)));
    ::close(fd);
}

QByteArray OutsidePath(const QString& outside, const char* name)
{
    return QFile::encodeName(outside + QLatin1Char('/') + QLatin1String(name));
}

class LeftoverWorkFiles : public FolderFixture, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverWorkFiles, OwnIsReplacedOtherIsLeftAlone)
{
    const LeftoverCase& c = GetParam();
    if (c.secondUser)
        KEYMARSH_IN_OWN_NAMESPACE_WITH_SECOND_USER();
    const QString outside = root_.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    WriteFiles(outside, {{"target", {"not the tool's"}}});
    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, StandardPackage());
    const QByteArray work = QFile::encodeName(install_ + QLatin1Char('/') + c.workName);
    c.make(work, outside);
    const std::optional<EntryState> before = StateOf(work);
    // A failed ASSERT inside `make` leaves only that lambda and not this test. Without this check
    // the run would go on with no entry, and the two missing states would compare as equal.
    ASSERT_TRUE(before);
    const Contents outsideBefore = FolderContents(outside);

    PosixFileOps files;
    const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

    // Checked for both outcomes: a write through a link or a second name would show in the bytes
    // of "target", and a file created through a link would show as a new name.
    EXPECT_EQ(FolderContents(outside), outsideBefore);
    if (c.text.isEmpty()) {
        EXPECT_EQ(outcome.kind, Kind::Done);
        EXPECT_EQ(outcome.texts, QStringList{});
        EXPECT_EQ(FolderContents(install_), Upgraded());
        return;
    }
    EXPECT_EQ(outcome.kind, Kind::Failed);
    EXPECT_EQ(outcome.texts, QStringList{Expand(c.text)});
    // The same inode, owner, mode and link target mean that the entry was left in place and not
    // merely replaced by one like it.
    EXPECT_EQ(StateOf(work), before);
    // The entry may be a pipe, which must not be opened: compare the names and the
    // installed files only.
    EXPECT_EQ(
        QDir(install_).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{"HelpContents.hcs", "Keymarsh", c.workName}));
    // FolderContents would open the work entry as well, and opening a pipe for reading waits until
    // somebody opens it for writing.
    for (const auto& [name, setup] : StandardInstall()) {
        QFile file(install_ + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), setup.bytes) << name.toStdString();
    }
}

const QString Work1 = QStringLiteral("file1.dat.kmupgrade");
const QString Work2 = QStringLiteral("file2.dat.kmupgrade");
const QString NoCreate1 = QStringLiteral("Cannot create file {F}/file1.dat.kmupgrade");
const QString NoCreate2 = QStringLiteral("Cannot create file {F}/file2.dat.kmupgrade");
const QString Journal = QStringLiteral("journal.kmupgrade");
const QString NoJournal = QStringLiteral("Cannot create file {F}/journal.kmupgrade");

// The tool's own leftovers are replaced whether they are cut or whole, so their bytes do not
// matter. OwnCutJournal stops in the middle of a rename line and lacks the closing "end", so it is
// dropped like a cut copy and the upgrade starts afresh. The other rows expect "Cannot create
// file", with the entry and its target untouched.
INSTANTIATE_TEST_SUITE_P(
    Table, LeftoverWorkFiles,
    ::testing::Values(
        LeftoverCase{"OwnCutProgramCopy", Work1, [](const QByteArray& p, auto&) { WriteOwn(p, "new pro", 0600); }, {}},
        LeftoverCase{
            "OwnWholeProgramCopy", Work1, [](const QByteArray& p, auto&) { WriteOwn(p, "new program", 0755); }, {}},
        LeftoverCase{"OwnCutHelpCopy", Work2, [](const QByteArray& p, auto&) { WriteOwn(p, "new", 0600); }, {}},
        LeftoverCase{"LinkToAFile", Work1,
                     [](const QByteArray& p, const QString& o) {
                         ASSERT_EQ(::symlink(OutsidePath(o, "target").constData(), p.constData()), 0);
                     },
                     NoCreate1},
        LeftoverCase{"LinkInPlaceOfTheHelpCopy", Work2,
                     [](const QByteArray& p, const QString& o) {
                         ASSERT_EQ(::symlink(OutsidePath(o, "target").constData(), p.constData()), 0);
                     },
                     NoCreate2},
        LeftoverCase{"LinkToNothing", Work1,
                     [](const QByteArray& p, const QString& o) {
                         // The target does not exist. A plain create would follow the link and
                         // make it, and the comparison of the outside folder would then find a
                         // file called "new".
                         ASSERT_EQ(::symlink(OutsidePath(o, "new").constData(), p.constData()), 0);
                     },
                     NoCreate1},
        LeftoverCase{"LinkToAFolder", Work1,
                     [](const QByteArray& p, const QString& o) {
                         ASSERT_EQ(::symlink(QFile::encodeName(o).constData(), p.constData()), 0);
                     },
                     NoCreate1},
        LeftoverCase{"Folder", Work1, [](const QByteArray& p, auto&) { ASSERT_EQ(::mkdir(p.constData(), 0700), 0); },
                     NoCreate1},
        LeftoverCase{"Pipe", Work1, [](const QByteArray& p, auto&) { ASSERT_EQ(::mkfifo(p.constData(), 0600), 0); },
                     NoCreate1},
        LeftoverCase{"FileOfAnotherUser", Work1,
                     [](const QByteArray& p, auto&) {
                         WriteOwn(p, "someone's", 0644);
                         // Whoever runs the tool, the file belongs to someone else.
                         const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
                         // Giving a file to another user needs root, which is why this row alone
                         // sets secondUser.
                         ASSERT_EQ(::chown(p.constData(), other, other), 0) << "needs root";
                     },
                     NoCreate1, true},
        LeftoverCase{"SecondNameOfAnotherFile", Work1,
                     [](const QByteArray& p, const QString& o) {
                         // A hard link is a regular file of the same user. Only its link count, 2
                         // in place of 1, tells it from a work file of the tool.
                         ASSERT_EQ(::link(OutsidePath(o, "target").constData(), p.constData()), 0);
                     },
                     NoCreate1},
        // A journal cut short was never followed by a rename.
        LeftoverCase{"OwnCutJournal",
                     Journal,
                     [](const QByteArray& p, auto&) { WriteOwn(p, "kmupgrade journal 1\nrename Keymarsh Keym", 0600); },
                     {}},
        LeftoverCase{"OwnEmptyJournal", Journal, [](const QByteArray& p, auto&) { WriteOwn(p, "", 0600); }, {}},
        LeftoverCase{"LinkInPlaceOfTheJournal", Journal,
                     [](const QByteArray& p, const QString& o) {
                         ASSERT_EQ(::symlink(OutsidePath(o, "target").constData(), p.constData()), 0);
                     },
                     NoJournal},
        LeftoverCase{"PipeInPlaceOfTheJournal", Journal,
                     [](const QByteArray& p, auto&) { ASSERT_EQ(::mkfifo(p.constData(), 0600), 0); }, NoJournal}),
    [](const ::testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

ino_t InodeOf(const QString& path)
{
    // lstat again, so that a link gives its own inode and not that of its target; 0 stands for a
    // missing file.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The journal of a run killed after its first rename, as it names the files in `folder`.
QByteArray WholeJournal(const QString& folder)
{
    // `now` is the name the file has at this moment: still `from` before its rename, already `to`
    // after it. The inode ties the line to one particular file under either name, so the files
    // have to exist before the journal is put together.
    const auto line = [&](const char* from, const char* to, const char* now) {
        return QByteArray("rename ") + from + ' ' + to + ' '
               + QByteArray::number(quint64(InodeOf(folder + QLatin1Char('/') + QLatin1String(now)))) + '\n';
    };
    // Only the first line looks its file up under the new name, since that rename alone has been
    // made. The closing "end" is what a journal cut short does not have.
    return "kmupgrade journal 1\n" + line("Keymarsh", "Keymarsh.ex_", "Keymarsh.ex_")
           + line("file1.dat.kmupgrade", "Keymarsh", "file1.dat.kmupgrade")
           + line("HelpContents.hcs", "HelpContents.hc_", "HelpContents.hcs")
           + line("file2.dat.kmupgrade", "HelpContents.hcs", "file2.dat.kmupgrade") + "end\n";
}

// There is no Keymarsh here, only its kept copy, so a run that does not follow the journal has to
// report that the program was not found. The program's copy already has the 0755 of the file it
// will replace.
const FileSetups AfterFirstRename = {{"Keymarsh.ex_", {"old program", InstalledTime, 0755}},
                                     {"HelpContents.hcs", {"old help"}},
                                     {"file1.dat.kmupgrade", {"new program", InstalledTime, 0755}},
                                     {"file2.dat.kmupgrade", {"new help"}}};

// A journal is the tool's own only as a regular file under the name itself, with
// no second name; any other is not followed, so the folder looks like any other
// without a program.
TEST_F(UpgradeJobTest, OnlyItsOwnJournalIsFollowed)
{
    struct Case {
        const char* name;
        std::function<void(const QByteArray& journal, const QByteArray& outside)> make;
    };
    const QString outside = root_.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    const QByteArray elsewhere = OutsidePath(outside, "journal");
    for (const Case& c :
         {Case{"Link",
               [](const QByteArray&j, const QByteArray&o) { ASSERT_EQ(::symlink(o.constData(), j.constData()), 0); }},
          Case{"SecondName",
               [](const QByteArray&j, const QByteArray&o) { ASSERT_EQ(::link(o.constData(), j.constData()), 0); }},
          Case{"Own",
               [](const QByteArray&j, const QByteArray&o) { ASSERT_EQ(::rename(o.constData(), j.constData()), 0); }}}) {
        SCOPED_TRACE(c.name);
        EmptyFolder(install_);
        EmptyFolder(outside);
        WriteFiles(install_, AfterFirstRename);
        // Built anew in each round, because WriteFiles has just made new files and the journal
        // holds their inode numbers.
        const QByteArray journal = WholeJournal(install_);
        // The journal is first written outside and then brought in as a link, as a second name or
        // by a rename. Its bytes are the same in all three cases, so the kind of entry alone
        // decides whether it is followed.
        WriteOwn(elsewhere, journal.constData(), 0600);
        c.make(QFile::encodeName(install_ + QLatin1Char('/') + Journal), elsewhere);
        const Contents before = FolderContents(install_);

        PosixFileOps files;
        const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

        if (std::strcmp(c.name, "Own") == 0) {
            EXPECT_EQ(outcome.kind, Kind::Done);
            EXPECT_EQ(FolderContents(install_), Upgraded());
        } else {
            EXPECT_EQ(FolderContents(outside), (Contents{{"journal", journal}}));
            EXPECT_EQ(outcome.kind, Kind::Warning);
            EXPECT_EQ(outcome.texts, QStringList{NotFound});
            EXPECT_EQ(FolderContents(install_), before);
        }
    }
}

// A journal the folder no longer fits (a file gone since) is not forced: the run
// stops at the rename it cannot make and puts back what it did.
TEST_F(UpgradeJobTest, ResumeThatCannotFinishPutsTheFolderBack)
{
    WriteFiles(install_, AfterFirstRename);
    WriteOwn(QFile::encodeName(install_ + QLatin1Char('/') + Journal), WholeJournal(install_).constData(), 0600);
    // Removed only after the journal has been written with its inode. That leaves the last of the
    // four renames without a file, while the second and third can still be made.
    ASSERT_TRUE(QFile::remove(install_ + "/file2.dat.kmupgrade"));

    PosixFileOps files;
    const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

    EXPECT_EQ(outcome.kind, Kind::Failed);
    EXPECT_EQ(outcome.texts, QStringList{Expand("Cannot rename file {F}/file2.dat.kmupgrade to {F}/HelpContents.hcs")});
    // The rename made before this run started is undone too: Keymarsh.ex_ becomes Keymarsh again,
    // and the program's work copy and the journal are gone.
    EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));
    EXPECT_EQ(PermissionsOf(install_ + "/Keymarsh"), 0755u);
}

// Dies with the first block of the first copy written, as a run the user kills would.
class KilledInTheCopy : public PosixFileOps {
public:
    qint64 write(int fd, const char* data, qint64 size) override
    {
        // The block is written first, so that the process leaves a work file with bytes in it.
        // SIGKILL cannot be caught: no destructor and no restore runs after it, and what write has
        // handed to the system stays in the file.
        PosixFileOps::write(fd, data, size);
        ::raise(SIGKILL);
        return -1;
    }
};

// A real process killed during its copy: the next run replaces the work file it
// left and upgrades.
TEST_F(UpgradeJobTest, RunAfterAKilledCopyUpgrades)
{
    // The test plays two parts, told apart by this variable. Unset, it is the parent, which
    // prepares the folders and starts its own program again; set, it is the child, and the value
    // is the parent's install folder.
    const QString killedIn = qEnvironmentVariable("KMUPGRADE_TEST_KILLED_IN");
    // The child's own SetUp has made a new package folder current, so the child has to move to the
    // parent's before it runs the job.
    if (!killedIn.isEmpty()) {
        // The run to be killed, in the folders of the test that started it.
        ASSERT_TRUE(QDir::setCurrent(qEnvironmentVariable("KMUPGRADE_TEST_PACKAGE")));
        KilledInTheCopy files;
        UpgradeJob(files).Run(killedIn);
        FAIL() << "the run was not killed";
    }

    WriteFiles(install_, StandardInstall());
    WriteFiles(package_, {{"file1.dat", {Pattern(20000), PackageTime}}, {"file2.dat", {"new help", PackageTime}}});
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KMUPGRADE_TEST_KILLED_IN"), install_);
    env.insert(QStringLiteral("KMUPGRADE_TEST_PACKAGE"), package_);
    child.setProcessEnvironment(env);
    // Errors and output go into one stream, so that the message below can quote the child's whole
    // report.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{"--gtest_filter=UpgradeJobTest.RunAfterAKilledCopyUpgrades"});
    ASSERT_TRUE(child.waitForFinished(30000));
    // CrashExit means that a signal ended the child. One that got as far as its FAIL would end
    // normally with an exit code and be turned down here.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
    // One block of the program was written and no journal yet. Each byte of Pattern depends on its
    // index alone, so the first 8192 bytes of Pattern(20000) are equal to Pattern(8192).
    ASSERT_EQ(FolderContents(install_), With(ContentsOf(StandardInstall()), {{"file1.dat.kmupgrade", Pattern(8192)}}));

    PosixFileOps files;
    const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);

    EXPECT_EQ(outcome.kind, Kind::Done);
    EXPECT_EQ(outcome.texts, QStringList{});
    EXPECT_EQ(FolderContents(install_), With(Upgraded(), {{"Keymarsh", Pattern(20000)}}));
}

// Real refusals need a user the permissions apply to; as root the test runs itself
// again as nobody.
TEST_F(UpgradeJobTest, RealPermissionsRefused)
{
    // The child is no longer root, so it passes over this branch and runs the cases below; that is
    // what ends the recursion.
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        ASSERT_FALSE(setpriv.isEmpty()) << "setpriv (util-linux, from the bootstrap) is needed to drop root";
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(setpriv, QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                         QCoreApplication::applicationFilePath(),
                                         "--gtest_filter=UpgradeJobTest.RealPermissionsRefused"});
        ASSERT_TRUE(child.waitForFinished(30000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
        // GoogleTest also returns 0 when a filter matches no test, so the exit code alone would
        // not show that the cases ran.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        // A skipped test leaves the exit code at 0 as well.
        EXPECT_FALSE(output.contains("SKIPPED")) << output.toStdString();
        return;
    }

    struct Case {
        const char* name;
        // Relative to the temporary root: either the package file itself or the whole install
        // folder.
        const char* chmodPath;
        unsigned mode;
        QString text;
    };
    // Mode 0000 keeps the file from being read. Mode 0555 still lets the installed files be found
    // and read, but no new file can be made in the folder, so the run gets as far as its first
    // work file.
    for (const Case& c :
         {Case{"UnreadablePackage", "pkg/file1.dat", 0000, "Cannot open file file1.dat"},
          Case{"UnwritableFolder", "inst", 0555, Expand("Cannot create file {F}/file1.dat.kmupgrade")}}) {
        SCOPED_TRACE(c.name);
        WriteFiles(install_, StandardInstall());
        WriteFiles(package_, StandardPackage());
        const QByteArray target = QFile::encodeName(root_.filePath(c.chmodPath));
        // Taken away only after the files are written, and given back right after the run: the
        // next round's WriteFiles and the removal of the temporary folder need the access again.
        ASSERT_EQ(::chmod(target.constData(), c.mode), 0);

        PosixFileOps files;
        const UpgradeOutcome outcome = UpgradeJob(files).Run(install_);
        ::chmod(target.constData(), 0755);

        EXPECT_EQ(outcome.kind, Kind::Failed);
        EXPECT_EQ(outcome.texts, QStringList{c.text});
        EXPECT_EQ(FolderContents(install_), ContentsOf(StandardInstall()));
    }
}

} // namespace
