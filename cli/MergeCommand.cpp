// merge: another version of a document, a sync program's conflict copy most
// often, merged into it and written back under the change guard.

#include "cli/CliSupport.h"
#include "cli/Commands.h"
#include "cli/Kmtool.h"

#include "core/DocumentMerge.h"

using namespace KmtoolExit;

int Merge(const ParsedArguments& parsed)
{
    const QString command = QStringLiteral("merge");
    const QString target = parsed.positional[0], otherPath = parsed.positional[1];
    if (SameFile(target, otherPath))
        return UsageError(command, QStringLiteral("FILE and OTHER are the same file"));
    using DocumentMerge::Keep;
    std::optional<Keep> prefer;
    if (parsed.Has(QStringLiteral("prefer")))
        prefer = parsed.Value(QStringLiteral("prefer")) == QLatin1String("this") ? Keep::This : Keep::Other;

    PasswordInput input;
    Opened mine = OpenDocument(target, input);
    if (mine.error)
        return mine.error;
    // The document's password first; a copy locked under another is asked for.
    DocumentCodec::ReadResult other = DocumentCodec::ReadDocumentFile(otherPath, mine.password);
    // No password opens what is no document: said as it is, nothing asked.
    if (!other.notADocument.isEmpty())
        return Fail(FileProblem, QStringLiteral("%1: %2").arg(otherPath, other.notADocument));
    if (other.status == DocumentCodec::Status::WrongPassword) {
        const Password own = AskPassword(input, QStringLiteral("Password for %1: ").arg(otherPath));
        if (own.error)
            return own.error;
        other = DocumentCodec::ReadDocumentFile(otherPath, own.bytes);
    }
    if (!other.ok())
        return CodecFailure(other, otherPath);

    AccountDocument merged = mine.document;
    const DocumentMerge::Plan plan = DocumentMerge::PlanMerge(merged, other.document);
    const QList<Keep> choices(plan.conflicts.size(), prefer.value_or(Keep::Both));
    if (const int over = DocumentMerge::Overflow(merged, plan, choices))
        return Fail(FileProblem, QStringLiteral("a document holds at most %1 accounts: %2 of %3 would not fit; "
                                                "nothing was written")
                                     .arg(AccountDocument::MaxEntries)
                                     .arg(over)
                                     .arg(otherPath));
    const DocumentMerge::Outcome outcome = DocumentMerge::Apply(merged, plan, choices);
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
    return Done;
}
