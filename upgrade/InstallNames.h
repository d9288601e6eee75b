#pragma once

#include <QFileInfo>
#include <QString>

// Every name the upgrade works with, and how a path is made from the folder.
// The Linux differences from the Windows tool live here and nowhere else:
// the installed program is "Keymarsh" (no ".exe"), paths join with "/",
// and the folder offered at start is where the keeper is installed.
namespace InstallNames {

inline const QString ProgramFile = QStringLiteral("Keymarsh");
inline const QString HelpFile = QStringLiteral("HelpContents.hcs");
inline const QString KeptProgramFile = QStringLiteral("Keymarsh.ex_");
inline const QString KeptHelpFile = QStringLiteral("HelpContents.hc_");
inline const QString ProgramPackage = QStringLiteral("file1.dat");
inline const QString HelpPackage = QStringLiteral("file2.dat");

// A Linux program has no extension, so the filter named "exe" lists every file.
inline const QString OpenFilter = QStringLiteral("exe (*)");

#ifndef KMUPGRADE_DEFAULT_FOLDER
#error "KMUPGRADE_DEFAULT_FOLDER comes from the build: the keeper's install folder"
#endif
inline const QString DefaultFolder = QStringLiteral(KMUPGRADE_DEFAULT_FOLDER);

// Plain concatenation, as typed: no trimming, no check of a trailing separator.
inline QString Join(const QString& folder, const QString& name) { return folder + QLatin1Char('/') + name; }

// The folder offered at start. An installed tool lies beside the keeper,
// wherever the install was put (a package installs into /usr, not where this
// build would): its own folder then. Elsewhere, where this build installs.
inline QString StartFolder(const QString& toolFolder)
{
    return QFileInfo(Join(toolFolder, ProgramFile)).isFile() ? toolFolder : DefaultFolder;
}

} // namespace InstallNames
