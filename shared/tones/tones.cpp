#include "tones/tones.h"

#include <algorithm>
#include <cmath>

namespace gamepack {

namespace {

constexpr double kTicksPerSecond = 18.2;
constexpr double kSilentFromHz = 20000.0;
// About an hour: the longest tone a caller can ask for.
constexpr double kMaxTicks = 65535.0;

// How long before its notes end a foreground call returns in real time: a program
// that wakes up to this late still joins its next note to them. Nothing sounds early
// for it; the next note is queued after the ones before it.
constexpr int64_t kRealTimeAheadUs = 20'000;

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
        // In real time the call returns a little before its notes end, so that the next
        // note joins them back to back even when the program wakes late; the device
        // plays far enough behind the machine's time that they have not been heard yet.
        const int64_t end = pc_.sound().end_us();
        pc_.wait_until_us(pc_.clock().virtual_time() ? end : end - kRealTimeAheadUs);
        forget_finished();
    }
}

}  // namespace gamepack
