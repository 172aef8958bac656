#pragma once
// The desktop window: SDL2, with sound.
#include <memory>
#include <string>

#include "console/frontend.h"

namespace gamepack {

// Opens the window titled `title`; nullptr with `error` set when no display can be opened
// (none answers, or SDL finds only its drivers that show nothing). The display is
// connected to once, for the window.
std::unique_ptr<FrontEnd> make_sdl_front_end(const std::string& title, std::string& error);
// Whether the environment names a display to try (DISPLAY, WAYLAND_DISPLAY or
// SDL_VIDEODRIVER); without one no window is tried.
bool sdl_display_named();

}  // namespace gamepack
