/*
 * Runs the two menu commands that change the document through a dialog of their own. Each first
 * settles what happens to the current document, then runs its form, then refreshes the main
 * window's lookup through link. The callbacks in link may be unset, so each is tested before its
 * call.
 */
#include "EditCommands.h"

#include "Prompts.h"
#include "SecureWipe.h"
#include "TEditForm.h"
#include "TNewForm.h"

void RunAccountEditorCommand(AccountDocument& document, const Settings& settings, Prompts& prompts,
                             const MainWindowLink& link, QWidget* parent)
{
    if (document.EntryCount() == 0) {
        if (link.RunOpen)
            link.RunOpen(QStringLiteral("Select file that you wish to edit..."));
        // Without a file chosen there is nothing to edit. A loaded document with no entries still
        // goes on to the editor.
        if (!document.DocumentLoaded)
            return;
    }
    TEditForm editor(document, settings, prompts, link, parent);
    prompts.exec(editor);
    if (link.RefreshLookup)
        link.RefreshLookup();
}

void RunNewCommand(AccountDocument& document, const Settings& settings, Prompts& prompts,
                   const MainWindowLink& link, QWidget* parent)
{
    // A document without entries has nothing worth saving, so no question is asked.
    if (document.Modified && document.EntryCount() > 0) {
        const PromptButton answer = prompts.message(MessageKind::Confirm, QStringLiteral("Save document before creating ?"),
                                                    {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});
        if (answer == PromptButton::Cancel)
            return;
        // The wizard empties the document: a save that was aborted or failed
        // stops the command, so no change is lost.
        if (answer == PromptButton::Yes && !(link.ShowSetPassword && link.ShowSetPassword()))
            return;
    }
    TNewForm wizard(document, settings, prompts, link, parent);
    prompts.exec(wizard);
    if (wizard.Result() == TNewForm::Outcome::Created) {
        Forget(document.DocumentPassword);
        if (link.RefreshLookup)
            link.RefreshLookup();
    }
}
