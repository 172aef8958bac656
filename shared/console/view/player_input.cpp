/*
 * Turns key, text, modifier and pointer readings into input events for the machine, holding back a
 * shift state or pointer visibility that has not changed. key() does not check for a kept report
 * itself, so reaches_program() has to be asked first.
 */
#include "console/view/player_input.h"

#include <limits>

#include "console/cp437.h"
#include "console/machine.h"

namespace gamepack::view {

bool PlayerInput::reaches_program(bool modifier) {
    if (!keeping_report_) return true;
    // Once set it stays set, so a modifier pressed after the ending key cannot undo it.
    report_key_ = report_key_ || !modifier;
    return false;
}

void PlayerInput::key(Machine& pc, const Key& key) {
    if (key.ch == 0 && key.scan == scan::kIns) insert_ = !insert_;
    pc.input(InputEvent::key_press(key));
}

void PlayerInput::text(Machine& pc, char32_t character) {
    const int code = character != 0 ? unicode_to_cp437(character) : -1;
    if (code > 0 && code <= 255 && !keeping_report_)
        pc.input(InputEvent::key_press(Key{static_cast<uint8_t>(code), 0, 0}));
}

void PlayerInput::held(Machine& pc, const HeldKeys& keys) {
    HeldKeys with_insert = keys;
    // Whatever insert state the caller passed is replaced by the one key() toggles.
    with_insert.insert = insert_;
    const uint16_t s = shift_state(with_insert);
    if (s == shift_sent_) return;
    shift_sent_ = s;
    pc.input(InputEvent::shift_state(s));
}

void PlayerInput::pointer(Machine& pc, const Layout& layout, int x, int y, int buttons) {
    int px = 0, py = 0;
    to_picture(layout, x, y, px, py);
    pc.input(InputEvent::pointer(px, py, buttons));
}

std::optional<bool> PlayerInput::pointer_change(const Machine& pc) {
    // The pack's menu shows the pointer whatever the program says.
    const bool shown = pc.mouse_state().shown || pc.menu_open();
    if (shown == pointer_shown_) return std::nullopt;
    pointer_shown_ = shown;
    return shown;
}

void PlayerInput::keep_report(Machine& pc) {
    keeping_report_ = true;
    try {
        // With the largest deadline, the wait ends through report_key_, which reaches_program()
        // sets while events are pumped, or through ProgramExit.
        pc.wait_until_us(std::numeric_limits<int64_t>::max(), [this] { return report_key_; });
    } catch (const ProgramExit&) {
        // closed
    }
}

}  // namespace gamepack::view
