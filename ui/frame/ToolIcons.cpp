#include "ToolIcons.h"

#include "WindowLook.h"

#include <QImage>
#include <QPixmap>

QIcon MakeToolIcon(ToolIcon kind)
{
    static const QImage strip = ReadPngResource(QStringLiteral(":/tools/toolbar.png"));
    const QRect square(static_cast<int>(kind) * kToolIconSize, 0, kToolIconSize, kToolIconSize);
    return QIcon(QPixmap::fromImage(strip.copy(square)));
}
