// Starts a program and reports, in one line, the milliseconds until a window
// with the given title is mapped and the resident memory a moment later:
//   startup_probe TITLE PROGRAM [ARGS...]      ->  "<ms> <rss kB>"
//   startup_probe --write-document PATH COUNT  (a document to open)
#include "DocumentCodec.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string WindowName(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type)
{
    auto cookie = xcb_get_property(c, 0, w, property, type, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply)
        return {};
    std::string name(static_cast<const char*>(xcb_get_property_value(reply)),
                     size_t(xcb_get_property_value_length(reply)));
    free(reply);
    return name;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    auto cookie = xcb_intern_atom(c, 0, uint16_t(strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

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
    if (argc == 4 && std::strcmp(argv[1], "--write-document") == 0) {
        AccountDocument doc;
        const int n = std::atoi(argv[3]);
        for (int i = 1; i <= n; ++i) {
            const QByteArray k = QByteArray::number(i).rightJustified(3, '0');
            doc.AddEntry({"Account " + k, "user" + k, "pw" + k + "xyz", "https://example.org/" + k,
                          "a description of account " + k});
        }
        return DocumentCodec::WriteDocumentFile(QString::fromLocal8Bit(argv[2]), doc, "bench password").ok() ? 0 : 1;
    }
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
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t netName = Atom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    xcb_flush(c);

    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[2], argv + 2);
        _exit(127);
    }
    double ms = -1;
    const int fd = xcb_get_file_descriptor(c);
    while (ms < 0) {
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited > std::chrono::seconds(20))
            break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 100);
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                const auto at = std::chrono::steady_clock::now();
                if (WindowName(c, map->window, netName, utf8) == title
                    || WindowName(c, map->window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) == title)
                    ms = std::chrono::duration<double, std::milli>(at - start).count();
            }
            free(e);
        }
    }
    // Memory once the start has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long rss = ResidentKb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    if (ms < 0) {
        std::fprintf(stderr, "no window titled '%s'\n", title.c_str());
        return 1;
    }
    std::printf("%.1f %ld\n", ms, rss);
    return 0;
}
