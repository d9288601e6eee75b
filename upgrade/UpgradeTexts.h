/*
 * Holds the wording the upgrade tool shows, mostly as functions that look up the translation on
 * each call, so a translator installed after start-up still takes effect. Some texts come back
 * complete, with the program's file name filled in; others still carry %1 or %2 for the caller to
 * fill with arg().
 */
#pragma once

#include "InstallNames.h"

#include <QCoreApplication>
#include <QString>

namespace UpgradeTexts {

// Not translated, so it reads the same in each language; being inline, it is one object shared by
// the source files that include it.
inline const QString ProgramTitle = QStringLiteral("kmupgrade");

inline QString Caption() { return QCoreApplication::translate("UpgradeTexts", "Upgrade to Keymarsh 2000 V 4.4"); }
inline QString FolderLabel()
{
    return QCoreApplication::translate("UpgradeTexts", "Enter directory of Keymarsh 2000 version 4.3 or older :");
}
inline QString ReadmeLabel()
{
    return QCoreApplication::translate("UpgradeTexts", "PLEASE read README.TXT before upgrading");
}
inline QString UpgradeButton() { return QCoreApplication::translate("UpgradeTexts", "&Upgrade Now"); }
inline QString BrowseButton() { return QCoreApplication::translate("UpgradeTexts", "..."); }
inline QString OpenTitle()
{
    // The name goes in after the lookup, because the translation is found by the literal text with
    // its %1.
    return QCoreApplication::translate("UpgradeTexts", "Assign the location of %1").arg(InstallNames::ProgramFile);
}

inline QString EnterLocation()
{
    return QCoreApplication::translate("UpgradeTexts", "Please enter the location of %1")
        .arg(InstallNames::ProgramFile);
}
inline QString ProgramNotFound()
{
    return QCoreApplication::translate("UpgradeTexts", "%1 not found").arg(InstallNames::ProgramFile);
}
inline QString PackageNotFound() { return QCoreApplication::translate("UpgradeTexts", "Data package not found"); }
inline QString OwnedByPackage()
{
    // Returned with both markers open: %1 takes the program, %2 the package that owns it.
    return QCoreApplication::translate(
        "UpgradeTexts",
        "%1 belongs to the installed package %2: upgrade it with the package manager. Nothing was changed.");
}
inline QString AlreadyUpgraded()
{
    return QCoreApplication::translate("UpgradeTexts", "Cannot upgrade. You already have Keymarsh 2000 V 5.0");
}
inline QString Succeeded()
{
    return QCoreApplication::translate(
        "UpgradeTexts", "Upgrade succeeded. Please run Keymarsh 2000 and then open About in Help menu to make sure it "
                        "has been upgraded to the new version.");
}

inline QString CannotOpen() { return QCoreApplication::translate("UpgradeTexts", "Cannot open file %1"); }
inline QString CannotCreate() { return QCoreApplication::translate("UpgradeTexts", "Cannot create file %1"); }
inline QString CannotRead() { return QCoreApplication::translate("UpgradeTexts", "Cannot read file %1"); }
inline QString CannotWrite() { return QCoreApplication::translate("UpgradeTexts", "Cannot write file %1"); }
// Needs the old name, then the new one. Passing both to a single arg(from, to) call keeps a "%2"
// inside the first name from being taken for a marker.
inline QString CannotRename() { return QCoreApplication::translate("UpgradeTexts", "Cannot rename file %1 to %2"); }
inline QString CannotDelete() { return QCoreApplication::translate("UpgradeTexts", "Cannot delete file %1"); }

} // namespace UpgradeTexts
