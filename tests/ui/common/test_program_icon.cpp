#include "common/ProgramIcon.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The picture comes from the program's PNG files: a missing one would be an
// empty icon, and every window and the tray would show nothing.
TEST(ProgramIcon, DrawsThePictureAtEverySize)
{
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 22, 24, 32, 48, 64, 128}) {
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

// Drawn without Qt's SVG renderer, which every start would pay for. Another
// case of this binary may have loaded it already, so the pictures are drawn in
// a fresh run of the binary that runs this case alone; its exit code tells
// what it found loaded.
static int SvgLoadedAfterDrawing()
{
    (void)ProgramIcon().pixmap(48, 48);
    (void)AboutPicture(2.0);
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return 4;
    const QByteArray loaded = maps.readAll();
    int found = 0;
    if (loaded.contains("libQt6Svg")) {
        std::fprintf(stderr, "the SVG renderer was loaded\n");
        found |= 1;
    }
    if (loaded.contains("libqsvgicon")) {
        std::fprintf(stderr, "the SVG icon engine was loaded\n");
        found |= 2;
    }
    return found;
}

TEST(ProgramIcon, DrawsWithoutTheSvgRenderer)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(SvgLoadedAfterDrawing()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// The About box's picture is drawn at its size, not scaled from another.
TEST(ProgramIcon, AboutPictureAtItsSize)
{
    for (const qreal ratio : {1.0, 2.0, 1.5}) {
        const QPixmap picture = AboutPicture(ratio);
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(89, 89)) << ratio;
        EXPECT_EQ(picture.width(), qRound(89 * ratio)) << ratio;
        const QImage image = picture.toImage();
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << ratio;
        EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 200) << ratio;
    }
}

namespace {

struct PaintCount : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

// The icon comes after the first picture, not before it (start-up time), and
// then every window has it: the main window, dialogs made later, the task bar.
TEST(ProgramIcon, EveryWindowGetsItOnceTheFirstIsDrawn)
{
    QApplication::setWindowIcon(QIcon());
    QWidget window;
    SetProgramIconAfterFirstPaint(window);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::windowIcon().isNull()) << "set before the window was drawn";

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }, 2000));
    const qint64 key = ProgramIcon().cacheKey();
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), key);
    EXPECT_EQ(window.windowIcon().cacheKey(), key);
    QDialog dialog(&window);
    EXPECT_EQ(dialog.windowIcon().cacheKey(), key);
    // Once only: a later icon of the program's choice stays, also after the
    // next picture and what it queued.
    QApplication::setWindowIcon(QIcon());
    PaintCount paints;
    window.installEventFilter(&paints);
    window.update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::windowIcon().isNull());
}
