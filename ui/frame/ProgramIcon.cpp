#include "ProgramIcon.h"

#include <QtGlobal>

QIcon ProgramIcon()
{
    // The resource lives in a static library: nothing pulls it in but this.
    static const QIcon icon = [] {
        Q_INIT_RESOURCE(icons);
        return QIcon(QStringLiteral(":/icons/keymarsh.svg"));
    }();
    return icon;
}
