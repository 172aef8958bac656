#pragma once
// What a front end (or a test) hands the virtual PC from the outside world: a key, the
// shift state, the pointer with its buttons, or a request to close. Every piece of
// input reaches the machine as one of these, through Machine::input.
#include <cstdint>

#include "console/keyboard.h"

namespace gamepack {

struct InputEvent {
    enum class Kind : uint8_t {
        kKey,      // a key enters the keyboard buffer
        kShift,    // the shift-state word, where the front end knows the real modifiers
        kPointer,  // the pointer at (x, y) on the 640x350 picture with its button bits
        kClose,    // the player closed the window or broke off the program
    };
    Kind kind = Kind::kKey;
    Key key{};
    uint16_t shift = 0;
    int x = 0, y = 0;
    int buttons = 0;  // bit 0 left, 1 right, 2 middle

    static InputEvent key_press(Key k) { return InputEvent{Kind::kKey, k}; }
    static InputEvent shift_state(uint16_t s) { return InputEvent{Kind::kShift, {}, s}; }
    static InputEvent pointer(int px, int py, int button_bits) {
        return InputEvent{Kind::kPointer, {}, 0, px, py, button_bits};
    }
    static InputEvent close() { return InputEvent{Kind::kClose}; }
};

// What a front end's input can do: whether it has a mouse (and its buttons), and
// whether its keys carry their own shift state (a script or a terminal) or it reports
// the real modifiers as they change (a window).
struct InputCaps {
    int mouse_buttons = 0;  // 0: no mouse driver answers
    bool keys_carry_shift = true;
};

}  // namespace gamepack
