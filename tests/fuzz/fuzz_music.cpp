// Music strings from anywhere: parsing never crashes or hangs, and every note it
// gives can be sounded (finite pitch, lengths within what the language can say).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tones/music.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view music(reinterpret_cast<const char*>(data), size);
    // The longest note: a whole note at the slowest tempo, dotted without end.
    constexpr int64_t kLongestUs = 2 * 4 * 60 * 1'000'000 / 32 + 1;
    gamepack::MusicState state;
    // Twice over, so the second pass starts from whatever the first left behind.
    for (int pass = 0; pass < 2; ++pass) {
        const auto notes = gamepack::parse_music(music, state);
        check(notes.size() <= size);
        for (const gamepack::Note& n : notes) {
            check(std::isfinite(n.freq_hz) && n.freq_hz >= 0 && n.freq_hz < 4000);
            check(n.sound_us >= 0 && n.gap_us >= 0 && n.sound_us + n.gap_us <= kLongestUs);
            check(n.sound_us + n.gap_us > 0);
        }
        check(state.tempo >= 32 && state.tempo <= 255);
        check(state.length >= 1 && state.length <= 64);
        check(state.octave >= 0 && state.octave <= 6);
        check(state.articulation > 0 && state.articulation <= 1);
    }
    return 0;
}
