// Key input: the key poll, the last waiting key, a key from a set, the yes/no
// question, the shift state, the timed wait and the keyboard repeat rate.
#include <algorithm>

#include "library.h"
#include "modules/basic.h"

namespace gamepack {

namespace {

using namespace keycode;

// What a click stands for, by the buttons held (bit 0 left, 1 right, 2 middle).
void map_click(int bits, int16_t& code, int16_t& upper) {
    switch (bits) {
        case 1:  // left: Enter, "Y"
            code = kEnter, upper = 'Y';
            break;
        case 2:  // right: space, "N"
            code = kSpace, upper = 'N';
            break;
        case 3:  // both: Esc
            code = kEsc, upper = kEsc;
            break;
        case 4:  // middle: Enter, "X"
            code = kEnter, upper = 'X';
            break;
        default:
            code = 0, upper = kNoKeyUpper;
            break;
    }
}

}  // namespace

int Library::mouse_bits() {
    int16_t ax = 3, bx = 0, cx = 0, dx = 0;
    MOUSECALL(ax, bx, cx, dx);
    return bx & 7;
}

void Library::mouse_key(int16_t& code, int16_t& upper) {
    int16_t left = 0, middle = 0, right = 0, state = 0;
    if (variant == LibraryVariant::kKravidon) {
        // MOUSEBUTTONS reports each press once, as the chord held during it.
        MOUSEBUTTONS(left, middle, right, state);
        map_click(state & 7, code, upper);
        return;
    }
    // Rollgrid's poll: a click is the step from no button down to some button down;
    // a second button within a quarter second makes it Esc.
    MOUSEBUTTONS(left, middle, right, state);
    const int first = state & 7;
    if (mouse_previous_ != 0 || first == 0) {
        mouse_previous_ = first;
        return;
    }
    map_click(first, code, upper);
    int combined = first;
    if (code != keycode::kEsc) {
        DELAY(in(Fixed::from_raw(2500)));
        MOUSEBUTTONS(left, middle, right, state);
        combined |= state & 7;
        if ((combined & 3) == 3) code = keycode::kEsc, upper = keycode::kEsc;
    }
    mouse_previous_ = combined;
}

void Library::GETKEY(std::string& key, int16_t& code, int16_t& upper, int16_t& digit) {
    key = pc.inkey();
    if (key.empty()) {
        digit = 0;
        code = 0;
        upper = keycode::kNoKeyUpper;
        if (shared.MOUSEPRESENT == 0) return;
        mouse_key(code, upper);
        key = std::string(1, static_cast<char>(upper));
        return;
    }
    if (key.size() == 1) {
        code = static_cast<unsigned char>(key[0]);
        if (code >= '0' && code <= '9') digit = static_cast<int16_t>(code - '0');
        if (code > 26) upper = code;
        if (upper >= 97 && upper <= 122) upper = static_cast<int16_t>(upper - 32);
        return;
    }
    key = key.substr(1, 1);
    code = keycode::extended(static_cast<uint8_t>(key[0]));
}

void Library::LASTKEY(std::string& key, int16_t& code, int16_t& upper, int16_t& digit) {
    std::string last_key;
    int16_t last_code = 0, last_upper = 0, last_digit = 0;
    std::string k;
    int16_t c = 0, u = 0, d = 0;
    for (;;) {
        GETKEY(k, c, u, d);
        if (c == 0) break;
        last_key = k, last_code = c, last_upper = u, last_digit = d;
    }
    key = last_key, code = last_code, upper = last_upper, digit = last_digit;
}

void Library::KEYFROM(std::string& key, int16_t& code, int16_t& upper, int16_t& digit) {
    const std::string allowed = key.size() > 1 ? basic::upper(key) : std::string();
    for (;;) {
        GETKEY(key, code, upper, digit);
        int hit = code;
        if (hit > 0) {
            key = std::string(1, static_cast<char>(upper));
            if (!allowed.empty()) {
                const size_t at = allowed.find(key[0]);
                hit = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
            }
        }
        if (hit > 0 || code == keycode::kEnter || code == keycode::kEsc) break;
    }
    // An extended key is accepted only when any key goes; its text is not a character
    // of its own, so it is not echoed.
    if (code > keycode::kEsc && code <= keycode::kExtended) pc.print(key);
}

void Library::YESNO(std::string& answer, int16_t& upper, int16_t& code) {
    pc.print(answer == "N" ? " (y/N)?   " : " (Y/n)?   ");
    pc.locate(std::nullopt, pc.pos() - 2, 1);
    int16_t digit = 0;
    do {
        GETKEY(answer, code, upper, digit);
    } while (upper != 'N' && upper != 'Y' && code != keycode::kEnter && code != keycode::kEsc);
    answer = std::string(1, static_cast<char>(upper));
    if (code > keycode::kEsc) pc.print(answer);
}

void Library::SHIFTSTATE(int16_t& state) {
    state = static_cast<int16_t>(pc.shift_state());
}

Fixed Library::read_timer() {
    return Fixed::from_double(pc.timer());
}

Fixed Library::wait_timer_distance(Fixed start, Fixed seconds, int64_t& early) {
    constexpr int64_t kDayRaw = int64_t{86400} * Fixed::kScale;
    constexpr int64_t kHundredthRaw = Fixed::kScale / 100;
    for (;;) {
        const Fixed now = read_timer();
        if (abs(now - start) >= seconds) return now;
        // The reading that satisfies the test comes either at start + seconds (rounded
        // up to the timer's hundredths) or, at the latest, when the timer wraps at
        // midnight and the difference becomes large.
        int64_t target_raw = kDayRaw;
        if (now >= start) {
            const int64_t want = (start + seconds).raw();
            target_raw =
                std::min(kDayRaw, (want + kHundredthRaw - 1) / kHundredthRaw * kHundredthRaw);
        }
        const int64_t wait_us = std::max<int64_t>((target_raw - now.raw()) * 100, 1);
        early += (wait_us + 999) / 1000;
        pc.wait_until_us(pc.now_us() + wait_us);
    }
}

void Library::DELAY(Fixed& seconds) {
    int64_t early = 0;
    wait_timer_distance(read_timer(), seconds, early);
}

void Library::TYPEMATIC(int16_t& rate) {
    pc.clear_keys();
    DELAY(in(Fixed::from_raw(5000)));
    // There is no keyboard controller to send the rate to: take the failure path.
    int16_t width = shared.SCREENWIDTH, row = 24, upper = 0;
    float sound = 2, scheme = 5;
    std::string message = "< Sorry!  Unable to use non-standard keyboard! >";
    FLASHMSG(width, message, row, upper, sound, scheme);
    rate = 44;
}

}  // namespace gamepack
