#include "console/sdl/display_connection.h"

// Kept apart: the window system's headers define macros with common names.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <sstream>
#include <string>
#include <vector>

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

namespace {

bool g_asking_ahead = false;  // while an AtomsAskedAhead is held, until a display opens
size_t g_asked = 0;

#if defined(SDL_VIDEO_DRIVER_X11) && defined(GAMEPACK_HAVE_X11)
// What SDL's X11 video start, its display bounds and its window ask for, in that order,
// up to the window's first picture.
constexpr const char* kSdlAtoms =
    "WM_PROTOCOLS WM_DELETE_WINDOW WM_TAKE_FOCUS WM_NAME _NET_WM_STATE _NET_WM_STATE_HIDDEN "
    "_NET_WM_STATE_FOCUSED _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ "
    "_NET_WM_STATE_FULLSCREEN _NET_WM_STATE_ABOVE _NET_WM_STATE_SKIP_TASKBAR "
    "_NET_WM_STATE_SKIP_PAGER _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_FULLSCREEN _NET_WM_NAME "
    "_NET_WM_ICON_NAME _NET_WM_ICON _NET_WM_PING _NET_WM_WINDOW_OPACITY _NET_WM_USER_TIME "
    "_NET_ACTIVE_WINDOW _NET_FRAME_EXTENTS _SDL_WAKEUP UTF8_STRING PRIMARY XdndEnter "
    "XdndPosition XdndStatus XdndTypeList XdndActionCopy XdndDrop XdndFinished XdndSelection "
    "XKLAVIER_STATE _NET_SUPPORTING_WM_CHECK EDID _NET_WORKAREA _NET_WM_PID _NET_WM_WINDOW_TYPE "
    "_NET_WM_WINDOW_TYPE_NORMAL _NET_WM_BYPASS_COMPOSITOR STRING XdndAware";

// All of them in one exchange: the requests go out together and the answers come back
// together, and the X library keeps every answer for the questions asked again.
void ask_ahead(Display* display) {
    std::vector<std::string> names;
    std::istringstream words(kSdlAtoms);
    for (std::string name; words >> name;) names.push_back(name);
    std::vector<char*> asked;
    for (std::string& name : names) asked.push_back(name.data());
    std::vector<Atom> atoms(names.size());
    const int n = static_cast<int>(asked.size());
    if (XInternAtoms(display, asked.data(), n, False, atoms.data()) != 0) g_asked = names.size();
}
#endif

}  // namespace

AtomsAskedAhead::AtomsAskedAhead() {
    g_asking_ahead = true;
    g_asked = 0;
}

AtomsAskedAhead::~AtomsAskedAhead() {
    g_asking_ahead = false;
}

size_t AtomsAskedAhead::asked() {
    return g_asked;
}

}  // namespace gamepack

#if defined(SDL_VIDEO_DRIVER_X11) && defined(GAMEPACK_HAVE_X11)
// The program's own XOpenDisplay stands before the X library's, for SDL too (SDL's calls
// into the library are bound to the first definition the program's libraries see): it
// opens the display through the library's and, while atoms are to be asked ahead, asks
// them of the first display it opens.
extern "C" Display* XOpenDisplay(const char* name) {
    using Open = Display* (*)(const char*);
    static const auto library_open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    if (library_open == nullptr) return nullptr;
    Display* display = library_open(name);
    if (display != nullptr && gamepack::g_asking_ahead) {
        gamepack::g_asking_ahead = false;
        gamepack::ask_ahead(display);
    }
    return display;
}
#endif
