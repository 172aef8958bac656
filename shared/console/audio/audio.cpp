#include "console/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <span>

#include "console/audio/quiet_stderr.h"
#include "console/audio/session_bus.h"
#include "tones/synth.h"

namespace gamepack {

namespace {

int64_t steady_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

class SdlAudio : public AudioOut {
  public:
    SdlAudio(const SoundTimeline& timeline, int64_t machine_now_us, int64_t from_us, bool quiet)
        : timeline_(timeline),
          machine_zero_us_(steady_us() - machine_now_us),
          quiet_(quiet),
          resume_sample_(from_us * kRate / 1'000'000) {}

    ~SdlAudio() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool start() {
        no_session_bus_autolaunch();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        subsystem_ = true;
        return open_device();
    }

    void keep_up(int64_t machine_now_us) override {
        const int64_t end_us = timeline_.end_us();
        if (device_ != 0 && end_us + kIdleUs < machine_now_us) {
            SDL_CloseAudioDevice(device_);  // waits for the audio thread to end
            device_ = 0;
        } else if (device_ == 0 && !lost_ && end_us > machine_now_us) {
            started_ = false;  // the thread is gone: the stream starts afresh
            resume_sample_ = (machine_now_us - kLagUs) * kRate / 1'000'000;
            std::optional<QuietStderr> muted;
            if (quiet_) muted.emplace();
            lost_ = !open_device();
        }
    }

  private:
    bool open_device() {
        SDL_AudioSpec want{}, have{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = kChannels;
        want.samples = kBufferSamples;
        want.callback = &SdlAudio::callback;
        want.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    static void callback(void* self, Uint8* stream, int len) {
        static_cast<SdlAudio*>(self)->fill(
            std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2));
    }

    void fill(std::span<int16_t> out) {
        // The sample of machine time the device should be at now, a little behind so
        // that what is being queued is complete before it is played.
        const int64_t machine_us = steady_us() - machine_zero_us_ - kLagUs;
        const int64_t target = machine_us * kRate / 1'000'000;
        // Keep the stream continuous. A device whose clock runs apart from the machine's
        // is brought back in step while the voice is silent, where the jump cannot be
        // heard, or at once when it has strayed far (stalled, or far too fast).
        constexpr int64_t kSoftSamples = kRate * 15 / 1000, kHardSamples = kRate * 150 / 1000;
        const int64_t drift = next_sample_ - target;
        if (!started_) {
            // A device opened, or taken again, starts where the machine was when it was
            // asked for, so that opening it does not cut the head off the note that
            // asked; never so far behind that it would be put right within the note.
            constexpr int64_t kLateSamples = kLateStartUs * kRate / 1'000'000;
            next_sample_ = std::clamp(resume_sample_, target - kLateSamples, target);
        } else if (std::llabs(drift) > kHardSamples ||
                   (std::llabs(drift) > kSoftSamples &&
                    silent(std::min(next_sample_, target),
                           std::max(next_sample_, target) + static_cast<int64_t>(out.size())))) {
            next_sample_ = target;
        }
        started_ = true;

        const int64_t first = next_sample_;
        next_sample_ += static_cast<int64_t>(out.size());
        std::fill(out.begin(), out.end(), 0);
        const int64_t skip = std::clamp<int64_t>(-first, 0, static_cast<int64_t>(out.size()));
        if (skip == static_cast<int64_t>(out.size())) return;
        const int64_t from = first + skip;
        const int64_t from_us = from * 1'000'000 / kRate;
        const int64_t to_us = next_sample_ * 1'000'000 / kRate;
        // A little either side, so edges next to the window render as they would whole.
        const auto stretches =
            timeline_.between(std::max<int64_t>(0, from_us - 5000), to_us + 5000);
        if (stretches.empty()) return;
        render_samples(stretches, from, out.subspan(static_cast<size_t>(skip)), kRate);
        // A stretch of this buffer that lies between two queued stretches but in none
        // of them: the voice went idle there because the next note came late.
        for (size_t i = 1; i < stretches.size(); ++i) {
            const int64_t hole_from = stretches[i - 1].end_us(), hole_to = stretches[i].start_us;
            if (hole_to > hole_from && hole_to > from_us && hole_from < to_us) {
                dry_buffers_.fetch_add(1, std::memory_order_relaxed);
                break;
            }
        }
    }

    // Whether the voice is silent over samples [from, to).
    bool silent(int64_t from, int64_t to) const {
        const auto stretches = timeline_.between(
            std::max<int64_t>(0, from * 1'000'000 / kRate - 5000), to * 1'000'000 / kRate + 5000);
        return std::all_of(stretches.begin(), stretches.end(),
                           [](const Stretch& s) { return s.freq_hz <= 0; });
    }

    const SoundTimeline& timeline_;
    const int64_t machine_zero_us_;  // machine time 0 on the steady clock
    const bool quiet_;
    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    bool lost_ = false;  // the device could not be taken again: the voice stays silent
    bool started_ = false;
    int64_t resume_sample_;    // where the device starts (machine time, in samples)
    int64_t next_sample_ = 0;  // audio thread only
};

}  // namespace

std::atomic<uint64_t> AudioOut::dry_buffers_{0};

uint64_t AudioOut::dry_buffers() {
    return dry_buffers_.load(std::memory_order_relaxed);
}

std::unique_ptr<AudioOut> AudioOut::open(const SoundTimeline& timeline, int64_t machine_now_us,
                                         int64_t from_us, bool quiet) {
    std::optional<QuietStderr> muted;
    if (quiet) muted.emplace();
    auto audio = std::make_unique<SdlAudio>(timeline, machine_now_us, from_us, quiet);
    if (!audio->start()) return nullptr;
    return audio;
}

}  // namespace gamepack
