#include "console/sdl/input_method.h"

#include <clocale>
#include <cstdlib>
#include <string_view>

// Kept apart: the window system's headers define macros with common names.
#include <SDL.h>
#include <SDL_syswm.h>

#include "console/sdl/display_connection.h"

namespace gamepack {

InputMethodChoice sdl_input_method(const char* xmodifiers) {
    const std::string_view m = xmodifiers ? xmodifiers : "";
    InputMethodChoice c;
    if (m.find("@im=ibus") != m.npos || m.find("@im=fcitx") != m.npos) {
        c.modifiers = "@im=none";
        c.built_in = true;
        return c;
    }
    // The X library takes the name after "@im=", up to the next modifier.
    std::string_view name;
    if (const auto at = m.find("@im="); at != m.npos) {
        name = m.substr(at + 4);
        name = name.substr(0, name.find('@'));
    }
    c.built_in = name.empty() || name == "none" || name == "local";
    return c;
}

namespace {

// An input method no server offers: the X library's opening of it fails at once.
constexpr const char* kNoServer = "@im=gamepack-after-the-first-picture";

// Whether the window can open the input method itself (it reaches the X library).
#if defined(SDL_VIDEO_DRIVER_X11) && defined(GAMEPACK_HAVE_X11)
constexpr bool kOpensItself = true;
#else
constexpr bool kOpensItself = false;
#endif

}  // namespace

InputMethodHeldBack::InputMethodHeldBack() {
    const char* x = std::getenv("XMODIFIERS");
    had_xmodifiers_ = x != nullptr;
    if (x) xmodifiers_ = x;
    choice_ = sdl_input_method(x);
    if (!choice_.built_in || !kOpensItself) return;
    // SDL picks between IBus and Fcitx by XMODIFIERS too, unless SDL_IM_MODULE names one.
    const char* module = std::getenv("SDL_IM_MODULE");
    if ((module == nullptr || *module == '\0') &&
        xmodifiers_.find("@im=fcitx") != xmodifiers_.npos) {
        setenv("SDL_IM_MODULE", "fcitx", 1);
        set_im_module_ = true;
    }
    setenv("XMODIFIERS", kNoServer, 1);
    held_back_ = true;
}

InputMethodHeldBack::~InputMethodHeldBack() {
    if (!held_back_) return;
    if (had_xmodifiers_)
        setenv("XMODIFIERS", xmodifiers_.c_str(), 1);
    else
        unsetenv("XMODIFIERS");
    if (set_im_module_) unsetenv("SDL_IM_MODULE");
}

#if defined(SDL_VIDEO_DRIVER_X11) && defined(GAMEPACK_HAVE_X11)

struct WindowInputMethod::Context {
    Display* display = nullptr;
    Window window = 0;
    XIM im = nullptr;
    XIC ic = nullptr;
};

WindowInputMethod::WindowInputMethod() = default;

WindowInputMethod::~WindowInputMethod() {
    // Once the display has gone, closing would wait on it: left to go with the process.
    if (!context_ || display_connection_lost()) return;
    XDestroyIC(context_->ic);
    XCloseIM(context_->im);
}

bool WindowInputMethod::open(SDL_Window* window, const std::string& modifiers) {
    if (context_) return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return false;
    Display* display = info.info.x11.display;
    const Window xwindow = info.info.x11.window;
    // As SDL opens it: in the environment's locale, with the modifiers SDL would set;
    // the program's locale and the library's modifiers as they were after (the
    // modifiers belong to the locale, so it goes back first).
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string locale = current ? current : "C";
    std::setlocale(LC_ALL, "");
    XIM im = nullptr;
    if (XSupportsLocale()) {
        const char* previous = XSetLocaleModifiers(nullptr);
        const std::string previous_modifiers = previous ? previous : "";
        XSetLocaleModifiers(modifiers.c_str());
        im = XOpenIM(display, nullptr, nullptr, nullptr);
        std::setlocale(LC_ALL, locale.c_str());
        XSetLocaleModifiers(previous_modifiers.c_str());
    } else {
        std::setlocale(LC_ALL, locale.c_str());
    }
    if (im == nullptr) return false;
    XIC ic = XCreateIC(im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                       xwindow, XNFocusWindow, xwindow, nullptr);
    if (ic == nullptr) {
        XCloseIM(im);
        return false;
    }
    // The window's events that the input method needs, besides those SDL takes.
    unsigned long wanted = 0;
    XWindowAttributes attributes;
    if (XGetICValues(ic, XNFilterEvents, &wanted, nullptr) == nullptr && wanted != 0 &&
        XGetWindowAttributes(display, xwindow, &attributes) &&
        (attributes.your_event_mask & static_cast<long>(wanted)) != static_cast<long>(wanted))
        XSelectInput(display, xwindow, attributes.your_event_mask | static_cast<long>(wanted));
    context_ = std::make_unique<Context>(Context{display, xwindow, im, ic});
    return true;
}

bool WindowInputMethod::is_open() const {
    return context_ != nullptr;
}

void WindowInputMethod::focus(bool focused) {
    if (!context_) return;
    if (focused)
        XSetICFocus(context_->ic);
    else
        XUnsetICFocus(context_->ic);
}

std::string WindowInputMethod::composed(const SDL_SysWMmsg& msg) {
    if (!context_ || msg.subsystem != SDL_SYSWM_X11) return {};
    XEvent ev = msg.msg.x11.event;
    // The input method hands a finished sequence back as a key press without a key.
    if (ev.type != KeyPress || ev.xkey.keycode != 0 || ev.xkey.window != context_->window)
        return {};
    std::string text(32, '\0');
    KeySym keysym = 0;
    Status status = 0;
    int length = Xutf8LookupString(context_->ic, &ev.xkey, text.data(),
                                   static_cast<int>(text.size()), &keysym, &status);
    if (status == XBufferOverflow) {
        text.resize(static_cast<size_t>(length));
        length = Xutf8LookupString(context_->ic, &ev.xkey, text.data(),
                                   static_cast<int>(text.size()), &keysym, &status);
    }
    if ((status != XLookupChars && status != XLookupBoth) || length <= 0) return {};
    text.resize(static_cast<size_t>(length));
    return text;
}

#else

struct WindowInputMethod::Context {};
WindowInputMethod::WindowInputMethod() = default;
WindowInputMethod::~WindowInputMethod() = default;
bool WindowInputMethod::open(SDL_Window*, const std::string&) {
    return false;
}
bool WindowInputMethod::is_open() const {
    return false;
}
void WindowInputMethod::focus(bool) {}
std::string WindowInputMethod::composed(const SDL_SysWMmsg&) {
    return {};
}

#endif

}  // namespace gamepack
