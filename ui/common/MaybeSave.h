#pragma once

#include <QString>

#include <functional>

class AccountDocument;
class Prompts;

// How the save step ended: written, given up by the user (a dialog
// cancelled), or refused with a message in the general error box.
enum class SaveOutcome { Saved, Aborted, Failed };

// "Save document before ... ?" before a command replaces or drops a
// modified, non-empty document; true when it may go on. "Yes" runs save,
// and a save that did not happen stops the command, so no change is ever
// lost. beforeAsking runs just before the question (Open empties the
// status bar there).
bool MaybeSave(const AccountDocument& document, Prompts& prompts, const QString& question,
               const std::function<SaveOutcome()>& save, const std::function<void()>& beforeAsking = {});
