#pragma once

#include <QString>

class BrowserLauncher;
class Prompts;
class KeeperWindow;

// The Help menu's "&About" and "&Home Page". The main window's About and
// HomePage forward here.
class AboutCommands {
public:
    // The product's home page, opened by "&Home Page".
    static constexpr const char* HomePageAddress = "https://www.orlenbrook.org/keymarsh2000/";

    AboutCommands(Prompts& prompts, BrowserLauncher& browser, KeeperWindow& window);

    // A fresh About box with this machine's operating-system and memory lines.
    void About();
    // The home page in the default browser; a failure in a plain "ERROR" box.
    void HomePage();

private:
    Prompts& prompts_;
    BrowserLauncher& browser_;
    KeeperWindow& window_;
};
