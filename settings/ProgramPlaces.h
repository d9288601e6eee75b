#pragma once

#include <QString>

// Folders the program finds for itself. They are places on this machine, not
// options: the settings only take one of them as a default. Nothing is ever
// written into the program's own folder, by root neither.
namespace ProgramPlaces {

// The folder that holds the running program, without a trailing separator;
// empty before the application object exists.
QString ProgramFolder();

// The user's data folder ($XDG_DATA_HOME, ~/.local/share when unset) +
// "/Orlenbrook/Keymarsh 2000/backups"; made when first used.
QString DefaultBackupFolder();

// Where the version of each document last read from outside the program is
// kept for later merges: $XDG_STATE_HOME (~/.local/state when unset or not
// absolute) + "/keymarsh/bases".
QString MergeBaseFolder();

// Where the Open and Save dialogs start: the user's documents folder when it
// exists, otherwise the home folder.
QString FileDialogFolder();

} // namespace ProgramPlaces
