#pragma once
// The PC's codes for the keys of a modern keyboard that bring no text: Enter, Esc,
// Backspace, Tab, the cursor and editing keys (and their twins on the numeric keypad),
// F1 to F10 with Shift, Ctrl or Alt, and Ctrl+letter. The window and the page name
// their keys in their own terms and map them onto these.
#include <cstdint>
#include <optional>

#include "console/keyboard.h"

namespace gamepack {

enum class PcKey : uint8_t {
    kEnter,
    kEsc,
    kBackspace,
    kTab,
    kUp,
    kDown,
    kLeft,
    kRight,
    kHome,
    kEnd,
    kPgUp,
    kPgDn,
    kIns,
    kDel,
    kF1,  // F2 to F10 follow in order
    kF10 = kF1 + 9,
};

// The function key F1 + n, n from 0 to 9.
constexpr PcKey function_key(int n) {
    return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n);
}

// The modifiers held with a key.
struct Modifiers {
    bool shift = false, ctrl = false, alt = false;
};

// What the PC reads for `key` with `held` down: Ctrl+Enter and Ctrl+Backspace their
// own characters, Shift+Tab its scan code, the cursor and editing keys their Ctrl
// codes with Ctrl, a function key its Alt, Ctrl or Shift code (in that order).
Key pc_key(PcKey key, Modifiers held);

// The shift keys, Ctrl, Alt and the locks as a modern keyboard holds them, and the
// PC's insert state.
struct HeldKeys {
    bool right_shift = false, left_shift = false, ctrl = false, alt = false;
    bool scroll_lock = false, num_lock = false, caps_lock = false, insert = false;
};

// Which bits of a front end's own word of modifiers stand for each key held.
struct ModifierBits {
    unsigned right_shift, left_shift, ctrl, alt, scroll_lock, num_lock, caps_lock;
};
// What a front end's word of modifiers holds (the insert state is not among them).
HeldKeys held_keys(unsigned modifiers, const ModifierBits& bits);

// The PC's shift-state word for what is held.
uint16_t shift_state(const HeldKeys& held);
// The modifiers among what is held (either Shift key is Shift).
Modifiers modifiers_of(const HeldKeys& held);

// Ctrl+letter, by the letter of the player's layout (either case): the codes 1 to 26.
// Nothing for another character, without Ctrl, or with Alt.
std::optional<Key> ctrl_letter(char32_t letter, Modifiers held);

}  // namespace gamepack
