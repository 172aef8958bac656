#pragma once
// The one voice's timeline: every stretch of sound or silence the programs queued,
// timed on the machine's clock. The sound log, the WAV file and the audio device all
// render from it. Safe to read from an audio thread.
#include <cstdint>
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
    std::vector<Stretch> copy() const;
    // The stretches that overlap [from_us, to_us).
    std::vector<Stretch> between(int64_t from_us, int64_t to_us) const;

  private:
    mutable std::mutex mutex_;
    std::vector<Stretch> stretches_;
};

}  // namespace gamepack
