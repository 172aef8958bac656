/*
 * Keeps the state of a three-button mouse and answers the program's numbered driver calls from it.
 * Outside movement and buttons arrive through hand(), which turns button changes into counts per
 * button; call() reads those counts later, so a click that starts and ends between two calls is
 * still found. Both work on the same position and range, so limits set through functions 7 and 8
 * bind every later hand().
 */
#include "console/mouse.h"

#include <algorithm>

namespace gamepack {

int MouseDriver::clamp_x(int v) const {
    // std::clamp is undefined when the upper bound lies below the lower; the inner max makes such
    // a range collapse to min_x.
    return std::clamp(v, min_x, std::max(min_x, max_x));
}

int MouseDriver::clamp_y(int v) const {
    return std::clamp(v, min_y, std::max(min_y, max_y));
}

bool MouseDriver::hand(int px, int py, int bits) {
    const int nx = clamp_x(px), ny = clamp_y(py);
    bits &= 7;
    // Compared before x and y are overwritten, and after clamping, so pushing against the edge of
    // the range is no change.
    const bool changed = nx != x || ny != y || bits != button_bits;
    x = nx;
    y = ny;
    for (int b = 0; b < 3; ++b) {
        const int bit = 1 << b;
        // Only edges count, against the old button_bits, which must therefore stay untouched until
        // the loop ends. Going from bits 1 to 2 adds a release of button 0 and a press of button
        // 1, both at the new position.
        if ((bits & bit) && !(button_bits & bit)) {
            ++presses[b];
            press_x[b] = x, press_y[b] = y;
        } else if (!(bits & bit) && (button_bits & bit)) {
            ++releases[b];
            release_x[b] = x, release_y[b] = y;
        }
    }
    button_bits = bits;
    if (changed) ++activity;
    return changed;
}

bool MouseDriver::call(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    bool picture = false;
    switch (ax) {
        case 0:
            if (installed) {
                ax = -1;
                bx = static_cast<int16_t>(buttons);
                // Read before shown is cleared: a reset reports a change only if it hides a
                // visible pointer.
                picture = shown;
                shown = false;
                min_x = 0, max_x = 639, min_y = 0, max_y = 349;
                presses = releases = {};
            } else {
                ax = 0;
                bx = 0;
            }
            break;
        case 1:
            picture = !shown;
            shown = true;
            break;
        case 2:
            picture = shown;
            shown = false;
            break;
        case 3:
            bx = static_cast<int16_t>(button_bits);
            cx = static_cast<int16_t>(x);
            dx = static_cast<int16_t>(y);
            break;
        case 4:
            x = clamp_x(cx);
            y = clamp_y(dx);
            picture = shown;
            break;
        case 5:
        case 6: {
            // Presses (5) or releases (6) of button bx since it was last asked, and
            // where the pointer was at the latest of them.
            if (bx < 0 || bx > 2) {
                ax = static_cast<int16_t>(button_bits);
                bx = cx = dx = 0;
                break;
            }
            const int b = bx;
            // The references are bound while ax still holds the function number; the button state
            // overwrites it below.
            auto& count = ax == 5 ? presses : releases;
            const auto& at_x = ax == 5 ? press_x : release_x;
            const auto& at_y = ax == 5 ? press_y : release_y;
            ax = static_cast<int16_t>(button_bits);
            // Capped to fit the signed 16-bit register.
            bx = static_cast<int16_t>(std::min(count[b], 0x7fff));
            cx = static_cast<int16_t>(at_x[b]);
            dx = static_cast<int16_t>(at_y[b]);
            // Only the button asked about starts again from zero.
            count[b] = 0;
            break;
        }
        case 7:  // the pointer is brought into a new range at once
            // The limits may come in either order: cx 500 and dx 100 give 100 to 500, and a
            // pointer at 50 moves to 100.
            min_x = std::min(cx, dx), max_x = std::max(cx, dx);
            x = clamp_x(x);
            break;
        case 8:
            min_y = std::min(cx, dx), max_y = std::max(cx, dx);
            y = clamp_y(y);
            break;
        default:
            break;
    }
    return picture;
}

}  // namespace gamepack
