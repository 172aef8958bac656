#pragma once
// The one voice's timeline: every stretch of sound or silence the programs queued,
// timed on the machine's clock. The audio device, the sound log and the WAV file
// render from it. Only what a reader still needs is kept: the machine lets go of the
// stretches that ended before the earliest time its readers need. Safe to read from
// an audio thread.
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace gamepack {

struct Stretch {
    int64_t start_us;
    double freq_hz;  // 0 for silence (rests, articulation gaps, tones of 20,000 Hz and above)
    int64_t duration_us;
    int64_t end_us() const { return start_us + duration_us; }
};

class SoundTimeline {
  public:
    // Appends a stretch starting when the previous one ends, or at `now_us` when the
    // voice is idle; returns its start.
    int64_t append(int64_t now_us, double freq_hz, int64_t duration_us);
    // When the last queued stretch ends (0 when nothing was ever queued).
    int64_t end_us() const;
    // The stretches still kept.
    std::vector<Stretch> copy() const;
    // The stretches that overlap [from_us, to_us).
    std::vector<Stretch> between(int64_t from_us, int64_t to_us) const;

    // How many stretches were ever appended; a reader that follows the timeline keeps
    // this as its place.
    uint64_t appended() const { return appended_.load(std::memory_order_acquire); }
    // The stretches appended since `place` (an earlier appended()), moving it on.
    std::vector<Stretch> take_since(uint64_t& place) const;
    // Lets go of the stretches that end at or before `t_us`.
    void forget_until(int64_t t_us);

  private:
    mutable std::mutex mutex_;
    std::deque<Stretch> stretches_;
    uint64_t forgotten_ = 0;  // stretches let go, all from the front
    int64_t end_us_ = 0;
    std::atomic<uint64_t> appended_ = 0;
};

}  // namespace gamepack
