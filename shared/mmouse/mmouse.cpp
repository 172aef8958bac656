// The mouse interface: the driver functions behind the procedures the games call.
#include <algorithm>

#include "library.h"

namespace gamepack {

namespace {
// Button presses are read as a chord over this many polls at a time, one every
// 50 microseconds, so a second button pressed a moment after the first joins it.
constexpr int kChordPolls = 200;
constexpr int64_t kChordPollUs = 50;
}  // namespace

void Library::MOUSECALL(int16_t& ax, int16_t& bx, int16_t& cx, int16_t& dx) {
    pc.mouse_call(ax, bx, cx, dx);
}

void Library::MOUSEINIT(int16_t& present) {
    if (!mouse_checked_ && !pc.mouse_driver_installed()) {
        present = 0;
        mouse_checked_ = true;
        return;
    }
    if (mouse_checked_ && present == 0) return;
    int16_t ax = 0, bx = 0, cx = 0, dx = 0;
    MOUSECALL(ax, bx, cx, dx);
    if (!mouse_checked_) {
        if (ax != 0) present = bx;
        mouse_checked_ = true;
    }
}

void Library::MOUSEBUTTONS(int16_t& left, int16_t& middle, int16_t& right, int16_t& state) {
    if (variant == LibraryVariant::kRollgrid) {
        const int bits = mouse_bits();
        state = static_cast<int16_t>(bits);
        const auto edge = [&](int bit) {
            const bool down = (bits & bit) != 0, was = (buttons_previous_ & bit) != 0;
            return static_cast<int16_t>(down && !was ? 1 : 0);
        };
        left = edge(1);
        middle = edge(4);
        right = edge(2);
        buttons_previous_ = bits;
        return;
    }
    left = middle = right = state = 0;
    if (buttons_armed_) {
        int chord = 0;
        int bits = mouse_bits();
        while (bits != 0) {
            // A round of polls lasts its 200 polls' time: in real time, where a wait
            // of 50 microseconds takes longer, fewer polls fill the same round, so a
            // click is reported as soon as in virtual time.
            const int64_t round_end = pc.now_us() + kChordPolls * kChordPollUs;
            for (int i = 0; i < kChordPolls && pc.now_us() < round_end; ++i) {
                pc.wait_until_us(std::min(round_end, pc.now_us() + kChordPollUs));
                bits = mouse_bits();
                chord |= bits;
            }
            if (bits == chord || bits == 0) break;
        }
        left = static_cast<int16_t>(chord & 1);
        right = static_cast<int16_t>((chord >> 1) & 1);
        middle = static_cast<int16_t>((chord >> 2) & 1);
        state = static_cast<int16_t>(chord);
        buttons_armed_ = false;
    }
    if (mouse_bits() == 0) buttons_armed_ = true;
}

void Library::MOUSEPOS(int16_t& horizontal, int16_t& vertical) {
    int16_t ax = 3, bx = 0;
    MOUSECALL(ax, bx, horizontal, vertical);
}

void Library::MOUSEMOVE(int16_t& horizontal, int16_t& vertical) {
    int16_t ax = 4, bx = 0, cx = horizontal, dx = vertical;
    MOUSECALL(ax, bx, cx, dx);
}

void Library::MOUSELIMITS(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right) {
    int16_t ax = 7, bx = 0, cx = left, dx = right;
    MOUSECALL(ax, bx, cx, dx);
    ax = 8, bx = 0, cx = top, dx = bottom;
    MOUSECALL(ax, bx, cx, dx);
}

void Library::MOUSESHOW() {
    if (shared.MOUSESHOWN != 0 || shared.MOUSEPRESENT == 0) return;
    int16_t ax = 1, bx = 0, cx = 0, dx = 0;
    MOUSECALL(ax, bx, cx, dx);
    shared.MOUSESHOWN = 1;
}

void Library::MOUSEHIDE() {
    if (!(shared.MOUSEPRESENT > 0 && shared.MOUSESHOWN > 0)) return;
    int16_t ax = 2, bx = 0, cx = 0, dx = 0;
    MOUSECALL(ax, bx, cx, dx);
    shared.MOUSESHOWN = 0;
}

}  // namespace gamepack
