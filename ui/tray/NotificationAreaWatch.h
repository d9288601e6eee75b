#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QDBusServiceWatcher;
struct xcb_connection_t;

// Hears the desktop's notification area come and go, as the desktop announces
// it, so a hidden keeper needs no timer to notice: the owner of the X11 tray
// selection (_NET_SYSTEM_TRAY_S<screen>, through XFixes selection events) and
// the StatusNotifierItem watcher's name on the session bus. Changed() says
// only that it may have changed; whether an area is there is Qt's to answer.
class NotificationAreaWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit NotificationAreaWatch(QObject* parent = nullptr);
    ~NotificationAreaWatch() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void Changed();

private:
    void WatchX11Tray();
    // The tray's window, to hear its end.
    void Follow(quint32 owner);

    QDBusServiceWatcher* sni_ = nullptr;
    xcb_connection_t* connection_ = nullptr;
    quint32 traySelection_ = 0;
    quint32 owner_ = 0;
    quint8 selectionNotify_ = 0;
};
