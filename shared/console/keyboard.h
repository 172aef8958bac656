#pragma once
// The keyboard buffer of the PC: at most 15 keys wait; more are dropped.
#include <cstdint>
#include <deque>
#include <optional>

#include "console/key_codes.h"

namespace gamepack {

// Shift-state flags, low byte of the state word.
enum ShiftFlag : uint16_t {
    kRightShift = 1 << 0,
    kLeftShift = 1 << 1,
    kCtrl = 1 << 2,
    kAlt = 1 << 3,
    kScrollLock = 1 << 4,
    kNumLock = 1 << 5,
    kCapsLock = 1 << 6,
    kInsert = 1 << 7,
};

// One key: a character (ch != 0), or an extended key (ch == 0) with its scan code.
struct Key {
    uint8_t ch = 0;
    uint8_t scan = 0;
    uint16_t shift = 0;  // the shift state that comes with the key (see Keyboard)
    bool operator==(const Key&) const = default;
};

class Keyboard {
  public:
    static constexpr size_t kCapacity = 15;

    // Adds a key; false (and the key dropped) when the buffer is full.
    bool push(Key key);
    std::optional<Key> pop();
    void clear() { keys_.clear(); }
    size_t size() const { return keys_.size(); }
    // The keys waiting, oldest first.
    const std::deque<Key>& waiting() const { return keys_; }

    // Where keys carry their own shift state (the harness), taking a key from the
    // buffer makes its state the current one until the next key is taken. Where the
    // front end knows the real modifiers, it sets the state itself.
    void set_shift_from_keys(bool on) { shift_from_keys_ = on; }
    uint16_t shift_state() const { return shift_; }
    void set_shift_state(uint16_t s) { shift_ = s; }

  private:
    std::deque<Key> keys_;
    uint16_t shift_ = 0;
    bool shift_from_keys_ = false;
};

}  // namespace gamepack
