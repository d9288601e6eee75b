// Opens a password-protected document in a real program's window, as a user
// would, through the X server, and reports in one line:
//   seal_probe open PASSWORD PROMPT DONE PROGRAM [ARGS...]
//     -> "<OK to last paint ms> <OK to prompt gone ms>"
// The program is started; once a window whose title holds PROMPT has drawn
// and rests, PASSWORD and Return are typed (XTEST). The clock starts when
// Return is sent; the prompt is gone when that window unmaps or its title no
// longer holds PROMPT (KeePassXC unlocks in its main window); the open is
// done at the last paint of the window whose title holds DONE before it
// pauses (a text cursor's blink is not the open).
//   seal_probe save PASSWORD FILE SAVES PROGRAM [ARGS...]
//     -> "<median Ctrl+S to FILE in place ms> <to the save's last file event ms>
//         <to the window's last paint ms> <saves that painted>"
// The same open, then SAVES times: once the program is idle (the next
// sealed save's key is derived after the open and after each save, off the
// window's thread), Ctrl+S; the times to FILE renamed into place (or closed
// after writing) and to the last change in its folder, seen with inotify.
//   seal_probe keys TITLE [STEP...]
// Types each STEP into the mapped window whose title holds TITLE ("Return"
// and "Tab" are those keys, anything else is typed as text), waiting after
// each until the window has drawn and rests: a step's keys reach the page it
// opened, not the one before.
//   seal_probe --write-document PATH COUNT   (a .kmd, or sealed when PATH ends in .age)
#include "BenchDocument.h"
#include "XWatch.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

using xprobe::Die;
using xprobe::g_child;

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Window {
    std::string title;
    bool mapped = false;
    Clock::time_point lastPaint{};
    std::vector<Clock::time_point> paints;
    Clock::time_point unmappedAt{};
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

    // Handles events until done() or the time runs out; extra, when given,
    // is polled beside the X connection.
    template <typename Done>
    bool Pump(Done done, std::chrono::milliseconds limit = std::chrono::seconds(60), int extra = -1,
              void (*onExtra)(int) = nullptr)
    {
        const auto start = Clock::now();
        const int fd = xcb_get_file_descriptor(c_);
        while (!done()) {
            if (Clock::now() - start > limit)
                return false;
            pollfd p[2] = {{fd, POLLIN, 0}, {extra, POLLIN, 0}};
            poll(p, extra >= 0 ? 2 : 1, 5);
            if (extra >= 0 && (p[1].revents & POLLIN) && onExtra)
                onExtra(extra);
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                Handle(e, Clock::now());
                free(e);
            }
        }
        return true;
    }

    // A mapped window whose title holds part, waited for.
    xcb_window_t WaitForTitle(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        xcb_window_t found = XCB_WINDOW_NONE;
        if (!Pump([&] { return (found = Titled(part)) != XCB_WINDOW_NONE; }, limit)) {
            for (const auto& [w, info] : windows_)
                if (info.mapped)
                    std::fprintf(stderr, "mapped: %s\n", info.title.c_str());
            Die("no window titled " + part);
        }
        return found;
    }

    xcb_window_t Titled(const std::string& part) const
    {
        for (const auto& [w, info] : windows_)
            if (info.mapped && info.title.find(part) != std::string::npos)
                return w;
        return XCB_WINDOW_NONE;
    }

    const Window& Info(xcb_window_t w) { return windows_[w]; }

    // Windows that were there before this connection, watched from now on.
    void AdoptExisting()
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr);
        if (!tree)
            return;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            Watch(children[i]);
            xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            if (a && a->map_state == XCB_MAP_STATE_VIEWABLE) {
                windows_[children[i]].mapped = true;
                windows_[children[i]].title = Title(children[i]);
            }
            free(a);
        }
        free(tree);
        xcb_flush(c_);
    }

    // No window manager gives a window the focus.
    void Focus(xcb_window_t window)
    {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(c_);
    }

    // Waits until window has drawn nothing for rest since from or its last paint.
    void WaitForRest(xcb_window_t window, Clock::time_point from, std::chrono::milliseconds rest)
    {
        Pump([&] { return Clock::now() - std::max(windows_[window].lastPaint, from) >= rest; });
    }

    // Presses and releases the key (with modifier held); the time it was seen by the server.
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
        free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        return Clock::now();
    }

private:
    void Handle(xcb_generic_event_t* e, Clock::time_point at)
    {
        const uint8_t type = e->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            Watch(reinterpret_cast<xcb_create_notify_event_t*>(e)->window);
            xcb_flush(c_);
        } else if (type == damageNotify_) {
            Window& w = windows_[reinterpret_cast<xcb_damage_notify_event_t*>(e)->drawable];
            w.lastPaint = at;
            w.paints.push_back(at);
        } else if (type == XCB_MAP_NOTIFY) {
            const xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
            windows_[w].mapped = true;
            windows_[w].title = Title(w);
        } else if (type == XCB_UNMAP_NOTIFY) {
            Window& w = windows_[reinterpret_cast<xcb_unmap_notify_event_t*>(e)->window];
            w.mapped = false;
            w.unmappedAt = at;
        } else if (type == XCB_DESTROY_NOTIFY) {
            Window& w = windows_[reinterpret_cast<xcb_destroy_notify_event_t*>(e)->window];
            if (w.mapped)
                w.unmappedAt = at;
            w.mapped = false;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(e);
            if (p->atom == netName_ || p->atom == XCB_ATOM_WM_NAME)
                windows_[p->window].title = Title(p->window);
        }
    }

    // Watched from its creation: its paints, and its title as it changes.
    void Watch(xcb_window_t w)
    {
        xcb_damage_create(c_, xcb_generate_id(c_), w, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
        windows_[w];
    }

    std::string Title(xcb_window_t w)
    {
        std::string name = xprobe::Property(c_, w, netName_, utf8_);
        return name.empty() ? xprobe::Property(c_, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : name;
    }

    xcb_connection_t* c_;
    xcb_window_t root_;
    uint8_t damageNotify_;
    xcb_atom_t netName_, utf8_;
    xprobe::Keymap keymap_;
    std::map<xcb_window_t, Window> windows_;
};

constexpr uint32_t kReturn = 0xff0d, kTab = 0xff09, kControl = 0xffe3;
// Longer than the gaps within a paint, shorter than a text cursor's blink.
constexpr auto kRest = std::chrono::milliseconds(300);
// The opened window's paints end at the first pause this long: animation
// frames (KeePassXC's, 16 ms apart) are the open, a text cursor's first
// blink (half a second after the focus came) is not.
constexpr auto kPause = std::chrono::milliseconds(200);

pid_t Start(char** argv)
{
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        _exit(127);
    }
    g_child = pid;
    return pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    g_child = -1;
}

struct Opened {
    xcb_window_t window;
    double paintMs, goneMs;
};

// Types the password into the prompt and waits for the opened window to rest.
Opened OpenThrough(Display& x, const std::string& password, const std::string& prompt, const std::string& done)
{
    const xcb_window_t check = x.WaitForTitle(prompt);
    x.Focus(check);
    x.WaitForRest(check, Clock::now(), kRest);
    for (char ch : password)
        x.Key(uint32_t(static_cast<unsigned char>(ch)));
    const auto sent = x.Key(kReturn);
    Clock::time_point gone;
    const auto isGone = [&] {
        const Window& w = x.Info(check);
        if (w.mapped && w.title.find(prompt) != std::string::npos)
            return false;
        gone = w.mapped ? Clock::now() : w.unmappedAt;
        return true;
    };
    if (!x.Pump(isGone))
        Die("the prompt stayed: wrong password?");
    const xcb_window_t shown = x.WaitForTitle(done);
    x.Focus(shown);
    x.WaitForRest(shown, gone, kRest);
    Clock::time_point last = gone;
    bool drawn = false;
    for (const Clock::time_point paint : x.Info(shown).paints) {
        if (paint < gone)
            continue;
        if (paint - last > kPause)
            break;
        last = paint;
        drawn = true;
    }
    if (!drawn)
        Die("the opened window was not drawn");
    return {shown, Ms(sent, last), Ms(sent, gone)};
}

// The process's CPU time in clock ticks.
long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the name: state is the 3rd; utime and stime the 14th and 15th.
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size() && fields.size() < 13) {
        const size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    if (fields.size() < 13)
        return -1;
    return std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
}

// Waits until the process used no CPU over a whole quiet span: the key
// derivation after an open or a save has ended.
void WaitForIdle(Display& x, pid_t pid)
{
    const auto quiet = std::chrono::milliseconds(200);
    long ticks = CpuTicks(pid);
    auto since = Clock::now();
    x.Pump(
        [&] {
            if (Clock::now() - since < quiet)
                return false;
            const long now = CpuTicks(pid);
            if (now == ticks)
                return true;
            ticks = now;
            since = Clock::now();
            return false;
        },
        std::chrono::seconds(30));
}

struct FileEvents {
    std::string name;
    bool inPlace = false;
    Clock::time_point inPlaceAt{}, last{};
};
FileEvents* g_events = nullptr;

void ReadInotify(int fd)
{
    alignas(inotify_event) char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    const auto at = Clock::now();
    for (ssize_t i = 0; i < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
        g_events->last = at;
        if (e->len && g_events->name == e->name && (e->mask & (IN_MOVED_TO | IN_CLOSE_WRITE)) && !g_events->inPlace) {
            g_events->inPlace = true;
            g_events->inPlaceAt = at;
        }
        i += ssize_t(sizeof(inotify_event) + e->len);
    }
}

// Events from before a save are not that save's.
void DrainInotify(int fd)
{
    alignas(inotify_event) char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

int Open(int argc, char** argv)
{
    if (argc < 6)
        Die("usage: seal_probe open PASSWORD PROMPT DONE PROGRAM [ARGS...]");
    Display x;
    const pid_t pid = Start(argv + 5);
    const Opened o = OpenThrough(x, argv[2], argv[3], argv[4]);
    Stop(pid);
    std::printf("%.1f %.1f\n", o.paintMs, o.goneMs);
    return 0;
}

int Save(int argc, char** argv)
{
    if (argc < 6)
        Die("usage: seal_probe save PASSWORD FILE SAVES PROGRAM [ARGS...]");
    const std::string file = argv[3];
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash);
    FileEvents events;
    events.name = slash == std::string::npos ? file : file.substr(slash + 1);
    g_events = &events;
    const int saves = std::atoi(argv[4]);
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0
        || inotify_add_watch(fd, folder.c_str(),
                             IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)
               < 0)
        Die("cannot watch " + folder);
    Display x;
    const pid_t pid = Start(argv + 5);
    const Opened o = OpenThrough(x, argv[2], "Password Check", "Keymarsh 2000");
    std::vector<double> inPlace, last, painted;
    for (int i = 0; i < saves; ++i) {
        WaitForIdle(x, pid);
        x.Focus(o.window);
        x.WaitForRest(o.window, Clock::now(), kRest);
        DrainInotify(fd);
        events = FileEvents{events.name};
        const auto sent = x.Key('s', kControl);
        if (!x.Pump([&] { return events.inPlace; }, std::chrono::seconds(20), fd, ReadInotify))
            Die("the file was not saved");
        x.Pump([&] { return Clock::now() - events.last >= kRest; }, std::chrono::seconds(20), fd, ReadInotify);
        x.WaitForRest(o.window, events.last, kRest);
        inPlace.push_back(Ms(sent, events.inPlaceAt));
        last.push_back(Ms(sent, events.last));
        const Clock::time_point drawn = x.Info(o.window).lastPaint;
        if (drawn > sent)
            painted.push_back(Ms(sent, drawn));
    }
    Stop(pid);
    std::printf("%.2f %.2f %.2f %zu\n", Median(inPlace), Median(last), Median(painted), painted.size());
    return 0;
}

int Keys(int argc, char** argv)
{
    if (argc < 3)
        Die("usage: seal_probe keys TITLE [STEP...]");
    Display x;
    x.AdoptExisting();
    const xcb_window_t w = x.WaitForTitle(argv[2]);
    x.Focus(w);
    x.WaitForRest(w, Clock::now(), kRest);
    for (int i = 3; i < argc; ++i) {
        const std::string step = argv[i];
        Clock::time_point sent;
        if (step == "Return" || step == "Tab")
            sent = x.Key(step == "Return" ? kReturn : kTab);
        else
            for (char ch : step)
                sent = x.Key(uint32_t(static_cast<unsigned char>(ch)));
        x.WaitForRest(w, sent, kRest);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    xprobe::g_name = "seal_probe";
    if (argc == 4 && std::strcmp(argv[1], "--write-document") == 0)
        return xprobe::WriteBenchDocument(argv[2], argv[3], "benchpw");
    if (argc > 1 && std::strcmp(argv[1], "open") == 0)
        return Open(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "save") == 0)
        return Save(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "keys") == 0)
        return Keys(argc, argv);
    Die("usage: seal_probe open|save|keys ... | --write-document PATH COUNT");
}
