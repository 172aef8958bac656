#pragma once
// The desktop window: SDL2, with sound.
#include <memory>
#include <string>

#include "console/frontend.h"

namespace gamepack {

// Opens the window titled `title`; nullptr with `error` set when no display can be opened.
std::unique_ptr<FrontEnd> make_sdl_front_end(const std::string& title, std::string& error);
// Whether a desktop display is reachable (for choosing the front end when unset).
bool sdl_display_reachable();

}  // namespace gamepack
