#pragma once

#include "XProbe.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace xprobe {

// A connection to the display that hears every top-level window map from
// the root, with DAMAGE (paints) and XTEST (keys); sets the root window and
// DAMAGE's notify event code.
inline xcb_connection_t* ConnectWatching(xcb_window_t* root, uint8_t* damageNotify)
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        Die("no X display");
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present)
        Die("the X server has no DAMAGE extension");
    free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    *damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present)
        Die("the X server has no XTEST extension");
    *root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, *root, XCB_CW_EVENT_MASK, &mask);
    return c;
}

} // namespace xprobe
