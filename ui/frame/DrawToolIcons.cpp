// Draws the tool bar's pictures into one PNG strip at build time:
//   keymarsh_draw_tool_icons OUT.png
#include "ToolIcons.h"

#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fputs("usage: keymarsh_draw_tool_icons OUT.png\n", stderr);
        return 2;
    }
    QImage strip(kToolIconCount * kToolIconSize, kToolIconSize, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter onStrip(&strip);
    for (int i = 0; i < kToolIconCount; ++i) {
        // Each on a square of its own first, so a stroke past the edge is cut
        // there as on a pixmap of its own, not drawn into its neighbour.
        QImage square(kToolIconSize, kToolIconSize, QImage::Format_ARGB32_Premultiplied);
        square.fill(Qt::transparent);
        QPainter p(&square);
        p.setRenderHint(QPainter::Antialiasing);
        DrawToolIcon(p, static_cast<ToolIcon>(i));
        p.end();
        onStrip.drawImage(i * kToolIconSize, 0, square);
    }
    onStrip.end();
    if (!strip.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "keymarsh_draw_tool_icons: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
