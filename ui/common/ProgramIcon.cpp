#include "common/ProgramIcon.h"

#include "common/WindowLook.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

namespace {

// One of the PNG files.
QImage PictureFile(int size) { return ReadPngResource(QStringLiteral(":/program/keymarsh-%1.png").arg(size)); }

// The picture itself, read at its first use: an icon is often made long
// before it is drawn (the tray's, which shows only when the program hides).
// The window and tray sizes only: the window manager is sent every size the
// icon holds.
const QIcon& ProgramPicture()
{
    static const QIcon icon = [] {
        QIcon picture;
        for (const int size : {16, 22, 24, 32, 48, 64, 128})
            picture.addPixmap(QPixmap::fromImage(PictureFile(size)));
        return picture;
    }();
    return icon;
}

class LazyProgramIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        ProgramPicture().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return ProgramPicture().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return ProgramPicture().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return ProgramPicture().availableSizes(mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return ProgramPicture().pixmap(size, scale, mode, state);
    }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new LazyProgramIconEngine; }
};

} // namespace

QPixmap AboutPicture(qreal devicePixelRatio)
{
    // Drawn at 89 and 178 pixels; other ratios scale the nearer larger one.
    const int wanted = qRound(89 * devicePixelRatio);
    QPixmap picture = QPixmap::fromImage(PictureFile(wanted <= 89 ? 89 : 178));
    if (picture.width() != wanted)
        picture = picture.scaled(wanted, wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}

QIcon ProgramIcon()
{
    static const QIcon icon(new LazyProgramIconEngine);
    return icon;
}

namespace {

// Waits for the first paint of its window, then sets the icon right after it
// and goes.
class IconAfterPaint : public QObject {
public:
    explicit IconAfterPaint(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(ProgramIcon()); });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void SetProgramIconAfterFirstPaint(QWidget& window) { new IconAfterPaint(window); }
