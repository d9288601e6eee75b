#include "tray/NotificationAreaWatch.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

NotificationAreaWatch::NotificationAreaWatch(QObject* parent) : QObject(parent)
{
    // Where Qt hands the icon to the desktop over D-Bus.
    sni_ = new QDBusServiceWatcher(QStringLiteral("org.kde.StatusNotifierWatcher"), QDBusConnection::sessionBus(),
                                   QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(sni_, &QDBusServiceWatcher::serviceOwnerChanged, this, &NotificationAreaWatch::Changed);
    WatchX11Tray();
}

NotificationAreaWatch::~NotificationAreaWatch()
{
    if (connection_)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void NotificationAreaWatch::WatchX11Tray()
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (!xfixes || !xfixes->present)
        return;
    // Qt has asked for its own XFixes version on this connection; asking
    // again is harmless and makes this independent of it.
    Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr));
    if (!version)
        return;
    // The screen Qt connected to: the one named by DISPLAY.
    char* host = nullptr;
    int display = 0;
    int screenNumber = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screenNumber))
        screenNumber = 0;
    std::free(host);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return;
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber);
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr));
    if (!atom)
        return;
    connection_ = c;
    traySelection_ = atom->atom;
    selectionNotify_ = static_cast<quint8>(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    xcb_xfixes_select_selection_input(c, screens.data->root, traySelection_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                          | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, traySelection_), nullptr));
    Follow(owner ? owner->owner : XCB_WINDOW_NONE);
}

void NotificationAreaWatch::Follow(quint32 owner)
{
    owner_ = owner;
    // Qt forgets a tray only at its window's end, which a tray that quits
    // announces after it gives up the selection: that end is heard too.
    if (owner_ != XCB_WINDOW_NONE) {
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, owner_, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_flush(connection_);
}

bool NotificationAreaWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!connection_ || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const quint8 type = event->response_type & 0x7f;
    if (type == XCB_DESTROY_NOTIFY) {
        const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
        if (owner_ != XCB_WINDOW_NONE && destroyed->window == owner_) {
            owner_ = XCB_WINDOW_NONE;
            emit Changed();
        }
        // Qt's own tray tracker waits for it as well.
        return false;
    }
    if (type != selectionNotify_)
        return false;
    const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
    if (notify->selection != traySelection_)
        return false;
    // A tray that quits gives the selection up before its window ends: the
    // window stays followed until then.
    if (notify->owner != XCB_WINDOW_NONE)
        Follow(notify->owner);
    emit Changed();
    // Qt's clipboard has no use for the tray's selection.
    return true;
}
