// How soon the pack's menu is on screen after F11, in the window: the program waits
// at a key poll while a thread of its own, on a connection of its own to the X server,
// sends F11 and reads the window's pixels until the menu's box shows, then Esc and
// waits for the picture to come back, ROUNDS times. Writes the median and the worst
// time in milliseconds, and how F11 was sent, to OUTFILE.
//   bench_menu_window ROUNDS OUTFILE      (under an X server, GAMEPACK_VIDEO=sdl)
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/colours.h"
#include "console/program.h"
#include "console/view/view.h"

// After the pack's headers: Xlib defines macros with common names.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

extern char** environ;

namespace {

constexpr const char* kTitle = "bench_menu_window";
using Steady = std::chrono::steady_clock;

// The window titled kTitle under `w`, or 0.
Window find_window(Display* d, Window w) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        const bool found = std::strcmp(name, kTitle) == 0;
        XFree(name);
        if (found) return w;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = find_window(d, children[i]);
    if (children) XFree(children);
    return found;
}

// A window not yet viewable refuses XGetImage (BadMatch), which Xlib's own handler
// would end the process for: the probe reads again instead. Other errors go on to the
// handler there was.
XErrorHandler g_other_handler = nullptr;
int on_x_error(Display* d, XErrorEvent* e) {
    if (e->request_code == X_GetImage) return 0;
    return g_other_handler ? g_other_handler(d, e) : 0;
}

struct Probe {
    Display* d;
    Window w;
    int x = 0, y = 0;  // the window pixel that shows the inside of the menu's box

    // The pixel's colour as 0xRRGGBB.
    unsigned long pixel() const {
        XImage* image = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0UL;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    // Waits up to `limit_ms` for the pixel to be (or, with `is` false, not be) `colour`;
    // the milliseconds it took, or -1.
    double wait_for(unsigned long colour, bool is, Steady::time_point from, int limit_ms) const {
        const auto end = from + std::chrono::milliseconds(limit_ms);
        while (Steady::now() < end) {
            if ((pixel() == colour) == is)
                return std::chrono::duration<double, std::milli>(Steady::now() - from).count();
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        return -1;
    }
};

void send_key(Display* d, Window w, KeySym sym, bool with_xdotool) {
    if (with_xdotool) {
        const char* name = sym == XK_F11 ? "F11" : "Escape";
        char* args[] = {const_cast<char*>("xdotool"), const_cast<char*>("key"),
                        const_cast<char*>(name), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, args, environ) == 0)
            waitpid(pid, nullptr, 0);
        return;
    }
    XKeyEvent e{};
    e.display = d;
    e.window = w;
    e.root = DefaultRootWindow(d);
    e.time = CurrentTime;
    e.same_screen = True;
    e.keycode = XKeysymToKeycode(d, sym);
    e.type = KeyPress;
    XSendEvent(d, w, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
    e.type = KeyRelease;
    XSendEvent(d, w, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
    XFlush(d);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace gamepack;
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_menu_window ROUNDS OUTFILE\n");
        return 1;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const std::string out = argv[2];
    std::atomic<bool> done = false;
    std::vector<double> times;
    std::string how = "sent to the window";
    std::thread prober([&] {
        Display* d = XOpenDisplay(nullptr);
        if (!d) {
            done = true;
            return;
        }
        g_other_handler = XSetErrorHandler(on_x_error);
        Window w = 0;
        for (int i = 0; i < 400 && !w; ++i) {
            w = find_window(d, DefaultRootWindow(d));
            if (!w) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        XWindowAttributes a{};
        if (w) XGetWindowAttributes(d, w, &a);
        // The inside of the menu's box, below its top edge: row 7, column 30.
        Probe probe{d, w};
        view::to_window(view::fit(a.width, a.height), 29 * 8 + 4, 6 * 14 + 7, probe.x, probe.y);
        const Rgb blue = ega_rgb(1);
        const unsigned long box = static_cast<unsigned long>(blue.r) << 16 | blue.g << 8 | blue.b;
        // The program's own picture first: black where the box will show.
        if (w && probe.wait_for(0, true, Steady::now(), 10'000) >= 0) {
            bool with_xdotool = false;
            for (int i = 0; i < rounds; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const auto t0 = Steady::now();
                send_key(d, w, XK_F11, with_xdotool);
                double ms = probe.wait_for(box, true, t0, 2000);
                if (ms < 0 && i == 0 && !with_xdotool) {
                    // The window takes no keys sent to it: as a player's, then.
                    with_xdotool = true;
                    how = "xdotool's time to start included";
                    const auto t1 = Steady::now();
                    send_key(d, w, XK_F11, true);
                    ms = probe.wait_for(box, true, t1, 2000);
                }
                if (ms < 0) break;
                times.push_back(ms);
                send_key(d, w, XK_Escape, with_xdotool);
                if (probe.wait_for(box, false, Steady::now(), 2000) < 0) break;
            }
        }
        XCloseDisplay(d);
        done = true;
    });
    const int status = run_program(kTitle, argc, argv, [&](Machine& pc) {
        pc.color(7, 0);
        pc.cls();
        pc.print("Waiting for F11");
        while (!done) pc.inkey();
        end_program();
    });
    prober.join();
    if (status != 0 || times.empty()) return status == 0 ? 1 : status;
    std::sort(times.begin(), times.end());
    if (FILE* f = std::fopen(out.c_str(), "w")) {
        std::fprintf(f, "%.1f %.1f %zu %s\n", times[times.size() / 2], times.back(), times.size(),
                     how.c_str());
        std::fclose(f);
    }
    return 0;
}
