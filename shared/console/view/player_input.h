#pragma once
// What the window and the page hand the machine from the player's keyboard and
// pointer, once each has read its own events and named its keys in the PC's terms
// (console/pc_keys.h): the keys, Ins turning the PC's insert state over; the shift
// state from the modifiers and locks really held; the pointer from window pixels to the
// picture; and the wait that keeps a failure report on the screen until a key.
#include <cstdint>
#include <optional>

#include "console/keyboard.h"
#include "console/pc_keys.h"
#include "console/view/view.h"

namespace gamepack {
class Machine;
}

namespace gamepack::view {

class PlayerInput {
  public:
    // `pointer_shown`: whether the front end shows its pointer before the program says.
    explicit PlayerInput(bool pointer_shown) : pointer_shown_(pointer_shown) {}

    // A key went down: whether it goes on to the program. While a failure report is
    // kept on the screen it does not, and a key that is not a `modifier` (Shift, Ctrl,
    // Alt, a lock) ends the wait.
    bool reaches_program(bool modifier);

    // A key for the program.
    void key(Machine& pc, const Key& key);
    // A character the player typed: the PC's character where CP437 has one; nothing for
    // the others, nor while a failure report is kept.
    void text(Machine& pc, char32_t character);

    // The modifiers and locks held now: the machine is told the PC's shift state (the
    // insert state with it) whenever it changes.
    void held(Machine& pc, const HeldKeys& keys);

    // The pointer at pixel (x, y) of the window laid out as `layout`, with the `buttons`
    // held (bit 0 left, 1 right, 2 middle): on the picture, clamped to it.
    void pointer(Machine& pc, const Layout& layout, int x, int y, int buttons);
    // Whether the pointer is to show, when the program (or the pack's menu, opening or
    // closing) has changed that since the last call; nothing otherwise.
    std::optional<bool> pointer_change(const Machine& pc);
    // Whether the pointer shows, as the last change left it.
    bool pointer_shown() const { return pointer_shown_; }

    // A failure report is on the screen: it stays there until a key that is not a
    // modifier, or until the player closes the window (leaves the page). The machine's
    // wait pumps the front end meanwhile.
    void keep_report(Machine& pc);

  private:
    bool insert_ = false;
    uint16_t shift_sent_ = 0;  // the shift state last handed to the machine
    bool pointer_shown_;
    bool keeping_report_ = false;
    bool report_key_ = false;
};

}  // namespace gamepack::view
