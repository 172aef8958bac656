#pragma once
// The one voice of the PC: single tones, the beep and music strings, queued on the
// machine's timeline. In foreground mode a call returns when its notes have
// sounded; in background mode at once, unless 32 notes are waiting, when it waits
// for room.
#include <cstdint>
#include <deque>
#include <string_view>

#include "console/machine.h"
#include "tones/music.h"

namespace gamepack {

class Tones {
  public:
    static constexpr int kQueueNotes = 32;

    explicit Tones(Machine& pc);

    // A tone of `freq_hz` for `duration_ticks` clock ticks of 1/18.2 s. Frequencies
    // of 20,000 Hz and above are silence (the games' rests).
    void sound(double freq_hz, double duration_ticks);
    // A music string (see music.h for the language).
    void play(std::string_view music);
    // One short standard beep.
    void beep();

    const MusicState& state() const { return state_; }
    // Notes queued through this voice that have not finished yet (a note waits from
    // when it is queued until the end of its articulation gap).
    int waiting_notes();

  private:
    void queue(const Note& note);
    void settle();  // foreground: wait until everything has sounded; background: room in the queue
    void forget_finished();

    Machine& pc_;
    MusicState state_;
    std::deque<int64_t> note_ends_us_;  // of the notes queued, oldest first
};

}  // namespace gamepack
