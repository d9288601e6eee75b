/*
 * Creates one dialog on demand and runs it modally; the start page is set before exec, because
 * showing the dialog reads that choice and then resets it.
 */
#include "options/OptionsCommands.h"

#include "common/KeeperWindow.h"
#include "common/Prompts.h"

OptionsCommands::OptionsCommands(Settings& settings, Prompts& prompts, KeeperWindow& window)
    : settings_(settings), prompts_(prompts), window_(window)
{
}

TSetting& OptionsCommands::Setting()
{
    if (!setting_) {
        setting_ = new TSetting(settings_, window_, window_.Widget());
        // The dialog is also the context object, so the lambda is disconnected when the dialog is
        // destroyed.
        QObject::connect(setting_, &TSetting::HideTimeCustomised, setting_, [this] { window_.ShowCustomHidingTime(); });
    }
    return *setting_;
}

void OptionsCommands::Show(TSetting::Page page)
{
    Setting().SetStartPage(page);
    prompts_.exec(Setting());
}

void OptionsCommands::Tools() { Show(TSetting::Page::PasswordGenerator); }

void OptionsCommands::CustomHideSetting() { Show(TSetting::Page::Masking); }

void OptionsCommands::SettingsRead()
{
    if (setting_)
        setting_->SettingsRead();
}
