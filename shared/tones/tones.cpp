#include "tones/tones.h"

#include <algorithm>
#include <cmath>

namespace gamepack {

namespace {

constexpr double kTicksPerSecond = 18.2;
constexpr double kSilentFromHz = 20000.0;
// About an hour: the longest tone a caller can ask for.
constexpr double kMaxTicks = 65535.0;

constexpr double kBeepHz = 800.0;
constexpr int64_t kBeepUs = 250'000;

}  // namespace

Tones::Tones(Machine& pc) : pc_(pc) {}

void Tones::sound(double freq_hz, double duration_ticks) {
    if (!(duration_ticks > 0)) duration_ticks = 0;  // negative and NaN lengths are nothing
    duration_ticks = std::min(duration_ticks, kMaxTicks);
    const bool audible = freq_hz > 0 && freq_hz < kSilentFromHz;
    const int64_t duration_us = std::llround(duration_ticks * 1e6 / kTicksPerSecond);
    queue(Note{audible ? freq_hz : 0.0, duration_us, 0});
    settle();
}

void Tones::play(std::string_view music) {
    // A mode command takes effect for the whole string; the queue limit applies to
    // each note as it joins.
    const std::vector<Note> notes = parse_music(music, state_);
    for (const Note& note : notes) queue(note);
    settle();
}

void Tones::beep() {
    queue(Note{kBeepHz, kBeepUs, 0});
    settle();
}

int Tones::waiting_notes() {
    forget_finished();
    return static_cast<int>(note_ends_us_.size());
}

void Tones::forget_finished() {
    const int64_t now = pc_.now_us();
    while (!note_ends_us_.empty() && note_ends_us_.front() <= now) note_ends_us_.pop_front();
}

void Tones::queue(const Note& note) {
    if (note.sound_us <= 0 && note.gap_us <= 0) return;
    if (state_.background) {
        forget_finished();
        while (static_cast<int>(note_ends_us_.size()) >= kQueueNotes) {
            pc_.wait_until_us(note_ends_us_.front());
            forget_finished();
        }
    }
    SoundTimeline& voice = pc_.sound();
    const int64_t now = pc_.now_us();
    int64_t end = now;
    if (note.sound_us > 0) {
        end = voice.append(now, note.freq_hz, note.sound_us) + note.sound_us;
    }
    if (note.gap_us > 0) end = voice.append(now, 0.0, note.gap_us) + note.gap_us;
    note_ends_us_.push_back(end);
}

void Tones::settle() {
    if (!state_.background) {
        pc_.wait_until_us(pc_.sound().end_us());
        forget_finished();
    }
}

}  // namespace gamepack
