// No command-line client sends WM_DELETE_WINDOW, so the X library is loaded here to
// send it; kept apart, since its header defines macros with common names.
#include "close_window.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>

namespace gamepack::real_clients {

// Loads Xlib at run time, opens its own connection to the display and sends one client message. A
// library that doesn't load, a missing function or a display that can't be opened gives false.
bool send_close_request(const std::string& display, const std::string& authority,
                        const std::string& window_id) {
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return false;
    const auto open_display = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(lib, "XOpenDisplay"));
    const auto intern = reinterpret_cast<decltype(&XInternAtom)>(dlsym(lib, "XInternAtom"));
    const auto send = reinterpret_cast<decltype(&XSendEvent)>(dlsym(lib, "XSendEvent"));
    const auto sync = reinterpret_cast<decltype(&XSync)>(dlsym(lib, "XSync"));
    const auto close_display =
        reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(lib, "XCloseDisplay"));
    bool sent = false;
    if (open_display && intern && send && sync && close_display) {
        // Xlib reads XAUTHORITY while connecting, so it is set first; the change outlasts this
        // call, for the whole process.
        setenv("XAUTHORITY", authority.c_str(), 1);
        if (Display* d = open_display(display.c_str())) {
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            // Base 10 only: "0x1400003" would stop at the x and give window 0.
            ev.xclient.window = static_cast<Window>(std::strtoul(window_id.c_str(), nullptr, 10));
            ev.xclient.message_type = intern(d, "WM_PROTOCOLS", False);
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = static_cast<long>(intern(d, "WM_DELETE_WINDOW", False));
            ev.xclient.data.l[1] = CurrentTime;
            // An empty event mask addresses the client that created the window. Nonzero means Xlib
            // encoded and queued the event, not that the program reacted.
            sent = send(d, ev.xclient.window, False, NoEventMask, &ev) != 0;
            sync(d, False);
            close_display(d);
        }
    }
    dlclose(lib);
    return sent;
}

}  // namespace gamepack::real_clients
