// Placeholder until the terminal front end is built.
#include "console/terminal/terminal_front_end.h"

namespace gamepack {

std::unique_ptr<FrontEnd> make_terminal_front_end(const std::string&, std::string& error) {
    error = "GAMEPACK_VIDEO=terminal: the terminal front end is not available in this build";
    return nullptr;
}

}  // namespace gamepack
