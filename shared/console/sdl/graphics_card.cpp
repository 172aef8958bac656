/*
 * Looks for device files and asks the X server for its extensions; the front end makes the second
 * check only if the first succeeds, and takes an empty answer as yes.
 */
#include "console/sdl/graphics_card.h"

#include <string>
#include <system_error>

// Kept apart: the window system's headers define macros with common names.
#include <SDL.h>
#include <SDL_syswm.h>

namespace gamepack {

bool graphics_card_present(const std::filesystem::path& dev) {
    std::error_code ec;
    if (std::filesystem::exists(dev / "nvidiactl", ec)) return true;
    // Through `ec` a missing dri directory gives an empty loop, not an exception; rfind at 0 tests
    // the prefix, so renderD128 counts and card0 does not.
    for (const auto& entry : std::filesystem::directory_iterator(dev / "dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}

std::optional<bool> display_renders_directly(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(GAMEPACK_HAVE_X11)
    SDL_SysWMinfo info;
    // SDL reads this version to know the struct's layout, so it must be set before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        info.info.x11.display == nullptr)
        return std::nullopt;
    for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error)) return true;
    }
    return false;
#else
    return std::nullopt;
#endif
}

}  // namespace gamepack
