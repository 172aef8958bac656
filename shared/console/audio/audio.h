#pragma once
// The voice through an SDL audio device: renders the machine's sound timeline as it
// plays. Both the window and the terminal use it; with no device (or in a build
// without SDL, where no device ever opens) the program plays on silently.
#include <algorithm>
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

    // How far behind machine time a device may start, to play the head of a sound
    // queued before it opened; kept well inside the drift the device puts right at once.
    static constexpr int64_t kLateStartUs = 120'000;

    // Opens the default device and starts playing `timeline`, whose machine time
    // `machine_now_us` is now, from machine time `from_us` (what was queued before the
    // device opened still sounds from its start, as far back as kLateStartUs). Nothing
    // (and the voice silent) when no device opens. With `quiet`, whatever the audio
    // libraries print while opening is discarded.
    static std::unique_ptr<AudioOut> open(const SoundTimeline& timeline, int64_t machine_now_us,
                                          int64_t from_us, bool quiet);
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

// The voice of a front end that shows a picture. The device is opened only once the
// first picture is out: finding and opening one takes tens of milliseconds, which the
// picture does not wait for. Until then the timeline is kept, and the device starts
// with what was queued meanwhile, so the first tone keeps its head.
class Speaker {
  public:
    // The program starts: its sound, from machine time `machine_now_us` on, is kept.
    void begin(int64_t machine_now_us) { from_us_ = machine_now_us; }

    // From every pump: opens the device once `picture_shown`, then keeps it up.
    void keep_up(const SoundTimeline& timeline, int64_t machine_now_us, bool picture_shown) {
        if (waiting_ && picture_shown) {
            waiting_ = false;
            out_ = AudioOut::open(timeline, machine_now_us, from_us_, true);
        }
        if (out_) out_->keep_up(machine_now_us);
    }

    // The earliest machine time of the timeline still needed: all of it from the
    // start while the device is to come (as far back as it can still play), what it
    // may still play once it is open, nothing past `machine_now_us` without one.
    int64_t needed_from_us(int64_t machine_now_us) const {
        if (waiting_) return std::max(from_us_, machine_now_us - AudioOut::kKeptUs);
        return out_ ? machine_now_us - AudioOut::kKeptUs : machine_now_us;
    }

    bool playing() const { return out_ != nullptr; }
    void close() {
        out_.reset();
        waiting_ = false;
    }

  private:
    std::unique_ptr<AudioOut> out_;
    bool waiting_ = true;  // the first picture is not out yet
    int64_t from_us_ = 0;
};

}  // namespace gamepack
