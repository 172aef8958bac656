/*
 * Hands out keys in the order they came; a key taken may also set the current shift state.
 */
#include "console/keyboard.h"

namespace gamepack {

bool Keyboard::push(Key key) {
    if (keys_.size() >= kCapacity) return false;
    keys_.push_back(key);
    return true;
}

std::optional<Key> Keyboard::pop() {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    if (shift_from_keys_) shift_ = key.shift;
    return key;
}

}  // namespace gamepack
