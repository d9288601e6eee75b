#include "ProgramIcon.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

QIcon ProgramIcon()
{
    // The resource lives in a static library: nothing pulls it in but this.
    static const QIcon icon = [] {
        Q_INIT_RESOURCE(icons);
        return QIcon(QStringLiteral(":/icons/keymarsh.svg"));
    }();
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
