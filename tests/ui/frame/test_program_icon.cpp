#include "ProgramIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

// The picture is an SVG: without Qt's SVG plug-in it would be an empty icon
// and every window and the tray would show nothing.
TEST(ProgramIcon, DrawsThePictureAtEverySize)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 22, 48, 64}) {
        const QImage image = icon.pixmap(size, size).toImage();
        ASSERT_EQ(image.width(), size);
        int opaque = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 200;
        EXPECT_GT(opaque, size * size / 3) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corners stay transparent";
    }
}
