/*
 * Moves the open document from its plain file to a sealed one beside it. Seal first turns away an
 * empty, unnamed or already sealed document, then asks about the password's strength in a loop,
 * offering a new password each time. Only then does it rename the document in memory and run the
 * shared save step, putting the old name back unless that step reports Saved. Deleting the plain
 * file is offered last, once the sealed one is written.
 */
#include "documents/SealCommand.h"

#include "core/DocumentCodec.h"
#include "documents/ChangePasswordCommand.h"
#include "documents/DocumentCommands.h"
#include "documents/PasswordStrength.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

constexpr QLatin1String kSealedSuffix(".kmd.age");

} // namespace

SealCommand::SealCommand(AccountDocument& document, Prompts& prompts, DocumentFileOps& files,
                         DocumentCommands& documents, ChangePasswordCommand& change)
    : document_(document), prompts_(prompts), files_(files), documents_(documents), change_(change)
{
}

bool SealCommand::IsSealed(const QString& path) { return DocumentCodec::WritesSealed(path); }

QString SealCommand::SealedName(const QString& path)
{
    // Only a ".kmd" ending is cut, in either case: "a.KMD" gives "a.kmd.age", while "notes.txt"
    // keeps its own ending and gives "notes.txt.kmd.age".
    const QString stem = path.endsWith(QLatin1String(".kmd"), Qt::CaseInsensitive) ? path.chopped(4) : path;
    return stem + kSealedSuffix;
}

QString SealCommand::StrengthQuestion(const QString& target, const QString& strength)
{
    // Both values go in with one arg call, so a "%2" inside a file path is not taken for the
    // second placeholder.
    return QCoreApplication::translate(
               "SealCommand",
               "Sealing writes %1, which only the document password opens, with this program or with the age "
               "tool.\n\nThe document password is %2.\n\nChoose a new password first?")
        .arg(target, strength);
}

QString SealCommand::ReplaceQuestion(const QString& target)
{
    return QCoreApplication::translate("SealCommand", "%1 already exists. Replace it?").arg(target);
}

QString SealCommand::DeleteQuestion(const QString& target, const QString& plain)
{
    return QCoreApplication::translate(
               "SealCommand",
               "The document is sealed in %1.\n\nDelete the plain file %2?\n\nDeleting takes the file out of its "
               "folder only: its old contents may stay on the disk, and copies in backups, on other machines or "
               "with a sync service stay readable to anyone who has them.")
        .arg(target, plain);
}

QString SealCommand::AlreadySealedText(const QString& path)
{
    return QCoreApplication::translate("SealCommand", "%1 is sealed already.").arg(path);
}

void SealCommand::Seal()
{
    if (document_.EntryCount() == 0)
        return;
    // A new document goes through Set Password, whose file dialog offers the
    // sealed type; that save keeps no document password, so it ends here.
    if (document_.DocumentPassword.isEmpty()) {
        documents_.RunSetPassword();
        return;
    }
    // Copied now because MarkNamed changes the document's name below, and the old one is still
    // needed to undo that and to delete the file.
    const QString plain = document_.FileName;
    if (IsSealed(plain)) {
        prompts_.message(MessageKind::Information, AlreadySealedText(plain), {PromptButton::OK});
        return;
    }
    const QString target = SealedName(plain);
    // The estimate again after each new password, until the user goes on;
    // meanwhile the seal's key is made.
    for (;;) {
        // Started again on each round, since a key derived from the previous password could not
        // serve a changed one.
        documents_.KeyAhead().Start(document_.DocumentPassword);
        const QString strength =
            PasswordStrength::Text(PasswordStrength::BandOf(PasswordStrength::Bits(document_.DocumentPassword)));
        const PromptButton answer = prompts_.message(MessageKind::Confirm, StrengthQuestion(target, strength),
                                                     {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});
        // No goes on with the present password; Cancel ends the command with the document's name
        // unchanged.
        if (answer == PromptButton::No)
            break;
        if (answer != PromptButton::Yes)
            return;
        change_.Change();
        // The target was worked out from the old name, so the command stops if the document lost
        // its password or changed its name meanwhile.
        if (document_.DocumentPassword.isEmpty() || document_.FileName != plain)
            return;
    }
    // Asked before the document is renamed, so a refusal has nothing to undo.
    if (QFileInfo::exists(target)
        && prompts_.message(MessageKind::Confirm, ReplaceQuestion(target), {PromptButton::Yes, PromptButton::No})
               != PromptButton::Yes)
        return;
    // The save step is given no path, so the document must carry the sealed name before it runs.
    document_.MarkNamed(target);
    if (documents_.SaveWithPassword(document_.DocumentPassword, false) != SaveOutcome::Saved) {
        // Nothing sealed: the document stays with its plain file.
        document_.MarkNamed(plain);
        return;
    }
    if (prompts_.message(MessageKind::Confirm, DeleteQuestion(target, plain), {PromptButton::Yes, PromptButton::No})
        == PromptButton::Yes)
        files_.RemoveFile(plain);
}
