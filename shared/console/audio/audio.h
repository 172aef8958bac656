#pragma once
// The voice through an SDL audio device: renders the machine's sound timeline as it
// plays. Both the window and the terminal use it; with no device (or in a build
// without SDL, where no device ever opens) the program plays on silently.
#include <atomic>
#include <cstdint>
#include <memory>

#include "console/sound_timeline.h"

namespace gamepack {

class AudioOut {
  public:
    // What the device is opened with (the SDL "disk" driver writes exactly this).
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 1;  // signed 16-bit samples in native byte order
    static constexpr int kBufferSamples = 512;
    // How far the device plays behind machine time, so that a note queued "now" is
    // never partly rendered before it was queued. Buffer plus this stays under 50 ms.
    static constexpr int64_t kLagUs = 25'000;
    // How much of the timeline behind machine time the device may still render: its
    // lag, its buffer and the drift it puts right (150 ms), with room to spare.
    static constexpr int64_t kKeptUs = 1'000'000;

    // Opens the default device and starts playing `timeline`, whose machine time
    // `machine_now_us` is now. Nothing (and the voice silent) when no device opens.
    // With `quiet`, whatever the audio libraries print while opening is discarded.
    static std::unique_ptr<AudioOut> open(const SoundTimeline& timeline, int64_t machine_now_us,
                                          bool quiet);
    virtual ~AudioOut() = default;

    // Called from the front end's pump: lets the device go once the voice has been
    // silent for kIdleUs (a playing device wakes many times a second even for
    // silence), and takes it again as soon as something is queued.
    virtual void keep_up(int64_t machine_now_us) = 0;
    static constexpr int64_t kIdleUs = 2'000'000;

    // Device buffers rendered so far that held a moment between two queued stretches
    // of the voice that neither covered: the device played silence there because the
    // program queued its next note late (a benchmark reads it).
    static uint64_t dry_buffers();

  protected:
    static std::atomic<uint64_t> dry_buffers_;
};

}  // namespace gamepack
