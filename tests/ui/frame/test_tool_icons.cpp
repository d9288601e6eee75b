#include "common/WindowLook.h"
#include "frame/ToolIcons.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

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

QImage Shown(ToolIcon kind)
{
    return MakeToolIcon(kind).pixmap(kToolIconSize, kToolIconSize).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Each picture is read from its file at its size, has ink, and is no other
// picture: a missing or swapped file shows here.
TEST(ToolIcons, EachIsAPictureOfItsOwn)
{
    for (int i = 0; i < kToolIconCount; ++i) {
        const auto kind = static_cast<ToolIcon>(i);
        ASSERT_FALSE(MakeToolIcon(kind).isNull()) << i;
        const QImage shown = Shown(kind);
        ASSERT_EQ(shown.size(), QSize(kToolIconSize, kToolIconSize)) << i;
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += qAlpha(shown.pixel(x, y)) > 200;
        EXPECT_GT(inked, 20) << "picture " << i;
        for (int other = 0; other < i; ++other)
            EXPECT_GT(Difference(shown, Shown(static_cast<ToolIcon>(other))), 64) << i << " looks like " << other;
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
