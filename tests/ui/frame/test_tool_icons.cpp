#include "ToolIcons.h"
#include "WindowLook.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

QImage Drawn(ToolIcon kind)
{
    QImage image(kToolIconSize, kToolIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawToolIcon(p, kind);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The largest difference of one channel between two pictures of one size.
int Difference(const QImage& a, const QImage& b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)})
                most = std::max(most, std::abs(d));
        }
    return most;
}

// Each picture the program shows is its own square of the strip drawn at build
// time: the same as drawing it now (within the rounding of a PNG's unmultiplied
// colours), and none the picture of its neighbour.
TEST(ToolIcons, EachIsItsOwnDrawing)
{
    for (int i = 0; i < kToolIconCount; ++i) {
        const auto kind = static_cast<ToolIcon>(i);
        const QIcon icon = MakeToolIcon(kind);
        ASSERT_FALSE(icon.isNull()) << i;
        const QImage shown = icon.pixmap(kToolIconSize, kToolIconSize).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(shown.size(), QSize(kToolIconSize, kToolIconSize)) << i;
        EXPECT_LE(Difference(shown, Drawn(kind)), 2) << "picture " << i;
        for (const int other : {i - 1, i + 1}) {
            if (other < 0 || other >= kToolIconCount)
                continue;
            EXPECT_GT(Difference(shown, Drawn(static_cast<ToolIcon>(other))), 64) << i << " looks like " << other;
        }
    }
}

// The keeper's style draws the extension arrows itself: two chevrons, pointing
// right for a horizontal bar and down for a vertical one.
TEST(KeeperStyle, ExtensionArrowsPointAlongTheBar)
{
    const std::unique_ptr<QStyle> style(MakeKeeperStyle());
    const auto ink = [&style](QStyle::StandardPixmap which) {
        return style->standardIcon(which).pixmap(10, 10).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage right = ink(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QImage down = ink(QStyle::SP_ToolBarVerticalExtensionButton);
    ASSERT_EQ(right.size(), QSize(10, 10));
    // The tip of each chevron is inked at mid-height (right) or mid-width (down);
    // the corners stay clear.
    for (const int at : {4, 8}) {
        EXPECT_GT(qAlpha(right.pixel(at, 5)), 100) << at;
        EXPECT_GT(qAlpha(down.pixel(4, at)), 100) << at;
    }
    for (const QImage* image : {&right, &down})
        for (const QPoint corner : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 9), QPoint(9, 9)})
            EXPECT_EQ(qAlpha(image->pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(down, right.transformed(QTransform().rotate(90))) << "the vertical one is the horizontal one turned";
}

} // namespace
