#include "console/sdl/display_connection.h"

// Kept apart: the window system's headers define macros with common names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace gamepack {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool x11_display(SDL_Window* window, Display*& display) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
    display = info.info.x11.display;
    return true;
}

bool g_lost = false;

// Called after the handler below, where Xlib would end the process: returns instead,
// and Xlib then lets every later call on the connection do nothing.
void mark_lost(Display*, void*) {
    g_lost = true;
}

// Xlib's handler of a lost connection is one for the whole process: it stays quiet for
// the window's connection (the front end says what happened) and leaves any other to
// the handler there was before. (SDL holds another connection for its own requests,
// whose exit handler cannot be reached; the front end leaves it alone once the display
// has gone.)
Display* g_window_display = nullptr;
XIOErrorHandler g_previous_handler = nullptr;

int quiet_for_the_window(Display* display) {
    if (display == g_window_display || g_previous_handler == nullptr) return 0;
    return g_previous_handler(display);
}
#endif

}  // namespace

int display_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    if (x11_display(window, display)) return ConnectionNumber(display);
#endif
    return -1;
}

bool hand_back_display_loss(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    Display* display = nullptr;
    if (!x11_display(window, display)) return false;
    // SDL has loaded Xlib; its exit handler (libX11 1.7 and later) is taken from there,
    // so that an older library only goes without this.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return false;
    using SetExitHandler = void (*)(Display*, XIOErrorExitHandler, void*);
    using SetHandler = XIOErrorHandler (*)(XIOErrorHandler);
    const auto set_exit_handler =
        reinterpret_cast<SetExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    const auto set_handler = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    const bool can = set_exit_handler != nullptr && set_handler != nullptr;
    if (can) {
        g_window_display = display;
        const XIOErrorHandler previous = set_handler(quiet_for_the_window);
        if (previous != quiet_for_the_window) g_previous_handler = previous;
        set_exit_handler(display, mark_lost, nullptr);
    }
    dlclose(xlib);  // SDL keeps the library loaded
    return can;
#else
    (void)window;
    return false;
#endif
}

bool display_connection_lost() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return g_lost;
#else
    return false;
#endif
}

}  // namespace gamepack
