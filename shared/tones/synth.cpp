#include "tones/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gamepack {

namespace {

constexpr double kAmplitude = 0.3 * 32767.0;
// Every edge of the wave is a straight ramp this many samples long: each sample is
// the mean of the ideal square wave over a window of this width centred on it.
constexpr double kRampSamples = 8.0;

// The integral of a square wave of period `period_s` between +1 and -1, high for its
// first half, from its start to `t_s` (t_s >= 0): a triangle wave.
double square_integral(double t_s, double period_s) {
    const double r = std::fmod(t_s, period_s);
    const double half = period_s / 2;
    return r <= half ? r : period_s - r;
}

bool audible(const Stretch& s) {
    return s.duration_us > 0 && std::isfinite(s.freq_hz) && s.freq_hz > 0;
}

void put_u16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void put_u32(std::string& out, uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

}  // namespace

void render_samples(const std::vector<Stretch>& stretches, int64_t first_sample,
                    std::span<int16_t> out, int rate) {
    std::fill(out.begin(), out.end(), int16_t{0});
    if (rate <= 0) return;
    const double half_window_s = kRampSamples / 2 / rate;
    const double window_s = 2 * half_window_s;
    // Stretches come in order of time and never overlap, so one index walks along
    // with the samples.
    size_t first = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t_s = static_cast<double>(first_sample + static_cast<int64_t>(i)) / rate;
        const double lo_s = t_s - half_window_s, hi_s = t_s + half_window_s;
        while (first < stretches.size() && stretches[first].end_us() / 1e6 <= lo_s) ++first;
        double area = 0;
        for (size_t j = first; j < stretches.size(); ++j) {
            const Stretch& s = stretches[j];
            const double start_s = s.start_us / 1e6;
            if (start_s >= hi_s) break;
            if (!audible(s)) continue;
            const double end_s = s.end_us() / 1e6;
            const double from = std::max(lo_s, start_s) - start_s;
            const double to = std::min(hi_s, end_s) - start_s;
            if (to <= from) continue;
            const double period_s = 1.0 / s.freq_hz;
            area += square_integral(to, period_s) - square_integral(from, period_s);
        }
        out[i] = static_cast<int16_t>(std::lround(kAmplitude * area / window_s));
    }
}

std::string wav_header(size_t samples, int rate) {
    const uint32_t data_bytes = static_cast<uint32_t>(std::min(samples, kMaxWavSamples) * 2);
    const uint32_t sample_rate = static_cast<uint32_t>(std::max(rate, 1));
    std::string out;
    out += "RIFF";
    put_u32(out, 36 + data_bytes);
    out += "WAVE";
    out += "fmt ";
    put_u32(out, 16);  // size of the format block
    put_u16(out, 1);   // PCM
    put_u16(out, 1);   // mono
    put_u32(out, sample_rate);
    put_u32(out, sample_rate * 2);  // bytes per second
    put_u16(out, 2);                // bytes per frame
    put_u16(out, 16);               // bits per sample
    out += "data";
    put_u32(out, data_bytes);
    return out;
}

void append_wav_samples(std::string& out, std::span<const int16_t> samples) {
    out.reserve(out.size() + samples.size() * 2);
    for (const int16_t s : samples) put_u16(out, static_cast<uint16_t>(s));
}

std::string wav_bytes(std::span<const int16_t> samples, int rate) {
    // The sizes are 32-bit fields: a longer recording keeps its first 2 GiB of sound
    // rather than writing sizes that wrap.
    const size_t count = std::min(samples.size(), kMaxWavSamples);
    std::string out = wav_header(count, rate);
    append_wav_samples(out, samples.first(count));
    return out;
}

std::string sound_log_text(const std::vector<Stretch>& stretches) {
    std::string out;
    char line[96];
    for (const Stretch& s : stretches) {
        const int n = std::snprintf(line, sizeof line, "%.4f %.2f %.4f\n", s.start_us / 1e6,
                                    s.freq_hz, s.duration_us / 1e6);
        if (n > 0) out.append(line, std::min(static_cast<size_t>(n), sizeof line - 1));
    }
    return out;
}

}  // namespace gamepack
