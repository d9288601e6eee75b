// What the probes that watch and drive windows through the X server share.
#pragma once

#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <vector>

namespace xprobe {

// The probe's name before its messages, and the program it started, if any.
inline const char* g_name = "probe";
inline pid_t g_child = -1;

[[noreturn]] inline void Die(const std::string& why)
{
    std::fprintf(stderr, "%s: %s\n", g_name, why.c_str());
    // The program started is not left behind to answer the next run.
    if (g_child > 0) {
        kill(g_child, SIGTERM);
        waitpid(g_child, nullptr, 0);
    }
    std::exit(2);
}

// A text property of a window (its title), empty when it has none. length
// is in 32-bit words.
inline std::string Property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                            uint32_t length = 1024)
{
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, length), nullptr);
    if (!reply)
        return {};
    std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(xcb_get_property_value_length(reply)));
    free(reply);
    return name;
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// The server's keyboard map, to find the key that types a keysym.
struct Keymap {
    uint8_t min = 8;
    size_t perCode = 1;
    std::vector<xcb_keysym_t> keysyms;

    void Load(xcb_connection_t* c)
    {
        const xcb_setup_t* setup = xcb_get_setup(c);
        min = setup->min_keycode;
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, min, count), nullptr);
        if (!reply)
            Die("no keyboard mapping");
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        perCode = reply->keysyms_per_keycode;
        keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        free(reply);
    }

    uint8_t Code(uint32_t keysym) const
    {
        for (size_t i = 0; i < keysyms.size(); i += perCode)
            if (keysyms[i] == keysym)
                return uint8_t(min + i / perCode);
        Die("a key the keyboard lacks");
    }
};

} // namespace xprobe
