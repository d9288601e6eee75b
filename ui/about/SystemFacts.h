#pragma once

#include <QLocale>
#include <QString>

// What the About box says about the machine: the operating-system line and
// the memory line, as pure functions of what the system reports, and the
// readings themselves.

// The operating-system line: the distribution's name, the kernel's
// major.minor and its whole release as the build,
// "Debian GNU/Linux 12 (bookworm) 6.1 (Build 6.1.0-18-amd64)".
QString LinuxSystemLine(const QString& productName, const QString& kernelRelease);

// Total physical memory in bytes div 1024, in digit groups of three joined by
// the locale's thousands separator, with " KB" behind: "65,012 KB".
QString MemoryLine(quint64 totalBytes, const QLocale& locale = QLocale::system());

// This machine's line, from QSysInfo.
QString SystemLine();
// This machine's total physical memory in bytes, from sysinfo(2); 0 when it
// cannot be read.
quint64 TotalPhysicalMemory();
