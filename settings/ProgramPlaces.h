#pragma once

#include <QString>

// Folders the program finds for itself. They are places on this machine, not
// options: the settings only take one of them as a default.
namespace ProgramPlaces {

// The folder that holds the running program, without a trailing separator;
// empty before the application object exists.
QString ProgramFolder();

// ~/.local/share/Orlenbrook/Keymarsh 2000/backups; made when first used.
QString BackupFallbackFolder();

// The program's folder when the user may write there; otherwise
// BackupFallbackFolder(). Decided once per run.
QString DefaultBackupFolder();

} // namespace ProgramPlaces
