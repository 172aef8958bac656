/*
 * Turns a front end's keys and modifier word into the Key values and the shift-state word of the
 * PC. The word goes through held_keys into a HeldKeys, from which shift_state packs the PC's bits
 * and modifiers_of takes the three flags that pc_key and ctrl_letter choose codes by. No function
 * here keeps state between calls.
 */
#include "console/pc_keys.h"

namespace gamepack {

namespace {

// The cursor and editing keys: the PC's plain scan code, and the Ctrl one.
struct CursorCodes {
    PcKey key;
    uint8_t plain, with_ctrl;
};
constexpr CursorCodes kCursorCodes[] = {
    {PcKey::kUp, scan::kUp, scan::kCtrlUp},       {PcKey::kDown, scan::kDown, scan::kCtrlDown},
    {PcKey::kLeft, scan::kLeft, scan::kCtrlLeft}, {PcKey::kRight, scan::kRight, scan::kCtrlRight},
    {PcKey::kHome, scan::kHome, scan::kCtrlHome}, {PcKey::kEnd, scan::kEnd, scan::kCtrlEnd},
    {PcKey::kPgUp, scan::kPgUp, scan::kCtrlPgUp}, {PcKey::kPgDn, scan::kPgDn, scan::kCtrlPgDn},
    {PcKey::kIns, scan::kIns, scan::kCtrlIns},    {PcKey::kDel, scan::kDel, scan::kCtrlDel},
};

constexpr Key character(uint8_t ch) {
    return Key{ch, 0, 0};
}
// The zero ch marks a key known by its scan code: KeyReading::text then gives the program two
// bytes, a zero and the code.
constexpr Key extended(uint8_t scan_code) {
    return Key{0, scan_code, 0};
}

}  // namespace

Key pc_key(PcKey key, Modifiers held) {
    switch (key) {
        case PcKey::kEnter:
            return character(held.ctrl ? chr::kCtrlEnter : chr::kEnter);
        case PcKey::kEsc:
            return character(chr::kEsc);
        case PcKey::kBackspace:
            return character(held.ctrl ? chr::kCtrlBackspace : chr::kBackspace);
        case PcKey::kTab:
            return held.shift ? extended(scan::kShiftTab) : character(chr::kTab);
        default:
            break;
    }
    for (const CursorCodes& c : kCursorCodes)
        if (c.key == key) return extended(held.ctrl ? c.with_ctrl : c.plain);
    // Whatever is left is taken as a function key, so a new PcKey needs a case or a table row
    // above. Codes count up from F1's: F3 has n = 2 and gets base + 2.
    const int n = static_cast<int>(key) - static_cast<int>(PcKey::kF1);
    const int base = held.alt     ? scan::kAltF1
                     : held.ctrl  ? scan::kCtrlF1
                     : held.shift ? scan::kShiftF1
                                  : scan::kF1;
    return extended(static_cast<uint8_t>(base + n));
}

std::optional<Key> ctrl_letter(char32_t letter, Modifiers held) {
    if (!held.ctrl || held.alt) return std::nullopt;
    if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    if (letter < 'a' || letter > 'z') return std::nullopt;
    // 'C' has been folded to 'c' (99) by now, and 99 - 97 + 1 gives code 3.
    return character(static_cast<uint8_t>(letter - 'a' + 1));
}

// A mask of several bits counts as held when at least one of them is set. The insert flag stays
// false until the caller sets it.
HeldKeys held_keys(unsigned modifiers, const ModifierBits& bits) {
    HeldKeys held;
    held.right_shift = (modifiers & bits.right_shift) != 0;
    held.left_shift = (modifiers & bits.left_shift) != 0;
    held.ctrl = (modifiers & bits.ctrl) != 0;
    held.alt = (modifiers & bits.alt) != 0;
    held.scroll_lock = (modifiers & bits.scroll_lock) != 0;
    held.num_lock = (modifiers & bits.num_lock) != 0;
    held.caps_lock = (modifiers & bits.caps_lock) != 0;
    return held;
}

uint16_t shift_state(const HeldKeys& held) {
    uint16_t s = 0;
    if (held.right_shift) s |= kRightShift;
    if (held.left_shift) s |= kLeftShift;
    if (held.ctrl) s |= kCtrl;
    if (held.alt) s |= kAlt;
    if (held.scroll_lock) s |= kScrollLock;
    if (held.num_lock) s |= kNumLock;
    if (held.caps_lock) s |= kCapsLock;
    if (held.insert) s |= kInsert;
    return s;
}

Modifiers modifiers_of(const HeldKeys& held) {
    return Modifiers{held.left_shift || held.right_shift, held.ctrl, held.alt};
}

}  // namespace gamepack
