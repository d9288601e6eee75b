#include "sync/SyncCommands.h"

#include "common/Announcer.h"
#include "core/CodePage.h"
#include "core/ConflictCopies.h"
#include "core/DocumentCodec.h"
#include "core/DocumentMerge.h"
#include "core/SecureWipe.h"
#include "settings/ProgramPlaces.h"
#include "sync/FolderWatch.h"
#include "sync/TConflictForm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

// The other version as a merge's summary names it.
QString SummaryName(const VersionNames& names)
{
    if (names.theirs == VersionNames::YourLastSave)
        return QCoreApplication::translate("SyncCommands", "your last save on this machine (%1)").arg(names.fileName);
    return names.fileName;
}

// Runs while the flag is down; a check that comes during a question is
// put off, not run inside it.
class Busy {
public:
    // Remembers the former value because these objects nest: CheckFolder, AskAboutCopies and
    // MergeVersion each make one. The inner ones put back true, and only the outermost puts back
    // false, so the flag stays up until the whole chain has ended.
    explicit Busy(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Busy() { flag_ = was_; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
    bool was_;
};

} // namespace

SyncCommands::SyncCommands(AccountDocument& document, Settings& settings, Prompts& prompts, DocumentFileOps& files,
                           KeeperWindow& window, DocumentEvents& events)
    : document_(document), settings_(settings), prompts_(prompts), files_(files), window_(window),
      watch_(new FolderWatch(this))
{
    connect(watch_, &FolderWatch::Changed, this, [this] { CheckFolder(); });
    connect(&events, &DocumentEvents::documentOpened, this, &SyncCommands::DocumentOpened);
    connect(&events, &DocumentEvents::documentSaved, this, &SyncCommands::DocumentSaved);
    connect(&events, &DocumentEvents::documentClosed, this, &SyncCommands::DocumentClosed);
}

SyncCommands::~SyncCommands() = default;

void SyncCommands::DocumentOpened(const QString& path)
{
    // The user's own opening starts afresh.
    asked_.clear();
    merged_.clear();
    declined_ = {};
    reloaded_ = {};
    unkept_.reset();
    watch_->Follow(path);
    // A copy already there split off before this version: it is merged over
    // the version kept earlier, and only then is this one kept.
    AskAboutCopies();
    KeepBase(document_.KnownFile());
}

void SyncCommands::Reload(const AccountDocument& read, const FileSnapshot& file, const QByteArray& password)
{
    // What was asked stays asked: the copies are the same.
    document_.Install(read, password, file);
    reloaded_ = file;
    declined_ = {};
    window_.RefreshLookup();
}

void SyncCommands::DocumentClosed()
{
    watch_->Stop();
    reloaded_ = {};
    unkept_.reset();
    asked_.clear();
    merged_.clear();
    declined_ = {};
}

void SyncCommands::CheckFolder()
{
    // Hidden, nothing is asked: a box would show the document to whoever
    // can write into its folder, without the tray password.
    if (!document_.DocumentLoaded || document_.FileName.isEmpty() || window_.HiddenInTray())
        return;
    // Never under an open dialog, which may be editing the document.
    if (busy_ || QApplication::activeModalWidget()) {
        watch_->Later();
        return;
    }
    Busy busy(busy_);
    ReloadOutsideChange();
    // A sync program that lost this machine's version puts the other one in
    // place and this one beside as a copy: that copy is merged over the
    // version both started from, kept before the reload.
    AskAboutCopies();
    if (!reloaded_.path.isEmpty())
        KeepBase(std::exchange(reloaded_, {}));
    else
        KeepWaitingBase();
}

void SyncCommands::KeepBase(const FileSnapshot& asRead)
{
    // Its bytes taken now: by the time it is kept the file may hold a save of
    // this keeper's own.
    if (std::optional<QByteArray> bytes = files_.BytesAsRead(asRead))
        unkept_ = Unkept{asRead.path, std::move(*bytes)};
    KeepWaitingBase();
}

void SyncCommands::KeepWaitingBase()
{
    // What later merges start from; the keeper's own saves never replace it.
    // While a conflict copy is in the folder, merged or not, the version kept
    // stays: the copy split off from it, and merged (again) over a newer one
    // it would take back that one's changes unasked. The newest version read
    // waits for the copies to go.
    if (!unkept_ || !FindConflictCopies(document_.FileName).isEmpty())
        return;
    const Unkept kept = *std::exchange(unkept_, std::nullopt);
    files_.KeepBaseBytes(ProgramPlaces::MergeBaseFolder(), kept.path, kept.bytes);
}

void SyncCommands::ReloadOutsideChange()
{
    const QString path = document_.FileName;
    // Missing for a moment while a sync program swaps it: the next check sees it.
    if (!QFileInfo::exists(path) || files_.IsAsKnown(path, document_.KnownFile()))
        return;
    // With unsaved changes the save asks what to do.
    if (document_.Modified && document_.EntryCount() > 0)
        return;
    if (!declined_.path.isEmpty() && !files_.ChangedSince(declined_))
        return;
    // Taken before any box: a writer that finishes while one is up has made
    // a version not declined yet.
    const FileSnapshot asked = files_.Snapshot(path);
    QByteArray password;
    FileSnapshot file;
    const std::optional<AccountDocument> read = ReadVersion(
        path, QCoreApplication::translate("SyncCommands", "Reload"),
        QCoreApplication::translate(
            "SyncCommands",
            "Another program changed %1, and this document's password\ndoes not open it any more. Its password:")
            .arg(NameOf(path)),
        QCoreApplication::translate("SyncCommands", "The password does not open %1; the open copy stays as it was.")
            .arg(path),
        &password, &file);
    if (!read) {
        declined_ = asked;
        return;
    }
    Reload(*read, file, password);
    Report(QCoreApplication::translate("SyncCommands", "Reloaded %1: another program changed it").arg(path));
}

void SyncCommands::Report(const QString& text)
{
    window_.ShowStatus(text);
    Announce(window_.Widget(), text);
}

void SyncCommands::AskAboutCopies()
{
    if (!document_.DocumentLoaded || document_.FileName.isEmpty() || window_.HiddenInTray())
        return;
    Busy busy(busy_);
    for (const QString& copy : FindConflictCopies(document_.FileName)) {
        if (asked_.contains(copy) || merged_.contains(copy))
            continue;
        asked_.insert(copy);
        const VersionNames names = NamesFor(copy);
        QString question;
        if (names.theirs != VersionNames::YourLastSave)
            question = QCoreApplication::translate(
                "SyncCommands", "%1 was changed on another machine at the same time, and the sync program kept that "
                                "version as %2. Merge its accounts into this document?");
        else if (names.mine == VersionNames::OtherMachine)
            // The sync program chose the other machine's version: this one's
            // own edit is in the copy.
            question = QCoreApplication::translate(
                "SyncCommands",
                "%1 was changed on another machine at the same time: the sync program put the version from the other "
                "machine in its place and kept your last save on this machine as %2. Merge your last save on this "
                "machine into the version from the other machine?");
        else
            question = QCoreApplication::translate(
                "SyncCommands", "%1 was changed on another machine at the same time, and the sync program kept your "
                                "last save on this machine as %2. Merge its accounts into this document?");
        question = question.arg(NameOf(document_.FileName), NameOf(copy));
        if (prompts_.message(MessageKind::Confirm, question, {PromptButton::Yes, PromptButton::No})
            != PromptButton::Yes)
            continue;
        if (MergeVersion(copy, names))
            merged_ << copy;
    }
}

VersionNames SyncCommands::NamesFor(const QString& copy)
{
    VersionNames names = VersionNames::Files(NameOf(copy));
    const QString folder = ProgramPlaces::MergeBaseFolder();
    if (!files_.HoldsOwnSave(folder, document_.FileName, copy))
        return names;
    names.theirs = VersionNames::YourLastSave;
    // Read from outside, not changed since, and not this machine's own last
    // save: the version the sync program brought in its place.
    const FileSnapshot& known = document_.KnownFile();
    if (!document_.Modified && files_.IsAsKnown(document_.FileName, known)
        && !files_.HoldsOwnSave(folder, document_.FileName, known.path, &known))
        names.mine = VersionNames::OtherMachine;
    return names;
}

std::optional<AccountDocument> SyncCommands::ReadVersion(const QString& path, const QString& askCaption,
                                                         const QString& askPrompt, const QString& refused,
                                                         QByteArray* password, FileSnapshot* file, bool* gone)
{
    QByteArray used = document_.DocumentPassword;
    FileSnapshot read;
    DocumentCodec::ReadResult r = files_.ReadDocument(path, used, &read);
    // No password opens what is no document: said as it is, nothing asked.
    if (!r.notADocument.isEmpty()) {
        r.status = DocumentCodec::Status::Malformed;
        r.message = r.notADocument;
    }
    if (r.status == DocumentCodec::Status::WrongPassword) {
        const std::optional<QString> typed = prompts_.input(askCaption, askPrompt, QString(), true);
        if (!typed)
            return std::nullopt;
        used = FromScreenText(*typed).value_or(QByteArray());
        r = files_.ReadDocument(path, used, &read);
        if (r.status == DocumentCodec::Status::WrongPassword) {
            prompts_.message(MessageKind::Error, refused, {PromptButton::OK});
            return std::nullopt;
        }
    }
    if (!r.ok()) {
        // Merged and moved away on another machine meanwhile: no fault.
        if (gone && !QFileInfo::exists(path)) {
            *gone = true;
            return std::nullopt;
        }
        prompts_.message(MessageKind::Error,
                         QCoreApplication::translate("SyncCommands", "%1 cannot be read: %2").arg(path, r.message),
                         {PromptButton::OK});
        return std::nullopt;
    }
    if (password)
        *password = used;
    if (file)
        *file = read;
    return std::move(r.document);
}

bool SyncCommands::MergeVersion(const QString& path)
{
    return MergeVersion(path, SameFile(path, document_.FileName) ? VersionNames::Files(NameOf(path)) : NamesFor(path));
}

bool SyncCommands::MergeVersion(const QString& path, const VersionNames& names)
{
    Busy busy(busy_);
    const QString name = NameOf(path);
    // A copy may go while its question is up: another machine merged it and
    // moved it away, and the sync program took it from here too.
    bool gone = false;
    QByteArray otherPassword;
    const std::optional<AccountDocument> other = ReadVersion(
        path, QCoreApplication::translate("SyncCommands", "Merge"),
        QCoreApplication::translate("SyncCommands", "This document's password does not open %1.\nIts password:")
            .arg(name),
        QCoreApplication::translate("SyncCommands", "The password does not open %1; nothing was merged.").arg(name),
        &otherPassword, nullptr, SameFile(path, document_.FileName) ? nullptr : &gone);
    if (gone)
        Report(QCoreApplication::translate("SyncCommands",
                                           "%1 is gone, merged or moved away elsewhere; nothing was merged")
                   .arg(name));
    if (!other)
        return false;

    // The version last read from outside, when it opens with this
    // document's password or with the other version's (the password was
    // changed here since both started from it): otherwise the two versions
    // alone are compared.
    std::optional<AccountDocument> base;
    if (const std::optional<QByteArray> kept = files_.ReadBase(ProgramPlaces::MergeBaseFolder(), document_.FileName)) {
        for (const QByteArray* password : {&document_.DocumentPassword, &otherPassword}) {
            if (password == &otherPassword && otherPassword == document_.DocumentPassword)
                break;
            DocumentCodec::ReadResult read = DocumentCodec::DecodeDocument(*kept, *password);
            if (read.ok() && read.notADocument.isEmpty()) {
                base = std::move(read.document);
                break;
            }
        }
    }
    Forget(otherPassword);
    return base ? MergeThreeWay(names, *base, *other) : MergeTwoWay(names, *other);
}

bool SyncCommands::TooMany(const QString& name, int overflow, int resultCount)
{
    if (overflow > 0)
        prompts_.message(MessageKind::Warning,
                         QCoreApplication::translate("SyncCommands",
                                                     "Merging %1 would make %2 accounts, and a document holds at most "
                                                     "%3: %4 too many. Nothing was merged.")
                             .arg(name)
                             .arg(resultCount)
                             .arg(AccountDocument::MaxEntries)
                             .arg(resultCount - AccountDocument::MaxEntries),
                         {PromptButton::OK});
    return overflow > 0;
}

bool SyncCommands::MergeTwoWay(const VersionNames& names, const AccountDocument& other)
{
    const QString& name = names.fileName;
    using DocumentMerge::Keep;
    const DocumentMerge::Plan plan = DocumentMerge::PlanMerge(document_, other);
    const auto tooMany = [&](const QList<Keep>& choices) {
        return TooMany(name, DocumentMerge::Overflow(document_, plan, choices),
                       DocumentMerge::ResultCount(document_, plan, choices));
    };
    if (tooMany(QList<Keep>(plan.conflicts.size(), Keep::This)))
        return false;

    QList<Keep> choices;
    for (qsizetype c = 0; c < plan.conflicts.size(); ++c) {
        const DocumentMerge::Conflict& conflict = plan.conflicts[c];
        TConflictForm form(document_.GetEntry(conflict.thisIndex), conflict.other, names, int(c) + 1,
                           int(plan.conflicts.size()), window_.Widget());
        if (prompts_.exec(form) != QDialog::Accepted || !form.Choice()) {
            Report(QCoreApplication::translate("SyncCommands", "Nothing was merged from %1").arg(name));
            return false;
        }
        choices << *form.Choice();
    }
    if (tooMany(choices))
        return false;

    const DocumentMerge::Outcome outcome = DocumentMerge::Apply(document_, plan, choices);
    if (!outcome.merged)
        return false;
    if (outcome.added > 0 || outcome.replaced > 0)
        document_.MarkModified();
    window_.RefreshLookup();
    Report(QCoreApplication::translate("SyncCommands",
                                       "Merged %1: %2 added, %3 the same, %4 in conflict; save to keep the merge")
               .arg(SummaryName(names))
               .arg(outcome.added - outcome.renamed)
               .arg(plan.equal)
               .arg(plan.conflicts.size()));
    return true;
}

bool SyncCommands::MergeThreeWay(const VersionNames& names, const AccountDocument& base, const AccountDocument& other)
{
    const QString& name = names.fileName;
    using DocumentMerge::Keep;
    const DocumentMerge::Plan3 plan = DocumentMerge::PlanMerge3(base, document_, other);
    const auto tooMany = [&](const QList<Keep>& choices) {
        return TooMany(name, DocumentMerge::Overflow(document_, plan, choices),
                       DocumentMerge::ResultCount(plan, choices));
    };
    if (tooMany(QList<Keep>(plan.conflicts.size(), Keep::This)))
        return false;

    QList<Keep> choices;
    for (qsizetype c = 0; c < plan.conflicts.size(); ++c) {
        TConflictForm form(plan.conflicts[c], names, int(c) + 1, int(plan.conflicts.size()), window_.Widget());
        if (prompts_.exec(form) != QDialog::Accepted || !form.Choice()) {
            window_.ShowStatus(QCoreApplication::translate("SyncCommands", "Nothing was merged from %1").arg(name));
            return false;
        }
        choices << *form.Choice();
    }
    if (tooMany(choices))
        return false;

    QList<AccountEntry> before;
    for (int i = 0; i < document_.EntryCount(); ++i)
        before << document_.GetEntry(i);
    AccountDocument merged = document_;
    if (!DocumentMerge::Apply(merged, plan, choices))
        return false;
    QList<AccountEntry> after;
    for (int i = 0; i < merged.EntryCount(); ++i)
        after << merged.GetEntry(i);
    if (after == before) {
        window_.ShowStatus(
            QCoreApplication::translate("SyncCommands", "Merged %1: nothing new; this document holds it all")
                .arg(SummaryName(names)));
        return true;
    }

    // The version before the merge stays reachable: whatever the merge
    // deletes or replaces is in the Backup Folder, enciphered as the document.
    const QString keptAt =
        QDir(settings_.BackupFolder).filePath(QStringLiteral("before_merge_of_") + NameOf(document_.FileName));
    const DocumentCodec::EncodeResult encoded = DocumentCodec::EncodeDocument(document_, document_.DocumentPassword);
    DocumentCodec::Result kept = encoded;
    if (encoded.ok()) {
        files_.MakeBackupFolder(settings_.BackupFolder, ProgramPlaces::DefaultBackupFolder());
        kept = files_.CopyFile(document_.FileName, encoded.bytes, keptAt);
    }
    if (!kept.ok()) {
        prompts_.message(MessageKind::Error,
                         QCoreApplication::translate("SyncCommands",
                                                     "The version before the merge cannot be kept as %1: %2. Nothing "
                                                     "was merged.")
                             .arg(keptAt, kept.message),
                         {PromptButton::OK});
        return false;
    }

    int counts[4] = {0, 0, 0, 0};
    for (const DocumentMerge::Change& change : plan.applied)
        ++counts[change.kind];
    DocumentMerge::Apply(document_, plan, choices);
    document_.MarkModified();
    window_.RefreshLookup();
    window_.ShowStatus(QCoreApplication::translate("SyncCommands",
                                                   "Merged %1: %2 added, %3 changed, %4 deleted, %5 renamed without "
                                                   "asking, %6 asked; the version before is %7; save to keep the merge")
                           .arg(SummaryName(names))
                           .arg(counts[DocumentMerge::Change::Added])
                           .arg(counts[DocumentMerge::Change::Changed])
                           .arg(counts[DocumentMerge::Change::Deleted])
                           .arg(counts[DocumentMerge::Change::Renamed])
                           .arg(plan.conflicts.size())
                           .arg(keptAt));
    return true;
}

bool SyncCommands::MergeOutside(const QString& path)
{
    // A save while hidden (the tray's Close) merges nothing: the merge shows
    // the other version's accounts, and the tray password was not given.
    // The save stops and the program stays hidden.
    if (window_.HiddenInTray())
        return false;
    return MergeVersion(path);
}

void SyncCommands::DocumentSaved(const QString& path)
{
    // What tells this machine's own version when a sync program later keeps
    // it as a conflict copy, after a restart too.
    files_.KeepOwnSave(ProgramPlaces::MergeBaseFolder(), document_.KnownFile());
    if (!SameFile(path, watch_->Followed()))
        watch_->Follow(path);
    const QStringList merged = std::exchange(merged_, {});
    for (const QString& copy : merged) {
        if (!QFileInfo::exists(copy))
            continue;
        const QString question = QCoreApplication::translate(
                                     "SyncCommands", "The accounts of %1 are saved in %2 now. Move %1 into the Backup "
                                                     "Folder %3, so that it stops syncing?")
                                     .arg(NameOf(copy), NameOf(path), settings_.BackupFolder);
        if (prompts_.message(MessageKind::Confirm, question, {PromptButton::Yes, PromptButton::No})
            == PromptButton::Yes)
            MoveIntoBackupFolder(copy);
    }
}

void SyncCommands::MoveIntoBackupFolder(const QString& copy)
{
    const QString folder = settings_.BackupFolder;
    files_.MakeBackupFolder(folder, ProgramPlaces::DefaultBackupFolder());
    // Never over another file, and the copy stays where it was unless it is
    // whole in the folder: the copy is moved, never lost.
    if (!QFileInfo(folder).isDir() || !files_.MoveFile(copy, QDir(folder).filePath(NameOf(copy))))
        prompts_.message(MessageKind::Error,
                         QCoreApplication::translate("SyncCommands", "Cannot move %1 into %2").arg(copy, folder),
                         {PromptButton::OK});
}
