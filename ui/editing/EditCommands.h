#pragma once

#include "common/KeeperWindow.h"
#include "core/AccountDocument.h"
#include "settings/Settings.h"

class Prompts;

// The Account menu's editor command and the File menu's New. The main
// window's Edit and New forward here.
class EditCommands {
public:
    EditCommands(AccountDocument& document, const Settings& settings, Prompts& prompts, KeeperWindow& window);

    // On an empty document runs the Open command first and opens the editor
    // only when a document was loaded; the main window's lookup is refreshed
    // whenever the editor closes.
    void Edit();
    // Offers to save a modified document, then runs the wizard. A save that
    // did not happen (aborted, cancelled or failed) stops the command, so no
    // change is lost.
    void New();

private:
    AccountDocument& document_;
    const Settings& settings_;
    Prompts& prompts_;
    KeeperWindow& window_;
};
