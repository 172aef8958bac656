#pragma once
// The mouse driver of the PC: present or not, its buttons, the pointer kept inside the
// range the program set, the button bits (bit 0 left, 1 right, 2 middle), and what it
// counted of presses and releases. The front ends report the hand through
// Machine::input; the program reaches the driver through its functions (call).
#include <array>
#include <cstdint>

namespace gamepack {

struct MouseDriver {
    bool installed = false;  // a driver answers the reset
    int buttons = 0;         // number of buttons when installed
    int x = 0, y = 0;
    int button_bits = 0;
    bool shown = false;
    int min_x = 0, max_x = 639, min_y = 0, max_y = 349;
    // Per button (0 left, 1 right, 2 middle): presses and releases since the program
    // last asked, and where the pointer was at the latest of each.
    std::array<int, 3> presses{}, releases{};
    std::array<int, 3> press_x{}, press_y{}, release_x{}, release_y{};
    // Counts every move of the pointer and every change of the buttons.
    uint64_t activity = 0;

    // The hand moved the pointer to (px, py) with `bits` held. The pointer stops at the
    // edges of the range. True when the pointer moved or a button changed.
    bool hand(int px, int py, int bits);

    // Driver function ax with its registers (0 reset, 1 show, 2 hide, 3 state, 4 move,
    // 5 press data, 6 release data, 7 and 8 the horizontal and vertical range); others
    // do nothing. True when what the pointer shows changed.
    bool call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx);

  private:
    int clamp_x(int v) const;
    int clamp_y(int v) const;
};

}  // namespace gamepack
