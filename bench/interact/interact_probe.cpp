// Drives a running program through the X server as a user would and reports
// the time from a key sent (XTEST) to the last paint it caused, in one line:
//   interact_probe [--password PW] MAIN VIEW RUNS PROGRAM [ARGS...]
//     -> "<search ms> <view ms> <view paints>"
//   interact_probe --write-document PATH COUNT
// The program is started, its password window (if --password) answered; then
// RUNS times: "z" typed into the window whose title begins with MAIN (the
// median time to its last paint), Escape; Ctrl+V, the window whose title is
// VIEW to its last paint (the median time, and the paints it made after it
// mapped), Escape. A paint is a burst of the X server's damage reports on the
// window; the window rests once nothing was drawn into it for a while.
#include "XWatch.h"
#include "core/DocumentCodec.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Damage reports closer together than this belong to one paint.
constexpr auto kBurstGap = std::chrono::milliseconds(4);

struct Paints {
    Clock::time_point last;
    int bursts = 0;
};

class Display {
public:
    Display()
    {
        c_ = xprobe::ConnectWatching(&root_, &damageNotify_);
        netName_ = xprobe::Atom(c_, "_NET_WM_NAME");
        utf8_ = xprobe::Atom(c_, "UTF8_STRING");
        keymap_.Load(c_);
        xcb_flush(c_);
    }
    ~Display() { xcb_disconnect(c_); }

    // Handles events until done() or the time runs out.
    template <typename Done>
    bool Pump(Done done, std::chrono::milliseconds limit = std::chrono::seconds(60))
    {
        const auto start = Clock::now();
        const int fd = xcb_get_file_descriptor(c_);
        while (!done()) {
            if (Clock::now() - start > limit)
                return false;
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 5);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                Handle(e, Clock::now());
                free(e);
            }
        }
        return true;
    }

    // The first window mapped at or after since whose title begins with
    // prefix (or is it, when exact), given the focus.
    xcb_window_t WaitForMap(const std::string& prefix, bool exact, Clock::time_point since)
    {
        const xcb_window_t found = TryWaitForMap(prefix, exact, since, std::chrono::seconds(20));
        if (found == XCB_WINDOW_NONE) {
            for (const Mapped& m : maps_)
                std::fprintf(stderr, "mapped: %s\n", m.name.c_str());
            xprobe::Die("no window titled " + prefix);
        }
        return found;
    }

    // The same, or XCB_WINDOW_NONE when no such window maps within wait.
    xcb_window_t TryWaitForMap(const std::string& prefix, bool exact, Clock::time_point since,
                               std::chrono::milliseconds wait)
    {
        xcb_window_t found = XCB_WINDOW_NONE;
        const auto match = [&] {
            for (const Mapped& m : maps_)
                if (m.at >= since && (exact ? m.name == prefix : m.name.rfind(prefix, 0) == 0)) {
                    found = m.window;
                    return true;
                }
            return false;
        };
        if (!Pump(match, wait))
            return XCB_WINDOW_NONE;
        Focus(found);
        return found;
    }

    // No window manager gives a window the focus, or gives it back when a
    // dialog closes.
    void Focus(xcb_window_t window)
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }

    // Waits until window has drawn nothing for rest; its last paint.
    Paints WaitForRest(xcb_window_t window, std::chrono::milliseconds rest)
    {
        Pump([&] { return Clock::now() - std::max(paints_[window].last, restFrom_) >= rest; });
        return paints_[window];
    }
    void ResetPaints(xcb_window_t window, Clock::time_point from)
    {
        paints_[window] = Paints{from, 0};
        restFrom_ = from;
    }

    // Presses and releases each key (with modifier held) and returns when sent.
    Clock::time_point Key(uint32_t keysym, uint32_t modifier = 0)
    {
        const uint8_t code = keymap_.Code(keysym);
        const uint8_t mod = modifier ? keymap_.Code(modifier) : 0;
        if (mod)
            xcb_test_fake_input(c_, XCB_KEY_PRESS, mod, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        xcb_test_fake_input(c_, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, root_, 0, 0, 0);
        if (mod)
            xcb_test_fake_input(c_, XCB_KEY_RELEASE, mod, XCB_CURRENT_TIME, root_, 0, 0, 0);
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); // sent and seen by the server
        return Clock::now();
    }

private:
    void Handle(xcb_generic_event_t* e, Clock::time_point at)
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(e);
            xcb_damage_create(c_, xcb_generate_id(c_), create->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(c_);
        } else if (type == damageNotify_) {
            Paints& p = paints_[reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable];
            if (p.bursts == 0 || at - p.last > kBurstGap)
                ++p.bursts;
            p.last = at;
        } else if (type == XCB_MAP_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            std::string name = xprobe::Property(c_, w, netName_, utf8_);
            if (name.empty())
                name = xprobe::Property(c_, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            paints_[w] = Paints{at, 0};
            maps_.push_back({w, name, at});
        }
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    uint8_t damageNotify_;
    xcb_atom_t netName_, utf8_;
    xprobe::Keymap keymap_;
    std::map<xcb_window_t, Paints> paints_;
    Clock::time_point restFrom_;
    struct Mapped {
        xcb_window_t window;
        std::string name;
        Clock::time_point at;
    };
    std::vector<Mapped> maps_;
};

constexpr uint32_t kEscape = 0xff1b, kReturn = 0xff0d, kControl = 0xffe3;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    xprobe::g_name = "interact_probe";
    if (argc == 4 && std::strcmp(argv[1], "--write-document") == 0) {
        // The one name beginning with "z" is the last, so a search for it walks the whole list.
        AccountDocument doc;
        const int n = std::atoi(argv[3]);
        QList<AccountEntry> entries;
        for (int i = 0; i < n; ++i) {
            const QByteArray k = QByteArray::number(i).rightJustified(6, '0');
            entries.append({(i == n - 1 ? "zulu " : "account ") + k, "user" + QByteArray::number(i % 997), "pw" + k,
                            "https://example.org/" + k, "note " + QByteArray::number(i % 1000)});
        }
        doc.ReplaceEntries(entries);
        return DocumentCodec::WriteDocumentFile(QString::fromLocal8Bit(argv[2]), doc, "benchpw").ok() ? 0 : 1;
    }
    int arg = 1;
    std::string password;
    if (argc > 2 && std::strcmp(argv[1], "--password") == 0) {
        password = argv[2];
        arg = 3;
    }
    if (argc - arg < 4) {
        std::fprintf(stderr, "usage: interact_probe [--password PW] MAIN VIEW RUNS PROGRAM [ARGS...]\n");
        return 2;
    }
    const std::string mainTitle = argv[arg], viewTitle = argv[arg + 1];
    const int runs = std::atoi(argv[arg + 2]);
    Display x;
    // Longer than the gaps within a paint and a program's own timers after a
    // key, shorter than a text cursor's blink.
    const auto rest = std::chrono::milliseconds(200);

    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[arg + 3], argv + arg + 3);
        _exit(127);
    }
    if (!password.empty()) {
        const xcb_window_t check = x.WaitForMap("Password Check", true, start);
        x.WaitForRest(check, std::chrono::milliseconds(300));
        for (char ch : password)
            x.Key(uint32_t(static_cast<unsigned char>(ch)));
        x.Key(kReturn);
    }
    const xcb_window_t main = x.WaitForMap(mainTitle, false, start);
    // Reading a large document paints nothing; a short rest could end before
    // the document is in the window, and the keys would find no names.
    x.WaitForRest(main, std::chrono::milliseconds(password.empty() ? 500 : 2000));

    std::vector<double> search, view;
    int viewPaints = 0;
    for (int i = 0; i < runs; ++i) {
        x.Focus(main);
        x.WaitForRest(main, rest);
        auto sent = x.Key('z');
        x.ResetPaints(main, sent);
        const Paints p = x.WaitForRest(main, rest);
        if (p.bursts > 0)
            search.push_back(Ms(sent, p.last));
        x.ResetPaints(main, x.Key(kEscape));
        x.WaitForRest(main, rest);

        // A window's shortcuts work only while it is the active one; the
        // focus may have gone back to the root when the last View All closed.
        x.Focus(main);
        x.WaitForRest(main, rest);
        sent = x.Key('v', kControl);
        xcb_window_t shown = x.TryWaitForMap(viewTitle, true, sent, std::chrono::seconds(3));
        const bool again = shown == XCB_WINDOW_NONE;
        if (again) {
            // Seen now and then on the first Ctrl+V after the start, never by hand:
            // the key is sent once more and this round's time is not counted.
            std::fprintf(stderr, "interact_probe: View All did not open; Ctrl+V again\n");
            x.Focus(main);
            x.WaitForRest(main, rest);
            shown = x.WaitForMap(viewTitle, true, x.Key('v', kControl));
        }
        const Paints v = x.WaitForRest(shown, std::chrono::milliseconds(300));
        if (v.bursts > 0 && !again)
            view.push_back(Ms(sent, v.last));
        viewPaints = std::max(viewPaints, v.bursts);
        x.ResetPaints(main, x.Key(kEscape));
        x.WaitForRest(main, std::chrono::milliseconds(300));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (search.empty() || view.empty()) {
        std::fprintf(stderr, "interact_probe: nothing was painted\n");
        return 1;
    }
    std::printf("%.2f %.1f %d\n", Median(search), Median(view), viewPaints);
    return 0;
}
