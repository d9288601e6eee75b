/*
 * Runs the editor and the new-document wizard on the one shared document, first making sure there
 * is something to edit or that unsaved changes were dealt with. Both dialogs are local to their
 * call, and the main window's lookup is refreshed afterwards.
 */
#include "editing/EditCommands.h"

#include "common/MaybeSave.h"
#include "common/Prompts.h"
#include "core/SecureWipe.h"
#include "editing/TEditForm.h"
#include "editing/TNewForm.h"
#include <QCoreApplication>

EditCommands::EditCommands(AccountDocument& document, const Settings& settings, Prompts& prompts, KeeperWindow& window)
    : document_(document), settings_(settings), prompts_(prompts), window_(window)
{
}

void EditCommands::Edit()
{
    if (document_.EntryCount() == 0) {
        window_.RunOpen(QCoreApplication::translate("EditCommands", "Select file that you wish to edit..."));
        // Tests for a loaded document, not for entries, so a loaded file without entries still
        // opens in the editor.
        if (!document_.DocumentLoaded)
            return;
    }
    TEditForm editor(document_, settings_, prompts_, window_, window_.Widget());
    prompts_.exec(editor);
    window_.RefreshLookup();
}

void EditCommands::New()
{
    // The wizard empties the document: a save that was aborted or failed
    // stops the command.
    const auto setPassword = [this] { return window_.ShowSetPassword() ? SaveOutcome::Saved : SaveOutcome::Failed; };
    if (!MaybeSave(document_, prompts_, QCoreApplication::translate("EditCommands", "Save document before creating ?"),
                   setPassword))
        return;
    TNewForm wizard(document_, settings_, prompts_, window_, window_.Widget());
    prompts_.exec(wizard);
    if (wizard.Result() == TNewForm::Outcome::Created) {
        // This password belonged to the document the wizard replaced and must not carry over to
        // the new one. Without a Created result it stays.
        Forget(document_.DocumentPassword);
        window_.RefreshLookup();
    }
}
