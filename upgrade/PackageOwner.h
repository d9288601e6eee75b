#pragma once

#include <QString>

// Which installed package owns a file, by dpkg's file lists. A file a package
// manager installed is upgraded by it; kmupgrade leaves such a folder alone.
namespace PackageOwner {

inline const QString DpkgInfoFolder = QStringLiteral("/var/lib/dpkg/info");

// The package whose file list (infoFolder/NAME.list) names path, either as
// given or, with every link resolved, as the same file; empty when none does.
QString OwningPackage(const QString& path, const QString& infoFolder = DpkgInfoFolder);

} // namespace PackageOwner
