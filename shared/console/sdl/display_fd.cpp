#include "console/sdl/display_fd.h"

// Kept apart: the window system's headers define macros with common names.
#include <SDL.h>
#include <SDL_syswm.h>

namespace gamepack {

int display_fd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11 &&
        info.info.x11.display != nullptr)
        return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
}

}  // namespace gamepack
