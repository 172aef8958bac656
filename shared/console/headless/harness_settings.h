#pragma once
// The harness variables (GAMEPACK_*), read and checked before a program starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "console/clock.h"
#include "console/frontend.h"
#include "console/headless/key_script.h"
#include "console/recording.h"
#include "console/save_file.h"

namespace gamepack {

struct HarnessSettings {
    enum class Video { kAuto, kSdl, kTerminal, kWeb, kHeadless };
    Video video = Video::kAuto;                                   // GAMEPACK_VIDEO
    bool virtual_time = true;                                     // GAMEPACK_TIME
    int64_t start_of_day_us = 12LL * 3600 * 1'000'000;            // GAMEPACK_CLOCK
    CivilDate date{1990, 1, 1};                                   // GAMEPACK_DATE
    DisplayCaps caps;                                             // GAMEPACK_DISPLAY
    KeyScript script;                                             // GAMEPACK_KEYS
    int64_t tail_us = 5'000'000;                                  // GAMEPACK_TAIL
    int64_t max_us = 36'000LL * 1'000'000;                        // GAMEPACK_MAX_SECONDS
    std::string screen_path, png_path, sound_log_path, wav_path;  // outputs; empty: none
    std::string record_path;                                      // GAMEPACK_RECORD
    std::string printer_path;  // GAMEPACK_PRINTER: where printed pages go; empty: no printer
    // GAMEPACK_REPLAY: the recording read, which makes the run headless and virtual, on
    // the display, mouse, clock and date the recording names; the key script is unused.
    std::shared_ptr<const Tape> replay;
    int64_t replay_until = 0;  // GAMEPACK_REPLAY_UNTIL: stop after this event (0: never)
    // GAMEPACK_LOAD: the save read; the program starts from it, on the display, mouse,
    // clock and date of its tape, and the key script runs from the moment it was made.
    std::shared_ptr<const Save> load;
    std::shared_ptr<const Tape> load_tape;  // its tape, read
};

// The value of an environment variable; nothing when unset.
using Environment = std::function<std::optional<std::string>(const char* name)>;
// The process's own environment.
Environment process_environment();

// Reads every harness variable (an empty value counts as unset). On a value that
// cannot be taken returns false with `error` naming the variable.
bool read_harness_settings(const Environment& env, HarnessSettings& settings, std::string& error);

// "HH:MM:SS" or "HH:MM:SS.hh" to microseconds since midnight.
std::optional<int64_t> parse_time_of_day(const std::string& text);
// "MM-DD-YYYY", a real calendar date.
std::optional<CivilDate> parse_date(const std::string& text);

}  // namespace gamepack
