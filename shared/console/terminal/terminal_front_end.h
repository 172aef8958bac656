#pragma once
// The terminal: ncursesw, text screens only.
#include <memory>
#include <string>

#include "console/frontend.h"

namespace gamepack {

// Takes over the terminal; nullptr with `error` set when it cannot.
std::unique_ptr<FrontEnd> make_terminal_front_end(const std::string& title, std::string& error);

}  // namespace gamepack
