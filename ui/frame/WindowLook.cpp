#include "WindowLook.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QWidget>

QFont DesignFont()
{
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
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

QImage ReadPngResource(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

namespace {

// The style's shapes are filled outlines made of straight lines and Bézier
// corners: a stroked line with joins, or a rounded rectangle made of arcs, has
// Qt call atan2 and sincos, whose code and tables cost a start 0.3 MB of libm
// (a pen of one pixel or less is drawn without joins, so the frame keeps its pen).

// A rectangle with quarter-circle corners of radius r, as cubic Béziers.
QPainterPath RoundedBox(QRectF b, qreal r)
{
    const qreal k = r * 0.5522847498; // the control distance of a Bézier quarter circle
    QPainterPath path;
    path.moveTo(b.left() + r, b.top());
    path.lineTo(b.right() - r, b.top());
    path.cubicTo(b.right() - r + k, b.top(), b.right(), b.top() + r - k, b.right(), b.top() + r);
    path.lineTo(b.right(), b.bottom() - r);
    path.cubicTo(b.right(), b.bottom() - r + k, b.right() - r + k, b.bottom(), b.right() - r, b.bottom());
    path.lineTo(b.left() + r, b.bottom());
    path.cubicTo(b.left() + r - k, b.bottom(), b.left(), b.bottom() - r + k, b.left(), b.bottom() - r);
    path.lineTo(b.left(), b.top() + r);
    path.cubicTo(b.left(), b.top() + r - k, b.left() + r - k, b.top(), b.left() + r, b.top());
    path.closeSubpath();
    return path;
}

// A chevron pointing right from (x, 2) to (x + 3, 5) to (x, 8), as the outline
// of a 1.2 pixel line with a mitred tip.
QPolygonF Chevron(qreal x)
{
    const qreal h = 0.6 * 0.70710678; // half the width, along each axis of the 45° legs
    const qreal tip = 0.6 * 1.41421356;
    return QPolygonF({QPointF(x + h, 2 - h), QPointF(x + 3 + tip, 5), QPointF(x + h, 8 + h), QPointF(x - h, 8 - h),
                      QPointF(x + 3 - tip, 5), QPointF(x - h, 2 + h)});
}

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
        painter->drawPath(RoundedBox(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2));
        painter->restore();
    }

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
            return QProxyStyle::standardIcon(which, option, widget);
        // Two chevrons, pointing right (a horizontal bar) or down (a vertical one).
        QPixmap pixmap(10, 10);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x40, 0x40, 0x40));
        if (which == SP_ToolBarVerticalExtensionButton) {
            p.translate(10, 0);
            p.rotate(90);
        }
        for (const qreal x : {1.5, 5.5})
            p.drawPolygon(Chevron(x));
        p.end();
        return QIcon(pixmap);
    }
};

} // namespace

QStyle* MakeKeeperStyle() { return new KeeperStyle; }
