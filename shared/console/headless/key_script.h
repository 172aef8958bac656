#pragma once
// The harness's key script: keys, texts, mouse moves and screen snaps, each at a
// machine time. Tokens are separated by blanks and line ends; '#' starts a comment.
//
//   "text"         types each character (UTF-8, turned into CP437); \" and \\ escape
//   <Name>         one named key: <Enter> <Esc> <Tab> <S-Tab> <BS> <Space> <Up> ...
//                  (<F11> opens the pack's menu)
//   wait SECONDS   the next event comes that long after the one before (waits add up)
//   mouse X Y B    pointer to (X, Y) on the 640x350 screen with button bits B
//   snap PATH      writes a screen dump at that moment
//   save PATH      writes a save of the program's game as at that moment
//
// Without a wait, an event comes 0.1 s after the one before it (the first, 0.1 s
// after the start). A wait at the end moves the script's end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keyboard.h"

namespace gamepack {

struct ScriptEvent {
    enum class Kind { kKey, kMouse, kSnap, kSave };
    int64_t at_us = 0;
    Kind kind = Kind::kKey;
    Key key;                        // kKey
    int x = 0, y = 0, buttons = 0;  // kMouse
    std::string path;               // kSnap, kSave
};

struct KeyScript {
    std::vector<ScriptEvent> events;  // in order of time
    int64_t end_us = 0;               // the last event, or later after a trailing wait
    bool has_mouse = false;
};

// The key of a name between angle brackets (without them), or nothing when unknown.
std::optional<Key> named_key(std::string_view name);

// A plain non-negative decimal number of seconds ("2", "0.25", ".5") to
// microseconds; digits beyond the sixth decimal are dropped.
std::optional<int64_t> parse_seconds_us(std::string_view text);

// Parses a script; on a malformed one returns false with `error` naming the line.
bool parse_key_script(std::string_view text, KeyScript& script, std::string& error);

}  // namespace gamepack
