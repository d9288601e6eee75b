// Starts a program and reports, in one line, the milliseconds until a window
// with the given title is visually complete (its last paint before the
// window rests), the resident memory once it has settled, and the
// milliseconds until that window was mapped:
//   startup_probe TITLE PROGRAM [ARGS...]      ->  "<paint ms> <rss kB> <map ms>"
//   startup_probe --write-document PATH COUNT  (a document to open)
// A window maps before it has laid out and drawn its contents, so the map
// alone makes a window that measures its text at its first paint look faster
// than it is. The paints are the X server's damage reports on the window.
#include "BenchDocument.h"
#include "XProbe.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

long ResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--write-document") == 0)
        return xprobe::WriteBenchDocument(argv[2], argv[3], "bench password");
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_probe TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        std::fprintf(stderr, "the X server has no DAMAGE extension\n");
        return 2;
    }
    free(xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const uint8_t damageNotify = damage->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netName = xprobe::Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = xprobe::Atom(c, "UTF8_STRING");
    xcb_flush(c);

    using Clock = std::chrono::steady_clock;
    const auto since = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    // The window rests once nothing was drawn into it for this long: shorter
    // than a text cursor's first blink, longer than the gaps of a first paint.
    const auto rest = std::chrono::milliseconds(300);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    // Every top-level window is watched from its creation, before it can map
    // and draw; only the titled one counts.
    std::map<xcb_window_t, Clock::time_point> lastPaint;
    xcb_window_t shown = XCB_WINDOW_NONE;
    Clock::time_point mappedAt;
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        const auto now = Clock::now();
        if (now - start > std::chrono::seconds(20))
            break;
        if (shown != XCB_WINDOW_NONE) {
            const auto it = lastPaint.find(shown);
            if (it != lastPaint.end() && now - it->second >= rest)
                break;
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 20);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            const auto at = Clock::now();
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(e);
                xcb_damage_create(c, xcb_generate_id(c), create->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                xcb_flush(c);
            } else if (type == damageNotify) {
                lastPaint[reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable] = at;
            } else if (type == XCB_MAP_NOTIFY && shown == XCB_WINDOW_NONE) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (xprobe::Property(c, map->window, netName, utf8, 256) == title
                    || xprobe::Property(c, map->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 256) == title) {
                    shown = map->window;
                    mappedAt = at;
                    lastPaint.erase(shown);
                }
            }
            free(e);
        }
    }
    double mapMs = -1, paintMs = -1;
    if (shown != XCB_WINDOW_NONE) {
        mapMs = since(start, mappedAt);
        const auto it = lastPaint.find(shown);
        if (it != lastPaint.end())
            paintMs = since(start, it->second);
    }
    // Memory once the start has settled, half a second after the last paint.
    if (paintMs >= 0)
        std::this_thread::sleep_until(start + std::chrono::milliseconds(static_cast<long>(paintMs) + 500));
    const long rss = ResidentKb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    if (mapMs < 0) {
        std::fprintf(stderr, "no window titled '%s'\n", title.c_str());
        return 1;
    }
    if (paintMs < 0) {
        std::fprintf(stderr, "the window titled '%s' was never drawn\n", title.c_str());
        return 1;
    }
    std::printf("%.1f %ld %.1f\n", paintMs, rss, mapMs);
    return 0;
}
