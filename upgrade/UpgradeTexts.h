#pragma once

#include "InstallNames.h"

#include <QString>

namespace UpgradeTexts {

inline const QString ProgramTitle = QStringLiteral("kmupgrade");

inline const QString Caption = QStringLiteral("Upgrade to Keymarsh 2000 V 4.4");
inline const QString FolderLabel = QStringLiteral("Enter directory of Keymarsh 2000 version 4.3 or older :");
inline const QString ReadmeLabel = QStringLiteral("PLEASE read README.TXT before upgrading");
inline const QString UpgradeButton = QStringLiteral("&Upgrade Now");
inline const QString BrowseButton = QStringLiteral("...");
inline const QString OpenTitle = QStringLiteral("Assign the location of ") + InstallNames::ProgramFile;

inline const QString EnterLocation = QStringLiteral("Please enter the location of ") + InstallNames::ProgramFile;
inline const QString ProgramNotFound = InstallNames::ProgramFile + QStringLiteral(" not found");
inline const QString PackageNotFound = QStringLiteral("Data package not found");
inline const QString OwnedByPackage =
    QStringLiteral("%1 belongs to the installed package %2: upgrade it with the package manager. Nothing was changed.");
inline const QString AlreadyUpgraded = QStringLiteral("Cannot upgrade. You already have Keymarsh 2000 V 5.0");
inline const QString Succeeded =
    QStringLiteral("Upgrade succeeded. Please run Keymarsh 2000 and then open About in Help menu to make sure it "
                   "has been upgraded to the new version.");

inline const QString CannotOpen = QStringLiteral("Cannot open file %1");
inline const QString CannotCreate = QStringLiteral("Cannot create file %1");
inline const QString CannotRead = QStringLiteral("Cannot read file %1");
inline const QString CannotWrite = QStringLiteral("Cannot write file %1");
inline const QString CannotRename = QStringLiteral("Cannot rename file %1 to %2");
inline const QString CannotDelete = QStringLiteral("Cannot delete file %1");

} // namespace UpgradeTexts
