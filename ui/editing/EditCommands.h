#pragma once

#include "AccountDocument.h"
#include "Settings.h"
#include "common/MainWindowLink.h"

class Prompts;
class QWidget;

// The main window's account-editor command: on an empty document it runs the
// Open command first and opens the editor only when a document was loaded;
// the main window's lookup is refreshed whenever the editor closes.
void RunAccountEditorCommand(AccountDocument& document, const Settings& settings, Prompts& prompts,
                             const MainWindowLink& link, QWidget* parent);

// The New command: offers to save a modified document, then runs the wizard.
// A save that did not happen (aborted, cancelled or failed) stops the command,
// so no change is lost.
void RunNewCommand(AccountDocument& document, const Settings& settings, Prompts& prompts, const MainWindowLink& link,
                   QWidget* parent);
