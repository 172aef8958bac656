#pragma once
// The mouse driver's state, as the front end reports it: present or not, its buttons,
// the pointer in 0-639 by 0-349 and the button bits (bit 0 left, 1 right, 2 middle).
#include <cstdint>

namespace gamepack {

struct MouseDriver {
    bool installed = false;  // a driver answers the reset
    int buttons = 0;         // number of buttons when installed
    int x = 0, y = 0;
    int button_bits = 0;
    bool shown = false;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 349;
};

}  // namespace gamepack
