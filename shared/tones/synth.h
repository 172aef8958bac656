#pragma once
// Square-wave synthesis of the voice's timeline, as the speaker of the time sounded,
// with a few samples of ramp at each edge so notes don't click; and the two files
// the harness writes from the timeline.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/sound_timeline.h"

namespace gamepack {

constexpr int kSampleRate = 44100;

// Renders samples first_sample .. first_sample + out.size() - 1 of the voice; sample k
// lies at k / rate seconds of machine time. Rendering a span in pieces gives the same
// samples as rendering it at once.
void render_samples(const std::vector<Stretch>& stretches, int64_t first_sample,
                    std::span<int16_t> out, int rate = kSampleRate);

// A WAV file: 16-bit mono PCM at `rate`.
std::string wav_bytes(std::span<const int16_t> samples, int rate = kSampleRate);
// The 44 bytes before the samples of a WAV file of `samples` samples (its sizes are
// 32-bit: at most kMaxWavSamples count).
std::string wav_header(size_t samples, int rate = kSampleRate);
constexpr size_t kMaxWavSamples = (0xFFFF'FFFFu - 36) / 2;
// The samples as the WAV file holds them: 16-bit little-endian.
void append_wav_samples(std::string& out, std::span<const int16_t> samples);

// The sound log: one line per stretch, "START FREQUENCY DURATION" as "%.4f %.2f %.4f"
// (seconds since the start, hertz, seconds), LF after each.
std::string sound_log_text(const std::vector<Stretch>& stretches);

}  // namespace gamepack
