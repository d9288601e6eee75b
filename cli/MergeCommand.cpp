// merge: another version of a document, a sync program's conflict copy most
// often, merged into it and written back under the change guard.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/Kmtool.h"

#include "core/DocumentMerge.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <fcntl.h>
#include <functional>

using namespace KmtoolExit;

namespace {

using DocumentMerge::Keep;

// Merges with the version both sides started from and returns the exit code. The steps run in a
// fixed order: read the base, plan, check the account limit, apply to a copy, and write only if
// the copy differs. A nonzero code from readVersion or WriteBack is handed straight to the caller,
// with no summary printed.
int MergeFromBase(const QString& target, const Opened& mine, const AccountDocument& other, const QString& basePath,
                  std::optional<Keep> prefer, const std::function<int(const QString&, AccountDocument&)>& readVersion)
{
    // Git hands an empty file for a document both branches added.
    AccountDocument base;
    const QFileInfo baseFile(basePath);
    // Only an existing file of zero bytes skips the reading and leaves base as constructed; a path
    // that is missing still goes to readVersion.
    if (!(baseFile.isFile() && baseFile.size() == 0))
        if (const int failed = readVersion(basePath, base))
            return failed;

    // A copy, since mine.document must stay as read: it is compared with the result below and
    // handed to WriteBack.
    AccountDocument merged = mine.document;
    const DocumentMerge::Plan3 plan = DocumentMerge::PlanMerge3(base, merged, other);
    // One choice for each planned conflict; the same list goes to Overflow and Apply, so the check
    // counts what is then done.
    const QList<Keep> choices(plan.conflicts.size(), prefer.value_or(Keep::Both));
    if (const int over = DocumentMerge::Overflow(merged, plan, choices))
        return Fail(FileProblem, QCoreApplication::translate(
                                     "kmtool", "a document holds at most %1 accounts: %2 would not fit; nothing "
                                               "was written")
                                     .arg(AccountDocument::MaxEntries)
                                     .arg(over));
    DocumentMerge::Apply(merged, plan, choices);
    int counts[4] = {};
    for (const DocumentMerge::Change& c : plan.applied)
        ++counts[c.kind];
    using C = DocumentMerge::Change;
    QString summary = QStringLiteral("%1 added, %2 changed, %3 renamed, %4 deleted, %5 in conflict")
                          .arg(counts[C::Added])
                          .arg(counts[C::Changed])
                          .arg(counts[C::Renamed])
                          .arg(counts[C::Deleted])
                          .arg(plan.conflicts.size());
    if (!plan.conflicts.isEmpty())
        summary += !prefer                 ? QStringLiteral(" (both kept)")
                   : *prefer == Keep::This ? QStringLiteral(" (this kept)")
                                           : QStringLiteral(" (the other kept)");
    // Both versions kept is a conflict left for the user, and git says so.
    const int code = plan.conflicts.isEmpty() || prefer ? Done : ConflictKept;
    // Compares the five columns of the documents rather than the counts, since a conflict settled
    // for this side is counted but may leave nothing to write.
    const auto same = [&](const AccountDocument& a, const AccountDocument& b) {
        return a.Accounts() == b.Accounts() && a.UserNames() == b.UserNames() && a.Passwords() == b.Passwords()
               && a.Urls() == b.Urls() && a.Descriptions() == b.Descriptions();
    };
    // The code is returned here as well, so a conflict kept twice exits with 1 even when the file
    // needs no writing.
    if (same(merged, mine.document)) {
        Out(summary + QStringLiteral("; nothing to write\n"));
        return code;
    }
    if (const int written = WriteBack(target, mine, merged))
        return written;
    Out(summary + u'\n');
    return code;
}

} // namespace

// Merges two ways unless --base is given; both ways start by opening FILE and OTHER here. The two
// positional arguments are read unchecked, as the command table demands exactly two.
int Merge(const ParsedArguments& parsed)
{
    const QString command = QStringLiteral("merge");
    const QString target = parsed.positional[0], otherPath = parsed.positional[1];
    if (SameFile(target, otherPath))
        return UsageError(command, QCoreApplication::translate("kmtool", "FILE and OTHER are the same file"));
    std::optional<Keep> prefer;
    if (parsed.Has(QStringLiteral("prefer")))
        prefer = parsed.Value(QStringLiteral("prefer")) == QLatin1String("this") ? Keep::This : Keep::Other;

    int passwordFd = -1;
    if (parsed.Has(QStringLiteral("password-fd"))) {
        bool number = false;
        passwordFd = parsed.Value(QStringLiteral("password-fd")).toInt(&number);
        // toInt gives 0 for text that is no number, which would pass as standard input, hence the
        // separate flag. fcntl with F_GETFD fails on a descriptor that is not open, so a wrong
        // number is a usage error before a password is read.
        if (!number || passwordFd < 0 || ::fcntl(passwordFd, F_GETFD) < 0)
            return UsageError(command, QCoreApplication::translate(
                                           "kmtool", "--password-fd takes the number of an open file descriptor"));
    }

    // One input serves the whole run, so passwords are taken in the order FILE, OTHER, BASE, the
    // last two only where FILE's password does not open them.
    PasswordInput input(passwordFd);
    Opened mine = OpenDocument(target, input);
    if (mine.error)
        return mine.error;
    // The document's password first; a version locked under another is asked for.
    const auto readVersion = [&](const QString& path, AccountDocument& into) {
        DocumentCodec::ReadResult read = DocumentCodec::ReadDocumentFile(path, mine.password);
        // No password opens what is no document: said as it is, nothing asked.
        if (!read.notADocument.isEmpty())
            return Fail(FileProblem, QStringLiteral("%1: %2").arg(path, read.notADocument));
        if (read.status == DocumentCodec::Status::WrongPassword) {
            const Password own =
                AskPassword(input, QCoreApplication::translate("kmtool", "Password for %1: ").arg(path));
            if (own.error)
                return own.error;
            read = DocumentCodec::ReadDocumentFile(path, own.bytes);
        }
        // A second wrong password ends here too, it is not asked for again. The document is moved
        // out only after this check, so a failure leaves the caller's one untouched.
        if (!read.ok())
            return CodecFailure(read, path);
        into = std::move(read.document);
        return int(Done);
    };
    AccountDocument other;
    if (const int failed = readVersion(otherPath, other))
        return failed;
    if (parsed.Has(QStringLiteral("base")))
        return MergeFromBase(target, mine, other, parsed.Value(QStringLiteral("base")), prefer, readVersion);

    AccountDocument merged = mine.document;
    const DocumentMerge::Plan plan = DocumentMerge::PlanMerge(merged, other);
    const QList<Keep> choices(plan.conflicts.size(), prefer.value_or(Keep::Both));
    if (const int over = DocumentMerge::Overflow(merged, plan, choices))
        return Fail(FileProblem, QCoreApplication::translate("kmtool", "a document holds at most %1 accounts: %2 of %3 "
                                                                       "would not fit; nothing was written")
                                     .arg(AccountDocument::MaxEntries)
                                     .arg(over)
                                     .arg(otherPath));
    const DocumentMerge::Outcome outcome = DocumentMerge::Apply(merged, plan, choices);
    // Renamed accounts are taken off the added ones: added 3 and renamed 1 print as 2 added.
    QString summary = QStringLiteral("%1 added, %2 the same, %3 in conflict")
                          .arg(outcome.added - outcome.renamed)
                          .arg(plan.equal)
                          .arg(plan.conflicts.size());
    if (!plan.conflicts.isEmpty())
        summary += !prefer                 ? QStringLiteral(" (both kept)")
                   : *prefer == Keep::This ? QStringLiteral(" (this kept)")
                                           : QStringLiteral(" (the other kept)");
    if (outcome.added == 0 && outcome.replaced == 0) {
        Out(summary + QStringLiteral("; nothing to write\n"));
        return Done;
    }
    if (const int written = WriteBack(target, mine, merged))
        return written;
    Out(summary + u'\n');
    // Without a base a conflict kept twice still exits with Done; ConflictKept is returned by
    // MergeFromBase alone.
    return Done;
}
