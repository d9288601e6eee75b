#include "ProgramIcon.h"

#include <QApplication>
#include <QEvent>
#include <QIconEngine>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

// Q_INIT_RESOURCE declares a function, so it must stand outside any namespace.
static void InitIconResources() { Q_INIT_RESOURCE(icons); }

namespace {

// The picture itself, read at its first use: loading the SVG renderer costs
// start-up time and memory, and an icon is often made long before it is drawn
// (the tray's, which shows only when the program hides).
const QIcon& ProgramPicture()
{
    // The resource lives in a static library: nothing pulls it in but this.
    static const QIcon icon = [] {
        InitIconResources();
        return QIcon(QStringLiteral(":/icons/keymarsh.svg"));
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
