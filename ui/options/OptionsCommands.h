#pragma once

#include "options/TSetting.h"

class KeeperWindow;
class Prompts;
struct Settings;

// The Options menus' "&Preferences" and "&Custom" hiding time: the standing
// "Options" dialog, made at its first use from the settings held, then kept
// in step with every read. The main window's Tools and CustomHideSetting
// forward here.
class OptionsCommands {
public:
    OptionsCommands(Settings& settings, Prompts& prompts, KeeperWindow& window);

    // The settings every family works with.
    Settings& CurrentSettings() { return settings_; }
    // The one "Options" dialog.
    TSetting& Setting();

    // "&Preferences": the dialog on its "Password Generator" page.
    void Tools();
    // "&Custom": the dialog on its "Masking" page.
    void CustomHideSetting();
    // The settings were read anew: a dialog already made follows them.
    void SettingsRead();

private:
    void Show(TSetting::Page page);

    Settings& settings_;
    Prompts& prompts_;
    KeeperWindow& window_;
    TSetting* setting_ = nullptr;
};
