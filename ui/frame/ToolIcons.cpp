/*
 * Makes a QIcon by using the enum value as an index into a table of file names and reading that
 * PNG from the resources.
 */
#include "frame/ToolIcons.h"

#include "common/WindowLook.h"

#include <QImage>
#include <QPixmap>

#include <iterator>

namespace {

// The files in enum order.
const char* const kFiles[] = {
    "new",  "open",    "save", "backup", "print",    "editor", "mask",  "change-password",
    "sort", "options", "help", "tray",   "view-all", "copy",   "visit", "zoom",
};
// Only the count is checked; two swapped names would still compile.
static_assert(std::size(kFiles) == kToolIconCount);

} // namespace

QIcon MakeToolIcon(ToolIcon kind)
{
    // ToolIcon::ChangePassword is 7, which gives ":/tools/change-password.png".
    const QString file = QStringLiteral(":/tools/%1.png").arg(QLatin1String(kFiles[static_cast<int>(kind)]));
    return QIcon(QPixmap::fromImage(ReadPngResource(file)));
}
