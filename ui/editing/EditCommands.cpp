#include "EditCommands.h"

#include "DocumentCommands.h"
#include "Prompts.h"
#include "SecureWipe.h"
#include "TEditForm.h"
#include "TNewForm.h"
#include <QCoreApplication>

void RunAccountEditorCommand(AccountDocument& document, const Settings& settings, Prompts& prompts,
                             const MainWindowLink& link, QWidget* parent)
{
    if (document.EntryCount() == 0) {
        if (link.RunOpen)
            link.RunOpen(QCoreApplication::translate("EditCommands", "Select file that you wish to edit..."));
        if (!document.DocumentLoaded)
            return;
    }
    TEditForm editor(document, settings, prompts, link, parent);
    prompts.exec(editor);
    if (link.RefreshLookup)
        link.RefreshLookup();
}

void RunNewCommand(AccountDocument& document, const Settings& settings, Prompts& prompts, const MainWindowLink& link,
                   QWidget* parent)
{
    // The wizard empties the document: a save that was aborted or failed
    // stops the command.
    const auto setPassword = [&link] {
        return link.ShowSetPassword && link.ShowSetPassword() ? SaveOutcome::Saved : SaveOutcome::Failed;
    };
    if (!DocumentCommands::MaybeSave(document, prompts,
                                     QCoreApplication::translate("EditCommands", "Save document before creating ?"),
                                     setPassword))
        return;
    TNewForm wizard(document, settings, prompts, link, parent);
    prompts.exec(wizard);
    if (wizard.Result() == TNewForm::Outcome::Created) {
        Forget(document.DocumentPassword);
        if (link.RefreshLookup)
            link.RefreshLookup();
    }
}
