/*
 * Supplies the shared look of the windows: their font, their placement, and a proxy style that
 * replaces one frame and two icons. Everything else the style is asked for goes on to the base
 * style. The style's two icons come through the same PNG reader that other code can call.
 */
#include "common/WindowLook.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>

QFont DesignFont()
{
    // A static local's initialiser runs once, so repeated calls do not register the substitutes
    // again.
    static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                                   {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                                    QStringLiteral("Liberation Sans")});
        return true;
    }();
    (void)substituted;
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    return font;
}

void CentreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // With an area of 1920 x 1040 starting at (0, 40) and a window of 800 x 600, the corner goes
    // to x = 560 and y = 40 + 220 = 260. The area's own origin matters on second screens and
    // beside panels.
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QImage ReadPngResource(const QString& path)
{
    QImageReader reader(path, "png");
    // Naming the format is not enough, as the reader may still probe the contents. A failed read
    // returns a null image.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

class KeeperStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_FrameGroupBox)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        // The frame the style draws from an image: a light panel with a soft edge.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor window = option->palette.window().color();
        painter->setPen(window.darker(125));
        painter->setBrush(window.darker(104));
        // The half pixel inset puts the one pixel pen on pixel centres: a width of 100 runs from
        // 0.5 to 99.5, giving a sharp line inside the rectangle.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // Two chevrons, pointing right (a horizontal bar) or down (a vertical one).
        if (which == SP_ToolBarHorizontalExtensionButton)
            return QIcon(QPixmap::fromImage(ReadPngResource(QStringLiteral(":/chevrons-right.png"))));
        if (which == SP_ToolBarVerticalExtensionButton)
            return QIcon(QPixmap::fromImage(ReadPngResource(QStringLiteral(":/chevrons-down.png"))));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

QStyle* MakeKeeperStyle() { return new KeeperStyle; }
