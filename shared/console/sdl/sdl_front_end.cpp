// Placeholder until the window front end is built: no display can be opened.
#include "console/sdl/sdl_front_end.h"

namespace gamepack {

std::unique_ptr<FrontEnd> make_sdl_front_end(const std::string&, std::string& error) {
    error = "GAMEPACK_VIDEO=sdl: the window front end is not available in this build";
    return nullptr;
}
bool sdl_display_reachable() { return false; }

}  // namespace gamepack
