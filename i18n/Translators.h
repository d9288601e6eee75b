#pragma once

class QCoreApplication;

// Loads the program's own texts and Qt's (standard buttons, file dialogs) in the
// user's language, as the locale's environment names it. English and C load nothing.
void InstallTranslators(QCoreApplication& app);
