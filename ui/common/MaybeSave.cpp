/*
 * Decides whether a command may drop the open document, asking only when it has unsaved changes
 * and entries.
 */
#include "common/MaybeSave.h"

#include "common/Prompts.h"
#include "core/AccountDocument.h"

bool MaybeSave(const AccountDocument& document, Prompts& prompts, const QString& question,
               const std::function<SaveOutcome()>& save, const std::function<void()>& beforeAsking)
{
    if (!document.Modified || document.EntryCount() == 0)
        return true;
    if (beforeAsking)
        beforeAsking();
    const PromptButton answer =
        prompts.message(MessageKind::Confirm, question, {PromptButton::Yes, PromptButton::No, PromptButton::Cancel});
    if (answer == PromptButton::Cancel)
        return false;
    // The || runs save only on Yes; Aborted and Failed both give false.
    return answer == PromptButton::No || save() == SaveOutcome::Saved;
}
