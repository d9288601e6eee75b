/*
 * Formats what Qt and the kernel report about the machine. The formatters work on their arguments
 * alone, while thin readers fetch the real values, so any input can be tried without a matching
 * machine.
 */
#include "about/SystemFacts.h"

#include <QRegularExpression>
#include <QSysInfo>

#include <sys/sysinfo.h>

QString LinuxSystemLine(const QString& productName, const QString& kernelRelease)
{
    const QString name = productName.trimmed().isEmpty() ? QStringLiteral("Linux") : productName.trimmed();
    const QString release = kernelRelease.trimmed();
    if (release.isEmpty())
        return name;
    // "6.1.0-18-amd64" yields 6 and 1; a release without two leading numbers keeps only the name
    // and build.
    static const QRegularExpression majorMinor(QStringLiteral("^(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch m = majorMinor.match(release);
    if (!m.hasMatch())
        return QStringLiteral("%1 (Build %2)").arg(name, release);
    return QStringLiteral("%1 %2.%3 (Build %4)")
        .arg(name)
        .arg(m.captured(1).toULongLong())
        .arg(m.captured(2).toULongLong())
        .arg(release);
}

QString MemoryLine(quint64 totalBytes, const QLocale& locale)
{
    // Groups of three whatever the locale's own grouping (en_IN groups by
    // two), joined by its separator; the C locale's is ",".
    const QString digits = QString::number(totalBytes / 1024);
    const QString separator = locale.groupSeparator();
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // For "65012" the separator falls at i = 2, where three digits remain. Excluding i = 0
        // keeps "123456" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += separator;
        grouped += digits[i];
    }
    return grouped + QStringLiteral(" KB");
}

QString SystemLine() { return LinuxSystemLine(QSysInfo::prettyProductName(), QSysInfo::kernelVersion()); }

quint64 TotalPhysicalMemory()
{
    struct sysinfo info {};
    if (::sysinfo(&info) != 0)
        return 0;
    // totalram counts blocks of mem_unit bytes; it is widened first so the product is formed in 64
    // bits.
    return quint64(info.totalram) * (info.mem_unit ? info.mem_unit : 1);
}
